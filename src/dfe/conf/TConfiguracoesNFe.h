#pragma once

#include "dfe/conf/TArquivosConfNFe.h"
#include "dfe/conf/TConfiguracoes.h"
#include "dfe/conf/TGeralConfNFe.h"

namespace kivo {

// The settings tree of the NF-e and NFC-e component: INI section "NFe", endpoint table
// "NexoNFeServicos".
class TConfiguracoesNFe : public TConfiguracoes {
public:
    explicit TConfiguracoesNFe(QObject *AOwner = nullptr);

    TGeralConfNFe &Geral() const { return static_cast<TGeralConfNFe &>(TConfiguracoes::Geral()); }
    TArquivosConfNFe &Arquivos() const { return static_cast<TArquivosConfNFe &>(TConfiguracoes::Arquivos()); }

protected:
    std::unique_ptr<TGeralConf> CriarGeral() override;
    std::unique_ptr<TArquivosConf> CriarArquivos() override;
};

}  // namespace kivo
