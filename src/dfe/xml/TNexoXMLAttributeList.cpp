/*
 * Finds and removes a node's attribute wrappers by walking the list it holds. A pointer from Items
 * is only lent, and must not be used after Remove has taken that item.
 */
#include "dfe/xml/TNexoXMLAttributeList.h"

#include "dfe/xml/ENexoXmlException.h"
#include "dfe/xml/TNexoXmlAttribute.h"

#include <libxml/tree.h>

using namespace Qt::StringLiterals;

namespace kivo {

TNexoXMLAttributeList::TNexoXMLAttributeList(TNexoXmlNode *no) : m_no(no) {}
TNexoXMLAttributeList::~TNexoXMLAttributeList() = default;

TNexoXmlAttribute *TNexoXMLAttributeList::Items(const QString &AName) const
{
    for (const auto &item : m_itens) {
        if (item->Name() == AName)
            return item.get();
    }
    return nullptr;
}

void TNexoXMLAttributeList::Remove(TNexoXmlAttribute *Item)
{
    for (auto it = m_itens.begin(); it != m_itens.end(); ++it) {
        if (it->get() == Item) {
            // Must come before the erase, while the wrapper can still supply its libxml2
            // attribute; xmlRemoveProp unlinks that attribute and frees it.
            xmlRemoveProp(Item->xmlAttr());
            m_itens.erase(it);
            return;
        }
    }
    throw ENexoXmlException(u"Item não se encontra na lista."_s);
}

}  // namespace kivo
