/*
 * Builds a ready-to-use fiscal component whose settings do not depend on the machine running the
 * tests. General settings and the service table come first, the table is then loaded, and the
 * certificates are set last. Service addresses lead to the test server unless the caller gives
 * another base address, which lets a test aim the component elsewhere while keeping the server's
 * certificates. Ownership of the component passes to the caller.
 */
#include "ComponenteFiscalTeste.h"

#include "ServidorSefazTeste.h"

#include "dfe/conf/TArquivosConfNFe.h"
#include "dfe/conf/TCertificadosConf.h"
#include "dfe/conf/TGeralConfNFe.h"
#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSLConfiguravel.h"

using namespace Qt::StringLiterals;

namespace kivo::teste {

std::unique_ptr<TNexoNFe> ComponenteFiscal(const ServidorSefazTeste &servidor, const QString &pasta,
                                           const QString &urlBase)
{
    auto nexo = std::make_unique<TNexoNFe>();
    TConfiguracoesNFe &conf = nexo->Configuracoes();
    conf.Arquivos().setPathSalvar(pasta);
    conf.Geral().setModeloDF(TModeloDF::moNFCe);
    conf.Geral().setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    conf.Geral().setSSLHttpLib(TSSLHttpLib::httpWinHttp);
    conf.Geral().setSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    conf.Geral().setIdCSC(u"000001"_s);
    conf.Geral().setCSC(u"KIVODEMOCSCHOMOLOGACAO00000000000001"_s);
    conf.WebServices().setUF(u"SP"_s);
    conf.WebServices().Ambiente = TTipoAmbiente::taHomologacao;
    // Manual mode fixes the offset at -03:00, so generated timestamps do not depend on the time
    // zone of the host.
    conf.WebServices().TimeZoneConf.setModoDeteccao(TTimeZoneModoDeteccao::tzManual);
    conf.WebServices().TimeZoneConf.setTimeZoneStr(u"-03:00"_s);
    // The base address is joined to the path as it is, so a caller's urlBase must end with a
    // slash.
    const auto url = [&](const QString &caminho) {
        return urlBase.isEmpty() ? servidor.Url(caminho) : urlBase + caminho;
    };
    QString tabela;
    // The section name has to match the model, state and environment chosen above: NFCe, SP and
    // homologation.
    tabela += u"[NFCe_SP_H]\n"_s;
    tabela += u"NfeAutorizacao_4.00="_s + url(u"ws/NFeAutorizacao4.asmx"_s) + u'\n';
    tabela += u"NFeRetAutorizacao_4.00="_s + url(u"ws/NFeRetAutorizacao4.asmx"_s) + u'\n';
    tabela += u"NfeConsultaProtocolo_4.00="_s + url(u"ws/NFeConsultaProtocolo4.asmx"_s) + u'\n';
    tabela += u"NfeInutilizacao_4.00="_s + url(u"ws/NFeInutilizacao4.asmx"_s) + u'\n';
    tabela += u"RecepcaoEvento_1.00="_s + url(u"ws/NFeRecepcaoEvento4.asmx"_s) + u'\n';
    tabela += u"URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\n"
              "URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\n"_s;
    conf.WebServices().Params = tabela.split(u'\n');
    // Has to come after Params is filled, since the table is built from those settings.
    nexo->CarregarTabelaServicos(false);
    conf.Certificados().setArquivoPFX(servidor.Arquivo(u"cliente.pfx"_s));
    conf.Certificados().setSenha(ServidorSefazTeste::Senha());
    nexo->SSL()->setArquivoCA(servidor.Arquivo(u"ca.pem"_s));
    // Replaces the pause between attempts with nothing, so tests of retries and polling do not
    // wait in real time.
    nexo->OnPausar = [](unsigned) {};
    return nexo;
}

}  // namespace kivo::teste
