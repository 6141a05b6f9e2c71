/*
 * Checks the money side of the program's routines: payment form look-ups, the clearing of flags
 * and card data, the return of stock and serial numbers, and cash entries. Each test calls
 * RotinasFinanceiro on the fixture's data and reads the tables afterwards. Tests that change rows
 * usually put a neighbouring row or column beside the target, to show that it is left alone.
 */
#include "DadosTeste.h"

#include "app/RotinasFinanceiro.h"
#include "platform/money/Decimal.h"

namespace kivo::test {
namespace {

// NULL becomes the default Decimal, so the SAIDA check of the cash entry passes whether the column
// is NULL or holds that value.
Decimal decimalFinanceiro(const QVariant &v) { return v.isValid() && !v.isNull() ? FieldValue::toDecimal(v) : Decimal(); }
// Dereferences the result unchecked, so the text must be a number that Decimal::parse accepts.
Decimal valorDec(const char *texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

class RotinasFinanceiroTest : public DadosTest {
protected:
    RotinasFinanceiro rotinas{*dados};
};

TEST_F(RotinasFinanceiroTest, PaymentFormLookUpsByCodeAndByType)
{
    struct Taxa {
        int forma;
        const char *taxa;
    };
    // A form without a rate and a form that doesn't exist, 99, both give 0; the caller can't tell
    // them apart.
    for (const Taxa &t : {Taxa{4, "2.5"}, Taxa{5, "0.99"}, Taxa{1, "0"}, Taxa{99, "0"}})
        EXPECT_EQ(rotinas.BuscaTaxaCartao(t.forma), valorDec(t.taxa)) << t.forma;

    struct Intervalo {
        const char *tipo;
        int dias;
    };
    // 'C' has two forms (4 and 7): the first one's interval.
    executa(QStringLiteral("UPDATE FORMA_PAGAMENTO SET INTERVALO = 15 WHERE CODIGO = 7"));
    // Form 7 has just been set to 15 days, so 30 for 'C' can't have come from it. The unknown type
    // 'Z' gives 0 and no error.
    for (const Intervalo &i : {Intervalo{"F", 30}, Intervalo{"C", 30}, Intervalo{"D", 0}, Intervalo{"Z", 0}})
        EXPECT_EQ(rotinas.BuscaIntervalo(QString::fromLatin1(i.tipo)), i.dias) << i.tipo;
}

TEST_F(RotinasFinanceiroTest, ClearingFlagsAndACardTransactionTouchesOnlyTheirRows)
{
    executa(QStringLiteral("INSERT INTO CPAGAR (CODIGO, FKFORNECE, FLAG) VALUES (1, 7, 'S')"));
    executa(QStringLiteral("INSERT INTO CPAGAR (CODIGO, FKFORNECE, FLAG) VALUES (2, 8, 'S')"));
    // The argument is the supplier in FKFORNECE, not the CODIGO of a bill: 7 matches the first row
    // and leaves supplier 8 flagged.
    rotinas.limpaFlagCP(7);
    EXPECT_EQ(texto(QStringLiteral("SELECT FLAG FROM CPAGAR WHERE CODIGO = 1")), QStringLiteral("N"));
    EXPECT_EQ(texto(QStringLiteral("SELECT FLAG FROM CPAGAR WHERE CODIGO = 2")), QStringLiteral("S"));

    executa(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, NSU, INDICE, REDE, REDECNPJ, FEZ_TEF) "
                           "VALUES (1, 1, 4, 10, '123456', '7', 'REDE X', '01.234.567/0001-89', 'S')"));
    executa(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, NSU, FEZ_TEF) VALUES (2, 2, 4, 10, '654321', 'S')"));
    executa(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, NSU, FEZ_TEF) VALUES (3, 3, 1, 10, '', 'S')"));
    // The transaction is found by its NSU. Its card columns become NULL and FEZ_TEF becomes 'N',
    // while the payment row itself stays, as the count of 1 shows.
    rotinas.LimpaTEF(QStringLiteral("123456"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_FPG WHERE CODIGO = 1 AND NSU IS NULL AND INDICE IS NULL "
                                     "AND REDE IS NULL AND REDECNPJ IS NULL AND FEZ_TEF = 'N'")), 1);
    EXPECT_EQ(texto(QStringLiteral("SELECT NSU FROM VENDAS_FPG WHERE CODIGO = 2")), QStringLiteral("654321"));
    // No transaction number names no transaction: a payment without one is left as it is.
    rotinas.LimpaTEF(QString());
    // Where SQL pads strings for comparison, two blanks equal the empty NSU of payment 3, so a
    // blank number has to be refused before any update runs.
    rotinas.LimpaTEF(QStringLiteral("  "));
    EXPECT_EQ(texto(QStringLiteral("SELECT FEZ_TEF FROM VENDAS_FPG WHERE CODIGO = 3")), QStringLiteral("S"));
}

TEST_F(RotinasFinanceiroTest, StockAndASerialNumberGivenBack)
{
    // The average cost is read first, because the later check needs the value from before the
    // stock moved.
    const Decimal custo = decimalFinanceiro(valor(QStringLiteral("SELECT E_MEDIO FROM PRODUTO WHERE CODIGO = 1")));
    // The second argument is the kind, and of the two tried here 0 is the one that gives stock
    // back. The totals are read after both calls, so anything added by this one would show in
    // them. The unequal quantities, 2 and 3, keep the two stock columns distinguishable.
    rotinas.EstornaEstoque(1, 1, valorDec("2"), valorDec("3"));  // another kind: nothing
    rotinas.EstornaEstoque(1, 0, valorDec("2"), valorDec("3"));
    EXPECT_EQ(decimalFinanceiro(valor(QStringLiteral("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = 1"))), valorDec("123"));
    EXPECT_EQ(decimalFinanceiro(valor(QStringLiteral("SELECT QTD_FISCAL FROM PRODUTO WHERE CODIGO = 1"))), valorDec("122"));
    // The average cost is a price, not a quantity: it stays.
    EXPECT_EQ(decimalFinanceiro(valor(QStringLiteral("SELECT E_MEDIO FROM PRODUTO WHERE CODIGO = 1"))), custo);

    // The serial number starts out as used: it has an exit document, a situation and a date.
    executa(QStringLiteral("INSERT INTO PRODUTO_SERIAL (CODIGO, ID_PRODUTO, DOC_SAIDA, SITUACAO, DATA_BAIXA) VALUES (50, 1, 77, 'B', '2026-03-01')"));
    // The argument is the CODIGO of the serial row. Giving it back clears those three columns and
    // keeps the row.
    rotinas.estornaserial(50);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM PRODUTO_SERIAL WHERE CODIGO = 50 AND DOC_SAIDA IS NULL "
                                     "AND SITUACAO IS NULL AND DATA_BAIXA IS NULL")), 1);
}

TEST_F(RotinasFinanceiroTest, ACashEntryIsWrittenByTheCashBookOnTheShopsDay)
{
    // Past 21:00 in the shop is the next day in UTC: the entry is of the shop's day.
    Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(22, 15), QTimeZone("America/Sao_Paulo")));
    // An entry with code 40 already exists, so the new code must lie above it; a numbering that
    // ignored existing rows would collide or fall below.
    executa(QStringLiteral("INSERT INTO CAIXA (CODIGO, ENTRADA) VALUES (40, 1)"));
    // No amount going out is filled in, so SAIDA is expected to read as the default value.
    RotinasFinanceiro::EntradaCaixa e;
    e.empresa = 1;
    e.receber = 12;
    e.entrada = valorDec("150.25");
    e.cartao = QStringLiteral("S");
    e.transferencia = 0;
    e.historico = QStringLiteral("RECEBIMENTO DUPLICATA 12");
    e.doc = QStringLiteral("12/1");
    e.fpg = 4;
    e.tipoMovimento = QStringLiteral("CC");
    e.usuario = 3;
    e.conta = 2;
    e.plano = 5;
    const int codigo = rotinas.InsereCaixa(e);
    EXPECT_GT(codigo, 40);
    // The row is looked up by the code InsereCaixa returned, which proves that the code belongs to
    // the entry just written.
    Query linha(db.connection(), QStringLiteral(
        "SELECT EMPRESA, FKRECEBER, ENTRADA, SAIDA, ECARTAO, TRANSFERENCIA, HISTORICO, DOC, FPG, TIPO_MOVIMENTO, ID_USUARIO, "
        "FKCONTA, FKPLANO, EMISSAO, HORA_EMISSAO, DT_CADASTRO FROM CAIXA WHERE CODIGO = :C"));
    linha.setParam(QStringLiteral("C"), codigo);
    linha.open();
    // Stops here if the row is missing, since the checks below would have no values to read.
    ASSERT_EQ(linha.recordCount(), 1);
    EXPECT_EQ(FieldValue::toInt(linha.value(QStringLiteral("EMPRESA"))), 1);
    EXPECT_EQ(FieldValue::toInt(linha.value(QStringLiteral("FKRECEBER"))), 12);
    EXPECT_EQ(decimalFinanceiro(linha.value(QStringLiteral("ENTRADA"))), valorDec("150.25"));
    EXPECT_EQ(decimalFinanceiro(linha.value(QStringLiteral("SAIDA"))), Decimal());
    EXPECT_EQ(FieldValue::toString(linha.value(QStringLiteral("ECARTAO"))), QStringLiteral("S"));
    EXPECT_EQ(FieldValue::toInt(linha.value(QStringLiteral("TRANSFERENCIA"))), 0);
    EXPECT_EQ(FieldValue::toString(linha.value(QStringLiteral("HISTORICO"))), QStringLiteral("RECEBIMENTO DUPLICATA 12"));
    EXPECT_EQ(FieldValue::toString(linha.value(QStringLiteral("DOC"))), QStringLiteral("12/1"));
    EXPECT_EQ(FieldValue::toInt(linha.value(QStringLiteral("FPG"))), 4);
    EXPECT_EQ(FieldValue::toString(linha.value(QStringLiteral("TIPO_MOVIMENTO"))), QStringLiteral("CC"));
    EXPECT_EQ(FieldValue::toInt(linha.value(QStringLiteral("ID_USUARIO"))), 3);
    EXPECT_EQ(FieldValue::toInt(linha.value(QStringLiteral("FKCONTA"))), 2);
    EXPECT_EQ(FieldValue::toInt(linha.value(QStringLiteral("FKPLANO"))), 5);
    // 22:15 in São Paulo, three hours behind UTC, is 01:15 on 15 March in UTC; a date taken in UTC
    // would be one day late here.
    EXPECT_EQ(FieldValue::toDate(linha.value(QStringLiteral("EMISSAO"))), QDate(2026, 3, 14));
    // DT_CADASTRO holds a time as well, so just its date part is compared, under the same rule for
    // the shop's day.
    EXPECT_EQ(FieldValue::toDateTime(linha.value(QStringLiteral("DT_CADASTRO"))).date(), QDate(2026, 3, 14));
}

}  // namespace
}  // namespace kivo::test
