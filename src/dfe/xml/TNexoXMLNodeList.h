#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace kivo {

class TNexoXmlNode;

// The child nodes of a node, of every kind, in document order. The list owns their wrappers.
class TNexoXMLNodeList {
public:
    TNexoXMLNodeList();
    ~TNexoXMLNodeList();
    TNexoXMLNodeList(const TNexoXMLNodeList &) = delete;
    TNexoXMLNodeList &operator=(const TNexoXMLNodeList &) = delete;

    int Count() const { return int(m_itens.size()); }
    // The caller keeps the index within 0 .. Count() - 1.
    TNexoXmlNode *Items(int indice) const { return m_itens.at(size_t(indice)).get(); }
    TNexoXmlNode *operator[](int indice) const { return Items(indice); }

    // By qualified name ("ns2:cStat"), with case.
    TNexoXmlNode *Find(const QString &Name) const;
    QList<TNexoXmlNode *> FindAll(const QString &Name) const;
    // By local name, whatever the prefix or namespace.
    TNexoXmlNode *FindAnyNs(const QString &Name) const;
    QList<TNexoXmlNode *> FindAllAnyNs(const QString &Name) const;

    // Frees the node, with its subtree, in the tree and in the list; the others keep their order.
    // Raises ENexoXmlException "Item não se encontra na lista." for a node of another list.
    void Remove(TNexoXmlNode *Item);

    class Iterador {
    public:
        explicit Iterador(std::vector<std::unique_ptr<TNexoXmlNode>>::const_iterator it) : m_it(it) {}
        TNexoXmlNode *operator*() const { return m_it->get(); }
        Iterador &operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const Iterador &outro) const { return m_it != outro.m_it; }

    private:
        std::vector<std::unique_ptr<TNexoXmlNode>>::const_iterator m_it;
    };
    Iterador begin() const { return Iterador(m_itens.begin()); }
    Iterador end() const { return Iterador(m_itens.end()); }

private:
    friend class TNexoXmlNode;
    std::vector<std::unique_ptr<TNexoXmlNode>> m_itens;
};

}  // namespace kivo
