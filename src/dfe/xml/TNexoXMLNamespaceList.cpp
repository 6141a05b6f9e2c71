/*
 * Keeps two views of one element's namespace declarations in step: the vector of wrappers and
 * libxml2's nsDef chain. Adding is left to the node's SetNamespace, which updates both; removal
 * edits both here.
 */
#include "dfe/xml/TNexoXMLNamespaceList.h"

#include "dfe/xml/ENexoXmlException.h"
#include "dfe/xml/NexoLibXml.h"
#include "dfe/xml/TNexoXmlNamespace.h"
#include "dfe/xml/TNexoXmlNode.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNexoXMLNamespaceList::TNexoXMLNamespaceList(TNexoXmlNode *no) : m_no(no) {}
TNexoXMLNamespaceList::~TNexoXMLNamespaceList() = default;

TNexoXmlNamespace *TNexoXMLNamespaceList::Add(const QString &ANamespace, const QString &APrefix)
{
    return m_no->SetNamespace(ANamespace, APrefix);
}

void TNexoXMLNamespaceList::Remove(TNexoXmlNamespace *Item)
{
    for (auto it = m_itens.begin(); it != m_itens.end(); ++it) {
        if (it->get() != Item)
            continue;
        xmlNodePtr no = m_no->xmlNode();
        xmlNsPtr ns = Item->xmlNs();
        // elo points at the link itself, not at the declaration, so removing the first one needs
        // no special case.
        for (xmlNsPtr *elo = &no->nsDef; *elo != nullptr; elo = &(*elo)->next) {
            if (*elo == ns) {
                *elo = ns->next;
                break;
            }
        }
        ns->next = nullptr;
        // Whatever still refers to the declaration must let go before xmlFreeNs, or it would keep
        // a dangling pointer.
        NexoLibXml::trocarNamespace(no, ns, nullptr);
        xmlFreeNs(ns);
        m_itens.erase(it);
        return;
    }
    throw ENexoXmlException(u"Item não se encontra na lista."_s);
}

}  // namespace kivo
