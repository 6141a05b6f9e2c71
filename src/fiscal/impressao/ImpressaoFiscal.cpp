/*
 * Prints a stored fiscal document and hands back the destination text of the component that
 * printed it. A reprint arrives with its record and a first print with a key that is looked up,
 * and both meet in reimprime, which picks the SAT or the NFC-e path.
 */
#include "fiscal/impressao/ImpressaoFiscal.h"

#include "fiscal/config/TdmNFe.h"
#include "fiscal/sat/LinhasConfiguracaoSAT.h"
#include "fiscal/sat/TDMSat.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "platform/money/Currency.h"
#include "sat/TNexoSAT.h"

using namespace Qt::StringLiterals;

namespace kivo {

ImpressaoFiscal::ImpressaoFiscal(Connection &conexao, TdmNFe *nfe, TDMSat &sat, int empresa, const QString &terminal,
                                 int idCaixa)
    : m_conexao(conexao), m_nfe(nfe), m_sat(sat), m_empresa(empresa), m_terminal(terminal), m_idCaixa(idCaixa)
{
}

QString ImpressaoFiscal::reimprime(const Reimpressao::NFCe &registro, const QString &parcelas)
{
    // A CF-e kept in the same table is printed as the SAT receipt it is, never read as an NF-e.
    if (registro.cfe)
        return imprimeCFe(registro.xml);
    // The printout takes a single federal amount, so the record's two parts are added first: 3.00
    // and 1.50 go out as 4.50.
    return imprimeNFe(registro.xml, registro.situacao, registro.tribFed + registro.tribImp, registro.tribMun,
                      registro.tribEst, parcelas);
}

QString ImpressaoFiscal::imprimeNFCe(const QString &chave, const QString &parcelas)
{
    return reimprime(Reimpressao(m_conexao).nfcePorChave(chave), parcelas);
}

QString ImpressaoFiscal::imprimeNFe(const QString &xml, const QString &situacao, const Decimal &federal,
                                    const Decimal &municipal, const Decimal &estadual, const QString &parcelas)
{
    if (!m_nfe)
        throw ENexoNFeException(u"Componente DANFE não associado."_s);
    m_nfe->ImprimirNFe(xml, situacao, u"NFCe"_s, Currency::fromDecimal(federal), Currency::fromDecimal(municipal),
                       Currency::fromDecimal(estadual), parcelas);
    return m_nfe->DestinoImpressao();
}

QString ImpressaoFiscal::imprimeCFe(const QString &xml)
{
    // The settings are read and applied on each print, before the XML is loaded and printed, so a
    // changed terminal row counts from the next receipt.
    m_sat.ConfiguraSAT(LinhasConfiguracaoSAT::ler(m_conexao, m_empresa, m_terminal, m_idCaixa));
    TNexoSAT &sat = m_sat.NexoSAT();
    sat.CFe.SetXMLString(xml);
    sat.ImprimirExtrato();
    return m_sat.DestinoImpressao();
}

}  // namespace kivo
