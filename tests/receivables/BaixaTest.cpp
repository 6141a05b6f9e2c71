/*
 * Runs the settlement of receivables against a test database and reads the tables back with SQL. A
 * receipt is built from the loaded receivable, changed by the test and then saved, which writes
 * the receipt, its cash book rows and the receivable's new balance together; a reversal takes all
 * of that back. The batch tests do the same for several flagged receivables at once. The last
 * group covers the flags themselves, the grid settings, the overdue notice and the list filters.
 */
#include "receivables/BaixaReceber.h"
#include "receivables/BaixaReceberLote.h"
#include "receivables/ContasReceber.h"
#include "platform/data/Query.h"
#include "receivables/ErroContasReceber.h"
#include "receivables/ReciboRecebimento.h"
#include "platform/reports/ReportTemplatePaths.h"
#include "support/Processo.h"
#include "receivables/FiltroContasReceber.h"
#include "ReceberTeste.h"

using namespace Qt::StringLiterals;

namespace kivo::test {
namespace {

// Tests for one receivable, number 50. Interest is 10 days at 0.33 %, that is 3.30 on 100.00: once
// the grace days are exceeded they are not deducted.
class Baixa : public ReceberTest {
protected:
    // 100.00 due ten days ago for customer 2 (grace 3 days, 0.33 % a day in the demo company).
    void SetUp() override { conta(50, 2, "100", hoje().addDays(-10)); }

    // Prepares a receipt without saving it. novo fills in interest and cash account from the
    // receivable as it stands now, so a call after an earlier receipt starts from the reduced
    // balance.
    RegrasBaixa::Recebimento recebe(const char *valor, int forma)
    {
        BaixaReceber b(*dados, sessao);
        RegrasBaixa::Recebimento r = b.novo(b.carrega(50));
        r.plano = 5;
        r.formaPagamento = forma;
        r.valorRecebido = d(valor);
        return r;
    }
    // The receivable is loaded again for each save, so that several receipts in one test build on
    // each other.
    int grava(const RegrasBaixa::Recebimento &r)
    {
        BaixaReceber b(*dados, sessao);
        return b.grava(b.carrega(50), r);
    }
};

TEST_F(Baixa, ReciboLinhasDeCaixaETotaisDaConta)
{
    const RegrasBaixa::Recebimento r = recebe("103.30", 4);  // card, 2.5 % fee
    EXPECT_EQ(r.percJuros, d("3.30"));
    EXPECT_EQ(r.juros, d("3.30"));
    EXPECT_EQ(r.saldoComJuros(), d("103.30"));
    EXPECT_EQ(r.conta, 1);  // the general cash account
    const int recibo = grava(r);

    // Cash session 7 must be on the receipt and on both cash rows, since a reversal is allowed
    // just from the session that received the money.
    EXPECT_EQ(inteiro(u"SELECT ID_SUBCAIXA FROM CRRECEBIMENTO WHERE CODIGO = :C"_s, {{u"C"_s, recibo}}), 7);
    EXPECT_EQ(decimal(u"SELECT VALOR_RECEBIDO FROM CRRECEBIMENTO WHERE CODIGO = :C"_s, {{u"C"_s, recibo}}), d("103.30"));
    const QString doc = u"REC.50/%1"_s.arg(recibo);
    const QVariantMap p{{u"R"_s, recibo}};
    // A card receipt books two rows: the full 103.30 coming in and the fee going out. The fee is
    // 2.5 % of 103.30 = 2.5825, rounded to 2.58.
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CAIXA WHERE FKRECEBER = :R"_s, p), 2);
    EXPECT_EQ(decimal(u"SELECT ENTRADA FROM CAIXA WHERE FKRECEBER = :R AND ENTRADA > 0"_s, p), d("103.30"));
    EXPECT_EQ(decimal(u"SELECT SAIDA FROM CAIXA WHERE FKRECEBER = :R AND SAIDA > 0"_s, p), d("2.58"));
    EXPECT_EQ(texto(u"SELECT HISTORICO FROM CAIXA WHERE FKRECEBER = :R AND SAIDA > 0"_s, p),
              u"MARIA DAS GRAÇAS CONCEIÇÃO - TAXA CARTÃO"_s);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CAIXA WHERE FKRECEBER = :R AND TIPO_MOVIMENTO = 'RE' AND DOC = :D "
                      "AND ID_SUBCAIXA = 7 AND ID_USUARIO = 1"_s, {{u"R"_s, recibo}, {u"D"_s, doc}}), 2);
    // "T" is fully settled, "P" partly and "A" open. A default Decimal is zero, so nothing may be
    // left once the interest is paid too.
    EXPECT_EQ(texto(u"SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 50"_s), u"T"_s);
    EXPECT_EQ(decimal(u"SELECT VL_RESTANTE FROM CRECEBER WHERE CODIGO = 50"_s), Decimal());
    EXPECT_EQ(decimal(u"SELECT JUROS FROM CRECEBER WHERE CODIGO = 50"_s), d("3.30"));

    // Settled: a second settlement is refused.
    EXPECT_THROW(grava(recebe("1", 1)), ErroContasReceber);
}

TEST_F(Baixa, ParcialDeixaSaldoEASeguinteParteDele)
{
    grava(recebe("50", 1));  // cash: no fee row
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CAIXA WHERE DOC LIKE 'REC.50/%'"_s), 1);
    EXPECT_EQ(texto(u"SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 50"_s), u"P"_s);
    // The interest stays in the balance: 100.00 + 3.30 - 50.00 = 53.30.
    EXPECT_EQ(decimal(u"SELECT VL_RESTANTE FROM CRECEBER WHERE CODIGO = 50"_s), d("53.30"));
    // This receipt is prepared but not saved; it shows that the next one starts from the stored
    // balance and not from the original 100.00.
    EXPECT_EQ(recebe("0", 1).valorParcela, d("53.30"));
}

TEST_F(Baixa, RecusaNaoGravaNada)
{
    // One cent above the 103.30 owed, the smallest amount that must be refused.
    RegrasBaixa::Recebimento r = recebe("103.31", 1);
    try {
        grava(r);
        FAIL();
    } catch (const ErroContasReceber &e) {
        EXPECT_EQ(e.mensagem(), u"VALOR RECEBIDO não pode ser maior que valor da conta!"_s);
    }
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRRECEBIMENTO"_s), 0);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CAIXA"_s), 0);
}

// Receipt, receivable and cash row belong to one transaction, so a failure in the last of them
// must undo the others.
TEST_F(Baixa, FalhaNoMeioNaoDeixaReciboSemCaixa)
{
    // The cash book refuses the row: the receipt and the receivable stay as they were.
    db.exec(u"CREATE EXCEPTION E_TESTE 'caixa recusado'"_s);
    Query gatilho(db.connection(), u"CREATE TRIGGER T_TESTE FOR CAIXA BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END"_s);
    // The trigger text has no parameters to bind, so the check for them is turned off.
    gatilho.setParamCheck(false);
    gatilho.exec();
    // The program's connection is opened anew so that the settlement runs on one made after the
    // trigger existed.
    dados->Conexao.close();
    dados->Conexao.open(db.settings());
    EXPECT_ANY_THROW(grava(recebe("103.30", 1)));
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRRECEBIMENTO"_s), 0);
    EXPECT_EQ(texto(u"SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 50"_s), u"A"_s);
}

TEST_F(Baixa, EstornoApagaReciboELinhasDeCaixa)
{
    ContasReceber contas(*dados, sessao);
    const int primeiro = grava(recebe("30", 4));
    const int segundo = grava(recebe("20", 4));
    // Two card receipts, each with its entry and its fee row.
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CAIXA"_s), 4);

    contas.estorna(segundo);
    // The fee row must go with the entry; if it stayed, the cash book would show a cost for a
    // receipt that no longer exists.
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CAIXA WHERE FKRECEBER = :R"_s, {{u"R"_s, segundo}}), 0);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CAIXA"_s), 2);
    // The first receipt of 30 still stands, so the receivable goes back to partly settled and not
    // to open.
    EXPECT_EQ(texto(u"SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 50"_s), u"P"_s);

    contas.estorna(primeiro);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CAIXA"_s), 0);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRRECEBIMENTO"_s), 0);
    EXPECT_EQ(texto(u"SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 50"_s), u"A"_s);
    // With no receipt left the balance is the original 100.00 again, without interest, and the
    // received, interest and discount totals and the receipt date are cleared as well.
    EXPECT_EQ(decimal(u"SELECT VL_RESTANTE FROM CRECEBER WHERE CODIGO = 50"_s), d("100"));
    EXPECT_EQ(decimal(u"SELECT VRECEBIDO + JUROS + DESCONTO FROM CRECEBER WHERE CODIGO = 50"_s), Decimal());
    EXPECT_TRUE(db.scalar(u"SELECT DATA_RECEBIMENTO FROM CRECEBER WHERE CODIGO = 50"_s).isNull());
}

// A single receipt names the receivable's customer, whose code the receipt row leaves empty.
TEST_F(Baixa, ReciboImpressoTrazOClienteDaConta)
{
    // The template folder is a setting shared by the whole process, so it is pointed at the source
    // tree for this print and reset right after it.
    ReportTemplatePaths::setRoot(QStringLiteral(KIVO_SOURCE_DIR "/resources/reports"));
    const int recibo = grava(recebe("50", 1));
    const QString pdf = ReciboRecebimento(*dados, sessao).imprime(recibo, nullptr);
    ReportTemplatePaths::setRoot({});
    // The PDF is turned into text on standard output; the layout option keeps a label and its
    // value on the same line, which the searches below rely on.
    const QString texto = teste::roda(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    EXPECT_TRUE(texto.contains(u"Cliente: MARIA DAS GRAÇAS CONCEIÇÃO"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"CPF/CNPJ: 385.291.746-82"_s)) << texto.toStdString();
}

TEST_F(Baixa, EstornoSoNoCaixaQueRecebeu)
{
    const int recibo = grava(recebe("30", 1));
    ContasReceber contas(*dados, sessao);
    // The receipt was made in cash session 7; from here on the operator is in session 8.
    dados->vidLote = 8;
    for (int codigo : {recibo, 0}) {  // another cash session's receipt; no receipt at all
        try {
            contas.estorna(codigo);
            FAIL();
        } catch (const ErroContasReceber &e) {
            EXPECT_EQ(e.mensagem(), u"Recebimento não foi feita por este caixa!"_s);
        }
    }
    // Both refusals must leave the receipt and its cash row in place.
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CAIXA"_s), 1);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRRECEBIMENTO"_s), 1);
}

// Tests for settling several flagged receivables of customer 3 in one go. None of them is overdue,
// so the balance of 180 holds no interest.
class Lote : public ReceberTest {
protected:
    void SetUp() override
    {
        // Customer 3: due dates out of code order; 53 belongs to another operator.
        conta(61, 3, "50", hoje().addDays(20));
        conta(62, 3, "100", hoje().addDays(10));
        conta(63, 3, "30", hoje().addDays(30));
        conta(64, 3, "70", hoje().addDays(5));
        for (int c : {61, 62, 63})
            marca(c, 1);
        // Flagged by operator 2 and due before the others, so a batch that ignored the operator
        // would take this one first.
        marca(64, 2);
    }
    // Returns a batch ready to save. The percentage has to be set before descontoDoPercentual,
    // which turns it into an amount: 20 % of 180 is 36 and leaves 144 to receive.
    BaixaReceberLote::Lote prepara(const char *desconto, const char *recebido)
    {
        BaixaReceberLote servico(*dados, sessao);
        BaixaReceberLote::Lote lote = servico.prepara(3);
        lote.plano = 5;
        lote.formaPagamento = 4;  // 2.5 % fee
        lote.descontoPerc = d(desconto);
        lote.descontoDoPercentual();
        lote.totalRecebido = d(recebido);
        return lote;
    }
};

TEST_F(Lote, SoMarcadasDoOperadorPorVencimento)
{
    BaixaReceberLote servico(*dados, sessao);
    const auto contas = servico.marcadas(3);
    ASSERT_EQ(contas.size(), 3);
    // Due in 10, 20 and 30 days, which gives 62, 61, 63; sorting by code would give 61, 62, 63.
    EXPECT_EQ(contas[0].codigo, 62);
    EXPECT_EQ(contas[1].codigo, 61);
    EXPECT_EQ(contas[2].codigo, 63);
    const auto lote = servico.prepara(3);
    // 100 + 50 + 30, without the 70 of the other operator's receivable.
    EXPECT_EQ(lote.saldo, d("180"));
    // No customer; a customer with nothing flagged; one with a single flagged receivable.
    struct Caso {
        int cliente;
        int marcar;  // a receivable of the customer flagged before the try, 0 for none
        QString mensagem;
    } casos[] = {{0, 0, u"Selecione o Cliente!"_s},
                 {2, 0, u"Selecione as parcelas!"_s},
                 {2, 65, u"Não é possivel fazer baixa em lote para apenas um registro!\r\nFaça a baixa individual!"_s}};
    // Created before the loop but not yet flagged, so the second case meets a customer who has a
    // receivable and still nothing selected. The third case then flags it, so the order of the
    // cases matters.
    conta(65, 2, "40", hoje().addDays(5));
    for (const Caso &c : casos) {
        if (c.marcar)
            marca(c.marcar, 1);
        try {
            servico.prepara(c.cliente);
            FAIL() << c.cliente;
        } catch (const ErroContasReceber &e) {
            EXPECT_EQ(e.mensagem(), c.mensagem);
        }
    }
}

TEST_F(Lote, GravaTudoNumaTransacaoComSomaExata)
{
    BaixaReceberLote::Lote lote = prepara("20", "144");  // D 36: the case that booked 168
    EXPECT_EQ(lote.totalFinal, d("144"));
    BaixaReceberLote servico(*dados, sessao);
    const int numero = servico.grava(lote);
    const QVariantMap p{{u"L"_s, numero}};
    EXPECT_EQ(decimal(u"SELECT TOTAL_RECEBIDO FROM CRRECEBIMENTO_LOTE WHERE CODIGO = :L"_s, p), d("144"));
    // The discount is spread over three receipts, and their rounded shares must still add up to
    // the 144 received, with no cent lost or gained.
    EXPECT_EQ(decimal(u"SELECT SUM(VALOR_RECEBIDO) FROM CRRECEBIMENTO WHERE FKLOTE = :L"_s, p), d("144"));
    EXPECT_EQ(decimal(u"SELECT SUM(ENTRADA) FROM CAIXA"_s), d("144"));
    // Each receipt of the batch has its own card fee row, beside its own entry row.
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CAIXA WHERE TIPO_MOVIMENTO = 'TC' AND HISTORICO = :H"_s,
                      {{u"H"_s, u"TX CARTÃO-PADARIA PÃO DOURADO LTDA"_s}}), 3);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CAIXA WHERE TIPO_MOVIMENTO = 'RE' AND ECARTAO IS NULL AND "
                      "DT_CADASTRO IS NULL AND TRANSFERENCIA IS NULL AND ID_SUBCAIXA = 7"_s), 3);
    // The discount counts as settled: all three are closed with nothing left although just 144 of
    // the 180 came in.
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER WHERE CODIGO IN (61, 62, 63) AND SITUACAO = 'T' "
                      "AND VL_RESTANTE = 0 AND DATA_RECEBIMENTO = :D"_s, {{u"D"_s, hoje()}}), 3);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER WHERE VL_RESTANTE < 0"_s), 0);
    // Only this operator's flags are taken and cleared.
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER WHERE FLAG = 'S'"_s), 1);
    EXPECT_EQ(texto(u"SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 64"_s), u"A"_s);
}

TEST_F(Lote, ParcialPelaOrdemDeVencimento)
{
    BaixaReceberLote servico(*dados, sessao);
    // The money follows the due dates: 62 takes its full 100, 61 gets the remaining 20 of its 50
    // and keeps 30, and 63 gets nothing.
    BaixaReceberLote::Lote lote = prepara("0", "120");
    servico.grava(lote);
    EXPECT_EQ(texto(u"SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 62"_s), u"T"_s);
    EXPECT_EQ(texto(u"SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 61"_s), u"P"_s);
    EXPECT_EQ(decimal(u"SELECT VL_RESTANTE FROM CRECEBER WHERE CODIGO = 61"_s), d("30"));
    EXPECT_EQ(texto(u"SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 63"_s), u"A"_s);
    // A receivable the money did not reach gets no receipt at all, not one of zero.
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRRECEBIMENTO WHERE FKRECEBER = 63"_s), 0);
}

TEST_F(Lote, FalhaNoMeioNaoDeixaNada)
{
    // The second receipt row of the cash book fails, as a trigger of the database would.
    db.exec(u"CREATE EXCEPTION E_TESTE 'caixa recusado'"_s);
    // The condition counts the entry rows already in the cash book: it is 0 for the first, which
    // passes, and 1 for the insert after it, which raises the exception. The failure so comes with
    // part of the batch written.
    Query gatilho(db.connection(), u"CREATE TRIGGER T_TESTE FOR CAIXA BEFORE INSERT AS BEGIN "
                                   "IF ((SELECT COUNT(*) FROM CAIXA WHERE TIPO_MOVIMENTO = 'RE') >= 1) THEN "
                                   "EXCEPTION E_TESTE; END"_s);
    gatilho.setParamCheck(false);
    gatilho.exec();
    dados->Conexao.close();
    dados->Conexao.open(db.settings());
    BaixaReceberLote servico(*dados, sessao);
    BaixaReceberLote::Lote lote = prepara("0", "180");
    EXPECT_ANY_THROW(servico.grava(lote));
    // And a failure after every row was written, before the commit.
    db.exec(u"DROP TRIGGER T_TESTE"_s);
    dados->Conexao.close();
    dados->Conexao.open(db.settings());
    // The batch is prepared again, which works just because the failed save left the receivables
    // open and flagged.
    lote = prepara("0", "180");
    EXPECT_ANY_THROW(servico.grava(lote, [] { throw std::runtime_error("falha injetada"); }));

    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRRECEBIMENTO_LOTE"_s), 0);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRRECEBIMENTO"_s), 0);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CAIXA"_s), 0);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER WHERE SITUACAO = 'A' AND CODIGO IN (61, 62, 63)"_s), 3);
    // The flags survive as well, so the operator can try again without selecting the receivables
    // anew.
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER WHERE FLAG = 'S' AND FK_USUARIO = 1"_s), 3);
}

TEST_F(Lote, MensagensNaOrdem)
{
    BaixaReceberLote servico(*dados, sessao);
    struct Caso {
        // Spoils a batch that is otherwise valid. Each case starts from a new one, so a change
        // does not carry over to the next.
        std::function<void(BaixaReceberLote::Lote &)> muda;
        QString mensagem;
    } casos[] = {
        {[](auto &l) { l.plano = 0; }, u"Preencha Plano de Contas"_s},
        {[](auto &l) { l.conta = 0; }, u"Preencha Contas"_s},
        {[](auto &l) { l.formaPagamento = 0; }, u"Preencha Forma de Pagamento"_s},
        {[](auto &l) { l.totalRecebido = d("180.01"); }, u"Valor Recebido não pode ser maior que Valor à Receber!"_s},
        {[](auto &l) { l.jurosValor = d("10"); l.totalRecebido = d("5"); }, u"Valor Recebido não pode ser menor que o Juros!"_s},
        {[](auto &l) { l.totalRecebido = Decimal(); }, u"Informe o valor Pago!"_s},
    };
    for (const Caso &c : casos) {
        BaixaReceberLote::Lote lote = prepara("0", "100");
        c.muda(lote);
        try {
            servico.grava(lote);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.mensagem.toStdString();
        } catch (const ErroContasReceber &e) {
            EXPECT_EQ(e.mensagem(), c.mensagem);
        }
    }
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRRECEBIMENTO_LOTE"_s), 0);
}

TEST_F(Lote, JurosDoPercentualArredondado)
{
    BaixaReceberLote::Lote lote;
    lote.saldo = d("1000");
    lote.jurosValor = d("12.34");
    lote.percentualDoJuros();
    // 12.34 of 1000 is 1.234 %, rounded to two places.
    EXPECT_EQ(lote.jurosPerc, d("1.23"));
    lote.saldo = Decimal();  // no division by zero
    lote.percentualDoJuros();
    lote.percentualDoDesconto();
    EXPECT_EQ(lote.jurosPerc, Decimal());
}

// Has no setup of its own: each test creates the receivables it needs.
class Marcas : public ReceberTest {};

TEST_F(Marcas, PertencemAoOperador)
{
    conta(70, 2, "40", hoje());
    conta(71, 2, "0", hoje());
    ContasReceber contas(*dados, sessao);
    EXPECT_TRUE(contas.alternaFlag(70));
    // Flag and owner are read together: "S" for flagged and 1 for the operator who did it.
    EXPECT_EQ(texto(u"SELECT FLAG || FK_USUARIO FROM CRECEBER WHERE CODIGO = 70"_s), u"S1"_s);
    EXPECT_TRUE(contas.alternaFlag(70));
    EXPECT_EQ(texto(u"SELECT FLAG FROM CRECEBER WHERE CODIGO = 70"_s), u"N"_s);
    // The result is the new state of the flag; with a zero balance it stays off, as there is
    // nothing to settle.
    EXPECT_FALSE(contas.alternaFlag(71));  // no balance
    EXPECT_EQ(texto(u"SELECT FLAG FROM CRECEBER WHERE CODIGO = 71"_s), u"N"_s);

    // A customer change clears only this operator's flags.
    marca(70, 2);
    conta(72, 2, "10", hoje());
    marca(72, 1);
    // The 2 is the customer, not the operator: receivable 70 was flagged by operator 2 and keeps
    // its flag, while 72, flagged by operator 1, loses it.
    contas.limpaFlags(2);
    EXPECT_EQ(texto(u"SELECT FLAG FROM CRECEBER WHERE CODIGO = 70"_s), u"S"_s);
    EXPECT_EQ(texto(u"SELECT FLAG FROM CRECEBER WHERE CODIGO = 72"_s), u"N"_s);
}

TEST_F(Marcas, ConfiguracaoDaGradeCriadaNoPrimeiroUso)
{
    ContasReceber contas(*dados, sessao);
    const QStringList titulos{u"Número"_s, u"Saldo"_s};
    // This first call stores one row per title, all visible; the codes needed for switching a
    // column exist just after it.
    EXPECT_EQ(contas.colunasVisiveis(u"Contas à Receber"_s, titulos).size(), 2);
    const auto colunas = contas.colunas(u"Contas à Receber"_s);
    ASSERT_EQ(colunas.size(), 2);
    contas.alternaColuna(colunas[1].codigo);
    const auto visiveis = contas.colunasVisiveis(u"Contas à Receber"_s, titulos);
    EXPECT_TRUE(visiveis.value(u"Número"_s));
    EXPECT_FALSE(visiveis.value(u"Saldo"_s));
    // value gives false for an unknown title too, so this count proves that the hidden state was
    // really stored.
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CONFIGURAR_GRID WHERE SELECAO = 0"_s), 1);
}

TEST_F(Marcas, AvisoDeAtrasoPorCliente)
{
    conta(80, 3, "1234.56", hoje().addDays(-5));
    conta(81, 3, "10", hoje().addDays(-40));
    conta(82, 3, "99", hoje().addDays(3));  // not overdue
    conta(83, 2, "5", hoje().addDays(-5));
    for (int c : {80, 81, 82, 83})
        marca(c, 1);
    db.exec(u"UPDATE PESSOA SET WHATSAPP = NULL WHERE CODIGO = 2"_s);
    ContasReceber contas(*dados, sessao);
    const auto devedores = contas.devedores(0);
    // One entry per customer, although customer 3 has two overdue receivables.
    ASSERT_EQ(devedores.size(), 2);
    EXPECT_EQ(devedores[1].codigo, 3);
    EXPECT_TRUE(devedores[0].whatsapp.isEmpty());  // skipped by the notice
    // The test's today is 14/03/2026, so 40 and 5 days back give these dates, oldest first. The
    // separator is a backslash and the letter n, two characters and not a line break.
    EXPECT_EQ(contas.listaAtrasadas(3), u"*_02/02/2026  R$ 10,00_*\\n*_09/03/2026  R$ 1.234,56_*"_s);
    EXPECT_TRUE(ContasReceber::mensagemAtraso(u"PADARIA"_s, u"X"_s).startsWith(u"*Aviso de Pagamento em Atraso*\\n\\nPrezado(a) *PADARIA*"_s));
    EXPECT_EQ(ContasReceber::limpaNumero(u"(11) 97654-3210"_s), u"11976543210"_s);
    EXPECT_EQ(ContasReceber::limpaNumero(u" (11) 9765-432 "_s), u"119765432"_s);  // 9: refused by the notice
}

TEST_F(Marcas, FiltrosRodamNoBanco)
{
    conta(90, 2, "40", hoje().addDays(-1));
    conta(91, 3, "60", hoje().addDays(1));
    ContasReceber contas(*dados, sessao);
    FiltroContasReceber::Filtro f;
    f.empresa = 1;
    f.situacao = FiltroContasReceber::Atrasadas;
    f.idx = FiltroContasReceber::Vencimento;
    f.hoje = hoje();
    f.inicio = hoje().addDays(-30);
    f.fim = hoje().addDays(30);
    auto c = FiltroContasReceber::monta(f);
    auto linhas = contas.lista(c.sql, c.parametros);
    // Just 90, due yesterday; 91 is inside the date range but not overdue.
    ASSERT_EQ(linhas.linhas.size(), 1);
    f.situacao = FiltroContasReceber::Todas;
    f.idx = FiltroContasReceber::Razao;
    f.pesquisaPorParte = true;
    // Pasted into the SQL, this quote would end the string and break the statement. As a parameter
    // it is plain text that matches no name.
    f.localizar = u"PÃO'"_s;
    c = FiltroContasReceber::monta(f);
    EXPECT_EQ(contas.lista(c.sql, c.parametros).linhas.size(), 0);
    // The customer's name is PADARIA PÃO DOURADO LTDA, so the match has to work in the middle of
    // the name as well.
    f.localizar = u"PÃO"_s;
    c = FiltroContasReceber::monta(f);
    EXPECT_EQ(contas.lista(c.sql, c.parametros).linhas.size(), 1);
}

}  // namespace
}  // namespace kivo::test
