/*
 * Modal dialog that settles one prepared batch of receivables with a single payment. The working
 * figures live in m_lote: leaving an editable amount field copies its value there, lets the batch
 * recompute the paired figure where there is one, and redraws all amounts through mostra(). The
 * three lists and the date are not tracked while the operator edits; btnGravarClick() reads them
 * just before m_servico writes the batch. After a successful write the dialog offers a printed
 * receipt and closes as accepted.
 */
#include "receivables/telas/TFormBaixaReceberLote.h"

#include "app/TDados.h"
#include "app/TraducaoTela.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/FecharComAltF4.h"
#include "receivables/ContasReceber.h"
#include "receivables/ErroContasReceber.h"
#include "receivables/ReciboRecebimento.h"
#include "receivables/telas/CampoValor.h"
#include "receivables/telas/ListaEscolha.h"
#include "receivables/telas/TeclasFormulario.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

// The batch is taken by value and moved into m_lote, so edits made here never touch the caller's
// object. The service uses the same data and session references, which must outlive the dialog.
TFormBaixaReceberLote::TFormBaixaReceberLote(TDados &dados, SessaoCaixa &sessao, DialogService &dialogos,
                                             BaixaReceberLote::Lote lote, QWidget *parent)
    : QDialog(parent), m_dados(dados), m_sessao(sessao), m_dialogos(dialogos), m_servico(dados, sessao),
      m_lote(std::move(lote))
{
    setObjectName(u"FormBaixaReceberLote"_s);
    TraducaoTela::instala(this, dados);
    setWindowTitle(u"Baixar - Contas à Receber em Lote"_s);
    auto *layout = new QVBoxLayout(this);
    auto *campos = new QFormLayout;
    ContasReceber consultas(dados, sessao);
    cbPlano = new ListaEscolha(u"cbPlano"_s, this);
    cbPlano->setItens(consultas.planos());
    cbConta = new ListaEscolha(u"cbConta"_s, this);
    cbConta->setItens(consultas.contas());
    // Only the destination account is preselected from the batch. The code is set after
    // setItens(), when the list has its entries to choose from.
    cbConta->setCodigo(m_lote.conta);
    cbForma = new ListaEscolha(u"cbForma"_s, this);
    cbForma->setItens(consultas.formas());
    edtSaldo = new CampoValor(u"edtSaldo"_s, this);
    edtJurosPerc = new CampoValor(u"edtJurosPerc"_s, this);
    edtJurosValor = new CampoValor(u"edtJurosValor"_s, this);
    edtTotalComJuros = new CampoValor(u"edtTotalComJuros"_s, this);
    edtDescontoPerc = new CampoValor(u"edtDescontoPerc"_s, this);
    edtDescontoValor = new CampoValor(u"edtDescontoValor"_s, this);
    edtTotalFinal = new CampoValor(u"edtTotalFinal"_s, this);
    edtTotalRecebido = new CampoValor(u"edtTotalRecebido"_s, this);
    edtData = new QDateEdit(m_lote.data, this);
    edtData->setObjectName(u"edtData"_s);
    edtData->setDisplayFormat(u"dd/MM/yyyy"_s);
    // These three are results held by the batch, so the operator can read them but not type over
    // them.
    for (CampoValor *c : {edtSaldo, edtTotalComJuros, edtTotalFinal})
        c->setReadOnly(true);
    // Interest follows the days late when the company charges it.
    const bool jurosFixos = m_servico.jurosPorAtraso();
    // When jurosPorAtraso() returns true, both interest fields are locked. The read-only test in
    // the edit handlers then also keeps a visit to these fields from changing the batch's
    // interest.
    edtJurosPerc->setReadOnly(jurosFixos);
    edtJurosValor->setReadOnly(jurosFixos);
    auto *numero = new QLabel(u"Número do Lote: (ao gravar)"_s, this);
    campos->addRow(numero);
    campos->addRow(u"Plano de Contas:"_s, cbPlano);
    campos->addRow(u"Conta de Destino:"_s, cbConta);
    campos->addRow(u"Forma de Pagamento:"_s, cbForma);
    campos->addRow(u"Saldo:"_s, edtSaldo);
    auto *juros = new QHBoxLayout;
    juros->addWidget(edtJurosPerc);
    juros->addWidget(edtJurosValor);
    campos->addRow(u" Juros:"_s, juros);
    campos->addRow(u"Saldo com Juros:"_s, edtTotalComJuros);
    auto *desconto = new QHBoxLayout;
    desconto->addWidget(edtDescontoPerc);
    desconto->addWidget(edtDescontoValor);
    campos->addRow(u"Desconto:"_s, desconto);
    campos->addRow(u"Total à Receber:"_s, edtTotalFinal);
    campos->addRow(u"Total  Recebido:"_s, edtTotalRecebido);
    campos->addRow(u"Recebido Em:"_s, edtData);
    layout->addLayout(campos);
    auto *botoes = new QHBoxLayout;
    auto *gravar = new QPushButton(u"F5 - GRAVAR"_s, this);
    gravar->setObjectName(u"btnGravar"_s);
    // A QPushButton inside a QDialog is auto-default unless told otherwise, and Enter in a field
    // could then press it and save the batch early.
    gravar->setAutoDefault(false);
    auto *cancelar = new QPushButton(u"F4 - CANCELAR"_s, this);
    cancelar->setObjectName(u"btnCancelar"_s);
    cancelar->setAutoDefault(false);
    botoes->addWidget(gravar);
    botoes->addWidget(cancelar);
    layout->addLayout(botoes);
    connect(gravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    // Ties a field to the step that takes over its value. Both campo and acao are captured by
    // value because the connection outlives this constructor, where they are local.
    auto ao = [this](CampoValor *campo, auto acao) {
        connect(campo, &QLineEdit::editingFinished, this, [this, campo, acao] {
            // A read-only field can still take and lose focus, so without this test merely passing
            // through it would run the recalculation.
            if (campo->isReadOnly())
                return;
            acao();
            mostra();
        });
    };
    // Percentage and amount form a pair: the typed side is stored first, then the batch method
    // derives the other side from it. Calling the method before the assignment would work from the
    // old figure. The discount fields below follow the same pattern.
    ao(edtJurosPerc, [this] { m_lote.jurosPerc = edtJurosPerc->valor(); m_lote.jurosDoPercentual(); });
    ao(edtJurosValor, [this] { m_lote.jurosValor = edtJurosValor->valor(); m_lote.percentualDoJuros(); });
    ao(edtDescontoPerc, [this] { m_lote.descontoPerc = edtDescontoPerc->valor(); m_lote.descontoDoPercentual(); });
    ao(edtDescontoValor, [this] { m_lote.descontoValor = edtDescontoValor->valor(); m_lote.percentualDoDesconto(); });
    // The received total has no paired figure, so it is only stored and shown again.
    ao(edtTotalRecebido, [this] { m_lote.totalRecebido = edtTotalRecebido->valor(); });
    // This has to run after all fields exist. findChildren() searches recursively, so the line
    // edit inside the date field gets the filter too, and form keys pressed there are seen.
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QDateEdit *>(w))
            w->installEventFilter(this);
    mostra();
    cbPlano->setFocus();
}

// Redraws every amount from m_lote, which is the one source of the figures. Text typed but not yet
// copied into m_lote is overwritten, so handlers must store their value before this runs.
void TFormBaixaReceberLote::mostra()
{
    edtSaldo->setValor(m_lote.saldo);
    edtJurosPerc->setValor(m_lote.jurosPerc);
    edtJurosValor->setValor(m_lote.jurosValor);
    edtTotalComJuros->setValor(m_lote.totalComJuros);
    edtDescontoPerc->setValor(m_lote.descontoPerc);
    edtDescontoValor->setValor(m_lote.descontoValor);
    edtTotalFinal->setValor(m_lote.totalFinal);
    edtTotalRecebido->setValor(m_lote.totalRecebido);
}

// Returns true only when the batch was written. A refusal by the service keeps the dialog open
// with its entries, while another failure closes it as rejected.
bool TFormBaixaReceberLote::btnGravarClick()
{
    // F5 does not move the focus, so the field being edited has to hand over its text here, before
    // the batch is read and written.
    TeclasFormulario::saiDoCampo(this);
    m_lote.plano = cbPlano->codigo();
    m_lote.conta = cbConta->codigo();
    m_lote.formaPagamento = cbForma->codigo();
    m_lote.totalRecebido = edtTotalRecebido->valor();
    m_lote.data = edtData->date();
    try {
        // The hook is passed on even when none was set, as an empty function. If grava() throws,
        // the assignment does not happen and loteGravado() keeps its earlier value, 0 at the
        // start.
        m_gravado = m_servico.grava(m_lote, m_antesDeConfirmar);
    } catch (const ErroContasReceber &e) {
        // ErroContasReceber derives from std::exception, so its handler must stay ahead of the
        // general one; otherwise a mere refusal would also close the form.
        m_dialogos.showMessage(e.mensagem());
        return false;
    } catch (const std::exception &e) {
        // Nothing of the batch was kept; the form closes, as the operator starts again.
        m_dialogos.showMessage(u"Erro ao Baixar parcela!\r"_s + QString::fromUtf8(e.what()));
        reject();
        return false;
    }
    if (m_dialogos.question(u"Confirmação"_s, u"Baixa de título efetuada com sucesso!\r\nDeseja Imprimir Comprovante?"_s)) {
        try {
            // The batch is already stored at this point. A printing error is therefore shown on
            // its own and does not stop the dialog from closing as accepted.
            ReciboRecebimento(m_dados, m_sessao).imprimeLote(m_gravado, m_preview ? this : nullptr);
        } catch (const std::exception &e) {
            m_dialogos.showMessage(QString::fromUtf8(e.what()));
        }
    }
    accept();
    return true;
}

void TFormBaixaReceberLote::keyPressEvent(QKeyEvent *evento)
{
    // The result is not needed here, as btnGravarClick() closes the dialog itself. Returning keeps
    // QDialog from handling the same key again.
    if (FecharComAltF4::teclaDoForm(evento) == Qt::Key_F5) {
        btnGravarClick();
        return;
    }
    if (evento->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool TFormBaixaReceberLote::eventFilter(QObject *objeto, QEvent *evento)
{
    // Keys pressed inside a field are handed to keyPressEvent() through the callback, so F5 and
    // Esc have one handler wherever the focus is. The base class is asked only when filtra()
    // returns false.
    return TeclasFormulario::filtra(this, objeto, evento, [this](QKeyEvent *k) { keyPressEvent(k); })
        || QDialog::eventFilter(objeto, evento);
}

}  // namespace kivo
