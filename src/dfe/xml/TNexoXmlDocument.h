#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;
struct _xmlDoc;

namespace kivo {

class TNexoXmlNode;

// libxml2's save options, summed into TNexoXmlDocument::SaveOptions.
enum TNexoXmlSaveOption : int {
    xsoFormat = 1,  // indent
    xsoNoDecl = 2,  // no XML declaration
    xsoNoEmpty = 4,  // <a></a> instead of <a/>
    xsoNoXhtml = 8,
    xsoXhtml = 16,
    xsoAsXml = 32,
    xsoAsHtml = 64,
    xsoWsNonSig = 128,
};

// An XML document tree kept by libxml2: the fiscal message writers build their XML with it and the
// readers of the authority's answers parse them with it.
//
// Every parse runs with network access, DTD loading and entity substitution off for that parse:
// a DTD or an external entity in outside XML is neither loaded nor expanded.
class TNexoXmlDocument {
public:
    // A new document of version 1.0; with a name, a root element of that name, declaring ANamespace
    // with APrefix when ANamespace is given.
    explicit TNexoXmlDocument(const QString &AName = QString(), const QString &ANamespace = QString(),
                              const QString &APrefix = QString());
    ~TNexoXmlDocument();
    TNexoXmlDocument(const TNexoXmlDocument &) = delete;
    TNexoXmlDocument &operator=(const TNexoXmlDocument &) = delete;

    QString Name() const;
    TNexoXmlNode *Root() const { return m_raiz.get(); }
    // Frees the former root element with its subtree and makes the node the document element.
    void setRoot(std::unique_ptr<TNexoXmlNode> ANode);

    // The document serialised in UTF-8 under SaveOptions. Raises ENexoXmlException when libxml2 fails.
    QString Xml() const;
    QByteArray XmlUtf8() const;
    int SaveOptions = xsoFormat | xsoAsXml;

    // A new element of this document, not attached; it declares ANamespace with APrefix when given.
    std::unique_ptr<TNexoXmlNode> CreateElement(const QString &AName, const QString &ANamespace = QString(),
                                                const QString &APrefix = QString());
    std::unique_ptr<TNexoXmlNode> CreateCDATA(const QString &AContent);
    // Frees the root element and its subtree.
    void Clear();

    void SaveToFile(const QString &AFilename) const;
    void SaveToStream(QIODevice &AStream) const;
    // Parsing replaces the document; when the text does not parse, or has no root element,
    // ENexoXmlException is raised with libxml2's message and the former document stays.
    void LoadFromXml(const QString &AXmlDocument);  // the text is taken as it is; its declared encoding is ignored
    void LoadFromBytes(const QByteArray &ABytes);  // bytes in the encoding they declare (UTF-8 by default)
    void LoadFromFile(const QString &AFilename);
    void LoadFromStream(QIODevice &AStream);

    _xmlDoc *xmlDoc() const { return m_doc; }

private:
    void substituir(_xmlDoc *novo);

    _xmlDoc *m_doc = nullptr;
    std::unique_ptr<TNexoXmlNode> m_raiz;
};

}  // namespace kivo
