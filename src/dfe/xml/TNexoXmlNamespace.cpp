/*
 * Changes a namespace declaration by building a replacement, since both setters lead to substituir
 * with one value new and the other read back. The replacement takes the old declaration's place in
 * the element's nsDef chain, its users are moved over, and only then is the old one freed. For
 * example, setPrefixo("ds") on xmlns="urn:a" gives xmlns:ds="urn:a".
 */
#include "dfe/xml/TNexoXmlNamespace.h"

#include "dfe/xml/ENexoXmlException.h"
#include "dfe/xml/NexoLibXml.h"
#include "dfe/xml/TNexoXmlNode.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNexoXmlNamespace::TNexoXmlNamespace(TNexoXmlNode *no, _xmlNs *ns) : m_no(no), m_ns(ns) {}

QString TNexoXmlNamespace::Prefixo() const { return NexoLibXml::deUtf8(m_ns->prefix); }

QString TNexoXmlNamespace::Content() const { return NexoLibXml::deUtf8(m_ns->href); }

void TNexoXmlNamespace::setPrefixo(const QString &APrefixo) { substituir(Content(), APrefixo); }

void TNexoXmlNamespace::setContent(const QString &AContent) { substituir(AContent, Prefixo()); }

void TNexoXmlNamespace::substituir(const QString &href, const QString &prefixo)
{
    if (href.trimmed().isEmpty())
        throw ENexoXmlException(u"Erro Namespace não pode ser vazio ou nulo"_s);
    const QString prefixoLimpo = prefixo.trimmed();
    xmlNodePtr elemento = m_no->xmlNode();
    // Another declaration of the same prefix on this element would make two of them.
    for (xmlNsPtr outro = elemento->nsDef; outro != nullptr; outro = outro->next) {
        if (outro != m_ns && NexoLibXml::deUtf8(outro->prefix) == prefixoLimpo)
            throw ENexoXmlException(u"Erro ao adicionar namespace"_s);
    }
    const QByteArray prefixoUtf8 = NexoLibXml::utf8(prefixoLimpo);
    // Created without an element on purpose: the old declaration is still in place, and libxml2
    // would refuse a second one with the same prefix, as happens when only the content changes.
    xmlNsPtr novo = xmlNewNs(nullptr, NexoLibXml::x(NexoLibXml::utf8(href)),
                             prefixoLimpo.isEmpty() ? nullptr : NexoLibXml::x(prefixoUtf8));
    if (novo == nullptr)
        throw ENexoXmlException(u"Erro ao adicionar namespace"_s);
    for (xmlNsPtr *elo = &elemento->nsDef; *elo != nullptr; elo = &(*elo)->next) {
        if (*elo == m_ns) {
            // The new declaration takes over the rest of the chain before it is linked in, which
            // keeps the order and loses no later declaration.
            novo->next = m_ns->next;
            *elo = novo;
            break;
        }
    }
    // Must run before xmlFreeNs, as elements and attributes refer to the declaration by pointer.
    NexoLibXml::trocarNamespace(elemento, m_ns, novo);
    m_ns->next = nullptr;
    xmlFreeNs(m_ns);
    m_ns = novo;
}

}  // namespace kivo
