/*
 * Plays the operator at the code and quantity fields and checks what reaches the sale's lines.
 * Text is put into the entry state, the field's exit or enter handler is called, and the result is
 * read back from VENDAS_DETALHE, from the entry state and from the counters of the test screen.
 * The first tests use the fast checkout, where leaving the field writes the line; others switch to
 * the confirm step, where ConfirmaItem writes it. A derived fixture adds a simulated scale for
 * weighed products.
 */
#include "VendaTeste.h"

#include "app/FuncoesForm.h"
#include "platform/money/ConversionError.h"
#include "platform/scale/ENexoBALException.h"
#include "platform/scale/SimuladorBalanca.h"
#include "platform/sound/SoundPlayer.h"
#include "sale/balanca/BalancaPDV.h"
#include "sale/venda/ErroVenda.h"

#include <QDir>

namespace kivo::test {
namespace {

// The operator at the code field: what is typed, then Enter (which leaves the field).
class EntradaItemTest : public VendaTest {
public:
    // A sale is set up first so that the lines have one to go to; one test closes it again to see
    // what happens without it.
    void SetUp() override { venda->VendaExiste(); }

    // The default "1,000" is also what the quantity field returns to after a line, so a call
    // without a quantity behaves like the next scan at the till.
    void digita(const QString &codigo, const QString &quantidade = QStringLiteral("1,000"))
    {
        // Both texts must be in place before the exit handler runs, because it reads them from the
        // entry state and takes no arguments.
        venda->entrada.quantidade = quantidade;
        venda->entrada.codigo = codigo;
        entrada->edt_codigo_barrasExit();
    }
    // The sale's lines as "product x quantity @ price".
    QStringList itens()
    {
        // ORDER BY ITEM keeps the lines in entry order, which the list comparisons rely on.
        Query q(db.connection(), QStringLiteral("SELECT ID_PRODUTO, QTD, PRECO FROM VENDAS_DETALHE WHERE FKVENDA = :V ORDER BY ITEM"));
        q.setParam(QStringLiteral("V"), venda->codigoVenda());
        q.open();
        QStringList linhas;
        // Going through Decimal drops trailing zeros, so a price of 18.90 is expected as "18.9"
        // and a quantity of 1.000 as "1".
        for (q.first(); !q.eof(); q.next())
            linhas << QStringLiteral("%1 x %2 @ %3").arg(q.value(QStringLiteral("ID_PRODUTO")).toString(),
                                                         FieldValue::toDecimal(q.value(QStringLiteral("QTD"))).toString(),
                                                         FieldValue::toDecimal(q.value(QStringLiteral("PRECO"))).toString());
        return linhas;
    }
};

TEST_F(EntradaItemTest, FastCheckoutAddsTheLineAndReadiesTheEntryForTheNextCode)
{
    // Three ways to enter an item: a bare barcode, a quantity before a barcode, and a decimal
    // quantity with a comma before a reference.
    digita(QStringLiteral("7894561000011"));
    digita(QStringLiteral("3*7894561000028"));
    digita(QStringLiteral("2,5*PAOFRANCES"));
    EXPECT_EQ(itens(), (QStringList{"1 x 1 @ 18.9", "2 x 3 @ 5.49", "15 x 2.5 @ 16.9"}));
    // After a line the code is empty and the quantity is back to one, while the label, price and
    // total go on showing the last line.
    EXPECT_EQ(venda->entrada.codigo, QString());
    EXPECT_EQ(venda->entrada.quantidade, QStringLiteral("1,000"));
    // The last line in the entry area.
    EXPECT_EQ(venda->entrada.quantidadeRotulo, QStringLiteral("2,500"));
    EXPECT_EQ(venda->entrada.preco, QStringLiteral("16,90"));
    EXPECT_EQ(venda->entrada.total, QStringLiteral("42,25"));
    EXPECT_EQ(venda->entrada.descricao, QStringLiteral("PÃO FRANCÊS KG"));
    EXPECT_TRUE(venda->entrada.cartaoItens);
    // 18.90 + 3 x 5.49 + 2.5 x 16.90 = 18.90 + 16.47 + 42.25 = 77.62.
    EXPECT_EQ(totalVenda(), d("77.62"));
    EXPECT_TRUE(dialogos.shown().isEmpty());
}

TEST_F(EntradaItemTest, TheQuantityFieldTypedBeforeTheCodeIsTheLinesQuantity)
{
    // With two decimal places configured, both the reset quantity and the label of the last line
    // must follow that format.
    empresa(QStringLiteral("QTDE_CASA_DECIMAL"), 2);
    digita(QStringLiteral("7894561000028"), QStringLiteral("4"));
    EXPECT_EQ(itens(), QStringList{"2 x 4 @ 5.49"});
    EXPECT_EQ(venda->entrada.quantidade, QStringLiteral("1,00"));
    EXPECT_EQ(venda->entrada.quantidadeRotulo, QStringLiteral("4,00"));
}

TEST_F(EntradaItemTest, AQuantityTypedInTheFieldReachesTheWholesalePriceAfterTheLineIsWritten)
{
    // The code has no star, so the look-up prices it for one unit at 5.49. The 12 from the field
    // has to be applied later, and the stored line and the total, 12 x 4.99 = 59.88, must both
    // show the wholesale price.
    digita(QStringLiteral("7894561000028"), QStringLiteral("12"));
    EXPECT_EQ(itens(), QStringList{"2 x 12 @ 4.99"});
    EXPECT_EQ(totalVenda(), d("59.88"));
}

TEST_F(EntradaItemTest, EnteringTheFieldWithTextLooksItUpByDescriptionOrByBarcode)
{
    // The leading blanks are removed before the search, as vPesquisa shows below.
    venda->entrada.codigo = QStringLiteral("  PAPEL HIG");
    entrada->edt_codigo_barrasEnter();
    EXPECT_EQ(entrada->vPesquisa, QStringLiteral("PAPEL HIG"));
    EXPECT_EQ(venda->entrada.descricao, QStringLiteral("PAPEL HIGIÊNICO FOLHA DUPLA 12 ROLOS"));
    EXPECT_EQ(venda->entrada.preco, QStringLiteral("21,90"));

    empresa(QStringLiteral("PESQUISA_POR_CODBARRA"), QStringLiteral("S"));
    venda->entrada.codigo = QStringLiteral("PAPEL HIG");
    // Cleared so that the same description, expected again further down, can only come from the
    // barcode look-up.
    venda->entrada.descricao.clear();
    entrada->edt_codigo_barrasEnter();
    EXPECT_FALSE(venda->consulta.temProduto());
    venda->entrada.codigo = QStringLiteral("7894561000127");
    entrada->edt_codigo_barrasEnter();
    EXPECT_EQ(venda->entrada.descricao, QStringLiteral("PAPEL HIGIÊNICO FOLHA DUPLA 12 ROLOS"));

    // While the field's text is being replaced, nothing is looked up.
    entrada->PesquisaProduto = false;
    venda->entrada.codigo = QStringLiteral("PAPEL HIG");
    entrada->edt_codigo_barrasEnter();
    // vPesquisa still holds the previous search text, which shows that the handler returned before
    // touching it.
    EXPECT_EQ(entrada->vPesquisa, QStringLiteral("7894561000127"));
    // Entering the field only shows a product; none of the look-ups above wrote a line.
    EXPECT_EQ(itens(), QStringList());
}

TEST_F(EntradaItemTest, WithoutACurrentSaleTheLineGoesToTheOperatorsOpenSale)
{
    // Closing the query leaves no current sale, so the entry has to find the operator's open one
    // before it writes.
    venda->qryVenda.close();
    digita(QStringLiteral("7894561000011"));
    ASSERT_GT(venda->codigoVenda(), 0);
    EXPECT_EQ(itens(), QStringList{"1 x 1 @ 18.9"});
    // A line written without a sale would carry key 0 and belong to nobody.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = 0")), 0);
}

TEST_F(EntradaItemTest, AStarFirstOrAQuantityThatIsNoNumberAddsNothing)
{
    // The entry is dropped but the fields are still reset, so the 5 typed here cannot carry over
    // to the next product.
    digita(QStringLiteral("*7894561000011"), QStringLiteral("5"));
    EXPECT_EQ(itens(), QStringList());
    EXPECT_EQ(venda->entrada.codigo, QString());
    EXPECT_EQ(venda->entrada.quantidade, QStringLiteral("1,000"));

    // Two commas make no number. The conversion throws before a line is written, which the empty
    // list confirms.
    EXPECT_THROW(digita(QStringLiteral("7894561000011"), QStringLiteral("1,2,3")), ConversionError);
    EXPECT_EQ(itens(), QStringList());
}

TEST_F(EntradaItemTest, ABlankCodeFinishesTheSale)
{
    // Only blanks means the operator is done: the screen is asked once to finish and the till
    // shows as free.
    digita(QStringLiteral("   "));
    EXPECT_EQ(venda->entrada.descricao, QStringLiteral("CAIXA LIVRE"));
    EXPECT_EQ(tela.finalizacoes, 1);
    EXPECT_EQ(itens(), QStringList());
    // An empty field is only the card.
    digita(QString());
    // The count stays at 1 because an entirely empty field does not finish the sale again; it only
    // turns the item card off.
    EXPECT_EQ(tela.finalizacoes, 1);
    EXPECT_FALSE(venda->entrada.cartaoItens);
}

// A quantity with no code after it finds nothing, not a product whose barcode or reference is
// blank, and neither adds a line nor finishes the sale.
TEST_F(EntradaItemTest, AQuantityWithoutACodeFindsNothing)
{
    // This product is the bait: its barcode and reference are empty texts, so a search for the
    // empty remainder of "3*" would match it.
    executa(QStringLiteral("INSERT INTO PRODUTO (CODIGO, EMPRESA, ATIVO, DESCRICAO, CODBARRA, REFERENCIA, UNIDADE, PR_VENDA, "
                           "QTD_ATUAL, GRADE, SERIAL) VALUES (90, 1, 'S', 'SEM CODIGO', '', '', 'UN', 2, 10, 'N', 'N')"));
    // Nothing after the star, only blanks after it, and a decimal quantity must all end the same
    // way.
    for (const char *codigo : {"3*", "3*  ", "2,5*"}) {
        SCOPED_TRACE(codigo);
        digita(QString::fromLatin1(codigo));
        EXPECT_EQ(itens(), QStringList());
        EXPECT_FALSE(venda->consulta.temProduto());
        EXPECT_EQ(venda->entrada.descricao, QStringLiteral("PRODUTO NÃO CADASTRADO"));
        EXPECT_EQ(tela.finalizacoes, 0);
    }
    // In confirm mode too: nothing is shown to be confirmed.
    empresa(QStringLiteral("CAIXA_RAPIDO"), QStringLiteral("N"));
    // The look-up object keeps its own copy of the mode, so it is set along with the company
    // setting.
    venda->consulta.ehCaixaRapido = QStringLiteral("N");
    digita(QStringLiteral("3*"));
    EXPECT_FALSE(venda->consulta.temProduto());
    // With no current product there is nothing to confirm, so the call returns false and writes no
    // line.
    EXPECT_FALSE(entrada->ConfirmaItem(QString()));
    EXPECT_EQ(itens(), QStringList());
    EXPECT_EQ(tela.finalizacoes, 0);
}

// Records the sounds asked for instead of playing them. It installs itself as the player for as
// long as it lives and then puts the previous one back, so a test only needs to declare it as a
// local variable.
class Gravador : public SoundPlayer {
public:
    // setInstance returns the player it replaces. tocados is declared before m_anterior and is
    // therefore built first, so the list already exists when this object becomes the active
    // player.
    Gravador() : m_anterior(SoundPlayer::setInstance(this)) {}
    ~Gravador() override { SoundPlayer::setInstance(m_anterior); }
    bool play(const QString &arquivo) override
    {
        tocados << arquivo;
        return true;
    }
    QStringList tocados;

private:
    // The player to restore, not owned; it has to outlive this object.
    SoundPlayer *m_anterior;
};

TEST_F(EntradaItemTest, AnUnknownCodeIsNotRegisteredAndSoundsWhenTheCompanyWantsIt)
{
    Gravador som;
    digita(QStringLiteral("7890000000000"));
    EXPECT_EQ(venda->entrada.descricao, QStringLiteral("PRODUTO NÃO CADASTRADO"));
    EXPECT_EQ(venda->entrada.codigo, QString());
    // The message appears without any sound until the company setting turns it on.
    EXPECT_EQ(som.tocados, QStringList());

    empresa(QStringLiteral("SOM_PDV"), QStringLiteral("S"));
    digita(QStringLiteral("7890000000000"));
    // Exactly one sound, addressed by its full path in the test's folder.
    EXPECT_EQ(som.tocados, QStringList{QDir(pasta.path()).filePath(QStringLiteral("NAOCADASTRADO.WAV"))});
    EXPECT_EQ(itens(), QStringList());
    EXPECT_TRUE(dialogos.shown().isEmpty());
}

TEST_F(EntradaItemTest, AProductWithATypedPriceIsShownAndAddedByTheConfirmStep)
{
    digita(QStringLiteral("7894561000219"));
    // Fast checkout is on, yet nothing is written: a product with a free price switches this entry
    // to the confirm step, as ehCaixaRapido shows below.
    EXPECT_EQ(itens(), QStringList());
    EXPECT_EQ(venda->entrada.descricao, QStringLiteral("PRODUTO DIVERSO (PREÇO LIVRE)"));
    EXPECT_EQ(venda->entrada.preco, QStringLiteral("1,00"));
    EXPECT_EQ(venda->consulta.ehCaixaRapido, QStringLiteral("N"));

    // The typed 7,50 replaces the 1,00 that was only proposed.
    EXPECT_TRUE(entrada->ConfirmaItem(QStringLiteral("7,50")));
    EXPECT_EQ(itens(), QStringList{"21 x 1 @ 7.5"});
    // Text that is not a number throws, and the line count shows that no second line was written
    // first.
    EXPECT_THROW(entrada->ConfirmaItem(QStringLiteral("7.50 reais")), ConversionError);
    EXPECT_EQ(itens().size(), 1);
}

TEST_F(EntradaItemTest, InConfirmModeATypedTextBecomesTheDescriptionAndTheLineWaitsForConfirmation)
{
    empresa(QStringLiteral("CAIXA_RAPIDO"), QStringLiteral("N"));
    digita(QStringLiteral("CAF500"), QStringLiteral("2"));
    // CAF500 was typed as a reference; the field now holds the description of the product it
    // found.
    EXPECT_EQ(venda->entrada.codigo, QStringLiteral("CAFÉ TORRADO E MOÍDO TRADICIONAL 500G"));
    EXPECT_EQ(venda->entrada.preco, QStringLiteral("18,90"));
    // 2 x 18.90, shown before any line exists.
    EXPECT_EQ(venda->entrada.total, QStringLiteral("37,80"));
    EXPECT_EQ(itens(), QStringList());
    EXPECT_TRUE(entrada->ConfirmaItem());
    EXPECT_EQ(itens(), QStringList{"1 x 2 @ 18.9"});

    // A text that finds nothing leaves the field blank, which finishes the sale.
    digita(QStringLiteral("NADA DISSO"));
    EXPECT_EQ(tela.finalizacoes, 1);
}

TEST_F(EntradaItemTest, TheQuantityFieldTakesDigitsAndACommaOnly)
{
    struct Caso {
        const char *texto;
        bool aceito;
        const char *depois;
    };
    // An empty field is accepted and becomes 1,000. A refused text is replaced by the same value,
    // so a bad quantity cannot stay behind. "1.000" is refused for its point, since only the comma
    // separates decimals.
    const Caso casos[] = {{"2,5", true, "2,5"}, {"", true, "1,000"}, {"-1", false, "1,000"},
                          {"1.000", false, "1,000"}, {"abc", false, "1,000"}};
    for (const Caso &caso : casos) {
        // A new dialog script for each case, so shown() counts only this case's message. An answer
        // is queued only where a refusal is expected.
        ScriptedDialogService roteiro;
        if (!caso.aceito)
            roteiro.answerOk();
        venda->entrada.quantidade = QString::fromLatin1(caso.texto);
        EXPECT_EQ(entrada->edt_QtdeExit(), caso.aceito) << caso.texto;
        EXPECT_EQ(venda->entrada.quantidade, QString::fromLatin1(caso.depois));
        if (!caso.aceito) {
            ASSERT_EQ(roteiro.shown().size(), 1);
            EXPECT_EQ(roteiro.shown().first().text, QStringLiteral("NÚMERO NEGATIVO NÃO PERMITIDO."));
            EXPECT_EQ(roteiro.shown().first().type, QStringLiteral("AVISO"));
            EXPECT_EQ(roteiro.shown().first().iconFile, FuncoesForm::CaminhoIcone(QStringLiteral("aviso.png")));
        }
        EXPECT_TRUE(roteiro.problems().isEmpty());
    }
    // Three refusals bring the focus back to the quantity and two accepted texts move it on to the
    // code.
    EXPECT_EQ(tela.focosQuantidade, 3);
    EXPECT_EQ(tela.focosCodigo, 2);
}

TEST_F(EntradaItemTest, AScaleLabelSellsItsWeight)
{
    // 2000010 names the product, 01250 is the weight in grams and 3 is the check digit. With
    // weights 1 and 3 in turn, the first twelve digits add up to 8 + 3 x 3 = 17, and 3 more reach
    // the next multiple of ten.
    digita(QStringLiteral("2000010012503"));  // model 2: 1250 g of cheese
    EXPECT_EQ(itens(), QStringList{"13 x 1.25 @ 49.9"});
    // 1,25 x 49,90 = 62,375: ABNT rounds the odd 7 up.
    EXPECT_EQ(totalVenda(), d("62.38"));
    // The same label with a wrong check digit (a misread) adds nothing.
    for (const char *errada : {"2000010012507", "2000010012500"}) {
        // The catch is needed to compare the message, and ADD_FAILURE covers the case where
        // nothing is thrown.
        try {
            digita(QString::fromLatin1(errada));
            ADD_FAILURE() << errada;
        } catch (const ErroVenda &e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("ETIQUETA DE BALANÇA INVÁLIDA!"));
        }
    }
    EXPECT_EQ(itens(), QStringList{"13 x 1.25 @ 49.9"});
}

TEST_F(EntradaItemTest, TheVariantChosenGivesItsPriceWhenItHasOneAndItsStock)
{
    tela.grade = 4;  // GG, 44,90
    digita(QStringLiteral("7894561000189"));
    tela.grade = 2;  // M, no price of its own
    digita(QStringLiteral("7894561000189"));
    // 0 stands for no choice and must abandon the entry, which is why only two lines are expected
    // from three scans.
    tela.grade = 0;  // the dialog left without a choice
    digita(QStringLiteral("7894561000189"));
    // The dialog was asked for product 18 each time, including the time it was left.
    EXPECT_EQ(tela.gradesPedidas, (std::vector<int>{18, 18, 18}));
    // The first line has the variant's own price, the second falls back to the product's 39.90.
    EXPECT_EQ(itens(), (QStringList{"18 x 1 @ 44.9", "18 x 1 @ 39.9"}));
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(FK_GRADE) FROM (SELECT FK_GRADE FROM VENDAS_DETALHE ORDER BY ITEM)")).toString(),
              QStringLiteral("4,2"));
    // Each sold variant lost one unit, from 5 to 4 and from 15 to 14.
    EXPECT_EQ(estoqueGrade(4), d("4"));
    EXPECT_EQ(estoqueGrade(2), d("14"));
    // The next product has no variant: none is written for it.
    digita(QStringLiteral("7894561000011"));
    // The variant of the previous entry must not stick to a product that has none.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT FK_GRADE FROM VENDAS_DETALHE WHERE ID_PRODUTO = 1")), 0);
}

TEST_F(EntradaItemTest, ASerialNumberIsFoundAmongItsProductsSerials)
{
    // This serial exists but belongs to product 25, so searching by number alone would wrongly
    // accept it for product 19.
    executa(QStringLiteral("INSERT INTO PRODUTO_SERIAL (CODIGO, ID_PRODUTO, NUMERO_SERIE) VALUES (9, 25, 'LED-0001')"));
    tela.serial = QStringLiteral("BT2026000103");
    digita(QStringLiteral("7894561000196"));
    EXPECT_EQ(itens(), QStringList{"19 x 1 @ 129.9"});
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_SERIAL FROM VENDAS_DETALHE")), 3);

    // Another product's serial, an unknown one and an empty text are all refused with the same
    // message.
    for (const char *serial : {"LED-0001", "BT2026009999", ""}) {
        tela.serial = QString::fromLatin1(serial);
        try {
            digita(QStringLiteral("7894561000196"));
            ADD_FAILURE() << serial;
        } catch (const ErroVenda &e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("SERIAL NÃO FOI ENCONTRADO!"));
        }
    }
    // An absent value means the dialog was cancelled: no line and no error, unlike the empty text
    // above.
    tela.serial.reset();  // the dialog left
    digita(QStringLiteral("7894561000196"));
    EXPECT_EQ(itens().size(), 1);
    // One sale, three refusals and one cancelled dialog: each entry asked exactly once.
    EXPECT_EQ(tela.seriaisPedidos, 5);
}

TEST_F(EntradaItemTest, ASerialAlreadyOnTheSaleIsRefused)
{
    // A second free serial of product 19 is needed to show that the refusal is about the serial
    // and not about the product.
    executa(QStringLiteral("INSERT INTO PRODUTO_SERIAL (CODIGO, ID_PRODUTO, NUMERO_SERIE) VALUES (9, 19, 'BT2026000999')"));
    tela.serial = QStringLiteral("BT2026000103");
    digita(QStringLiteral("7894561000196"));
    try {
        digita(QStringLiteral("7894561000196"));
        ADD_FAILURE() << "the same serial was sold twice";
    } catch (const ErroVenda &e) {
        // The number itself is valid; it is refused because a line of this sale already holds it.
        EXPECT_EQ(e.mensagem(), QStringLiteral("SERIAL JÁ LANÇADO NESTA VENDA!"));
    }
    // Another unit of the product, with its own serial, is sold.
    tela.serial = QStringLiteral("BT2026000999");
    digita(QStringLiteral("7894561000196"));
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(ID_SERIAL) FROM (SELECT ID_SERIAL FROM VENDAS_DETALHE ORDER BY ITEM)")).toString(),
              QStringLiteral("3,9"));
}

// The demo terminal with a scale on the simulator's device.
class EntradaBalancaTest : public EntradaItemTest {
public:
    // The sale comes first, then the terminal row, which must exist before it can be updated with
    // the scale's settings.
    void SetUp() override
    {
        EntradaItemTest::SetUp();
        dados->nometerminal = dados->Getcomputer();
        dados->CriaTerminal();
        executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET BALANCA_MARCA = '4', BALANCA_PORTA = :P, BALANCA_VELOCIDADE = '9600', "
                               "BALANCA_DATABITS = '8', BALANCA_PARIDADE = '0', BALANCA_STOPBITS = '0', BALANCA_HANDSHAKING = 0 "
                               "WHERE NOME = 'PDV-DEMO'"),
                {{QStringLiteral("P"), simulador.porta()}});
        // The settings were changed by direct SQL, so the open query has to be read again before
        // the scale is configured from it.
        dados->qryTerminal.refresh();
        ASSERT_EQ(simulador.comando(QStringLiteral("protocolo toledo")), QStringLiteral("OK"));
        venda->setBalanca(&balanca);
    }

    SimuladorBalanca simulador;
    // Declared after the simulator and therefore destroyed before it, while the device still
    // exists.
    BalancaPDV balanca{*dados, *configuracoes};
};

TEST_F(EntradaBalancaTest, AWeighedProductTakesTheScalesWeightWhenTheCompanyUsesOne)
{
    empresa(QStringLiteral("LER_PESO"), QStringLiteral("N"));
    digita(QStringLiteral("BANANA"), QStringLiteral("2"));
    // The setting is off, so the quantity typed is used and the simulator has received no weight
    // request.
    EXPECT_EQ(simulador.comando(QStringLiteral("pedidos")), QStringLiteral("PEDIDOS 0"));

    empresa(QStringLiteral("LER_PESO"), QStringLiteral("S"));
    venda->inserevenda();  // a new sale configures the scale
    ASSERT_TRUE(balanca.NexoBAL1.Ativo());
    ASSERT_EQ(simulador.comando(QStringLiteral("peso 1.2345")), QStringLiteral("OK"));
    digita(QStringLiteral("BANANA"));
    // Rounded to the column's three places as the sale rounds (ABNT: a 5 after an even digit drops).
    EXPECT_EQ(itens(), QStringList{"16 x 1.234 @ 6.99"});
    // A product that is not weighed is not read.
    digita(QStringLiteral("7894561000011"));
    // The counter still shows one request, the banana's: the coffee scanned afterwards did not
    // reach the scale.
    EXPECT_EQ(simulador.comando(QStringLiteral("pedidos")), QStringLiteral("PEDIDOS 1"));
}

TEST_F(EntradaBalancaTest, AScaleThatDoesNotGiveAWeightStopsTheEntry)
{
    empresa(QStringLiteral("LER_PESO"), QStringLiteral("S"));
    // The scale is configured directly here, without starting a new sale as the previous test
    // does.
    balanca.ConfiguraBalanca();
    for (const char *comando : {"instavel", "mudo"}) {
        ASSERT_EQ(simulador.comando(QString::fromLatin1(comando)), QStringLiteral("OK"));
        // An unstable weight and no reply at all both end in an exception, so no line is written
        // with a guessed weight.
        EXPECT_THROW(digita(QStringLiteral("BANANA")), ENexoBALException) << comando;
    }
    EXPECT_EQ(itens(), QStringList());
    // A label of a weighed product carries its weight: the scale is not asked.
    digita(QStringLiteral("2000030005004"));
    // The scale is still mute from the loop, so the weight can only come from the label: 00500 is
    // 500 g, or 0.5 kg.
    EXPECT_EQ(itens(), QStringList{"15 x 0.5 @ 16.9"});
}

}  // namespace
}  // namespace kivo::test
