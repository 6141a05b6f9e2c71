// InsereItemVenda on a sale that already has 100 lines, beside the bare statements the same
// insertion needs run through the data layer without the sale rules, with the same transactions
// (the look-up on its own, then the checks, the writes and the sale read back in one). The ratio
// of the two medians is the price of the rules (datasets, events, checks in C++).

#include "app/ConfiguracoesLoja.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "platform/money/Decimal.h"
#include "sale/venda/TDMEstoque.h"
#include "sale/venda/VendaPDV.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

using namespace kivo;

const QString leite = QStringLiteral("7894561000028");  // milk: has a wholesale price, so the switch is looked at

// The demo shop, user 1 on the cash terminal, an open sale with 100 lines of other products.
struct Loja {
    // The connection is opened and the session fields are filled before the objects built on them,
    // and the product SQL is prepared before the first look-up. This set-up runs before the
    // measuring loop starts, so its cost is not in the result.
    Loja() : db(test::TestDatabase::Template::Demo)
    {
        dados.setPastaPrograma(pasta.path());
        dados.Conexao.open(db.settings());
        sessao.idUsuario = 1;
        sessao.FTIpoPDV = QStringLiteral("PDV");
        sessao.tela = QStringLiteral("PDV");
        sessao.TerminalCaixa = true;
        sessao.idCaixa = 2;
        sessao.Lote = 1;
        configuracoes = std::make_unique<ConfiguracoesLoja>(dados);
        estoque = std::make_unique<TDMEstoque>(dados.Conexao);
        venda = std::make_unique<VendaPDV>(dados, *configuracoes, sessao, *estoque);
        venda->VendaExiste();
        venda->consulta.MontaSqlProduto();
        const char *outros[] = {"7894561000011", "7894561000035", "7894561000042", "7894561000059", "7894561000066",
                                "7894561000073", "7894561000080", "7894561000097", "7894561000103", "7894561000264"};
        // The ten codes take turns through i % 10, so i = 0, 10 ... 90 all use the first one and
        // each product ends up on ten lines. The measured product is not among them, so in every
        // round it is new to the sale.
        for (int i = 0; i < 100; ++i) {
            const QString codigo = QString::fromLatin1(outros[i % 10]);
            venda->entrada.codigo = codigo;
            // The look-up has to come before the insertion, because the price passed on is read
            // from the row it leaves in qryPesqProd.
            venda->consulta.BuscaProdutoCodigo(1, codigo);
            venda->InsereItemVenda(codigo, QString(),
                                   venda->consulta.qryPesqProd.field(QStringLiteral("VIRTUAL_PRECO")).asDecimal(), Decimal(1));
        }
    }
    // Takes the line just added away again, so every round starts at 100 lines.
    void removeUltima()
    {
        // Finds the newest line by the highest CODIGO of this sale. Only the detail row is
        // deleted: the master row keeps the totals of the round just measured. Without lines MAX
        // gives null and nothing is deleted.
        Query apaga(dados.Conexao, QStringLiteral(
            "DELETE FROM VENDAS_DETALHE WHERE CODIGO = (SELECT MAX(CODIGO) FROM VENDAS_DETALHE WHERE FKVENDA = :V)"));
        apaga.setParam(QStringLiteral("V"), venda->codigoVenda());
        apaga.exec();
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // sale goes before the stock, session, settings and data objects it was built with, and the
    // test database outlives the connection opened on it.
    test::TestDatabase db;
    QTemporaryDir pasta;
    TDados dados;
    std::unique_ptr<ConfiguracoesLoja> configuracoes;
    SessaoCaixa sessao;
    std::unique_ptr<TDMEstoque> estoque;
    std::unique_ptr<VendaPDV> venda;
};

// Times the whole path of one line: the look-up by bar code, the reading of its price and the
// insertion with the sale rules.
void BM_InsereItemVenda(benchmark::State &state)
{
    Loja loja;
    VendaPDV &venda = *loja.venda;
    for (auto _ : state) {
        venda.entrada.codigo = leite;
        venda.consulta.BuscaProdutoCodigo(1, leite);
        const bool inseriu = venda.InsereItemVenda(
            leite, QString(), venda.consulta.qryPesqProd.field(QStringLiteral("VIRTUAL_PRECO")).asDecimal(), Decimal(1));
        // The check and the clean-up stay outside the timer. The count must be 101, the 100
        // prepared lines and the new one; any other figure marks the run as failed instead of
        // reporting a time for work that was not done.
        state.PauseTiming();
        if (!inseriu || venda.qryItem.recordCount() != 101)
            state.SkipWithError("the line was not inserted");
        loja.removeUltima();
        state.ResumeTiming();
    }
}

// Runs the query and gives the first column of its first row, or a null QVariant when there are no
// rows. An aggregate such as sum() gives a row even when nothing matches, so there the null comes
// from the column itself. Some callers drop the result and only want the statement executed.
QVariant primeiro(Query &query)
{
    query.open();
    return query.isEmpty() ? QVariant() : query.rows().first().first();
}

// The statements of one insertion, without datasets, events or checks in C++.
void BM_SqlDaInsercao(benchmark::State &state)
{
    // Builds a shop of its own, so this benchmark starts from the same 100 lines and inherits
    // nothing from the other one.
    Loja loja;
    Connection &c = loja.dados.Conexao;
    const int venda = loja.venda->codigoVenda();
    // The text comes from the sale's own look-up object, so the bare version does not keep a
    // second copy of the product query that could drift from it.
    const QString sqlProduto = loja.venda->consulta.vSql;
    for (auto _ : state) {
        Query produto(c, sqlProduto);
        // The inserted condition brings the BARRA parameter with it, while EMP belongs to the base
        // text.
        produto.replaceMarker(QStringLiteral("/*where*/"), QStringLiteral(" AND PRO.CODBARRA=:BARRA ORDER BY PRO.CODBARRA"));
        produto.setParam(QStringLiteral("EMP"), 1);
        produto.setParam(QStringLiteral("BARRA"), leite);
        produto.open();
        const int idProduto = FieldValue::toInt(produto.value(QStringLiteral("CODIGO")));

        // The product look-up is already done here; everything from this point to the commit
        // shares one transaction, so a round pays for a single commit of its writes.
        TransactionGuard transacao(c);

        // The answers of this query and of the quantity and kit queries below are not used. They
        // run so that their database cost is part of the figure.
        Query nfce(c, QStringLiteral("select NUMERO FROM NFCE_MASTER WHERE FK_VENDA=:ID AND SITUACAO<>'G' AND SITUACAO<>'O'"));
        nfce.setParam(QStringLiteral("ID"), venda);
        primeiro(nfce);
        Query naVenda(c, QStringLiteral("select sum(QTD) from VENDAS_DETALHE where FKVENDA=:VENDA and ID_PRODUTO=:PRODUTO"));
        naVenda.setParam(QStringLiteral("VENDA"), venda);
        naVenda.setParam(QStringLiteral("PRODUTO"), idProduto);
        primeiro(naVenda);
        // Gives rows only for a product whose COMPOSICAO is 'S'; the join drops any other product
        // even if it has composition rows.
        Query kit(c, QStringLiteral("select PC.ID_PRODUTO, PC.QUANTIDADE from PRODUTO_COMPOSICAO PC join PRODUTO K on "
                                    "K.CODIGO = PC.FK_PRODUTO and K.COMPOSICAO = 'S' where PC.FK_PRODUTO=:id"));
        kit.setParam(QStringLiteral("id"), idProduto);
        kit.open();
        // The coalesce makes the first line of an empty sale number 1; with 100 as the highest
        // item the new line gets 101.
        Query item(c, QStringLiteral("Select coalesce(max(item),0)+1 item from vendas_detalhe where fkvenda=:codigo"));
        item.setParam(QStringLiteral("codigo"), venda);
        const QVariant proximo = primeiro(item);

        // The quantity is fixed at 1, so the same price serves as PRECO, VALOR_ITEM and TOTAL: at
        // 5.49, all three are 5.49. RETURNING makes the statement yield a row, which is why it
        // goes through primeiro() and not exec().
        Query insere(c, QStringLiteral(
            "INSERT INTO VENDAS_DETALHE (ID_PRODUTO, FKVENDA, ITEM, QTD, UNIDADE, OBSERVACAO, DESCRICAO_SL, PRECO, "
            "VALOR_ITEM, COD_BARRA, ID_SERIAL, E_MEDIO, OPERACAO, FK_MESA, TOTAL, QTD_DEVOLVIDA, FK_GRADE) VALUES "
            "(:ID_PRODUTO, :FKVENDA, :ITEM, 1, :UNIDADE, '', :DESCRICAO_SL, :PRECO, :PRECO, :COD_BARRA, 0, :E_MEDIO, 2, "
            "NULL, :PRECO, 0, 0) RETURNING CODIGO"));
        insere.setParam(QStringLiteral("ID_PRODUTO"), idProduto);
        insere.setParam(QStringLiteral("FKVENDA"), venda);
        insere.setParam(QStringLiteral("ITEM"), proximo);
        insere.setParam(QStringLiteral("UNIDADE"), produto.value(QStringLiteral("UNIDADE")));
        insere.setParam(QStringLiteral("DESCRICAO_SL"), produto.value(QStringLiteral("DESCRICAO")));
        insere.setParam(QStringLiteral("PRECO"), produto.value(QStringLiteral("PR_VENDA")));
        insere.setParam(QStringLiteral("COD_BARRA"), leite);
        insere.setParam(QStringLiteral("E_MEDIO"), produto.value(QStringLiteral("E_MEDIO")));
        primeiro(insere);

        // Reads what a wholesale decision needs, the quantity and price of this product's lines
        // beside its wholesale limits. The rows are fetched but no price is changed here.
        Query atacado(c, QStringLiteral("select vd.CODIGO, vd.QTD, vd.PRECO, vd.VALOR_ITEM, vd.TOTAL, pro.QTD_ATACADO, "
                                        "pro.PRECO_ATACADO from vendas_detalhe vd join produto pro on pro.codigo=vd.id_produto "
                                        "where vd.fkvenda=:vd and vd.id_produto=:id order by vd.ITEM"));
        atacado.setParam(QStringLiteral("vd"), venda);
        atacado.setParam(QStringLiteral("id"), idProduto);
        atacado.open();
        // Has to run after the insertion: the transaction sees its own new row, so the sum covers
        // all 101 lines.
        Query soma(c, QStringLiteral("select sum(valor_item) TOTAL from vendas_detalhe where fkvenda=:codigo"));
        soma.setParam(QStringLiteral("codigo"), venda);
        const QVariant total = primeiro(soma);
        // Both percentages are set to zero, so SUBTOTAL and TOTAL take the same sum.
        Query totais(c, QStringLiteral("UPDATE VENDAS_MASTER SET SUBTOTAL=:SUBTOTAL, TOTAL=:TOTAL,  PERCENTUAL=0, "
                                       "PERCENTUAL_ACRESCIMO=0 WHERE CODIGO=:CODIGO"));
        totais.setParam(QStringLiteral("SUBTOTAL"), total);
        totais.setParam(QStringLiteral("TOTAL"), total);
        totais.setParam(QStringLiteral("CODIGO"), venda);
        totais.exec();

        // The sale and its lines read again for the screen.
        Query cabecalho(c, QStringLiteral("select * from VENDAS_MASTER where CODIGO = :CODIGO and TELA = 'PDV'"));
        cabecalho.setParam(QStringLiteral("CODIGO"), venda);
        cabecalho.open();
        Query linhas(c, QStringLiteral("select * from VENDAS_DETALHE where FKVENDA = :CODIGO order by ITEM"));
        linhas.setParam(QStringLiteral("CODIGO"), venda);
        linhas.open();
        // The commit is still inside the timed part, and it comes before removeUltima(), which
        // then deletes a line already stored.
        transacao.commit();

        state.PauseTiming();
        if (linhas.recordCount() != 101)
            state.SkipWithError("the line was not inserted");
        loja.removeUltima();
        state.ResumeTiming();
    }
}

// Each repetition calls the function again, so it gets a new shop and runs 100 insertions; nine
// repetitions make 900. Only the aggregates are printed, among them the median used for the ratio.
BENCHMARK(BM_InsereItemVenda)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(9)->ReportAggregatesOnly(true);
// The same iterations and repetitions as above, so that the two medians can be compared.
BENCHMARK(BM_SqlDaInsercao)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
