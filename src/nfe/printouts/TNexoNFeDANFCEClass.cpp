/*
 * Keeps the two item line modes from being on together and composes the text of a payment from the
 * parts chosen in DescricaoPagamentos.
 */
#include "nfe/printouts/TNexoNFeDANFCEClass.h"

#include "nfe/model/DescricoesNFe.h"
#include "nfe/model/TpagCollection.h"

using namespace Qt::StringLiterals;

namespace kivo {

void TNexoNFeDANFCEClass::setImprimeEmUmaLinha(bool valor)
{
    // Turning a mode off leaves the other as it is, so both may be off.
    m_umaLinha = valor;
    if (valor)
        m_duasLinhas = false;
}

void TNexoNFeDANFCEClass::setImprimeEmDuasLinhas(bool valor)
{
    m_duasLinhas = valor;
    if (valor)
        m_umaLinha = false;
}

QString TNexoNFeDANFCEClass::ManterDescricaoPagamentos(const TpagCollectionItem &aPagto) const
{
    const QString forma = FormaPagamentoParaDescricao(aPagto.tPag, aPagto.xPag);
    // Without a card brand the name is empty, and icaBandeira then adds just a space.
    const QString bandeira =
        aPagto.tBand == NaoInformado<TBandeiraCartao>() ? QString() : BandeiraCartaoParaDescricao(aPagto.tBand);
    QString texto;
    if (DescricaoPagamentos & icaTipo)
        texto += forma + u' ';
    if (DescricaoPagamentos & icaBandeira)
        texto += bandeira + u' ';
    if ((DescricaoPagamentos & icaAutorizacao) && !aPagto.cAut.isEmpty())
        texto += u"- Aut: "_s + aPagto.cAut;
    return texto;
}

}  // namespace kivo
