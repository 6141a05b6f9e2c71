/*
 * Keeps the codes and ordinals of one enumeration in two parallel lists and hands them to the
 * generic lookups, casting members to int and back.
 */
#pragma once

#include "dfe/tabelas/Conversao.h"

#include <initializer_list>
#include <utility>

namespace kivo {

// One code family: the rows (code, member) in table order, converted by the generic routines.
template <typename E>
class TabelaConversao {
public:
    TabelaConversao() = default;
    TabelaConversao(std::initializer_list<std::pair<QString, E>> linhas)
    {
        for (const auto &[codigo, valor] : linhas)
            adicionar(codigo, valor);
    }

    void adicionar(const QString &codigo, E valor)
    {
        // Both lists must grow together, because index i is one row across the two. Duplicates are
        // kept: of two rows with the same code, the one added last is read.
        m_codigos.append(codigo);
        m_valores.append(static_cast<int>(valor));
    }

    QString paraTexto(E valor) const { return EnumeradoParaTexto(static_cast<int>(valor), m_codigos, m_valores); }

    E paraEnumerado(bool &ok, const QString &texto) const
    {
        return static_cast<E>(TextoParaEnumerado(ok, texto, m_codigos, m_valores));
    }

    const QStringList &codigos() const { return m_codigos; }
    const QList<int> &valores() const { return m_valores; }

private:
    QStringList m_codigos;
    QList<int> m_valores;
};

}  // namespace kivo
