/*
 * Exercises the registration of a workstation against a test database: the rows CriaTerminal
 * creates on a first start, what a later start may change, and how terminal numbers are given out.
 * The same fixture also covers the helpers around it, namely the next-number lookup, the receipt
 * check and the deletion of terminal rows. The code under test works through dados, while the
 * checks read the tables back with their own SQL, so they judge what reached the database rather
 * than what the data module holds in memory.
 */
#include "DadosTeste.h"

#include "app/TLog.h"
#include "platform/data/DatabaseError.h"
#include "platform/money/Decimal.h"
#include "platform/system/SystemInfo.h"

#include <QFile>

namespace kivo::test {
namespace {

class TerminalTest : public DadosTest {
protected:
    // What start-up does before and around the terminal registration.
    void inicia()
    {
        // Closing before opening makes the query run again, so the registration does not start
        // from a company row read earlier.
        dados->qryEmpresa.close();
        dados->qryEmpresa.open();
        dados->CriaTerminal();
    }

    // Every column of a terminal row, as this test's attachment reads it.
    QMap<QString, QVariant> linhaTerminal(const QString &nome)
    {
        Query query(db.connection(), QStringLiteral("SELECT * FROM VENDAS_TERMINAIS WHERE NOME = :NOME"));
        query.setParam(QStringLiteral("NOME"), nome);
        query.open();
        QMap<QString, QVariant> linha;
        // An unknown name gives an empty map, which lets a caller tell a missing row from a row
        // whose columns are null.
        if (query.isEmpty())
            return linha;
        for (int i = 0; i < query.columns().size(); ++i)
            linha.insert(query.columns().at(i).name, query.rows().first().at(i));
        return linha;
    }
};

TEST_F(TerminalTest, FirstStartCreatesTheParameterAndTerminalRowsWithTheirDefaults)
{
    // With the parameter rows gone, the values checked below must come from the registration
    // itself and not from rows the database already had.
    executa(QStringLiteral("DELETE FROM VENDAS_PARAMETROS"));
    inicia();

    Query param(db.connection(), QStringLiteral("SELECT * FROM VENDAS_PARAMETROS WHERE EMPRESA = 1"));
    param.open();
    ASSERT_EQ(param.recordCount(), 1);
    const QString pastaNFCe = pasta.path() + QStringLiteral("/NFCe/xml");
    const std::pair<const char *, QVariant> esperados[] = {
        {"AMBIENTE", 1}, {"TIPO_EMISSAO", 4}, {"FORMAEMISSAO", 0}, {"MODELODF", 1}, {"VERSAODF", 3},
        {"VERSAOQRCODE", 2}, {"VERSAONFE", 3}, {"SSL_TIPO", 5}, {"CRYPTLIB", "3"}, {"HTTPLIB", "2"},
        {"XMLSIGN", "4"}, {"ATUALIZARXML", "S"}, {"VISUALIZAERROSCHEMA", "N"}, {"RETIRARACENTOS", "S"},
        {"FORMATOALERTA", "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."}, {"SALVARGERAL", "N"},
        {"UF", "SP"}, {"AJUSTARAUTO", "S"}, {"AGUARDAR", 5}, {"INTERVALO", 10}, {"TENTATIVAS", 5},
        {"PASTAMENSAL", "S"}, {"SEPARARPORCNPJ", "S"}, {"EMAILSSL", "N"}, {"FAZENTREGA", "N"}, {"SERIE", "1"},
        {"SERIE_NFE", 1}, {"PESQUISA", QStringLiteral("DESCRIÇÃO")}, {"CLIENTE_PADRAO", 1}, {"VENDEDOR_PADRAO", 1},
        {"PATHSALVAR", pastaNFCe}, {"PATHSCHEMAS_NFE", SystemInfo::schemasNFeDir()},
        {"PATHSCHEMAS", SystemInfo::schemasNFeDir()},
        {"PATHENVIADA_NFE", pasta.path() + QStringLiteral("/NFE/enviadas")},
    };
    // Both sides are compared as text, so the table above may give a number or a string without
    // matching the column's exact type.
    for (const auto &[coluna, esperado] : esperados)
        EXPECT_EQ(FieldValue::toString(param.value(QString::fromLatin1(coluna))), FieldValue::toString(esperado)) << coluna;

    const auto terminal = linhaTerminal(QStringLiteral("PDV-TESTE"));
    ASSERT_FALSE(terminal.isEmpty());
    const std::pair<const char *, QVariant> padroes[] = {
        {"IP", SystemInfo::localIpv4()}, {"EMPRESA", 1}, {"FRENTE", "001"}, {"IMPRIME", "S"}, {"USAGAVETA", "N"},
        {"EH_CAIXA", "S"}, {"MODELO", "BEMATECH"}, {"PORTA", "COM2"}, {"VELOCIDADE", 115200},
        {"TIPOIMPRESSORA", "1"}, {"SERIE", "1"}, {"NVIAS", 1}, {"NUMERACAO_INICIAL", 1}, {"VERSAO", 1},
        {"COLUNAS", 42}, {"L1", 32}, {"L2", 32}, {"L3", 1}, {"L4", 1}, {"LARGURA_BOBINA", 302},
        {"TAMANHO_FONTE", 8}, {"LINHAS_ENTRE_CUPOM", "5"}, {"ESPACO_ENTRE_LINHAS", "0"},
    };
    for (const auto &[coluna, esperado] : padroes)
        EXPECT_EQ(FieldValue::toString(terminal.value(QString::fromLatin1(coluna))), FieldValue::toString(esperado)) << coluna;
    // The margins are compared as decimals, 7 at scale 1 being 0.7, because their text could
    // differ in the number of decimal places.
    for (const char *margem : {"MARGEM_ESQUERDA", "MARGEM_DIREITA", "MARGEM_INFERIOR", "MARGEM_SUPERIOR"})
        EXPECT_EQ(FieldValue::toDecimal(terminal.value(QString::fromLatin1(margem))), Decimal::fromUnscaled(7, 1)) << margem;
    // The first registration leaves the program name null; the next start fills it in, as the
    // following test shows.
    EXPECT_FALSE(terminal.value(QStringLiteral("RETAGUARDA")).isValid());
    // Timestamps hold the counter's wall-clock time.
    const QDateTime versao = FieldValue::toDateTime(terminal.value(QStringLiteral("DATA_VERSAO")));
    // Exact equality holds only if agora() gives the same moment that the registration stored.
    EXPECT_EQ(versao.date(), agora().date());
    EXPECT_EQ(versao.time(), agora().time());

    // The screens find the rows open.
    EXPECT_EQ(dados->qryTerminal.field(QStringLiteral("FRENTE")).asString(), QStringLiteral("001"));
    EXPECT_EQ(dados->qryConfig.field(QStringLiteral("EMPRESA")).asInteger(), 1);
}

TEST_F(TerminalTest, LaterStartsChangeOnlyTheAddressAndAnEmptyProgramName)
{
    inicia();
    const QVariantMap nome{{QStringLiteral("NOME"), QStringLiteral("PDV-TESTE")}};
    // Two columns are altered for opposite reasons: the address must be overwritten by the next
    // start, while the model must still read 'EPSON' afterwards.
    executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET IP = '10.9.9.9', MODELO = 'EPSON' WHERE NOME = :NOME"), nome);
    auto antes = linhaTerminal(QStringLiteral("PDV-TESTE"));
    const qint64 parametros = inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_PARAMETROS"));

    dados->CriaTerminal();
    auto depois = linhaTerminal(QStringLiteral("PDV-TESTE"));
    // take() also removes the column, so once the same two are dropped from the earlier row,
    // comparing the maps proves that no other column changed.
    EXPECT_EQ(depois.take(QStringLiteral("IP")).toString(), SystemInfo::localIpv4());
    EXPECT_EQ(depois.take(QStringLiteral("RETAGUARDA")).toString(), SystemInfo::executableBaseName());
    antes.remove(QStringLiteral("IP"));
    antes.remove(QStringLiteral("RETAGUARDA"));
    EXPECT_EQ(depois, antes);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_TERMINAIS")), 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_PARAMETROS")), parametros);

    // A program name already there stays.
    executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET RETAGUARDA = 'RETAGUARDA' WHERE NOME = :NOME"), nome);
    dados->CriaTerminal();
    EXPECT_EQ(texto(QStringLiteral("SELECT RETAGUARDA FROM VENDAS_TERMINAIS WHERE NOME = :NOME"), nome),
              QStringLiteral("RETAGUARDA"));
}

TEST_F(TerminalTest, EachNewWorkstationTakesTheNextTerminalNumber)
{
    inicia();
    // The computer name identifies the row, so a new name makes the next call register a second
    // workstation instead of updating the first, which keeps 001.
    dados->computador = QStringLiteral("PDV-CAIXA-2");
    dados->CriaTerminal();
    EXPECT_EQ(texto(QStringLiteral("SELECT FRENTE FROM VENDAS_TERMINAIS WHERE NOME = 'PDV-TESTE'")), QStringLiteral("001"));
    EXPECT_EQ(texto(QStringLiteral("SELECT FRENTE FROM VENDAS_TERMINAIS WHERE NOME = 'PDV-CAIXA-2'")), QStringLiteral("002"));
}

TEST_F(TerminalTest, AFailedRegistrationWritesNothingAndGoesToTheLog)
{
    // A name the database's character set cannot hold.
    dados->computador = QStringLiteral("PDV-\u0416");
    // The failed insert must not escape as an exception: the call returns normally, and the table
    // and the log are the only places where the failure shows.
    inicia();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_TERMINAIS")), 0);

    // The log instance is shared, so the day's file may already hold other entries; that is why
    // only its last line is examined.
    QFile log(TLog::instance().filePath(Clock::today()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_TRUE(linhas.last().contains(QStringLiteral("CriaTerminal: "))) << linhas.last().toStdString();
}

TEST_F(TerminalTest, ChecaPDVNumbersATerminalRowLeftWithoutNumberAndSetsTheScreenMode)
{
    // This second row has no number either, so it does not use one up and PDV-TESTE still gets
    // 001. It later serves as the control that AtualizaTerminal touches only the row of the
    // current workstation.
    executa(QStringLiteral("INSERT INTO VENDAS_TERMINAIS (NOME, EMPRESA) VALUES ('OUTRO', 1)"));
    executa(QStringLiteral("INSERT INTO VENDAS_TERMINAIS (NOME, EMPRESA, FRENTE) VALUES ('PDV-TESTE', 1, NULL)"));
    dados->ChecaPDV(sessao);
    EXPECT_EQ(texto(QStringLiteral("SELECT FRENTE FROM VENDAS_TERMINAIS WHERE NOME = 'PDV-TESTE'")), QStringLiteral("001"));
    EXPECT_EQ(sessao.FTIpoPDV, QStringLiteral("PDV"));
    EXPECT_EQ(dados->qryTerminal.field(QStringLiteral("NOME")).asString(), QStringLiteral("PDV-TESTE"));

    dados->AtualizaTerminal();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT EMPRESA_ATIVA FROM VENDAS_TERMINAIS WHERE NOME = 'PDV-TESTE'")), 0);
    EXPECT_FALSE(valor(QStringLiteral("SELECT EMPRESA_ATIVA FROM VENDAS_TERMINAIS WHERE NOME = 'OUTRO'")).isValid());
}

TEST_F(TerminalTest, NumeradorIsTheLargestValuePlusOne)
{
    // The table is still empty here, as the final count of 2 confirms, and an empty table counts
    // as a maximum of 0, giving 1.
    EXPECT_EQ(dados->Numerador(QStringLiteral("CAIXA"), QStringLiteral("CODIGO")), 1);
    executa(QStringLiteral("INSERT INTO CAIXA (CODIGO, FKCONTA) VALUES (41, 2)"));
    executa(QStringLiteral("INSERT INTO CAIXA (CODIGO, FKCONTA) VALUES (7, 3)"));
    EXPECT_EQ(dados->Numerador(QStringLiteral("CAIXA"), QStringLiteral("CODIGO")), 42);
    // The filter limits the maximum to rows whose FKCONTA is 3, so the result is 7 + 1 = 8 and not
    // 42. Lower-case table and column names are accepted too.
    EXPECT_EQ(dados->Numerador(QStringLiteral("caixa"), QStringLiteral("codigo"), QStringLiteral("3"),
                               QStringLiteral("FKCONTA"), QStringLiteral("S")),
              8);
    // A filter that matches no row behaves like an empty table and gives 1.
    EXPECT_EQ(dados->Numerador(QStringLiteral("CAIXA"), QStringLiteral("CODIGO"), QStringLiteral("9"),
                               QStringLiteral("FKCONTA"), QStringLiteral("S")),
              1);
    // Names are columns that exist, never SQL.
    for (const auto &[tabela, campo, where] : {std::tuple{"CAIXA", "CODIGO) FROM EMPRESA --", ""},
                                                std::tuple{"CAIXA; DELETE FROM CAIXA", "CODIGO", ""},
                                                std::tuple{"CAIXA", "NAO_EXISTE", ""},
                                                std::tuple{"CAIXA", "CODIGO", "1=1 OR FKCONTA"}}) {
        // The filter is switched on with "S" only when a filter column is given, so the last case
        // tests that name while the first three fail on the table or field name.
        EXPECT_THROW(dados->Numerador(QString::fromLatin1(tabela), QString::fromLatin1(campo), QStringLiteral("1"),
                                      QString::fromLatin1(where), QString::fromLatin1(where[0] ? "S" : "N")),
                     DatabaseError)
            << tabela << " " << campo << " " << where;
    }
    // Still the two inserted rows: the DELETE hidden in the second table name never ran.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CAIXA")), 2);
}

TEST_F(TerminalTest, ChecanfceSeesOnlyAReceiptWithANumberOutsideStatesOAndG)
{
    struct Caso {
        const char *situacao;
        int numero;
        bool esperado;
    };
    // The state and the number are varied separately: O and G are refused even with number 15, C
    // is accepted with 3, and T is accepted with 15 but refused with 0, which counts as no number.
    const Caso casos[] = {{"O", 15, false}, {"G", 15, false}, {"T", 15, true}, {"C", 3, true}, {"T", 0, false}};
    int venda = 100;
    // A sale without a receipt row gives false rather than an error.
    EXPECT_FALSE(dados->checanfce(venda));
    for (const Caso &caso : casos) {
        // Each case gets a sale of its own, so a row from an earlier case cannot decide the answer
        // for a later one.
        ++venda;
        executa(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FK_VENDA) VALUES (:C, :N, :S, :V)"),
                {{QStringLiteral("C"), venda}, {QStringLiteral("N"), caso.numero},
                 {QStringLiteral("S"), QString::fromLatin1(caso.situacao)}, {QStringLiteral("V"), venda}});
        EXPECT_EQ(dados->checanfce(venda), caso.esperado) << caso.situacao << " " << caso.numero;
    }
}

TEST_F(TerminalTest, LimpaTerminaisDeletesEveryTerminalRowWithinTheCallersTransaction)
{
    inicia();
    ASSERT_GT(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_TERMINAIS")), 0);
    dados->Conexao.startTransaction();
    dados->LimpaTerminais();
    // The rows come back after this rollback only because LimpaTerminais does not commit a
    // transaction it did not start. The second call runs outside one, and its deletion must be
    // visible at once.
    dados->Conexao.rollback();
    EXPECT_GT(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_TERMINAIS")), 0);
    dados->LimpaTerminais();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_TERMINAIS")), 0);
}

}  // namespace
}  // namespace kivo::test
