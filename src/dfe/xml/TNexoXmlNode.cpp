/*
 * Mirrors a libxml2 node and its subtree with wrappers, and keeps the two trees in step through
 * every change. The constructor wraps what already exists; later additions change the libxml2 tree
 * first and then the wrapper lists, through AppendChild or acompanharFilhos. Either the topmost
 * wrapper or its libxml2 parent frees a node, which m_liberarNo decides. Reading goes straight to
 * libxml2, and the typed readers convert the text that Content returns.
 */
#include "dfe/xml/TNexoXmlNode.h"

#include "dfe/texto/TextoXML.h"
#include "dfe/xml/ENexoXmlException.h"
#include "dfe/xml/NexoLibXml.h"
#include "dfe/xml/TNexoXmlAttribute.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNamespace.h"
#include "platform/money/ConversionError.h"
#include "platform/money/Decimal.h"
#include "platform/money/NumberFormat.h"

#include <libxml/tree.h>

using namespace Qt::StringLiterals;

namespace kivo {

TNexoXmlNode::TNexoXmlNode(TNexoXmlDocument *xmlDoc, _xmlNode *xmlNode)
    : m_documento(xmlDoc), m_no(xmlNode), m_atributos(this), m_namespaces(this)
{
    if (xmlDoc == nullptr)
        throw ENexoXmlException(u"XmlDocument não pode ser nulo."_s);
    if (xmlNode == nullptr)
        throw ENexoXmlException(u"XmlNode não pode ser nulo."_s);
    // The children of an entity reference are the entity's own nodes: never walked.
    if (m_no->type != XML_ELEMENT_NODE && m_no->type != XML_DOCUMENT_FRAG_NODE)
        return;
    // Each child's constructor wraps its own children in turn, so the whole subtree is mirrored
    // when this returns.
    for (xmlNodePtr filho = m_no->children; filho != nullptr; filho = filho->next)
        m_filhos.m_itens.push_back(std::make_unique<TNexoXmlNode>(xmlDoc, filho));
    // A document fragment has children but no attributes or namespace declarations.
    if (m_no->type != XML_ELEMENT_NODE)
        return;
    for (xmlAttrPtr atributo = m_no->properties; atributo != nullptr; atributo = atributo->next)
        m_atributos.m_itens.push_back(std::make_unique<TNexoXmlAttribute>(this, atributo));
    for (xmlNsPtr ns = m_no->nsDef; ns != nullptr; ns = ns->next)
        m_namespaces.m_itens.push_back(std::make_unique<TNexoXmlNamespace>(this, ns));
}

// Clearing the flag on the direct children is enough: each of them does the same for its own
// children as it is destroyed. A wrapper whose node was merged away holds nullptr and frees
// nothing.
TNexoXmlNode::~TNexoXmlNode()
{
    // The subtree goes with this node in one libxml2 call; the wrappers below only let go.
    for (auto &filho : m_filhos.m_itens)
        filho->m_liberarNo = false;
    m_filhos.m_itens.clear();
    m_atributos.m_itens.clear();
    m_namespaces.m_itens.clear();
    if (m_liberarNo && m_no != nullptr) {
        xmlUnlinkNode(m_no);
        xmlFreeNode(m_no);
    }
}

void TNexoXmlNode::definirDocumento(TNexoXmlDocument *documento)
{
    m_documento = documento;
    for (auto &filho : m_filhos.m_itens)
        filho->definirDocumento(documento);
}

QString TNexoXmlNode::Name() const
{
    const QString nome = NexoLibXml::deUtf8(m_no->name);
    // The namespace is read for elements only. A prefix written into the name itself is already
    // part of nome.
    if (m_no->type == XML_ELEMENT_NODE && m_no->ns != nullptr && m_no->ns->prefix != nullptr)
        return NexoLibXml::deUtf8(m_no->ns->prefix) + u':' + nome;
    return nome;
}

void TNexoXmlNode::setName(const QString &AName)
{
    if (AName.isEmpty())
        throw ENexoXmlException(u"O nome do nó não pode ser vazio."_s);
    // Only the stored name changes, not the namespace the element is in: with the prefix ns2
    // bound, setting "cStat" makes Name() answer "ns2:cStat".
    xmlNodeSetName(m_no, NexoLibXml::x(NexoLibXml::utf8(AName)));
}

QString TNexoXmlNode::LocalName() const
{
    const QString nome = Name();
    // For "ns2:cStat" the colon is at 3, so mid(4) gives "cStat". Working on Name() covers both a
    // bound prefix and one written into the name.
    const qsizetype doisPontos = nome.indexOf(u':');
    return doisPontos < 0 ? nome : nome.mid(doisPontos + 1);
}

QString TNexoXmlNode::Content() const { return NexoLibXml::texto(m_no); }

void TNexoXmlNode::setContent(const QString &AContent)
{
    if (AContent.contains(u"CDATA"_s)) {
        QString texto;
        const qsizetype inicio = AContent.indexOf(u"<![CDATA["_s);
        if (inicio >= 0) {
            // The opening marker is 9 characters long. For "<![CDATA[abc]]>" depois is 9 and fim
            // is 12, so 3 characters are taken, "abc". Without a closing marker, -1 takes the rest
            // of the text.
            const qsizetype depois = inicio + 9;
            const qsizetype fim = AContent.indexOf(u"]]>"_s, depois);
            texto = AContent.mid(depois, fim < 0 ? -1 : fim - depois);
        }
        AppendChild(m_documento->CreateCDATA(texto));
        return;
    }
    AdicionarTexto(AContent);
}

void TNexoXmlNode::AdicionarTexto(const QString &ATexto)
{
    // The text arrives as XML character data; libxml2 takes raw text and escapes it once on output.
    xmlNodeAddContent(m_no, NexoLibXml::x(NexoLibXml::utf8(RestaurarTextoXML(ATexto))));
    // libxml2 either extends a text node at the end, which has its wrapper already, or adds a new
    // one, which is wrapped here.
    acompanharFilhos();
}

// Relies on the wrappers matching the first children one for one, so that everything after the
// last wrapped node is new. A node inserted before that point would go unnoticed.
void TNexoXmlNode::acompanharFilhos()
{
    xmlNodePtr ultimoConhecido = m_filhos.m_itens.empty() ? nullptr : m_filhos.m_itens.back()->m_no;
    xmlNodePtr proximo = ultimoConhecido == nullptr ? m_no->children : ultimoConhecido->next;
    for (; proximo != nullptr; proximo = proximo->next)
        m_filhos.m_itens.push_back(std::make_unique<TNexoXmlNode>(m_documento, proximo));
}

QString TNexoXmlNode::OuterXml() const
{
    // The options are given here rather than taken from the document's SaveOptions, so changing
    // those does not affect this text.
    return NexoLibXml::deUtf8(NexoLibXml::serializar(m_no->doc, m_no, xsoNoDecl));
}

QString TNexoXmlNode::InnerXml() const
{
    QString resultado;
    for (const auto &filho : m_filhos.m_itens)
        resultado += filho->OuterXml();
    return resultado;
}

TNexoXmlNodeType TNexoXmlNode::NodeType() const
{
    const int tipo = int(m_no->type);
    // The cast relies on the enum using libxml2's own type numbers; a number outside 1 to 21
    // becomes ntUnknown instead of an enum value without a name.
    if (tipo >= 1 && tipo <= 21)
        return static_cast<TNexoXmlNodeType>(tipo);
    return TNexoXmlNodeType::ntUnknown;
}

TNexoXmlNode *TNexoXmlNode::AddChild(const QString &AName, const QString &ANamespace, const QString &APrefix)
{
    return AppendChild(m_documento->CreateElement(AName, ANamespace, APrefix));
}

// The node is taken over even on failure: when libxml2 refuses it, ANode is destroyed on return
// and frees it. The pointer returned stays valid as the list grows, because the vector moves the
// owning pointers and not the wrappers.
TNexoXmlNode *TNexoXmlNode::AppendChild(std::unique_ptr<TNexoXmlNode> ANode)
{
    if (!ANode || ANode->m_no == nullptr)
        return nullptr;
    xmlNodePtr resultado = xmlAddChild(m_no, ANode->m_no);
    if (resultado == nullptr)
        return nullptr;
    if (resultado != ANode->m_no) {
        // A text node merged into the text before it: libxml2 freed the given node.
        ANode->m_no = nullptr;
        for (auto &filho : m_filhos.m_itens) {
            if (filho->m_no == resultado)
                return filho.get();
        }
        // The text that absorbed the node has no wrapper among the children, so any unwrapped ones
        // are picked up and the last child is answered.
        acompanharFilhos();
        return m_filhos.m_itens.empty() ? nullptr : m_filhos.m_itens.back().get();
    }
    // A node from another document brings wrappers that still name that document; CreateElement
    // and CreateCDATA are called through this pointer later.
    ANode->definirDocumento(m_documento);
    m_filhos.m_itens.push_back(std::move(ANode));
    return m_filhos.m_itens.back().get();
}

void TNexoXmlNode::ImportXml(const QString &AXmlString)
{
    if (AXmlString.isEmpty())
        return;
    // The temporary root lets several elements stand side by side, as XML allows only one at the
    // top. "<x>1</x> <y/>" becomes a root with x, a blank text and y, of which x and y are
    // appended.
    xmlDocPtr temporario = NexoLibXml::analisar(NexoLibXml::utf8(u"<a>"_s + AXmlString + u"</a>"_s), "UTF-8");
    try {
        for (xmlNodePtr filho = xmlDocGetRootElement(temporario)->children; filho != nullptr; filho = filho->next) {
            if (filho->type != XML_ELEMENT_NODE)
                continue;
            // Copied into this node's document, because the temporary one is freed below. The last
            // argument asks for a deep copy, with attributes and children.
            xmlNodePtr copia = xmlDocCopyNode(filho, m_no->doc, 1);
            if (copia != nullptr)
                AppendChild(std::make_unique<TNexoXmlNode>(m_documento, copia));
        }
    } catch (...) {
        // analisar hands over a raw pointer, so an exception while wrapping or appending has to
        // free the temporary document here.
        xmlFreeDoc(temporario);
        throw;
    }
    xmlFreeDoc(temporario);
}

TNexoXmlAttribute *TNexoXmlNode::SetAttribute(const QString &AName, const QString &AContent)
{
    if (AName.isEmpty())
        throw ENexoXmlException(u"O nome do atributo não pode ser vazio."_s);
    // Unlike AdicionarTexto, this does not pass the value through RestaurarTextoXML: references
    // such as "&amp;" are not turned back into characters first.
    xmlAttrPtr atributo = xmlSetProp(m_no, NexoLibXml::x(NexoLibXml::utf8(AName)),
                                     NexoLibXml::x(NexoLibXml::utf8(AContent)));
    if (atributo == nullptr)
        throw ENexoXmlException(u"Erro ao adicionar atributo"_s);
    // Replacing a value keeps libxml2's attribute, and so its wrapper.
    for (auto &existente : m_atributos.m_itens) {
        if (existente->m_atributo == atributo)
            return existente.get();
    }
    m_atributos.m_itens.push_back(std::make_unique<TNexoXmlAttribute>(this, atributo));
    return m_atributos.m_itens.back().get();
}

TNexoXmlNamespace *TNexoXmlNode::SetNamespace(const QString &AHref, const QString &APrefix)
{
    if (AHref.trimmed().isEmpty())
        throw ENexoXmlException(u"Erro Namespace não pode ser vazio ou nulo"_s);
    const QString prefixo = APrefix.trimmed();
    const QByteArray prefixoUtf8 = NexoLibXml::utf8(prefixo);
    // A null prefix declares the default namespace. libxml2 adds the declaration at the end of the
    // chain, matching the push_back below.
    xmlNsPtr ns = xmlNewNs(m_no, NexoLibXml::x(NexoLibXml::utf8(AHref)),
                           prefixo.isEmpty() ? nullptr : NexoLibXml::x(prefixoUtf8));
    if (ns == nullptr)
        throw ENexoXmlException(u"Erro ao adicionar namespace"_s);
    m_namespaces.m_itens.push_back(std::make_unique<TNexoXmlNamespace>(this, ns));
    return m_namespaces.m_itens.back().get();
}

namespace {

// Shared by the three GetNext methods. posicao rests at -1 between walks: with two items the calls
// give 0, 1, then false and -1 again. The position belongs to the node, so a loop left early
// resumes there next time, and two walks over one list of the same node disturb each other.
template <typename T, typename Lista>
bool proximo(int &posicao, const Lista &lista, T *&item)
{
    ++posicao;
    if (posicao < lista.Count()) {
        item = lista.Items(posicao);
        return true;
    }
    posicao = -1;
    item = nullptr;
    return false;
}

}  // namespace

bool TNexoXmlNode::GetNextNamespace(TNexoXmlNamespace *&ANamespace)
{
    return proximo(m_posicaoNamespace, m_namespaces, ANamespace);
}

bool TNexoXmlNode::GetNextChild(TNexoXmlNode *&ANode) { return proximo(m_posicaoFilho, m_filhos, ANode); }

bool TNexoXmlNode::GetNextAttribute(TNexoXmlAttribute *&AAttribute)
{
    return proximo(m_posicaoAtributo, m_atributos, AAttribute);
}

QString TNexoXmlNode::AsString() const { return Content(); }

int TNexoXmlNode::AsInteger() const { return NumberFormat::toInteger(Content()); }

double TNexoXmlNode::AsDouble() const
{
    const QString texto = Content().trimmed();
    // The plain decimal form is tried first, so a text that both parsers accept gets its value
    // from Decimal::parse. NumberFormat only sees what that one rejects, such as "1.234,5".
    if (const std::optional<Decimal> numero = Decimal::parse(texto))
        return numero->toDouble();
    if (const std::optional<Decimal> numero = NumberFormat::parse(texto))
        return numero->toDouble();
    throw ConversionError::invalidNumber(texto);
}

QDateTime TNexoXmlNode::AsDateTime(const QString &Format) const
{
    const QString texto = Content().trimmed();
    // Qt needs the whole text to match the format, hence the trimming. An empty or mismatched text
    // gives an invalid value, which becomes an exception so that callers do not have to test for
    // it.
    const QDateTime resultado = QDateTime::fromString(texto, Format);
    if (!resultado.isValid())
        throw ConversionError(u'\'' + texto + u"' is not a valid date and time"_s);
    return resultado;
}

QDate TNexoXmlNode::AsDate(const QString &Format) const
{
    const QString texto = Content().trimmed();
    const QDate resultado = QDate::fromString(texto, Format);
    // A well-formed but impossible date is refused too: "2023-02-30" with "yyyy-MM-dd" raises.
    if (!resultado.isValid())
        throw ConversionError(u'\'' + texto + u"' is not a valid date"_s);
    return resultado;
}

QTime TNexoXmlNode::AsTime(const QString &Format) const
{
    const QString texto = Content().trimmed();
    const QTime resultado = QTime::fromString(texto, Format);
    // Likewise "25:00:00" with "HH:mm:ss" raises, as the hour is out of range.
    if (!resultado.isValid())
        throw ConversionError(u'\'' + texto + u"' is not a valid time"_s);
    return resultado;
}

}  // namespace kivo
