#pragma once

#include "platform/data/Dataset.h"

#include <QString>

namespace kivo {

class ConfiguracoesLoja;
class TDados;

// The detailed product search: active products with CODIGO, DESCRICAO, MARCA, PR_VENDA,
// QTD_ATUAL, REFERENCIA and CODBARRA, by description. With the company's PESQUISA_POR_PARTE
// the texts match anywhere, otherwise from their start; with CHECA_ESTOQUE_FISCAL 'N' only
// products in stock are listed.
class PesquisaProdutos {
public:
    // What was typed in each field; an empty field filters nothing.
    struct Filtro {
        QString codigo;
        QString descricao;
        QString referencia;
        QString aplicacao;
        QString marca;
        QString codBarra;
    };

    PesquisaProdutos(TDados &dados, ConfiguracoesLoja &configuracoes);
    PesquisaProdutos(const PesquisaProdutos &) = delete;
    PesquisaProdutos &operator=(const PesquisaProdutos &) = delete;

    Dataset produtos;

    void filtra(const Filtro &filtro);
    // The barcode of the current product; empty when there is none or no product.
    QString codigoDeBarras() const;

private:
    ConfiguracoesLoja &m_configuracoes;
};

}  // namespace kivo
