#pragma once

#include "dfe/assinatura/TSignature.h"
#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/transmission/TRetInutNFe.h"

#include <QString>

namespace kivo {

// The number-range inutilisation request (inutNFe): written unsigned for the signer, and read back
// from a saved request or processed document (ProcInutNFe) with its answer.
class TinutNFe {
public:
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int modelo = 0;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QString xJust;
    QString ID;
    QString Versao;
    TSignature signature;
    QString XML;

    TRetInutNFe &RetInutNFe() { return m_retInutNFe; }
    const TRetInutNFe &RetInutNFe() const { return m_retInutNFe; }

    // The request on one line, computing ID; a four-digit ano is kept as its last two digits.
    QString GerarXML();
    bool LerXML(const QString &CaminhoArquivo);
    bool LerXMLFromString(const QString &AXML);
    // The digits of ID followed by "-ped-inu.xml".
    QString ObterNomeArquivo() const;

private:
    TRetInutNFe m_retInutNFe;
};

}  // namespace kivo
