/*
 * Checks how ConfiguraNFe turns the company's VENDAS_PARAMETROS row into the settings of the NF-e
 * component. Each test writes columns with parametros(), calls ConfiguraNFe with the kind of
 * document and reads the result back through conf() and ws(), which look into the live component.
 * Row and component both outlive a single call, so what one ConfiguraNFe set is still there at the
 * next; some tests rely on that, and the two that try many values write a base row before each
 * case. Refusals are compared as text through falhaDe.
 */
#include "DadosNFeTeste.h"

#include "dfe/conf/TCertificadosConf.h"
#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/TNexoNFe.h"

#include <functional>

namespace kivo::test {
namespace {

// Runs the action and gives its outcome as text, so success and refusal are compared the same way.
// Success has a phrase of its own, so an exception with an empty message is not mistaken for it.
// Only ENexoDFeException is caught; an exception of another type leaves the function and fails the
// test.
QString falhaDe(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const ENexoDFeException &e) {
        return e.mensagem();
    }
    return u"(sem falha)"_s;
}

class ConfiguraNFeTest : public DadosNFeTest {
protected:
    // Both helpers give references into the component owned by dm, so a reference taken once shows
    // the new values after a later ConfiguraNFe.
    TConfiguracoesNFe &conf() { return dm->NexoNFe().Configuracoes(); }
    TWebServicesConf &ws() { return conf().WebServices(); }
};

// What the row's waits, environment, state and protocol turn into, one row per case.
TEST_F(ConfiguraNFeTest, SettingsFollowTheParameterRow)
{
    // atribuicoes is pasted into the UPDATE as SQL, so it may name several columns. The other
    // members are the whole expected state, not just the part the case changes: a case that
    // touches only AMBIENTE still expects 5000, 10000 and 5 from the base row.
    struct Caso {
        QString atribuicoes;
        unsigned aguardarMs;
        unsigned intervaloMs;
        int tentativas;
        TTipoAmbiente ambiente;
        QString uf;
        bool integrador;
        TSSLType protocolo;
    };
    const auto H = TTipoAmbiente::taHomologacao;
    const auto T12 = TSSLType::LT_TLSv1_2;
    // 999 and 1000 stand on either side of the switch of unit: 999 is taken as seconds and becomes
    // 999000 ms, while 1000 is already milliseconds and stays 1000, so the larger number gives the
    // shorter wait.
    const Caso casos[] = {
        // Seconds below 1000 for the wait, up to 999 for the interval; milliseconds from there.
        {u"AGUARDAR = 5, INTERVALO = 2, TENTATIVAS = 3"_s, 5000, 2000, 3, H, u"SP"_s, false, T12},
        {u"AGUARDAR = 5000, INTERVALO = 1500"_s, 5000, 1500, 5, H, u"SP"_s, false, T12},
        {u"AGUARDAR = 999, INTERVALO = 999"_s, 999000, 999000, 5, H, u"SP"_s, false, T12},
        {u"AGUARDAR = 1000, INTERVALO = 1000"_s, 1000, 1000, 5, H, u"SP"_s, false, T12},
        // Only 0 is production; a value that is no environment stays in homologation.
        {u"AMBIENTE = 0"_s, 5000, 10000, 5, TTipoAmbiente::taProducao, u"SP"_s, false, T12},
        {u"AMBIENTE = 1"_s, 5000, 10000, 5, H, u"SP"_s, false, T12},
        {u"AMBIENTE = 7"_s, 5000, 10000, 5, H, u"SP"_s, false, T12},
        // Ceará's requests go through the fiscal integrator.
        {u"UF = 'CE'"_s, 5000, 10000, 5, H, u"CE"_s, true, T12},
        // SSLv2, SSLv3, TLS 1.0 and 1.1, "any" and SSH: TLS 1.2; TLS 1.3 stays.
        {u"SSL_TIPO = 0"_s, 5000, 10000, 5, H, u"SP"_s, false, T12},
        {u"SSL_TIPO = 1"_s, 5000, 10000, 5, H, u"SP"_s, false, T12},
        {u"SSL_TIPO = 2"_s, 5000, 10000, 5, H, u"SP"_s, false, T12},
        {u"SSL_TIPO = 3"_s, 5000, 10000, 5, H, u"SP"_s, false, T12},
        {u"SSL_TIPO = 4"_s, 5000, 10000, 5, H, u"SP"_s, false, T12},
        {u"SSL_TIPO = 6"_s, 5000, 10000, 5, H, u"SP"_s, false, TSSLType::LT_TLSv1_3},
        {u"SSL_TIPO = 7"_s, 5000, 10000, 5, H, u"SP"_s, false, T12},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.atribuicoes.toStdString());
        // Each case on the demo row as shipped.
        parametros(u"AGUARDAR = 5, INTERVALO = 10, TENTATIVAS = 5, AMBIENTE = 1, UF = 'SP', SSL_TIPO = 5"_s);
        // Changes only the columns the case names. The UPDATE before it undoes the previous case,
        // whose values would otherwise stay in the row, as all cases share one database.
        parametros(c.atribuicoes);
        dm->ConfiguraNFe(u"NFCe"_s);
        EXPECT_EQ(ws().AguardarConsultaRet, c.aguardarMs);
        EXPECT_EQ(ws().IntervaloTentativas(), c.intervaloMs);
        EXPECT_EQ(ws().Tentativas(), c.tentativas);
        EXPECT_EQ(ws().Ambiente, c.ambiente);
        EXPECT_EQ(ws().UF(), c.uf);
        EXPECT_EQ(dm->NexoNFe().Integrador() != nullptr, c.integrador);
        EXPECT_EQ(ws().SSLType(), c.protocolo);
        // The protocol is read from the settings and again from the SSL object, since setting one
        // does not prove that the other followed. The cast is unchecked and relies on SSL()
        // pointing to a TDFeSSL.
        EXPECT_EQ(static_cast<TDFeSSL *>(dm->NexoNFe().SSL())->SSLType(), c.protocolo);
    }
    // Ceará then São Paulo: the integrator is detached again.
    parametros(u"UF = 'CE'"_s);
    dm->ConfiguraNFe(u"NFCe"_s);
    // Compares addresses: the attached integrator must be dm's own object, not just one that is
    // not null.
    EXPECT_EQ(dm->NexoNFe().Integrador(), &dm->Integrador());
    EXPECT_EQ(dm->Integrador().Timeout(), 30);
    parametros(u"UF = 'SP'"_s);
    dm->ConfiguraNFe(u"NFCe"_s);
    EXPECT_EQ(dm->NexoNFe().Integrador(), nullptr);
}

// The model, CSC, layout and the rest of the general settings, for the NFC-e and the NF-e.
TEST_F(ConfiguraNFeTest, ModelCscAndLayoutByKind)
{
    // VERSAONFE and VERSAOQRCODE hold codes of a choice, not version numbers: 2 is expected as
    // ve310 and 1 as veqr100 below.
    parametros(u"VERSAONFE = 2, VERSAOQRCODE = 1, IDTOKEN = '2', TOKEN = :T, FORMATOALERTA = '%MSG%', "
               "VISUALIZAR = 'S', SALVARSOAP = 'S', AJUSTARAUTO = 'N', LITERAL = 'S'"_s,
               {{u"T"_s, u"CSC-DO-TESTE-0001"_s}});
    dm->ConfiguraNFe(u"NFCe"_s);
    const TGeralConfNFe &geral = conf().Geral();
    EXPECT_EQ(geral.ModeloDF(), TModeloDF::moNFCe);
    EXPECT_EQ(geral.VersaoDF, TVersaoDF::ve310);
    EXPECT_EQ(geral.VersaoQRCode, TVersaoQrCode::veqr100);
    // The identifier is filled with zeros on the left to six digits: '2' becomes "000002".
    EXPECT_EQ(geral.IdCSC(), u"000002"_s);
    EXPECT_EQ(geral.CSC(), u"CSC-DO-TESTE-0001"_s);
    EXPECT_EQ(geral.FormatoAlerta(), u"%MSG%"_s);
    EXPECT_EQ(geral.FormaEmissao, TTipoEmissao::teNormal);
    EXPECT_FALSE(geral.CamposFatObrigatorios);
    // The members called Salvar are separate settings: true here and in the web services, false in
    // the files' settings.
    EXPECT_TRUE(geral.Salvar);
    EXPECT_TRUE(ws().Visualizar);
    EXPECT_TRUE(ws().Salvar);
    EXPECT_FALSE(ws().AjustaAguardaConsultaRet);
    EXPECT_TRUE(conf().Arquivos().AdicionarLiteral);
    EXPECT_FALSE(conf().Arquivos().Salvar);
    EXPECT_TRUE(conf().Arquivos().SepararPorMes());
    EXPECT_TRUE(conf().Arquivos().SepararPorCNPJ);
    EXPECT_FALSE(conf().Arquivos().SepararPorModelo);

    // The row is unchanged since the first call, so the model can only come from the argument.
    // geral is a reference, so it shows the new model without being taken again.
    dm->ConfiguraNFe(u"NFe"_s);
    EXPECT_EQ(geral.ModeloDF(), TModeloDF::moNFe);
}

// Each folder setting takes the column of its kind of document.
TEST_F(ConfiguraNFeTest, FoldersByKindOfDocument)
{
    const QString base = pasta.path();
    // The first five columns serve the NFC-e and the last five the NF-e. Their names follow no
    // single pattern (PATHSALVARNFE has no underscore, PATHNFE pairs with PATHENVIADA_NFE), so the
    // pairs are written out below instead of built from a suffix.
    const char *colunas[] = {"PATHSALVAR",     "PATHSCHEMAS",     "PATHNFE",        "PATHINUTI",
                             "PATHEVENTO",     "PATHSALVARNFE",   "PATHSCHEMAS_NFE", "PATHENVIADA_NFE",
                             "PATHINUTI_NFE",  "PATHEVENTO_NFE"};
    QStringList atribuicoes;
    QVariantMap valores;
    // Each name serves as column, as bound marker and as last part of the folder, for example
    // "PATHNFE = :PATHNFE" with base/PATHNFE. A setting filled from the wrong column therefore
    // shows in its value which one it took.
    for (const char *coluna : colunas) {
        atribuicoes << QString::fromLatin1(coluna) + u" = :"_s + QString::fromLatin1(coluna);
        valores.insert(QString::fromLatin1(coluna), base + u'/' + QString::fromLatin1(coluna));
    }
    parametros(atribuicoes.join(u", "_s), valores);

    struct Caso {
        const char *tipo;
        const char *salvar, *schemas, *nfe, *inu, *evento;
    };
    const Caso casos[] = {
        {"NFCe", "PATHSALVAR", "PATHSCHEMAS", "PATHNFE", "PATHINUTI", "PATHEVENTO"},
        {"NFe", "PATHSALVARNFE", "PATHSCHEMAS_NFE", "PATHENVIADA_NFE", "PATHINUTI_NFE", "PATHEVENTO_NFE"},
    };
    const auto pastaDe = [&](const char *coluna) { return base + u'/' + QString::fromLatin1(coluna); };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        // The second pass runs on the component the first one configured, so it also shows that
        // all five folders are replaced when the kind changes.
        dm->ConfiguraNFe(QString::fromLatin1(c.tipo));
        const TArquivosConfNFe &arquivos = conf().Arquivos();
        // PathSalvar() and PathSchemas() give the folder with a closing slash; the three plain
        // fields after them hold the text exactly as the row has it.
        EXPECT_EQ(arquivos.PathSalvar(), pastaDe(c.salvar) + u'/');
        EXPECT_EQ(arquivos.PathSchemas(), pastaDe(c.schemas) + u'/');
        EXPECT_EQ(arquivos.PathNFe, pastaDe(c.nfe));
        EXPECT_EQ(arquivos.PathInu, pastaDe(c.inu));
        EXPECT_EQ(arquivos.PathEvento, pastaDe(c.evento));
    }
}

// Every provider value the row may hold: a working provider on this system, or the fiscal core's
// refusal for the ones it was built without; a value that is no choice names its column.
TEST_F(ConfiguraNFeTest, EveryProviderValueTheRowMayHold)
{
    // A case has either confere or falha. Rows that expect a refusal leave confere empty, and
    // calling an empty std::function throws, so a row without falha must supply it.
    struct Caso {
        const char *coluna;
        QString valor;
        QString falha;  // the start of the message; empty: configured
        std::function<bool(const TGeralConf &)> confere;
    };
    using G = const TGeralConf &;
    const Caso casos[] = {
        {"CRYPTLIB", u"0"_s, {}, [](G g) { return g.SSLCryptLib() == TSSLCryptLib::cryNone; }},
        {"CRYPTLIB", u"1"_s, {}, [](G g) { return g.SSLCryptLib() == TSSLCryptLib::cryOpenSSL; }},
        {"CRYPTLIB", u"2"_s, u"Suporte a libCapicom foi desativado"_s, {}},
        {"CRYPTLIB", u"3"_s, {}, [](G g) { return g.SSLCryptLib() == TSSLCryptLib::cryWinCrypt; }},
        {"HTTPLIB", u"0"_s, {}, [](G g) { return g.SSLHttpLib() == TSSLHttpLib::httpNone; }},
        {"HTTPLIB", u"1"_s, {}, [](G g) { return g.SSLHttpLib() == TSSLHttpLib::httpWinINet; }},
        {"HTTPLIB", u"2"_s, {}, [](G g) { return g.SSLHttpLib() == TSSLHttpLib::httpWinHttp; }},
        {"HTTPLIB", u"3"_s, {}, [](G g) { return g.SSLHttpLib() == TSSLHttpLib::httpOpenSSL; }},
        {"HTTPLIB", u"4"_s, {}, [](G g) { return g.SSLHttpLib() == TSSLHttpLib::httpIndy; }},
        {"XMLSIGN", u"0"_s, {}, [](G g) { return g.SSLXmlSignLib() == TSSLXmlSignLib::xsNone; }},
        {"XMLSIGN", u"1"_s, u"Suporte a \"xsXmlSec\" foi desativado"_s, {}},
        {"XMLSIGN", u"2"_s, {}, [](G g) { return g.SSLXmlSignLib() == TSSLXmlSignLib::xsMsXml; }},
        {"XMLSIGN", u"3"_s, u"Suporte a \"xsMsXmlCapicom\" disponível apenas em MSWINDOWS"_s, {}},
        {"XMLSIGN", u"4"_s, {}, [](G g) { return g.SSLXmlSignLib() == TSSLXmlSignLib::xsLibXml2; }},
        // The preset is what the three providers (the demo's 3, 2, 4) make, whatever it says.
        {"TIPO_EMISSAO", u"0"_s, {}, [](G g) { return g.SSLLib() == TSSLLib::libWinCrypt; }},
        {"TIPO_EMISSAO", u"2"_s, {}, [](G g) { return g.SSLLib() == TSSLLib::libWinCrypt; }},
        {"TIPO_EMISSAO", u"5"_s, {}, [](G g) { return g.SSLLib() == TSSLLib::libWinCrypt; }},
        {"TIPO_EMISSAO", u"6"_s, u"Valor inválido em TIPO_EMISSAO: \"6\""_s, {}},
        {"CRYPTLIB", u"9"_s, u"Valor inválido em CRYPTLIB: \"9\""_s, {}},
        {"HTTPLIB", u"x"_s, u"Valor inválido em HTTPLIB: \"x\""_s, {}},
        {"XMLSIGN", u"-1"_s, u"Valor inválido em XMLSIGN: \"-1\""_s, {}},
        {"SSL_TIPO", u"8"_s, u"Valor inválido em SSL_TIPO: \"8\""_s, {}},
        {"VERSAONFE", u"4"_s, u"Valor inválido em VERSAONFE: \"4\""_s, {}},
        {"VERSAOQRCODE", u"3"_s, u"Valor inválido em VERSAOQRCODE: \"3\""_s, {}},
        {"AGUARDAR", u"-5"_s, u"Valor inválido em AGUARDAR: \"-5\""_s, {}},
    };
    for (const Caso &c : casos) {
        const QString coluna = QString::fromLatin1(c.coluna);
        SCOPED_TRACE((coluna + u" = "_s + c.valor).toStdString());
        parametros(u"TIPO_EMISSAO = 4, CRYPTLIB = '3', HTTPLIB = '2', XMLSIGN = '4', SSL_TIPO = 5, VERSAONFE = 3, "
                   "VERSAOQRCODE = 2, AGUARDAR = 5, UF = 'SP'"_s);
        // Brings the component to a known state with UF SP. It runs outside falhaDe, so a failure
        // of the base row ends the test instead of being compared with the case.
        dm->ConfiguraNFe(u"NFCe"_s);
        // A value that fails must leave the rest of the settings as they were.
        parametros(coluna + u" = :V, UF = 'RJ'"_s, {{u"V"_s, c.valor}});
        const QString falha = falhaDe([&] { dm->ConfiguraNFe(u"NFCe"_s); });
        if (c.falha.isEmpty()) {
            EXPECT_EQ(falha, u"(sem falha)"_s);
            EXPECT_TRUE(c.confere(conf().Geral()));
            EXPECT_EQ(ws().UF(), u"RJ"_s);
        } else {
            // Only the start is compared, so the message may go on after the text given in the
            // case.
            EXPECT_TRUE(falha.startsWith(c.falha)) << falha.toStdString();
            // UF is the witness: RJ was written together with the refused value, so SP shows that
            // the refusal left this setting untouched. With CRYPTLIB = 9, for instance, the
            // component still has the UF of the first call.
            EXPECT_EQ(ws().UF(), u"SP"_s);
        }
    }
}

TEST_F(ConfiguraNFeTest, WithoutAParameterRowNothingIsConfigured)
{
    executa(u"DELETE FROM VENDAS_PARAMETROS"_s);
    EXPECT_EQ(falhaDe([&] { dm->ConfiguraNFe(u"NFCe"_s); }), u"Configure os parâmetros para emissão do NFe/NFCe!"_s);
    // The call asked for the NFC-e, which would have given moNFCe; moNFe shows that it stopped
    // before setting the model.
    EXPECT_EQ(conf().Geral().ModeloDF(), TModeloDF::moNFe);
}

// An empty wait, retry count or interval keeps what the component had, and the row is not touched.
TEST_F(ConfiguraNFeTest, EmptyWaitsKeepTheComponentsValuesAndLeaveTheRowAlone)
{
    // 7, 3 and 4 differ from the demo row's 5, 5 and 10, so the values found after the second call
    // can only be those kept from the first.
    parametros(u"AGUARDAR = 7, TENTATIVAS = 3, INTERVALO = 4"_s);
    dm->ConfiguraNFe(u"NFCe"_s);
    parametros(u"AGUARDAR = NULL, TENTATIVAS = NULL, INTERVALO = NULL"_s);
    dm->ConfiguraNFe(u"NFCe"_s);
    EXPECT_EQ(ws().AguardarConsultaRet, 7000u);
    EXPECT_EQ(ws().Tentativas(), 3);
    EXPECT_EQ(ws().IntervaloTentativas(), 4000u);
    // Read from the table itself: a kept value must not be written back in place of the NULL. The
    // check on qryConfig below covers a change made in the dataset but not posted.
    EXPECT_TRUE(valor(u"SELECT AGUARDAR FROM VENDAS_PARAMETROS WHERE EMPRESA = 1"_s).isNull());
    EXPECT_TRUE(valor(u"SELECT INTERVALO FROM VENDAS_PARAMETROS WHERE EMPRESA = 1"_s).isNull());
    EXPECT_FALSE(dados->qryConfig.isModified());
}

// The certificate columns are taken only when filled; the password goes to the settings alone.
TEST_F(ConfiguraNFeTest, CertificateColumnsOnlyWhenFilled)
{
    // Nothing here creates the .pfx file; the test asks only that its path and password reach the
    // settings. The serial number is left empty, so the file is the only certificate named.
    parametros(u"CAMINHO_CERTIFICADO = '/srv/certificados/loja.pfx', SENHACERTIFICADO = 'segredo 1', "
               "NUMEROSERIECERTFICADO = NULL, PROXY_HOST = 'proxy.loja', PROXY_PORTA = '3128', "
               "PROXY_USUARIO = 'caixa', PROXY_SENHA = 'outro segredo'"_s);
    dm->ConfiguraNFe(u"NFCe"_s);
    const TCertificadosConf &certificados = conf().Certificados();
    EXPECT_EQ(certificados.ArquivoPFX(), u"/srv/certificados/loja.pfx"_s);
    EXPECT_EQ(certificados.Senha(), u"segredo 1"_s);
    EXPECT_EQ(ws().ProxyHost(), u"proxy.loja"_s);
    EXPECT_EQ(ws().ProxyPort(), u"3128"_s);
    EXPECT_EQ(ws().ProxyUser(), u"caixa"_s);
    EXPECT_EQ(ws().ProxyPass(), u"outro segredo"_s);

    // Emptied columns keep what was configured: the row names no other certificate.
    parametros(u"CAMINHO_CERTIFICADO = NULL, SENHACERTIFICADO = NULL"_s);
    dm->ConfiguraNFe(u"NFCe"_s);
    EXPECT_EQ(certificados.ArquivoPFX(), u"/srv/certificados/loja.pfx"_s);
    EXPECT_EQ(certificados.Senha(), u"segredo 1"_s);
}

}  // namespace
}  // namespace kivo::test
