/*
 * Checks the receivables rules as plain calculations, with inputs built in the tests and no
 * database or window. It goes from settling one receivable to splitting a batch payment, then to
 * the SQL of the list filter and the due dates of manual entries. Most tests run a table of cases:
 * each case starts from a valid base or a row of amounts, and the result is compared with literal
 * values. Operator messages are compared whole, so a change of wording or spacing fails here.
 */
#include "app/TDados.h"
#include "receivables/CadastroContasReceber.h"
#include "receivables/FiltroContasReceber.h"
#include "receivables/RateioLote.h"
#include "receivables/RegrasBaixa.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

// Amounts come from text, not from double, so that cents compare exactly. The text must be a valid
// number with a decimal point, as the result is dereferenced directly.
Decimal d(const char *texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

// ---- one receivable

TEST(RegrasBaixa, ExemploTrabalhadoDeJurosESituacao)
{
    // 100.00 ten days late, 0.33 % a day: 3.30 % (TDados::CalculaJuros), 3.30 of interest.
    const Decimal perc = d("3.30");
    RegrasBaixa::Recebimento r;
    r.valorParcela = d("100");
    r.juros = RegrasBaixa::valorDoPercentual(perc, r.valorParcela);
    EXPECT_EQ(r.juros, d("3.30"));
    EXPECT_EQ(r.saldoComJuros(), d("103.30"));

    // The remainder is parcel plus interest less what was received: 100 + 3.30 - 50 = 53.30,
    // partly paid. One cent left over still counts as settled (103.29 gives T), two cents do not
    // (103.28 gives P).
    struct Caso {
        const char *recebido;
        const char *restante;
        const char *situacao;
    } casos[] = {{"103.30", "0", "T"}, {"50", "53.30", "P"}, {"103.29", "0.01", "T"}, {"103.28", "0.02", "P"}};
    for (const Caso &c : casos) {
        const Decimal restante = RegrasBaixa::restante(d("100"), d(c.recebido), d("3.30"), Decimal());
        EXPECT_EQ(restante, d(c.restante)) << c.recebido;
        EXPECT_EQ(RegrasBaixa::situacao(restante), QString::fromLatin1(c.situacao)) << c.recebido;
    }
}

// The grace period is a threshold, not a deduction: with 3 days of grace, four days late count as
// 4, not as 1. A due date still ahead gives 0, not a negative number.
TEST(RegrasBaixa, DiasDeAtrasoComCarencia)
{
    const QDate hoje(2026, 3, 14);
    EXPECT_EQ(TDados::DiasAtraso(3, hoje, hoje.addDays(-3)), 0);  // last day of grace
    EXPECT_EQ(TDados::DiasAtraso(3, hoje, hoje.addDays(-4)), 4);  // every day since the due date
    EXPECT_EQ(TDados::DiasAtraso(3, hoje, hoje.addDays(5)), 0);
}

TEST(RegrasBaixa, CamposQueSeSeguemSemDividirPorZero)
{
    // A typed discount amount shows its share of the balance with interest; a typed percentage
    // gives an amount of the parcel.
    EXPECT_EQ(RegrasBaixa::percentualDoValor(d("10.33"), d("103.30")), d("10.0000"));
    EXPECT_EQ(RegrasBaixa::valorDoPercentual(d("10"), d("100")), d("10"));
    EXPECT_EQ(RegrasBaixa::valorDoPercentual(d("2.5"), d("0.30")), d("0.01"));  // 0.0075 rounds half up
    // A base of zero gives zero per cent instead of a division by zero.
    EXPECT_EQ(RegrasBaixa::percentualDoValor(d("5"), Decimal()), Decimal());
    // A negative half cent rounds away from zero; rounding towards the larger number would give
    // 0.00.
    EXPECT_EQ(RegrasBaixa::R2(d("-0.005")), d("-0.01"));
}

// The first two cases break two rules at once and expect only the earlier message, which fixes the
// order: chart entry, cash account, date. In the last case 95 is exactly 100 - 5, so the amount is
// not too high and the negative interest itself must be refused.
TEST(RegrasBaixa, ValidacaoNaOrdem)
{
    RegrasBaixa::Recebimento ok;
    ok.plano = 5;
    ok.conta = 1;
    ok.data = QDate(2026, 3, 14);
    ok.valorParcela = d("100");
    ok.valorRecebido = d("100");
    struct Caso {
        std::function<void(RegrasBaixa::Recebimento &)> muda;
        QString mensagem;
    } casos[] = {
        {[](auto &r) { r.plano = 0; r.conta = 0; }, u"Digite PLANO DE CONTAS!"_s},
        {[](auto &r) { r.conta = 0; r.data = {}; }, u"Configure a conta caixa no cadastro de empresa!"_s},
        {[](auto &r) { r.data = {}; }, u"Digite DATA DE  PAGAMENTO!"_s},
        {[](auto &r) { r.valorRecebido = d("100.01"); }, u"VALOR RECEBIDO não pode ser maior que valor da conta!"_s},
        {[](auto &r) { r.valorRecebido = Decimal(); }, u"Digite o valor Recebido!"_s},
        {[](auto &r) { r.desconto = d("-1"); }, u"Juros, desconto e valor recebido não podem ser negativos!"_s},
        {[](auto &r) { r.juros = d("-5"); r.valorRecebido = d("95"); },
         u"Juros, desconto e valor recebido não podem ser negativos!"_s},
    };
    // No value means the receipt is accepted; otherwise the value is the message for the operator.
    EXPECT_FALSE(RegrasBaixa::valida(ok));
    for (const Caso &c : casos) {
        // A fresh copy for each case, so that one change does not carry over to the next.
        RegrasBaixa::Recebimento r = ok;
        c.muda(r);
        EXPECT_EQ(RegrasBaixa::valida(r).value_or(QString()), c.mensagem);
    }
    // Nothing left to receive: a receipt of 0 may be saved.
    RegrasBaixa::Recebimento zerada = ok;
    // The same receipt of 0 is refused above, where the parcel is 100; the balance makes the
    // difference.
    zerada.valorParcela = Decimal();
    zerada.valorRecebido = Decimal();
    EXPECT_FALSE(RegrasBaixa::valida(zerada));
}

// ---- batch allocation

struct CasoRateio {
    // Becomes part of the GoogleTest name, so it must be unique and hold only letters, digits or
    // underscores.
    const char *nome;
    // Open balances in the order in which the payment is spread over them.
    QList<const char *> saldos;
    // Interest, discount and amount received are totals of the whole batch.
    const char *juros;
    const char *desconto;
    const char *recebido;
    // per receipt: index, parcel, interest, discount, received, settles
    struct Esperado {
        // Position in `saldos`, not in the list of receipts.
        int indice;
        const char *parcela;
        const char *juros;
        const char *desconto;
        const char *recebido;
        bool quita;
    };
    // One entry per receipt expected; a receivable the money does not reach has none.
    QList<Esperado> esperados;
};

class Rateio : public ::testing::TestWithParam<CasoRateio> {};

// Besides the literal values, three rules are checked for each case: a receipt equals parcel plus
// interest less discount, no parcel exceeds its balance, and the receipts add up to the amount
// paid to the cent.
TEST_P(Rateio, SomaExataSemSaldoNegativo)
{
    const CasoRateio &c = GetParam();
    QList<RateioLote::Conta> contas;
    // No receivable has interest of its own here, so the batch interest is split by balance.
    for (const char *s : c.saldos)
        contas.append({d(s), Decimal()});
    const auto parcelas = RateioLote::distribui(contas, d(c.juros), d(c.desconto), d(c.recebido));
    // Stops the test on a different size, because the loop indexes both lists together.
    ASSERT_EQ(parcelas.size(), c.esperados.size());
    Decimal soma;
    for (qsizetype i = 0; i < parcelas.size(); ++i) {
        const auto &p = parcelas[i];
        const auto &e = c.esperados[i];
        EXPECT_EQ(p.indice, e.indice);
        EXPECT_EQ(p.valorParcela, d(e.parcela)) << i;
        EXPECT_EQ(p.juros, d(e.juros)) << i;
        EXPECT_EQ(p.desconto, d(e.desconto)) << i;
        EXPECT_EQ(p.recebido, d(e.recebido)) << i;
        EXPECT_EQ(p.quita, e.quita) << i;
        EXPECT_EQ(p.recebido, p.valorParcela + p.juros - p.desconto);
        EXPECT_LE(p.valorParcela, d(c.saldos[p.indice]));
        soma += p.recebido;
    }
    EXPECT_EQ(soma, d(c.recebido));
}

// Interest and discount follow the balances: 18 on 180 is 10 %, so 10, 5 and 3. A partial payment
// settles from the front. In ParcialComDesconto the first receivable takes 100 - 10 = 90, and the
// 10 left over pay 10 / 0.9 = 11.11 of the second with 1.11 of discount. In SoOsJuros 18 / 1.1 =
// 16.36 goes to the parcel and 1.64 to interest.
INSTANTIATE_TEST_SUITE_P(
    Lote, Rateio,
    ::testing::Values(
        // The worked examples.
        CasoRateio{"JurosRepartidos", {"100", "50", "30"}, "18", "0", "198",
                   {{0, "100", "10", "0", "110", true}, {1, "50", "5", "0", "55", true}, {2, "30", "3", "0", "33", true}}},
        CasoRateio{"Parcial", {"100", "50", "30"}, "0", "0", "120",
                   {{0, "100", "0", "0", "100", true}, {1, "20", "0", "0", "20", false}}},
        CasoRateio{"DescontoTotal", {"100", "50"}, "0", "15", "135",
                   {{0, "100", "0", "10", "90", true}, {1, "50", "0", "5", "45", true}}},
        // Where spreading the rest plus the whole discount on one receivable went wrong: 168
        // booked for 144 and a balance of -30.
        CasoRateio{"DescontoMaiorQueUltimoSaldo", {"100", "50", "30"}, "0", "36", "144",
                   {{0, "100", "0", "20", "80", true}, {1, "50", "0", "10", "40", true}, {2, "30", "0", "6", "24", true}}},
        // 106.20 booked for 100.
        CasoRateio{"ParcialComDesconto", {"100", "50", "30"}, "0", "18", "100",
                   {{0, "100", "0", "10", "90", true}, {1, "11.11", "0", "1.11", "10", false}}},
        // 146.11 booked and 11.11 of interest for 145 and 10.
        CasoRateio{"JurosEDesconto", {"100", "50"}, "10", "15", "145",
                   {{0, "100", "6.67", "10", "96.67", true}, {1, "50", "3.33", "5", "48.33", true}}},
        // Paying exactly the interest wrote no receipt at all.
        CasoRateio{"SoOsJuros", {"100", "50", "30"}, "18", "0", "18", {{0, "16.36", "1.64", "0", "18", false}}}),
    [](const auto &info) { return std::string(info.param.nome); });

// Interest given per receivable overrides the split by balance, which would put 2.50 on each of
// these equal balances.
TEST(RateioLote, JurosPelosJurosDeCadaConta)
{
    // Only the overdue receivable carries interest.
    const auto parcelas = RateioLote::distribui({{d("100"), d("5")}, {d("100"), Decimal()}}, d("5"), Decimal(), d("205"));
    ASSERT_EQ(parcelas.size(), 2);
    EXPECT_EQ(parcelas[0].juros, d("5"));
    EXPECT_EQ(parcelas[1].juros, Decimal());
}

TEST(RateioLote, Validacao)
{
    // The balance is 180 throughout. An empty message means the payment is accepted, and 180.004
    // passes because it rounds to 180.00.
    struct Caso {
        const char *juros, *desconto, *recebido;
        QString mensagem;
    } casos[] = {
        {"0", "0", "180.01", u"Valor Recebido não pode ser maior que Valor à Receber!"_s},
        {"10", "0", "9.99", u"Valor Recebido não pode ser menor que o Juros!"_s},
        {"0", "0", "0", u"Informe o valor Pago!"_s},
        {"0", "-1", "10", u"Juros, desconto e valor recebido não podem ser negativos!"_s},
        {"0", "180.01", "0.01", u"Desconto não pode ser maior que o Saldo!"_s},
        {"0", "0", "180", QString()},
        {"0", "0", "180.004", QString()},  // compared in cents, as shown
    };
    for (const Caso &c : casos)
        EXPECT_EQ(RateioLote::valida(d("180"), d(c.juros), d(c.desconto), d(c.recebido)).value_or(QString()), c.mensagem)
            << c.recebido;
}

// ---- list filter

TEST(FiltroContasReceber, CondicoesEParametros)
{
    // Company and period shared by the cases; each one changes a copy. The period is on by
    // default, which is why one case turns it off.
    FiltroContasReceber::Filtro base;
    base.empresa = 1;
    base.inicio = QDate(2026, 3, 1);
    base.fim = QDate(2026, 3, 14);
    struct Caso {
        const char *nome;
        // `idx` picks the column searched and how: 1 compares CODIGO for equality, 2 and 4 use
        // like on DOC and the name, 5 takes the period and ignores the typed text, 7 sets a
        // minimum VALOR. A decimal comma is accepted, so 12,5 is bound as 12.5, while text that is
        // no number becomes 1=0 and finds no rows.
        std::function<void(FiltroContasReceber::Filtro &)> muda;
        QStringList contem;
        // Fragments that must be absent, above all typed text, which may reach the query only as a
        // bound parameter.
        QStringList naoContem;
        // Only the parameters listed are checked; the query may carry others, such as the company.
        QVariantMap parametros;
    } casos[] = {
        {"RazaoEmQualquerParte", [](auto &f) { f.idx = 4; f.pesquisaPorParte = true; f.localizar = u"ABC"_s; },
         {u" and PESSOA.RAZAO like :LOCALIZAR"_s, u" order by PESSOA.RAZAO ASC /*ordem*/"_s}, {}, {{u"LOCALIZAR"_s, u"%ABC%"_s}}},
        {"RazaoNoInicio", [](auto &f) { f.idx = 4; f.localizar = u"ABC"_s; }, {}, {}, {{u"LOCALIZAR"_s, u"ABC%"_s}}},
        {"TextoDigitadoNaoEntraNoSql", [](auto &f) { f.idx = 2; f.localizar = u"X' OR 1=1 --"_s; },
         {u" and cr.DOC like :LOCALIZAR"_s}, {u"1=1"_s}, {{u"LOCALIZAR"_s, u"X' OR 1=1 --%"_s}}},
        {"Atrasadas", [](auto &f) { f.situacao = FiltroContasReceber::Atrasadas; f.hoje = QDate(2026, 3, 14); },
         {u" and cr.dtvencimento<:HOJE and not(cr.situacao='T')"_s}, {u"situacao<>'T'"_s}, {{u"HOJE"_s, QDate(2026, 3, 14)}}},
        {"AReceberBoletos", [](auto &f) { f.tipo = FiltroContasReceber::Boleto; },
         {u" and cr.situacao<>'T'"_s, u" and cr.tipo='B'"_s}, {}, {}},
        {"VencimentoNoPeriodo", [](auto &f) { f.idx = 5; f.localizar = u"IGNORADO"_s; },
         {u" and cr.DTVENCIMENTO>=:INICIO and cr.DTVENCIMENTO<=:FIM"_s, u" order by cr.DTVENCIMENTO ASC ,CR.CODIGO"_s},
         {u"LOCALIZAR"_s}, {{u"INICIO"_s, QDate(2026, 3, 1)}, {u"FIM"_s, QDate(2026, 3, 14)}}},
        {"VencimentoSemPeriodo", [](auto &f) { f.idx = 5; f.periodo = false; f.descendente = true; },
         {u" order by cr.DTVENCIMENTO DESC ,CR.CODIGO"_s}, {u"INICIO"_s}, {}},
        {"TodosOsClientes", [](auto &f) { f.cliente = 0; }, {u" and cr.fkempresa=:EMPRESA"_s}, {u"CR.fkcliente="_s, u"order by"_s},
         {{u"EMPRESA"_s, 1}}},
        {"UmCliente", [](auto &f) { f.cliente = 7; }, {u" AND CR.fkcliente=:CLIENTE"_s}, {}, {{u"CLIENTE"_s, 7}}},
        {"ValorMinimo", [](auto &f) { f.idx = 7; f.localizar = u"12,5"_s; }, {u" and cr.VALOR>=:VALOR"_s}, {},
         {{u"VALOR"_s, u"12.5"_s}}},
        {"ValorQueNaoENumero", [](auto &f) { f.idx = 11; f.localizar = u"doze"_s; }, {u" and 1=0"_s}, {u"doze"_s}, {}},
        {"Numero", [](auto &f) { f.idx = 1; f.localizar = u" 42 "_s; }, {u" and cr.CODIGO=:NUMERO"_s}, {},
         {{u"NUMERO"_s, 42}}},
    };
    for (const Caso &c : casos) {
        FiltroContasReceber::Filtro f = base;
        c.muda(f);
        const auto consulta = FiltroContasReceber::monta(f);
        for (const QString &t : c.contem)
            EXPECT_TRUE(consulta.sql.contains(t)) << c.nome << ": " << consulta.sql.toStdString();
        for (const QString &t : c.naoContem)
            EXPECT_FALSE(consulta.sql.contains(t)) << c.nome << ": " << consulta.sql.toStdString();
        // Compared as text, so that the integer type inside the variant does not matter. A missing
        // parameter reads as empty and fails.
        for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
            EXPECT_EQ(consulta.parametros.value(it.key()).toString(), it.value().toString()) << c.nome << " " << it.key().toStdString();
    }
}

TEST(FiltroContasReceber, ParametroDoRelatorio)
{
    // The four marks before the column title come out as two.
    EXPECT_EQ(FiltroContasReceber::parametroRelatorio(u"À Receber"_s, u">>>>Vencimento"_s),
              u" SITUAÇÃO:À Receber | ORDENADO: >>Vencimento"_s);
}

// ---- manual entry

TEST(CadastroContasReceber, VencimentosDasCopias)
{
    // The count includes the original entry, so n instalments give n - 1 dates.
    auto datas = [](QDate v, int n) { return CadastroContasReceber::vencimentosCopias(v, n); };
    // Each copy is counted from the original day, not from the previous copy: after 28 February
    // the day returns to 31 March.
    EXPECT_EQ(datas(QDate(2025, 1, 31), 3), (QList<QDate>{QDate(2025, 2, 28), QDate(2025, 3, 31)}));
    // 2024 is a leap year, yet the copy falls on 28 February, not 29. Plain QDate::addMonths would
    // give the 29th and fail here.
    for (int dia : {29, 30, 31})
        EXPECT_EQ(datas(QDate(2024, 1, dia), 2), QList<QDate>{QDate(2024, 2, 28)}) << dia;
    EXPECT_EQ(datas(QDate(2024, 1, 28), 2), QList<QDate>{QDate(2024, 2, 28)});
    EXPECT_EQ(datas(QDate(2025, 3, 31), 3), (QList<QDate>{QDate(2025, 4, 30), QDate(2025, 5, 31)}));
    // The month after December moves into the next year.
    EXPECT_EQ(datas(QDate(2025, 12, 15), 2), QList<QDate>{QDate(2026, 1, 15)});
    EXPECT_TRUE(datas(QDate(2025, 12, 15), 1).isEmpty());
    // The number of instalments is held between 1 and 1000; text that is no number counts as 1.
    EXPECT_EQ(CadastroContasReceber::parcelasDoTexto(u"2000"_s), 1000);
    EXPECT_EQ(CadastroContasReceber::parcelasDoTexto(u"0"_s), 1);
    EXPECT_EQ(CadastroContasReceber::parcelasDoTexto(u"abc"_s), 1);
}

}  // namespace
}  // namespace kivo
