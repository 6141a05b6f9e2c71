/*
 * Drives the log page, the logged-on users page and the message service through their widgets,
 * then checks the tables behind them. A test seeds its rows first, by SQL or with the fixture's
 * helpers, and then logs in, because what the pages and message windows show depends on who is
 * logged in and what is stored by then. Answers to questions are queued in dialogos before the
 * click or call that asks them. The expected message stamps rest on a clock reading 05/03/2025
 * 14:07, and one log test sets its own time.
 */
#include "AdminFixture.h"

#include "access/TMsgRecForm.h"
#include "access/TUCFrame_Log.h"
#include "access/TUCFrame_UsersLogged.h"
#include "access/UCAdminLog.h"
#include "access/UCGrade.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace kivo;
using namespace kivo::test;
using namespace Qt::StringLiterals;

namespace {

class AdminLog : public AdminFixture {
protected:
    // Writes straight to UCLOG, past the service, so that a test chooses owner, level and time
    // itself. DATA is text ordered from year to second: the default is 1 March 2025, 10:00:00.
    void linhaLog(int usuario, const QString &msg, int nivel, const QString &data = u"20250301100000"_s)
    {
        executa(u"INSERT INTO UCLOG (APPLICATIONID, IDUSER, MSG, DATA, NIVEL) VALUES ('Kivo PDV', :ID, :MSG, :DATA, :NIVEL)"_s,
                {{u"ID"_s, usuario}, {u"MSG"_s, msg}, {u"DATA"_s, data}, {u"NIVEL"_s, nivel}});
    }
    TUCFrame_Log *paginaLog()
    {
        // Null when the window did not open, and also when the frame shown after the click is not
        // the log page; callers assert on it.
        TFormUserPerf *janelaAdm = abreAdministracao();
        if (!janelaAdm)
            return nullptr;
        janelaAdm->SpeedLogClick();
        return qobject_cast<TUCFrame_Log *>(janelaAdm->FrmFrame);
    }
    QStringList mensagensListadas(const UCGrade *grade)
    {
        QStringList r;
        for (int i = 0; i < grade->linhas().count(); ++i)
            r << grade->linhas().texto(i, u"MSG"_s);
        // Sorted so that the comparison does not depend on the grid's order; expected lists must
        // be written sorted too.
        r.sort();
        return r;
    }
};

TEST_F(AdminLog, ThePageListsLoginsAndLevelsAndKeepsRowsOfDeletedUsers)
{
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    const int sumido = criaUsuario(u"SUMIDO"_s, u"X8P2M4"_s);
    entra(u"ANA"_s, u"Q7R3T9"_s);
    linhaLog(ana, u"normal"_s, 1);
    linhaLog(ana, u"alto"_s, 2);
    linhaLog(ana, u"critico"_s, 3);
    linhaLog(sumido, u"de quem saiu"_s, 0);
    // Deleted only after its log row exists, which leaves a row whose IDUSER matches nobody. The
    // page must still list it, with NOME empty.
    executa(u"DELETE FROM UCTABUSERS WHERE UCIDUSER = :ID"_s, {{u"ID"_s, sumido}});
    entraSuporte();
    TUCFrame_Log *pagina = paginaLog();
    ASSERT_NE(pagina, nullptr);
    EXPECT_EQ(pagina->ComboUsuario->itemText(0), u"Todos"_s);
    const UCDataset &linhas = pagina->DBGrid1->linhas();
    int logins = 0;
    for (int i = 0; i < linhas.count(); ++i) {
        if (linhas.texto(i, u"MSG"_s).startsWith(u"Login do usuário"_s))
            ++logins;
        if (linhas.texto(i, u"MSG"_s) == u"de quem saiu"_s)
            EXPECT_TRUE(linhas.texto(i, u"NOME"_s).isEmpty());
    }
    // One login is ANA's and one the support user's; SUMIDO never logged in.
    EXPECT_EQ(logins, 2);
    // The chosen level is a minimum: 2 keeps "alto" (2) and "critico" (3), while "normal" (1) and
    // the login rows drop out.
    pagina->ComboNivel->setCurrentIndex(2);  // "Alto"
    pagina->btfiltro->click();
    EXPECT_EQ(mensagensListadas(pagina->DBGrid1), (QStringList{u"alto"_s, u"critico"_s}));
    // Back to the first entry before searching by text, because "de quem saiu" has level 0 and the
    // previous level would hide it.
    pagina->ComboNivel->setCurrentIndex(0);
    QTest::keyClicks(pagina->Mensagem, u"quem"_s);
    pagina->btfiltro->click();
    EXPECT_EQ(mensagensListadas(pagina->DBGrid1), QStringList{u"de quem saiu"_s});
}

TEST_F(AdminLog, AnOrdinaryAdministratorSeesOnlyTheirOwnRowsAndDeletesNone)
{
    // This one right is enough to open the administration window, but not to see other users' log
    // rows.
    const int adm = criaUsuario(u"ADM"_s, u"X8P2M4"_s, 0, {u"Action_CadastrarUsuario"_s});
    linhaLog(adm, u"meu"_s, 0);
    linhaLog(idSuporte, u"do suporte"_s, 0);
    entra(u"ADM"_s, u"X8P2M4"_s);
    TUCFrame_Log *pagina = paginaLog();
    ASSERT_NE(pagina, nullptr);
    ASSERT_EQ(pagina->ComboUsuario->count(), 1);
    EXPECT_EQ(pagina->ComboUsuario->itemText(0), u"ADM NOME"_s);
    EXPECT_EQ(mensagensListadas(pagina->DBGrid1), (QStringList{u"Login do usuário \"ADM\""_s, u"meu"_s}));
    EXPECT_FALSE(pagina->btexclui->isEnabled());
    UCAdminLog servico(*uc);
    // The period spans a century, so the 0 returned below cannot come from rows falling outside
    // the dates.
    UCAdminLog::Filtro tudo{QDateTime(QDate(2000, 1, 1), QTime(0, 0)), QDateTime(QDate(2099, 1, 1), QTime(0, 0))};
    tudo.idUsuario = idSuporte;  // a restricted page ignores another user's id
    EXPECT_EQ(servico.exclui(tudo, u"ADM NOME"_s, u"Baixo"_s), 0);
    // Not even ADM's own row goes, though it matches the period and belongs to the caller.
    EXPECT_EQ(conta(u"UCLOG WHERE MSG = 'meu'"_s), 1);
    EXPECT_EQ(conta(u"UCLOG WHERE MSG = 'do suporte'"_s), 1);
}

TEST_F(AdminLog, DeletingKeepsTheDeletersOwnRowsAndLogsTheDeletion)
{
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    linhaLog(ana, u"da ana"_s, 0, u"20260105080000"_s);
    linhaLog(idSuporte, u"do suporte"_s, 0, u"20260105080000"_s);
    // One second before 2026 begins, so just outside the period the page proposes under the clock
    // set below.
    linhaLog(ana, u"do ano passado"_s, 0, u"20251231235959"_s);
    // Must come before the page opens: its period runs from the start of the clock's year to the
    // present moment, here 01/01/2026 00:00:00 to 05/03/2026 14:07:09.
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    entraSuporte();
    TUCFrame_Log *pagina = paginaLog();
    ASSERT_NE(pagina, nullptr);
    ASSERT_TRUE(pagina->btexclui->isEnabled());
    dialogos.answerNo();
    pagina->btexclui->click();
    EXPECT_EQ(conta(u"UCLOG WHERE MSG = 'da ana'"_s), 1);
    dialogos.answerYes();
    pagina->btexclui->click();
    EXPECT_EQ(dialogos.shown().last().text, u"Confirma excluir todos os registros de log selecionados ?"_s);
    EXPECT_EQ(conta(u"UCLOG WHERE MSG = 'da ana'"_s), 0);
    // Same date and level as ANA's deleted row, so only its owner can have spared it.
    EXPECT_EQ(conta(u"UCLOG WHERE MSG = 'do suporte'"_s), 1);
    EXPECT_EQ(conta(u"UCLOG WHERE MSG = 'do ano passado'"_s), 1);
    // The prefix stops before the accented letter. A single match also shows that the attempt
    // answered with no left no record.
    const UCDataset registro = consulta(u"SELECT MSG, NIVEL, IDUSER FROM UCLOG WHERE MSG STARTING WITH 'Exclus'"_s);
    ASSERT_EQ(registro.count(), 1);
    EXPECT_EQ(registro.texto(0, u"MSG"_s), u"Exclusão de log´s do sistema : Usuário = \"Todos\" | Data = 01/01/2026 "
                                            u"00:00:00 a 05/03/2026 14:07:09 | Nível <= Baixo"_s);
    // The record has level 2 although the rows deleted had level 0, and it belongs to whoever
    // deleted.
    EXPECT_EQ(registro.inteiro(0, u"NIVEL"_s), 2);
    EXPECT_EQ(registro.inteiro(0, u"IDUSER"_s), idSuporte);
}

TEST_F(AdminLog, StaleLogonsGoButNeverOnesOwn)
{
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    // Two logons of the same user, so that deleting the selected one can be told apart from
    // deleting all of that user's.
    for (const char *logon : {"{A1}", "{A2}"})
        executa(u"INSERT INTO UCTABUSERSLOGGED (UCIDLOGON, UCIDUSER, UCAPPLICATIONID, UCMACHINENAME, UCDATA) "
                u"VALUES (:L, :ID, 'Kivo PDV', 'CAIXA02', '05/03/25 14:00')"_s,
                {{u"L"_s, QString::fromLatin1(logon)}, {u"ID"_s, ana}});
    entraSuporte();
    TFormUserPerf *janelaAdm = abreAdministracao();
    ASSERT_NE(janelaAdm, nullptr);
    janelaAdm->SpeedUserLogClick();
    auto *pagina = qobject_cast<TUCFrame_UsersLogged *>(janelaAdm->FrmFrame);
    ASSERT_NE(pagina, nullptr);
    EXPECT_TRUE(pagina->BitMsg->isVisibleTo(pagina));
    // The two inserted above plus the support user's own, written by the login.
    ASSERT_EQ(pagina->DBGrid->rowCount(), 3);

    pagina->DBGrid->seleciona(u"id"_s, idSuporte);
    pagina->miDeleteSelected->trigger();  // one's own: nothing, nothing asked
    EXPECT_EQ(conta(u"UCTABUSERSLOGGED"_s), 3);

    // A message to the selected logon's user.
    pagina->DBGrid->seleciona(u"id"_s, ana);
    // Only the message body is asked for; the subject is the fixed text checked below.
    dialogos.answerText(u"Feche o caixa 2"_s);
    pagina->BitMsg->click();
    EXPECT_EQ(consulta(u"SELECT SUBJECT FROM UCTABMESSAGES WHERE USRTO = :ID"_s, {{u"ID"_s, ana}}).texto(0, u"SUBJECT"_s),
              u"Mensagem do sistema"_s);

    dialogos.answerYes();
    pagina->miDeleteSelected->trigger();
    // From 3 to 2: the deletion works on one logon, not on the user, so ANA's other logon stays.
    EXPECT_EQ(conta(u"UCTABUSERSLOGGED"_s), 2);
    dialogos.answerYes();
    pagina->miDeleteAll->trigger();
    ASSERT_EQ(pagina->DBGrid->rowCount(), 1);
    // The survivor is recognised by its logon id, the one the current session holds.
    EXPECT_EQ(pagina->DBGrid->textoAtual(u"LogonID"_s), uc->CurrentUser.IdLogon);
}

class Mensagens : public AdminFixture {};

TEST_F(Mensagens, UnreadMessagesOpenOneWindowEachAfterTheLoginAndAreMarkedRead)
{
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    const int sumido = criaUsuario(u"SUMIDO"_s, u"X8P2M4"_s);
    entraSuporte();
    // The value returned is the new message's id, which DeleteAppMessage takes in a later test.
    EXPECT_EQ(mensagens->SendAppMessage(ana, u"Primeira"_s, u"Olá"_s), 1);
    // Both texts exceed their limits: 60 characters are cut to 50 and 300 to 255, as the last
    // window shows.
    EXPECT_EQ(mensagens->SendAppMessage(ana, QString(60, u'A'), QString(300, u'b')), 2);
    entra(u"SUMIDO"_s, u"X8P2M4"_s);
    mensagens->SendAppMessage(ana, u"Do sumido"_s, u"x"_s);
    executa(u"DELETE FROM UCTABUSERS WHERE UCIDUSER = :ID"_s, {{u"ID"_s, sumido}});

    entra(u"ANA"_s, u"Q7R3T9"_s);
    // Three messages were sent to ANA, but the one whose sender no longer exists opens no window.
    ASSERT_EQ(mensagens->janelas().size(), 2);
    TMsgRecForm *primeira = mensagens->janelas().first();
    EXPECT_TRUE(primeira->isVisible());
    EXPECT_FALSE(primeira->isModal());
    EXPECT_EQ(primeira->windowTitle(), u"Mensagem"_s);
    EXPECT_EQ(primeira->lbTitulo->text(), u"Mensagem Recebida"_s);
    EXPECT_EQ(primeira->lbDE->text(), u"De :"_s);
    EXPECT_EQ(primeira->btFechar->text(), u"&Fechar"_s);
    EXPECT_EQ(primeira->stDe->text(), u"SUPORTE"_s);
    EXPECT_EQ(primeira->stData->text(), u"05/03/2025 14:07"_s);
    EXPECT_EQ(primeira->stAssunto->text(), u"Primeira"_s);
    EXPECT_EQ(mensagens->janelas().last()->stAssunto->text().size(), 50);
    EXPECT_EQ(mensagens->janelas().last()->MemoMsg->toPlainText().size(), 255);
    QTest::keyClick(primeira, Qt::Key_Return);
    EXPECT_FALSE(primeira->isVisible());

    // Only the first window was closed, yet both messages carry the time: showing a message marks
    // it read, closing its window does not.
    EXPECT_EQ(conta(u"UCTABMESSAGES WHERE DTRECEIVE = '202503051407'"_s), 2);
    EXPECT_EQ(conta(u"UCTABMESSAGES WHERE DTRECEIVE IS NULL"_s), 1);  // the deleted sender's
    entra(u"ANA"_s, u"Q7R3T9"_s);
    EXPECT_EQ(mensagens->janelas().size(), 2);  // nothing new
}

TEST_F(Mensagens, DeletingAsksAndTouchesOnlyOnesOwnMailbox)
{
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    entraSuporte();
    const int paraAna = mensagens->SendAppMessage(ana, u"a"_s, u"a"_s);
    const int paraMim = mensagens->SendAppMessage(idSuporte, u"b"_s, u"b"_s);
    dialogos.answerNo();
    EXPECT_FALSE(mensagens->DeleteAppMessage(paraMim));
    dialogos.answerYes();
    // ANA is the recipient, so even a yes from the sender must leave the message in place.
    mensagens->DeleteAppMessage(paraAna);
    dialogos.answerYes();
    mensagens->DeleteAppMessage(paraMim);
    EXPECT_EQ(conta(u"UCTABMESSAGES"_s), 1);
    EXPECT_EQ(conta(u"UCTABMESSAGES WHERE USRTO = "_s + QString::number(ana)), 1);
}

// The check thread makes one pass: the main thread shows the unread messages of whoever is
// logged in when it runs the pass (nobody before the login); then the thread sleeps its
// interval, held while Active is off, and ends.
TEST_F(Mensagens, TheCheckThreadShowsOnlyALoggedInUsersMessagesAndEndsAfterItsInterval)
{
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    // DTRECEIVE is left out and stays null, which is what makes a message unread.
    executa(u"INSERT INTO UCTABMESSAGES (IDMSG, USRFROM, USRTO, SUBJECT, MSG, DTSEND) VALUES (1, :DE, :PARA, 'Oi', 'x', "
            u"'202503051400')"_s,
            {{u"DE"_s, ana}, {u"PARA"_s, idSuporte}});
    QElapsedTimer relogio;
    relogio.start();
    {
        // The block destroys this service before the second one starts, so that only one check is
        // at work at a time.
        TUCApplicationMessage antes(*uc);
        antes.carrega();
        antes.setInterval(150);
        QTRY_VERIFY_WITH_TIMEOUT(antes.verificacao() == nullptr, 5000);
        // The clock started before the check did, so this proves that the thread slept its
        // interval before ending.
        EXPECT_GE(relogio.elapsed(), 150);
        EXPECT_TRUE(antes.janelas().isEmpty());
    }
    EXPECT_EQ(conta(u"UCTABMESSAGES WHERE DTRECEIVE IS NULL"_s), 1);

    // Logged in (without the login's own display of messages).
    ASSERT_EQ(uc->VerificaLogin(u"SUPORTE"_s, UCPasswordRules::normaliza(QString::fromLatin1(kSenhaInstalacao))), 0);
    TUCApplicationMessage depois(*uc);
    depois.carrega();
    // The macro keeps the event loop running while it waits. The pass runs in the main thread, so
    // a blocking wait would never see the window.
    QTRY_COMPARE_WITH_TIMEOUT(depois.janelas().size(), 1, 5000);
    EXPECT_EQ(depois.janelas().first()->stAssunto->text(), u"Oi"_s);
    EXPECT_EQ(conta(u"UCTABMESSAGES WHERE DTRECEIVE IS NULL"_s), 0);
    depois.setActive(false);
    // Shortened only after Active is off; the other way round, the thread could end before it was
    // held. Waiting 300 ms then outlasts the 50 ms interval several times.
    depois.setInterval(50);
    QTest::qWait(300);
    EXPECT_NE(depois.verificacao(), nullptr);  // held
    depois.setActive(true);
    QTRY_VERIFY_WITH_TIMEOUT(depois.verificacao() == nullptr, 5000);
    depois.setActive(false);  // no thread left: nothing happens

    // Going away in the middle of the sleep does not wait for it.
    relogio.restart();
    delete new TUCApplicationMessage(*uc);
    EXPECT_LT(relogio.elapsed(), 5000);
}

TEST(MensagensTextos, ReplyAndForwardTextsFitTheirColumns)
{
    const QString assunto48(48, u's');
    // "Re: " takes 4 of the column's 50 characters, so 46 of the subject's 48 remain.
    EXPECT_EQ(TUCApplicationMessage::assuntoResposta(assunto48), u"Re: "_s + assunto48.left(46));
    EXPECT_EQ(TUCApplicationMessage::assuntoEncaminhado(u"Caixa"_s), u"Enc: Caixa"_s);
    const QString encaminhado = TUCApplicationMessage::textoEncaminhado(u"ANA"_s, u"05/03/2025 14:07"_s,
                                                                        u"linha 1\n"_s + QString(250, u'x'));
    // Uncut it would be 281 characters: 21 for the heading and its line break, 9 for ">linha 1"
    // and its break, and 251 for the marked run of x.
    EXPECT_EQ(encaminhado.size(), 255);
    EXPECT_TRUE(encaminhado.startsWith(u"ANA 05/03/2025 14:07\n>linha 1\n>xxx"_s));
    EXPECT_EQ(TUCApplicationMessage::formataData(u"202503051407"_s), u"05/03/2025 14:07"_s);
}

}  // namespace
