#pragma once

#include "dfe/conf/TiposConfiguracaoNFe.h"
#include "dfe/tabelas/CodigosDocumento.h"

#include <QString>

namespace kivo {

class TConfiguracoesNFe;

// What the NF-e INI form takes from the component's settings: the layout version a form without
// infNFe.Versao gets, the environment and emission form of an identification without tpAmb or tpEmis,
// and the model whose kind word ("NFe", "NFCe") names a document that cannot be written.
struct TPadroesIniNFe {
    TVersaoDF VersaoDF = TVersaoDF::ve400;
    TTipoAmbiente Ambiente = TTipoAmbiente::taHomologacao;
    int FormaEmissaoCodigo = 1;
    TModeloDF ModeloDF = TModeloDF::moNFe;

    static TPadroesIniNFe DasConfiguracoes(const TConfiguracoesNFe &configuracoes);

    // "2.00", "3.00", "3.10" or "4.00".
    QString VersaoTexto() const;
    // "NFe" or "NFCe".
    QString DescricaoModelo() const;
};

}  // namespace kivo
