#include "receivables/telas/TFormCadastroContasReceber.h"

#include "app/TraducaoTela.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/dialogs/DialogService.h"
#include "receivables/ErroContasReceber.h"
#include "receivables/telas/CampoValor.h"
#include "receivables/telas/ListaEscolha.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TFormCadastroContasReceber::TFormCadastroContasReceber(TDados &dados, DialogService &dialogos, int codigo, QWidget *parent)
    : QDialog(parent), m_dados(dados), m_dialogos(dialogos), m_cadastro(dados), m_codigo(codigo)
{
    setObjectName(u"FormCadastroContasReceber"_s);
    TraducaoTela::instala(this, dados);
    setWindowTitle(u"Cadastro de Contas à Receber"_s);
    auto *layout = new QVBoxLayout(this);
    auto *campos = new QFormLayout;
    DBEdit5 = new QDateEdit(Clock::today(), this);
    DBComboBoxEh1 = new QComboBox(this);
    for (const auto &[texto, valor] : {std::pair{u"CARTEIRA"_s, u"T"_s}, std::pair{u"CHEQUE"_s, u"C"_s},
                                        std::pair{u"CARTÃO"_s, u"R"_s}, std::pair{u"BOLETO"_s, u"B"_s}})
        DBComboBoxEh1->addItem(texto, valor);
    DBComboBoxEh1->setCurrentIndex(-1);
    DBEdit2 = new QLineEdit(this);
    DBEdit2->setMaxLength(15);
    DBLookupComboboxEh4 = new ListaEscolha(u"DBLookupComboboxEh4"_s, this);
    DBLookupComboboxEh4->setItens(m_cadastro.clientes());
    DBEdit7 = new QDateEdit(this);
    DBEdit3 = new QLineEdit(this);
    DBEdit3->setMaxLength(50);
    DBEdit4 = new CampoValor(u"DBEdit4"_s, this);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setRange(1, 1000);
    for (QDateEdit *e : {DBEdit5, DBEdit7})
        e->setDisplayFormat(u"dd/MM/yyyy"_s);
    campos->addRow(u"Emissão"_s, DBEdit5);
    campos->addRow(u"Tipo"_s, DBComboBoxEh1);
    campos->addRow(u"Documento"_s, DBEdit2);
    campos->addRow(u"Cliente"_s, DBLookupComboboxEh4);
    campos->addRow(u"Vencimento"_s, DBEdit7);
    campos->addRow(u"Histórico"_s, DBEdit3);
    campos->addRow(u"Valor"_s, DBEdit4);
    campos->addRow(u"Nº Parcelas"_s, SpinEdit1);
    layout->addLayout(campos);
    auto *botoes = new QHBoxLayout;
    auto *cancelar = new QPushButton(u"CANCELAR | ESC"_s, this);
    cancelar->setObjectName(u"btnCancelar"_s);
    auto *gravar = new QPushButton(u"RAVAR | F5"_s, this);
    gravar->setObjectName(u"btnGravar"_s);
    for (QPushButton *b : {cancelar, gravar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(gravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    for (QLineEdit *e : {DBEdit2, DBEdit3})
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) { e->setText(t.toUpper()); });
    if (codigo > 0) {
        const LivroCaixa::Receber r = m_cadastro.carrega(codigo);
        DBEdit5->setDate(r.data);
        DBComboBoxEh1->setCurrentIndex(DBComboBoxEh1->findData(r.tipo));
        DBEdit2->setText(r.doc);
        DBLookupComboboxEh4->setCodigo(r.cliente);
        DBEdit7->setDate(r.vencimento);
        DBEdit3->setText(r.historico);
        DBEdit4->setValor(r.valor);
        // Parcels are made only for a new receivable; a sale's keeps its value and customer.
        SpinEdit1->setReadOnly(true);
        const bool daVenda = m_cadastro.origem(codigo).daVenda;
        DBEdit4->setReadOnly(daVenda);
        DBLookupComboboxEh4->setEnabled(!daVenda);
        m_vencimentoVazio = false;
    }
    connect(DBEdit7, &QDateEdit::dateChanged, this, [this] { m_vencimentoVazio = false; });
}

bool TFormCadastroContasReceber::btnGravarClick()
{
    LivroCaixa::Receber r;
    r.data = DBEdit5->date();
    r.tipo = DBComboBoxEh1->currentData().toString();
    r.doc = DBEdit2->text();
    r.cliente = DBLookupComboboxEh4->codigo();
    r.vencimento = m_vencimentoVazio && m_codigo == 0 ? QDate() : DBEdit7->date();
    r.historico = DBEdit3->text();
    r.valor = DBEdit4->valor();
    try {
        m_cadastro.grava(m_codigo, r, m_codigo == 0 ? SpinEdit1->value() : 1);
    } catch (const ErroContasReceber &e) {
        m_dialogos.showMessage(e.mensagem());
        return false;
    }
    accept();
    return true;
}

void TFormCadastroContasReceber::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_F5) {
        btnGravarClick();
        return;
    }
    if (evento->key() == Qt::Key_Escape) {
        if (m_dialogos.question(u"Confirmação"_s, u"Tem Certeza de que deseja sair do cadastro de contas a receber?"_s))
            reject();
        return;
    }
    QDialog::keyPressEvent(evento);
}

}  // namespace kivo
