#pragma once

#include "dfe/tabelas/CodigosDocumento.h"

#include <QString>

namespace kivo {

// The situation query of one key (consSitNFe).
class TConsSitNFe {
public:
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString chNFe;
    QString Versao;

    QString GerarXML() const;
    // The digits of the key + "-ped-sit.xml".
    QString ObterNomeArquivo() const;
};

}  // namespace kivo
