/*
 * Tests the rules that the shared datasets apply by themselves when a record is inserted, edited
 * or posted: default values, generated keys, checks, enciphering and mirror entries. A test
 * changes fields through a dataset as a screen would, then usually reads the table back with
 * separate SQL, so that it sees what was stored and not what the dataset holds in memory. Opening,
 * insert or edit, field values and post must come in that order. Many expected values rest on the
 * rows of the demo company and on keys counted from a fresh database.
 */
#include "DadosTeste.h"

#include "app/Crypt.h"
#include "platform/data/DatabaseError.h"
#include "platform/money/Decimal.h"

namespace kivo::test {
namespace {

class RegrasDadosTest : public DadosTest {
protected:
    // The cash book opened on an empty window, as the payment screen does before writing.
    void abreCaixaVazio()
    {
        Dataset &caixa = dados->qryCaixa;
        // The transfer test calls this once per case, so the dataset may still be open with the
        // previous window.
        caixa.close();
        caixa.setParam(QStringLiteral("EMPRESA"), 1);
        caixa.setParam(QStringLiteral("DATA1"), QDate(2000, 1, 1));
        caixa.setParam(QStringLiteral("DATA2"), QDate(2000, 1, 1));
        caixa.open();
    }

    // Posts one entry on account 2 with account 5 as its counterpart. CODIGO is left unset because
    // posting has to supply it, and sale 7 is there to show whether the mirror copies it.
    void lancaCaixa(int transferencia, int entrada, int saida)
    {
        Dataset &caixa = dados->qryCaixa;
        caixa.insert();
        caixa.field(QStringLiteral("EMPRESA")).setValue(1);
        caixa.field(QStringLiteral("EMISSAO")).setValue(Clock::today());
        caixa.field(QStringLiteral("TRANSFERENCIA")).setValue(transferencia);
        caixa.field(QStringLiteral("ENTRADA")).setValue(entrada);
        caixa.field(QStringLiteral("SAIDA")).setValue(saida);
        caixa.field(QStringLiteral("FKCONTA")).setValue(2);
        caixa.field(QStringLiteral("FK_CONTA1")).setValue(5);
        caixa.field(QStringLiteral("FKVENDA")).setValue(7);
        caixa.post();
    }

    // Returns the first row as a map from column name to value, or an empty map when the query
    // finds nothing. Two columns with the same name would collapse into one, so the queries must
    // return distinct names.
    QVariantMap linha(const QString &sql, const QVariantMap &parametros = {})
    {
        Query query(db.connection(), sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            query.setParam(it.key(), it.value());
        query.open();
        QVariantMap mapa;
        for (int i = 0; !query.isEmpty() && i < query.columns().size(); ++i)
            mapa.insert(query.columns().at(i).name, query.rows().first().at(i));
        return mapa;
    }
};

TEST_F(RegrasDadosTest, ATransferBetweenAccountsGetsOneMirrorEntryWithInAndOutSwapped)
{
    struct Caso {
        int entrada;
        int saida;
        int planoEsperado;  // the demo company: 3 for credit, 4 for debit
    };
    // With 100 going out of account 2, the mirror on account 5 must show 100 coming in and plan 3.
    // The second case reverses the direction and expects plan 4.
    for (const Caso &caso : {Caso{0, 100, 3}, Caso{100, 0, 4}}) {
        executa(QStringLiteral("DELETE FROM CAIXA"));
        abreCaixaVazio();
        lancaCaixa(1, caso.entrada, caso.saida);

        ASSERT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CAIXA")), 2);
        // Keys come from the table's generator, which does not go back when rows are deleted.
        const int codigo = dados->qryCaixa.field(QStringLiteral("CODIGO")).asInteger();
        EXPECT_GE(codigo, 1);
        const QVariantMap espelho = linha(QStringLiteral("SELECT * FROM CAIXA WHERE CODIGO <> :C"), {{QStringLiteral("C"), codigo}});
        EXPECT_EQ(FieldValue::toInt64(espelho.value(QStringLiteral("CODIGO"))), codigo + 1);
        EXPECT_EQ(FieldValue::toInt64(espelho.value(QStringLiteral("FKCONTA"))), 5);
        // This is the account the transfer came from, not the key of the original entry.
        EXPECT_EQ(FieldValue::toInt64(espelho.value(QStringLiteral("FK_PAI"))), 2);
        EXPECT_EQ(FieldValue::toDecimal(espelho.value(QStringLiteral("ENTRADA"))), Decimal(caso.saida));
        EXPECT_EQ(FieldValue::toDecimal(espelho.value(QStringLiteral("SAIDA"))), Decimal(caso.entrada));
        EXPECT_EQ(FieldValue::toDecimal(espelho.value(QStringLiteral("SALDO"))), Decimal(0));
        // The mirror points back to its original through the document text, for example TRF.1 for
        // entry 1.
        EXPECT_EQ(espelho.value(QStringLiteral("DOC")).toString(), QStringLiteral("TRF.%1").arg(codigo));
        EXPECT_EQ(espelho.value(QStringLiteral("HISTORICO")).toString(), QStringLiteral("TRANSFERENCIA P/ CAIXA Nº2"));
        EXPECT_EQ(FieldValue::toInt64(espelho.value(QStringLiteral("FKPLANO"))), caso.planoEsperado);
        EXPECT_EQ(espelho.value(QStringLiteral("BLOQUEADO")).toString(), QStringLiteral("S"));
        EXPECT_EQ(FieldValue::toInt64(espelho.value(QStringLiteral("FKVENDA"))), 7);
        EXPECT_EQ(FieldValue::toInt64(espelho.value(QStringLiteral("TRANSFERENCIA"))), 1);
        EXPECT_EQ(FieldValue::toDate(espelho.value(QStringLiteral("EMISSAO"))), Clock::today());
        // The registration date is checked on the original entry, unlike the checks above, which
        // read the mirror.
        EXPECT_EQ(FieldValue::toDateTime(valor(QStringLiteral("SELECT DT_CADASTRO FROM CAIXA WHERE CODIGO = :C"),
                                               {{QStringLiteral("C"), codigo}})).date(),
                  Clock::today());
    }
}

TEST_F(RegrasDadosTest, AnEntryThatIsNoTransferHasNoMirrorAndAnEditKeepsItsKey)
{
    abreCaixaVazio();
    lancaCaixa(0, 30, 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CAIXA")), 1);

    // The plain entry took key 1, so this transfer gets 2 and its mirror 3, which makes three
    // rows.
    lancaCaixa(1, 0, 100);
    ASSERT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CAIXA")), 3);
    Dataset &caixa = dados->qryCaixa;
    // The dataset stands on the transfer just posted. Its TRANSFERENCIA is still 1, so a rule that
    // looked only at that column would add another mirror on this post.
    caixa.edit();
    caixa.field(QStringLiteral("HISTORICO")).setValue(QStringLiteral("TRANSFERÊNCIA CORRIGIDA"));
    caixa.post();
    EXPECT_EQ(caixa.field(QStringLiteral("CODIGO")).asInteger(), 2);
    EXPECT_EQ(texto(QStringLiteral("SELECT HISTORICO FROM CAIXA WHERE CODIGO = 2")), QStringLiteral("TRANSFERÊNCIA CORRIGIDA"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CAIXA")), 3);  // no second mirror
}

TEST_F(RegrasDadosTest, AnActivationCodeShorterThanEightCharactersIsRefused)
{
    Dataset &config = dados->qryConfig;
    config.setParam(QStringLiteral("ID"), 1);
    config.open();
    config.edit();
    // The second text has eleven characters but only seven without its blanks, so the length
    // counts after trimming. An empty code is refused as well.
    for (const char *curto : {"1234567", "  1234567  ", ""}) {
        try {
            // The refusal comes on assigning the value, before any post. The dataset stays in edit
            // mode, which lets the loop try the next text.
            config.field(QStringLiteral("CODIGO_ATIVACAO")).setValue(QString::fromLatin1(curto));
            ADD_FAILURE() << "accepted " << curto;
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tamanho do código de ativação não pode ter menos de oito caracteres!"));
        }
    }
    // Exactly eight characters is the shortest accepted code.
    config.field(QStringLiteral("CODIGO_ATIVACAO")).setValue(QStringLiteral("12345678"));
    config.post();
    EXPECT_EQ(texto(QStringLiteral("SELECT CODIGO_ATIVACAO FROM VENDAS_PARAMETROS WHERE EMPRESA = 1")), QStringLiteral("12345678"));
}

TEST_F(RegrasDadosTest, TheMailPasswordIsEncipheredOnlyWhenANewOneIsTyped)
{
    Dataset &config = dados->qryConfig;
    config.setParam(QStringLiteral("ID"), 1);
    config.open();
    config.edit();
    config.field(QStringLiteral("EMAILSENHA")).setValue(QStringLiteral("segredo"));
    config.post();
    const QString sql = QStringLiteral("SELECT EMAILSENHA FROM VENDAS_PARAMETROS WHERE EMPRESA = 1");
    // The raw stored text is kept for comparison below: enciphering it a second time would change
    // it, and the mail login would then get the wrong password.
    const QString cifra = texto(sql);
    EXPECT_EQ(Crypt::decipher(cifra), QStringLiteral("segredo"));

    // Other columns edited and posted, twice: the stored password stays the same.
    for (const char *host : {"smtp.kivo.example", "mail.kivo.example"}) {
        // The password field already holds the stored cipher text during this edit, so the rule
        // must tell a typed value from a loaded one.
        config.edit();
        config.field(QStringLiteral("EMAILHOST")).setValue(QString::fromLatin1(host));
        config.post();
        EXPECT_EQ(texto(sql), cifra) << host;
    }
    config.edit();
    // A new password is enciphered even though the dataset was opened before the first one was set
    // and has been posted several times since.
    config.field(QStringLiteral("EMAILSENHA")).setValue(QStringLiteral("outra"));
    config.post();
    EXPECT_EQ(Crypt::decipher(texto(sql)), QStringLiteral("outra"));
}

TEST_F(RegrasDadosTest, ANewPersonTakesTheCompanysDefaultsAndItsCodeAsReference)
{
    Dataset &pessoas = dados->qryPessoas;
    pessoas.setParam(QStringLiteral("EMPRESA"), 1);
    pessoas.open();
    pessoas.insert();
    // Only the name is given; every other value checked below must come from the insert or post
    // rules.
    pessoas.field(QStringLiteral("RAZAO")).setValue(QStringLiteral("JOSÉ DA SILVA"));
    pessoas.post();
    const QVariantMap pessoa = linha(QStringLiteral("SELECT * FROM PESSOA WHERE RAZAO = 'JOSÉ DA SILVA'"));
    ASSERT_FALSE(pessoa.isEmpty());
    // The new person gets code 4, and the reference, left empty, takes the same 4 as text.
    const std::pair<const char *, QVariant> esperados[] = {
        {"CODIGO", 4}, {"REFERENCIA", "4"}, {"ATIVO", "S"}, {"CLI", "S"}, {"EMPRESA", 1}, {"FORN", "N"},
        {"CHEQUE", "N"}, {"IE", ""}, {"ISENTO", "2"}, {"UF", "SP"}, {"CODMUN", 3550308},
        {"MUNICIPIO", "SAO PAULO"}, {"DT_CADASTRO", Clock::today()},
    };
    // Both sides are turned into text so that one table can hold integers, strings and dates.
    for (const auto &[coluna, esperado] : esperados)
        EXPECT_EQ(FieldValue::toString(pessoa.value(QString::fromLatin1(coluna))), FieldValue::toString(esperado)) << coluna;
    // Compared as a decimal, so the number of decimals in the stored zero does not matter.
    EXPECT_EQ(FieldValue::toDecimal(pessoa.value(QStringLiteral("LIMITE"))), Decimal(0));

    // A reference typed by the operator stays.
    pessoas.insert();
    pessoas.field(QStringLiteral("RAZAO")).setValue(QStringLiteral("ANA"));
    pessoas.field(QStringLiteral("REFERENCIA")).setValue(QStringLiteral("A-1"));
    pessoas.post();
    // The next code is 5, but the typed reference wins over it.
    EXPECT_EQ(texto(QStringLiteral("SELECT REFERENCIA FROM PESSOA WHERE CODIGO = 5")), QStringLiteral("A-1"));
}

TEST_F(RegrasDadosTest, ANewCompanyTakesTheDefaultsAndItsStateFollowsTheCity)
{
    Dataset &empresa = dados->qryEmpresa;
    empresa.open();
    empresa.insert();
    // The company's key is given by hand here, unlike the person's code above.
    empresa.field(QStringLiteral("CODIGO")).setValue(2);
    empresa.post();
    const QVariantMap nova = linha(QStringLiteral("SELECT * FROM EMPRESA WHERE CODIGO = 2"));
    // No city was chosen, so the default one, 1505502, applies, and the state columns must agree
    // with it: 15 and PA.
    const std::pair<const char *, QVariant> esperados[] = {
        {"ID_UF", 15}, {"ID_CIDADE", 1505502}, {"UF", "PA"}, {"CRT", 1}, {"CFOP", "5102"}, {"CSOSN", "102"},
        {"CST_ICMS", "041"}, {"CST_IPI", "53"}, {"OBS_CARNE", QStringLiteral("OBRIGADO PELA PREFERÊNCIA!")},
        {"ID_PLANO_TRANSFERENCIA_C", 3}, {"ID_PLANO_CONTA_RETIRADA", 11}, {"EMPRESA_PADRAO", 1},
        {"USA_PDV", "S"}, {"CAIXA_RAPIDO", "S"}, {"EXCLUI_PDV", "N"}, {"INFORMAR_GTIN", "N"},
        {"OBSFISCO", QStringLiteral("I - \"DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL\"; "
                                    "e II - \"NÃO GERA DIREITO A CRÉDITO FISCAL DE ISS E DE IPI\".")},
    };
    for (const auto &[coluna, esperado] : esperados)
        EXPECT_EQ(FieldValue::toString(nova.value(QString::fromLatin1(coluna))), FieldValue::toString(esperado)) << coluna;
    const QDateTime fundacao = FieldValue::toDateTime(nova.value(QStringLiteral("FUNDACAO")));  // wall-clock time
    EXPECT_EQ(fundacao.date(), agora().date());
    EXPECT_EQ(fundacao.time(), agora().time());

    // Moving company 1 to Rio de Janeiro moves its state with it.
    ASSERT_TRUE(empresa.locate(QStringLiteral("CODIGO"), 1));
    empresa.edit();
    // Only the city is assigned. Both UF and ID_UF have to follow, here to RJ and 33.
    empresa.field(QStringLiteral("ID_CIDADE")).setValue(3304557);
    empresa.post();
    EXPECT_EQ(texto(QStringLiteral("SELECT UF FROM EMPRESA WHERE CODIGO = 1")), QStringLiteral("RJ"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_UF FROM EMPRESA WHERE CODIGO = 1")), 33);
}

TEST_F(RegrasDadosTest, PaymentFormsFillTheirIntervalCountAndDays)
{
    Dataset &fpg = dados->qryFPG;
    fpg.open();
    fpg.insert();
    // Form 20 names neither an interval nor a number of instalments, and must end up with 0 days,
    // one instalment and interval 0.
    fpg.field(QStringLiteral("CODIGO")).setValue(20);
    fpg.field(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("BOLETO"));
    fpg.post();
    fpg.insert();
    fpg.field(QStringLiteral("CODIGO")).setValue(21);
    fpg.field(QStringLiteral("INTERVALO")).setValue(30);
    fpg.field(QStringLiteral("PARCELAS")).setValue(3);
    fpg.post();
    // DIAS takes the interval alone and is not multiplied by the instalments: form 21, with 30 and
    // 3, stores 30 and not 90.
    EXPECT_EQ(linha(QStringLiteral("SELECT INTERVALO, PARCELAS, DIAS FROM FORMA_PAGAMENTO WHERE CODIGO = 20")),
              (QVariantMap{{QStringLiteral("INTERVALO"), 0LL}, {QStringLiteral("PARCELAS"), 1LL}, {QStringLiteral("DIAS"), 0LL}}));
    EXPECT_EQ(linha(QStringLiteral("SELECT INTERVALO, PARCELAS, DIAS FROM FORMA_PAGAMENTO WHERE CODIGO = 21")),
              (QVariantMap{{QStringLiteral("INTERVALO"), 30LL}, {QStringLiteral("PARCELAS"), 3LL}, {QStringLiteral("DIAS"), 30LL}}));
}

TEST_F(RegrasDadosTest, EditingTheInstallationRowLoadsTheApplicationServerSettings)
{
    // The server name is stored as plain text, while the user and the database path are
    // enciphered, so the loading must decipher only the latter two.
    executa(QStringLiteral("UPDATE CONFIG SET SERVIDOR_APP = 'app.kivo.example', USUARIO_APP = :U, DATABASE_APP = :D"),
            {{QStringLiteral("U"), Crypt::encipher(QStringLiteral("kivo"))},
             {QStringLiteral("D"), Crypt::encipher(QStringLiteral("/dados/kivo.fdb"))}});
    Dataset &parametro = dados->qryParametro;
    parametro.open();
    // Entering edit mode is what fills the three members checked below; no field is read or
    // changed for it.
    parametro.edit();
    EXPECT_EQ(dados->ServidorAPP, QStringLiteral("app.kivo.example"));
    EXPECT_EQ(dados->UsuarioAPP, QStringLiteral("kivo"));
    EXPECT_EQ(dados->DatabaseAPP, QStringLiteral("/dados/kivo.fdb"));
    // Leaves edit mode so that the row can be refreshed with the value written next.
    parametro.cancel();

    // A value that is no cipher text does not stop the edit.
    executa(QStringLiteral("UPDATE CONFIG SET SENHA_APP = 'not hex'"));
    // The update went past the dataset through separate SQL, so without a refresh the edit would
    // still work on the old row.
    parametro.refresh();
    EXPECT_NO_THROW(parametro.edit());
    EXPECT_TRUE(parametro.isEditing());
}

TEST_F(RegrasDadosTest, NewFiscalRecordsAndAccountEntriesTakeTheNextKey)
{
    // Seeded keys with gaps before them show that the next key follows the highest one present: 9
    // leads to 10 and 30 to 31. PESSOA_CONTA gets no seed, so its first key is 1.
    executa(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA) VALUES (9, 1)"));
    executa(QStringLiteral("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA) VALUES (30, 9)"));
    const std::tuple<Dataset *, const char *, int> casos[] = {
        {&dados->qryNFCE_M, "SELECT MAX(CODIGO) FROM NFCE_MASTER", 10},
        {&dados->QRYNFCE_D, "SELECT MAX(CODIGO) FROM NFCE_DETALHE", 31},
        {&dados->qryCC, "SELECT MAX(CODIGO) FROM PESSOA_CONTA", 1},
    };
    for (const auto &[dataset, sql, esperado] : casos) {
        // The three queries do not all need the same parameters. Where ID exists it gets 9, the
        // CODIGO of the seeded master row and the FKVENDA of the seeded detail row.
        if (dataset->query().hasParam(QStringLiteral("ID")))
            dataset->setParam(QStringLiteral("ID"), 9);
        dataset->open();
        dataset->insert();
        // No field is set between insert and post, so the key can only come from the dataset's own
        // rules.
        dataset->post();
        EXPECT_EQ(inteiro(QString::fromLatin1(sql)), esperado) << sql;
    }
}

}  // namespace
}  // namespace kivo::test
