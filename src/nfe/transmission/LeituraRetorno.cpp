#include "nfe/transmission/LeituraRetorno.h"

#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlNode.h"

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
    return ConteudoNoTipado(no->Childrens().FindAnyNs(nome), TTipoConteudoNo::tcDatHor).toDateTime();
}

TTipoAmbiente AmbienteDoTexto(const QString &codigo)
{
    return codigo == QLatin1String("1") ? TTipoAmbiente::taProducao : TTipoAmbiente::taHomologacao;
}

}  // namespace kivo
