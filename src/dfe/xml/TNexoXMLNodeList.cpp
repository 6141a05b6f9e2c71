/*
 * Searches and removes among a node's direct children by walking their wrappers in order;
 * grandchildren are not searched. TNexoXmlNode fills the list, and the pointers handed out are
 * borrowed: they end with the list or with Remove.
 */
#include "dfe/xml/TNexoXMLNodeList.h"

#include "dfe/xml/ENexoXmlException.h"
#include "dfe/xml/TNexoXmlNode.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNexoXMLNodeList::TNexoXMLNodeList() = default;
TNexoXMLNodeList::~TNexoXMLNodeList() = default;

TNexoXmlNode *TNexoXMLNodeList::Find(const QString &Name) const
{
    for (const auto &item : m_itens) {
        if (item->Name() == Name)
            return item.get();
    }
    return nullptr;
}

QList<TNexoXmlNode *> TNexoXMLNodeList::FindAll(const QString &Name) const
{
    QList<TNexoXmlNode *> encontrados;
    for (const auto &item : m_itens) {
        if (item->Name() == Name)
            encontrados.append(item.get());
    }
    return encontrados;
}

TNexoXmlNode *TNexoXMLNodeList::FindAnyNs(const QString &Name) const
{
    for (const auto &item : m_itens) {
        // Comparing local names lets "cStat" match both "cStat" and "ns2:cStat".
        if (item->LocalName() == Name)
            return item.get();
    }
    return nullptr;
}

QList<TNexoXmlNode *> TNexoXMLNodeList::FindAllAnyNs(const QString &Name) const
{
    QList<TNexoXmlNode *> encontrados;
    for (const auto &item : m_itens) {
        if (item->LocalName() == Name)
            encontrados.append(item.get());
    }
    return encontrados;
}

void TNexoXMLNodeList::Remove(TNexoXmlNode *Item)
{
    for (auto it = m_itens.begin(); it != m_itens.end(); ++it) {
        if (it->get() == Item) {
            // Erasing runs the wrapper's destructor, which unlinks and frees the libxml2 node
            // because m_liberarNo is still true. Item dangles afterwards.
            m_itens.erase(it);
            return;
        }
    }
    throw ENexoXmlException(u"Item não se encontra na lista."_s);
}

}  // namespace kivo
