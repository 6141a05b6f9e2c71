#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace kivo {

class TNexoXmlNamespace;
class TNexoXmlNode;

// The namespace declarations made on an element. The list owns their wrappers.
class TNexoXMLNamespaceList {
public:
    explicit TNexoXMLNamespaceList(TNexoXmlNode *no);
    ~TNexoXMLNamespaceList();
    TNexoXMLNamespaceList(const TNexoXMLNamespaceList &) = delete;
    TNexoXMLNamespaceList &operator=(const TNexoXMLNamespaceList &) = delete;

    int Count() const { return int(m_itens.size()); }
    TNexoXmlNamespace *Items(int indice) const { return m_itens.at(size_t(indice)).get(); }

    // Declares the namespace on the element (TNexoXmlNode::SetNamespace).
    TNexoXmlNamespace *Add(const QString &ANamespace, const QString &APrefix = QString());
    // Removes the declaration from the element and frees it; elements and attributes that were in
    // it lose their namespace. Raises ENexoXmlException "Item não se encontra na lista." for a
    // declaration of another list.
    void Remove(TNexoXmlNamespace *Item);

    auto begin() const { return m_itens.begin(); }
    auto end() const { return m_itens.end(); }

private:
    friend class TNexoXmlNode;
    friend class TNexoXmlNamespace;
    TNexoXmlNode *m_no;
    std::vector<std::unique_ptr<TNexoXmlNamespace>> m_itens;
};

}  // namespace kivo
