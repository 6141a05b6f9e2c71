#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace kivo {

class Connection;
class Report;
class ReportRows;

// The identified sales of the report parameter form (kinds "1", "2" and "4"): the checkout's
// sales and the NF-e issued outside a sale, of identified customers only (never the
// anonymous CPF/CNPJ), with their items and payments for the detailed layout.
class RelatorioVendas {
public:
    enum class Ordem { Data, Valor };
    struct Filtro {
        int cliente = 0;   // 0: every customer
        int vendedor = 0;  // 0: every seller
        bool periodo = false;
        QDate inicio;
        QDate fim;
        Ordem ordem = Ordem::Data;
        bool detalhado = false;
    };

    static QString modelo(bool detalhado);  // the template the program names

    explicit RelatorioVendas(Connection &connection) : m_connection(connection) {}

    // The choices of the form, code and name by name: customers (PESSOA.CLI 'S') and the
    // company's sellers.
    QList<QPair<int, QString>> clientes() const;
    QList<QPair<int, QString>> vendedores(int empresa) const;

    // TIPO ('PDV' or 'NFE'), ID, DATA, NUMERO, CNPJ, CLIENTE, VENDEDOR, SUBTOTAL, DESCONTO,
    // ACRESCIMO, TOTAL; by date and number, or by total (largest first) and number.
    std::shared_ptr<ReportRows> vendas(const Filtro &filtro) const;
    // ITEM, PRODUTO, DESCRICAO, UNIDADE, QTD, PRECO, TOTAL of one row of vendas().
    std::shared_ptr<ReportRows> itens(const QString &tipo, int id) const;
    // FORMA, VALOR: the payments above 0 of a sale (the NF-e keep none of their own here).
    std::shared_ptr<ReportRows> pagamentos(const QString &tipo, int id) const;

    // Loads the template and gives it its data: EMPRESA, VENDAS, ITENS and PAGAMENTOS (those two
    // follow the current sale) and the variables PARAMETRO and TITULO.
    void montar(Report &report, const Filtro &filtro, int empresa, const QString &parametro, const QString &titulo) const;

private:
    Connection &m_connection;
};

}  // namespace kivo
