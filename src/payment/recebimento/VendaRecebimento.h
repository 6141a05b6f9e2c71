#pragma once

#include "platform/data/Dataset.h"
#include "platform/money/Currency.h"
#include "sale/venda/TotalVenda.h"

#include <QString>

namespace kivo {

class TDados;

// The sale row of the payment screen (`qry_venda`: VENDAS_MASTER with the customer's RAZAO and
// CNPJ, the salesperson and the delivery person) with its post rule: TOTAL is SUBTOTAL minus
// DESCONTO plus ACRESCIMO, and a customer other than the default one gives the sale his
// CPF/CNPJ digits in CPF_NOTA. Also the discount and surcharge rules of the screen.
class VendaRecebimento {
public:
    explicit VendaRecebimento(TDados &dados);

    // The payment screen's lists: the active payment methods, by code; the customers who may
    // buy (or pay in instalments), by name or CNPJ (:RAZAO, :CNPJ), by name.
    static void preparaFormas(Dataset &formas);
    static void preparaClientes(Dataset &clientes);

    // Opens the sale row; `total` is the sale's total the screen was asked to collect.
    void abre(int idVenda, const TotalVenda &total);
    void reabre();  // reads the row again (after a booking was undone)
    int idVenda() const { return m_idVenda; }

    Dataset qry_venda;

    // VENDAS_PARAMETROS.CLIENTE_PADRAO of the company; 0 when not set.
    int clientePadrao();
    int idCliente() const;
    // True when the sale has a customer of its own (not empty and not the default one).
    bool temClienteReal();

    // The sale's total with the discount and surcharge as they stand on this screen.
    TotalVenda total() const;
    // The amount to collect: that total's.
    Currency fatura() const { return total().total(); }

    // Leaving the discount and surcharge edits: the value typed is already in the field. Each
    // returns the refusal message, empty when the value was taken.
    QString saiPercentualDesconto();
    QString saiDesconto();
    QString saiPercentualAcrescimo();
    QString saiAcrescimo();

    // Sale's customer: ID_CLIENTE, NOME and CPF_NOTA, posted.
    void atribuiCliente(int codigo, const QString &razao, const QString &cnpj);
    // Posts TROCO (the post rule sets TOTAL).
    void gravaTroco(Currency troco);
    void posta();

private:
    Decimal valor(const char *campo) const;
    void setValor(const char *campo, const Decimal &valor);
    void editando();
    QString recusaNegativo(const char *campo);

    TDados &m_dados;
    int m_idVenda = 0;
    TotalVenda m_total;
};

}  // namespace kivo
