#pragma once

#include "dfe/ssl/DFeSSLTipos.h"
#include "dfe/tabelas/CodigosDocumento.h"

#include <QString>

namespace kivo {

class TNexoSAT;

// Document defaults copied into each CF-e, the code page of the device answers, the schema file and
// the XML provider of the driver's SSL object.
class TNexoSATConfig {
public:
    // Throws ENexoSATErro without a driver.
    explicit TNexoSATConfig(TNexoSAT *dono);

    void Clear();

    double infCFe_versaoDadosEnt = 0.07;
    QString ide_CNPJ;
    int ide_numeroCaixa = 0;
    TTipoAmbiente ide_tpAmb = TTipoAmbiente::taHomologacao;
    QString emit_CNPJ;
    QString emit_IE;
    QString emit_IM;
    TRegTrib emit_cRegTrib = TRegTrib::RTSimplesNacional;
    TRegTribISSQN emit_cRegTribISSQN = TRegTribISSQN::RTISSMicroempresaMunicipal;
    TindRatISSQN emit_indRatISSQN = TindRatISSQN::irSim;
    quint16 PaginaDeCodigo = 0;  // 0: the system's 8-bit code page (Windows-1252 here); 65001: UTF-8
    QString ArqSchema;

    bool EhUTF8() const { return PaginaDeCodigo == 65001; }
    void setEhUTF8(bool valor);
    TSSLXmlSignLib XmlSignLib() const { return m_xmlSignLib; }
    void setXmlSignLib(TSSLXmlSignLib valor);

private:
    TNexoSAT *m_dono;
    TSSLXmlSignLib m_xmlSignLib = TSSLXmlSignLib::xsNone;
};

}  // namespace kivo
