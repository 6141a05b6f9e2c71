/*
 * Shows the program's message form for real and checks its caption, buttons, text, icon and the
 * answer each key gives. CriarMensagem blocks until the form closes, so showAndPress first
 * registers a callback that records the form with look and then presses a key. The last test takes
 * the route through DialogService, to show that the service opens this same form.
 */
#include "app/FormMensagemDialogService.h"
#include "app/TFormMensagem.h"

#include "GuiTestApp.h"
#include "ModalHelper.h"
#include "platform/money/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using kivo::DialogService;
using kivo::FormMensagemDialogService;
using kivo::TFormMensagem;
using kivo::test::whenModalShown;

namespace {

// Holds copies of what the form showed, because its widgets can't be relied on once CriarMensagem
// has returned.
struct Seen {
    QString caption;
    QStringList buttons;
    QString text;
    bool hasIcon = false;
};

Seen look(QWidget *modal)
{
    Seen seen;
    seen.caption = modal->windowTitle();
    // The one-button types keep a hidden no button among the children, so buttons hidden within
    // the form are left out of the list.
    for (QAbstractButton *b : modal->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(modal))
            seen.buttons.append(b->text());
    seen.text = modal->findChild<QLabel *>("lblMensagem")->text();
    const QLabel *icon = modal->findChild<QLabel *>("imgIcone");
    // A label whose picture could not be loaded has a null pixmap, which is how the tests see a
    // missing icon.
    seen.hasIcon = !icon->pixmap().isNull();
    return seen;
}

class TFormMensagemTest : public kivo::test::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // A skip raised in the base SetUp ends that function alone, so this one has to check for
        // it before going on.
        if (IsSkipped())
            return;
        // The icon is drawn into a temporary folder, so the tests depend on no picture of the
        // program.
        icon = dir.filePath("aviso.png");
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(icon));
    }

    // Shows the message, looks at it, then presses `key` on the widget that has the focus.
    bool showAndPress(const QString &type, Qt::Key key, Seen &seen, const QString &iconFile)
    {
        // Capturing by reference works because CriarMensagem, called below, returns after the form
        // is closed; seen is still alive while the callback runs.
        whenModalShown([&, key](QWidget *modal) {
            seen = look(modal);
            // Falls back to the form itself when no child has the focus, so the key still reaches
            // it.
            QWidget *target = modal->focusWidget() ? modal->focusWidget() : modal;
            QTest::keyClick(target, key);
        });
        return TFormMensagem::CriarMensagem("PAGAMENTO", "Valor \"inválido\"\nlinha 2", iconFile, type);
    }

    QTemporaryDir dir;
    QString icon;
};

TEST_F(TFormMensagemTest, OneButtonTypesShowOkAndAnswerByKey)
{
    for (const QString type : {"OK", "AVISO", "ERRO"}) {
        SCOPED_TRACE(type.toStdString());
        Seen seen;
        EXPECT_TRUE(showAndPress(type, Qt::Key_Return, seen, icon));
        EXPECT_EQ(seen.caption, "PAGAMENTO - KIVO PDV");
        EXPECT_EQ(seen.buttons, QStringList({"OK [ENTER]"}));
        EXPECT_EQ(seen.text, "Valor \"inválido\"\nlinha 2");
        EXPECT_TRUE(seen.hasIcon);
        // Esc works through the hidden no button.
        EXPECT_FALSE(showAndPress(type, Qt::Key_Escape, seen, icon));
        // Key_Enter is the one on the numeric keypad, a different code from Key_Return; both must
        // mean yes.
        EXPECT_TRUE(showAndPress(type, Qt::Key_Enter, seen, icon));
    }
}

TEST_F(TFormMensagemTest, OtherTypesAskYesOrNo)
{
    // The type is matched exactly: lower-case "aviso" isn't the one-button "AVISO", and it asks a
    // question just as an empty type does.
    for (const QString type : {"QUESTAO", "", "aviso"}) {
        SCOPED_TRACE(type.toStdString());
        Seen seen;
        EXPECT_TRUE(showAndPress(type, Qt::Key_Return, seen, icon));
        QStringList buttons = seen.buttons;
        // findChildren doesn't promise the order seen on screen, so the captions are sorted before
        // comparing.
        buttons.sort();
        EXPECT_EQ(buttons, QStringList({"NÃO | ESC", "SIM | ENTER"}));
        EXPECT_FALSE(showAndPress(type, Qt::Key_Escape, seen, icon));
    }
}

TEST_F(TFormMensagemTest, EnterMeansYesEvenWithTheFocusOnNo)
{
    whenModalShown([](QWidget *modal) {
        auto *no = modal->findChild<QPushButton *>("btnNao");
        // In a QDialog, Return normally presses a focused auto-default button, which here would be
        // no. The form has to take the key first and answer yes.
        no->setFocus();
        QTest::keyClick(no, Qt::Key_Return);
    });
    EXPECT_TRUE(TFormMensagem::CriarMensagem("T", "Confirma?", icon, "QUESTAO"));

    whenModalShown([](QWidget *modal) { modal->findChild<QPushButton *>("btnNao")->click(); });
    EXPECT_FALSE(TFormMensagem::CriarMensagem("T", "Confirma?", icon, "QUESTAO"));
}

TEST_F(TFormMensagemTest, MissingOrBrokenIconShowsTheMessageWithoutIcon)
{
    QFile broken(dir.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    // Closing writes the bytes to disk before the form tries to load them.
    broken.close();
    // Three ways to have no icon: a path that doesn't exist, a file that is no picture, and no
    // path at all. None may stop the message from being shown.
    for (const QString &file : {dir.filePath("nao-existe.png"), broken.fileName(), QString()}) {
        SCOPED_TRACE(file.toStdString());
        Seen seen;
        EXPECT_TRUE(showAndPress("AVISO", Qt::Key_Return, seen, file));
        EXPECT_FALSE(seen.hasIcon);
        EXPECT_EQ(seen.text, "Valor \"inválido\"\nlinha 2");
    }
}

TEST_F(TFormMensagemTest, ServiceShowsTheProgramsOwnForm)
{
    FormMensagemDialogService service;
    // The service in use before is kept so it can be put back at the end; service is a local
    // object, and a pointer to it must not outlive this test.
    DialogService *previous = DialogService::setInstance(&service);
    QString objectName;
    whenModalShown([&](QWidget *modal) {
        // The name is read while the form is open, as proof of which window the service showed.
        objectName = modal->objectName();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_FALSE(DialogService::instance().criarMensagem("AVISO", "x", icon, "AVISO"));
    EXPECT_EQ(objectName, "FormMensagem");
    DialogService::setInstance(previous);
}

}  // namespace
