/*
 * Records one cash movement, money put in or taken out, and offers a printed voucher. The answer
 * of sangria() decides the title, the colour and whether a destination is asked, and later which
 * movement type btnGravarClick() passes to CaixaPDV::LancaMovimento. What that call returns is
 * kept in m_movimento, from which ImprimeComprovante() has the voucher text made. Storing comes
 * before printing, so a printing error leaves the movement in place and the dialog still accepts.
 */
#include "sale/caixa/TFormSuprimentoSangria.h"

#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/KeyPreview.h"
#include "platform/money/NumberFormat.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "sale/caixa/CaixaPDV.h"
#include "sale/caixa/ValorMascara.h"
#include "sale/impressao/TDMImpressao.h"
#include "sale/venda/ErroVenda.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace kivo {

TFormSuprimentoSangria::TFormSuprimentoSangria(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao,
                                               TDMImpressao *impressao, const QString &tipo, QWidget *parent)
    : TFormBase(parent), vTipo(tipo), m_dados(dados), m_sessao(sessao), m_impressao(impressao), m_caixa(new CaixaPDV(dados, configuracoes, sessao)),
      m_historico(new QLineEdit(this)), m_valor(new QLineEdit(this)), m_plano(new QComboBox(this)),
      m_destino(new QComboBox(this)), m_lblDestino(new QLabel(QStringLiteral("Destino do Lançamento"), this)),
      m_gravar(new QPushButton(QStringLiteral("GRAVAR | F5"), this)),
      m_cancelar(new QPushButton(QStringLiteral("CANCELAR | F4"), this))
{
    setObjectName(QStringLiteral("FormSuprimentoSangria"));
    m_historico->setObjectName(QStringLiteral("edtHistorico"));
    m_valor->setObjectName(QStringLiteral("edtValor"));
    m_plano->setObjectName(QStringLiteral("cbTipoConta"));
    m_destino->setObjectName(QStringLiteral("cbDestino"));
    m_gravar->setObjectName(QStringLiteral("btnGravar"));
    m_cancelar->setObjectName(QStringLiteral("btnCancelar"));
    m_historico->setMaxLength(50);
    m_valor->setAlignment(Qt::AlignRight);
    m_valor->setText(QStringLiteral("0,00"));
    ValorMascara::instala(m_valor);
    QFont grande = m_valor->font();
    grande.setPointSize(16);
    grande.setBold(true);
    m_valor->setFont(grande);
    // textEdited is emitted for typing but not for setText(), so the handler does not call itself.
    // setText() moves the cursor to the end, hence the saved position: typing "x" after the A of
    // "ABC" gives "AXBC" with the cursor still after the X.
    connect(m_historico, &QLineEdit::textEdited, this, [this](const QString &texto) {
        const int pos = m_historico->cursorPosition();
        m_historico->setText(texto.toUpper());
        m_historico->setCursorPosition(pos);
    });

    // The order matters: btnGravarClick() takes index 1 as the withdrawal and any other index as
    // the transfer to the general cash.
    m_destino->addItem(QStringLiteral("SANGRIA P/ CAIXA GERAL"));
    m_destino->addItem(QStringLiteral("RETIRADA DE DINHEIRO"));
    m_destino->setCurrentIndex(0);
    for (const CaixaPDV::Conta &plano : m_caixa->Planos())
        m_plano->addItem(plano.descricao, plano.codigo);
    // No account type is suggested; if the operator leaves it so, code 0 is sent.
    m_plano->setCurrentIndex(-1);

    auto *campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Histórico"), this), 0, 0);
    campos->addWidget(m_historico, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Tipo de Contas"), this), 1, 0);
    campos->addWidget(m_plano, 1, 1);
    campos->addWidget(m_lblDestino, 2, 0);
    campos->addWidget(m_destino, 2, 1);
    campos->addWidget(new QLabel(QStringLiteral("Valor"), this), 3, 0);
    campos->addWidget(m_valor, 3, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(m_cancelar);
    botoes->addWidget(m_gravar);
    for (QPushButton *b : {m_gravar, m_cancelar}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
    }
    // Tab and Enter walk the fields as they are shown, top to bottom, then the buttons.
    setTabOrder(m_historico, m_plano);
    setTabOrder(m_plano, m_destino);
    setTabOrder(m_destino, m_valor);
    setTabOrder(m_valor, m_gravar);
    setTabOrder(m_gravar, m_cancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    setMinimumWidth(480);

    if (sangria()) {
        setWindowTitle(QStringLiteral("SANGRIA"));
        m_valor->setStyleSheet(QStringLiteral("color: red;"));
    } else {
        setWindowTitle(QStringLiteral("SUPRIMENTO"));
        // Hidden widgets are skipped by Tab, so the order set above also works without the
        // destination. Its index stays 0 and is not looked at for this movement.
        m_lblDestino->hide();
        m_destino->hide();
        m_valor->setStyleSheet(QStringLiteral("color: green;"));
        m_historico->setText(QStringLiteral("SUPRIMENTO DE CAIXA"));
    }

    connect(m_gravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(m_cancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    // F10 saves as it always did; F5 and F4 are the keys the buttons name.
    KeyPreview::install(this, [this](QWidget *, QKeyEvent *event) {
        // Keeps Alt+F4 for the window system instead of taking it as the F4 of the cancel button.
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        switch (event->key()) {
        case Qt::Key_F10:
        case Qt::Key_F5:
            m_gravar->click();
            return true;
        case Qt::Key_F4:
            m_cancelar->click();
            return true;
        default:
            return false;
        }
    });
}

// CaixaPDV is created without a parent, so the form deletes it itself.
TFormSuprimentoSangria::~TFormSuprimentoSangria() { delete m_caixa; }

void TFormSuprimentoSangria::showEvent(QShowEvent *event)
{
    TFormBase::showEvent(event);
    m_dados.vForm = this;
    try {
        m_dados.GetComponentes();
    } catch (const std::exception &) {
        // The texts stay as built when the translation cannot be read.
    }
}

void TFormSuprimentoSangria::btnGravarClick()
{
    // The destination counts only when sangria() is true.
    const CaixaPDV::Movimento tipo = !sangria() ? CaixaPDV::Movimento::Suprimento
                                     : m_destino->currentIndex() == 1 ? CaixaPDV::Movimento::RetiradaDinheiro
                                                                      : CaixaPDV::Movimento::SangriaCaixaGeral;
    const int plano = m_plano->currentIndex() >= 0 ? m_plano->currentData().toInt() : 0;
    // Unreadable text becomes zero; no amount is checked here, and a refusal comes as an exception
    // from LancaMovimento.
    const Decimal valor = NumberFormat::parse(m_valor->text()).value_or(Decimal());
    try {
        m_movimento = m_caixa->LancaMovimento(tipo, m_historico->text(), valor, plano);
    } catch (const std::exception &e) {
        DialogService::instance().showMessage(CaixaPDV::MensagemDe(e));
        // The refused amount is typed again, not added to.
        m_valor->setFocus();
        m_valor->selectAll();
        // The dialog stays open after a refusal, and no voucher is offered.
        return;
    }
    if (DialogService::instance().question(QStringLiteral("Confirmação"), QStringLiteral("Deseja imprimir comprovante?"))) {
        // The movement is stored; a printer that fails does not undo it, but the operator is
        // told. Where a printed voucher went is the sale screen's status line (TDMImpressao).
        try {
            ImprimeComprovante();
        } catch (const std::exception &e) {
            DialogService::instance().showMessage(QStringLiteral("O COMPROVANTE NÃO FOI IMPRESSO: ") + CaixaPDV::MensagemDe(e)
                                                  + QStringLiteral("\r\nO MOVIMENTO FOI GRAVADO."));
        }
    }
    accept();
}

void TFormSuprimentoSangria::btnCancelarClick() { reject(); }

// Writes the voucher to a text file and then prints it. Errors leave as exceptions, which
// btnGravarClick() turns into a message; the returned destination is not used there.
QString TFormSuprimentoSangria::ImprimeComprovante()
{
    const QString texto = m_caixa->TextoComprovante(m_movimento);
    // Written before the printer is looked at, so the text exists even when none is configured.
    // Each voucher replaces the last one, and a file that cannot be opened does not stop the
    // printing. The file gets the TextoPlano() form, the printer the text itself.
    QFile arquivo(QDir(m_dados.pastaPrograma()).filePath(QStringLiteral("Suprimento.txt")));
    if (arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        arquivo.write(TNexoPosPrinter::TextoPlano(texto).toUtf8());
    arquivo.close();
    // Used only when the caller gave no TDMImpressao. The unique_ptr frees it on each way out,
    // including the exception below, while one received from the caller is left alone.
    std::unique_ptr<TDMImpressao> proprio;
    TDMImpressao *impressao = m_impressao;
    if (!impressao) {
        proprio = std::make_unique<TDMImpressao>(m_dados);
        impressao = proprio.get();
    }
    if (!impressao->configurada())
        throw ErroVenda(QStringLiteral("NENHUMA IMPRESSORA DE CUPOM CONFIGURADA NESTE TERMINAL"));
    // The printer is set up before anything is sent to it, and the logo goes above the text.
    impressao->ConfiguraImpressora();
    impressao->ImprimeLogo();
    impressao->ImprimeTexto(texto);
    return impressao->destino();
}

}  // namespace kivo
