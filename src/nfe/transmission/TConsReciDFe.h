#pragma once

#include "dfe/tabelas/CodigosDocumento.h"

#include <QString>

namespace kivo {

// The receipt query request (consReciNFe).
class TConsReciDFe {
public:
    TConsReciDFe(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg = QStringLiteral("NFe"));

    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString nRec;

    QString GerarXML() const;
    // The digits of nRec + "-ped-rec.xml".
    QString ObterNomeArquivo() const;

private:
    QString FVersao;
    QString FNameSpace;
    QString FtagGrupoMsg;
};

}  // namespace kivo
