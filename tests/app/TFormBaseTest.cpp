/*
 * Drives the base form and the WhatsApp number form with simulated keys and clicks. The base form
 * tests put a few fields on a TFormBase, show it without blocking and look at focus, visibility
 * and result. The WhatsApp tests call exec, which blocks until the form closes, so the code that
 * types and presses keys is handed to whenModalShown beforehand.
 */
#include "app/TFormBase.h"
#include "app/TFormMensagemWhatsApp.h"

#include "GuiTestApp.h"
#include "ModalHelper.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/money/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using kivo::ScriptedDialogService;
using kivo::TFormBase;
using kivo::TFormMensagemWhatsApp;
using kivo::test::whenModalShown;

namespace {

class TFormBaseTest : public kivo::test::GuiTest {
};

TEST_F(TFormBaseTest, EnterMovesToTheNextControlAndEscCloses)
{
    TFormBase form;
    EXPECT_EQ(form.windowTitle(), "TELA BASE");
    auto *layout = new QVBoxLayout(&form);
    // Qt's default focus chain follows the order in which widgets are created, so first has to be
    // made before second.
    auto *first = new QLineEdit(&form);
    auto *second = new QLineEdit(&form);
    layout->addWidget(first);
    layout->addWidget(second);
    // The focus checks need an active window, so the test stops if the form can't become one.
    ASSERT_TRUE(kivo::test::showActive(&form));
    first->setFocus();

    QTest::keyClicks(first, "12");
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(first->text(), "12");  // the key moved the focus and typed nothing
    EXPECT_EQ(form.focusWidget(), second);
    EXPECT_TRUE(form.isVisible());

    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(TFormBaseTest, RequiredFieldCheckOfTheBaseForm)
{
    TFormBase form;
    auto *layout = new QVBoxLayout(&form);
    auto *nome = new QLineEdit("Ana", &form);
    // Blanks and a lone semicolon count as not filled in: the check reports this field although
    // its text isn't empty.
    auto *obs = new QPlainTextEdit(" ; ", &form);
    for (QWidget *w : {static_cast<QWidget *>(nome), static_cast<QWidget *>(obs)}) {
        // Both fields carry the same Tag, the mark of a required field; the filled one must pass
        // and the other be reported.
        w->setProperty("Tag", 5);
        layout->addWidget(w);
    }
    // The tooltip supplies the field's name in the warning, so a required field needs one.
    nome->setToolTip("NOME");
    obs->setToolTip("OBSERVAÇÃO");
    ASSERT_TRUE(kivo::test::showActive(&form));

    ScriptedDialogService dialogs;
    dialogs.answerOk();
    EXPECT_FALSE(form.ValidarCamposObrigatorios());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().title, "ATENÇÃO");
    EXPECT_EQ(dialogs.shown().first().text, "FALTA PREENCHER O CAMPO OBSERVAÇÃO");
    EXPECT_EQ(dialogs.shown().first().type, "AVISO");
    // The refusal also moves the focus to the field at fault, so the user can type at once.
    EXPECT_EQ(form.focusWidget(), obs);

    obs->setPlainText("entregar à tarde");
    EXPECT_TRUE(form.ValidarCamposObrigatorios());
    EXPECT_TRUE(dialogs.problems().isEmpty());
}

TEST_F(TFormBaseTest, WhatsAppNumberIsSentWithEnterThenEnter)
{
    TFormMensagemWhatsApp form;
    form.FNumeroWhats = "4899";
    form.FTipoFechar = 1;  // the form resets it when shown
    whenModalShown([](QWidget *modal) {
        auto *edit = modal->findChild<QLineEdit *>("EditNumero");
        EXPECT_EQ(edit->text(), "4899");
        EXPECT_EQ(edit->placeholderText(), "48999999999");
        EXPECT_EQ(modal->focusWidget(), edit);
        QTest::keyClicks(edit, "48999999999");  // the number shown is selected: typing replaces it
        QTest::keyClick(edit, Qt::Key_Return);  // on to "ENVIAR | ENTER"
        EXPECT_TRUE(modal->isVisible());
        // The first Enter moved the focus to the send button; this second one presses it and ends
        // exec.
        QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
    });
    form.exec();
    EXPECT_EQ(form.windowTitle(), "ENVIAR MENSAGEM VIA WHATSAPP");
    // 1 tells the caller that the number was confirmed, 0 that the form was cancelled. The edited
    // number is copied back on confirmation.
    EXPECT_EQ(form.FTipoFechar, 1);
    EXPECT_EQ(form.FNumeroWhats, "48999999999");
}

TEST_F(TFormBaseTest, WhatsAppCancelledByEscOrButtonKeepsTheNumber)
{
    TFormMensagemWhatsApp form;
    form.FNumeroWhats = "91988887777";
    whenModalShown([](QWidget *modal) {
        // This replaces the selected number with "0", so keeping the old value below proves that
        // Esc drops the edit.
        QTest::keyClicks(modal->findChild<QLineEdit *>("EditNumero"), "0");
        QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
    });
    form.exec();
    EXPECT_EQ(form.FTipoFechar, 0);
    EXPECT_EQ(form.FNumeroWhats, "91988887777");

    // The same form object is run a second time, now closed by its button, and must report 0
    // again.
    whenModalShown([](QWidget *modal) { modal->findChild<QPushButton *>("btnCancelar")->click(); });
    form.exec();
    EXPECT_EQ(form.FTipoFechar, 0);
}

}  // namespace
