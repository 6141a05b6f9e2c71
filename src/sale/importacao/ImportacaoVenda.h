#pragma once

#include "platform/money/Decimal.h"
#include "sale/venda/EstoqueItemVenda.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kivo {

class VendaPDV;

// Work started elsewhere brought into the checkout's current sale (VendaPDV):
//  - an earlier sale or order of this company, re-opened as the sale being typed. Its payments
//    (VENDAS_FPG) go with its cash, movement and receivable rows in one transaction, so paying
//    it again counts once; another operator's open sale is not taken, and neither is a sale
//    whose NFC-e was issued (authorised, or stored in contingency with its signed XML);
//  - a closed budget or service order, whose lines are copied into the current sale.
// Refusals throw ErroVenda with the text the operator sees; nothing of that import is written.
class ImportacaoVenda {
public:
    struct Linha {
        int codigo = 0;
        QDate data;
        Decimal total;
    };

    explicit ImportacaoVenda(VendaPDV &venda);

    // The lists of the three pages, for the period. The orders leave out the sales whose NFC-e
    // holds them (they would be refused when picked).
    QList<Linha> pedidos(const QDate &de, const QDate &ate) const;
    QList<Linha> orcamentos(const QDate &de, const QDate &ate) const;
    QList<Linha> ordensServico(const QDate &de, const QDate &ate) const;
    // The company sells clothes: the budget button reads "CONDICIONAL [F3]".
    bool lojaRoupa() const;

    // Reopens the sale as the one being typed; false when the operator declined the question
    // about its receivables (nothing changed then).
    bool importaPedido(int codigo);
    // The numbers (DOC, else the key) of the sale's receivables, which an import voids.
    QStringList boletosDaVenda(int codigo) const;
    // Copies the budget's lines; false when a line without stock stopped the copy (the
    // message was shown; the lines before it stay).
    bool importaOrcamento(int codigo);
    void importaOS(int codigo);

private:
    // Whether the sale's first NFC-e record, in this state and with a signed XML or not, keeps
    // the sale from being imported.
    static bool nfceRetemVenda(const QString &situacao, bool assinada);
    int venda() const;
    int empresa() const;
    // "Deseja Excluir os Itens...": on yes the current sale's lines go, their stock booked back.
    void perguntaExcluiItens(const QString &pergunta);
    int insereLinha(int produto, const Decimal &qtd, const Decimal &preco, int grade, bool os);
    // The sale's totals with `desconto`, and the sale shown again as stored.
    void fechaTotais(const Decimal &desconto);
    void reabre();

    VendaPDV &m_venda;
    EstoqueItemVenda m_estoque;
};

}  // namespace kivo
