#pragma once

#include "platform/data/Dataset.h"

#include <QString>

namespace kivo {

struct SessaoCaixa;
class TDados;

// The back-office queries of the main data module, on its connection, with the rules every
// screen that posts through them gets: keys of new rows, their defaults, the detail lists read
// again with their master, calculated texts, the cap of five fields per label, and a commit
// after each post (and delete where it says so). The checkout itself opens none of them.
class DadosRetaguarda {
public:
    DadosRetaguarda(TDados &dados, const SessaoCaixa &sessao);

    // The label field's column for what the operator chose ("PREÇO" -> "PR_VENDA"); empty for
    // anything else.
    static QString campoEtiqueta(const QString &descricao);
    // At most this many fields on one label.
    static constexpr int camposPorEtiqueta = 5;

    Dataset qryCP;           // payables (CPAGAR)
    Dataset qryCPPagamento;  // payments of qryCP's current payable
    Dataset qryEtiqueta;     // labels
    Dataset qryEtq_Campos;   // fields of qryEtiqueta's current label
    Dataset qryEtq_impressao;  // the same fields, as the label printout reads them
    Dataset qryGrupo;        // product groups of the company
    Dataset qrySabores;      // flavours of qryGrupo's current group
    Dataset qryProd;         // products of the company (the budget items' look-up)
    Dataset qryItensO;       // budget items (ORCAMENTO_ITEM) of budget :FK_ORCAMENTO
    Dataset qryOrcamento;    // budgets
    Dataset qryMesas;        // restaurant tables
    Dataset qryTransp;       // carriers
    Dataset qryMotorista;    // drivers of qryTransp's current carrier
    Dataset qryVeiculos;     // vehicles (tractors)
    Dataset qryVeiculos_Reboque;  // trailers of qryVeiculos' current tractor
    Dataset qryProdutos;     // products
    Dataset qryUnidade;      // units (look-up of qryProdutos)
    Dataset qryFornecedor;   // suppliers (look-up of qryProdutos)
    Dataset qrySped_Config;  // the company's SPED settings
    Dataset qryEntregador;   // delivery people
    Dataset qryTelas;        // screens and their menu groups

private:
    void preparaConsultas();
    void instalaRegras();

    TDados &m_dados;
    const SessaoCaixa &m_sessao;
};

}  // namespace kivo
