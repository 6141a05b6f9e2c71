/*
 * Saves receivables through CadastroContasReceber::grava, without a form, and checks the rows left
 * in CRECEBER. The tests start from the complete record that nova builds and change only what they
 * are about. Code 0 asks for a new receivable with a number of monthly copies, while an existing
 * code changes that row. The tests cover due dates, slip numbers, refusals and the rule that a
 * failed run leaves no rows.
 */
#include "receivables/CadastroContasReceber.h"
#include "receivables/ErroContasReceber.h"
#include "ReceberTeste.h"

#include "platform/data/Query.h"

using namespace Qt::StringLiterals;

namespace kivo::test {
namespace {

class Cadastro : public ReceberTest {
protected:
    // The record passes all checks of grava as it stands, so a refusal can only come from what a
    // test changes in it.
    LivroCaixa::Receber nova(const QString &tipo)
    {
        LivroCaixa::Receber r;
        r.data = hoje();
        r.cliente = 2;
        r.doc = u"NF 77"_s;
        r.vencimento = QDate(2025, 1, 31);
        r.historico = u"MANUAL"_s;
        r.tipo = tipo;
        r.valor = d("90");
        return r;
    }
};

TEST_F(Cadastro, NovaComCopiasMensais)
{
    CadastroContasReceber cadastro(*dados);
    // The count includes the first receivable: 3 gives three rows and three codes, not one row and
    // three copies.
    const QList<int> codigos = cadastro.grava(0, nova(u"T"_s), 3);
    ASSERT_EQ(codigos.size(), 3);
    Query q(db.connection(), u"SELECT DTVENCIMENTO, TIPO, NBOLETO, DOC, DATA, SITUACAO, VL_RESTANTE FROM CRECEBER "
                             "ORDER BY DTVENCIMENTO"_s);
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    // Months are counted from the first due date, not from the previous copy. 31 January gives 28
    // February and then 31 March; stepping on from 28 February would give 28 March.
    const QList<QDate> vencimentos{QDate(2025, 1, 31), QDate(2025, 2, 28), QDate(2025, 3, 31)};
    int i = 0;
    for (q.first(); !q.eof(); q.next(), ++i) {
        EXPECT_EQ(FieldValue::toDate(q.value(u"DTVENCIMENTO"_s)), vencimentos[i]);
        // The type chosen is kept: a wallet receivable is no bank slip.
        EXPECT_EQ(FieldValue::toString(q.value(u"TIPO"_s)), u"T"_s);
        EXPECT_TRUE(q.value(u"NBOLETO"_s).isNull());
        EXPECT_EQ(FieldValue::toString(q.value(u"DOC"_s)), u"NF 77"_s);
        EXPECT_EQ(FieldValue::toString(q.value(u"SITUACAO"_s)), u"A"_s);
        EXPECT_EQ(FieldValue::toDecimal(q.value(u"VL_RESTANTE"_s)), d("90"));
        EXPECT_EQ(FieldValue::toDate(q.value(u"DATA"_s)), hoje());
    }
}

TEST_F(Cadastro, BoletoTemNumeroEmCadaParcela)
{
    db.exec(u"INSERT INTO CBR_CONFIG (ID_EMPRESA, NUMERO_BOLETO) VALUES (1, 300)"_s);
    CadastroContasReceber cadastro(*dados);
    cadastro.grava(0, nova(u"B"_s), 2);
    // The configured number is the first one handed out, so two slips starting at 300 take 300 and
    // 301.
    EXPECT_EQ(texto(u"SELECT LIST(NBOLETO, ',') FROM (SELECT NBOLETO FROM CRECEBER ORDER BY NBOLETO)"_s), u"300,301"_s);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER WHERE REMESSA = 'N' AND REMESSA_REENVIAR = 'S'"_s), 2);
}

TEST_F(Cadastro, RecusasEAlteracao)
{
    CadastroContasReceber cadastro(*dados);
    // The first case also clears the document, which shows that the customer is checked before it.
    // In the second, a document of one space counts as empty.
    struct Caso {
        std::function<void(LivroCaixa::Receber &)> muda;
        QString mensagem;
    } casos[] = {
        {[](auto &r) { r.cliente = 0; r.doc.clear(); }, u"Digite o Cliente!"_s},
        {[](auto &r) { r.doc = u" "_s; }, u"Digite o Documento!"_s},
        {[](auto &r) { r.vencimento = {}; }, u"Digite a data de vencimento!"_s},
        {[](auto &r) { r.valor = Decimal(); }, u"Digite o Valor!"_s},
    };
    for (const Caso &c : casos) {
        // A fresh record for each case keeps one case's blank field out of the next.
        LivroCaixa::Receber r = nova(u"T"_s);
        c.muda(r);
        try {
            cadastro.grava(0, r, 2);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << c.mensagem.toStdString();
        } catch (const ErroContasReceber &e) {
            EXPECT_EQ(e.mensagem(), c.mensagem);
        }
    }
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER"_s), 0);

    // A receivable from a sale keeps its value and customer; a partly received one is refused.
    conta(40, 3, "70", hoje());
    // FK_VENDA ties the row to a sale. The record passed to grava carries customer 2 and value 90,
    // yet customer 3 and 70.00 must stay and only the document changes.
    db.exec(u"UPDATE CRECEBER SET FK_VENDA = 9 WHERE CODIGO = 40"_s);
    LivroCaixa::Receber r = nova(u"T"_s);
    r.doc = u"ALTERADO"_s;
    cadastro.grava(40, r, 5);
    EXPECT_EQ(texto(u"SELECT DOC || '|' || FKCLIENTE || '|' || VALOR FROM CRECEBER WHERE CODIGO = 40"_s), u"ALTERADO|3|70.00"_s);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER"_s), 1);  // no copies on a change
    db.exec(u"UPDATE CRECEBER SET SITUACAO = 'P' WHERE CODIGO = 40"_s);
    try {
        cadastro.grava(40, r, 1);
        FAIL();
    } catch (const ErroContasReceber &e) {
        EXPECT_EQ(e.mensagem(), u"Não é permitido alterar contas baixadas Parcialmente ou Totalmente!"_s);
    }
}

TEST_F(Cadastro, FalhaNumaCopiaNaoDeixaNada)
{
    db.exec(u"CREATE EXCEPTION E_TESTE 'copia recusada'"_s);
    // The trigger refuses the third due date of the run only, so the failure comes from a copy and
    // not from the first receivable.
    Query gatilho(db.connection(), u"CREATE TRIGGER T_TESTE FOR CRECEBER BEFORE INSERT AS BEGIN "
                                   "IF (NEW.DTVENCIMENTO = '2025-03-31') THEN EXCEPTION E_TESTE; END"_s);
    gatilho.setParamCheck(false);
    gatilho.exec();
    // Reopening after the trigger is created makes the connection under test start with it in the
    // schema.
    dados->Conexao.close();
    dados->Conexao.open(db.settings());
    EXPECT_ANY_THROW(CadastroContasReceber(*dados).grava(0, nova(u"T"_s), 3));
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER"_s), 0);
}

}  // namespace
}  // namespace kivo::test
