#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace kivo {

class TNexoXmlAttribute;
class TNexoXmlNode;

// The attributes of an element. The list owns their wrappers.
class TNexoXMLAttributeList {
public:
    explicit TNexoXMLAttributeList(TNexoXmlNode *no);
    ~TNexoXMLAttributeList();
    TNexoXMLAttributeList(const TNexoXMLAttributeList &) = delete;
    TNexoXMLAttributeList &operator=(const TNexoXMLAttributeList &) = delete;

    int Count() const { return int(m_itens.size()); }
    TNexoXmlAttribute *Items(int indice) const { return m_itens.at(size_t(indice)).get(); }
    // The first attribute of that name (with case); nullptr when none.
    TNexoXmlAttribute *Items(const QString &AName) const;
    TNexoXmlAttribute *GetItem(const QString &AName) const { return Items(AName); }

    // Removes the attribute from the element and frees it. Raises ENexoXmlException
    // "Item não se encontra na lista." for an attribute of another list.
    void Remove(TNexoXmlAttribute *Item);

    auto begin() const { return m_itens.begin(); }
    auto end() const { return m_itens.end(); }

private:
    friend class TNexoXmlNode;
    friend class TNexoXmlAttribute;
    TNexoXmlNode *m_no;
    std::vector<std::unique_ptr<TNexoXmlAttribute>> m_itens;
};

}  // namespace kivo
