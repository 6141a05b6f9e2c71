/*
 * Wraps libxml2 for parsing, saving, collecting text, changing namespaces and decoding UTF-8.
 * Parsing and saving first make sure the library is initialised, and report its failures as
 * ENexoXmlException. A document returned by analisar belongs to the caller, who must free it;
 * parser contexts and buffers are released here on success and failure alike.
 */
#include "dfe/xml/NexoLibXml.h"

#include "dfe/xml/ENexoXmlException.h"

#include <QStringDecoder>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Uses padrao when libxml2 recorded no error or no message. Trimming drops the line break that its
// messages usually end with.
QString mensagemDoErro(const xmlError *erro, const QString &padrao)
{
    if (erro == nullptr || erro->message == nullptr)
        return padrao;
    return QString::fromUtf8(erro->message).trimmed();
}

// Appends the text of this node, its following siblings and their descendants in document order,
// so callers pass a first child. For <a>x<b>y</b>z</a>, starting at the first child of a gives
// "xyz".
void juntarTexto(xmlNodePtr no, QByteArray &saida)
{
    for (xmlNodePtr filho = no; filho != nullptr; filho = filho->next) {
        switch (filho->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (filho->content != nullptr)
                saida.append(reinterpret_cast<const char *>(filho->content));
            break;
        case XML_ELEMENT_NODE:
            juntarTexto(filho->children, saida);
            break;
        default:
            // Entity references, comments and processing instructions add nothing.
            break;
        }
    }
}

}  // namespace

void NexoLibXml::iniciar()
{
    static std::once_flag iniciado;
    // Threads that arrive during the first call wait here until xmlInitParser has finished.
    std::call_once(iniciado, [] { xmlInitParser(); });
}

xmlDocPtr NexoLibXml::analisar(const QByteArray &bytes, const char *codificacao)
{
    iniciar();
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> contexto(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!contexto)
        throw ENexoXmlException(u"Erro ao criar o analisador XML"_s);
    // Deliberately absent: XML_PARSE_NOENT, XML_PARSE_DTDLOAD, XML_PARSE_DTDATTR, XML_PARSE_DTDVALID
    // and XML_PARSE_HUGE. NODICT keeps names in the nodes themselves, so nodes can move between
    // documents safely.
    const int opcoes = XML_PARSE_NONET | XML_PARSE_NODICT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr doc = xmlCtxtReadMemory(contexto.get(), bytes.constData(), int(bytes.size()), nullptr, codificacao, opcoes);
    // Both tests are needed: a document pointer alone does not prove that the text was well
    // formed.
    if (doc == nullptr || !contexto->wellFormed) {
        const QString mensagem = mensagemDoErro(xmlCtxtGetLastError(contexto.get()), u"XML inválido"_s);
        // Freeing the parser context does not free the document, so it is released by hand before
        // the throw.
        if (doc != nullptr)
            xmlFreeDoc(doc);
        throw ENexoXmlException(mensagem);
    }
    if (xmlDocGetRootElement(doc) == nullptr) {
        xmlFreeDoc(doc);
        throw ENexoXmlException(u"Documento XML sem elemento raiz"_s);
    }
    return doc;
}

QByteArray NexoLibXml::serializar(xmlDocPtr doc, xmlNodePtr no, int opcoes)
{
    iniciar();
    std::unique_ptr<xmlBuffer, void (*)(xmlBufferPtr)> buffer(xmlBufferCreate(), xmlBufferFree);
    xmlSaveCtxtPtr contexto = buffer ? xmlSaveToBuffer(buffer.get(), "UTF-8", opcoes) : nullptr;
    if (contexto == nullptr)
        throw ENexoXmlException(mensagemDoErro(xmlGetLastError(), u"Erro ao salvar o XML"_s));
    // When a node is given it alone is saved and doc plays no part.
    const long resultado = no != nullptr ? xmlSaveTree(contexto, no) : xmlSaveDoc(contexto, doc);
    // xmlSaveClose stands first so that it runs even after a failed save. It flushes pending
    // output into the buffer and frees the context, so the buffer must not be read before it.
    if (xmlSaveClose(contexto) < 0 || resultado < 0)
        throw ENexoXmlException(mensagemDoErro(xmlGetLastError(), u"Erro ao salvar o XML"_s));
    return QByteArray(reinterpret_cast<const char *>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
}

QString NexoLibXml::texto(xmlNodePtr no)
{
    if (no == nullptr)
        return {};
    QByteArray saida;
    switch (no->type) {
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
        // Starting at the children keeps the siblings of the node itself out of the result.
        juntarTexto(no->children, saida);
        break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        if (no->content != nullptr)
            saida = reinterpret_cast<const char *>(no->content);
        break;
    default:
        break;
    }
    return deUtf8(saida);
}

QString NexoLibXml::textoAtributo(xmlAttrPtr atributo)
{
    if (atributo == nullptr)
        return {};
    QByteArray saida;
    // libxml2 keeps an attribute's value as a list of child nodes, so the same walk collects it.
    juntarTexto(atributo->children, saida);
    return deUtf8(saida);
}

void NexoLibXml::trocarNamespace(xmlNodePtr elemento, xmlNsPtr antigo, xmlNsPtr novo)
{
    if (elemento == nullptr || elemento->type != XML_ELEMENT_NODE)
        return;
    // Namespaces are compared by pointer, not by URI: a separate declaration of the same URI is
    // left alone. A null antigo matches nodes that have no namespace.
    if (elemento->ns == antigo)
        elemento->ns = novo;
    for (xmlAttrPtr atributo = elemento->properties; atributo != nullptr; atributo = atributo->next) {
        if (atributo->ns == antigo)
            atributo->ns = novo;
    }
    // Text, comments and other non-element children come straight back from the type test at the
    // top.
    for (xmlNodePtr filho = elemento->children; filho != nullptr; filho = filho->next)
        trocarNamespace(filho, antigo, novo);
}

QString NexoLibXml::deUtf8(const xmlChar *texto)
{
    return texto == nullptr ? QString() : deUtf8(QByteArray(reinterpret_cast<const char *>(texto)));
}

QString NexoLibXml::deUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call.
    QStringDecoder decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString resultado = decodificador(bytes);
    // hasError is meaningful only after the conversion above has run. One bad sequence sends the
    // whole text to Latin-1: a lone byte E9 becomes "é", but valid two-byte characters in the same
    // text then become two characters each.
    return decodificador.hasError() ? QString::fromLatin1(bytes) : resultado;
}

}  // namespace kivo
