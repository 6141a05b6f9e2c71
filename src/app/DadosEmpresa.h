#pragma once

#include "platform/money/Decimal.h"

#include <QString>
#include <QVariantMap>

namespace kivo {

// The company row (EMPRESA) as the checkout uses it, read into plain values. Switches are the
// suite's 'S'/'N' columns: true only for 'S' unless said otherwise; a missing row leaves
// everything empty, zero or false.
struct DadosEmpresa {
    int codigo = 0;
    QString razao;
    QString fantasia;
    QString cnpj;
    QString endereco;
    QString numero;
    QString bairro;
    QString cidade;
    QString uf;
    QString fone;

    // Cash book: accounts and plans, and what goes to the receivables.
    int caixaGeral = 0;     // ID_CAIXA_GERAL
    int planoAbertura = 0;  // ID_PLANO_ABERTURA
    int planoVenda = 0;     // ID_PLANO_VENDA
    int planoTaxa = 0;      // ID_PLANO_TAXA_CARTAO
    bool lancaCartao = false;  // LANCAR_CARTAO_CR
    bool lancaPix = false;     // LANCA_PIX_CR
    bool checaLimite = false;  // CHECA_LIMITE
    int carenciaJuros = 0;     // CARENCIA_JUROS (days)
    Decimal jurosDia;          // JUROS_DIA

    // The sale screen.
    bool quantidadeDuasCasas = false;      // QTDE_CASA_DECIMAL = 2 (else three)
    QString caixaRapido;                   // CAIXA_RAPIDO as stored: the entry area starts in this mode
    bool checaEstoqueFiscal = true;        // CHECA_ESTOQUE_FISCAL: only 'N' turns it off
    bool bloquearEstoqueNegativo = false;  // BLOQUEAR_ESTOQUE_NEGATIVO
    bool descontoProdPromo = false;        // DESCONTO_PROD_PROMO
    bool descontoItemPdv = false;          // DESCONTO_ITEM_PDV
    bool excluiPdv = false;                // EXCLUI_PDV
    bool somPdv = false;                    // SOM_PDV
    bool pesquisaPorCodbarra = false;      // PESQUISA_POR_CODBARRA
    bool pesquisaPorParte = false;         // PESQUISA_POR_PARTE
    bool lerPeso = false;                  // LER_PESO
    bool multiIdioma = false;              // MULTI_IDIOMA

    // Payment, receipts and the cash summary.
    bool mostrarTroco = false;        // MOSTRAR_TROCO
    bool itensPrazo = false;          // ITENS_PRAZO
    bool segundaViaNfce = false;      // SEGUNDA_VIA_NFCE
    bool emissaoCarneBoleto = false;  // EMISSAO_CARNE_BOLETO
    bool exibeResumoCaixa = false;    // EXIBE_RESUMO_CAIXA
    bool itensVendaFechar = false;    // ITENS_VENDA_FECHAR

    // The customer form.
    bool bloquearCpf = false;  // BLOQUEAR_CPF: a second person with the same CPF/CNPJ is refused
    QString tipoPessoa;        // TIPO_PESSOA: the person type a new row starts with

    // From one row, by column name (upper case); absent columns count as NULL.
    static DadosEmpresa deLinha(const QVariantMap &linha);
};

}  // namespace kivo
