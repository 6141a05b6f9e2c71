#pragma once

#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

namespace kivo {

// The owning list behind every repeated group of the NF-e document. Items are held one by one, so a
// reference returned by New stays valid while more items are added; copies are deep (Assign), so two
// documents never share an item.
template <typename T>
class TNFeLista {
public:
    TNFeLista() = default;
    TNFeLista(const TNFeLista &outra) { Assign(outra); }
    TNFeLista &operator=(const TNFeLista &outra)
    {
        Assign(outra);
        return *this;
    }
    TNFeLista(TNFeLista &&) noexcept = default;
    TNFeLista &operator=(TNFeLista &&) noexcept = default;

    // A new item with its defaults, appended.
    T &New()
    {
        m_itens.push_back(std::make_unique<T>());
        return *m_itens.back();
    }
    T &Add() { return New(); }

    // The item at a zero-based position; std::out_of_range outside 0 .. Count - 1.
    T &Items(qsizetype indice) { return *m_itens.at(posicao(indice)); }
    const T &Items(qsizetype indice) const { return *m_itens.at(posicao(indice)); }
    T &operator[](qsizetype indice) { return Items(indice); }
    const T &operator[](qsizetype indice) const { return Items(indice); }
    // Puts a copy of the item in place of the one held there.
    void SetItem(qsizetype indice, const T &item) { *m_itens.at(posicao(indice)) = item; }
    void Delete(qsizetype indice) { m_itens.erase(m_itens.begin() + qsizetype(posicao(indice))); }

    qsizetype Count() const { return qsizetype(m_itens.size()); }
    bool isEmpty() const { return m_itens.empty(); }
    void Clear() { m_itens.clear(); }

    void Assign(const TNFeLista &Source)
    {
        if (&Source == this)
            return;
        std::vector<std::unique_ptr<T>> copia;
        copia.reserve(Source.m_itens.size());
        for (const auto &item : Source.m_itens)
            copia.push_back(std::make_unique<T>(*item));
        m_itens = std::move(copia);
    }

    // Range-for over the items.
    template <typename Base, typename V>
    class Iterador {
    public:
        explicit Iterador(Base it) : m_it(it) {}
        V &operator*() const { return **m_it; }
        V *operator->() const { return m_it->get(); }
        Iterador &operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const Iterador &outro) const { return m_it == outro.m_it; }

    private:
        Base m_it;
    };
    using iterator = Iterador<typename std::vector<std::unique_ptr<T>>::iterator, T>;
    using const_iterator = Iterador<typename std::vector<std::unique_ptr<T>>::const_iterator, const T>;
    iterator begin() { return iterator(m_itens.begin()); }
    iterator end() { return iterator(m_itens.end()); }
    const_iterator begin() const { return const_iterator(m_itens.begin()); }
    const_iterator end() const { return const_iterator(m_itens.end()); }

private:
    size_t posicao(qsizetype indice) const
    {
        if (indice < 0 || size_t(indice) >= m_itens.size())
            throw std::out_of_range("Índice fora dos limites da lista (" + std::to_string(indice) + ")");
        return size_t(indice);
    }

    std::vector<std::unique_ptr<T>> m_itens;
};

}  // namespace kivo
