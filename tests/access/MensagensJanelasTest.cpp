/*
 * Exercises the message windows through the real widgets: listing, sorting, reading, replying,
 * forwarding, sending to all and deleting. SetUp sends two messages to SUPORTE under fixed clock
 * times and leaves SUPORTE logged in. Each test then passes its steps to naCaixa, which opens the
 * mailbox from the administration window, runs them while the modal window is up and closes it.
 * Handlers for nested windows and answers to dialogs must be queued before the click that needs
 * them, because such a click blocks until the window is gone. Results are mostly read back from
 * UCTABMESSAGES after the mailbox has closed.
 */
#include "AdminFixture.h"

#include "access/TEnvMsgForm.h"
#include "access/TMsgRecForm.h"
#include "access/TMsgsForm.h"
#include "access/TUCFrame_UsersLogged.h"
#include "platform/Clock.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace kivo;
using namespace kivo::test;
using namespace Qt::StringLiterals;

namespace {

// SUPORTE's mailbox holds a message from ANA and an older one from BETO, whose dates read in
// the wrong order as text.
class CaixaMensagens : public AdminFixture {
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
        beto = criaUsuario(u"BETO"_s, u"X8P2M4"_s);
        entra(u"ANA"_s, u"Q7R3T9"_s);
        // The clock is fixed just before each send, as the message takes its date from it. BETO
        // sends second but with the earlier date, so the order of sending and the order of dates
        // differ.
        Clock::setFixed(QDateTime(QDate(2025, 1, 5), QTime(9, 30)));
        mensagens->SendAppMessage(idSuporte, u"Zebra"_s, u"do caixa 1"_s);
        entra(u"BETO"_s, u"X8P2M4"_s);
        Clock::setFixed(QDateTime(QDate(2024, 12, 20), QTime(18, 5)));
        // The subject has 8 + 40 = 48 characters and the body 6 + 250 = 256, long enough that the
        // prefixes of a reply or forward no longer fit into the limits of 50 and 255.
        mensagens->SendAppMessage(idSuporte, u"abacate "_s + QString(40, u's'), u"linha\n"_s + QString(250, u'x'));
        Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(14, 7)));
        entraSuporte();
        // Drops what was recorded while the messages were set up, so a test sees only the queries
        // made from here on.
        gravador.consultas.clear();
    }

    // The mailbox as the logged-in user opens it, from the logged-in users page; the action
    // runs while it is up and closes it.
    void naCaixa(std::function<void(TMsgsForm *)> acao)
    {
        TFormUserPerf *janelaAdm = abreAdministracao();
        ASSERT_NE(janelaAdm, nullptr);
        janelaAdm->SpeedUserLogClick();
        auto *pagina = qobject_cast<TUCFrame_UsersLogged *>(janelaAdm->FrmFrame);
        ASSERT_NE(pagina, nullptr);
        ASSERT_TRUE(pagina->BitMsgs->isVisibleTo(pagina));
        bool abriu = false;
        // The handler is in place before BitMsgs is clicked. A failed ASSERT inside acao leaves
        // only acao, so the close below still runs and the modal window cannot hang the test.
        quandoModalUC<TMsgsForm>([&](TMsgsForm *caixa) {
            abriu = true;
            acao(caixa);
            caixa->btClose->click();
        });
        pagina->BitMsgs->click();
        // Without this flag a mailbox that never opened would pass, since none of the checks in
        // acao would have run.
        EXPECT_TRUE(abriu);
        EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
    }

    // Finds a row by the sender's name in column 0. Gives nullptr if there is none, because
    // value(0) on an empty list returns the default.
    static QTreeWidgetItem *item(TMsgsForm *caixa, const QString &de)
    {
        return caixa->ListView1->findItems(de, Qt::MatchExactly, 0).value(0);
    }
    // Reads the rows in their current display order, which is what the sorting checks compare.
    static QStringList coluna(TMsgsForm *caixa, int c)
    {
        QStringList r;
        for (int i = 0; i < caixa->ListView1->topLevelItemCount(); ++i)
            r << caixa->ListView1->topLevelItem(i)->text(c);
        return r;
    }
    // Ordered by IDMSG so that row numbers are stable between calls.
    UCDataset recebidas(int usuario)
    {
        return consulta(u"SELECT USRFROM, SUBJECT, MSG FROM UCTABMESSAGES WHERE USRTO = :ID ORDER BY IDMSG"_s,
                        {{u"ID"_s, usuario}});
    }

    int ana = 0, beto = 0;
};

TEST_F(CaixaMensagens, ListsSortsAndOpensTheMessagesWithoutReadingPasswords)
{
    naCaixa([&](TMsgsForm *caixa) {
        EXPECT_EQ(caixa->windowTitle(), u"Mensagens do Sistema"_s);
        EXPECT_EQ(caixa->btnova->text(), u"&Nova Mensagem"_s);
        ASSERT_EQ(caixa->ListView1->topLevelItemCount(), 2);
        EXPECT_EQ(caixa->ListView1->headerItem()->text(2), u"Data"_s);
        ASSERT_NE(item(caixa, u"ANA NOME"_s), nullptr);
        EXPECT_EQ(item(caixa, u"ANA NOME"_s)->text(2), u"05/01/2025 09:30"_s);
        // On opening, the memo already shows the first row's message, whose full text is kept in
        // the item under PapelMsg.
        EXPECT_EQ(caixa->MemoMsg->toPlainText(), caixa->ListView1->topLevelItem(0)->data(0, TMsgsForm::PapelMsg).toString());

        // Subjects without letter case, a second click turns the order; dates by when sent.
        caixa->ListView1->header()->sectionClicked(1);
        // By character code "Zebra" would come first, as Z is 90 and a is 97; ignoring case puts
        // "abacate" first.
        EXPECT_TRUE(coluna(caixa, 1).first().startsWith(u"abacate"_s));
        caixa->ListView1->header()->sectionClicked(1);
        EXPECT_EQ(coluna(caixa, 1).first(), u"Zebra"_s);
        caixa->ListView1->header()->sectionClicked(2);
        // As text "05/01/2025" would sort before "20/12/2024", so this order shows that the sort
        // uses the moment of sending.
        EXPECT_EQ(coluna(caixa, 2), (QStringList{u"20/12/2024 18:05"_s, u"05/01/2025 09:30"_s}));

        caixa->ListView1->setCurrentItem(item(caixa, u"ANA NOME"_s));
        EXPECT_EQ(caixa->MemoMsg->toPlainText(), u"do caixa 1"_s);
        bool leu = false;
        quandoModalUC<TMsgRecForm>([&](TMsgRecForm *janela) {
            leu = true;
            EXPECT_EQ(janela->stDe->text(), u"ANA NOME"_s);
            EXPECT_EQ(janela->stData->text(), u"05/01/2025 09:30"_s);
            EXPECT_EQ(janela->MemoMsg->toPlainText(), u"do caixa 1"_s);
            // Return has to close the reading window; otherwise ListView1DblClick would not come
            // back.
            QTest::keyClick(janela, Qt::Key_Return);
        });
        caixa->ListView1DblClick();
        EXPECT_TRUE(leu);
    });
    const QString senha = uc->TableUsers.FieldPassword;
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(gravador.consultas.isEmpty());
    for (const QString &sql : std::as_const(gravador.consultas))
        EXPECT_FALSE(sql.contains(senha, Qt::CaseInsensitive)) << sql.toStdString();
}

TEST_F(CaixaMensagens, ReplyGoesToTheSenderAndForwardQuotesWithinTheColumn)
{
    naCaixa([&](TMsgsForm *caixa) {
        caixa->ListView1->setCurrentItem(item(caixa, u"BETO NOME"_s));
        quandoModalUC<TEnvMsgForm>([&](TEnvMsgForm *envio) {
            EXPECT_EQ(envio->lbTitulo->text(), u"Enviar Nova Mensagem"_s);
            // In a reply the recipient is fixed: the choice of all users and the user list are
            // both disabled, and the sender is preselected.
            EXPECT_TRUE(envio->rbUsuario->isChecked());
            EXPECT_FALSE(envio->rbTodos->isEnabled());
            EXPECT_FALSE(envio->dbUsuario->isEnabled());
            EXPECT_EQ(envio->dbUsuario->currentText(), u"BETO NOME"_s);
            EXPECT_TRUE(envio->MemoMsg->toPlainText().isEmpty());
            QTest::keyClicks(envio->MemoMsg, u"recebido"_s);
            envio->btEnvia->click();
        });
        caixa->btResponder->click();

        caixa->ListView1->setCurrentItem(item(caixa, u"BETO NOME"_s));
        quandoModalUC<TEnvMsgForm>([&](TEnvMsgForm *envio) {
            // A forward leaves the recipient open, so ANA can be chosen. The text is sent as the
            // window filled it in.
            EXPECT_TRUE(envio->rbTodos->isEnabled());
            envio->dbUsuario->setCurrentIndex(envio->dbUsuario->findText(u"ANA NOME"_s));
            envio->btEnvia->click();
        });
        caixa->btEncaminhar->click();
    });
    const UCDataset doBeto = consulta(u"SELECT SUBJECT FROM UCTABMESSAGES WHERE USRFROM = :ID"_s, {{u"ID"_s, beto}});
    const QString assunto = doBeto.texto(0, u"SUBJECT"_s);
    const UCDataset paraBeto = recebidas(beto);
    ASSERT_EQ(paraBeto.count(), 1);
    EXPECT_EQ(paraBeto.inteiro(0, u"USRFROM"_s), idSuporte);
    // "Re: " makes 4 + 48 = 52 characters, so the last two are cut off. "Enc: " below makes 53 and
    // loses three.
    EXPECT_EQ(paraBeto.texto(0, u"SUBJECT"_s), (u"Re: "_s + assunto).left(50));
    EXPECT_EQ(paraBeto.texto(0, u"MSG"_s), u"recebido"_s);

    const UCDataset paraAna = recebidas(ana);
    ASSERT_EQ(paraAna.count(), 1);
    EXPECT_EQ(paraAna.texto(0, u"SUBJECT"_s), (u"Enc: "_s + assunto).left(50));
    const QString texto = paraAna.texto(0, u"MSG"_s);
    // The heading with its line break takes 27 characters, ">linha" with its break 7 and the next
    // ">" 1, which leaves room for 220 of the 250 x.
    EXPECT_EQ(texto.size(), 255);
    EXPECT_TRUE(texto.startsWith(u"BETO NOME 20/12/2024 18:05\n>linha\n>xxx"_s)) << texto.toStdString();
}

TEST_F(CaixaMensagens, NewMessageToAllReachesEveryOtherUserOnce)
{
    // Counted from the table rather than written as a number, so users made by the base fixture
    // are included.
    const int outros = conta(u"UCTABUSERS WHERE UCTYPEREC = 'U' AND UCIDUSER <> "_s + QString::number(idSuporte));
    naCaixa([&](TMsgsForm *caixa) {
        quandoModalUC<TEnvMsgForm>([&](TEnvMsgForm *envio) {
            EXPECT_EQ(envio->dbUsuario->currentIndex(), 0);  // whom it goes to is always shown
            envio->rbTodos->click();
            EXPECT_EQ(envio->dbUsuario->currentIndex(), -1);
            QTest::keyClicks(envio->EditAssunto, QString(60, u'a'));
            EXPECT_EQ(envio->EditAssunto->text().size(), 50);
            // Set in code instead of typed, so the limit has to hold for text that does not come
            // from the keyboard.
            envio->MemoMsg->setPlainText(QString(300, u'm'));
            EXPECT_EQ(envio->MemoMsg->toPlainText().size(), 255);
            envio->btEnvia->click();
        });
        caixa->btnova->click();
        // The second window is cancelled; the count of SUPORTE's sent messages below would be too
        // high if it had stored anything.
        quandoModalUC<TEnvMsgForm>([&](TEnvMsgForm *envio) {
            QTest::keyClicks(envio->EditAssunto, u"nada"_s);
            envio->btCancela->click();
        });
        caixa->btnova->click();
    });
    EXPECT_EQ(conta(u"UCTABMESSAGES WHERE USRFROM = "_s + QString::number(idSuporte)), outros);
    // Still the two from SetUp: sending to all leaves out the sender.
    EXPECT_EQ(conta(u"UCTABMESSAGES WHERE USRTO = "_s + QString::number(idSuporte)), 2);
    EXPECT_EQ(recebidas(ana).count(), 1);
    EXPECT_EQ(recebidas(ana).texto(0, u"MSG"_s).size(), 255);
}

TEST_F(CaixaMensagens, DeletingNeedsASelectionAndAsksOnceForAllSelected)
{
    naCaixa([&](TMsgsForm *caixa) {
        caixa->ListView1->clearSelection();
        dialogos.answerOk();
        caixa->btExcluir->click();
        EXPECT_EQ(dialogos.shown().last().text, u"Não existem mensagens selecionadas"_s);
        // Reply and forward refuse an empty selection with the same notice as delete.
        for (QPushButton *b : {caixa->btResponder, caixa->btEncaminhar}) {
            dialogos.answerOk();
            b->click();
            EXPECT_EQ(dialogos.shown().last().text, u"Não existem mensagens selecionadas"_s);
        }
        EXPECT_EQ(conta(u"UCTABMESSAGES"_s), 2);

        caixa->ListView1->selectAll();
        // With both rows selected there is no single sender to reply to.
        EXPECT_FALSE(caixa->btResponder->isEnabled());
        const qsizetype antes = dialogos.shown().size();
        dialogos.answerNo();
        caixa->btExcluir->click();
        EXPECT_EQ(conta(u"UCTABMESSAGES"_s), 2);
        EXPECT_EQ(caixa->ListView1->topLevelItemCount(), 2);
        dialogos.answerYes();
        caixa->btExcluir->click();
        // Two clicks, one refused and one confirmed, give two questions. Asking per message would
        // give more, as two are selected.
        EXPECT_EQ(dialogos.shown().size(), antes + 2);
        EXPECT_EQ(dialogos.shown().last().text, u"Confirma excluir as mensagens selecionadas ?"_s);
        EXPECT_EQ(caixa->ListView1->topLevelItemCount(), 0);
    });
    EXPECT_EQ(conta(u"UCTABMESSAGES"_s), 0);
}

}  // namespace
