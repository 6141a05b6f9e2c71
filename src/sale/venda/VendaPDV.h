#pragma once

#include "platform/data/Dataset.h"
#include "platform/money/Decimal.h"
#include "sale/venda/AreaEntrada.h"
#include "sale/venda/ConsultaProduto.h"
#include "sale/venda/EstoqueItemVenda.h"
#include "sale/venda/ItensVendaDataset.h"
#include "sale/venda/TotalVenda.h"

#include <QString>

#include <optional>

namespace kivo {

class BalancaPDV;
class ConfiguracoesLoja;
class TDados;
struct ParametrosVenda;
struct SessaoCaixa;
class TDMEstoque;
class TelaVenda;

// The sale in progress on the sale screen, without the window: the operator's open sale
// (`qryVenda`, a VENDAS_MASTER row in state 'X') with its lines (`qryItem`), its totals, and the
// one road by which a product becomes a line (`InsereItemVenda`). Everything runs on the
// connection of `Dados`; the screen shows the entry area and answers through TelaVenda.
class VendaPDV {
public:
    VendaPDV(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, TDMEstoque &estoque);
    ~VendaPDV();
    VendaPDV(const VendaPDV &) = delete;
    VendaPDV &operator=(const VendaPDV &) = delete;

    TDados &dados() const { return m_dados; }
    ConfiguracoesLoja &configuracoes() const { return m_configuracoes; }
    SessaoCaixa &sessao() const { return m_sessao; }
    TDMEstoque &estoque() const { return m_estoque; }
    // The screen that answers focus, dialogs and the scale; nullptr for none.
    void setTela(TelaVenda *tela) { m_tela = tela; }
    TelaVenda &tela() const;
    // The terminal's scale, configured after every new sale and read for weighed products;
    // nullptr for none.
    void setBalanca(BalancaPDV *balanca) { m_balanca = balanca; }
    BalancaPDV *balanca() const { return m_balanca; }

private:
    TDados &m_dados;
    ConfiguracoesLoja &m_configuracoes;
    SessaoCaixa &m_sessao;
    TDMEstoque &m_estoque;
    EstoqueItemVenda m_estoqueItem;
    TelaVenda *m_tela = nullptr;
    BalancaPDV *m_balanca = nullptr;

public:
    AreaEntrada entrada;
    ConsultaProduto consulta;  // the product query `qryPesqProd`
    Dataset qryVenda;          // the sale: VENDAS_MASTER by CODIGO and TELA
    ItensVendaDataset qryItem; // its lines, by ITEM
    Dataset qryCliente;        // the customers the sale's look-up fields read

    // The item being entered: its variant (PRODUTO_GRADE.CODIGO) and serial record
    // (PRODUTO_SERIAL.CODIGO as text), both consumed by the next InsereItemVenda.
    int FGrade = 0;
    QString vSerie = QStringLiteral("0");

    // ---- the sale record
    // The operator's open sale of this company and screen mode (the largest); 0 when none.
    int BuscaVendaAberta();
    void AbreVenda(int codigo, const QString &tela);
    void inserevenda();
    // Makes the operator's open sale current (left in edit with today's dates and the cash
    // session), or creates one.
    void VendaExiste();
    // Leaving the program: the current sale goes when nothing was put in it (no line, payment,
    // fiscal record, receivable, cash row, observation or service order), so no empty sale is
    // left behind; the next start makes one again.
    void DescartaVendaVazia();
    // After a paid sale was closed: the next open sale of the operator, or a new one.
    void ProximaVenda();
    // Closes the current sale ('F').
    void FecharPrevenda();
    // SUBTOTAL from the lines, TOTAL with the discount and surcharge, their percentages; commits.
    void AtualizaTotaisVenda(int codigo);
    // The current sale's total from its row as it stands on screen (empty without a sale).
    TotalVenda totalVenda() const;
    int codigoVenda() const;  // 0 without a current sale
    int empresaVenda();

    // ---- the lines
    // Checks and writes one line of the current product; true when the line was written.
    // Refusals are a message (price, quantity, discount) or an ErroVenda (NFC-e, stock, kit),
    // and write nothing. The line, its stock, the wholesale switch and the totals land together.
    // Quantity and price are first rounded to the scale of their columns (3 and 2 places).
    bool InsereItemVenda(const QString &codigo, const QString &obs, const Decimal &preco, const Decimal &qtd);
    // The largest quantity and line value a line may have, entered or changed on the screen.
    static Decimal quantidadeMaxima();
    static Decimal valorMaximo();
    int ProximoItem(int venda);
    bool VerificaEstoqueDesconto(const Decimal &preco, const Decimal &qtd);
    bool VerificaEstoqueKit(int produto, const Decimal &qtd);
    // Once the product's lines of the sale reach its wholesale quantity together, all of them
    // take the wholesale price (line values rounded).
    void AplicaPrecoAtacado(int produto, int venda);
    // A new price for the current line, within the product's largest discount.
    void AlteraPrecoItem(const Decimal &preco);

    // ---- the entry area
    QString formatoQuantidade();  // by the company's quantity decimals
    QString textoQuantidade(const Decimal &qtd);
    // Code field empty, price labels "0,00", quantity field 1.
    void LimpaEntrada();
    // The last line of the sale in the entry area.
    void MostraUltimoItem();

    // The company's sales parameters (VENDAS_PARAMETROS).
    const ParametrosVenda &parametros();

private:
    void preparaVenda();
    void preparaItens();
    // The refusals of VerificaEstoqueDesconto: the text to show, or nullopt; raises the others.
    std::optional<QString> recusaEstoqueDesconto(const Decimal &preco, const Decimal &qtd);
    void gravaTotais(int codigo);
    // The line's DESCRICAO_SL: the product's description, followed by the variant's when one was chosen.
    QString descricaoLinha(int grade) const;
    int gravaLinha(int venda, const QString &obs, const Decimal &preco, const Decimal &qtd);
    QString mensagemNFCe(int venda);
    void dataCaixa();
};

}  // namespace kivo
