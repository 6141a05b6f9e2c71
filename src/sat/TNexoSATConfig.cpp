/*
 * Keeps the document defaults, the answer code page and the XML provider, which setXmlSignLib also
 * hands to the driver's SSL object.
 */
#include "sat/TNexoSATConfig.h"

#include "dfe/ssl/TDFeSSL.h"
#include "sat/ENexoSATErro.h"
#include "sat/TNexoSAT.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNexoSATConfig::TNexoSATConfig(TNexoSAT *dono) : m_dono(dono)
{
    if (!dono)
        throw ENexoSATErro(u"Dono de TNexoSATConfig deve ser TNexoSAT"_s);
    Clear();
}

void TNexoSATConfig::Clear()
{
    infCFe_versaoDadosEnt = 0.07;
    ide_CNPJ.clear();
    ide_numeroCaixa = 0;
    ide_tpAmb = TTipoAmbiente::taHomologacao;
    emit_CNPJ.clear();
    emit_IE.clear();
    emit_IM.clear();
    emit_cRegTrib = TRegTrib::RTSimplesNacional;
    emit_cRegTribISSQN = TRegTribISSQN::RTISSMicroempresaMunicipal;
    emit_indRatISSQN = TindRatISSQN::irSim;
    PaginaDeCodigo = 0;
    ArqSchema.clear();
    m_xmlSignLib = TSSLXmlSignLib::xsNone;
}

void TNexoSATConfig::setEhUTF8(bool valor)
{
    // Switching UTF-8 off resets only 65001; a page such as 1252 set by hand stays as it is.
    if (valor)
        PaginaDeCodigo = 65001;
    else if (PaginaDeCodigo == 65001)
        PaginaDeCodigo = 0;
}

void TNexoSATConfig::setXmlSignLib(TSSLXmlSignLib valor)
{
    // The SSL object comes first: if it throws, the field keeps the earlier provider.
    m_dono->SSL().setSSLXmlSignLib(valor);
    m_xmlSignLib = valor;
}

}  // namespace kivo
