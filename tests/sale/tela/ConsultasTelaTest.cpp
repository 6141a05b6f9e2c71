// The look-ups behind the sale screen's dialogs, on the demo shop.

#include "TelaTeste.h"

#include "sale/tela/ConsultaClientes.h"
#include "sale/tela/ConsultaVendedores.h"
#include "sale/tela/GradeProduto.h"
#include "sale/tela/TFormGrade.h"

#include <QTableView>

using namespace kivo;
using namespace kivo::test;

namespace {

// Codes in row order. Rows are read by index through a const reference, so the dataset's cursor
// stays put and codigo() can still be checked afterwards.
QList<int> codigos(const Dataset &ds)
{
    QList<int> lista;
    const int coluna = ds.field(QStringLiteral("CODIGO")).index();
    for (int i = 0; i < ds.recordCount(); ++i)
        lista << FieldValue::toInt(ds.valueAt(i, coluna));
    return lista;
}

class ConsultasTelaTest : public TelaFixture {};

TEST_F(ConsultasTelaTest, CustomerSearchFindsCustomersOnlyByAnyPartOfTheirName)
{
    // A supplier that is no customer (CLI 'N') and whose name holds both MARIA and LTDA: without
    // the customer condition, code 40 would turn up in those two searches.
    executa(QStringLiteral("INSERT INTO PESSOA (CODIGO, EMPRESA, RAZAO, CNPJ, CLI, FORN) "
                           "VALUES (40, 1, 'MARIA FORNECEDORA LTDA', '11.222.333/0001-81', 'N', 'S')"));
    ConsultaClientes consulta(*dados);
    struct Caso {
        const char *texto;
        QList<int> codigos;
    };
    for (const Caso &c : {Caso{"", {1, 2, 3}}, Caso{"maria", {2}}, Caso{"LTDA", {3}}, Caso{"pão", {3}},
                          Caso{"' OR ''='", {}}}) {
        // Matching ignores case, accented letters included: "pão" finds customer 3. The quoted
        // text is searched for as it stands and finds nobody.
        consulta.filtra(QString::fromUtf8(c.texto));
        EXPECT_EQ(codigos(consulta.clientes), c.codigos) << c.texto;
        // value(0) is the first expected code, or 0 for an empty list, so codigo() must give 0
        // when nothing is found.
        EXPECT_EQ(consulta.codigo(), c.codigos.value(0)) << c.texto;
    }
}

TEST_F(ConsultasTelaTest, SalespersonListFiltersByTheStartOfTheNameAndKeepsTheCurrentOne)
{
    ConsultaVendedores consulta(*dados);
    struct Caso {
        const char *nome;
        int atual;
        QList<int> codigos;
        int cursor;  // 0: none listed
    };
    // By name: "JOÃO PAULO ARAÚJO" (2) comes before "VENDEDOR BALCÃO" (1).
    for (const Caso &c : {Caso{"", 0, {2, 1}, 2}, Caso{"", 1, {2, 1}, 1}, Caso{"vend", 0, {1}, 1},
                          Caso{"BALCÃO", 1, {}, 0}, Caso{"vend", 2, {1}, 1}}) {
        // The second argument is the salesperson to stay on. With "" and 1 the cursor goes to 1
        // although 2 is listed first; with "vend" and 2, who is filtered out, it falls to the
        // first row, 1. "BALCÃO" finds nobody, as it is not the start of a name.
        consulta.filtra(QString::fromUtf8(c.nome), c.atual);
        EXPECT_EQ(codigos(consulta.vendedores), c.codigos) << c.nome << " " << c.atual;
        EXPECT_EQ(consulta.temVendedor() ? consulta.codigo() : 0, c.cursor) << c.nome << " " << c.atual;
    }
    consulta.filtra(QStringLiteral("jo"), 0);
    EXPECT_EQ(consulta.nome(), QStringLiteral("JOÃO PAULO ARAÚJO"));
}

TEST_F(ConsultasTelaTest, VariantsOfAProductByDescription)
{
    // The price passed in is the product's, used for variants that have none of their own.
    GradeProduto grade(*dados, 18, d("39.90"));
    EXPECT_EQ(codigos(grade.grade), (QList<int>{3, 4, 2, 1}));  // G, GG, M, P
    ASSERT_FALSE(grade.vazia());
    EXPECT_EQ(grade.codigo(), 3);
    EXPECT_EQ(grade.preco(), d("39.90"));  // no price of its own: the product's
    // Moves from G (3) to GG (4), which has its own price, so 44.90 replaces the product's 39.90.
    grade.grade.next();
    EXPECT_EQ(grade.preco(), d("44.90"));
    EXPECT_EQ(grade.grade.field(QStringLiteral("PRECO")).displayFormat(), QStringLiteral(",0.00"));

    // Product 1 has no variants; vazia() tells this apart from a product with sizes.
    EXPECT_TRUE(GradeProduto(*dados, 1, d("1")).vazia());
}

TEST_F(ConsultasTelaTest, VariantDialogChoosesByKeysAndTellsThePriceOfEachRow)
{
    struct Caso {
        const char *nome;
        int descer;
        Qt::Key fecha;
        int esperado;
    };
    for (const Caso &c : {Caso{"Enter on the first", 0, Qt::Key_Return, 3}, Caso{"down then Enter", 1, Qt::Key_Enter, 4},
                          Caso{"Esc chooses nothing", 1, Qt::Key_Escape, 0}}) {
        SCOPED_TRACE(c.nome);
        TFormGrade dialogo(*dados, 18, d("39.90"));
        QList<Decimal> precos;
        // Called with the price of the row moved to, so the opener can follow the cursor while the
        // dialog is still open.
        dialogo.aoMover = [&precos](const Decimal &preco) { precos << preco; };
        quandoModal<TFormGrade>([c](TFormGrade *w) {
            for (int i = 0; i < c.descer; ++i)
                QTest::keyClick(w->grdGrade, Qt::Key_Down);
            QTest::keyClick(w->grdGrade, c.fecha);
        });
        dialogo.exec();
        // 0 means nothing was chosen: Esc gives 0 even after the cursor has moved to variant 4.
        EXPECT_EQ(dialogo.idGrade, c.esperado);
        // A move from G to GG must report 44.90, also when Esc then discards the choice. Without a
        // move no report is demanded.
        if (c.descer > 0) {
            ASSERT_FALSE(precos.isEmpty());
            EXPECT_EQ(precos.last(), d("44.90"));
        }
    }
}

}  // namespace
