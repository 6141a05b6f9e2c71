/*
 * Writes the network settings as a "config" XML document and reads them back. The enumerated
 * settings are converted through text lists kept in the order of their enumerations. Only the
 * fields that the chosen interface, LAN type and proxy mode call for are written, so values set
 * for another mode are lost once the document is loaded again.
 */
#include "sat/TRede.h"

#include "dfe/texto/TGerador.h"
#include "sat/ENexoSATErro.h"
#include "sat/LeituraCFe.h"

#include <QFile>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QStringList &textosInterface()
{
    static const QStringList t{u"ETHE"_s, u"WIFI"_s};
    return t;
}

// The empty first text stands for segNONE: an open network writes an empty "seg" value, and an
// empty value reads back as segNONE.
const QStringList &textosSeg()
{
    static const QStringList t{QString(), u"WEP"_s, u"WPA"_s, u"WPA2"_s, u"WPAPERSONAL"_s, u"WPAENTERPRISE"_s};
    return t;
}

const QStringList &textosLanRede()
{
    static const QStringList t{u"DHCP"_s, u"PPPoE"_s, u"IPFIX"_s};
    return t;
}

// An unknown text gives 0 and not -1, so the callers' casts stay within the enumeration: the
// fallbacks are ETHE, no security and DHCP. Case is ignored, so "pppoe" gives 1.
int indice(const QStringList &textos, const QString &texto)
{
    for (int i = 0; i < textos.size(); ++i)
        if (textos[i].compare(texto, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

}  // namespace

void TRede::Clear() { *this = TRede(); }

QString TRede::TipoLanParaTexto(TTipoLan valor) { return textosLanRede().value(int(valor)); }

// Blanks around the text are trimmed first, so " ipfix " still gives lanIPFIX.
TTipoLan TRede::TextoParaTipoLan(const QString &texto) { return TTipoLan(indice(textosLanRede(), texto.trimmed())); }

QString TRede::GetXMLString() const
{
    TGerador g;
    g.Opcoes.IdentarXML = true;
    g.Opcoes.TamanhoIdentacao = 3;
    g.ArquivoFormatoXML = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"_s;
    using enum TTipoCampo;
    // Pass phrases and passwords go as typed: accent removal or blank collapsing would change the
    // credential and the device could not join the network.
    const auto credencial = [&g](const QString &id, const QString &tag, int max, const QString &valor, const QString &desc) {
        // The two options belong to the generator and affect later fields too, so they are saved
        // here and put back after the credential is written.
        const bool acentos = g.Opcoes.RetirarAcentos;
        const bool espacos = g.Opcoes.RetirarEspacos;
        g.Opcoes.RetirarAcentos = false;
        g.Opcoes.RetirarEspacos = false;
        g.wCampo(tcStrOrig, id, tag, 1, max, 0, valor, desc);
        g.Opcoes.RetirarAcentos = acentos;
        g.Opcoes.RetirarEspacos = espacos;
    };
    g.wGrupo(u"config"_s);
    g.wCampo(tcStr, u"C01"_s, u"tipoInter"_s, 1, 4, 1, textosInterface().value(int(tipoInter)),
             u"Tipo de interface de rede utilizada pelo Equipamento"_s);
    // Network name, security and key make sense only for Wi-Fi; with a cable they are left out
    // even if filled in.
    if (tipoInter == TTipoInterface::infWIFI) {
        g.wCampo(tcStr, u"C02"_s, u"SSID"_s, 1, 32, 0, SSID, u"Nome da rede sem fio do estabelecimento"_s);
        g.wCampo(tcStr, u"C03"_s, u"seg"_s, 1, 25, 0, textosSeg().value(int(seg)),
                 u"Se a rede sem fio possui algum tipo de segurança"_s);
        credencial(u"C04"_s, u"codigo"_s, 64, codigo, u"Frase ou chave de acesso à rede sem fio"_s);
    }
    g.wCampo(tcStr, u"C05"_s, u"tipoLan"_s, 1, 8, 1, TipoLanParaTexto(tipoLan), u"Tipo de Rede LAN utilizada"_s);
    if (tipoLan == TTipoLan::lanPPPoE) {
        g.wCampo(tcStr, u"C11"_s, u"usuario"_s, 1, 64, 0, usuario,
                 u"Se a rede necessitar de usuário para obtenção do endereço IP"_s);
        credencial(u"C12"_s, u"senha"_s, 64, senha, u"Se a rede necessitar de senha para obtenção do endereço IP"_s);
    }
    if (tipoLan == TTipoLan::lanIPFIX) {
        g.wCampo(tcStr, u"C06"_s, u"lanIP"_s, 1, 15, 0, lanIP, u"Endereço IP"_s);
        g.wCampo(tcStr, u"C07"_s, u"lanMask"_s, 1, 15, 0, lanMask, u"Máscara de sub-rede"_s);
        g.wCampo(tcStr, u"C08"_s, u"lanGW"_s, 1, 15, 0, lanGW, u"Gateway Padrão"_s);
        g.wCampo(tcStr, u"C09"_s, u"lanDNS1"_s, 1, 15, 0, lanDNS1, u"DNS preferencial"_s);
        g.wCampo(tcStr, u"C10"_s, u"lanDNS2"_s, 1, 15, 0, lanDNS2, u"DNS alternativo"_s);
    }
    g.wCampo(tcInt, u"C13"_s, u"proxy"_s, 1, 1, 1, proxy,
             u"0= Não usa proxy, 1= Proxy com configuração, 2= Proxy transparente"_s);
    // Modes 1 and 2 both write the proxy fields; only 0 leaves them out.
    if (proxy > 0) {
        g.wCampo(tcStr, u"C14"_s, u"proxy_ip"_s, 1, 15, 0, proxy_ip, u"Endereço IP do Servidor Proxy"_s);
        g.wCampo(tcInt, u"C15"_s, u"proxy_porta"_s, 1, 5, 0, proxy_porta, u"Porta TCP do Servidor Proxy"_s);
        g.wCampo(tcStr, u"C16"_s, u"proxy_user"_s, 1, 64, 0, proxy_user,
                 u"Se o proxy necessitar de usuário para navegação"_s);
        credencial(u"C17"_s, u"proxy_senha"_s, 64, proxy_senha, u"Se o proxy necessitar de senha para navegação"_s);
    }
    g.wGrupo(u"/config"_s);
    // The document is returned without its final line break, so callers get no empty last line.
    QString xml = g.ArquivoFormatoXML;
    if (xml.endsWith(u"\r\n"_s))
        xml.chop(2);
    return xml;
}

// Failure is reported by exception, and the result is true whenever the method returns. If the
// file cannot be opened, the current settings stay as they were, because SetXMLString clears them
// only after the content has been read.
bool TRede::LoadFromFile(const QString &AFileName)
{
    QFile f(AFileName);
    if (!f.open(QIODevice::ReadOnly))
        throw ENexoSATErro(u"Erro ao ler o arquivo: "_s + AFileName);
    SetXMLString(LeituraCFe::Texto(f.readAll()));
    return true;
}

bool TRede::SaveToFile(const QString &AFileName) const
{
    // The file holds network passwords: only its owner may read it.
    LeituraCFe::Gravar(AFileName, GetXMLString().toUtf8(), true);
    return true;
}

// Replaces all the settings, not just those present in the text: nothing of the earlier
// configuration survives. Number fields that hold no valid number become 0, which for proxy means
// none.
void TRede::SetXMLString(const QString &xml)
{
    Clear();
    tipoInter = TTipoInterface(indice(textosInterface(), LeituraCFe::Elemento(xml, u"tipoInter"_s)));
    SSID = LeituraCFe::Elemento(xml, u"SSID"_s);
    seg = TSegSemFio(indice(textosSeg(), LeituraCFe::Elemento(xml, u"seg"_s)));
    codigo = LeituraCFe::Elemento(xml, u"codigo"_s);
    tipoLan = TextoParaTipoLan(LeituraCFe::Elemento(xml, u"tipoLan"_s));
    lanIP = LeituraCFe::Elemento(xml, u"lanIP"_s);
    lanMask = LeituraCFe::Elemento(xml, u"lanMask"_s);
    lanGW = LeituraCFe::Elemento(xml, u"lanGW"_s);
    lanDNS1 = LeituraCFe::Elemento(xml, u"lanDNS1"_s);
    lanDNS2 = LeituraCFe::Elemento(xml, u"lanDNS2"_s);
    usuario = LeituraCFe::Elemento(xml, u"usuario"_s);
    senha = LeituraCFe::Elemento(xml, u"senha"_s);
    proxy = LeituraCFe::Elemento(xml, u"proxy"_s).toInt();
    proxy_ip = LeituraCFe::Elemento(xml, u"proxy_ip"_s);
    proxy_porta = LeituraCFe::Elemento(xml, u"proxy_porta"_s).toInt();
    proxy_user = LeituraCFe::Elemento(xml, u"proxy_user"_s);
    proxy_senha = LeituraCFe::Elemento(xml, u"proxy_senha"_s);
}

}  // namespace kivo
