#include "sale/reimpressao/TFormReimprimirNFCe.h"

#include "app/TraducaoTela.h"
#include "sale/reimpressao/ImpressaoNFCe.h"

#include <QDateEdit>

using namespace Qt::StringLiterals;

namespace kivo {

TFormReimprimirNFCe::TFormReimprimirNFCe(TDados &dados, TDMImpressao &impressao, QWidget *parent)
    : TFormReimpressaoBase(u"Reimprimir NFCe"_s, u"NFCe Transmitidos ou Contingência"_s, u"PESQUISAR NFC-e | F2"_s,
                           u"IMPRIMIR NFC-e | F3"_s, parent),
      m_reimpressao(dados), m_impressao(impressao)
{
    setObjectName(u"FormReimprimirNFCe"_s);
    TraducaoTela::instala(this, dados);
}

void TFormReimprimirNFCe::pesquisa() { mostra(m_reimpressao.nfces(edtData1->date(), edtData2->date())); }

void TFormReimprimirNFCe::imprime()
{
    const Reimpressao::Linha *linha = selecionada();
    if (!linha)
        return;
    ImpressaoNFCe(m_impressao).imprime(m_reimpressao.nfce(*linha));
}

}  // namespace kivo
