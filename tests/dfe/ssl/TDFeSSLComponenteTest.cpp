/*
 * Checks that certificate settings written on a component's configuration arrive at the SSL facade
 * the same component owns. The component under test builds both halves through its two factory
 * overrides, and the one test writes on the configuration side and reads the outcome on the facade
 * side.
 */
#include "CertificadosTeste.h"

#include "dfe/TNexoDFe.h"
#include "dfe/conf/TCertificadosConf.h"
#include "dfe/conf/TConfiguracoesNFe.h"
#include "dfe/conf/TGeralConfNFe.h"
#include "dfe/ssl/TDFeSSL.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

class ComponenteComSSL : public TNexoDFe {
public:
    // The cast holds because CriarConfiguracoes below builds exactly this type; a change there
    // must be made here too.
    TConfiguracoesNFe &conf() { return static_cast<TConfiguracoesNFe &>(Configuracoes()); }

protected:
    std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override { return std::make_unique<TConfiguracoesNFe>(this); }
    std::unique_ptr<TDFeSSLConfiguravel> CriarSSL() override { return std::make_unique<TDFeSSL>(); }
};

TEST(TDFeSSLComponenteTest, SettingsReachTheFacadeAndItsCertificate)
{
    const teste::ArquivoCertificado cnpj = teste::certificado(teste::Certificado::Cnpj);
    ComponenteComSSL componente;
    ASSERT_NE(componente.SSL(), nullptr);
    EXPECT_TRUE(componente.SSL()->CertCNPJ().isEmpty());  // no source yet: nothing to load

    componente.conf().Geral().setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    componente.conf().Geral().setSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    componente.conf().Certificados().setArquivoPFX(cnpj.arquivo);
    componente.conf().Certificados().setSenha(cnpj.senha);
    auto &ssl = static_cast<TDFeSSL &>(*componente.SSL());
    EXPECT_EQ(ssl.SSLCryptLib(), TSSLCryptLib::cryOpenSSL);
    // Asking for the CNPJ is enough to load the PFX: the test makes no load call of its own.
    EXPECT_EQ(ssl.CertCNPJ(), u"06157250000116"_s);

    // A new password from the settings unloads the certificate; the wrong one then fails to load.
    componente.conf().Certificados().setSenha(u"outra"_s);
    EXPECT_FALSE(ssl.CertificadoLido());
}

}  // namespace
}  // namespace kivo
