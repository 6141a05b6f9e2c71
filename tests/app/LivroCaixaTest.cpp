/*
 * Checks what the cash book writes to CAIXA, CONTAS_MOVIMENTO and CRECEBER, and which company
 * settings are read for it. Tests fill an entry, a movement or an instalment plan, pass it to
 * LivroCaixa and read the stored row back with SQL. Keys, column sizes and unset fields get the
 * closest attention, because several checkouts write to the same tables.
 */
#include "DadosTeste.h"

#include "app/LivroCaixa.h"
#include "app/PlanoParcelas.h"
#include "platform/money/Decimal.h"

#include <functional>

namespace kivo::test {
namespace {

class LivroCaixaTest : public DadosTest {
protected:
    // The base fixture is complete before livro is built, so dados can be passed on here.
    LivroCaixaTest() : livro(*dados) {}

    LivroCaixa livro;
};

TEST_F(LivroCaixaTest, LancaWritesOneEntryWithTheNextKey)
{
    // Puts the largest key at 12, so the entry must get 13.
    executa(QStringLiteral("INSERT INTO CAIXA (CODIGO) VALUES (12)"));
    LivroCaixa::Lancamento l;
    l.empresa = 1;
    l.receber = 55;
    // An unscaled 12345 with two decimals is 123.45.
    l.entrada = Decimal::fromUnscaled(12345, 2);
    l.ecartao = QStringLiteral("D");
    l.historico = QStringLiteral("RECEBIMENTO");
    l.doc = QStringLiteral("55/1");
    l.fpg = 4;
    l.tipoMovimento = QStringLiteral("CD");
    l.usuario = 3;
    l.conta = 2;
    l.plano = 5;
    EXPECT_EQ(livro.lanca(l), 13);
    Query linha(db.connection(), QStringLiteral("SELECT * FROM CAIXA WHERE CODIGO = 13"));
    linha.open();
    ASSERT_EQ(linha.recordCount(), 1);
    EXPECT_EQ(FieldValue::toDecimal(linha.value(QStringLiteral("ENTRADA"))), Decimal::fromUnscaled(12345, 2));
    // An amount left unset is stored as zero, unlike the unset references checked further down,
    // which stay null.
    EXPECT_EQ(FieldValue::toDecimal(linha.value(QStringLiteral("SAIDA"))), Decimal(0));
    EXPECT_EQ(FieldValue::toDate(linha.value(QStringLiteral("EMISSAO"))), Clock::today());
    // This time and the date of 14 March 2026 below hold just while the fixture keeps the clock at
    // that moment.
    EXPECT_EQ(FieldValue::toTime(linha.value(QStringLiteral("HORA_EMISSAO"))), QTime(10, 30));
    const std::pair<const char *, QVariant> esperados[] = {
        {"EMPRESA", 1}, {"FKRECEBER", 55}, {"ECARTAO", "D"}, {"TRANSFERENCIA", 0}, {"HISTORICO", "RECEBIMENTO"},
        {"DOC", "55/1"}, {"FPG", 4}, {"TIPO_MOVIMENTO", "CD"}, {"ID_USUARIO", 3}, {"FKCONTA", 2}, {"FKPLANO", 5},
    };
    // Both sides are turned into text, so one loop can compare numeric and text columns alike.
    for (const auto &[coluna, esperado] : esperados)
        EXPECT_EQ(FieldValue::toString(linha.value(QString::fromLatin1(coluna))), FieldValue::toString(esperado)) << coluna;
    // What the caller leaves unset is stored as nothing, not as zero.
    for (const char *nulo : {"FKVENDA", "FK_CARTAO", "RESUMO_CAIXA"})
        EXPECT_TRUE(linha.value(QString::fromLatin1(nulo)).isNull()) << nulo;
    EXPECT_EQ(FieldValue::toDateTime(linha.value(QStringLiteral("DT_CADASTRO"))), QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
}

// Histories and documents longer than their columns are cut to them, never refused.
TEST_F(LivroCaixaTest, TextsAreCutToTheSizesOfTheirColumns)
{
    // Longer than each column tested: the same 260 characters come back as 30, 200, 50 or 15,
    // depending on table and column.
    const QString longo = QString(260, u'X');
    LivroCaixa::Lancamento l;
    l.doc = longo;
    l.historico = longo;
    livro.lanca(l);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CHAR_LENGTH(DOC) FROM CAIXA")), 30);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CHAR_LENGTH(HISTORICO) FROM CAIXA")), 200);

    LivroCaixa::Movimento m;
    m.historico = longo;
    livro.movimenta(m);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CHAR_LENGTH(HISTORICO) FROM CONTAS_MOVIMENTO")), 50);

    PlanoParcelas plano;
    plano.idVenda = 42;
    plano.parcelas.append({longo, QDate(2026, 4, 13), Currency::fromInt(10)});
    livro.gravaParcelas(plano);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CHAR_LENGTH(DOC) FROM CRECEBER WHERE FK_VENDA = 42")), 15);

    // A column that is not found sets no limit, so the text comes back whole.
    EXPECT_EQ(livro.corta(QStringLiteral("CAIXA"), QStringLiteral("SEM_TAL_COLUNA"), longo), longo);
}

// A booking's transaction began before another checkout committed its rows: the keys drawn
// inside it still skip them, so the commit never meets a duplicate key.
TEST_F(LivroCaixaTest, KeysInsideATransactionSkipRowsAnotherCheckoutCommitted)
{
    // One row for each way of drawing a key. The other checkout takes key 1 every time, so a
    // correct draw gives 2.
    struct Caso {
        const char *tabela;
        const char *deOutro;  // the other checkout's row, committed meanwhile
        std::function<void(LivroCaixa &)> grava;
    } casos[] = {
        {"CAIXA", "INSERT INTO CAIXA (CODIGO, FKVENDA) VALUES (1, 77)", [](LivroCaixa &l) { l.lanca({}); }},
        {"CONTAS_MOVIMENTO", "INSERT INTO CONTAS_MOVIMENTO (CODIGO, FKVENDA) VALUES (1, 77)",
         [](LivroCaixa &l) { l.movimenta({}); }},
        {"CRECEBER", "INSERT INTO CRECEBER (CODIGO, FK_VENDA, VALOR) VALUES (1, 77, 5)",
         [](LivroCaixa &l) {
             PlanoParcelas plano;
             plano.idVenda = 42;
             plano.parcelas.append({QStringLiteral("42/1"), QDate(2026, 4, 13), Currency::fromInt(10)});
             l.gravaParcelas(plano);
         }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.tabela);
        const QString tabela = QString::fromLatin1(caso.tabela);
        dados->Conexao.startTransaction();
        Query antes(dados->Conexao, QStringLiteral("SELECT COUNT(*) FROM ") + tabela);
        // This read must come before the other checkout's insert. The transaction goes on seeing
        // an empty table, and a key taken from its own view alone would be 1 and clash.
        EXPECT_EQ(FieldValue::toInt(antes.openScalar()), 0);  // the transaction's view begins here
        executa(QString::fromLatin1(caso.deOutro));
        caso.grava(livro);
        EXPECT_NO_THROW(dados->Conexao.commit());
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM ") + tabela), 2);
        // A count of 2 with a largest key of 2 means both rows were kept and the draw skipped just
        // the taken key.
        EXPECT_EQ(inteiro(QStringLiteral("SELECT MAX(CODIGO) FROM ") + tabela), 2);
    }
}

TEST_F(LivroCaixaTest, TheCompanysAccountsPlansAndSwitches)
{
    // Four different numbers and two opposite switches, so that a value read from the wrong column
    // shows up.
    executa(QStringLiteral("UPDATE EMPRESA SET ID_CAIXA_GERAL = 11, ID_PLANO_ABERTURA = 12, ID_PLANO_VENDA = 13, "
                           "ID_PLANO_TAXA_CARTAO = 14, LANCAR_CARTAO_CR = 'S', LANCA_PIX_CR = 'N' WHERE CODIGO = 1"));
    const DadosEmpresa e = configuracoes->empresaAtual();
    EXPECT_EQ(e.codigo, 1);
    EXPECT_EQ(e.caixaGeral, 11);
    EXPECT_EQ(e.planoAbertura, 12);
    EXPECT_EQ(e.planoVenda, 13);
    EXPECT_EQ(e.planoTaxa, 14);
    EXPECT_TRUE(e.lancaCartao);
    EXPECT_FALSE(e.lancaPix);
}

}  // namespace
}  // namespace kivo::test
