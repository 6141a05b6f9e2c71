/*
 * Copies the four settings the INI form needs by value out of the component's configuration, so a
 * later configuration change does not reach defaults already taken, and turns the version and the
 * model into their texts.
 */
#include "nfe/ini/TPadroesIniNFe.h"

#include "dfe/conf/TConfiguracoesNFe.h"
#include "dfe/conf/TWebServicesConf.h"

using namespace Qt::StringLiterals;

namespace kivo {

TPadroesIniNFe TPadroesIniNFe::DasConfiguracoes(const TConfiguracoesNFe &configuracoes)
{
    TPadroesIniNFe padroes;
    padroes.VersaoDF = configuracoes.Geral().VersaoDF;
    padroes.Ambiente = configuracoes.WebServices().Ambiente;
    padroes.FormaEmissaoCodigo = configuracoes.Geral().FormaEmissaoCodigo();
    padroes.ModeloDF = configuracoes.Geral().ModeloDF();
    return padroes;
}

QString TPadroesIniNFe::VersaoTexto() const
{
    switch (VersaoDF) {
    case TVersaoDF::ve200: return u"2.00"_s;
    case TVersaoDF::ve300: return u"3.00"_s;
    case TVersaoDF::ve310: return u"3.10"_s;
    // Falls through to the return below, so a value outside the members also reads as "4.00" and
    // the result is never empty.
    case TVersaoDF::ve400: break;
    }
    return u"4.00"_s;
}

QString TPadroesIniNFe::DescricaoModelo() const
{
    // A model other than moNFCe is named "NFe".
    return ModeloDF == TModeloDF::moNFCe ? u"NFCe"_s : u"NFe"_s;
}

}  // namespace kivo
