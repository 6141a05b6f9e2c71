#include "sat/TRede.h"

#include "sat/LeituraCFe.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QStringList &textosInterface()
{
    static const QStringList t{u"ETHE"_s, u"WIFI"_s};
    return t;
}

const QStringList &textosSeg()
{
    static const QStringList t{QString(), u"WEP"_s, u"WPA"_s, u"WPA2"_s, u"WPAPERSONAL"_s, u"WPAENTERPRISE"_s};
    return t;
}

const QStringList &textosLan()
{
    static const QStringList t{u"DHCP"_s, u"PPPoE"_s, u"IPFIX"_s};
    return t;
}

int indice(const QStringList &textos, const QString &texto)
{
    for (int i = 0; i < textos.size(); ++i)
        if (textos[i].compare(texto, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

}  // namespace

void TRede::Clear() { *this = TRede(); }

QString TRede::TipoLanParaTexto(TTipoLan valor) { return textosLan().value(int(valor)); }

TTipoLan TRede::TextoParaTipoLan(const QString &texto) { return TTipoLan(indice(textosLan(), texto.trimmed())); }

QString TRede::GetXMLString() const
{
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><config>"_s;
    auto campo = [&xml](const QString &tag, const QString &valor, bool sempre = false) {
        if (sempre || !valor.trimmed().isEmpty())
            xml += u"<"_s + tag + u">"_s + valor.trimmed().toHtmlEscaped() + u"</"_s + tag + u">"_s;
    };
    campo(u"tipoInter"_s, textosInterface().value(int(tipoInter)), true);
    if (tipoInter == TTipoInterface::infWIFI) {
        campo(u"SSID"_s, SSID);
        campo(u"seg"_s, textosSeg().value(int(seg)));
        campo(u"codigo"_s, codigo);
    }
    campo(u"tipoLan"_s, TipoLanParaTexto(tipoLan), true);
    if (tipoLan == TTipoLan::lanPPPoE) {
        campo(u"usuario"_s, usuario);
        campo(u"senha"_s, senha);
    }
    if (tipoLan == TTipoLan::lanIPFIX) {
        campo(u"lanIP"_s, lanIP);
        campo(u"lanMask"_s, lanMask);
        campo(u"lanGW"_s, lanGW);
        campo(u"lanDNS1"_s, lanDNS1);
        campo(u"lanDNS2"_s, lanDNS2);
    }
    campo(u"proxy"_s, QString::number(proxy), true);
    if (proxy == 1) {
        campo(u"proxy_ip"_s, proxy_ip);
        campo(u"proxy_porta"_s, QString::number(proxy_porta));
        campo(u"proxy_user"_s, proxy_user);
        campo(u"proxy_senha"_s, proxy_senha);
    }
    return xml + u"</config>"_s;
}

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
