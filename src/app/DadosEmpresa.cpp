/*
 * Copies one company row, a map from column name to value, into a plain struct through the four
 * LinhaBanco readers inteiro, texto, sim and decimal. The result keeps no link to the row, so a
 * later change in the table shows only after deLinha() is called with a freshly read row. The
 * assignments don't depend on each other, so their order is free.
 */
#include "app/DadosEmpresa.h"

#include "app/LinhaBanco.h"

namespace kivo {

DadosEmpresa DadosEmpresa::deLinha(const QVariantMap &l)
{
    using L = LinhaBanco;
    DadosEmpresa e;
    e.codigo = L::inteiro(l, "CODIGO");
    e.razao = L::texto(l, "RAZAO");
    e.fantasia = L::texto(l, "FANTASIA");
    e.cnpj = L::texto(l, "CNPJ");
    e.endereco = L::texto(l, "ENDERECO");
    e.numero = L::texto(l, "NUMERO");
    e.bairro = L::texto(l, "BAIRRO");
    e.cidade = L::texto(l, "CIDADE");
    e.uf = L::texto(l, "UF");
    e.fone = L::texto(l, "FONE");

    e.caixaGeral = L::inteiro(l, "ID_CAIXA_GERAL");
    e.planoAbertura = L::inteiro(l, "ID_PLANO_ABERTURA");
    e.planoVenda = L::inteiro(l, "ID_PLANO_VENDA");
    e.planoTaxa = L::inteiro(l, "ID_PLANO_TAXA_CARTAO");
    e.lancaCartao = L::sim(l, "LANCAR_CARTAO_CR");
    e.lancaPix = L::sim(l, "LANCA_PIX_CR");
    e.checaLimite = L::sim(l, "CHECA_LIMITE");
    e.carenciaJuros = L::inteiro(l, "CARENCIA_JUROS");
    e.jurosDia = L::decimal(l, "JUROS_DIA");

    // Only the text "2" selects two decimals; "3", another value or an absent column leaves this
    // false.
    e.quantidadeDuasCasas = L::texto(l, "QTDE_CASA_DECIMAL") == u"2";
    e.caixaRapido = L::texto(l, "CAIXA_RAPIDO");
    // The test is turned round compared with sim(): an absent or empty column is not "N", so the
    // check stays on, as in the member's initial value.
    e.checaEstoqueFiscal = L::texto(l, "CHECA_ESTOQUE_FISCAL") != u"N";
    e.bloquearEstoqueNegativo = L::sim(l, "BLOQUEAR_ESTOQUE_NEGATIVO");
    e.descontoProdPromo = L::sim(l, "DESCONTO_PROD_PROMO");
    e.descontoItemPdv = L::sim(l, "DESCONTO_ITEM_PDV");
    e.excluiPdv = L::sim(l, "EXCLUI_PDV");
    e.somPdv = L::sim(l, "SOM_PDV");
    e.pesquisaPorCodbarra = L::sim(l, "PESQUISA_POR_CODBARRA");
    e.pesquisaPorParte = L::sim(l, "PESQUISA_POR_PARTE");
    e.lerPeso = L::sim(l, "LER_PESO");
    e.multiIdioma = L::sim(l, "MULTI_IDIOMA");

    e.mostrarTroco = L::sim(l, "MOSTRAR_TROCO");
    e.itensPrazo = L::sim(l, "ITENS_PRAZO");
    e.segundaViaNfce = L::sim(l, "SEGUNDA_VIA_NFCE");
    e.emissaoCarneBoleto = L::sim(l, "EMISSAO_CARNE_BOLETO");
    e.exibeResumoCaixa = L::sim(l, "EXIBE_RESUMO_CAIXA");
    e.itensVendaFechar = L::sim(l, "ITENS_VENDA_FECHAR");

    e.bloquearCpf = L::sim(l, "BLOQUEAR_CPF");
    e.tipoPessoa = L::texto(l, "TIPO_PESSOA");
    return e;
}

}  // namespace kivo
