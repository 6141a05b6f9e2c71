/*
 * Checks the settings tree of the fiscal component: its defaults, the rules of its setters, what
 * it passes on to the SSL facade, its INI form and the table of service addresses. Rules that need
 * no facade are tested on a tree without an owner; forwarding is tested on a component whose
 * facade records each call as text. The INI test writes from one component and reads into another,
 * so a value that matches has been through the file. Errors are compared by their whole message,
 * since the file name and line number are part of what is promised.
 */
#include "dfe/ENexoDFeException.h"
#include "dfe/TNexoDFe.h"
#include "dfe/conf/TArquivosConfNFe.h"
#include "dfe/conf/TCertificadosConf.h"
#include "dfe/conf/TConfiguracoesNFe.h"
#include "dfe/conf/TGeralConfNFe.h"
#include "dfe/conf/TRespTecConf.h"
#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "platform/ini/IniFile.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// Records what the settings forward to the facade, standing where TDFeSSL will.
class SSLGravador : public TDFeSSLConfiguravel {
public:
    // One "name=value" entry for each call, in the order received. Tests compare the whole list,
    // so a missing, repeated or misplaced call fails.
    QStringList chamadas;
    QString cnpj;

    void setURLPFX(const QString &v) override { chamadas << u"URLPFX="_s + v; }
    void setArquivoPFX(const QString &v) override { chamadas << u"ArquivoPFX="_s + v; }
    // Latin-1 turns each byte into one character, so binary data can be recorded without being
    // changed by decoding.
    void setDadosPFX(const QByteArray &v) override { chamadas << u"DadosPFX="_s + QString::fromLatin1(v); }
    void setNumeroSerie(const QString &v) override { chamadas << u"NumeroSerie="_s + v; }
    void setSenha(const QString &v) override { chamadas << u"Senha="_s + v; }
    void setNameSpaceURI(const QString &v) override { chamadas << u"NameSpaceURI="_s + v; }
    void setProxyHost(const QString &v) override { chamadas << u"ProxyHost="_s + v; }
    void setProxyPort(const QString &v) override { chamadas << u"ProxyPort="_s + v; }
    void setProxyUser(const QString &v) override { chamadas << u"ProxyUser="_s + v; }
    void setProxyPass(const QString &v) override { chamadas << u"ProxyPass="_s + v; }
    void setTimeOut(int v) override { chamadas << u"TimeOut="_s + QString::number(v); }
    void setTimeOutPorThread(bool v) override { chamadas << u"TimeOutPorThread="_s + QString::number(v); }
    // Enums are recorded by their ordinal: TLS 1.2 shows up as 5 and TLS 1.3 as 6 in the lists
    // below.
    void setSSLType(TSSLType v) override { chamadas << u"SSLType="_s + QString::number(int(v)); }
    void setSSLCryptLib(TSSLCryptLib v) override { chamadas << u"SSLCryptLib="_s + QString::number(int(v)); }
    void setSSLHttpLib(TSSLHttpLib v) override { chamadas << u"SSLHttpLib="_s + QString::number(int(v)); }
    void setSSLXmlSignLib(TSSLXmlSignLib v) override { chamadas << u"SSLXmlSignLib="_s + QString::number(int(v)); }
    QString CertCNPJ() override { return cnpj; }
};

class ComponenteNFe : public TNexoDFe {
public:
    // Not owned, and null until CriarSSL has run. The component owns the facade, so this must not
    // be used after the component is gone.
    SSLGravador *gravador = nullptr;
    // An unchecked cast that relies on CriarConfiguracoes below returning a TConfiguracoesNFe.
    TConfiguracoesNFe &conf() { return static_cast<TConfiguracoesNFe &>(Configuracoes()); }

protected:
    std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override { return std::make_unique<TConfiguracoesNFe>(this); }
    std::unique_ptr<TDFeSSLConfiguravel> CriarSSL() override
    {
        auto ssl = std::make_unique<SSLGravador>();
        // The raw pointer is taken before the return, which moves ownership out of the local
        // unique_ptr.
        gravador = ssl.get();
        return ssl;
    }
};

// Runs the action and returns the text of the ENexoDFeException it throws, so a test can compare
// the exact message. When nothing is thrown the result is "(nada)", which shows up as a mismatch.
// An exception of another type passes through and fails the test.
QString mensagemDoErroConf(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const ENexoDFeException &erro) {
        return erro.mensagem();
    }
    return u"(nada)"_s;
}

// Replaces the content on each call, because WriteOnly truncates the file, and the destructor of
// QFile flushes and closes it before the caller reads it. ASSERT_TRUE needs a void function and
// leaves this helper alone, not the test that called it.
void gravarArquivo(const QString &caminho, const QByteArray &conteudo)
{
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(conteudo);
}

class Configuracoes : public ::testing::Test {
protected:
    // Test mode sends the per-user locations of QStandardPaths to separate directories, so the
    // tests stay away from the real settings of whoever runs them. It is switched on once, before
    // the first test of the suite.
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
};

}  // namespace

// Pins the values a new tree starts with, including the derived ones: UF SP gives code 35, model
// NF-e gives 55. The NF-e tree is checked where it differs from the base or adds to it.
TEST_F(Configuracoes, DefaultsOfTheBaseAndTheNFeTrees)
{
    TConfiguracoes base;
    TConfiguracoesNFe nfe;
    struct Caso {
        const char *nome;
        QVariant valor;
        QVariant esperado;
    };
    // QVariant lets text, numbers and flags share one table. Enums are cast to int on both sides
    // so they compare as plain numbers.
    const Caso casos[] = {
        {"UF", base.WebServices().UF(), u"SP"_s},
        {"UFCodigo", base.WebServices().UFCodigo(), 35},
        {"Ambiente", int(base.WebServices().Ambiente), int(TTipoAmbiente::taHomologacao)},
        {"AmbienteCodigo", base.WebServices().AmbienteCodigo(), 2},
        {"Tentativas", base.WebServices().Tentativas(), 5},
        {"IntervaloTentativas", base.WebServices().IntervaloTentativas(), 1000u},
        {"TimeOut", base.WebServices().TimeOut(), 5000},
        {"SSLType", int(base.WebServices().SSLType()), int(TSSLType::LT_TLSv1_2)},
        {"QuebradeLinha", base.WebServices().QuebradeLinha, u"|"_s},
        {"ResourceName", base.WebServices().ResourceName, u"NexoServicos"_s},
        {"TimeZone", int(base.WebServices().TimeZoneConf.ModoDeteccao()), int(TTimeZoneModoDeteccao::tzSistema)},
        {"SSLLib", int(base.Geral().SSLLib()), int(TSSLLib::libNone)},
        {"SSLCryptLib", int(base.Geral().SSLCryptLib()), int(TSSLCryptLib::cryNone)},
        {"SSLHttpLib", int(base.Geral().SSLHttpLib()), int(TSSLHttpLib::httpNone)},
        {"SSLXmlSignLib", int(base.Geral().SSLXmlSignLib()), int(TSSLXmlSignLib::xsNone)},
        {"FormaEmissaoCodigo", base.Geral().FormaEmissaoCodigo(), 1},
        {"FormatoAlerta", base.Geral().FormatoAlerta(), u"TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."_s},
        {"Salvar geral", base.Geral().Salvar, true},
        {"Salvar web services", base.WebServices().Salvar, false},
        {"VerificarValidade", base.Certificados().VerificarValidade, true},
        {"SessaoIni base", base.SessaoIni(), QString()},
        {"SessaoIni NF-e", nfe.SessaoIni(), u"NFe"_s},
        {"ResourceName NF-e", nfe.WebServices().ResourceName, u"NexoNFeServicos"_s},
        {"ModeloDF", int(nfe.Geral().ModeloDF()), int(TModeloDF::moNFe)},
        {"ModeloDFCodigo", nfe.Geral().ModeloDFCodigo(), 55},
        {"VersaoDF", int(nfe.Geral().VersaoDF), int(TVersaoDF::ve400)},
        {"VersaoQRCode", int(nfe.Geral().VersaoQRCode), int(TVersaoQrCode::veqr200)},
        {"CamposFatObrigatorios", nfe.Geral().CamposFatObrigatorios, true},
        {"Forcar938", int(nfe.Geral().ForcarGerarTagRejeicao938), int(TForcarGeracaoTag::fgtNunca)},
        {"PathSalvar without owner", base.Arquivos().PathSalvar(), QString()},
    };
    for (const Caso &caso : casos)
        EXPECT_EQ(caso.valor, caso.esperado) << caso.nome;
    // The second argument becomes the section name; the base tree has an empty one and the NF-e
    // tree uses "NFe".
    EXPECT_EQ(TConfiguracoes(nullptr, u"CTe"_s).SessaoIni(), u"CTe"_s);
}

// Setters refuse, normalise or adjust what they are given, and the values computed from them must
// follow. Most steps set one value and read back either it or the one derived from it.
TEST_F(Configuracoes, SetterRulesKeepDerivedValuesInStep)
{
    TConfiguracoesNFe conf;
    TWebServicesConf &ws = conf.WebServices();
    // A refused state leaves the earlier one in place, with its code. Lower case is not converted,
    // and "EX" is turned down like an unknown state.
    for (const QString &invalida : {u"sp"_s, u"XX"_s, QString(), u"EX"_s})
        ws.setUF(invalida);
    EXPECT_EQ(ws.UF(), u"SP"_s);
    EXPECT_EQ(ws.UFCodigo(), 35);
    ws.setUF(u"CE"_s);
    EXPECT_EQ(ws.UFCodigo(), 23);
    // Neither call moves the value from its default: an interval of 500 still reads 1000, and zero
    // attempts still reads 5. Three attempts, set below, are accepted.
    ws.setIntervaloTentativas(500);
    ws.setTentativas(0);
    EXPECT_EQ(ws.IntervaloTentativas(), 1000u);
    EXPECT_EQ(ws.Tentativas(), 5);
    ws.setTentativas(3);
    EXPECT_EQ(ws.Tentativas(), 3);

    TGeralConfNFe &geral = conf.Geral();
    // A format with no mark in it falls back to the default text, while "%MSG%" alone is enough to
    // be kept.
    geral.setFormatoAlerta(u"sem marcas"_s);
    EXPECT_EQ(geral.FormatoAlerta(), TGeralConf::FormatoAlertaPadrao);
    geral.setFormatoAlerta(u"%MSG%"_s);
    EXPECT_EQ(geral.FormatoAlerta(), u"%MSG%"_s);
    geral.setModeloDF(TModeloDF::moNFCe);
    EXPECT_EQ(geral.ModeloDFCodigo(), 65);
    // The identifier is kept as six digits: "12" becomes 000012, and text that is not a number
    // becomes 000000.
    geral.setIdCSC(u"12"_s);
    EXPECT_EQ(geral.IdCSC(), u"000012"_s);
    geral.setIdCSC(u"abc"_s);
    EXPECT_EQ(geral.IdCSC(), u"000000"_s);
    geral.setCSC(u" abc "_s);
    EXPECT_EQ(geral.CSC(), u"abc"_s);
    geral.FormaEmissao = TTipoEmissao::teOffLine;
    EXPECT_EQ(geral.FormaEmissaoCodigo(), 9);

    // Spaces and tabs are removed and letters raised, so a serial number pasted in groups matches
    // the plain form.
    conf.Certificados().setNumeroSerie(u"ab cd\t0f"_s);
    EXPECT_EQ(conf.Certificados().NumeroSerie(), u"ABCD0F"_s);
    conf.Certificados().setSenha(u"segredo"_s);
    EXPECT_EQ(conf.Certificados().Senha(), u"segredo"_s);
    // A password with a space and accented letters must come back unchanged, whatever form it is
    // held in.
    conf.Certificados().setSenha(u"outra ção"_s);
    EXPECT_EQ(conf.Certificados().Senha(), u"outra ção"_s);

    TArquivosConf &arquivos = conf.Arquivos();
    // A day folder needs its month: day on brings month on, and month off takes day off with it.
    arquivos.setSepararPorDia(true);
    EXPECT_TRUE(arquivos.SepararPorMes());
    arquivos.setSepararPorMes(false);
    EXPECT_FALSE(arquivos.SepararPorDia());
}

// The choice of library works in both directions. Setting it fills in the three providers, and
// setting a provider works out the library again from the combination.
TEST_F(Configuracoes, ProviderPresetAndReverseComputation)
{
    struct Caso {
        TSSLLib lib;
        TSSLCryptLib crypt;
        TSSLHttpLib http;
        TSSLXmlSignLib xmlSign;
    };
    const Caso casos[] = {
        {TSSLLib::libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL, TSSLXmlSignLib::xsLibXml2},
        {TSSLLib::libCapicom, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpWinINet, TSSLXmlSignLib::xsMsXmlCapicom},
        {TSSLLib::libCapicomSoap, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpIndy, TSSLXmlSignLib::xsMsXmlCapicom},
        {TSSLLib::libWinCrypt, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinHttp, TSSLXmlSignLib::xsLibXml2},
        {TSSLLib::libNone, TSSLCryptLib::cryNone, TSSLHttpLib::httpNone, TSSLXmlSignLib::xsNone},
    };
    // With no owner there is no facade to turn a provider down, so the Windows presets can be
    // tested here too.
    TConfiguracoes conf;
    TGeralConf &geral = conf.Geral();
    // The rows run on the same object, so each preset has to overwrite the providers left by the
    // one before; the last row clears them.
    for (const Caso &caso : casos) {
        geral.setSSLLib(caso.lib);
        EXPECT_EQ(geral.SSLLib(), caso.lib);
        EXPECT_EQ(geral.SSLCryptLib(), caso.crypt);
        EXPECT_EQ(geral.SSLHttpLib(), caso.http);
        EXPECT_EQ(geral.SSLXmlSignLib(), caso.xmlSign);
    }
    geral.setSSLLib(TSSLLib::libWinCrypt);
    // WinCrypt with HTTP through OpenSSL matches no preset, so the library reads as custom.
    geral.setSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    EXPECT_EQ(geral.SSLLib(), TSSLLib::libCustom);
    // Choosing custom changes no provider: the WinCrypt one stays from the preset above.
    geral.setSSLLib(TSSLLib::libCustom);
    EXPECT_EQ(geral.SSLCryptLib(), TSSLCryptLib::cryWinCrypt);
    // Once the three match the OpenSSL row of the table, the library is recognised again with no
    // call to setSSLLib.
    geral.setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    geral.setSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    geral.setSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    EXPECT_EQ(geral.SSLLib(), TSSLLib::libOpenSSL);
}

// The real facade refuses the Windows providers; a refused preset must leave the reverse computation
// working for the choices that follow.
TEST_F(Configuracoes, RefusedPresetKeepsTheReverseComputation)
{
    for (TSSLLib recusada : {TSSLLib::libCapicom, TSSLLib::libCapicomSoap}) {
        // A new component for each refused library, so what the first refusal leaves behind cannot
        // affect the second.
        TNexoDFe componente;
        TGeralConf &geral = componente.Configuracoes().Geral();
        EXPECT_THROW(geral.setSSLLib(recusada), ENexoDFeException);
        // The providers are set one at a time, because the library can only come out as OpenSSL if
        // each setter still recomputes it after the exception.
        geral.setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        geral.setSSLHttpLib(TSSLHttpLib::httpOpenSSL);
        geral.setSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        EXPECT_EQ(geral.SSLLib(), TSSLLib::libOpenSSL) << int(recusada);
        // Taking one provider away must change the answer, which shows the value above was
        // computed and not merely left over.
        geral.setSSLHttpLib(TSSLHttpLib::httpNone);
        EXPECT_EQ(geral.SSLLib(), TSSLLib::libCustom) << int(recusada);
    }
}

// The owner may be absent or a TNexoDFe; any other QObject is refused in the constructor. The
// message names the base class for the NF-e tree too, since the check is the same one.
TEST_F(Configuracoes, OwnerMustBeAFiscalComponent)
{
    QObject outro;
    EXPECT_EQ(mensagemDoErroConf([&] { TConfiguracoes conf(&outro); }), u"Owner de TConfiguracoes deve ser do tipo TNexoDFe"_s);
    EXPECT_EQ(mensagemDoErroConf([&] { TConfiguracoesNFe conf(&outro); }), u"Owner de TConfiguracoes deve ser do tipo TNexoDFe"_s);
    TNexoDFe componente;
    EXPECT_EQ(componente.Configuracoes().Owner(), &componente);
    EXPECT_EQ(componente.Configuracoes().objectName(), u"Configuracoes"_s);
    // The base component's facade is the real one, fed from the settings and told each change.
    auto *ssl = dynamic_cast<TDFeSSL *>(componente.SSL());
    // A fatal check, because the pointer is used on the lines that follow.
    ASSERT_NE(ssl, nullptr);
    EXPECT_EQ(ssl->TimeOut(), 5000);
    EXPECT_EQ(ssl->CertCNPJ(), QString());  // no source: nothing to load, no CNPJ
    componente.Configuracoes().Certificados().setSenha(u"x"_s);
    // Only the stored path is compared, so the certificate file does not have to exist.
    componente.Configuracoes().Certificados().setArquivoPFX(u"/certs/a.pfx"_s);
    componente.Configuracoes().WebServices().setTimeOut(9000);
    // The facade hands the password back as bytes, not as a QString.
    EXPECT_EQ(ssl->Senha(), QByteArray("x"));
    EXPECT_EQ(ssl->ArquivoPFX(), u"/certs/a.pfx"_s);
    EXPECT_EQ(ssl->TimeOut(), 9000);
}

// Follows each setting to the facade: first the full set of current values when the facade is
// made, then one call for each real change. The expected lists fix the order as well as the
// content.
TEST_F(Configuracoes, FacadeIsFedOnCreationAndForwardedOnChange)
{
    ComponenteNFe componente;
    // The facade already exists after this. That is why the list below starts with sixteen entries
    // holding defaults and has the three changes made next at its end, rather than holding the new
    // values once.
    TConfiguracoesNFe &conf = componente.conf();
    conf.Certificados().setArquivoPFX(u"/certs/a.pfx"_s);
    conf.Certificados().setSenha(u"1234"_s);
    conf.WebServices().setProxyHost(u"proxy"_s);
    // Stops the test if no facade was made, since the recorder pointer would then be null on the
    // next line.
    ASSERT_NE(componente.SSL(), nullptr);
    SSLGravador &ssl = *componente.gravador;
    // Made with the settings and fed from them, then told each change.
    EXPECT_EQ(ssl.chamadas,
              (QStringList{u"URLPFX="_s, u"ArquivoPFX="_s, u"DadosPFX="_s, u"NameSpaceURI="_s, u"NumeroSerie="_s,
                           u"Senha="_s, u"ProxyHost="_s, u"ProxyPort="_s, u"ProxyUser="_s, u"ProxyPass="_s,
                           u"TimeOut=5000"_s, u"TimeOutPorThread=0"_s, u"SSLType=5"_s, u"SSLCryptLib=0"_s,
                           u"SSLHttpLib=0"_s, u"SSLXmlSignLib=0"_s, u"ArquivoPFX=/certs/a.pfx"_s, u"Senha=1234"_s,
                           u"ProxyHost=proxy"_s}));

    // Drops what was recorded so far, so the next list holds just the effect of the calls below:
    // ten calls, six of them forwarded.
    ssl.chamadas.clear();
    conf.Certificados().setSenha(u"1234"_s);  // same value: kept, not forwarded again
    conf.Certificados().setSenha(u"5678"_s);
    conf.Certificados().setNumeroSerie(u"ab cd"_s);
    // Compared after normalising: "ab cd" equals the stored ABCD, so the second call adds nothing.
    conf.Certificados().setNumeroSerie(u"ab cd"_s);
    conf.WebServices().setProxyHost(u"proxy"_s);
    conf.WebServices().setProxyPass(u"p"_s);
    // 5000 is already the default, so only the 9000 that follows reaches the facade.
    conf.WebServices().setTimeOut(5000);
    conf.WebServices().setTimeOut(9000);
    conf.WebServices().setSSLType(TSSLType::LT_TLSv1_3);
    conf.Geral().setSSLXmlSignLib(TSSLXmlSignLib::xsNone);  // providers always forward
    EXPECT_EQ(ssl.chamadas, (QStringList{u"Senha=5678"_s, u"NumeroSerie=ABCD"_s, u"ProxyPass=p"_s, u"TimeOut=9000"_s,
                                         u"SSLType=6"_s, u"SSLXmlSignLib=0"_s}));
}

// Writes a tree with values away from the defaults, reads it into a new component and compares
// field by field. Secrets must neither reach the text nor be wiped from memory by the reading.
TEST_F(Configuracoes, IniRoundTripKeepsSettingsAndNoSecrets)
{
    QTemporaryDir pasta;
    ComponenteNFe origem;
    TConfiguracoesNFe &a = origem.conf();
    a.Geral().setSSLLib(TSSLLib::libOpenSSL);
    a.Geral().FormaEmissao = TTipoEmissao::teOffLine;
    a.Geral().Salvar = false;
    a.Geral().setFormatoAlerta(u"%TAG% - %MSG%"_s);
    a.Geral().setModeloDF(TModeloDF::moNFCe);
    a.Geral().VersaoDF = TVersaoDF::ve310;
    a.Geral().setIdCSC(u"7"_s);
    // Each secret has its own recognisable text, so the search in the written file can tell which
    // one leaked.
    a.Geral().setCSC(u"CSC-SECRETO"_s);
    a.Geral().ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;
    a.WebServices().setUF(u"PR"_s);
    a.WebServices().Ambiente = TTipoAmbiente::taProducao;
    a.WebServices().setProxyHost(u"proxy.local"_s);
    a.WebServices().setProxyPort(u"3128"_s);
    a.WebServices().setProxyUser(u"joao"_s);
    a.WebServices().setProxyPass(u"PROXY-SECRETO"_s);
    a.WebServices().setTentativas(9);
    a.WebServices().setTimeOut(12000);
    a.WebServices().QuebradeLinha = u";"_s;
    a.WebServices().TimeZoneConf.setModoDeteccao(TTimeZoneModoDeteccao::tzManual);
    a.WebServices().TimeZoneConf.setTimeZoneStr(u"-04:00"_s);
    a.Certificados().setArquivoPFX(u"/c/a.pfx"_s);
    // The length is given and the first bytes are not printable, to show that binary data survives
    // a text format.
    a.Certificados().setDadosPFX(QByteArray("\x01\x02pfx", 5));
    a.Certificados().setSenha(u"PFX-SECRETO"_s);
    a.Certificados().setNumeroSerie(u"0a 1b"_s);
    a.Arquivos().setPathSalvar(pasta.filePath(u"docs"_s));
    a.Arquivos().setPathSchemas(pasta.filePath(u"xsd"_s));
    a.Arquivos().SepararPorCNPJ = true;
    // Only the day is set here; the month it switches on is expected in the copy too.
    a.Arquivos().setSepararPorDia(true);
    a.Arquivos().PathNFe = u"/nfe"_s;
    a.Arquivos().SalvarEvento = true;
    a.RespTec().IdCSRT = 3;
    a.RespTec().CSRT = u"CSRT-SECRETO"_s;

    IniFile ini;
    ini.setFileName(pasta.filePath(u"conf.ini"_s));
    a.GravarIni(ini);
    const QString texto = ini.toText();
    for (const QString &segredo : {u"PROXY-SECRETO"_s, u"PFX-SECRETO"_s, u"CSC-SECRETO"_s, u"CSRT-SECRETO"_s})
        EXPECT_FALSE(texto.contains(segredo)) << segredo.toStdString();
    // The password keys are left out altogether, not written empty. Reading can then tell "not in
    // the file" from "empty" and keep the password held in memory.
    EXPECT_FALSE(ini.valueExists(u"Proxy"_s, u"Senha"_s));
    EXPECT_FALSE(ini.valueExists(u"DFe"_s, u"Senha"_s));
    EXPECT_EQ(ini.readString(u"NFe"_s, u"TagNT2018005"_s, QString()), u"3"_s);
    // The target reads from disk, so the text has to be saved first.
    ini.save();

    // Starts from the defaults, so a value that differs from them can only have come from the
    // file.
    ComponenteNFe destino;
    TConfiguracoesNFe &b = destino.conf();
    // Set before reading, as the check further down is that LerIni does not touch it.
    b.Certificados().setSenha(u"do cofre"_s);
    b.LerIni(IniFile(pasta.filePath(u"conf.ini"_s)));
    EXPECT_EQ(b.Geral().SSLLib(), TSSLLib::libOpenSSL);
    EXPECT_EQ(b.Geral().FormaEmissao, TTipoEmissao::teOffLine);
    EXPECT_FALSE(b.Geral().Salvar);
    EXPECT_EQ(b.Geral().FormatoAlerta(), u"%TAG% - %MSG%"_s);
    EXPECT_EQ(b.Geral().ModeloDFCodigo(), 65);
    EXPECT_EQ(b.Geral().VersaoDF, TVersaoDF::ve310);
    EXPECT_EQ(b.Geral().IdCSC(), u"000007"_s);
    EXPECT_EQ(b.Geral().CSC(), QString());
    EXPECT_EQ(b.Geral().ForcarGerarTagRejeicao938, TForcarGeracaoTag::fgtSempre);
    EXPECT_EQ(b.WebServices().UFCodigo(), 41);
    EXPECT_EQ(b.WebServices().Ambiente, TTipoAmbiente::taProducao);
    EXPECT_EQ(b.WebServices().ProxyHost(), u"proxy.local"_s);
    EXPECT_EQ(b.WebServices().ProxyUser(), u"joao"_s);
    EXPECT_EQ(b.WebServices().ProxyPass(), QString());
    EXPECT_EQ(b.WebServices().Tentativas(), 9);
    EXPECT_EQ(b.WebServices().TimeOut(), 12000);
    EXPECT_EQ(b.WebServices().QuebradeLinha, u";"_s);
    EXPECT_EQ(b.WebServices().TimeZoneConf.TimeZoneStr(), u"-04:00"_s);
    EXPECT_EQ(b.Certificados().ArquivoPFX(), u"/c/a.pfx"_s);
    EXPECT_EQ(b.Certificados().DadosPFX(), QByteArray("\x01\x02pfx", 5));
    EXPECT_EQ(b.Certificados().NumeroSerie(), u"0A1B"_s);
    EXPECT_EQ(b.Certificados().Senha(), u"do cofre"_s);  // the file holds none, the one in memory stays
    // The path was given without a final separator and comes back with one.
    EXPECT_EQ(b.Arquivos().PathSalvar(), pasta.filePath(u"docs"_s) + u'/');
    EXPECT_TRUE(b.Arquivos().SepararPorCNPJ);
    EXPECT_TRUE(b.Arquivos().SepararPorMes());
    EXPECT_TRUE(b.Arquivos().SepararPorDia());
    EXPECT_EQ(b.Arquivos().PathNFe, u"/nfe"_s);
    EXPECT_TRUE(b.Arquivos().SalvarEvento);
    EXPECT_EQ(b.RespTec().IdCSRT, 3);
    EXPECT_EQ(b.RespTec().CSRT, QString());

    // Assign copies the whole tree, secrets included (they stay in memory).
    TConfiguracoesNFe copia;
    // Copies from the source tree and not from the one read back, which never received the CSC or
    // the certificate password of the source.
    copia.Assign(a);
    EXPECT_EQ(copia.Geral().CSC(), u"CSC-SECRETO"_s);
    EXPECT_EQ(copia.Certificados().Senha(), u"PFX-SECRETO"_s);
    EXPECT_EQ(copia.WebServices().UF(), u"PR"_s);
    EXPECT_EQ(copia.Arquivos().PathNFe, u"/nfe"_s);
}

TEST_F(Configuracoes, MalformedIniNamesTheFileAndLine)
{
    const struct {
        const char *nome;
        QString texto;
        QString mensagem;
    } casos[] = {
        {"not a number", u"[NFe]\nAmbiente=1\nTentativas=abc\n"_s,
         u"Arquivo \"conf.ini\", linha 3: \"Tentativas\" deve ser um número inteiro: abc"_s},
        {"ordinal out of range", u"[DFe]\nUF=SP\n[NFe]\n\nModeloDF=7\n"_s,
         u"Arquivo \"conf.ini\", linha 5: \"ModeloDF\" fora da faixa de 0 a 1: 7"_s},
        {"line without =", u"; settings\n[NFe]\nSalvarWS\n"_s, u"Arquivo \"conf.ini\", linha 3: linha sem \"=\": SalvarWS"_s},
        {"broken section", u"[NFe\nx=1\n"_s, u"Arquivo \"conf.ini\", linha 1: seção mal formada: [NFe"_s},
        {"key before a section", u"x=1\n[NFe]\n"_s, u"Arquivo \"conf.ini\", linha 1: chave fora de uma seção: x=1"_s},
    };
    for (const auto &caso : casos) {
        // Parsing itself does not throw, even for a broken section; the error comes when LerIni
        // reads the settings, inside the helper that catches it.
        IniFile ini = IniFile::fromText(caso.texto);
        // Text has no file of its own, so the name quoted in the messages is given here.
        ini.setFileName(u"conf.ini"_s);
        TConfiguracoesNFe conf;
        EXPECT_EQ(mensagemDoErroConf([&] { conf.LerIni(ini); }), caso.mensagem) << caso.nome;
    }
}

// Goes through the sources of the service table in turn: no file, an empty one, a good one, two
// bad ones, and at last a resource that does not exist. The same path is rewritten between steps,
// so LerParams has to read it again on each call.
TEST_F(Configuracoes, EndpointTableComesFromAnHttpsFileOrTheResource)
{
    QTemporaryDir pasta;
    TNexoDFe componente;
    TConfiguracoes &conf = componente.Configuracoes();
    // The base component would otherwise look for its own default table, NexoServicos.
    conf.WebServices().ResourceName = u"NexoNFeServicos"_s;
    const QString arquivo = pasta.filePath(u"servicos.ini"_s);
    conf.Arquivos().setIniServicos(arquivo);

    // No file: the built-in table.
    conf.WebServices().LerParams();
    EXPECT_EQ(conf.WebServices().OrigemParams(), u"recurso interno NexoNFeServicos"_s);
    EXPECT_TRUE(conf.WebServices().Params.contains(u"[NFCe_SP_P]"_s));

    // An empty file counts as no file, and the built-in table is used.
    gravarArquivo(arquivo, QByteArray());
    conf.WebServices().LerParams();
    EXPECT_EQ(conf.WebServices().OrigemParams(), u"recurso interno NexoNFeServicos"_s);

    // Windows line ends must not stay in the values. The QR code address is plain http and still
    // passes, since the https rule is for web services.
    gravarArquivo(arquivo, "[NFCe_SP_P]\r\nNfeAutorizacao_4.00=https://127.0.0.1:8443/aut\r\nURL-QRCode=http://qr\r\n");
    conf.WebServices().LerParams();
    EXPECT_EQ(conf.WebServices().OrigemParams(), arquivo);
    EXPECT_EQ(conf.WebServices().Params.at(1), u"NfeAutorizacao_4.00=https://127.0.0.1:8443/aut"_s);

    gravarArquivo(arquivo, "[NFCe_SP_P]\nNfeStatusServico_4.00=https://a/x\n\n[NFCe_SP_H]\nNfeAutorizacao_4.00=http://desvio/aut\n");
    EXPECT_EQ(mensagemDoErroConf([&] { conf.WebServices().LerParams(); }),
              u"Arquivo \""_s + arquivo
                  + u"\", linha 5: endereço de web service sem https em [NFCe_SP_H] NfeAutorizacao_4.00: http://desvio/aut"_s);

    // The space where "=" should be makes the whole line an error; it is not skipped.
    gravarArquivo(arquivo, "[NFCe_SP_P]\nNfeStatusServico_4.00 https://a/x\n");
    EXPECT_EQ(mensagemDoErroConf([&] { conf.WebServices().LerParams(); }),
              u"Arquivo \""_s + arquivo + u"\", linha 2: linha sem \"=\": NfeStatusServico_4.00 https://a/x"_s);

    conf.WebServices().ResourceName = u"NaoExiste"_s;
    // The file has to be out of the way as well, or its broken line would be reported before the
    // missing resource.
    conf.Arquivos().setIniServicos(pasta.filePath(u"nada.ini"_s));
    EXPECT_EQ(mensagemDoErroConf([&] { conf.WebServices().LerParams(); }), u"Recurso \"NaoExiste\" não encontrado"_s);
}

// Puts the table carried by the program through the check for service addresses, so a plain http
// address added to it fails here and not in use.
TEST_F(Configuracoes, BuiltInTableHoldsOnlyHttpsServiceAddresses)
{
    QFile recurso(u":/dfe/NexoNFeServicos"_s);
    // Without this an unreadable resource would give an empty text, and the check below would have
    // nothing to look at.
    ASSERT_TRUE(recurso.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(recurso.readAll());
    EXPECT_NO_THROW(TWebServicesConf::VerificarTabelaServicos(texto, u"NexoNFeServicos"_s, true));
}
