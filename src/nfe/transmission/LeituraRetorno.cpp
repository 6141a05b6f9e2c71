/*
 * Reads typed values from the child elements of an answer and prepares texts for logs and
 * messages. The child readers share one path: find the element by local name, then let
 * ConteudoNoTipado convert it, so a missing element is dealt with in one place.
 */
#include "nfe/transmission/LeituraRetorno.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/texto/ValorCampo.h"
#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlNode.h"

using namespace Qt::StringLiterals;

namespace kivo {

QString TextoDoFilho(const TNexoXmlNode *no, const QString &nome)
{
    return ConteudoNoTipado(no->Childrens().FindAnyNs(nome), TTipoConteudoNo::tcStr).toString();
}

int InteiroDoFilho(const TNexoXmlNode *no, const QString &nome)
{
    return ConteudoNoTipado(no->Childrens().FindAnyNs(nome), TTipoConteudoNo::tcInt).toInt();
}

QDateTime DataHoraDoFilho(const TNexoXmlNode *no, const QString &nome)
{
    const TNexoXmlNode *filho = no->Childrens().FindAnyNs(nome);
    const QDateTime lido = ConteudoNoTipado(filho, TTipoConteudoNo::tcDatHor).toDateTime();
    // The offset is taken from the element's raw text, so without an element the converted value
    // is returned as it is.
    return filho ? ValorCampo::comOffsetDoTexto(lido, filho->Content()) : lido;
}

TTipoAmbiente AmbienteDoTexto(const QString &codigo)
{
    return codigo == QLatin1String("1") ? TTipoAmbiente::taProducao : TTipoAmbiente::taHomologacao;
}

QString DataHoraDoLog(const QDateTime &momento)
{
    return momento.isNull() ? QString() : momento.toString(u"dd/MM/yyyy HH:mm:ss"_s);
}

QString SemDeclaracaoXml(QString texto)
{
    texto = texto.trimmed();
    if (texto.startsWith(u"<?xml"_s))
        texto = texto.mid(texto.indexOf(u"?>"_s) + 2).trimmed();
    return texto;
}

QString MensagemDaExcecao(const std::exception &e)
{
    // The component's own exceptions carry a QString message; what() of the others is read as
    // UTF-8.
    if (const auto *dfe = dynamic_cast<const ENexoDFeException *>(&e))
        return dfe->mensagem();
    return QString::fromUtf8(e.what());
}

}  // namespace kivo
