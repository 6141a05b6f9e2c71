/*
 * Adds the situation column to the shared form, lists the receipts of the chosen period and hands
 * the selected one to the print function given at construction. Errors thrown while searching or
 * printing are shown by the base form's executa.
 */
#include "sale/reimpressao/TFormReimprimirNFCe.h"

#include "app/TraducaoTela.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace kivo {

TFormReimprimirNFCe::TFormReimprimirNFCe(TDados &dados, Reimpressao::ImprimeNFCe imprime, QWidget *parent)
    : TFormReimpressaoBase(u"Reimprimir NFCe"_s, u"NFCe Transmitidos ou Contingência"_s, u"PESQUISAR NFC-e | F2"_s,
                           u"IMPRIMIR NFC-e | F3"_s, parent),
      m_reimpressao(dados), m_imprime(std::move(imprime))
{
    setObjectName(u"FormReimprimirNFCe"_s);
    // Each receipt says what it is: authorised, offline still pending, cancelled.
    grdLista->setColumnCount(5);
    grdLista->setHorizontalHeaderItem(4, new QTableWidgetItem(u"Situação"_s));
    grdLista->horizontalHeader()->setSectionResizeMode(4, QHeaderView::ResizeToContents);
    TraducaoTela::instala(this, dados);
}

void TFormReimprimirNFCe::pesquisa() { mostra(m_reimpressao.nfces(edtData1->date(), edtData2->date())); }

void TFormReimprimirNFCe::imprime()
{
    const Reimpressao::Linha *linha = selecionada();
    if (!linha)
        return;
    // Read again from the database, so a note cancelled since the search is refused with ErroVenda
    // instead of printed.
    const Reimpressao::NFCe registro = m_reimpressao.nfce(*linha);
    if (m_imprime)
        m_imprime(registro);
}

}  // namespace kivo
