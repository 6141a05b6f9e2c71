// The queries of the report parameter forms on the demo shop with known movements.

#include "app/reports/RelatorioComum.h"
#include "app/reports/RelatorioCompras.h"
#include "app/reports/RelatorioEstoqueFiscal.h"
#include "app/reports/RelatorioVendas.h"
#include "platform/data/FieldValue.h"
#include "platform/money/Decimal.h"
#include "platform/reports/ReportRows.h"
#include "support/TestDatabase.h"

#include "MovimentoRelatorios.h"

#include <gtest/gtest.h>

#include <QCollator>

#include <algorithm>
#include <vector>

using namespace kivo;
using namespace kivo::test;

namespace {

// Gives a column as integers in row order, so that comparing lists checks which rows came and how
// they were sorted. No rows give an empty list.
QList<int> inteiros(const ReportRows &rows, const QString &column)
{
    QList<int> values;
    for (int i = 0; i < rows.recordCount(); ++i)
        values << FieldValue::toInt(rows.value(i, column));
    return values;
}

// The same for texts, with the blanks at both ends removed, so padding in a column does not count
// as a difference.
QStringList textos(const ReportRows &rows, const QString &column)
{
    QStringList values;
    for (int i = 0; i < rows.recordCount(); ++i)
        values << FieldValue::toString(rows.value(i, column)).trimmed();
    return values;
}

// All tests of this suite share one demo database with the known movements, made once because they
// mostly read. What a test writes stays for those that run after it, so an added row must not
// touch what others expect.
class RelatoriosConsultasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by a plain pointer because static set-up has no object to own it; TearDownTestSuite
        // deletes it.
        db = new TestDatabase(TestDatabase::Template::Demo);
        insereMovimentoRelatorios(db->connection());
    }
    static void TearDownTestSuite()
    {
        delete db;
        // Back to null, so that nothing is left pointing at the deleted database; a repeated run
        // creates a new one.
        db = nullptr;
    }
    // Valid only between the suite's set-up and tear-down, since it dereferences the shared
    // pointer.
    static Connection &conexao() { return db->connection(); }

    static TestDatabase *db;
};

TestDatabase *RelatoriosConsultasTest::db = nullptr;

TEST_F(RelatoriosConsultasTest, SalesListOnlyIdentifiedCustomersFromBothSources)
{
    struct Case {
        const char *what;
        // Filled by position: customer, seller, whether the period applies, its first and last
        // day, the order, and a last flag. A customer or seller of 0 means all of them.
        RelatorioVendas::Filtro filtro;
        QList<int> ids;  // in the order listed
        QStringList tipos;
    };
    using O = RelatorioVendas::Ordem;
    const QDate inicio(2026, 3, 1), fim(2026, 3, 31);
    // The same four sales seen through different filters. Sale 108 is from 20/02 and drops out of
    // the March cases; customer and seller together have to match both. With the period off, the
    // dates are left empty and do not matter.
    const std::vector<Case> cases{
        {"every customer, no period (1900 to 9999)", {0, 0, false, {}, {}, O::Data, false}, {108, 101, 102, 201}, {"PDV", "PDV", "PDV", "NFE"}},
        {"March", {0, 0, true, inicio, fim, O::Data, false}, {101, 102, 201}, {"PDV", "PDV", "NFE"}},
        {"one day with nothing identified", {0, 0, true, QDate(2026, 3, 3), QDate(2026, 3, 4), O::Data, false}, {}, {}},
        {"customer MARIA", {2, 0, false, {}, {}, O::Data, false}, {108, 101}, {"PDV", "PDV"}},
        {"customer PADARIA in March", {3, 0, true, inicio, fim, O::Data, false}, {102, 201}, {"PDV", "NFE"}},
        {"seller 2", {0, 2, false, {}, {}, O::Data, false}, {101}, {"PDV"}},
        {"customer and seller", {3, 1, false, {}, {}, O::Data, false}, {102, 201}, {"PDV", "NFE"}},
        {"by value, largest first", {0, 0, false, {}, {}, O::Valor, false}, {201, 102, 101, 108}, {"NFE", "PDV", "PDV", "PDV"}},
    };
    for (const Case &c : cases) {
        // The report object is a temporary that is gone after this statement, while the rows it
        // returned are read below.
        const auto rows = RelatorioVendas(conexao()).vendas(c.filtro);
        EXPECT_EQ(inteiros(*rows, QStringLiteral("ID")), c.ids) << c.what;
        // The ids come from two sources, so each one is told apart by its type: 201 is an NF-e,
        // the others are PDV sales.
        EXPECT_EQ(textos(*rows, QStringLiteral("TIPO")), c.tipos) << c.what;
    }
}

TEST_F(RelatoriosConsultasTest, SaleRowsCarryTheirFiguresItemsAndPayments)
{
    // The order and the last flag are left to their defaults. The rows come as 101, 102 and 201,
    // so index 0 below is a PDV sale and index 2 the NF-e.
    const auto rows = RelatorioVendas(conexao()).vendas({0, 0, true, QDate(2026, 3, 1), QDate(2026, 3, 31)});
    // An ASSERT, because the lines below read row 2 and would make no sense with fewer rows.
    ASSERT_EQ(rows->recordCount(), 3);
    // the NF-e: number, customer, and its additions (expenses + freight + others + IPI + insurance)
    EXPECT_EQ(FieldValue::toInt(rows->value(2, QStringLiteral("NUMERO"))), 5001);
    EXPECT_EQ(FieldValue::toString(rows->value(2, QStringLiteral("CLIENTE"))), QStringLiteral("PADARIA PÃO DOURADO LTDA"));
    EXPECT_EQ(FieldValue::toDecimal(rows->value(2, QStringLiteral("ACRESCIMO"))), Decimal(15));
    // 49500 with two decimal places is 495,00, built from whole numbers so that no binary rounding
    // comes in.
    EXPECT_EQ(FieldValue::toDecimal(rows->value(2, QStringLiteral("TOTAL"))), Decimal::fromUnscaled(49500, 2));
    EXPECT_EQ(FieldValue::toString(rows->value(0, QStringLiteral("VENDEDOR"))), QStringLiteral("JOÃO PAULO ARAÚJO"));
    EXPECT_EQ(FieldValue::toString(rows->value(0, QStringLiteral("CNPJ"))), QStringLiteral("385.291.746-82"));

    RelatorioVendas vendas(conexao());
    // Items are asked for by type and id together, as the id alone does not say which source it
    // belongs to. The parentheses around QStringList keep the macro from splitting its arguments
    // at the commas in the braces.
    EXPECT_EQ(textos(*vendas.itens(QStringLiteral("PDV"), 101), QStringLiteral("DESCRICAO")),
              (QStringList{"CAFÉ TORRADO E MOÍDO TRADICIONAL 500G", "QUEIJO MUSSARELA FATIADO KG"}));
    EXPECT_EQ(textos(*vendas.itens(QStringLiteral("NFE"), 201), QStringLiteral("DESCRICAO")),
              QStringList{"ARROZ BRANCO TIPO 1 5KG"});
    // payments above 0 only
    EXPECT_EQ(textos(*vendas.pagamentos(QStringLiteral("PDV"), 101), QStringLiteral("FORMA")),
              (QStringList{"DINHEIRO", "PIX"}));
    // A document without payments gives a result with no rows, so the caller can loop over it
    // without a special case.
    EXPECT_EQ(vendas.pagamentos(QStringLiteral("NFE"), 201)->recordCount(), 0);
}

TEST_F(RelatoriosConsultasTest, PurchaseHistoryAppliesThePeriodToEveryOrder)
{
    struct Case {
        const char *what;
        RelatorioCompras::Filtro filtro;
        QList<int> codigos;
    };
    using O = RelatorioCompras::Ordem;
    // From 2 to 15 March tells the two dates apart. Purchase 301 was issued on 01/03 but entered
    // on 03/03, so it is out by emission and in by entry. Purchase 302 entered on 15/03, which
    // shows that the last day counts.
    const QDate inicio(2026, 3, 2), fim(2026, 3, 15);
    // The filter is given as supplier, whether the period applies, its two days, order and
    // detailed. By value means largest first: 900,00, 500,00, 120,00. The detailed list adds
    // purchase 304, which the summaries leave out, at its place by emission.
    const std::vector<Case> cases{
        {"by emission, no period", {0, false, {}, {}, O::Emissao, false}, {301, 302, 305}},
        // the latest entry comes after the latest emission: still listed without a period
        {"by entry, no period", {0, false, {}, {}, O::Entrada, false}, {301, 302, 305}},
        {"by value, no period", {0, false, {}, {}, O::Valor, false}, {302, 301, 305}},
        {"by emission, period", {0, true, inicio, fim, O::Emissao, false}, {302}},
        {"by entry, period", {0, true, inicio, fim, O::Entrada, false}, {301, 302}},
        // the order by value takes the period on the emission date as the others do
        {"by value, period", {0, true, QDate(2026, 3, 1), fim, O::Valor, false}, {302, 301}},
        {"one supplier", {10, false, {}, {}, O::Emissao, false}, {301}},
        {"detailed: every finished purchase, suppliers or not", {0, false, {}, {}, O::Emissao, true}, {301, 304, 302, 305}},
    };
    for (const Case &c : cases) {
        const auto rows = RelatorioCompras(conexao()).compras(c.filtro);
        EXPECT_EQ(inteiros(*rows, QStringLiteral("CODIGO")), c.codigos) << c.what;
    }
    // Supplier 11 has two purchases, 302 and 305, and each row repeats the name instead of leaving
    // it blank on the second.
    const auto rows = RelatorioCompras(conexao()).compras({11, false, {}, {}, O::Emissao, false});
    EXPECT_EQ(textos(*rows, QStringLiteral("FORNECEDOR")), (QStringList{"ATACADO BETA S/A", "ATACADO BETA S/A"}));
    // The blocked product is listed with the rest: blocking it does not take it out of a purchase
    // already made.
    EXPECT_EQ(textos(*RelatorioCompras(conexao()).itens(301), QStringLiteral("DESCRICAO")),
              (QStringList{"ARROZ BRANCO TIPO 1 5KG", "ARROZ BRANCO TIPO 1 5KG (BLOQUEADO)", "LEITE UHT INTEGRAL 1L"}));
}

TEST_F(RelatoriosConsultasTest, FiscalStockBalancesEntriesAgainstExits)
{
    RelatorioEstoqueFiscal estoque(conexao());
    using O = RelatorioEstoqueFiscal::Opcao;
    // The second argument is the company. The same product 3 has a balance of -2 in company 1 and
    // of 2 in company 2, as the end of this test shows.
    const auto arroz = estoque.resumido({3, false, O::Todos}, 1);
    ASSERT_EQ(arroz->recordCount(), 1);
    EXPECT_EQ(FieldValue::toDecimal(arroz->value(0, QStringLiteral("ENTRADAS"))), Decimal(10));
    EXPECT_EQ(FieldValue::toDecimal(arroz->value(0, QStringLiteral("SAIDAS"))), Decimal(12));
    EXPECT_EQ(FieldValue::toDecimal(arroz->value(0, QStringLiteral("SALDO"))), Decimal(-2));

    EXPECT_EQ(inteiros(*estoque.resumido({0, false, O::Negativo}, 1), QStringLiteral("CODIGO")), QList<int>{3});
    EXPECT_EQ(inteiros(*estoque.resumido({0, false, O::Positivo}, 1), QStringLiteral("CODIGO")), QList<int>{4});
    const auto zerados = inteiros(*estoque.resumido({0, false, O::Zerado}, 1), QStringLiteral("CODIGO"));
    EXPECT_EQ(zerados.size(), 28);
    EXPECT_TRUE(zerados.contains(2));  // 24 in, 24 out
    // Products 3 and 4 have a balance, so they may not be among the zeros as well.
    EXPECT_FALSE(zerados.contains(3) || zerados.contains(4));
    const auto todos = estoque.resumido({0, false, O::Todos}, 1);
    EXPECT_EQ(todos->recordCount(), 30);
    // by description (the order of the names is checked on its own below)
    EXPECT_EQ(FieldValue::toString(todos->value(2, QStringLiteral("DESCRICAO"))), QStringLiteral("ARROZ BRANCO TIPO 1 5KG"));
    // another company's documents count for nothing
    EXPECT_EQ(FieldValue::toDecimal(estoque.resumido({3, false, O::Todos}, 2)->value(0, QStringLiteral("SALDO"))), Decimal(2));
}

// Names go in the order of the Portuguese alphabet: "AÇÚCAR" and "ÁGUA" among the A's, "ÓLEO"
// among the O's, not after "VINHO" as the code page's bytes would put them. Every list of the
// fiscal stock: the summary, the detail (per product) and the product choice.
TEST_F(RelatoriosConsultasTest, FiscalStockSortsAccentedNamesAsPortugueseDoes)
{
    const RelatorioEstoqueFiscal estoque(conexao());
    QStringList resumido = textos(*estoque.resumido({0, false, RelatorioEstoqueFiscal::Opcao::Todos}, 1), QStringLiteral("DESCRICAO"));
    QStringList detalhado = textos(*estoque.detalhado({0, true, RelatorioEstoqueFiscal::Opcao::Todos}, 1), QStringLiteral("DESCRICAO"));
    // The detail has a row for each document, so a product's name repeats. removeDuplicates keeps
    // the first of each and leaves the order as it was.
    detalhado.removeDuplicates();
    QStringList escolha;
    for (const auto &p : estoque.produtos())
        escolha << p.descricao.trimmed();
    // The language is fixed here, so the expected order does not depend on the settings of the
    // machine that runs the test.
    QCollator portugues{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    portugues.setCaseSensitivity(Qt::CaseInsensitive);
    // Takes its list by value and returns it sorted, leaving the original for the comparison. The
    // stable sort keeps names that compare equal in the order of the query, so a tie between them
    // cannot fail the test.
    const auto ordenada = [&portugues](QStringList l) {
        std::stable_sort(l.begin(), l.end(), [&portugues](const QString &a, const QString &b) { return portugues.compare(a, b) < 0; });
        return l;
    };
    struct Caso {
        const char *lista;
        QStringList nomes;
    };
    for (const Caso &c : {Caso{"summary", resumido}, Caso{"detail", detalhado}, Caso{"choice", escolha}}) {
        SCOPED_TRACE(c.lista);
        // Guards the comparison below from passing on an empty or nearly empty list, which is in
        // order by nature.
        ASSERT_GE(c.nomes.size(), 3);
        EXPECT_EQ(c.nomes, ordenada(c.nomes));
        // The detail goes by documents, so the fixed names are asked only of the two lists that go
        // by product.
        if (QByteArray(c.lista) != "detail") {
            EXPECT_EQ(c.nomes.mid(0, 3), (QStringList{QStringLiteral("AÇÚCAR CRISTAL 1KG"), QStringLiteral("ÁGUA MINERAL SEM GÁS 500ML"),
                                                      QStringLiteral("ARROZ BRANCO TIPO 1 5KG")}));
            const qsizetype oleo = c.nomes.indexOf(QStringLiteral("ÓLEO DE SOJA 900ML"));
            // At least 1, because the next check looks at the name just before it, at oleo - 1.
            ASSERT_GE(oleo, 1);
            // The neighbour has to start with M, N or O. Sorted by bytes, the accented letter
            // would come after the plain ones and the neighbour would be a name with a later
            // letter, such as V.
            EXPECT_TRUE(c.nomes.at(oleo - 1).startsWith(u'M') || c.nomes.at(oleo - 1).startsWith(u'O')
                        || c.nomes.at(oleo - 1).startsWith(u'N')) << c.nomes.at(oleo - 1).toStdString();
        }
    }
}

TEST_F(RelatoriosConsultasTest, DetailedFiscalStockListsEachDocument)
{
    // The option looks at the product's balance of -2, not at each document: the purchase of +6 is
    // listed under Negativo too.
    const auto rows = RelatorioEstoqueFiscal(conexao()).detalhado({3, true, RelatorioEstoqueFiscal::Opcao::Negativo}, 1);
    QStringList linhas;
    for (int i = 0; i < rows->recordCount(); ++i) {
        // Given all five texts at once, arg fills them in a single pass, so a percent sign inside
        // a value is not taken for a placeholder.
        linhas << QStringLiteral("%1 %2 %3 +%4 -%5")
                      .arg(FieldValue::toString(rows->value(i, QStringLiteral("TIPO"))),
                           FieldValue::toString(rows->value(i, QStringLiteral("DOCUMENTO"))),
                           FieldValue::toString(rows->value(i, QStringLiteral("DATA"))),
                           FieldValue::toDecimal(rows->value(i, QStringLiteral("ENTRADA"))).toString(),
                           FieldValue::toDecimal(rows->value(i, QStringLiteral("SAIDA"))).toString());
    }
    // Sorted by date, with each quantity on one side and 0 on the other. The entries 6 + 4 and the
    // exits 7 + 2 + 3 are the 10 and 12 of the summary.
    EXPECT_EQ(linhas, (QStringList{"COMPRA 301 03/03/2026 +6 -0", "AJUSTE ENTRADA 1 04/03/2026 +4 -0",
                                   "NFCE/SAT 77 05/03/2026 +0 -7", "AJUSTE SAIDA 2 06/03/2026 +0 -2",
                                   "NFE SAIDA 5001 06/03/2026 +0 -3"}));
    // The key has 44 digits, more than an integer type holds, so it is read and compared as text.
    EXPECT_EQ(FieldValue::toString(rows->value(2, QStringLiteral("CHAVE"))),
              QStringLiteral("35260312345678000190650010000000771000000779"));
    // Product 0 means all and becomes "%", the SQL pattern that matches any text; any other code
    // becomes its own digits, so 17 matches 17 and not 170.
    EXPECT_EQ(RelatorioEstoqueFiscal::parametroProduto(0), QStringLiteral("%"));
    EXPECT_EQ(RelatorioEstoqueFiscal::parametroProduto(17), QStringLiteral("17"));
}

TEST_F(RelatoriosConsultasTest, ChoiceListsHoldOnlyTheirKindByName)
{
    // A seller of company 2, without whom the filter by company would have nothing to leave out.
    // The row stays in the shared database for the rest of the suite.
    db->exec(QStringLiteral("INSERT INTO VENDEDORES (CODIGO, NOME, EMPRESA) VALUES (9, 'ANA DA OUTRA LOJA', 2)"));
    // Reduces the pairs of code and name to their codes, still in list order.
    const auto codigos = [](const QList<QPair<int, QString>> &lista) {
        QList<int> c;
        for (const auto &item : lista)
            c << item.first;
        return c;
    };
    const RelatorioVendas vendas(conexao());
    struct Case {
        const char *what;
        QList<QPair<int, QString>> lista;
        QList<int> esperado;
    };
    // Sorted by name and not by code: JOÃO, code 2, goes before VENDEDOR BALCÃO, code 1, and
    // ATACADO, code 11, before DISTRIBUIDORA, code 10.
    const std::vector<Case> cases{
        {"customers, suppliers left out", vendas.clientes(), {4, 5, 1, 2, 3}},
        {"the company's sellers", vendas.vendedores(1), {2, 1}},
        {"another company's sellers", vendas.vendedores(2), {9}},
        {"suppliers, customers and others left out", RelatorioCompras(conexao()).fornecedores(), {11, 10}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codigos(c.lista), c.esperado) << c.what;
    // value(0) gives an empty pair when the list is empty, so the check fails instead of reading
    // past the end.
    EXPECT_EQ(vendas.vendedores(1).value(0).second, QStringLiteral("JOÃO PAULO ARAÚJO"));

    const auto produtos = RelatorioEstoqueFiscal(conexao()).produtos();
    // Compared with the table's own count, so the choice has to hold every product, including
    // those without a movement.
    EXPECT_EQ(produtos.size(), FieldValue::toInt(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PRODUTO"))));
    ASSERT_FALSE(produtos.isEmpty());
    EXPECT_EQ(produtos.first().descricao, QStringLiteral("AÇÚCAR CRISTAL 1KG"));
    // Returns a copy of the product with this code. The code has to exist, as the result of
    // find_if is dereferenced without a check; 12 and 2 are both in the demo data.
    const auto produto = [&](int codigo) {
        return *std::find_if(produtos.begin(), produtos.end(), [codigo](const auto &p) { return p.codigo == codigo; });
    };
    EXPECT_EQ(produto(12).referencia, QStringLiteral("PH12"));
    // A NULL reference arrives as an empty text. QString's comparison treats null and empty alike,
    // so this does not tell the two apart.
    EXPECT_EQ(produto(2).referencia, QString());  // NULL
}

// Works on plain values without the fixture, so it needs no database.
TEST(RelatorioComumTest, ParametroNamesTheFiltersOfEachKind)
{
    const QDate d1(2026, 3, 1), d2(2026, 3, 14);
    struct Case {
        const char *vtipo;
        bool periodo;
        QString esperado;
    };
    // All three names are passed each time, and the kind picks those it prints: kind 1 leaves out
    // the seller and the supplier, kind 4 prints customer and seller. The period is added only
    // when its flag is set, although the dates are given in every case.
    const std::vector<Case> cases{
        {"1", false, " CLIENTE:MARIA"},
        {"2", true, " VENDEDOR:<Todos os vendedores> | PERÍODO DE:01/03/2026 ATÉ 14/03/2026"},
        {"3", false, " FORNECEDOR:ALFA"},
        {"4", true, " CLIENTE:MARIA VENDEDOR:<Todos os vendedores> | PERÍODO DE:01/03/2026 ATÉ 14/03/2026"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RelatorioComum::parametro(QString::fromLatin1(c.vtipo), QStringLiteral("MARIA"),
                                            QStringLiteral("<Todos os vendedores>"), QStringLiteral("ALFA"), c.periodo, d1, d2),
                  c.esperado)
            << c.vtipo;
    }
    // From 14 March back to 1 March, the first day that the form offers for its period.
    EXPECT_EQ(RelatorioComum::inicioDoMes(QDate(2026, 3, 14)), QDate(2026, 3, 1));
}

}  // namespace
