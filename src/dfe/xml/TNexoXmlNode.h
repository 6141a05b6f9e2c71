#pragma once

#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNamespaceList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlNodeType.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <memory>

struct _xmlNode;

namespace kivo {

class TNexoXmlAttribute;
class TNexoXmlDocument;
class TNexoXmlNamespace;

// A node of an XML document tree kept by libxml2 (an element as a rule).
//
// Ownership: a node wrapper owns the wrappers of its children, attributes and namespace declarations.
// A node in a tree belongs to its parent's Childrens (or to the document as Root); a node made by
// CreateElement is the caller's until it is appended. Freeing a wrapper that owns its node unlinks
// and frees the node with its subtree; an unattached node must not outlive its document.
//
// Texts go to libxml2 as UTF-8 and come back decoded from it.
class TNexoXmlNode {
public:
    // Raises ENexoXmlException "XmlDocument não pode ser nulo." or "XmlNode não pode ser nulo.".
    TNexoXmlNode(TNexoXmlDocument *xmlDoc, _xmlNode *xmlNode);
    ~TNexoXmlNode();
    TNexoXmlNode(const TNexoXmlNode &) = delete;
    TNexoXmlNode &operator=(const TNexoXmlNode &) = delete;

    TNexoXmlDocument *Document() const { return m_documento; }
    // The qualified name: "ns2:cStat" for a parsed element in a prefixed namespace, or a prefix
    // written into the name itself.
    QString Name() const;
    // An empty name raises ENexoXmlException "O nome do nó não pode ser vazio.".
    void setName(const QString &AName);
    // The name after its first ":"; the whole name when it has none.
    QString LocalName() const;

    TNexoXMLNamespaceList &Namespaces() { return m_namespaces; }
    TNexoXMLNodeList &Childrens() { return m_filhos; }
    TNexoXMLAttributeList &Attributes() { return m_atributos; }
    const TNexoXMLNamespaceList &Namespaces() const { return m_namespaces; }
    const TNexoXMLNodeList &Childrens() const { return m_filhos; }
    const TNexoXMLAttributeList &Attributes() const { return m_atributos; }

    // The text of the node and all its descendants. Entity references read as nothing.
    QString Content() const;
    // Appends to the node: a value that holds "CDATA" adds a CDATA section with the text between
    // "<![CDATA[" and "]]>"; any other value is added to the node's text. The value is taken as XML
    // character data: "&amp;", "&lt;" and the other entity and character references stand for their
    // characters, so text a writer has already escaped is escaped exactly once in the output.
    void setContent(const QString &AContent);
    // Appends text, taken as XML character data like setContent, but never as a CDATA section.
    void AdicionarTexto(const QString &ATexto);
    // The node with its subtree, serialised without indentation; InnerXml: that of each child, joined.
    QString OuterXml() const;
    QString InnerXml() const;

    // Read by ConteudoNoTipado: decimal contents are digits with the places implied.
    bool FloatIsIntString = false;
    TNexoXmlNodeType NodeType() const;

    // A new element appended as the last child.
    TNexoXmlNode *AddChild(const QString &AName, const QString &ANamespace = QString(),
                           const QString &APrefix = QString());
    // Appends the node (from this or another document) as the last child and takes it over; answers
    // the child as it is in the list: a text node merged into an adjacent text node answers that one.
    // Nothing happens for an empty node (nullptr).
    TNexoXmlNode *AppendChild(std::unique_ptr<TNexoXmlNode> ANode);
    // Parses the text as the content of an element and appends a copy of each element in it, with
    // its subtree; text between them is ignored. Raises ENexoXmlException when it does not parse.
    void ImportXml(const QString &AXmlString);

    // Adds or replaces the attribute. An empty name raises ENexoXmlException
    // "O nome do atributo não pode ser vazio."; a libxml2 failure "Erro ao adicionar atributo".
    TNexoXmlAttribute *SetAttribute(const QString &AName, const QString &AContent);
    // Declares the namespace on the element: xmlns="AHref", or xmlns:APrefix="AHref". The element's
    // own name stays where it is. Raises "Erro Namespace não pode ser vazio ou nulo" for a blank
    // AHref and "Erro ao adicionar namespace" when libxml2 refuses (a prefix already declared here).
    TNexoXmlNamespace *SetNamespace(const QString &AHref, const QString &APrefix = QString());

    // Walks the list one item per call: true with the next item; after the last, false with nullptr,
    // and the next call starts from the first again.
    bool GetNextNamespace(TNexoXmlNamespace *&ANamespace);
    bool GetNextChild(TNexoXmlNode *&ANode);
    bool GetNextAttribute(TNexoXmlAttribute *&AAttribute);

    // The content converted; a text that does not convert raises ConversionError. The formats are Qt
    // date and time formats ("yyyy-MM-dd").
    QString AsString() const;
    int AsInteger() const;
    double AsDouble() const;  // "1234.5" or "1.234,5"
    QDateTime AsDateTime(const QString &Format) const;
    QDate AsDate(const QString &Format) const;
    QTime AsTime(const QString &Format) const;

    _xmlNode *xmlNode() const { return m_no; }

private:
    friend class TNexoXmlDocument;
    friend class TNexoXMLNodeList;
    friend class TNexoXMLNamespaceList;
    friend class TNexoXmlNamespace;
    friend class TNexoXmlAttribute;

    void definirDocumento(TNexoXmlDocument *documento);
    // Wraps the children that libxml2 added behind the last wrapped one.
    void acompanharFilhos();

    TNexoXmlDocument *m_documento;
    _xmlNode *m_no;
    bool m_liberarNo = true;  // false while the parent frees the subtree
    TNexoXMLNodeList m_filhos;
    TNexoXMLAttributeList m_atributos;
    TNexoXMLNamespaceList m_namespaces;
    int m_posicaoNamespace = -1;
    int m_posicaoFilho = -1;
    int m_posicaoAtributo = -1;
};

}  // namespace kivo
