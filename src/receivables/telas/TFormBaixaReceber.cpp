/*
 * Takes one receipt against a receivable, from loading the account to writing the receipt and
 * printing its proof. The constructor loads m_conta and derives the draft m_rec from it. Leaving
 * an interest or discount field updates the draft and its paired value through RegrasBaixa, then
 * recalcula() shows the figures again. On saving, recebimento() combines the draft with the values
 * held only in the widgets, RegrasBaixa::valida() checks the result, and m_baixa.grava() writes
 * it. The number grava() returns is then used to print the proof.
 */
#include "receivables/telas/TFormBaixaReceber.h"

#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "app/TraducaoTela.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/FecharComAltF4.h"
#include "platform/money/NumberFormat.h"
#include "receivables/ContasReceber.h"
#include "receivables/ErroContasReceber.h"
#include "receivables/ReciboRecebimento.h"
#include "receivables/telas/CampoValor.h"
#include "receivables/telas/ListaEscolha.h"
#include "receivables/telas/TeclasFormulario.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TFormBaixaReceber::TFormBaixaReceber(TDados &dados, SessaoCaixa &sessao, DialogService &dialogos, int receber,
                                     QWidget *parent)
    : QDialog(parent), m_dados(dados), m_sessao(sessao), m_dialogos(dialogos), m_baixa(dados, sessao)
{
    setObjectName(u"FormBaixaReceber"_s);
    TraducaoTela::instala(this, dados);
    setWindowTitle(u"Baixar - Contas à Receber"_s);
    // The account must be loaded first: the draft is built from it, and the labels and initial
    // choices below read both.
    m_conta = m_baixa.carrega(receber);
    m_rec = m_baixa.novo(m_conta);

    auto *layout = new QVBoxLayout(this);
    auto *caixa = new QGroupBox(u"Dados da Conta"_s, this);
    auto *info = new QFormLayout(caixa);
    auto dinheiro = [](const Decimal &v) { return NumberFormat::money(v); };
    info->addRow(u"Cliente:"_s, new QLabel(m_conta.razao, caixa));
    info->addRow(u"Documento:"_s, new QLabel(m_conta.doc, caixa));
    info->addRow(u"Emissão:"_s, new QLabel(m_conta.data.toString(u"dd/MM/yyyy"_s), caixa));
    info->addRow(u"Vencimento:"_s, new QLabel(m_conta.vencimento.toString(u"dd/MM/yyyy"_s), caixa));
    info->addRow(u"Valor:"_s, new QLabel(dinheiro(m_conta.valor), caixa));
    info->addRow(u"Juros Recebido:"_s, new QLabel(dinheiro(m_conta.juros), caixa));
    info->addRow(u"Desconto Concedido:"_s, new QLabel(dinheiro(m_conta.desconto), caixa));
    info->addRow(u"Valor Recebido:"_s, new QLabel(dinheiro(m_conta.recebido), caixa));
    info->addRow(u"Valor à Recebido:"_s, new QLabel(dinheiro(m_conta.restante), caixa));
    layout->addWidget(caixa);

    // Needed only while the three lists are filled; the combos keep their own items, so it may go
    // when the constructor ends.
    ContasReceber consultas(dados, sessao);
    auto *campos = new QFormLayout;
    cbPlano = new ListaEscolha(u"cbPlano"_s, this);
    // Starts with nothing chosen, so codigo() gives 0 until the operator picks a plan; the other
    // two lists start from the draft's codes.
    cbPlano->setItens(consultas.planos());
    cbForma = new ListaEscolha(u"cbForma"_s, this);
    cbForma->setItens(consultas.formas());
    cbForma->setCodigo(m_rec.formaPagamento);
    cbConta = new ListaEscolha(u"cbConta"_s, this);
    cbConta->setItens(consultas.contas());
    cbConta->setCodigo(m_rec.conta);
    edtSaldo = new CampoValor(u"edtSaldo"_s, this);
    edtPercJuros = new CampoValor(u"edtPercJuros"_s, this);
    edtJuros = new CampoValor(u"edtJuros"_s, this);
    edtSaldoComJuros = new CampoValor(u"edtSaldoComJuros"_s, this);
    edtPercDesconto = new CampoValor(u"edtPercDesconto"_s, this);
    edtDesconto = new CampoValor(u"edtDesconto"_s, this);
    edtValorReceber = new CampoValor(u"edtValorReceber"_s, this);
    edtRecebido = new CampoValor(u"edtRecebido"_s, this);
    edtData = new QDateEdit(m_rec.data, this);
    edtData->setObjectName(u"edtData"_s);
    edtData->setDisplayFormat(u"dd/MM/yyyy"_s);
    edtData->setCalendarPopup(true);
    edtCheque = new QLineEdit(this);
    edtCheque->setObjectName(u"edtCheque"_s);
    // At most nine digits can be typed, which fits an int, so the conversion in recebimento()
    // cannot overflow on typed input.
    edtCheque->setValidator(new QIntValidator(0, 999999999, edtCheque));
    // These three are results, filled by recalcula(). Without focus, neither Tab nor a click stops
    // at them.
    for (CampoValor *c : {edtSaldo, edtSaldoComJuros, edtValorReceber}) {
        c->setReadOnly(true);
        c->setFocusPolicy(Qt::NoFocus);
    }
    campos->addRow(u"Plano de Contas:"_s, cbPlano);
    campos->addRow(u"Forma de Pagamento:"_s, cbForma);
    campos->addRow(u"Conta de Destino:"_s, cbConta);
    campos->addRow(u"Saldo:"_s, edtSaldo);
    auto *juros = new QHBoxLayout;
    juros->addWidget(edtPercJuros);
    juros->addWidget(edtJuros);
    campos->addRow(u" Juros:"_s, juros);
    campos->addRow(u"Saldo com Juros:"_s, edtSaldoComJuros);
    auto *desconto = new QHBoxLayout;
    desconto->addWidget(edtPercDesconto);
    desconto->addWidget(edtDesconto);
    campos->addRow(u"Desconto:"_s, desconto);
    campos->addRow(u"Valor à Receber:"_s, edtValorReceber);
    campos->addRow(u"Valor Recebido:"_s, edtRecebido);
    campos->addRow(u"Recebido Em:"_s, edtData);
    campos->addRow(u"Número Cheque:"_s, edtCheque);
    layout->addLayout(campos);
    lblAtraso = new QLabel(u"%1 dias de atraso"_s.arg(m_baixa.diasAtraso(m_conta)), this);
    lblAtraso->setObjectName(u"lblAtraso"_s);
    layout->addWidget(lblAtraso);

    auto *botoes = new QHBoxLayout;
    btnGravar = new QPushButton(u"GRAVAR | F5"_s, this);
    btnGravar->setObjectName(u"btnGravar"_s);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could then
    // press this one and write the receipt too early.
    btnGravar->setAutoDefault(false);
    auto *btnCancelar = new QPushButton(u"CANCELAR | ESC"_s, this);
    btnCancelar->setObjectName(u"btnCancelar"_s);
    btnCancelar->setAutoDefault(false);
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // Leaving a field recomputes the one it pairs with.
    connect(edtJuros, &QLineEdit::editingFinished, this, [this] {
        // Here the typed amount leads and the percentage follows from it. The next handler goes
        // the other way over the same base, valorParcela, so the draft holds both forms of the
        // interest.
        m_rec.juros = edtJuros->valor();
        m_rec.percJuros = RegrasBaixa::percentualDoValor(m_rec.juros, m_rec.valorParcela);
        recalcula();
    });
    connect(edtPercJuros, &QLineEdit::editingFinished, this, [this] {
        m_rec.percJuros = edtPercJuros->valor();
        m_rec.juros = RegrasBaixa::valorDoPercentual(m_rec.percJuros, m_rec.valorParcela);
        recalcula();
    });
    connect(edtDesconto, &QLineEdit::editingFinished, this, [this] {
        m_rec.desconto = edtDesconto->valor();
        m_rec.percDesconto = RegrasBaixa::percentualDoValor(m_rec.desconto, m_rec.saldoComJuros());
        recalcula();
    });
    connect(edtPercDesconto, &QLineEdit::editingFinished, this, [this] {
        m_rec.percDesconto = edtPercDesconto->valor();
        m_rec.desconto = RegrasBaixa::valorDoPercentual(m_rec.percDesconto, m_rec.valorParcela);
        recalcula();
    });
    // No recalcula() is needed: none of the figures it shows comes from valorRecebido.
    connect(edtRecebido, &QLineEdit::editingFinished, this, [this] { m_rec.valorRecebido = edtRecebido->valor(); });
    // Each call places its second widget right after its first, so the chain has to be built in
    // the order the fields are visited.
    setTabOrder(cbPlano, cbForma);
    setTabOrder(cbForma, cbConta);
    setTabOrder(cbConta, edtPercJuros);
    setTabOrder(edtPercJuros, edtJuros);
    setTabOrder(edtJuros, edtPercDesconto);
    setTabOrder(edtPercDesconto, edtDesconto);
    setTabOrder(edtDesconto, edtRecebido);
    setTabOrder(edtRecebido, edtData);
    setTabOrder(edtData, edtCheque);
    // Keys go to the focused field before the dialog. The filter sees them first, which lets the
    // form's shortcuts work while a field is being edited.
    for (QWidget *w : {static_cast<QWidget *>(edtPercJuros), static_cast<QWidget *>(edtJuros),
                       static_cast<QWidget *>(edtPercDesconto), static_cast<QWidget *>(edtDesconto),
                       static_cast<QWidget *>(edtRecebido), static_cast<QWidget *>(edtData),
                       static_cast<QWidget *>(edtCheque), static_cast<QWidget *>(cbPlano),
                       static_cast<QWidget *>(cbForma), static_cast<QWidget *>(cbConta)})
        w->installEventFilter(this);
    // Runs once all the fields exist, since it writes to seven of them without checking for null.
    recalcula();
    cbPlano->setFocus();
}

void TFormBaixaReceber::recalcula()
{
    // setText() does not emit editingFinished, so filling the fields here cannot set off the
    // handlers that call this method. The received amount is left out on purpose of the refresh:
    // what the operator typed stays when interest or discount changes.
    edtSaldo->setValor(m_rec.valorParcela);
    edtPercJuros->setValor(m_rec.percJuros);
    edtJuros->setValor(m_rec.juros);
    edtSaldoComJuros->setValor(m_rec.saldoComJuros());
    edtPercDesconto->setValor(m_rec.percDesconto);
    edtDesconto->setValor(m_rec.desconto);
    edtValorReceber->setValor(m_rec.saldo());
}

RegrasBaixa::Recebimento TFormBaixaReceber::recebimento() const
{
    // Works on a copy, so a refused save leaves the draft as it was. Lists, date and cheque number
    // are not tracked in m_rec while editing and must be read from the widgets now.
    RegrasBaixa::Recebimento r = m_rec;
    r.plano = cbPlano->codigo();
    r.formaPagamento = cbForma->codigo();
    r.conta = cbConta->codigo();
    r.data = edtData->date();
    r.valorRecebido = edtRecebido->valor();
    bool ok = false;
    const int cheque = edtCheque->text().toInt(&ok);
    // An empty field becomes no cheque number at all, which stays distinct from a typed 0.
    r.numeroCheque = ok ? std::optional<int>(cheque) : std::nullopt;
    return r;
}

// Each false return leaves the dialog open with its input for another try; true is returned only
// after accept().
bool TFormBaixaReceber::btnGravarClick()
{
    // Leaves the field being edited, so its handler runs first.
    TeclasFormulario::saiDoCampo(this);
    const RegrasBaixa::Recebimento r = recebimento();
    if (const auto erro = RegrasBaixa::valida(r)) {
        m_dialogos.showMessage(*erro);
        // The failed rule is known only by its text, so these strings must equal those of
        // RegrasBaixa::valida() to the letter, the double space in the date message included. A
        // message that matches none sends the focus to the received amount.
        if (*erro == u"Digite PLANO DE CONTAS!")
            cbPlano->setFocus();
        else if (*erro == u"Configure a conta caixa no cadastro de empresa!")
            cbForma->setFocus();
        else if (*erro == u"Digite DATA DE  PAGAMENTO!")
            edtData->setFocus();
        else
            edtRecebido->setFocus();
        return false;
    }
    // Keeps a second click from writing the same receipt again. Both failure paths enable the
    // button; after success it stays off while the questions are shown.
    btnGravar->setEnabled(false);
    try {
        // Keeps the number of the written receipt for the printing below and for
        // recebimentoGravado().
        m_gravado = m_baixa.grava(m_conta, r);
    } catch (const ErroContasReceber &e) {
        // This handler comes before the general one so that the module's own message is shown as
        // it is, without the prefix added below.
        btnGravar->setEnabled(true);
        m_dialogos.showMessage(e.mensagem());
        return false;
    } catch (const std::exception &e) {
        btnGravar->setEnabled(true);
        m_dialogos.showMessage(u"Erro ao Baixar parcela!\r"_s + QString::fromUtf8(e.what()));
        return false;
    }
    if (m_dialogos.question(u"Confirmação"_s, u"Baixa de título efetuada com sucesso!\r\nDeseja Imprimir Comprovante?"_s)) {
        try {
            // The dialog is handed over as parent only when a preview is wanted; otherwise a null
            // pointer goes in its place.
            m_reciboPdf = ReciboRecebimento(m_dados, m_sessao).imprime(m_gravado, m_preview ? this : nullptr);
        } catch (const std::exception &e) {
            // The receipt is already written by now, so a printing failure is only reported and
            // the dialog still closes as accepted.
            m_dialogos.showMessage(QString::fromUtf8(e.what()));
        }
    }
    accept();
    return true;
}

void TFormBaixaReceber::keyPressEvent(QKeyEvent *evento)
{
    if (FecharComAltF4::teclaDoForm(evento) == Qt::Key_F5) {
        btnGravarClick();
        return;
    }
    // Handled here because QDialog would close at once on Escape. Returning even after a "no"
    // keeps the key from reaching the base class.
    if (evento->key() == Qt::Key_Escape) {
        if (m_dialogos.question(u"Confirmação"_s, u"Tem Certeza de que deseja sair do contas a receber?"_s))
            reject();
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool TFormBaixaReceber::eventFilter(QObject *objeto, QEvent *evento)
{
    // True stops the event before the field gets it. The base class is asked only when filtra()
    // has not taken the event.
    return TeclasFormulario::filtra(this, objeto, evento, [this](QKeyEvent *k) { keyPressEvent(k); })
        || QDialog::eventFilter(objeto, evento);
}

}  // namespace kivo
