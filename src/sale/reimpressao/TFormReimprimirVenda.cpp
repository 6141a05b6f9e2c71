/*
 * Adds a choice between period and customer above the shared filter and prints the order of the
 * selected sale. Printing first loads that sale into the shared VendaPDV, then asks for
 * confirmation and builds the printout from the sale's code. Answering no skips the printout but
 * does not undo the loading.
 */
#include "sale/reimpressao/TFormReimprimirVenda.h"

#include "app/TraducaoTela.h"
#include "app/SessaoCaixa.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/KeyPreview.h"
#include "sale/impressao/ImpressaoPedido.h"
#include "sale/venda/VendaPDV.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TFormReimprimirVenda::TFormReimprimirVenda(VendaPDV &venda, TDMImpressao &impressao, QWidget *parent)
    : TFormReimpressaoBase(u"Reimprimir Vendas"_s, u"Vendas finalizadas e recebidas no caixa"_s,
                           u"PESQUISAR VENDA | F2"_s, u"F3 - IMPRIMIR VENDA"_s, parent),
      m_venda(venda), m_impressao(impressao), m_reimpressao(venda.dados())
{
    setObjectName(u"FormReimprimirVenda"_s);
    TraducaoTela::instala(this, venda.dados());
    auto *tipo = new QGroupBox(u"Tipo de Pesquisa"_s, this);
    auto *linha = new QHBoxLayout(tipo);
    rbPeriodo = new QRadioButton(u"Período"_s, tipo);
    rbPeriodo->setObjectName(u"rbPeriodo"_s);
    rbCliente = new QRadioButton(u"Cliente"_s, tipo);
    rbCliente->setObjectName(u"rbCliente"_s);
    edtCliente = new QLineEdit(tipo);
    edtCliente->setObjectName(u"edtCliente"_s);
    // Checked before the signals are connected, so building the form moves no focus; it also makes
    // the first automatic search go by period.
    rbPeriodo->setChecked(true);
    linha->addWidget(rbPeriodo);
    linha->addWidget(rbCliente);
    linha->addWidget(edtCliente, 1);
    m_layout->insertWidget(0, tipo);
    // Changing the choice fires toggled on both buttons, one off and one on; only the one switched
    // on moves the focus.
    connect(rbPeriodo, &QRadioButton::toggled, this, [this](bool ligado) {
        if (ligado)
            edtData1->setFocus();
    });
    connect(rbCliente, &QRadioButton::toggled, this, [this](bool ligado) {
        if (ligado)
            edtCliente->setFocus();
    });
    // Enter walks the controls; on the search button it searches (and the list takes the keys).
    KeyPreview::installEnterAsTab(this);
}

void TFormReimprimirVenda::pesquisa()
{
    mostra(rbCliente->isChecked() ? m_reimpressao.vendasCliente(edtCliente->text())
                                  : m_reimpressao.vendasPeriodo(edtData1->date(), edtData2->date()));
}

void TFormReimprimirVenda::imprime()
{
    const Reimpressao::Linha *linha = selecionada();
    if (!linha)
        return;
    // Copied before the sale is loaded and the dialog opens, so the later steps do not depend on
    // the pointer into the list.
    const int codigo = linha->codigo;
    m_venda.AbreVenda(codigo, m_venda.sessao().FTIpoPDV);
    // A sale that did not load, or has no lines, ends here without question or printout.
    if (m_venda.qryVenda.isEmpty() || m_venda.qryItem.isEmpty())
        return;
    if (!DialogService::instance().question(u" Confirmação "_s, u"Deseja Imprimir Pedido?"_s))
        return;
    ImpressaoPedido(m_venda.dados(), m_venda.sessao(), m_impressao, codigo).ImprimePedido();
}

}  // namespace kivo
