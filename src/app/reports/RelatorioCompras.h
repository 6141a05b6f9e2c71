#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <utility>

namespace kivo {

class Connection;
class Report;
class ReportRows;

// The purchase history of the report parameter form (kind "3"): finished purchases with their
// supplier, by emission date, entry date or value, and for the detailed layout their items.
class RelatorioCompras {
public:
    enum class Ordem { Emissao, Entrada, Valor };
    struct Filtro {
        int fornecedor = 0;  // 0: every supplier
        bool periodo = false;
        QDate inicio;
        QDate fim;
        Ordem ordem = Ordem::Emissao;
        bool detalhado = false;
    };

    static QString modelo(bool detalhado);

    explicit RelatorioCompras(Connection &connection) : m_connection(connection) {}

    // The suppliers to choose from (PESSOA.FORN 'S'), code and name by name.
    QList<QPair<int, QString>> fornecedores() const;

    // The dates the period is applied to: the emission date, or the entry date for the order by
    // entry. The order by value takes the emission date, as the order by emission does.
    static QString colunaData(Ordem ordem);
    // Without "Informar Periodo": from the earliest to the latest date of finished purchases in
    // the column the period is applied to (invalid dates when there is none).
    std::pair<QDate, QDate> periodoCompleto(Ordem ordem) const;

    // CODIGO, DTEMISSAO, DTENTRADA, FKFORNECE, FORNECEDOR, TOTAL. The summary lists only
    // suppliers (PESSOA.FORN 'S'); the detailed one every finished purchase.
    std::shared_ptr<ReportRows> compras(const Filtro &filtro) const;
    // PRODUTO, DESCRICAO, QTD of one purchase.
    std::shared_ptr<ReportRows> itens(int compra) const;

    // Template and data: EMPRESA, COMPRAS, ITENS (following the current purchase), PARAMETRO, TITULO.
    void montar(Report &report, const Filtro &filtro, int empresa, const QString &parametro, const QString &titulo) const;

private:
    Connection &m_connection;
};

}  // namespace kivo
