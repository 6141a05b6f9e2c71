#include "payment/prazo/TFormPagamentoPrazo.h"

#include "app/DadosTeste.h"
#include "app/GuiTestApp.h"
#include "app/LivroCaixa.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/money/Currency.h"
#include "platform/reports/ReportTemplatePaths.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

namespace kivo::test {
namespace {

Currency c(const char *texto)
{
    return *Currency::parse(QString::fromLatin1(texto));
}

// The instalment form over the demo database on Dados' own connection, with the company row
// loaded and the clock fixed on 14/03/2026.
class PagamentoPrazoTest : public DadosTest {
protected:
    PagamentoPrazoTest() : gui(ensureGuiApplication())
    {
        ReportTemplatePaths::setRoot(QStringLiteral(KIVO_SOURCE_DIR "/resources/reports"));
        form = std::make_unique<TFormPagamentoPrazo>(*dados, sessao, dialogos);
        form->eOpcao = QStringLiteral("F");
        form->idForma = 3;
        form->idVenda = 42;
        form->idCliente = 2;
        form->idvendedor = 2;
        form->setPreview(false);
        form->setArquivoCarne(pasta.filePath(QStringLiteral("carne.pdf")));
    }
    ~PagamentoPrazoTest() override
    {
        form.reset();
        ReportTemplatePaths::setRoot({});
    }
    void SetUp() override
    {
        if (!gui)
            GTEST_SKIP() << "no GUI application in this process";
    }
    void TearDown() override { EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString(); }

    void abre(const char *valor, const char *parcelas, const char *intervalo)
    {
        form->vValor = c(valor);
        form->setParcelas(QString::fromLatin1(parcelas));
        form->setIntervalo(QString::fromLatin1(intervalo));
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void tecla(Qt::Key k) { QTest::keyClick(form.get(), k); }
    // The rows as another terminal sees them once committed: "DOC VALOR VENCIMENTO".
    QStringList linhasGravadas()
    {
        Query q(db.connection(), QStringLiteral("SELECT DOC, VALOR, DTVENCIMENTO FROM CRECEBER WHERE FK_VENDA = 42 ORDER BY CODIGO"));
        q.open();
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << QStringLiteral("%1 %2 %3").arg(q.value("DOC").toString(), FieldValue::toCurrency(q.value("VALOR")).toDecimal().toString(2),
                                                q.value("DTVENCIMENTO").toDate().toString(Qt::ISODate));
        return l;
    }
    QString resumo()
    {
        QStringList l;
        for (const auto &p : form->Parcelas())
            l << QStringLiteral("%1 %2 %3").arg(p.doc, p.valor.toDecimal().toString(2), p.vencimento.toString(Qt::ISODate));
        return l.join(QStringLiteral(" | "));
    }
    void empresa(const char *sql) { executa(QString::fromLatin1(sql)); dados->qryEmpresa.close(); }
    // The form's plan written as the booking writes it.
    void grava() { LivroCaixa(*dados).gravaParcelas(form->plano()); }

    // The company's bank collection, its folders in the test's own folder.
    void cobranca()
    {
        QDir().mkpath(pasta.filePath(QStringLiteral("ret")));
        QDir().mkpath(pasta.filePath(QStringLiteral("rem")));
        executa(QStringLiteral("DELETE FROM CBR_CONFIG"));
        db.exec(QStringLiteral("INSERT INTO CBR_CONFIG (ID_EMPRESA, TIPOCOBRANCA, CNAB, AGENCIA, AGENCIAD, CONTA, CONTADIG, "
                               "CARTEIRA, ESPECIEDOC, COBMOEDA, PERCENTUAL_JUROS, PERCENTUAL_MULTA, DIRRECEBE, DIRENVIA, "
                               "NUMERO_BOLETO) VALUES (1, 'cobBradesco', 'CNAB 400', '1172', '0', '0403005', '2', '09', "
                               "'DM', 'R$', 3, 2, :RET, :REM, 100)"),
                {{QStringLiteral("RET"), pasta.filePath(QStringLiteral("ret"))},
                 {QStringLiteral("REM"), pasta.filePath(QStringLiteral("rem"))}});
    }
    QList<int> boletos()
    {
        QList<int> l;
        for (const auto &p : form->Parcelas())
            l << p.boleto.value_or(0);
        return l;
    }
    QStringList pdfsBoletos() const
    {
        return QDir(pasta.filePath(QStringLiteral("Boletos"))).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }
    template <typename T = QWidget>
    T *filho(const char *nome) { return form->findChild<T *>(QString::fromLatin1(nome)); }
    // A key pressed where the focus is, as on the counter.
    void teclaNoFoco(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(alvo, k, m);
    }

    bool gui;
    ScriptedDialogService dialogos;
    std::unique_ptr<TFormPagamentoPrazo> form;
};

TEST_F(PagamentoPrazoTest, GeneratesInstalmentsTheFirstTakingTheRemainder)
{
    const struct {
        const char *valor, *parcelas, *intervalo;
        const char *esperado;
    } casos[] = {
        {"100", "3", "30", "42/1 33.34 2026-04-13 | 42/2 33.33 2026-05-13 | 42/3 33.33 2026-06-12"},
        {"10", "1", "7", "42/1 10.00 2026-03-21"},
        {"0.05", "3", "10", "42/1 0.01 2026-03-24 | 42/2 0.02 2026-04-03 | 42/3 0.02 2026-04-13"},
        {"200", "2", "15", "42/1 100.00 2026-03-29 | 42/2 100.00 2026-04-13"},
    };
    for (const auto &caso : casos) {
        form->vValor = c(caso.valor);
        form->setParcelas(QString::fromLatin1(caso.parcelas));
        form->setIntervalo(QString::fromLatin1(caso.intervalo));
        form->Gerar();  // each generation replaces the previous one
        EXPECT_EQ(resumo(), QString::fromLatin1(caso.esperado)) << caso.valor;
        EXPECT_EQ(form->TotalParcelas(), c(caso.valor));
    }
}

TEST_F(PagamentoPrazoTest, RowsCarryTheSaleTheCustomerAndTheKind)
{
    const struct {
        const char *opcao, *tipo;
    } casos[] = {{"F", "T"}, {"Q", "C"}, {"C", "T"}, {"E", "R"}};
    for (const auto &caso : casos) {
        form->eOpcao = QString::fromLatin1(caso.opcao);
        form->vValor = c("50");
        form->setParcelas(QStringLiteral("1"));
        form->Gerar();
        grava();
    }
    Query q(db.connection(), QStringLiteral(
        "SELECT CARTAO, TIPO, DATA, FKCLIENTE, HISTORICO, DESCONTO, JUROS, VRECEBIDO, VL_RESTANTE, FPG_VENDA, "
        "ID_VENDEDOR, SITUACAO, REMESSA, REMESSA_REENVIAR, FKEMPRESA FROM CRECEBER WHERE FK_VENDA = 42 ORDER BY CODIGO"));
    q.open();
    ASSERT_EQ(q.recordCount(), 4);  // one per kind: a kind replaces only its own rows
    int i = 0;
    for (q.first(); !q.eof(); q.next(), ++i) {
        EXPECT_EQ(q.value("CARTAO").toString(), QString::fromLatin1(casos[i].opcao));
        EXPECT_EQ(q.value("TIPO").toString(), QString::fromLatin1(casos[i].tipo));
        EXPECT_EQ(q.value("DATA").toDate(), QDate(2026, 3, 14));
        EXPECT_EQ(q.value("FKCLIENTE").toInt(), 2);
        EXPECT_EQ(q.value("HISTORICO").toString(), QStringLiteral("REF.VENDA Nº42"));
        EXPECT_EQ(FieldValue::toCurrency(q.value("VL_RESTANTE")), c("50"));
        EXPECT_TRUE(FieldValue::toCurrency(q.value("DESCONTO")).isZero());
        EXPECT_TRUE(FieldValue::toCurrency(q.value("JUROS")).isZero());
        EXPECT_TRUE(FieldValue::toCurrency(q.value("VRECEBIDO")).isZero());
        EXPECT_EQ(q.value("FPG_VENDA").toInt(), 3);
        EXPECT_EQ(q.value("ID_VENDEDOR").toInt(), 2);
        EXPECT_EQ(q.value("SITUACAO").toString().trimmed(), QStringLiteral("A"));
        EXPECT_EQ(q.value("REMESSA").toString(), QStringLiteral("N"));
        EXPECT_EQ(q.value("REMESSA_REENVIAR").toString(), QStringLiteral("S"));
        EXPECT_EQ(q.value("FKEMPRESA").toInt(), 1);
    }
}

TEST_F(PagamentoPrazoTest, ZeroOrNonNumericCountAndIntervalGenerateNothing)
{
    const struct {
        const char *parcelas, *intervalo, *mensagem;
    } casos[] = {
        {"1", "0", "Digite o Intervalo entre parcelas "},
        {"0", "30", "Digite o numero de parcelas "},
        {"", "30", "Digite o numero de parcelas "},
        {"3", "", "Digite o Intervalo entre parcelas "},
    };
    for (const auto &caso : casos) {
        dialogos.answerOk();
        form->vValor = c("10");
        form->setParcelas(QString::fromLatin1(caso.parcelas));
        form->setIntervalo(QString::fromLatin1(caso.intervalo));
        form->Gerar();
        ASSERT_FALSE(dialogos.texts().isEmpty());
        EXPECT_EQ(dialogos.texts().last(), QString::fromLatin1(caso.mensagem));
        EXPECT_EQ(resumo(), QString()) << caso.parcelas << "/" << caso.intervalo;
    }
    // Opening the form with an interval of 0 runs the generation and says so.
    dialogos.answerOk();
    abre("10", "1", "0");
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("Digite o Intervalo entre parcelas "));
    EXPECT_TRUE(form->Parcelas().isEmpty());
}

TEST_F(PagamentoPrazoTest, KeysGenerateConcludeAndCheckTheSum)
{
    abre("100", "3", "30");
    EXPECT_EQ(form->Parcelas().size(), 3);  // generated on showing
    // An edited value that breaks the sum blocks F7.
    form->AlteraValor(0, c("40"));
    EXPECT_EQ(form->Parcelas().at(0).valor, c("40"));
    dialogos.answerOk();
    tecla(Qt::Key_F7);
    EXPECT_EQ(dialogos.texts().last(),
              QStringLiteral("Atenção!Não é possivel avançar. Total das parcelas difere do Valor total da venda!"));
    EXPECT_FALSE(form->vTipoFecharPrazo);
    EXPECT_TRUE(form->isVisible());
    // F2 generates again and F7 accepts.
    tecla(Qt::Key_F2);
    EXPECT_EQ(form->TotalParcelas(), c("100"));
    tecla(Qt::Key_F7);
    EXPECT_TRUE(form->vTipoFecharPrazo);
    EXPECT_TRUE(sessao.vChamaImpressao);
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(PagamentoPrazoTest, GridEditsArePostedAndFormKeysWorkFromTheGrid)
{
    abre("100", "3", "30");
    auto *grade = form->findChild<QTableView *>(QStringLiteral("grdParcelas"));
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, 1));
    // Enter moves from the due date to the value.
    QTest::keyClick(grade, Qt::Key_Return);
    EXPECT_EQ(grade->currentIndex().column(), 2);
    QTest::keyClick(grade, Qt::Key_4);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0,5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(form->Parcelas().at(0).valor, c("40.5"));
    EXPECT_TRUE(linhasGravadas().isEmpty());  // the form writes nothing
    grava();
    EXPECT_EQ(FieldValue::toCurrency(valor(QStringLiteral("SELECT VL_RESTANTE FROM CRECEBER WHERE DOC = '42/1'"))), c("40.5"));
    // A text that is no amount leaves the stored value.
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(1, 2));
    QTest::keyClick(grade, Qt::Key_X);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(form->Parcelas().at(1).valor, c("33.33"));
    // F2 in the grid generates again instead of editing a cell.
    grade->setFocus();
    QTest::keyClick(grade, Qt::Key_F2);
    EXPECT_EQ(form->Parcelas().at(0).valor, c("33.34"));
}

TEST_F(PagamentoPrazoTest, DeletingEveryInstalmentPassesTheCheck)
{
    abre("100", "2", "30");
    dialogos.answerNo();
    tecla(Qt::Key_F3);
    EXPECT_EQ(form->Parcelas().size(), 2);
    EXPECT_EQ(dialogos.shown().last().caption, QStringLiteral("Confirmação"));
    EXPECT_EQ(dialogos.shown().last().text, QStringLiteral("Tem certeza de que deseja excluir parcelas?"));
    dialogos.answerYes();
    tecla(Qt::Key_F3);
    EXPECT_TRUE(form->Parcelas().isEmpty());
    tecla(Qt::Key_F7);
    EXPECT_TRUE(form->vTipoFecharPrazo);
}

// Instalments booked earlier and sent to the bank: the plan that replaces them cancels the
// remittance of every one.
TEST_F(PagamentoPrazoTest, DeletingCancelsTheRemittanceOfEveryInstalment)
{
    form->vValor = c("90");
    form->setParcelas(QStringLiteral("3"));
    form->setIntervalo(QStringLiteral("30"));
    form->Gerar();
    grava();
    // Two instalments went to two remittances; the one under the cursor (the first) has none.
    executa(QStringLiteral("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, CANCELADA) VALUES (1, 'R-1', 'N')"));
    executa(QStringLiteral("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, CANCELADA) VALUES (2, 'R-2', 'N')"));
    executa(QStringLiteral("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, CANCELADA) VALUES (3, 'R-OUTRA', 'N')"));
    executa(QStringLiteral("UPDATE CRECEBER SET ID_CBR_REMESSA_UUID = 'R-1' WHERE DOC = '42/2'"));
    executa(QStringLiteral("UPDATE CRECEBER SET ID_CBR_REMESSA_UUID = 'R-2' WHERE DOC = '42/3'"));
    form->ExcluirParcelas();
    grava();
    EXPECT_TRUE(linhasGravadas().isEmpty());
    EXPECT_EQ(texto(QStringLiteral("SELECT LIST(ID_CBR_REMESSA_UUID || '=' || CANCELADA) FROM "
                                   "(SELECT * FROM CBR_REMESSA ORDER BY ID_CBR_REMESSA)")),
              QStringLiteral("R-1=S,R-2=S,R-OUTRA=N"));
}

// The form answers a plan and writes nothing; the booking writes the plan in its transaction.
TEST_F(PagamentoPrazoTest, WritesBelongToTheCallersTransaction)
{
    abre("100", "3", "30");
    EXPECT_EQ(form->Parcelas().size(), 3);
    EXPECT_TRUE(linhasGravadas().isEmpty());  // nothing written behind the caller's back
    EXPECT_FALSE(dados->Conexao.inTransaction());
    tecla(Qt::Key_F4);
    EXPECT_FALSE(form->vTipoFecharPrazo);
    EXPECT_FALSE(sessao.vChamaImpressao);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_TRUE(linhasGravadas().isEmpty());  // the booking is cancelled: no receivable is left

    // Accepted and written by the caller: the rows land with its commit.
    form = std::make_unique<TFormPagamentoPrazo>(*dados, sessao, dialogos);
    form->idVenda = 42;
    form->idCliente = 2;
    abre("100", "3", "30");
    tecla(Qt::Key_F7);
    EXPECT_TRUE(form->vTipoFecharPrazo);
    dados->Conexao.startTransaction();
    grava();
    EXPECT_TRUE(linhasGravadas().isEmpty());
    dados->Conexao.commit();
    EXPECT_EQ(linhasGravadas(), QStringList({"42/1 33.34 2026-04-13", "42/2 33.33 2026-05-13", "42/3 33.33 2026-06-12"}));
}

TEST_F(PagamentoPrazoTest, KeysDoNotCollideWithAnotherCheckoutsCommittedRows)
{
    dados->Conexao.startTransaction();
    EXPECT_TRUE(form->Parcelas().isEmpty());  // the caller's snapshot begins empty
    // Meanwhile another checkout books a receivable and commits.
    executa(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FK_VENDA, DOC, VALOR) VALUES (1, 77, '77/1', 5)"));
    form->vValor = c("20");
    form->setParcelas(QStringLiteral("2"));
    form->setIntervalo(QStringLiteral("30"));
    form->Gerar();
    grava();
    dados->Conexao.commit();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = 42 AND CODIGO > 1")), 2);
}

TEST_F(PagamentoPrazoTest, TheWindowClosesOnlyByCancelOrAcceptance)
{
    abre("10", "1", "30");
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    form->close();
    EXPECT_TRUE(form->isVisible());
    tecla(Qt::Key_F4);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(PagamentoPrazoTest, BookAndSlipChoiceWhenTheCompanyIssuesThem)
{
    empresa("UPDATE EMPRESA SET EMISSAO_CARNE_BOLETO = 'S'");
    abre("100", "3", "30");
    form->AlteraValor(1, c("1"));
    tecla(Qt::Key_F7);  // the choice card, without checking
    EXPECT_TRUE(form->cartaoEscolhaVisivel());
    EXPECT_FALSE(form->PodeFechar);
    EXPECT_FALSE(form->findChild<QPushButton *>(QStringLiteral("btnGerar"))->isEnabled());
    tecla(Qt::Key_F2);  // main keys are off on the choice card
    EXPECT_EQ(form->Parcelas().at(1).valor, c("1"));

    // Slips (F5, as the card's button says) check the instalments first: with a wrong sum nothing
    // is issued and nothing changes.
    dialogos.answerOk();
    tecla(Qt::Key_F5);
    EXPECT_TRUE(dialogos.texts().last().startsWith(QStringLiteral("Atenção!Não é possivel avançar.")));
    EXPECT_FALSE(form->Parcelas().at(0).boleto);
    EXPECT_TRUE(form->cartaoEscolhaVisivel());

    // CONCLUIR checks.
    dialogos.answerOk();
    form->btnConcluirCartaoClick();
    EXPECT_TRUE(dialogos.texts().last().startsWith(QStringLiteral("Atenção!Não é possivel avançar.")));
    EXPECT_FALSE(form->vTipoFecharPrazo);
    form->AlteraValor(1, c("33.33"));

    // The payment book: printer card, A4, accepted.
    form->btnCarneClick();
    EXPECT_TRUE(form->cartaoImpressaoVisivel());
    form->btnImprimeA4Click();
    EXPECT_TRUE(form->vTipoFecharPrazo);
    ASSERT_TRUE(QFile::exists(form->arquivoCarne()));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), form->arquivoCarne(), QStringLiteral("-")});
        p.waitForFinished(30000);
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        for (const char *esperado : {"42/1", "42/2", "42/3", "13/04/2026", "12/06/2026", "33,34", "MARIA DAS GRAÇAS CONCEIÇÃO",
                                     "Total: R$ 100,00", "JOÃO PAULO ARAÚJO"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    }
}

TEST_F(PagamentoPrazoTest, ThermalBookAndAMissingTemplateStillAccept)
{
    empresa("UPDATE EMPRESA SET EMISSAO_CARNE_BOLETO = 'S'");
    abre("60", "2", "30");
    tecla(Qt::Key_F7);
    form->btnCarneClick();
    form->btnImprimeTermicaClick();
    EXPECT_TRUE(form->vTipoFecharPrazo);
    EXPECT_TRUE(QFile::exists(form->arquivoCarne()));

    // Without the template the failure is reported and the instalments are still accepted.
    ReportTemplatePaths::setRoot(pasta.filePath(QStringLiteral("nenhum")));
    form = std::make_unique<TFormPagamentoPrazo>(*dados, sessao, dialogos);
    form->idVenda = 42;
    form->setPreview(false);
    abre("60", "2", "30");
    tecla(Qt::Key_F7);
    form->btnCarneClick();
    dialogos.answerOk();
    form->btnImprimeA4Click();
    EXPECT_TRUE(dialogos.texts().last().startsWith(QStringLiteral("Não foi possível imprimir o carnê: ")));
    EXPECT_TRUE(dialogos.texts().last().contains(QStringLiteral("carne")));
    EXPECT_TRUE(form->vTipoFecharPrazo);
}

// BOLETO with nothing to issue says so and keeps the choice; with instalments it gives each one
// a slip number, prints nothing (the booking prints them once written) and stays on the card
// until CONCLUIR; pressed again it takes no other numbers.
TEST_F(PagamentoPrazoTest, SlipsTakeTheirNumbersAndTheFormStaysUntilConcluded)
{
    empresa("UPDATE EMPRESA SET EMISSAO_CARNE_BOLETO = 'S'");
    cobranca();
    abre("100", "3", "30");

    // No instalments.
    dialogos.answerYes();
    tecla(Qt::Key_F3);
    ASSERT_TRUE(form->Parcelas().isEmpty());
    tecla(Qt::Key_F7);
    sessao.vChamaImpressao = false;
    dialogos.answerOk();
    tecla(Qt::Key_F5);
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("Não existem contas a serem baixadas"));
    EXPECT_TRUE(sessao.vChamaImpressao);
    EXPECT_TRUE(form->cartaoEscolhaVisivel());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->vTipoFecharPrazo);

    // Three instalments.
    form = std::make_unique<TFormPagamentoPrazo>(*dados, sessao, dialogos);
    form->idVenda = 42;
    form->idCliente = 2;
    form->setPreview(false);
    abre("100", "3", "30");
    tecla(Qt::Key_F7);
    const int mensagens = int(dialogos.shown().size());
    tecla(Qt::Key_F5);
    EXPECT_EQ(boletos(), (QList<int>{100, 101, 102}));
    EXPECT_EQ(dialogos.shown().size(), mensagens);  // no mail question before the sale is booked
    EXPECT_TRUE(pdfsBoletos().isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->cartaoEscolhaVisivel());
    EXPECT_FALSE(form->vTipoFecharPrazo);
    EXPECT_EQ(filho<QLabel>("lblBoletos")->text(), QStringLiteral("Boletos nº 100 a 102: impressos ao gravar a venda"));
    tecla(Qt::Key_F5);
    EXPECT_EQ(boletos(), (QList<int>{100, 101, 102}));
    EXPECT_EQ(dados->RetornoNumeroBoleto(), 103);
    tecla(Qt::Key_F7);
    EXPECT_TRUE(form->vTipoFecharPrazo);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    grava();
    EXPECT_EQ(texto(QStringLiteral("SELECT LIST(TIPO || NBOLETO, ' ') FROM (SELECT * FROM CRECEBER WHERE FK_VENDA = 42 "
                                   "ORDER BY CODIGO)")),
              QStringLiteral("B100 B101 B102"));
    EXPECT_TRUE(pdfsBoletos().isEmpty());

    // Without the company's collection settings nothing is numbered.
    executa(QStringLiteral("DELETE FROM CBR_CONFIG"));
    form = std::make_unique<TFormPagamentoPrazo>(*dados, sessao, dialogos);
    form->idVenda = 43;
    abre("50", "2", "30");
    tecla(Qt::Key_F7);
    dialogos.answerOk();
    tecla(Qt::Key_F5);
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("Configuração da cobrança não foi efetuada, favor corrigir."));
    EXPECT_EQ(boletos(), (QList<int>{0, 0}));
    EXPECT_TRUE(form->cartaoEscolhaVisivel());
}

// Every button of every card is worked by the key its caption shows, from wherever the focus is
// (the grid too); a key does nothing on a card that does not show it, nor with Alt held.
TEST_F(PagamentoPrazoTest, EveryCardIsWorkedByTheKeysItsCaptionsShow)
{
    const struct {
        const char *botao, *legenda;
    } legendas[] = {
        {"btnGerar", "GERAR | F2"}, {"btnExcluir", "EXCLUIR | F3"}, {"btnCancela", "CANCELA | F4"},
        {"btnConcluir", "CONCLUIR | F7"}, {"btnBoleto", "BOLETO | F5"}, {"btnCarne", "CARNÊ | F6"},
        {"btnConcluirCartao", "CONCLUIR | F7"}, {"btnA4", "A4 | F8"}, {"btnTermica", "TERMICA | F9"},
        {"btnSair", "SAIR | F10"},
    };
    for (const auto &l : legendas)
        EXPECT_EQ(filho<QPushButton>(l.botao)->text(), QString::fromUtf8(l.legenda)) << l.botao;

    empresa("UPDATE EMPRESA SET EMISSAO_CARNE_BOLETO = 'S'");
    const struct {
        Qt::Key tecla;
        bool impresso;  // the payment book printed before accepting
    } saidas[] = {{Qt::Key_F8, true}, {Qt::Key_F9, true}, {Qt::Key_F10, false}};
    for (const auto &saida : saidas) {
        SCOPED_TRACE(saida.tecla);
        form = std::make_unique<TFormPagamentoPrazo>(*dados, sessao, dialogos);
        form->idVenda = 42;
        form->setPreview(false);
        form->setArquivoCarne(pasta.filePath(QStringLiteral("carne.pdf")));
        QFile::remove(form->arquivoCarne());
        abre("90", "3", "30");
        auto *grade = filho<QTableView>("grdParcelas");
        grade->setFocus();
        grade->setCurrentIndex(grade->model()->index(0, 1));
        // Alt with a key is the window's, never a button's: Alt+F4 does not cancel.
        for (Qt::Key k : {Qt::Key_F4, Qt::Key_F7, Qt::Key_F2})
            teclaNoFoco(k, Qt::AltModifier);
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->cartaoEscolhaVisivel());
        // Keys of the other cards do nothing here.
        for (Qt::Key k : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10})
            teclaNoFoco(k);
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->cartaoEscolhaVisivel());

        teclaNoFoco(Qt::Key_F7);
        ASSERT_TRUE(form->cartaoEscolhaVisivel());
        EXPECT_TRUE(filho<QWidget>("btnBoleto")->hasFocus());
        teclaNoFoco(Qt::Key_Escape);  // refused while choosing
        teclaNoFoco(Qt::Key_F4);
        EXPECT_TRUE(form->isVisible());
        teclaNoFoco(Qt::Key_F6);
        ASSERT_TRUE(form->cartaoImpressaoVisivel());
        teclaNoFoco(Qt::Key_F7);  // CONCLUIR is not on this card
        EXPECT_TRUE(form->isVisible());
        teclaNoFoco(saida.tecla);
        EXPECT_TRUE(form->vTipoFecharPrazo);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(QFile::exists(form->arquivoCarne()), saida.impresso);
    }

    // CONCLUIR | F7 on the choice card accepts.
    form = std::make_unique<TFormPagamentoPrazo>(*dados, sessao, dialogos);
    form->idVenda = 42;
    abre("90", "3", "30");
    tecla(Qt::Key_F7);
    ASSERT_TRUE(form->cartaoEscolhaVisivel());
    teclaNoFoco(Qt::Key_F7);
    EXPECT_TRUE(form->vTipoFecharPrazo);
}

// Tab, Shift+Tab and Ctrl+Tab go from the grid to the next or previous field, also out of a
// cell being edited (whose text is kept); Enter still walks the cells.
TEST_F(PagamentoPrazoTest, TabLeavesTheGrid)
{
    abre("100", "3", "30");
    auto *grade = filho<QTableView>("grdParcelas");
    const struct {
        const char *nome;
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        bool editando;
        const char *destino;
    } casos[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, false, "btnGerar"},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false, "edtIntervalo"},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, false, "btnGerar"},
        {"Tab while editing", Qt::Key_Tab, Qt::NoModifier, true, "btnGerar"},
        {"Shift+Tab while editing", Qt::Key_Backtab, Qt::ShiftModifier, true, "edtIntervalo"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        grade->setFocus();
        grade->setCurrentIndex(grade->model()->index(1, 2));
        if (caso.editando) {
            teclaNoFoco(Qt::Key_4);  // opens the cell's editor
            ASSERT_NE(QApplication::focusWidget(), grade);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0,00"));
        }
        teclaNoFoco(caso.tecla, caso.mods);
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(caso.destino));
        if (caso.editando)
            EXPECT_EQ(form->Parcelas().at(1).valor, c("40"));
        form->Gerar();
    }
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, 1));
    teclaNoFoco(Qt::Key_Return);
    EXPECT_TRUE(grade->hasFocus());
    EXPECT_EQ(grade->currentIndex().column(), 2);
}

}  // namespace
}  // namespace kivo::test
