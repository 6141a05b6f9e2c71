#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace kivo {

class Connection;
class Report;
class ReportRows;

// The fiscal stock report: per product what entered (fiscal purchases, entry adjustments,
// incoming NF-e) and what left (exit adjustments, NFC-e/SAT receipts, outgoing NF-e) in
// the company's documents, summed per product or listed per document. Whether an NF-e item
// moves stock in or out follows its CFOP: 1, 2 and 3 are entries, 5, 6 and 7 exits.
class RelatorioEstoqueFiscal {
public:
    enum class Opcao { Todos, Negativo, Zerado, Positivo };
    struct Filtro {
        int produto = 0;  // 0: every product
        bool detalhado = false;
        Opcao opcao = Opcao::Todos;  // the summary only
    };

    static QString modelo(bool detalhado);
    // The product parameter: the code, or "%" for every product.
    static QString parametroProduto(int produto);

    struct Produto {
        int codigo = 0;
        QString descricao;
        QString referencia;
    };

    explicit RelatorioEstoqueFiscal(Connection &connection) : m_connection(connection) {}

    // Every product to choose from, by description.
    QList<Produto> produtos() const;

    // CODIGO, DESCRICAO, REFERENCIA, UNIDADE, ENTRADAS, SAIDAS, SALDO by description.
    std::shared_ptr<ReportRows> resumido(const Filtro &filtro, int empresa) const;
    // CODIGO, DESCRICAO, TIPO ("COMPRA", "AJUSTE ENTRADA", "AJUSTE SAIDA", "NFCE/SAT",
    // "NFE ENTRADA", "NFE SAIDA"), DOCUMENTO, CHAVE, DATA, ENTRADA, SAIDA: one line per product
    // and document, by description and date.
    std::shared_ptr<ReportRows> detalhado(const Filtro &filtro, int empresa) const;

    // Template and data: EMPRESA and ESTOQUE.
    void montar(Report &report, const Filtro &filtro, int empresa) const;

private:
    Connection &m_connection;
};

}  // namespace kivo
