/*
 * Adapts the municipality look-up functions of the kivo namespace to the TBuscaMunicipio
 * interface.
 */
#include "nfe/model/TBuscaMunicipioIBGE.h"

#include "dfe/assinatura/UtilDFe.h"

namespace kivo {

TBuscaMunicipioIBGE &TBuscaMunicipioIBGE::padrao()
{
    static TBuscaMunicipioIBGE busca;
    return busca;
}

int TBuscaMunicipioIBGE::BuscarCodigoMunicipio(const QString &xMun, const QString &UF, const QString &Pasta)
{
    // The kivo:: qualifier is needed: without it the name would find this member and call itself
    // without end.
    return kivo::BuscarCodigoMunicipio(xMun, UF, Pasta);
}

void TBuscaMunicipioIBGE::BuscarMunicipioPorCodigo(int cMun, QString &UF, QString &xMun, const QString &Pasta,
                                                   bool gerarExcecao)
{
    kivo::BuscarMunicipioPorCodigo(cMun, UF, xMun, Pasta, gerarExcecao);
}

}  // namespace kivo
