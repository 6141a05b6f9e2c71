/*
 * Assembles the NF-e settings tree by supplying its own general and file parts.
 */
#include "dfe/conf/TConfiguracoesNFe.h"

#include "dfe/conf/TWebServicesConf.h"

using namespace Qt::StringLiterals;

namespace kivo {

TConfiguracoesNFe::TConfiguracoesNFe(QObject *AOwner) : TConfiguracoes(AOwner, SemPartes{})
{
    // Must run first: it makes this class's factories apply, which the header's static_casts rely
    // on, and creates the part WebServices() dereferences.
    CriarPartes();
    m_sessaoIni = u"NFe"_s;
    WebServices().ResourceName = u"NexoNFeServicos"_s;
}

std::unique_ptr<TGeralConf> TConfiguracoesNFe::CriarGeral() { return std::make_unique<TGeralConfNFe>(this); }

std::unique_ptr<TArquivosConf> TConfiguracoesNFe::CriarArquivos() { return std::make_unique<TArquivosConfNFe>(this); }

}  // namespace kivo
