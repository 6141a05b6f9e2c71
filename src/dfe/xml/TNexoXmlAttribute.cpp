/*
 * Reads and changes one attribute through a borrowed libxml2 pointer. The element owns the
 * attribute itself, so each change goes through the element and the wrapper then takes the pointer
 * libxml2 answers with. Renaming also has to keep the owning element's wrapper list free of
 * duplicates.
 */
#include "dfe/xml/TNexoXmlAttribute.h"

#include "dfe/xml/ENexoXmlException.h"
#include "dfe/xml/NexoLibXml.h"
#include "dfe/xml/TNexoXmlNode.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNexoXmlAttribute::TNexoXmlAttribute(TNexoXmlNode *no, _xmlAttr *atributo) : m_no(no), m_atributo(atributo) {}

QString TNexoXmlAttribute::Name() const
{
    const QString nome = NexoLibXml::deUtf8(m_atributo->name);
    if (m_atributo->ns != nullptr && m_atributo->ns->prefix != nullptr)
        return NexoLibXml::deUtf8(m_atributo->ns->prefix) + u':' + nome;
    return nome;
}

void TNexoXmlAttribute::setName(const QString &AName)
{
    if (AName.isEmpty())
        throw ENexoXmlException(u"O nome do atributo não pode ser vazio."_s);
    if (AName == Name())
        return;
    // The value is copied first because xmlRemoveProp frees the attribute together with its text.
    const QByteArray conteudo = NexoLibXml::utf8(Content());
    xmlNodePtr elemento = m_no->xmlNode();
    xmlRemoveProp(m_atributo);
    m_atributo = nullptr;
    xmlAttrPtr novo = xmlSetProp(elemento, NexoLibXml::x(NexoLibXml::utf8(AName)), NexoLibXml::x(conteudo));
    if (novo == nullptr)
        throw ENexoXmlException(u"Erro ao adicionar atributo"_s);
    // An attribute of the new name already in the list is this one from now on.
    auto &itens = m_no->Attributes().m_itens;
    for (auto it = itens.begin(); it != itens.end(); ++it) {
        // When the element already had the new name, xmlSetProp reuses that attribute, so two
        // wrappers would hold one pointer. The other wrapper goes and this one stays, keeping
        // callers' pointers to it valid.
        if ((*it)->m_atributo == novo && it->get() != this) {
            itens.erase(it);
            break;
        }
    }
    m_atributo = novo;
}

QString TNexoXmlAttribute::Content() const { return NexoLibXml::textoAtributo(m_atributo); }

void TNexoXmlAttribute::setContent(const QString &AContent)
{
    const QByteArray valor = NexoLibXml::utf8(AContent);
    // A namespaced attribute is addressed by namespace and local name; by its local name alone,
    // libxml2 would set a separate attribute without a namespace.
    xmlAttrPtr resultado = m_atributo->ns != nullptr
                               ? xmlSetNsProp(m_no->xmlNode(), m_atributo->ns, m_atributo->name, NexoLibXml::x(valor))
                               : xmlSetProp(m_no->xmlNode(), m_atributo->name, NexoLibXml::x(valor));
    if (resultado == nullptr)
        throw ENexoXmlException(u"Erro ao adicionar atributo"_s);
    m_atributo = resultado;
}

}  // namespace kivo
