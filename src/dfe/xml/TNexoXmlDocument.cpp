/*
 * Owns a libxml2 document and the wrapper tree over its root element. Elements are created
 * detached here, then attached by setRoot or by a node's AppendChild. Loading parses into a new
 * document first and swaps it in through substituir, while every save goes through XmlUtf8. The
 * wrappers hold raw pointers into the libxml2 tree, so wherever a document is freed the root
 * wrapper goes first.
 */
#include "dfe/xml/TNexoXmlDocument.h"

#include "dfe/xml/ENexoXmlException.h"
#include "dfe/xml/NexoLibXml.h"
#include "dfe/xml/TNexoXmlNode.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace kivo {

TNexoXmlDocument::TNexoXmlDocument(const QString &AName, const QString &ANamespace, const QString &APrefix)
{
    NexoLibXml::iniciar();
    m_doc = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
    if (m_doc == nullptr)
        throw ENexoXmlException(u"Erro ao criar o documento XML"_s);
    if (!AName.isEmpty())
        setRoot(CreateElement(AName, ANamespace, APrefix));
}

TNexoXmlDocument::~TNexoXmlDocument()
{
    // The root wrapper frees its own nodes, so it must go while the document still exists; in the
    // other order xmlFreeDoc would free them and the wrapper would free them again.
    m_raiz.reset();
    xmlFreeDoc(m_doc);
}

QString TNexoXmlDocument::Name() const { return m_doc->name == nullptr ? QString() : QString::fromUtf8(m_doc->name); }

void TNexoXmlDocument::setRoot(std::unique_ptr<TNexoXmlNode> ANode)
{
    // The former root is freed before the new one is looked at, so passing an empty node leaves
    // the document without a root.
    m_raiz.reset();
    if (!ANode || ANode->xmlNode() == nullptr)
        return;
    xmlDocSetRootElement(m_doc, ANode->xmlNode());
    // libxml2 moves the nodes to this document by itself; the wrappers need their own document
    // pointer updated too.
    ANode->definirDocumento(this);
    m_raiz = std::move(ANode);
}

QByteArray TNexoXmlDocument::XmlUtf8() const { return NexoLibXml::serializar(m_doc, nullptr, SaveOptions); }

QString TNexoXmlDocument::Xml() const { return NexoLibXml::deUtf8(XmlUtf8()); }

std::unique_ptr<TNexoXmlNode> TNexoXmlDocument::CreateElement(const QString &AName, const QString &ANamespace,
                                                              const QString &APrefix)
{
    if (AName.isEmpty())
        throw ENexoXmlException(u"O nome do nó não pode ser vazio."_s);
    xmlNodePtr no = xmlNewDocNode(m_doc, nullptr, NexoLibXml::x(NexoLibXml::utf8(AName)), nullptr);
    // The wrapper owns the node from here, so an exception in SetNamespace frees it. SetNamespace
    // only adds the declaration: a prefix shows in the element's name only if AName contains it.
    auto elemento = std::make_unique<TNexoXmlNode>(this, no);
    if (!ANamespace.isEmpty())
        elemento->SetNamespace(ANamespace, APrefix);
    return elemento;
}

std::unique_ptr<TNexoXmlNode> TNexoXmlDocument::CreateCDATA(const QString &AContent)
{
    const QByteArray texto = NexoLibXml::utf8(AContent);
    xmlNodePtr no = xmlNewCDataBlock(m_doc, NexoLibXml::x(texto), int(texto.size()));
    return std::make_unique<TNexoXmlNode>(this, no);
}

void TNexoXmlDocument::Clear() { m_raiz.reset(); }

void TNexoXmlDocument::SaveToFile(const QString &AFilename) const
{
    const QByteArray bytes = XmlUtf8();
    QSaveFile arquivo(AFilename);
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves an existing file as it was.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.commit())
        throw ENexoXmlException(u"Erro ao salvar o arquivo "_s + AFilename + u": "_s + arquivo.errorString());
}

void TNexoXmlDocument::SaveToStream(QIODevice &AStream) const
{
    const QByteArray bytes = XmlUtf8();
    if (AStream.write(bytes) != bytes.size())
        throw ENexoXmlException(u"Erro ao gravar o XML: "_s + AStream.errorString());
}

// Takes ownership of novo. Callers pass the result of a finished parse, so a parse that throws
// never gets here and the current document is untouched.
void TNexoXmlDocument::substituir(_xmlDoc *novo)
{
    m_raiz.reset();
    xmlFreeDoc(m_doc);
    m_doc = novo;
    m_raiz = std::make_unique<TNexoXmlNode>(this, xmlDocGetRootElement(m_doc));
}

void TNexoXmlDocument::LoadFromXml(const QString &AXmlDocument)
{
    // The text is re-encoded as UTF-8, so that encoding is forced; a declaration naming ISO-8859-1
    // would otherwise make libxml2 misread accented letters.
    substituir(NexoLibXml::analisar(NexoLibXml::utf8(AXmlDocument), "UTF-8"));
}

void TNexoXmlDocument::LoadFromBytes(const QByteArray &ABytes) { substituir(NexoLibXml::analisar(ABytes, nullptr)); }

void TNexoXmlDocument::LoadFromFile(const QString &AFilename)
{
    // Read here rather than by libxml2, so a "file name" can never be a network address.
    QFile arquivo(AFilename);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ENexoXmlException(u"Erro ao abrir o arquivo "_s + AFilename + u": "_s + arquivo.errorString());
    LoadFromBytes(arquivo.readAll());
}

void TNexoXmlDocument::LoadFromStream(QIODevice &AStream) { LoadFromBytes(AStream.readAll()); }

}  // namespace kivo
