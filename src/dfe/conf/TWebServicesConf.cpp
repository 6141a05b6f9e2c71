/*
 * Keeps the web-service settings, passes proxy, time-out and protocol changes on to the SSL
 * facade, and loads the table of service addresses. LerParams takes the bytes of a configured file
 * or else of the resource, decodes them, has VerificarTabelaServicos check the text and only then
 * fills Params. Assign and LerIni go through the setters, so limits are applied and the facade
 * learns of changes. State, time zone and proxy are saved in fixed INI sections, the other saved
 * values in the section named by SessaoIni.
 */
#include "dfe/conf/TWebServicesConf.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/conf/LeitorIni.h"
#include "dfe/conf/TArquivosConf.h"
#include "dfe/conf/TConfiguracoes.h"
#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "dfe/tabelas/Conversao.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// These two sections do not depend on SessaoIni, so components that use the same INI file share
// their values.
const QString secaoDFeWebServices = u"DFe"_s;
const QString secaoProxy = u"Proxy"_s;

// Tries UTF-8 first and falls back to Windows-1252 for the whole text when one sequence is
// invalid: "ã" stored as the single byte E3 before an "o" is no valid UTF-8, so the fallback
// applies.
QString textoDosBytesConf(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    // The error state is known only after the conversion to QString above has run.
    return utf8.hasError() ? Windows1252::decode(bytes) : texto;
}

}  // namespace

TWebServicesConf::TWebServicesConf(TConfiguracoes *AConfiguracoes) : fpConfiguracoes(AConfiguracoes) {}

TWebServicesConf::~TWebServicesConf() = default;

void TWebServicesConf::setUF(const QString &valor)
{
    // Searches the code range for the abbreviation, so text and code are set together or not at
    // all: "SP" stops at 35, while "sp" matches nothing and keeps the previous state.
    for (int codigo = 11; codigo <= 53; ++codigo) {
        const QString sigla = CodigoUFParaSigla(codigo);
        // Codes without a state give an empty abbreviation; without this test an empty value would
        // match the first of them.
        if (!sigla.isEmpty() && sigla == valor) {
            m_uf = sigla;
            m_ufCodigo = codigo;
            return;
        }
    }
}

int TWebServicesConf::AmbienteCodigo() const { return TipoAmbienteParaTexto(Ambiente).toInt(); }

// The pattern of all setters that forward: an unchanged value returns early, a new one is stored
// and then handed to the facade. When SSL() is null the value is only stored here.
void TWebServicesConf::setProxyHost(const QString &valor)
{
    if (valor == m_proxyHost)
        return;
    m_proxyHost = valor;
    if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
        ssl->setProxyHost(valor);
}

void TWebServicesConf::setProxyPort(const QString &valor)
{
    if (valor == m_proxyPort)
        return;
    m_proxyPort = valor;
    if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
        ssl->setProxyPort(valor);
}

void TWebServicesConf::setProxyUser(const QString &valor)
{
    if (valor == m_proxyUser)
        return;
    m_proxyUser = valor;
    if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
        ssl->setProxyUser(valor);
}

void TWebServicesConf::setProxyPass(const QString &valor)
{
    if (valor == m_proxyPass)
        return;
    m_proxyPass = valor;
    if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
        ssl->setProxyPass(valor);
}

// A value below 1 goes back to the default rather than to the nearest limit: 0 gives 5, while 1
// stays 1.
void TWebServicesConf::setTentativas(int valor) { m_tentativas = valor < 1 ? 5 : valor; }

void TWebServicesConf::setIntervaloTentativas(unsigned valor) { m_intervalo = valor < 1000 ? 1000 : valor; }

void TWebServicesConf::setTimeOut(int valor)
{
    if (valor == m_timeOut)
        return;
    m_timeOut = valor;
    if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
        ssl->setTimeOut(valor);
}

void TWebServicesConf::setTimeOutPorThread(bool valor)
{
    if (valor == m_timeOutPorThread)
        return;
    m_timeOutPorThread = valor;
    if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
        ssl->setTimeOutPorThread(valor);
}

void TWebServicesConf::setSSLType(TSSLType valor)
{
    if (valor == m_sslType)
        return;
    m_sslType = valor;
    if (TDFeSSLConfiguravel *ssl = fpConfiguracoes->SSL())
        ssl->setSSLType(valor);
}

// Hands the trimmed path back through `arquivo`, which LerParams uses in error messages and as the
// origin. A missing file yields no bytes and leads to the resource; one that exists but cannot be
// opened raises an exception instead of being passed over silently.
QByteArray TWebServicesConf::LerParamsDeArquivo(QString &arquivo)
{
    arquivo = fpConfiguracoes->Arquivos().IniServicos().trimmed();
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return {};
    QFile leitura(arquivo);
    if (!leitura.open(QIODevice::ReadOnly))
        throw ENexoDFeException(u"Não foi possível ler o arquivo de serviços \""_s + arquivo + u"\": "_s + leitura.errorString());
    return leitura.readAll();
}

QByteArray TWebServicesConf::LerParamsDeRecurso()
{
    QFile recurso(u":/dfe/"_s + ResourceName);
    if (!recurso.open(QIODevice::ReadOnly))
        throw ENexoDFeException(u"Recurso \""_s + ResourceName + u"\" não encontrado"_s);
    return recurso.readAll();
}

void TWebServicesConf::LerParams()
{
    QString arquivo;
    QByteArray bytes = LerParamsDeArquivo(arquivo);
    QString texto;
    // An empty file counts as no file, so the built-in table is used.
    if (!bytes.isEmpty()) {
        texto = textoDosBytesConf(bytes);
        // A file anyone with write access to the data folder could place: it must hold only https
        // web-service addresses, or the signed documents could be sent elsewhere.
        VerificarTabelaServicos(texto, arquivo, true);
        m_origemParams = arquivo;
    } else {
        texto = textoDosBytesConf(LerParamsDeRecurso());
        // The built-in table gets the form check but not the https check.
        VerificarTabelaServicos(texto, ResourceName, false);
        m_origemParams = u"recurso interno "_s + ResourceName;
    }
    // Line ends are unified before splitting; CRLF goes first, since replacing the lone CR first
    // would turn each CRLF into two line breaks.
    texto.replace(u"\r\n"_s, u"\n"_s);
    texto.replace(u'\r', u'\n');
    Params = texto.split(u'\n');
}

void TWebServicesConf::VerificarTabelaServicos(const QString &texto, const QString &origem, bool exigirHttps)
{
    LeitorIni::verificar(texto, origem);
    if (!exigirHttps)
        return;
    // The same line-end steps as in LerParams, on a copy, so that the index plus one is the line
    // number reported to the user.
    QString normalizado = texto;
    normalizado.replace(u"\r\n"_s, u"\n"_s);
    normalizado.replace(u'\r', u'\n');
    const QStringList linhas = normalizado.split(u'\n');
    QString secao;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString linha = linhas.at(i).trimmed();
        if (linha.isEmpty() || linha.startsWith(u';'))
            continue;
        if (linha.startsWith(u'[')) {
            // Drops both brackets: "[NFCe_SP_P]" gives "NFCe_SP_P", whose ending selects it for
            // the address check.
            secao = linha.mid(1, linha.size() - 2).trimmed();
            continue;
        }
        // Model sections ("NFCe_SP_P") hold addresses; auxiliary sections hold WSDL names and SOAP
        // actions, which are names, not places to send to.
        if (!secao.endsWith(u"_P"_s, Qt::CaseInsensitive) && !secao.endsWith(u"_H"_s, Qt::CaseInsensitive))
            continue;
        const qsizetype igual = linha.indexOf(u'=');
        const QString chave = linha.left(igual).trimmed();
        // Cuts at the first "=", so further ones, as in an address with a query, stay in the
        // value.
        const QString valor = linha.mid(igual + 1).trimmed();
        // "Usar", "WSDL" and "SoapAction" name sections; "URL-QRCode" and "URL-ConsultaNFCe" are the
        // consumer's consultation pages printed on the receipt, as each state publishes them.
        if (valor.isEmpty() || chave.compare(u"Usar"_s, Qt::CaseInsensitive) == 0
            || chave.compare(u"WSDL"_s, Qt::CaseInsensitive) == 0
            || chave.compare(u"SoapAction"_s, Qt::CaseInsensitive) == 0 || chave.startsWith(u"URL-"_s, Qt::CaseInsensitive))
            continue;
        if (!valor.startsWith(u"https://"_s, Qt::CaseInsensitive)) {
            LeitorIni::falhar(origem, int(i) + 1,
                              u"endereço de web service sem https em ["_s + secao + u"] "_s + chave + u": "_s + valor);
        }
    }
}

void TWebServicesConf::Assign(const TWebServicesConf &DeWebServicesConf)
{
    ResourceName = DeWebServicesConf.ResourceName;
    Visualizar = DeWebServicesConf.Visualizar;
    // Setters are used here so that the facade of this object, not the source's, receives the
    // values that differ.
    setUF(DeWebServicesConf.UF());
    Ambiente = DeWebServicesConf.Ambiente;
    setProxyHost(DeWebServicesConf.ProxyHost());
    setProxyPort(DeWebServicesConf.ProxyPort());
    setProxyUser(DeWebServicesConf.ProxyUser());
    setProxyPass(DeWebServicesConf.ProxyPass());
    AguardarConsultaRet = DeWebServicesConf.AguardarConsultaRet;
    setTentativas(DeWebServicesConf.Tentativas());
    setIntervaloTentativas(DeWebServicesConf.IntervaloTentativas());
    AjustaAguardaConsultaRet = DeWebServicesConf.AjustaAguardaConsultaRet;
    Salvar = DeWebServicesConf.Salvar;
    QuebradeLinha = DeWebServicesConf.QuebradeLinha;
    setSSLType(DeWebServicesConf.SSLType());
    setTimeOut(DeWebServicesConf.TimeOut());
    setTimeOutPorThread(DeWebServicesConf.TimeOutPorThread());
    Params = DeWebServicesConf.Params;
    // Copied with Params so that the reported origin still describes the table.
    m_origemParams = DeWebServicesConf.m_origemParams;
    TimeZoneConf.Assign(DeWebServicesConf.TimeZoneConf);
}

void TWebServicesConf::GravarIni(IniFile &AIni) const
{
    AIni.writeString(secaoDFeWebServices, u"UF"_s, m_uf);
    AIni.writeInteger(secaoDFeWebServices, u"TimeZone.Modo"_s, int(TimeZoneConf.ModoDeteccao()));
    AIni.writeString(secaoDFeWebServices, u"TimeZone.Str"_s, TimeZoneConf.TimeZoneStr());
    AIni.writeString(secaoProxy, u"Servidor"_s, m_proxyHost);
    AIni.writeString(secaoProxy, u"Porta"_s, m_proxyPort);
    AIni.writeString(secaoProxy, u"Usuario"_s, m_proxyUser);
    // The proxy password is not written: it comes from where the program keeps its secrets.
    const QString secao = fpConfiguracoes->SessaoIni();
    // Without a section name only the shared values above are saved; LerIni stops at the same
    // point.
    if (secao.isEmpty())
        return;
    AIni.writeInteger(secao, u"Ambiente"_s, int(Ambiente));
    AIni.writeInteger(secao, u"SSLType"_s, int(m_sslType));
    AIni.writeBool(secao, u"SalvarWS"_s, Salvar);
    AIni.writeBool(secao, u"TimeoutPorThread"_s, m_timeOutPorThread);
    AIni.writeBool(secao, u"Visualizar"_s, Visualizar);
    AIni.writeBool(secao, u"AjustaAguardaConsultaRet"_s, AjustaAguardaConsultaRet);
    AIni.writeInteger(secao, u"Timeout"_s, m_timeOut);
    AIni.writeInteger(secao, u"AguardarConsultaRet"_s, int(AguardarConsultaRet));
    AIni.writeInteger(secao, u"IntervaloTentativas"_s, int(m_intervalo));
    AIni.writeInteger(secao, u"Tentativas"_s, m_tentativas);
    AIni.writeString(secao, u"QuebradeLinha"_s, QuebradeLinha);
}

void TWebServicesConf::LerIni(const LeitorIni &AIni)
{
    setUF(AIni.texto(secaoDFeWebServices, u"UF"_s, m_uf));
    // The mode has to be read before the offset, because setTimeZoneStr ignores text outside the
    // manual mode.
    TimeZoneConf.setModoDeteccao(TTimeZoneModoDeteccao(AIni.ordinal(secaoDFeWebServices, u"TimeZone.Modo"_s,
                                                                     int(TimeZoneConf.ModoDeteccao()),
                                                                     int(TTimeZoneModoDeteccao::tzManual))));
    TimeZoneConf.setTimeZoneStr(AIni.texto(secaoDFeWebServices, u"TimeZone.Str"_s, TimeZoneConf.TimeZoneStr()));
    setProxyHost(AIni.texto(secaoProxy, u"Servidor"_s, m_proxyHost));
    setProxyPort(AIni.texto(secaoProxy, u"Porta"_s, m_proxyPort));
    setProxyUser(AIni.texto(secaoProxy, u"Usuario"_s, m_proxyUser));
    const QString secao = fpConfiguracoes->SessaoIni();
    if (secao.isEmpty())
        return;
    Ambiente = TTipoAmbiente(AIni.ordinal(secao, u"Ambiente"_s, int(Ambiente), int(TTipoAmbiente::taHomologacao)));
    setSSLType(TSSLType(AIni.ordinal(secao, u"SSLType"_s, int(m_sslType), int(TSSLType::LT_SSHv2))));
    Salvar = AIni.logico(secao, u"SalvarWS"_s, Salvar);
    setTimeOutPorThread(AIni.logico(secao, u"TimeoutPorThread"_s, m_timeOutPorThread));
    Visualizar = AIni.logico(secao, u"Visualizar"_s, Visualizar);
    AjustaAguardaConsultaRet = AIni.logico(secao, u"AjustaAguardaConsultaRet"_s, AjustaAguardaConsultaRet);
    setTimeOut(AIni.inteiro(secao, u"Timeout"_s, m_timeOut));
    // Negative numbers become 0 before the cast; otherwise -1 would turn into a wait of 4294967295
    // ms.
    AguardarConsultaRet = unsigned(qMax(0, AIni.inteiro(secao, u"AguardarConsultaRet"_s, int(AguardarConsultaRet))));
    // A negative interval becomes 0 here and then 1000 in the setter.
    setIntervaloTentativas(unsigned(qMax(0, AIni.inteiro(secao, u"IntervaloTentativas"_s, int(m_intervalo)))));
    setTentativas(AIni.inteiro(secao, u"Tentativas"_s, m_tentativas));
    QuebradeLinha = AIni.texto(secao, u"QuebradeLinha"_s, QuebradeLinha);
}

}  // namespace kivo
