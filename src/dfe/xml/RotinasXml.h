#pragma once

#include "dfe/xml/TTipoConteudoNo.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace kivo {

class TNexoXmlAttribute;
class TNexoXmlNode;
class TSignature;

// Routines shared by the DOM readers of the authority's answers and the DOM writer.

// The node's content, decoded and trimmed, converted by kind:
//  - texts (tcStr, tcEsp, tcStrOrig, tcNumStr): QString;
//  - tcInt: int, tcInt64: qint64, from the digits of the text (0 when none);
//  - decimals: kivo::Decimal, a point or a comma as decimal separator (earlier separators are
//    thousands separators), 0 when not a number; with the node's FloatIsIntString, digits with the
//    kind's places implied;
//  - tcDat, tcDatHor, tcDatCFe, tcDatGeral: QDateTime by the date rule (year first; "Z", a zone
//    offset and fractions of a second dropped; "YYYYMM" and "MM/YYYY" mean day 1; "YYYYMMDD"; year
//    0000 is the zero date); tcDatVcto day first, tcDatUSA month first; null for the zero date;
//  - tcHor (hh:nn:ss) and tcHorCFe (hhnnss): QTime, null when empty;
//  - tcBoolStr: bool, true only for "true" in any case.
// An empty text reads as 0 / null / false. A date or time that makes no sense raises ConversionError;
// a kind beyond the table raises ENexoDFeException "Node <name> com conteúdo inválido. " + the text.
// No node reads as an empty text.
QVariant ConteudoNoTipado(const TNexoXmlNode *ANode, TTipoConteudoNo ATipo);

// Asked first for every typed read when set; setting `tratado` makes `resultado` the answer.
using TGanchoConteudoNoTipado =
    std::function<void(const TNexoXmlNode *ANode, TTipoConteudoNo ATipo, const QString &ATexto, bool &tratado,
                       QVariant &resultado)>;
extern TGanchoConteudoNoTipado GanchoConteudoNoTipado;

// The attribute's trimmed value; empty without an attribute.
QString ConteudoAtributo(const TNexoXmlAttribute *AAttribute);

// The child CNPJ's text; when that is blank, the child CPF's (exact names).
QString LerCNPJouCPF(const TNexoXmlNode *ANode);

// This layer's own environment type.
enum class TNexoTipoAmbiente : quint8 { taProducao, taHomologacao };
QString NexoTipoAmbienteParaTexto(TNexoTipoAmbiente AValue);
// "1" production, "2" homologation; anything else: ok false and production.
TNexoTipoAmbiente TextoParaNexoTipoAmbiente(bool &ok, const QString &AText);

// Fills the signature from a Signature element, every element found by local name in any
// namespace; values trimmed. No node leaves the signature as it was.
void LerAssinatura(const TNexoXmlNode *ANode, TSignature &ASignature);

// Table conversions over two parallel lists: the last matching row wins. Text to value compares the
// texts exactly; with no match ok is false and the first value is the answer. Value to text gives
// the empty text when no row holds the value.
QVariant TextoParaEnumeradoXml(bool &ok, const QString &AText, const QStringList &ATextos,
                               const QVariantList &AValores);
QString EnumeradoParaTextoXml(const QVariant &AValue, const QStringList &ATextos, const QVariantList &AValores);

// "True" when the text is "true" in any case, "False" otherwise.
QString NormalizarTextoBooleano(const QString &AText);

// The text made ready for element content: accents removed (RetirarAcentos), the five XML special
// characters escaped, runs of blanks collapsed (RetirarEspacos), line breaks replaced by QuebraLinha
// (SubstituirQuebras), trimmed.
QString ProcessarConteudoXml(bool RetirarEspacos, const QString &AConteudo, bool RetirarAcentos,
                             const QString &QuebraLinha, bool SubstituirQuebras);

}  // namespace kivo
