#include "sale/tela/TFormObservacao.h"

#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

TFormObservacao::TFormObservacao(TDados &dados, int codigoVenda, QWidget *parent)
    : QDialog(parent), iCodigoVenda(codigoVenda), m_dados(dados)
{
    setObjectName(QStringLiteral("FormObservacao"));
    setWindowTitle(QStringLiteral("CADASTRO DE OBSERVAÇÃO"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    mmoObservacao = new QPlainTextEdit(this);
    mmoObservacao->setObjectName(QStringLiteral("mmoObservacao"));
    layout->addWidget(mmoObservacao);
    auto *botoes = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("GRAVAR | F5"), this);
    btnFechar = new QPushButton(QStringLiteral("FECHAR | ESC"), this);
    for (QPushButton *b : {btnGravar, btnFechar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);
    connect(btnGravar, &QPushButton::clicked, this, &TFormObservacao::btnGravarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);

    Query nota(m_dados.Conexao, QStringLiteral("SELECT CODIGO, OBSERVACOES FROM VENDAS_MASTER WHERE CODIGO =:CODIGO"));
    nota.setParam(QStringLiteral("CODIGO"), iCodigoVenda);
    nota.open();
    if (!nota.isEmpty())
        m_original = FieldValue::toString(nota.value(QStringLiteral("OBSERVACOES")));
    mmoObservacao->setPlainText(m_original);
    resize(520, 300);
}

void TFormObservacao::btnGravarClick()
{
    // An unchanged note has nothing to store.
    if (mmoObservacao->toPlainText() != m_original) {
        Query grava(m_dados.Conexao, QStringLiteral("UPDATE VENDAS_MASTER SET OBSERVACOES = :OBS WHERE CODIGO = :CODIGO"));
        grava.setParam(QStringLiteral("OBS"), mmoObservacao->toPlainText());
        grava.setParam(QStringLiteral("CODIGO"), iCodigoVenda);
        grava.exec();
        m_dados.Conexao.commitRetaining();
    }
    accept();
}

void TFormObservacao::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_F5) {
        btnGravar->click();
        return;
    }
    QDialog::keyPressEvent(evento);  // Esc closes without storing
}

}  // namespace kivo
