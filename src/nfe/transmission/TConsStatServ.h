#pragma once

#include "dfe/tabelas/CodigosDocumento.h"

#include <QString>

namespace kivo {

// The service-status request (consStatServ).
class TConsStatServ {
public:
    // ANameSpace is a whole attribute text (xmlns="..."); AtagGrupoMsg is appended to the element name.
    TConsStatServ(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg, bool AGerarcUF);

    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    int cUF = 0;

    QString GerarXML() const;
    // "yyyymmddhhnnss-ped-sta.xml" of the current time.
    static QString ObterNomeArquivo();

private:
    QString FVersao;
    QString FNameSpace;
    QString FtagGrupoMsg;
    bool FGerarcUF;
};

}  // namespace kivo
