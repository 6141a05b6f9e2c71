/*
 * Drives the real message, question and input boxes of QtDialogService by key presses and checks
 * the answers, captions and button texts. A service call blocks in a nested event loop until its
 * box closes, so a test first arms whenModalShown and then makes the call. The armed action runs
 * inside that loop, notes what the box shows and presses the key that ends it. What it noted is
 * compared after the call has returned.
 */
#include "platform/dialogs/QtDialogService.h"

#include "../money/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using kivo::QtDialogService;

namespace {

// Runs `act` on the modal box once it is up (the service blocks in exec()).
void whenModalShown(std::function<void(QWidget *)> act)
{
    // A zero timer fires once an event loop runs, which here is the loop of the box opened after
    // this call. If no modal box is up yet, the action is armed again for the next turn. The
    // lambda holds its own copy of `act`, because this function has returned by the time it runs.
    QTimer::singleShot(0, [act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            whenModalShown(act);
            return;
        }
        act(modal);
    });
}

// Sorting makes the result independent of the order in which the platform lays the buttons out, so
// expected lists must be written sorted too: "CANCELAR" before "OK", "NÃO" before "SIM".
// isVisibleTo leaves out buttons that exist but are hidden.
QStringList visibleButtons(QWidget *box)
{
    QStringList texts;
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(box))
            texts.append(b->text());
    texts.sort();
    return texts;
}

class QtDialogServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QApplication::instance()) {
            // QApplication keeps a reference to argc and uses argv for as long as it lives, so
            // both are static. The object is not deleted and serves later suites of the process as
            // well.
            static int argc = 1;
            static char name[] = "platform_ui_tests";
            static char *argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void SetUp() override
    {
        // Widgets need a QApplication. With a plain QCoreApplication in place the cast gives null,
        // and opening a box would abort the whole process.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            GTEST_SKIP() << "another test of this process made a non-GUI application object";
    }
    QtDialogService service;
};

}  // namespace

TEST_F(QtDialogServiceTest, OneButtonMessageAnswersTrueOnEnterAndFalseOnEsc)
{
    QTemporaryDir dir;
    const QString icon = dir.filePath("aviso.png");
    QImage(16, 16, QImage::Format_ARGB32).save(icon);

    QString caption;
    QStringList buttons;
    QString text;
    // The locals can be captured by reference because criarMensagem returns after the box has
    // closed, while they are still in scope.
    whenModalShown([&](QWidget *box) {
        caption = box->windowTitle();
        buttons = visibleButtons(box);
        // The cast is unchecked: it holds as long as criarMensagem shows a QMessageBox.
        text = static_cast<QMessageBox *>(box)->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_TRUE(service.criarMensagem("AVISO", "Valor inválido", icon, "AVISO"));
    EXPECT_EQ(caption, "AVISO - KIVO PDV");
    EXPECT_EQ(buttons, QStringList({"OK [ENTER]"}));
    EXPECT_EQ(text, "Valor inválido");

    // Esc must give false even though the box has a single button, so a caller can tell it from
    // Enter.
    whenModalShown([](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_FALSE(service.criarMensagem("ERRO", "Falha", icon, "ERRO"));
}

TEST_F(QtDialogServiceTest, QuestionMessageHasBothButtonsAndSurvivesAMissingIcon)
{
    QStringList buttons;
    whenModalShown([&](QWidget *box) {
        buttons = visibleButtons(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    // "PERGUNTA" is not a one-button type, hence two buttons. The icon path does not exist, and
    // the box must still open and answer.
    EXPECT_TRUE(service.criarMensagem("PAGAMENTO", "Confirma?", "/nao/existe/aviso.png", "PERGUNTA"));
    EXPECT_EQ(buttons, QStringList({"NÃO | ESC", "SIM | ENTER"}));

    whenModalShown([](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_FALSE(service.criarMensagem("PAGAMENTO", "Confirma?", {}, "SIMNAO"));
}

TEST_F(QtDialogServiceTest, QuestionAndInput)
{
    QString caption;
    whenModalShown([&](QWidget *box) {
        caption = box->windowTitle();
        QTest::keyClick(box, Qt::Key_Return);  // No is the default button here
    });
    // The third argument makes No the default, so Enter answers false; without it, as further
    // down, the same key answers true.
    EXPECT_FALSE(service.question("EXCLUIR USUARIO", "Confirma?", true));
    EXPECT_EQ(caption, "EXCLUIR USUARIO");

    whenModalShown([](QWidget *box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_TRUE(service.question("Confirmação", "Deseja Sair da Tela?"));

    whenModalShown([](QWidget *box) {
        QLineEdit *edit = box->findChild<QLineEdit *>();
        // Selecting the old address makes the typed text replace it instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, "novo@x.com");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(service.inputText("Email do Cliente", "Email:", "velho@x.com"), std::optional<QString>("novo@x.com"));

    whenModalShown([](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
    // Cancelling gives nullopt, which differs from an accepted empty text.
    EXPECT_EQ(service.inputText("Email do Cliente", "Email:", "velho@x.com"), std::nullopt);
}

TEST_F(QtDialogServiceTest, PlainBoxesShowTheirCaption)
{
    QStringList captions;
    // One arming handles one box, so this must be called before each service call; otherwise the
    // next box would wait for a key that is not sent.
    const auto closeAndNote = [&] {
        whenModalShown([&](QWidget *box) {
            captions.append(box->windowTitle());
            QTest::keyClick(box, Qt::Key_Return);
        });
    };
    closeAndNote();
    service.showMessage("Selecione caixa!");
    closeAndNote();
    service.information("Orvek Dazezere", "Não é posivel abrir o caixa sem troco  inicial");
    closeAndNote();
    service.warning("Atenção", "w");
    closeAndNote();
    service.error("Erro", "e");
    EXPECT_EQ(captions, QStringList({"KIVO PDV", "Orvek Dazezere", "Atenção", "Erro"}));
}

// The counter's boxes speak Portuguese whatever the system's language: no "Yes", "No" or
// "Cancel" reaches the operator.
TEST_F(QtDialogServiceTest, EveryBoxHasPortugueseButtons)
{
    // One row holds a label for the failure output, the call that opens the box and its button
    // texts in sorted order.
    struct Caso {
        const char *box;
        std::function<void(QtDialogService &)> abre;
        QStringList botoes;
    };
    const Caso casos[] = {
        {"question", [](QtDialogService &s) { s.question("Confirmação", "DESEJA EXCLUIR ITEM?"); }, {"NÃO", "SIM"}},
        {"question, No default", [](QtDialogService &s) { s.question("Confirmação", "Sair?", true); }, {"NÃO", "SIM"}},
        {"showMessage", [](QtDialogService &s) { s.showMessage("x"); }, {"OK"}},
        {"warning", [](QtDialogService &s) { s.warning("Atenção", "x"); }, {"OK"}},
        {"inputText", [](QtDialogService &s) { s.inputText("Email", "Email:", ""); }, {"CANCELAR", "OK"}},
    };
    for (const Caso &caso : casos) {
        QStringList botoes;
        // Esc closes all these kinds of box, and the answers are ignored because the texts alone
        // matter here.
        whenModalShown([&](QWidget *box) {
            botoes = visibleButtons(box);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        caso.abre(service);
        EXPECT_EQ(botoes, caso.botoes) << caso.box;
    }
}
