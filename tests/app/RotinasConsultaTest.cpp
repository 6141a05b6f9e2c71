/*
 * Runs the look-ups and small maintenance routines of RotinasConsulta against the database and
 * program folder supplied by the DadosTest fixture. A test usually writes its rows with executa,
 * calls a routine, then reads the tables back with texto or a Query of its own. The routines and
 * the tests share the connection dados->Conexao, which is why several tests also check that no
 * transaction is left open on it. The last two tests leave the database aside: one starts real
 * programs, the other reads the dialog a routine shows.
 */
#include "DadosTeste.h"
#include "GuiTestApp.h"

#include "app/RotinasConsulta.h"
#include "platform/data/DatabaseError.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/money/Decimal.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

namespace kivo::test {
namespace {

// A NULL or missing column becomes a default Decimal before toDecimal is reached, so a check made
// through this helper can't tell NULL from that default value.
Decimal decimalConsulta(const QVariant &v) { return v.isValid() && !v.isNull() ? FieldValue::toDecimal(v) : Decimal(); }
// The parse result is dereferenced unchecked, so pass well-formed literals with a dot, such as
// "11.215".
Decimal numeroConsulta(const char *texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

class RotinasConsultaTest : public DadosTest {
protected:
    // Base classes are constructed before members, so dados must already be set when the DadosTest
    // constructor ends; setting it in SetUp would come too late for this initializer.
    RotinasConsulta rotinas{*dados};
};

TEST_F(RotinasConsultaTest, SingleValueLookUps)
{
    EXPECT_EQ(rotinas.buscaemailPessoa(2), QStringLiteral("maria.gracas@cliente.example"));
    EXPECT_EQ(rotinas.buscaemailPessoa(1), QString());
    // An unknown code gives an empty string, not an exception; the product descriptions below
    // follow the same rule.
    EXPECT_EQ(rotinas.buscaemailPessoa(999), QString());
    EXPECT_EQ(rotinas.BuscaDescricaoProduto(2), QStringLiteral("LEITE UHT INTEGRAL 1L"));
    EXPECT_EQ(rotinas.BuscaDescricaoProduto(999), QString());
    EXPECT_EQ(rotinas.BuscaDescricaoProdutoBarra(QStringLiteral("7894561000011")),
              QStringLiteral("CAFÉ TORRADO E MOÍDO TRADICIONAL 500G"));
    // An unknown bar code is an empty answer here, while buscacodigoProduto raises an error for
    // one.
    EXPECT_EQ(rotinas.BuscaDescricaoProdutoBarra(QStringLiteral("0000")), QString());
    EXPECT_TRUE(rotinas.BuscaPlanoConta(5));
    EXPECT_FALSE(rotinas.BuscaPlanoConta(99));
}

TEST_F(RotinasConsultaTest, CodesByAColumnOfTheTableWithTheValueBound)
{
    EXPECT_EQ(rotinas.buscacodigoPessoa(QStringLiteral("cnpj"), QStringLiteral("385.291.746-82")), 2);
    // The text is bound as a value, so it is compared with CNPJ as it stands, matches nobody and
    // gives 0. The column name is accepted in upper case here and in lower case just above.
    EXPECT_EQ(rotinas.buscacodigoPessoa(QStringLiteral("CNPJ"), QStringLiteral("' OR 1=1 --")), 0);
    EXPECT_EQ(rotinas.buscacodigoProduto(QStringLiteral("CODBARRA"), QStringLiteral("7894561000028")), 2);
    // The message is checked as well as the type, hence the try block; ADD_FAILURE catches the
    // case where nothing is thrown. An unknown product is an error, whereas an unknown person is
    // 0.
    try {
        rotinas.buscacodigoProduto(QStringLiteral("CODBARRA"), QStringLiteral("000"));
        ADD_FAILURE() << "expected a refusal";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Produto não encontrado!"));
    }
    // Only a column of the table names the search: SQL text never gets in.
    for (const QString &coluna : {QStringLiteral("CODIGO = 1 OR CODIGO"), QStringLiteral("NAO_EXISTE"),
                                  QStringLiteral("CODIGO) --"), QString()}) {
        EXPECT_THROW(rotinas.buscacodigoPessoa(coluna, 1), DatabaseError) << coluna.toStdString();
        EXPECT_THROW(rotinas.buscacodigoProduto(coluna, 1), DatabaseError) << coluna.toStdString();
    }
}

TEST_F(RotinasConsultaTest, TheLargestNFeNumberOfASeriesOfTheCompanyReadUnderTheCompanysLock)
{
    // The second company lets the same series '1' hold separate numbers for two companies.
    executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, UF) VALUES (2, 'SP')"));
    // Each row is CODIGO, SERIE, NUMERO. Series 1 gets 5, 9 and 7 in that order, so the largest,
    // 9, is neither the last row written nor the one with the highest CODIGO; a query that took
    // the latest note would answer 7.
    const char *notas[][3] = {{"1", "1", "5"}, {"2", "1", "9"}, {"3", "2", "20"}, {"4", "1", "7"}};
    for (const auto &n : notas)
        executa(QStringLiteral("INSERT INTO NFE_MASTER (CODIGO, SERIE, FKEMPRESA, NUMERO) VALUES (:C, :S, 1, :N)"),
                {{QStringLiteral("C"), QString::fromLatin1(n[0])}, {QStringLiteral("S"), QString::fromLatin1(n[1])},
                 {QStringLiteral("N"), QString::fromLatin1(n[2])}});
    // Without the filter on the company, the first check below would give 50 instead of 9.
    executa(QStringLiteral("INSERT INTO NFE_MASTER (CODIGO, SERIE, FKEMPRESA, NUMERO) VALUES (5, '1', 2, 50)"));
    EXPECT_EQ(rotinas.GeraNumeroNFe(1, QStringLiteral("1")), 9);
    EXPECT_EQ(rotinas.GeraNumeroNFe(1, QStringLiteral("2")), 20);
    EXPECT_EQ(rotinas.GeraNumeroNFe(2, QStringLiteral("1")), 50);
    // A series with no notes gives 0, so a caller that adds 1 starts it at 1.
    EXPECT_EQ(rotinas.GeraNumeroNFe(1, QStringLiteral("3")), 0);

    // The note that takes the next number is written while the lock is held, in its transaction.
    rotinas.GeraNumeroNFe(1, QStringLiteral("1"), [&](int maior) {
        EXPECT_TRUE(dados->Conexao.inTransaction());
        Query nota(dados->Conexao, QStringLiteral(
            "INSERT INTO NFE_MASTER (CODIGO, SERIE, FKEMPRESA, NUMERO) VALUES (6, '1', 1, :N)"));
        // maior is 9 here, so note 6 takes number 10, which the plain call further down then reads
        // as the largest.
        nota.setParam(QStringLiteral("N"), maior + 1);
        nota.exec();
    });
    EXPECT_FALSE(dados->Conexao.inTransaction());
    EXPECT_EQ(rotinas.GeraNumeroNFe(1, QStringLiteral("1")), 10);
    // An exception from the callback reaches the caller with its own type, and the transaction
    // must still be ended, or the next routine would run inside it.
    EXPECT_THROW(rotinas.GeraNumeroNFe(1, QStringLiteral("1"), [](int) { throw std::runtime_error("falhou"); }),
                 std::runtime_error);
    EXPECT_FALSE(dados->Conexao.inTransaction());
}

TEST_F(RotinasConsultaTest, TheGroupOfTheScreenNamedInAMenu)
{
    executa(QStringLiteral("INSERT INTO TELAS (TELA, GRUPO) VALUES ('FormClientes', 'CADASTROS')"));
    executa(QStringLiteral("INSERT INTO TELAS (TELA, GRUPO) VALUES ('FormVendas', 'VENDAS')"));
    // UpdateTela receives just the new group; the screen to change is taken from aMenu, so aMenu
    // has to be set before the call. The FormVendas row shows that other screens keep their group.
    dados->aMenu = QStringLiteral("FormClientes");
    rotinas.UpdateTela(QStringLiteral("PESSOAS"));
    EXPECT_EQ(texto(QStringLiteral("SELECT GRUPO FROM TELAS WHERE TELA = 'FormClientes'")), QStringLiteral("PESSOAS"));
    EXPECT_EQ(texto(QStringLiteral("SELECT GRUPO FROM TELAS WHERE TELA = 'FormVendas'")), QStringLiteral("VENDAS"));
}

TEST_F(RotinasConsultaTest, PricesAfterAPurchase)
{
    // One purchase and the state expected of product 1 after it. The inputs are percCusto, custo
    // and venda; the fields below them are results.
    struct Caso {
        const char *nome;
        const char *percCusto;
        const char *custo;
        const char *venda;
        const char *custo2;   // PR_CUSTO2 afterwards
        const char *vendaFinal;
        const char *margem;   // MARGEM afterwards (it was 40)
        bool datado;          // DATA_PRECO today
    };
    // First case: 11.215 plus 10% is 12.3365, stored as 12.34, and 18.905 becomes 18.91. The
    // margin comes from the rounded figures: (18.91 - 12.34) / 12.34 is 53.2415%. PR_CUSTO itself
    // stays 11.215. Second case: (18.90 - 10) / 10 is 89%, and the date stays because the price is
    // unchanged. Third case: a margin over a cost of zero would divide by zero, so the old 40 is
    // kept.
    const Caso casos[] = {
        {"a new price, halves away from zero", "10", "11.215", "18.905", "12.34", "18.91", "53.2415", true},
        {"the same price: no new date", "0", "10", "18.90", "10", "18.90", "89", false},
        {"no cost: the margin stays", "10", "0", "5", "0", "5", "40", true},
    };
    for (const Caso &caso : casos) {
        // Every round starts from the same product. Otherwise the first case would leave 18.91
        // behind and the second would no longer meet "the same price". Clearing ULT_COMPRA proves
        // that the 77 checked below was written in this round.
        executa(QStringLiteral("UPDATE PRODUTO SET PR_VENDA = 18.90, PERC_CUSTO = :P, MARGEM = 40, DATA_PRECO = '2025-01-01', "
                               "ULT_COMPRA = NULL WHERE CODIGO = 1"),
                {{QStringLiteral("P"), QString::fromLatin1(caso.percCusto)}});
        // The sale price comes before the cost, and both are Decimals, so swapping them would
        // still compile.
        rotinas.AjustaPreco(1, 77, numeroConsulta(caso.venda), numeroConsulta(caso.custo));
        Query p(db.connection(), QStringLiteral(
            "SELECT PR_CUSTO, PR_CUSTO2, PR_VENDA, MARGEM, ULT_COMPRA, DATA_PRECO FROM PRODUTO WHERE CODIGO = 1"));
        p.open();
        EXPECT_EQ(decimalConsulta(p.value(QStringLiteral("PR_CUSTO"))), numeroConsulta(caso.custo)) << caso.nome;
        EXPECT_EQ(decimalConsulta(p.value(QStringLiteral("PR_CUSTO2"))), numeroConsulta(caso.custo2)) << caso.nome;
        EXPECT_EQ(decimalConsulta(p.value(QStringLiteral("PR_VENDA"))), numeroConsulta(caso.vendaFinal)) << caso.nome;
        EXPECT_EQ(decimalConsulta(p.value(QStringLiteral("MARGEM"))), numeroConsulta(caso.margem)) << caso.nome;
        EXPECT_EQ(FieldValue::toInt(p.value(QStringLiteral("ULT_COMPRA"))), 77) << caso.nome;
        // Today is expected to be 14 March 2026, so the routine has to read the program's fixed
        // clock and not the machine's.
        EXPECT_EQ(FieldValue::toDate(p.value(QStringLiteral("DATA_PRECO"))),
                  caso.datado ? QDate(2026, 3, 14) : QDate(2025, 1, 1)) << caso.nome;
    }
    EXPECT_FALSE(dados->Conexao.inTransaction());
}

TEST_F(RotinasConsultaTest, NamesLeftEmptyOnTheDocumentsOfAScreenAreFilled)
{
    // The documents point at persons 2 and 3 and products 1 and 2 with their own name columns
    // empty, except purchase 2, whose name must survive.
    executa(QStringLiteral("INSERT INTO COMPRA (CODIGO, FKFORNECE, NOME) VALUES (1, 3, NULL)"));
    executa(QStringLiteral("INSERT INTO COMPRA (CODIGO, FKFORNECE, NOME) VALUES (2, 3, 'JÁ TEM NOME')"));
    executa(QStringLiteral("INSERT INTO COMPRA_ITENS (CODIGO, FK_COMPRA, FK_PRODUTO) VALUES (1, 1, 2)"));
    executa(QStringLiteral("INSERT INTO ORCAMENTO (CODIGO, FK_CLIENTE) VALUES (1, 2)"));
    executa(QStringLiteral("INSERT INTO ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, FK_PRODUTO) VALUES (1, 1, 1)"));
    executa(QStringLiteral("INSERT INTO OS_MASTER (CODIGO, FK_CLIENTE) VALUES (1, 3)"));
    executa(QStringLiteral("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO) VALUES (1, 1, 2)"));
    executa(QStringLiteral("INSERT INTO NFE_MASTER (CODIGO, ID_CLIENTE) VALUES (1, 2)"));
    executa(QStringLiteral("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO) VALUES (1, 1, 2)"));

    struct Caso {
        const char *tela;
        const char *consulta;
        const char *esperado;
    };
    // The order counts: 'outra' runs while the names are still empty and must fill nothing, and a
    // name still NULL reads back as "". Later rows repeat a screen, so its routine also runs over
    // documents already filled.
    const Caso casos[] = {
        {"outra", "SELECT NOME FROM COMPRA WHERE CODIGO = 1", ""},
        {"compra", "SELECT NOME FROM COMPRA WHERE CODIGO = 1", "PADARIA PÃO DOURADO LTDA"},
        {"compra", "SELECT NOME FROM COMPRA WHERE CODIGO = 2", "JÁ TEM NOME"},
        {"compra", "SELECT DESCRICAO FROM COMPRA_ITENS WHERE CODIGO = 1", "LEITE UHT INTEGRAL 1L"},
        {"orcamento", "SELECT CLIENTE FROM ORCAMENTO WHERE CODIGO = 1", "MARIA DAS GRAÇAS CONCEIÇÃO"},
        {"orcamento", "SELECT DESCRICAO FROM ORCAMENTO_ITEM WHERE CODIGO = 1", "CAFÉ TORRADO E MOÍDO TRADICIONAL 500G"},
        {"os", "SELECT NOME FROM OS_MASTER WHERE CODIGO = 1", "PADARIA PÃO DOURADO LTDA"},
        {"os", "SELECT DISCRIMINACAO FROM OS_DETALHE WHERE CODIGO = 1", "LEITE UHT INTEGRAL 1L"},
        {"nfe", "SELECT NOME FROM NFE_MASTER WHERE CODIGO = 1", "MARIA DAS GRAÇAS CONCEIÇÃO"},
        {"nfe", "SELECT DESCRICAO FROM NFE_DETALHE WHERE CODIGO = 1", "LEITE UHT INTEGRAL 1L"},
    };
    for (const Caso &caso : casos) {
        rotinas.AjustaCamposNovos(QString::fromLatin1(caso.tela));
        // The expected names hold accents and are decoded as UTF-8; fromLatin1 would turn each
        // accented letter into two characters.
        EXPECT_EQ(texto(QString::fromLatin1(caso.consulta)), QString::fromUtf8(caso.esperado)) << caso.tela << " " << caso.consulta;
    }
}

TEST_F(RotinasConsultaTest, TheProgramsFoldersAreCreated)
{
    // One branch is there beforehand, so CriaPastas meets both existing and new folders.
    QDir(pasta.path()).mkpath(QStringLiteral("CFe/Venda"));
    rotinas.CriaPastas();
    for (const QString &p : RotinasConsulta::pastasPrograma())
        EXPECT_TRUE(QFileInfo(QDir(pasta.path()).filePath(p)).isDir()) << p.toStdString();
    // The loop above would pass on an empty list, so the size is pinned too; adding a folder means
    // changing this number.
    EXPECT_EQ(RotinasConsulta::pastasPrograma().size(), 19);
    rotinas.CriaPastas();  // again: nothing to do
}

TEST_F(RotinasConsultaTest, AnotherProgramRunsWithItsArgumentsAsTheyAreAndIsWaitedFor)
{
    ensureGuiApplication();  // the wait keeps processing the events of a running program
    const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
    ASSERT_FALSE(touch.isEmpty());
    // A shell would make two files of this; the argument list makes one, named as written.
    const QString nome = QDir(pasta.path()).filePath(QStringLiteral("a b; touch c"));
    EXPECT_EQ(RotinasConsulta::ExecuteAndWaitEx(touch, {nome}), 0);
    EXPECT_TRUE(QFileInfo::exists(nome));
    // A shell would run the part after the semicolon in the current directory and leave "c" there.
    // A file of that name already present would fail this check.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("c"))));

    // A program that runs and fails gives back its exit code, here 1; one that can't be started at
    // all raises an exception.
    EXPECT_EQ(RotinasConsulta::ExecuteAndWaitEx(QStandardPaths::findExecutable(QStringLiteral("false"))), 1);
    EXPECT_THROW(RotinasConsulta::ExecuteAndWaitEx(QDir(pasta.path()).filePath(QStringLiteral("nao-existe"))), std::runtime_error);
}

TEST_F(RotinasConsultaTest, TheSupportContactsFollowTheText)
{
    // rotinas is never handed this object, so creating it must be enough to make it the service in
    // use. The answer has to be queued before the call that shows the dialog.
    ScriptedDialogService dialogos;
    dialogos.answerOk();
    rotinas.ChamaContato(QStringLiteral("Licença vencida."));
    ASSERT_EQ(dialogos.shown().size(), 1);
    // The comparison is exact: the caller's text comes first, lines are parted by CRLF, and
    // nothing follows the last phone number.
    EXPECT_EQ(dialogos.shown().first().text,
              QStringLiteral("Licença vencida.\r\nFale Conosco:\r\nSite..:www.kivo.example\r\nEmail.:suporte@kivo.example\r\n"
                             "Fone..:(11) 4000-1234(11) 98765-4321"));
}

}  // namespace
}  // namespace kivo::test
