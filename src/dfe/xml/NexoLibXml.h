#pragma once

// libxml2 as the XML object model uses it. Included only by the model's own sources, so the rest of
// the program never sees libxml2's headers.

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

namespace kivo {

class NexoLibXml {
public:
    // Initialises libxml2 once for the process.
    static void iniciar();

    // Parses XML that came from outside (the authority's answers, files a user loads). Each parse runs
    // with its own options: no network, no DTD loading, no entity substitution, no default attributes
    // from a DTD; nothing process-wide is switched. An entity reference stays a reference node and is
    // never expanded. `codificacao` forces the encoding (nullptr: the one the text declares).
    // Raises ENexoXmlException with libxml2's message when the text is not well formed or has no root.
    static xmlDocPtr analisar(const QByteArray &bytes, const char *codificacao);

    // Serialises a whole document (no = nullptr) or one node, in UTF-8, with libxml2's save options.
    // Raises ENexoXmlException when libxml2 fails.
    static QByteArray serializar(xmlDocPtr doc, xmlNodePtr no, int opcoes);

    // The text of a node and its descendants (text and CDATA), or of an attribute's value. Entity
    // references count as nothing: a reference is never expanded, so a crafted DTD cannot blow up.
    static QString texto(xmlNodePtr no);
    static QString textoAtributo(xmlAttrPtr atributo);

    // The element, its attributes and its subtree, where they were in the namespace `antigo`, move to
    // `novo` (nullptr: no namespace), before `antigo` is freed or replaced.
    static void trocarNamespace(xmlNodePtr elemento, xmlNsPtr antigo, xmlNsPtr novo);

    static QByteArray utf8(const QString &texto) { return texto.toUtf8(); }
    // UTF-8 from libxml2; bytes that are not UTF-8 are taken one character per byte.
    static QString deUtf8(const xmlChar *texto);
    static QString deUtf8(const QByteArray &bytes);
    static const xmlChar *x(const QByteArray &bytes) { return reinterpret_cast<const xmlChar *>(bytes.constData()); }
};

}  // namespace kivo
