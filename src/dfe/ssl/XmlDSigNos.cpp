/*
 * Name and namespace tests over a libxml2 tree, which encontrar walks by asking ehElemento at each
 * node.
 */
#include "dfe/ssl/XmlDSigNos.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::xmldsig {

QString nomeLocal(const QString &nome)
{
    const qsizetype p = nome.indexOf(u':');
    return p >= 0 ? nome.mid(p + 1) : nome;
}

// libxml2 keeps the prefix out of no->name, so nome must come without one; when ns is given, an
// element in no namespace fails.
bool ehElemento(xmlNodePtr no, const QByteArray &nome, const char *ns)
{
    if (no->type != XML_ELEMENT_NODE || xmlStrcmp(no->name, reinterpret_cast<const xmlChar *>(nome.constData())) != 0)
        return false;
    return !ns || (no->ns && xmlStrcmp(no->ns->href, reinterpret_cast<const xmlChar *>(ns)) == 0);
}

xmlNodePtr encontrar(xmlNodePtr inicio, const QByteArray &nome, const char *ns)
{
    for (xmlNodePtr no = inicio; no; no = no->next) {
        if (ehElemento(no, nome, ns))
            return no;
        // Children are searched before the next sibling, so the match is the first in document
        // order.
        if (xmlNodePtr achado = encontrar(no->children, nome, ns))
            return achado;
    }
    return nullptr;
}

bool declaraUtf8(const QString &xml)
{
    const QString inicio = xml.left(50).toLower();
    const qsizetype enc = inicio.indexOf(u"encoding"_s);
    return enc >= 0 && inicio.indexOf(u"utf-8"_s, enc) > enc;
}

}  // namespace kivo::xmldsig
