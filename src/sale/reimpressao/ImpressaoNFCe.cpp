/*
 * Turns the stored XML of a receipt back into a note object and prints it through the terminal's
 * roll printer. The printer check comes first, and the XML is parsed before the printer is set up,
 * so an unreadable document stops before any printer setup.
 */
#include "sale/reimpressao/ImpressaoNFCe.h"

#include "nfe/model/TNFe.h"
#include "nfe/model/TNFeR.h"
#include "nfe/printouts/TNexoNFeDANFeESCPOS.h"
#include "platform/money/Currency.h"
#include "sale/impressao/TDMImpressao.h"
#include "sale/venda/ErroVenda.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace kivo {

ImpressaoNFCe::ImpressaoNFCe(TDMImpressao &impressao) : m_impressao(impressao) {}

void ImpressaoNFCe::imprime(const Reimpressao::NFCe &nfce)
{
    if (!m_impressao.configurada())
        throw ErroVenda(u"Este terminal não tem impressora de bobina configurada."_s);
    TNFe nfe;
    try {
        TNFeR leitor(nfe);
        // Takes the XML text itself; the reader fills nfe through the reference it was built with.
        leitor.Leitor.Arquivo = nfce.xml;
        leitor.LerXml();
    } catch (const std::exception &e) {
        throw ErroVenda(u"O XML da NFC-e não pôde ser lido: "_s + QString::fromUtf8(e.what()));
    }
    m_impressao.ConfiguraImpressora();
    TNexoNFeDANFeESCPOS danfe;
    danfe.setPosPrinter(&m_impressao.PosPrinter());
    danfe.vTribFed = Currency::fromDecimal(nfce.tribFed);
    danfe.vTribMun = Currency::fromDecimal(nfce.tribMun);
    danfe.vTribEst = Currency::fromDecimal(nfce.tribEst);
    danfe.ImprimirDANFE(&nfe);
}

}  // namespace kivo
