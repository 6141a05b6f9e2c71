#pragma once

#include <functional>

#include <QString>

namespace kivo {

class Connection;

// Next values of the bank-collection tables: the largest value + 1, 1 when there is none.
class TDB {
public:
    explicit TDB(Connection &conexao) : m_conexao([&conexao]() -> Connection & { return conexao; }) {}
    // The connection as it is when a key is drawn (the start-up's object exists before it).
    explicit TDB(std::function<Connection &()> conexao) : m_conexao(std::move(conexao)) {}
    // Table and column must be one of the collection tables' key columns (they cannot be bound);
    // the condition is a column of that table compared for equality with a bound value.
    // Empty names: "Erro com a função Máximo, paramentros informados."; a failure of the query:
    // "Erro com a função Máximo, erro na execução :" + CR LF + its message.
    int GetMaximo(const QString &vTabela, const QString &vCampo, const QString &vColunaCondicao = {},
                  const QVariant &vValorCondicao = {});

private:
    std::function<Connection &()> m_conexao;
};

}  // namespace kivo
