/*
 * Keeps the general settings and the choice of cryptography, HTTP and XML signing providers.
 * Choosing an SSLLib applies a row of the preset table to the three providers, while changing one
 * provider works backwards from the table to find the matching SSLLib. Provider changes are sent
 * to the facade before they are stored. Providers are saved in a section common to all families,
 * the other settings in the tree's own section.
 */
#include "dfe/conf/TGeralConf.h"

#include "dfe/conf/LeitorIni.h"
#include "dfe/conf/TConfiguracoes.h"
#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "platform/ini/IniFile.h"

#include <array>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// One SSLLib and the three providers it stands for. The provider triples must stay distinct, since
// recalcularSSLLib returns the first row that matches.
struct Preset {
    TSSLLib lib;
    TSSLCryptLib crypt;
    TSSLHttpLib http;
    TSSLXmlSignLib xmlSign;
};

// In the order the reverse computation tests them.
constexpr std::array<Preset, 5> presets{{
    {TSSLLib::libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL, TSSLXmlSignLib::xsLibXml2},
    {TSSLLib::libNone, TSSLCryptLib::cryNone, TSSLHttpLib::httpNone, TSSLXmlSignLib::xsNone},
    {TSSLLib::libCapicom, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpWinINet, TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libCapicomSoap, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpIndy, TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libWinCrypt, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinHttp, TSSLXmlSignLib::xsLibXml2},
}};

const QString secaoDFe = u"DFe"_s;

}  // namespace

// Contains all five markers that FormatoAlerta looks for, so storing this text as the chosen
// format is accepted too.
const QString TGeralConf::FormatoAlertaPadrao = u"TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."_s;

TGeralConf::TGeralConf(TConfiguracoes *AConfiguracoes) : fpConfiguracoes(AConfiguracoes) {}

TGeralConf::~TGeralConf() = default;

void TGeralConf::setSSLLib(TSSLLib valor)
{
    // The facade may refuse a provider; the reverse computation must come back on every exit, or
    // no later provider choice would move SSLLib again.
    struct Suspensao {
        bool &flag;
        explicit Suspensao(bool &f) : flag(f) { flag = true; }
        ~Suspensao() { flag = false; }
    } suspensao(m_aplicandoPreset);
    // A value without a row, such as libCustom, changes no provider and is merely recorded below.
    for (const Preset &preset : presets) {
        if (preset.lib == valor) {
            setSSLCryptLib(preset.crypt);
            setSSLHttpLib(preset.http);
            setSSLXmlSignLib(preset.xmlSign);
        }
    }
    m_sslLib = valor;
}

void TGeralConf::setSSLCryptLib(TSSLCryptLib valor)
{
    // The facade goes first: if it refuses by raising, the stored provider and SSLLib stay as they
    // were. Unlike the certificate setters, there is no comparison, so an unchanged value is sent
    // again.
    if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
        ssl->setSSLCryptLib(valor);
    m_cryptLib = valor;
    recalcularSSLLib();
}

void TGeralConf::setSSLHttpLib(TSSLHttpLib valor)
{
    if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
        ssl->setSSLHttpLib(valor);
    m_httpLib = valor;
    recalcularSSLLib();
}

void TGeralConf::setSSLXmlSignLib(TSSLXmlSignLib valor)
{
    if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
        ssl->setSSLXmlSignLib(valor);
    m_xmlSignLib = valor;
    recalcularSSLLib();
}

void TGeralConf::recalcularSSLLib()
{
    // While setSSLLib applies a row, the three fields are a mix of old and new, so nothing is
    // derived from them.
    if (m_aplicandoPreset)
        return;
    // Stays libCustom unless a row fits exactly. From the libOpenSSL row, switching HTTP to
    // httpWinHttp matches nothing and gives libCustom; then switching cryptography to cryWinCrypt
    // completes the libWinCrypt row.
    m_sslLib = TSSLLib::libCustom;
    for (const Preset &preset : presets) {
        if (preset.crypt == m_cryptLib && preset.http == m_httpLib && preset.xmlSign == m_xmlSignLib) {
            m_sslLib = preset.lib;
            return;
        }
    }
}

// The numeric code comes from the enum's text form and need not equal the ordinal that GravarIni
// writes. Text that is not a number would give 0.
int TGeralConf::FormaEmissaoCodigo() const { return TipoEmissaoParaTexto(FormaEmissao).toInt(); }

QString TGeralConf::FormatoAlerta() const
{
    // One marker is enough: "Erro: %MSG%" is kept, while "Erro" or an empty text gives the
    // default. "%TAGNIVEL%" does not contain "%TAG%", so both need testing.
    for (const QString &marca : {u"%TAGNIVEL%"_s, u"%TAG%"_s, u"%ID%"_s, u"%MSG%"_s, u"%DESCRICAO%"_s}) {
        if (m_formatoAlerta.contains(marca))
            return m_formatoAlerta;
    }
    return FormatoAlertaPadrao;
}

void TGeralConf::Assign(const TGeralConf &DeGeralConf)
{
    setSSLLib(DeGeralConf.SSLLib());
    // The single providers follow because a libCustom source has no row to apply. Each call
    // derives SSLLib anew, so it ends up matching the three copied providers.
    setSSLCryptLib(DeGeralConf.SSLCryptLib());
    setSSLHttpLib(DeGeralConf.SSLHttpLib());
    setSSLXmlSignLib(DeGeralConf.SSLXmlSignLib());
    FormaEmissao = DeGeralConf.FormaEmissao;
    Salvar = DeGeralConf.Salvar;
    ExibirErroSchema = DeGeralConf.ExibirErroSchema;
    // Copies the effective format, so a source without a usable one hands over the default text.
    m_formatoAlerta = DeGeralConf.FormatoAlerta();
    RetirarAcentos = DeGeralConf.RetirarAcentos;
    RetirarEspacos = DeGeralConf.RetirarEspacos;
    IdentarXML = DeGeralConf.IdentarXML;
    ValidarDigest = DeGeralConf.ValidarDigest;
}

void TGeralConf::GravarIni(IniFile &AIni) const
{
    // SSLLib itself is not written, as reading the three providers derives it again. They are
    // stored as ordinals, so reordering the enums would change the meaning of existing files.
    AIni.writeInteger(secaoDFe, u"SSLCryptLib"_s, int(m_cryptLib));
    AIni.writeInteger(secaoDFe, u"SSLHttpLib"_s, int(m_httpLib));
    AIni.writeInteger(secaoDFe, u"SSLXmlSignLib"_s, int(m_xmlSignLib));
    const QString secao = fpConfiguracoes->SessaoIni();
    // A tree without a section name keeps only the providers; LerIni stops at the same point.
    if (secao.isEmpty())
        return;
    AIni.writeInteger(secao, u"FormaEmissao"_s, int(FormaEmissao));
    AIni.writeBool(secao, u"SalvarGer"_s, Salvar);
    AIni.writeBool(secao, u"ExibirErroSchema"_s, ExibirErroSchema);
    AIni.writeString(secao, u"FormatoAlerta"_s, FormatoAlerta());
    AIni.writeBool(secao, u"RetirarAcentos"_s, RetirarAcentos);
    AIni.writeBool(secao, u"RetirarEspacos"_s, RetirarEspacos);
    AIni.writeBool(secao, u"IdentarXML"_s, IdentarXML);
    AIni.writeBool(secao, u"ValidarDigest"_s, ValidarDigest);
}

void TGeralConf::LerIni(const LeitorIni &AIni)
{
    // Loading through the setters forwards each provider to the facade and updates SSLLib. The
    // providers already held are the fallbacks.
    setSSLCryptLib(TSSLCryptLib(AIni.ordinal(secaoDFe, u"SSLCryptLib"_s, int(m_cryptLib), int(TSSLCryptLib::cryWinCrypt))));
    setSSLHttpLib(TSSLHttpLib(AIni.ordinal(secaoDFe, u"SSLHttpLib"_s, int(m_httpLib), int(TSSLHttpLib::httpIndy))));
    setSSLXmlSignLib(
        TSSLXmlSignLib(AIni.ordinal(secaoDFe, u"SSLXmlSignLib"_s, int(m_xmlSignLib), int(TSSLXmlSignLib::xsLibXml2))));
    const QString secao = fpConfiguracoes->SessaoIni();
    if (secao.isEmpty())
        return;
    FormaEmissao = TTipoEmissao(AIni.ordinal(secao, u"FormaEmissao"_s, int(FormaEmissao), int(TTipoEmissao::teOffLine)));
    Salvar = AIni.logico(secao, u"SalvarGer"_s, Salvar);
    ExibirErroSchema = AIni.logico(secao, u"ExibirErroSchema"_s, ExibirErroSchema);
    m_formatoAlerta = AIni.texto(secao, u"FormatoAlerta"_s, FormatoAlerta());
    RetirarAcentos = AIni.logico(secao, u"RetirarAcentos"_s, RetirarAcentos);
    RetirarEspacos = AIni.logico(secao, u"RetirarEspacos"_s, RetirarEspacos);
    IdentarXML = AIni.logico(secao, u"IdentarXML"_s, IdentarXML);
    ValidarDigest = AIni.logico(secao, u"ValidarDigest"_s, ValidarDigest);
}

}  // namespace kivo
