#include "platform/dialogs/KeyPreview.h"

#include "platform/dialogs/FecharComAltF4.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using kivo::KeyPreview;

namespace {

class KeyPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "platform_ui_tests";
            static char *argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            GTEST_SKIP() << "another test of this process made a non-GUI application object";
        holder = std::make_unique<QWidget>();
        layout = new QVBoxLayout(holder.get());
    }

    template <typename W>
    W *add(W *w)
    {
        layout->addWidget(w);
        return w;
    }

    std::unique_ptr<QWidget> holder;
    QWidget &form() { return *holder; }
    QVBoxLayout *layout = nullptr;
};

TEST_F(KeyPreviewTest, EnterWalksTheTabOrderSkippingWhatCannotTakeFocus)
{
    KeyPreview::installEnterAsTab(&form());
    auto *a = add(new QLineEdit);
    add(new QLabel("rótulo"));  // no focus
    auto *disabled = add(new QLineEdit);
    disabled->setEnabled(false);
    auto *hidden = add(new QLineEdit);
    hidden->hide();
    auto *b = add(new QCheckBox("b"));
    form().show();
    a->setFocus();

    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(form().focusWidget(), b);
    QTest::keyClick(b, Qt::Key_Enter);  // the keypad's Enter too
    EXPECT_EQ(form().focusWidget(), a);  // round to the first again
    EXPECT_FALSE(b->isChecked());  // Enter on a check box moves on, it does not tick it
}

TEST_F(KeyPreviewTest, EnterPressesAFocusedButtonAndOtherKeysReachTheControl)
{
    KeyPreview::installEnterAsTab(&form());
    auto *edit = add(new QLineEdit);
    auto *button = add(new QPushButton("ok"));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    form().show();
    edit->setFocus();

    QTest::keyClicks(edit, "abc");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "ab");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(form().focusWidget(), button);
    EXPECT_EQ(clicks, 0);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    // Ctrl+Enter is not Enter.
    QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(KeyPreview::enterAsTab(&form(), edit, &ctrlEnter));
}

TEST_F(KeyPreviewTest, HandlerSeesKeysOfWidgetsAddedLaterFirst)
{
    QList<int> seen;
    KeyPreview::install(&form(), [&](QWidget *, QKeyEvent *event) {
        seen.append(event->key());
        return event->key() == Qt::Key_X;  // eats X
    });
    auto *later = new QLineEdit;  // created after the filter, added through the layout
    add(later);
    auto *nested = new QWidget;
    auto *inner = new QLineEdit(nested);
    add(nested);
    form().show();

    QTest::keyClicks(later, "axb");
    EXPECT_EQ(later->text(), "ab");
    QTest::keyClicks(inner, "x1");
    EXPECT_EQ(inner->text(), "1");
    EXPECT_TRUE(seen.contains(Qt::Key_1));
    EXPECT_EQ(seen.count(Qt::Key_X), 2);
}

TEST_F(KeyPreviewTest, AMessageBoxOpenedOnTheFormKeepsItsKeys)
{
    QList<int> seen;
    KeyPreview::install(&form(), [&](QWidget *, QKeyEvent *event) {
        seen.append(event->key());
        return event->key() == Qt::Key_Escape;  // the form's own Esc: "leave?"
    });
    auto *edit = add(new QLineEdit);
    form().show();
    // The question a form asks on Esc, parented to the form as the dialog service does.
    QMessageBox pergunta(QMessageBox::Question, "Confirmação", "Tem Certeza de que deseja sair da tela?",
                         QMessageBox::Yes | QMessageBox::No, &form());
    pergunta.setEscapeButton(QMessageBox::No);
    pergunta.show();
    QTest::keyClick(&pergunta, Qt::Key_Escape);
    EXPECT_FALSE(pergunta.isVisible());
    EXPECT_EQ(pergunta.clickedButton(), pergunta.button(QMessageBox::No));
    EXPECT_TRUE(seen.isEmpty());
    // The form's own controls still go through the handler.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(seen, QList<int>{Qt::Key_Escape});
}

// A form's F-keys are plain ones: with Alt or Ctrl they never reach its handler (Alt+F4 is no
// F4), while plain, shifted and keypad F-keys and other keys with Alt still do.
TEST_F(KeyPreviewTest, FKeysWithAltOrCtrlNeverReachTheHandler)
{
    QStringList vistas;
    KeyPreview::install(&form(), [&vistas](QWidget *, QKeyEvent *e) {
        if (e->key() != Qt::Key_Alt && e->key() != Qt::Key_Control && e->key() != Qt::Key_Shift)
            vistas << QKeySequence(e->keyCombination()).toString();
        return true;
    });
    auto *campo = add(new QLineEdit);
    form().show();
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        bool chega;
    } casos[] = {
        {Qt::Key_F4, Qt::NoModifier, true},         {Qt::Key_F4, Qt::AltModifier, false},
        {Qt::Key_F5, Qt::AltModifier, false},       {Qt::Key_F10, Qt::ControlModifier, false},
        {Qt::Key_F4, Qt::AltModifier | Qt::KeypadModifier, false},
        {Qt::Key_F6, Qt::ShiftModifier, true},      {Qt::Key_A, Qt::AltModifier, true},
    };
    for (const auto &caso : casos) {
        vistas.clear();
        QTest::keyClick(campo, caso.tecla, caso.mods);
        EXPECT_EQ(!vistas.isEmpty(), caso.chega) << QKeySequence(caso.mods | caso.tecla).toString().toStdString();
    }
}

// A dialog that refuses to close while it holds work, as the payment screen does.
class JanelaGuardada : public QDialog {
public:
    bool guardada = true;
    int pedidos = 0;
    int f4 = 0;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        ++pedidos;
        guardada ? e->ignore() : e->accept();
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_F4)
            ++f4;
        QDialog::keyPressEvent(e);
    }
};

// Installed on the application, Alt+F4 is a close request to the window that has the keyboard:
// the window's own rules decide, and the form never sees an F4, even one that reads its F-keys
// without looking at the modifiers.
TEST_F(KeyPreviewTest, AltF4AsksTheWindowWithTheKeyboardToClose)
{
    kivo::FecharComAltF4 fechar;
    qApp->installEventFilter(&fechar);
    JanelaGuardada janela;
    auto *campo = new QLineEdit(&janela);
    janela.show();
    QApplication::setActiveWindow(&janela);
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(janela.pedidos, 1);
    EXPECT_EQ(janela.f4, 0);
    EXPECT_TRUE(janela.isVisible());

    janela.guardada = false;
    QTest::keyClick(campo, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(janela.pedidos, 2);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(janela.f4, 0);
    qApp->removeEventFilter(&fechar);
}

}  // namespace
