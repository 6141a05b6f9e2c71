/*
 * Sends quantities and prices with more decimals than their columns through InsereItemVenda and
 * compares the database before and after each attempt. A refused line must leave the snapshot as
 * it was. An accepted one is read back and checked against the rounded input, its own value, its
 * component rows and the variant moved. All cases of the table add to one sale in one database, so
 * each takes its own snapshot and only differences are asserted. The last test brings the quantity
 * in through the code field instead.
 */
#include "VendaTeste.h"

#include "sale/venda/ErroVenda.h"

namespace kivo::test {
namespace {

// Quantities and prices finer than their columns (3 and 2 places): a line is either refused
// with nothing written, or stored with quantity x price = value and the stock of its kit's
// components and of its variant moved by exactly the quantity stored.
class LinhaNaEscalaTest : public VendaTest {
public:
    // Every test starts with a sale already open, so a snapshot never includes the creation of the
    // header.
    void SetUp() override { venda->VendaExiste(); }

    struct Estado {
        qint64 linhas;
        qint64 composicoes;
        QMap<int, Decimal> componentes;  // product -> QTD_ATUAL
        QMap<int, Decimal> grades;       // variant -> QTD
    };
    // Reads through the test's own attachment, so a movement not yet committed by Dados does not
    // show. Products 1, 2, 10 and 13 are the components of kit 20.
    Estado estado()
    {
        Estado e{inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DETALHE")),
                 inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_COMPOSICAO")), {}, {}};
        for (int p : {1, 2, 10, 13})
            e.componentes[p] = estoqueDe(p);
        for (int g : {1, 2, 3, 4})
            e.grades[g] = estoqueGrade(g);
        return e;
    }
};

// Rounding has to come before the checks. 0.0004 is positive as typed but 0.000 at three places,
// and a price of 0.004 becomes 0.00; a check on the raw number would let both through.
TEST_F(LinhaNaEscalaTest, FinerInputIsRoundedFirstThenCheckedThenBooked)
{
    const QString quantidade = QStringLiteral("PRODUTO ESTÁ COM A QUANTIDADE INVÁLIDA");
    const QString preco = QStringLiteral("PRODUTO ESTÁ COM O PREÇO INVÁLIDO");
    const QString valor = QStringLiteral("VALOR MAIOR QUE O PERMITIDO!!");
    const char *cafe = "7894561000011";
    const char *kit = "7894561000202";
    const char *camiseta = "7894561000189";
    struct Caso {
        const char *codigo;
        const char *qtd;
        const char *preco;  // nullptr: the product's price
        int grade;
        QString recusa;  // empty: the line is stored
    };
    // The value limit lies between 999999, which is stored, and 999999.01, which is refused. A
    // tiny quantity does not help: 0.001 x 1000000000 is 1000000. Inputs ending in an exact half,
    // such as 1.0005 and 2.0015, exercise the ABNT rule that rounds a half to the even digit:
    // 1.000 and 2.002.
    const Caso casos[] = {
        {cafe, "0.0001", nullptr, 0, quantidade},
        {cafe, "0.0004", nullptr, 0, quantidade},
        {cafe, "1", "0.004", 0, preco},
        {cafe, "1", "1000000000000", 0, valor},
        {cafe, "1", "999999.01", 0, valor},
        {cafe, "0.001", "1000000000", 0, valor},
        {cafe, "1", "999999", 0, {}},
        {cafe, "1.0005", nullptr, 0, {}},
        {cafe, "2.0015", "18.905", 0, {}},
        {cafe, "9999.0004", nullptr, 0, {}},
        {kit, "0.0004", nullptr, 0, quantidade},
        {kit, "1.0005", nullptr, 0, {}},
        {kit, "1.001", nullptr, 0, {}},  // its half-a-unit component: 0,5005
        {kit, "0.0015", nullptr, 0, {}},
        {camiseta, "0.0004", nullptr, 1, quantidade},
        {camiseta, "1.0005", nullptr, 1, {}},
        {camiseta, "2.0006", nullptr, 2, {}},
    };
    // Puts the stock well above the largest quantity tried, 9999, so that a shortage cannot decide
    // a case.
    produto(1, QStringLiteral("QTD_ATUAL = 100000"));
    for (const Caso &caso : casos) {
        SCOPED_TRACE(QStringLiteral("%1 x %2 @ %3").arg(QString::fromLatin1(caso.codigo), QString::fromLatin1(caso.qtd),
                                                      QString::fromLatin1(caso.preco ? caso.preco : "-")).toStdString());
        const Estado antes = estado();
        // Has to run first: it fills entrada.codigo, which the insert uses, and loads the
        // product's record, from which the default price is read.
        ASSERT_TRUE(busca(QString::fromLatin1(caso.codigo)));
        // Set in every case, zero included, so no variant carries over from the case before.
        venda->FGrade = caso.grade;
        const Decimal p = caso.preco ? d(caso.preco) : venda->consulta.qryPesqProd.field(QStringLiteral("VIRTUAL_PRECO")).asDecimal();
        // A new script for each case keeps texts() to the messages of this one insert.
        ScriptedDialogService roteiro;
        if (!caso.recusa.isEmpty())
            roteiro.answerOk();
        const bool inseriu = venda->InsereItemVenda(venda->entrada.codigo, QString(), p, d(caso.qtd));
        EXPECT_EQ(roteiro.texts(), caso.recusa.isEmpty() ? QStringList() : QStringList{caso.recusa});
        const Estado depois = estado();
        if (!caso.recusa.isEmpty()) {
            EXPECT_FALSE(inseriu);
            EXPECT_EQ(depois.linhas, antes.linhas);
            EXPECT_EQ(depois.composicoes, antes.composicoes);
            EXPECT_EQ(depois.componentes, antes.componentes);
            EXPECT_EQ(depois.grades, antes.grades);
            continue;
        }
        ASSERT_TRUE(inseriu);
        // Takes the highest CODIGO as the line just inserted, which relies on codes being handed
        // out in rising order.
        Query linha(db.connection(), QStringLiteral(
            "SELECT FIRST 1 CODIGO, QTD, PRECO, VALOR_ITEM, TOTAL, FK_GRADE FROM VENDAS_DETALHE ORDER BY CODIGO DESC"));
        linha.open();
        const Decimal qtd = FieldValue::toDecimal(linha.value(QStringLiteral("QTD")));
        const Decimal precoGravado = FieldValue::toDecimal(linha.value(QStringLiteral("PRECO")));
        EXPECT_EQ(qtd, d(caso.qtd).roundAbnt(3));
        EXPECT_EQ(precoGravado, p.roundAbnt(2));
        // Worked out from the columns read back, so the stored row must agree with itself: 2.0015
        // x 18.905 is kept as 2.002 x 18.90 = 37.8378, hence 37.84.
        EXPECT_EQ(FieldValue::toDecimal(linha.value(QStringLiteral("VALOR_ITEM"))), (qtd * precoGravado).roundAbnt(2));
        EXPECT_EQ(FieldValue::toDecimal(linha.value(QStringLiteral("TOTAL"))), (qtd * precoGravado).roundAbnt(2));

        // Each component row holds its share of the stored quantity, and its stock moved by it.
        Query componentes(db.connection(), QStringLiteral(
            "SELECT VC.ID_PRODUTO, VC.QTD, PC.QUANTIDADE FROM VENDAS_COMPOSICAO VC "
            "JOIN PRODUTO_COMPOSICAO PC ON PC.FK_PRODUTO = 20 AND PC.ID_PRODUTO = VC.ID_PRODUTO "
            "WHERE VC.FK_VENDA_DETALHE = :L"));
        componentes.setParam(QStringLiteral("L"), linha.value(QStringLiteral("CODIGO")));
        componentes.open();
        QMap<int, Decimal> movidos;
        for (componentes.first(); !componentes.eof(); componentes.next()) {
            const int id = FieldValue::toInt(componentes.value(QStringLiteral("ID_PRODUTO")));
            const Decimal naLinha = FieldValue::toDecimal(componentes.value(QStringLiteral("QTD")));
            // The share is rounded again after the multiplication: 1.001 kits with 0.5 of a
            // component give 0.5005, kept as 0.500.
            EXPECT_EQ(naLinha, (FieldValue::toDecimal(componentes.value(QStringLiteral("QUANTIDADE"))) * qtd).roundAbnt(3)) << id;
            movidos[id] = naLinha;
        }
        // Compares pointers, not text. It works because the table's entries were initialised from
        // this same kit variable.
        EXPECT_EQ(movidos.size(), caso.codigo == kit ? 4 : 0);
        // value() gives a zero Decimal for a product without a component row. A coffee line
        // therefore must not move even the coffee's own stock at this point.
        for (int p : {1, 2, 10, 13})
            EXPECT_EQ(antes.componentes[p] - depois.componentes[p], movidos.value(p)) << "componente " << p;
        // Grade 0 matches none of the four variants, so products without a variant must leave them
        // all unchanged.
        for (int g : {1, 2, 3, 4})
            EXPECT_EQ(antes.grades[g] - depois.grades[g], g == caso.grade ? qtd : Decimal()) << "grade " << g;
    }
}

// The operator types "0,0001*code" at the code field of the sale screen: refused, nothing written.
TEST_F(LinhaNaEscalaTest, AQuantityThatRoundsToNothingAtTheCodeFieldIsRefused)
{
    const Estado antes = estado();
    dialogos.answerOk();
    // The quantity field holds a valid amount, so only the prefix before the asterisk can cause
    // the refusal.
    venda->entrada.quantidade = QStringLiteral("1,000");
    venda->entrada.codigo = QStringLiteral("0,0001*7894561000011");
    entrada->edt_codigo_barrasExit();
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("PRODUTO ESTÁ COM A QUANTIDADE INVÁLIDA")});
    EXPECT_EQ(estado().linhas, antes.linhas);
    // Counts the lines of the open sale alone, while estado() counts the whole table.
    EXPECT_EQ(linhas(), 0);
}

}  // namespace
}  // namespace kivo::test
