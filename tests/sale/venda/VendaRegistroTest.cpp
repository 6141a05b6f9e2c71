/*
 * Follows the header row of a sale through its life: created with defaults, found again, kept in
 * step with its lines, closed and followed by the next one. The tests drive the service and then
 * read VENDAS_MASTER through the second attachment, so an edit shows there only after it has been
 * posted. Where the service must choose among existing sales, headers are planted straight into
 * the table beforehand. Lines are added and removed through the service, since that is what makes
 * the totals move.
 */
#include "VendaTeste.h"

namespace kivo::test {
namespace {

class VendaRegistroTeste : public VendaTest {
protected:
    // The defaults match the fixture's company, user and screen, so a row planted with them is one
    // the service may pick up; changing one argument takes it out of reach. Cash account and
    // session stay unset, so that a test can see the service fill them in.
    int vendaAberta(const QString &situacao = QStringLiteral("X"), int usuario = 1, const QString &telaVenda = QStringLiteral("PDV"),
                    int empresaVenda = 1)
    {
        return FieldValue::toInt(valor(QStringLiteral(
            "INSERT INTO VENDAS_MASTER (FKEMPRESA, SITUACAO, TIPO, TELA, FK_USUARIO, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL) "
            "VALUES (:E, :S, 'V', :T, :U, 0, 0, 0, 0) RETURNING CODIGO"),
            {{QStringLiteral("E"), empresaVenda}, {QStringLiteral("S"), situacao}, {QStringLiteral("T"), telaVenda},
             {QStringLiteral("U"), usuario}}));
    }
    // The column name goes into the SQL text because a name cannot be bound as a parameter;
    // callers pass constants. An empty column gives an invalid QVariant, which decimalDe and the
    // FK_MESA check rely on.
    QVariant coluna(int codigo, const char *nome)
    {
        return valor(QStringLiteral("SELECT %1 FROM VENDAS_MASTER WHERE CODIGO = :C").arg(QString::fromLatin1(nome)),
                     {{QStringLiteral("C"), codigo}});
    }
    // An empty column reads as zero, so comparing with Decimal() does not tell the two apart.
    Decimal decimalDe(int codigo, const char *nome)
    {
        const QVariant v = coluna(codigo, nome);
        return v.isValid() ? FieldValue::toDecimal(v) : Decimal();
    }
};

TEST_F(VendaRegistroTeste, WithoutAnOpenSaleANewOneIsCreatedWithItsDefaults)
{
    venda->VendaExiste();
    const int codigo = venda->codigoVenda();
    ASSERT_GT(codigo, 0);
    // The number shown is the code padded to six digits: 42 becomes 000042.
    EXPECT_EQ(venda->entrada.numeroVenda, QStringLiteral("%1").arg(codigo, 6, 10, QLatin1Char('0')));
    EXPECT_EQ(venda->entrada.quantidade, QStringLiteral("1,000"));
    EXPECT_EQ(venda->entrada.preco, QStringLiteral("0,00"));

    struct Esperado {
        const char *coluna;
        QVariant valor;
    };
    // Cash account 2 and session 7 come from the fixture's session, the dates and the time from
    // its fixed clock.
    const Esperado esperados[] = {
        {"SITUACAO", QStringLiteral("X")},   {"TIPO", QStringLiteral("V")},       {"TELA", QStringLiteral("PDV")},
        {"FKEMPRESA", 1},                    {"FK_USUARIO", 1},                  {"ID_CLIENTE", 1},
        {"FK_VENDEDOR", 1},                  {"FK_TABELA", 1},                   {"CPF_NOTA", QString()},
        {"FK_CAIXA", 2},                     {"LOTE", 7},                        {"DATA_EMISSAO", QDate(2026, 3, 14)},
        {"DATA_SAIDA", QDate(2026, 3, 14)},  {"HORA_EMISSAO", QTime(10, 30)},    {"TIPO_DESCONTO", QStringLiteral("D")},
    };
    // Compared as text, so the type the driver returns does not matter and an empty CPF_NOTA
    // passes whether it is NULL or an empty string.
    for (const Esperado &e : esperados)
        EXPECT_EQ(coluna(codigo, e.coluna).toString(), e.valor.toString()) << e.coluna;
    for (const char *zero : {"SUBTOTAL", "DESCONTO", "PERCENTUAL", "ACRESCIMO", "TOTAL", "TROCO", "DINHEIRO"})
        EXPECT_EQ(decimalDe(codigo, zero), Decimal()) << zero;
    EXPECT_FALSE(coluna(codigo, "FK_MESA").isValid());
}

TEST_F(VendaRegistroTeste, OnAnOrderTerminalTheNewSaleIsAPreSaleAndAKnownUserIsItsSalesperson)
{
    // The session has to be changed before VendaExiste, which reads it when it creates the row.
    sessao.TerminalCaixa = false;
    sessao.idUsuario = 5;
    // The demo shop comes without this user table, so the test creates it. Without it the
    // salesperson stays at the default 1, as the test above expects.
    executa(QStringLiteral("CREATE TABLE UCTABUSERS (UCIDUSER INTEGER, UCUSERNAME VARCHAR(30))"));
    executa(QStringLiteral("INSERT INTO UCTABUSERS (UCIDUSER, UCUSERNAME) VALUES (5, 'ANA')"));
    venda->VendaExiste();
    EXPECT_EQ(coluna(venda->codigoVenda(), "TIPO").toString(), QStringLiteral("P"));
    EXPECT_EQ(coluna(venda->codigoVenda(), "FK_VENDEDOR").toInt(), 5);
}

TEST_F(VendaRegistroTeste, TheOperatorsLargestOpenSaleOfThisCompanyAndScreenIsReused)
{
    const int antiga = vendaAberta();
    const int atual = vendaAberta();
    // These three rows get the highest codes but each fails one condition: closed, another user,
    // another screen. Picking the largest code alone would choose wrongly.
    vendaAberta(QStringLiteral("F"));
    vendaAberta(QStringLiteral("X"), 2);
    vendaAberta(QStringLiteral("X"), 1, QStringLiteral("DELIVERY"));
    ASSERT_LT(antiga, atual);

    // Values other than the fixture's 2 and 7 prove that reuse takes the current session.
    sessao.idCaixa = 9;
    sessao.Lote = 12;
    venda->VendaExiste();
    EXPECT_EQ(venda->codigoVenda(), atual);
    // Reuse leaves the row in edit with today's dates and the cash session: the next post writes it.
    EXPECT_TRUE(venda->qryVenda.isEditing());
    EXPECT_EQ(venda->qryVenda.field(QStringLiteral("FK_CAIXA")).asInteger(), 9);
    venda->qryVenda.post();
    EXPECT_EQ(coluna(atual, "LOTE").toInt(), 12);
    EXPECT_EQ(coluna(atual, "DATA_EMISSAO").toDate(), QDate(2026, 3, 14));
    EXPECT_EQ(coluna(atual, "SITUACAO").toString(), QStringLiteral("X"));
}

TEST_F(VendaRegistroTeste, TotalsFollowTheLinesAndTheDiscountIsTakenFromThem)
{
    venda->VendaExiste();
    ASSERT_TRUE(vende(QStringLiteral("7894561000011"), d("1")));  // 18,90
    // The discount is posted before the second line goes in, so that insert has to recompute the
    // totals around a discount already on the row.
    venda->qryVenda.edit();
    venda->qryVenda.field(QStringLiteral("DESCONTO")).setValue(d("2.00"));
    venda->qryVenda.post();
    ASSERT_TRUE(vende(QStringLiteral("7894561000028"), d("2")));  // 2 x 5,49
    const int codigo = venda->codigoVenda();
    EXPECT_EQ(decimalDe(codigo, "SUBTOTAL"), d("29.88"));
    EXPECT_EQ(decimalDe(codigo, "TOTAL"), d("27.88"));  // the discount the row keeps is taken from it
    EXPECT_EQ(decimalDe(codigo, "PERCENTUAL"), d("6.69"));  // 2 / 29,88 = 6,693...%
    EXPECT_EQ(decimalDe(codigo, "DESCONTO"), d("2.00"));

    // 29.88 + 1.00 - 3.00 = 27.88, read from the field before the post, so setting the fields is
    // enough to recompute. Both percentages are taken on the subtotal: 1 / 29.88 = 3.35% and 3 /
    // 29.88 = 10.04%.
    venda->qryVenda.edit();
    venda->qryVenda.field(QStringLiteral("ACRESCIMO")).setValue(d("1.00"));
    venda->qryVenda.field(QStringLiteral("DESCONTO")).setValue(d("3.00"));
    EXPECT_EQ(venda->qryVenda.field(QStringLiteral("TOTAL")).asDecimal(), d("27.88"));
    venda->qryVenda.post();
    EXPECT_EQ(decimalDe(codigo, "PERCENTUAL_ACRESCIMO"), d("3.35"));
    EXPECT_EQ(decimalDe(codigo, "PERCENTUAL"), d("10.04"));
}

TEST_F(VendaRegistroTeste, ASaleWithoutLinesHasNoTotalsAndKeepsADiscountOnlyFromAnOrderOrQuotation)
{
    struct Caso {
        const char *origem;  // column set on the sale, or nullptr
        bool mantemDesconto;
    };
    const Caso casos[] = {{nullptr, false}, {"FK_OS", true}, {"FKORCAMENTO", true}};
    for (const Caso &caso : casos) {
        // Lets go of the previous case's record, so that VendaExiste has to find the sale planted
        // next.
        venda->qryVenda.close();
        const int codigo = vendaAberta();
        if (caso.origem)
            executa(QStringLiteral("UPDATE VENDAS_MASTER SET %1 = 33 WHERE CODIGO = :C").arg(QString::fromLatin1(caso.origem)),
                    {{QStringLiteral("C"), codigo}});
        venda->VendaExiste();
        ASSERT_EQ(venda->codigoVenda(), codigo);
        ASSERT_TRUE(vende(QStringLiteral("7894561000011")));
        venda->qryVenda.edit();
        venda->qryVenda.field(QStringLiteral("DESCONTO")).setValue(d("4.00"));
        venda->qryVenda.field(QStringLiteral("ACRESCIMO")).setValue(d("1.50"));
        venda->qryVenda.post();
        // 4.00 / 18.90 = 21.164...%, kept with two places.
        EXPECT_EQ(decimalDe(codigo, "PERCENTUAL"), d("21.16"));

        venda->qryItem.first();
        // Removes the only line through the service's own dataset. Nothing is called or posted
        // afterwards, so the deletion itself must recompute and save the header.
        venda->qryItem.deleteRecord();
        EXPECT_EQ(decimalDe(codigo, "SUBTOTAL"), Decimal());
        EXPECT_EQ(decimalDe(codigo, "TOTAL"), Decimal());
        EXPECT_EQ(decimalDe(codigo, "ACRESCIMO"), Decimal());
        EXPECT_EQ(decimalDe(codigo, "PERCENTUAL_ACRESCIMO"), Decimal());
        EXPECT_EQ(decimalDe(codigo, "DESCONTO"), caso.mantemDesconto ? d("4.00") : Decimal()) << (caso.origem ? caso.origem : "-");
        // A kept discount also keeps its old percentage, which could not be worked out again from
        // a subtotal of zero.
        EXPECT_EQ(decimalDe(codigo, "PERCENTUAL"), caso.mantemDesconto ? d("21.16") : Decimal()) << (caso.origem ? caso.origem : "-");
        // The other side's sale is closed, so the next case starts from a fresh one.
        executa(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'F' WHERE CODIGO = :C"), {{QStringLiteral("C"), codigo}});
    }
}

TEST_F(VendaRegistroTeste, ClosingMarksTheSaleFinishedAndTheNextOpenSaleStaysOpen)
{
    const int outra = vendaAberta();
    // Creates a new sale even though an open one exists, where VendaExiste would have reused it.
    venda->inserevenda();
    const int paga = venda->codigoVenda();
    ASSERT_GT(paga, outra);
    // Set to S so that the return to N in ProximaVenda can be seen.
    dados->vEnviarSefa = QStringLiteral("S");

    venda->FecharPrevenda();
    EXPECT_EQ(coluna(paga, "SITUACAO").toString(), QStringLiteral("F"));
    EXPECT_EQ(coluna(paga, "FK_CAIXA").toInt(), 2);
    EXPECT_EQ(coluna(paga, "LOTE").toInt(), 7);

    venda->ProximaVenda();
    EXPECT_EQ(dados->vEnviarSefa, QStringLiteral("N"));
    EXPECT_EQ(venda->codigoVenda(), outra);
    // ProximaVenda posts the row it picks up: session 7 is already in the table, although the
    // planted row had none. VendaExiste leaves a reused row in edit instead.
    EXPECT_FALSE(venda->qryVenda.isEditing());
    EXPECT_EQ(coluna(outra, "SITUACAO").toString(), QStringLiteral("X"));
    EXPECT_EQ(coluna(outra, "LOTE").toInt(), 7);

    // This closes the last open sale, so the next call finds none and has to create one, with a
    // code above all the earlier ones.
    venda->FecharPrevenda();
    venda->ProximaVenda();
    EXPECT_GT(venda->codigoVenda(), paga);
    EXPECT_EQ(coluna(venda->codigoVenda(), "SITUACAO").toString(), QStringLiteral("X"));
}

}  // namespace
}  // namespace kivo::test
