#include "VendaTeste.h"

#include "sale/venda/ErroVenda.h"

namespace kivo::test {
namespace {

// The stock a sale's lines hold: kit components (coffee 1, milk 2, biscuit 10, cheese 13) and
// the variants of the T-shirt (18).
class EstoqueItemVendaTest : public VendaTest {
public:
    void SetUp() override { venda->VendaExiste(); }

    struct Estoque {
        Decimal cafe, leite, biscoito, queijo, kit, gradeP, gradeM, gradeG;
        bool operator==(const Estoque &) const = default;
    };
    Estoque estoque()
    {
        return {estoqueDe(1), estoqueDe(2), estoqueDe(10), estoqueDe(13), estoqueDe(20),
                estoqueGrade(1), estoqueGrade(2), estoqueGrade(3)};
    }
    // The component rows as "code:product=quantity".
    QStringList composicao()
    {
        Query q(db.connection(), QStringLiteral("SELECT CODIGO, ID_PRODUTO, QTD FROM VENDAS_COMPOSICAO ORDER BY CODIGO"));
        q.open();
        QStringList linhas;
        for (q.first(); !q.eof(); q.next())
            linhas << QStringLiteral("%1:%2=%3").arg(q.value(QStringLiteral("CODIGO")).toString(),
                                                     q.value(QStringLiteral("ID_PRODUTO")).toString(),
                                                     FieldValue::toDecimal(q.value(QStringLiteral("QTD"))).toString());
        return linhas;
    }
    bool vaiPara(int item) { return venda->qryItem.locate(QStringLiteral("ITEM"), item); }
    void renumera()
    {
        // As the sale screen does after a deletion: every line posted with its new number.
        QList<QVariant> codigos;
        for (venda->qryItem.first(); !venda->qryItem.eof(); venda->qryItem.next())
            codigos << venda->qryItem.field(QStringLiteral("CODIGO")).value();
        int item = 1;
        for (const QVariant &codigo : codigos) {
            ASSERT_TRUE(venda->qryItem.locate(QStringLiteral("CODIGO"), codigo));
            venda->qryItem.edit();
            venda->qryItem.field(QStringLiteral("ITEM")).setValue(item++);
            venda->qryItem.post();
        }
    }
};

TEST_F(EstoqueItemVendaTest, EachLineBooksItsStockOnceAcrossInsertPriceChangeRenumberingAndDelete)
{
    const Estoque inicial = estoque();
    ASSERT_TRUE(vende(QStringLiteral("7894561000011")));              // item 1: coffee itself (not booked here)
    ASSERT_TRUE(vende(QStringLiteral("7894561000202"), d("2")));       // item 2: two kits
    venda->FGrade = 2;
    ASSERT_TRUE(vende(QStringLiteral("7894561000189"), d("3")));       // item 3: three M T-shirts

    Estoque esperado = inicial;
    esperado.cafe -= d("2");
    esperado.leite -= d("4");
    esperado.biscoito -= d("4");
    esperado.queijo -= d("1");
    esperado.gradeM -= d("3");
    EXPECT_EQ(estoque(), esperado);
    const QStringList linhasKit{"1:1=2", "2:2=4", "3:10=4", "4:13=1"};
    EXPECT_EQ(composicao(), linhasKit);

    // A new price posts the line again: nothing moves, the component rows stay.
    ASSERT_TRUE(vaiPara(2));
    venda->AlteraPrecoItem(d("65.00"));
    ASSERT_TRUE(vaiPara(3));
    venda->AlteraPrecoItem(d("39.90"));
    EXPECT_EQ(estoque(), esperado);
    EXPECT_EQ(composicao(), linhasKit);

    // The first line goes and the others are numbered again, each posted.
    ASSERT_TRUE(vaiPara(1));
    venda->qryItem.deleteRecord();
    renumera();
    EXPECT_EQ(estoque(), esperado);
    EXPECT_EQ(composicao(), linhasKit);
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(ITEM) FROM (SELECT ITEM FROM VENDAS_DETALHE ORDER BY ITEM)")).toString(), QStringLiteral("1,2"));

    // Three kits instead of two: one more kit's components; the same rows, with the new quantity.
    ASSERT_TRUE(vaiPara(1));
    venda->qryItem.edit();
    venda->qryItem.field(QStringLiteral("QTD")).setValue(d("3"));
    venda->qryItem.post();
    esperado.cafe -= d("1");
    esperado.leite -= d("2");
    esperado.biscoito -= d("2");
    esperado.queijo -= d("0.5");
    EXPECT_EQ(estoque(), esperado);
    EXPECT_EQ(composicao(), (QStringList{"1:1=3", "2:2=6", "3:10=6", "4:13=1.5"}));

    // One G T-shirt instead of three M: the M come back, one G goes.
    ASSERT_TRUE(vaiPara(2));
    venda->qryItem.edit();
    venda->qryItem.field(QStringLiteral("FK_GRADE")).setValue(3);
    venda->qryItem.field(QStringLiteral("QTD")).setValue(d("1"));
    venda->qryItem.post();
    esperado.gradeM += d("3");
    esperado.gradeG -= d("1");
    EXPECT_EQ(estoque(), esperado);

    // Deleting gives back what each line holds, and its component rows go with it.
    venda->qryItem.first();
    venda->qryItem.deleteRecord();
    venda->qryItem.first();
    venda->qryItem.deleteRecord();
    EXPECT_EQ(estoque(), inicial);
    EXPECT_EQ(composicao(), QStringList());
    EXPECT_EQ(totalVenda(), Decimal());
}

TEST_F(EstoqueItemVendaTest, ALineOfAServiceOrderHoldsNoStockHere)
{
    const Estoque inicial = estoque();
    executa(QStringLiteral("INSERT INTO VENDAS_DETALHE (FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, TOTAL, OS, FK_GRADE) "
                           "VALUES (:V, 1, 20, 2, 69.90, 139.80, 139.80, 'S', 0)"),
            {{QStringLiteral("V"), venda->codigoVenda()}});
    venda->qryVenda.refresh();
    ASSERT_EQ(venda->qryItem.recordCount(), 1);
    venda->qryItem.edit();
    venda->qryItem.field(QStringLiteral("QTD")).setValue(d("1"));
    venda->qryItem.post();
    EXPECT_EQ(estoque(), inicial);
    EXPECT_EQ(composicao().size(), 4);  // one set of component rows, like any line
    venda->qryItem.deleteRecord();
    EXPECT_EQ(estoque(), inicial);
    EXPECT_EQ(composicao(), QStringList());
}

TEST_F(EstoqueItemVendaTest, TheLineItsStockAndItsComponentRowsLandTogetherOrNotAtAll)
{
    ASSERT_TRUE(vende(QStringLiteral("7894561000202"), d("1")));
    const Estoque comUmKit = estoque();
    const QStringList linhasKit = composicao();
    // From here on no component row can be written.
    executa(QStringLiteral("CREATE EXCEPTION E_SEM_COMPOSICAO 'composição bloqueada'"));
    executa(QStringLiteral("CREATE TRIGGER T_SEM_COMPOSICAO FOR VENDAS_COMPOSICAO BEFORE INSERT OR UPDATE AS "
                           "BEGIN EXCEPTION E_SEM_COMPOSICAO; END"));

    try {
        vende(QStringLiteral("7894561000202"), d("1"));
        ADD_FAILURE() << "the second kit was written without its component rows";
    } catch (const ErroVenda &e) {
        EXPECT_TRUE(e.mensagem().endsWith(QStringLiteral("\r\nENTRE EM CONTATO COM O SUPORTE!"))) << e.mensagem().toStdString();
    }
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(estoque(), comUmKit);
    EXPECT_EQ(totalVenda(), d("69.90"));

    venda->qryItem.first();
    venda->qryItem.edit();
    venda->qryItem.field(QStringLiteral("QTD")).setValue(d("2"));
    EXPECT_ANY_THROW(venda->qryItem.post());
    EXPECT_TRUE(venda->qryItem.isEditing());
    venda->qryItem.cancel();
    EXPECT_EQ(decimal(QStringLiteral("SELECT QTD FROM VENDAS_DETALHE")), d("1"));
    EXPECT_EQ(estoque(), comUmKit);
    EXPECT_EQ(composicao(), linhasKit);
    EXPECT_FALSE(dados->Conexao.inTransaction());
}

}  // namespace
}  // namespace kivo::test
