/*
 * Checks the scripted service that answers dialogs from a queue and records them. While it lives
 * it is the process-wide DialogService::instance(), so the tests queue answers on the object and
 * ask through the accessor, as code under test would. A dialog without a fitting answer throws
 * UnexpectedDialog and is also listed in problems(). The last two tests cover the static message
 * rules and the Qt service in a process without an application object.
 */
#include "platform/dialogs/ScriptedDialogService.h"

#include "../money/QStringPrinter.h"
#include "platform/dialogs/QtDialogService.h"
#include "platform/dialogs/UnexpectedDialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <stdexcept>

using kivo::DialogService;
using kivo::ScriptedDialogService;
using kivo::UnexpectedDialog;
using Kind = ScriptedDialogService::Kind;

namespace {

// Code deep in a service that asks through the process-wide accessor.
bool confirmAndNotify()
{
    // The accessor is asked on every call because the installed service changes as scripted ones
    // come and go; a reference kept from earlier could point to a destroyed one.
    DialogService &dialogs = DialogService::instance();
    if (!dialogs.question("Confirmação", "Deseja Sair da Tela?"))
        return false;
    dialogs.criarMensagem("AVISO ", "CAIXA FECHADO", "/opt/kivo/Icones/aviso.png", "AVISO");
    return true;
}

}  // namespace

TEST(ScriptedDialogService, AnswersInOrderAndRecordsEverything)
{
    ScriptedDialogService dialogs;
    // Six answers for six dialogs, used in this order: yes for the question, OK for the "AVISO"
    // message, no for "PERGUNTA", the text for the first input, cancel for the second, OK for
    // showMessage.
    dialogs.answerYes().answerOk().answerNo().answerText("cliente@exemplo.com.br").answerCancel().answerOk();

    EXPECT_TRUE(confirmAndNotify());
    EXPECT_FALSE(DialogService::instance().criarMensagem("PAGAMENTO", "Confirma?", "icone.png", "PERGUNTA"));
    EXPECT_EQ(DialogService::instance().inputText("Email do Cliente", "Email:", "a@b.c"),
              std::optional<QString>("cliente@exemplo.com.br"));
    EXPECT_EQ(DialogService::instance().inputText("Digite sua mensagem", "Mensagem", {}), std::nullopt);
    DialogService::instance().showMessage("Selecione caixa!");

    // A fatal check, since the indexes below would run out of range on a shorter record.
    ASSERT_EQ(dialogs.shown().size(), 6);
    const auto &question = dialogs.shown()[0];
    EXPECT_EQ(question.kind, Kind::Question);
    EXPECT_EQ(question.caption, "Confirmação");
    EXPECT_EQ(question.text, "Deseja Sair da Tela?");
    const auto &mensagem = dialogs.shown()[1];
    EXPECT_EQ(mensagem.kind, Kind::Mensagem);
    EXPECT_EQ(mensagem.title, "AVISO ");
    // The title's trailing space is kept, so "AVISO " plus " - KIVO PDV" has two blanks before the
    // dash.
    EXPECT_EQ(mensagem.caption, "AVISO  - KIVO PDV");
    EXPECT_EQ(mensagem.iconFile, "/opt/kivo/Icones/aviso.png");
    EXPECT_EQ(mensagem.type, "AVISO");
    EXPECT_EQ(dialogs.shown()[3].defaultText, "a@b.c");
    EXPECT_EQ(dialogs.shown()[4].kind, Kind::Input);
    EXPECT_EQ(dialogs.shown()[5].kind, Kind::Message);
    EXPECT_EQ(dialogs.shown()[5].caption, "KIVO PDV");
    EXPECT_EQ(dialogs.texts(), QStringList({"Deseja Sair da Tela?", "CAIXA FECHADO", "Confirma?", "Email:",
                                            "Mensagem", "Selecione caixa!"}));
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join('\n').toStdString();
}

TEST(ScriptedDialogService, UnexpectedDialogThrowsAndStaysOnRecordWhenSwallowed)
{
    ScriptedDialogService dialogs;
    EXPECT_THROW(DialogService::instance().error("Erro", "Falha"), UnexpectedDialog);
    // The catch-all loses the exception, as careless calling code might. The entry in problems()
    // is what still lets a test notice the dialog.
    try {
        DialogService::instance().warning("Atenção", "engolida");
    } catch (...) {
        // code under test that swallows every failure
    }
    ASSERT_EQ(dialogs.problems().size(), 2);
    EXPECT_TRUE(dialogs.problems()[1].contains("engolida"));
    // Refused dialogs are recorded as shown too.
    EXPECT_EQ(dialogs.shown().size(), 2);
}

TEST(ScriptedDialogService, AnswerOfTheWrongKindAndUnusedAnswersAreProblems)
{
    ScriptedDialogService dialogs;
    dialogs.answerText("x");
    // A text cannot answer a question, so the call throws and leaves the text at the head of the
    // queue.
    EXPECT_THROW(DialogService::instance().question("Q", "Sim?"), UnexpectedDialog);
    EXPECT_EQ(dialogs.pendingAnswers(), 1);  // the text answer is still waiting for its input box
    dialogs.answerYes();
    EXPECT_EQ(DialogService::instance().inputText("C", "P", {}), std::optional<QString>("x"));
    // Leftover answers count at the moment problems() is asked: one refused question plus one
    // unused yes makes two.
    EXPECT_EQ(dialogs.problems().size(), 2);  // the question, and the yes never used
    EXPECT_TRUE(dialogs.problems().last().contains("never used"));
}

TEST(ScriptedDialogService, InstallsItselfForItsLifetime)
{
    // Addresses are compared, not contents. Each scripted service puts back the one it found, so
    // nested ones must end in reverse order, as scopes do.
    DialogService &before = DialogService::instance();
    {
        ScriptedDialogService outer;
        EXPECT_EQ(&DialogService::instance(), &outer);
        {
            ScriptedDialogService inner;
            EXPECT_EQ(&DialogService::instance(), &inner);
        }
        EXPECT_EQ(&DialogService::instance(), &outer);
    }
    EXPECT_EQ(&DialogService::instance(), &before);
}

TEST(DialogService, MessageRules)
{
    EXPECT_EQ(DialogService::mensagemCaption("ERRO"), "ERRO - KIVO PDV");
    for (const char *type : {"OK", "AVISO", "ERRO"})
        EXPECT_TRUE(DialogService::isOneButtonType(type)) << type;
    // The match is exact: lower case, an empty type or a trailing blank, as in "OK ", does not
    // count as one-button.
    for (const char *type : {"", "aviso", "PERGUNTA", "SIM", "OK "})
        EXPECT_FALSE(DialogService::isOneButtonType(type)) << type;
}

TEST(QtDialogServiceWithoutApplication, RefusesInsteadOfAborting)
{
    // Another test in the same process may have created the application, and then the refusal
    // cannot be observed. Without one, a widget would abort the process, so the service has to
    // throw first.
    if (QCoreApplication::instance())
        GTEST_SKIP() << "an application object already exists in this process";
    kivo::QtDialogService service;
    EXPECT_THROW(service.showMessage("x"), std::logic_error);
}
