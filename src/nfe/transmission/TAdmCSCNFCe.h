#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/model/ConversaoNFe.h"

#include <QString>

namespace kivo {

// The NFC-e CSC administration request (admCscNFCe): list the active codes, ask for a new one, or
// revoke one (the only operation that carries an id and a code).
class TAdmCSCNFCe {
public:
    QString Versao;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    TIndOperacao indOP = TIndOperacao::ioConsultaCSC;
    QString raizCNPJ;
    int idCsc = 0;
    QString codigoCsc;

    // The request on one line, no declaration; the values escaped.
    QString GerarXML() const;
    // "yyyymmddhhnnss-ped-csc.xml" of the current time.
    QString ObterNomeArquivo() const;
};

}  // namespace kivo
