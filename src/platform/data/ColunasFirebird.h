#pragma once

#include <QList>
#include <QString>

#include <optional>

class QSqlQuery;

namespace kivo {

// The columns of an executed query, read from the statement Firebird prepared. The Qt driver's own
// description (QSqlQuery::record) runs one more query on the system tables for every numeric
// column, each time it is asked: on a row of a sale that is dozens of statements per read.
class ColunasFirebird {
public:
    struct Coluna {
        QString nome;    // the alias the statement gives the column
        QString tabela;  // empty for an expression
        int tipo = 0;    // Firebird's SQL type code, lowest bit "nullable"
        int escala = 0;  // decimal places of a numeric; the character set of a text blob
        int tamanho = 0; // bytes
    };

    // Empty when the query is not a Firebird statement (another driver).
    static std::optional<QList<Coluna>> descrever(const QSqlQuery &query);
};

}  // namespace kivo
