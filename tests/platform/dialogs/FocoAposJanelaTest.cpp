/*
 * Checks where typed keys go after dialogs close, with a FocoAposJanela installed as an event
 * filter on the application. One test closes two nested dialogs together and expects the main
 * window's field to get the keys; the other closes the inner dialog alone and expects the outer
 * one to keep them. Zero-delay timers drive the dialogs, because exec() blocks and the next step
 * has to run inside its event loop.
 */
#include "platform/dialogs/FocoAposJanela.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <memory>

using kivo::FocoAposJanela;
using namespace Qt::StringLiterals;

namespace {

class FocoAposJanelaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            // Static because QApplication keeps referring to argc and argv for as long as it
            // lives, and it outlives this test.
            static int argc = 1;
            static char name[] = "platform_ui_tests";
            static char *argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            GTEST_SKIP() << "another test of this process made a non-GUI application object";
        principal = std::make_unique<QMainWindow>();
        campo = new QLineEdit(principal.get());
        principal->setCentralWidget(campo);
        principal->show();
        principal->activateWindow();
        // The window must be active before its field can hold the keyboard focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(principal.get()));
        campo->setFocus();
    }

    void TearDown() override
    {
        // Removed here, before the main window is destroyed, so the filter does not act on the
        // events of that teardown.
        if (qApp)
            qApp->removeEventFilter(&foco);
    }

    // The payment screen with the change countdown over it, both closed in one go, as a sale
    // that ends does.
    void fechaDoisDialogosSeguidos()
    {
        QDialog pagamento(principal.get());
        QTimer::singleShot(0, &pagamento, [&] {
            QDialog troco(&pagamento);
            QTimer::singleShot(0, &troco, [&] {
                // Both accepts run in one callback, before either exec() returns, so no events are
                // handled between the two closings.
                troco.accept();
                pagamento.accept();
            });
            troco.exec();
        });
        pagamento.exec();
    }

    FocoAposJanela foco;
    std::unique_ptr<QMainWindow> principal;
    QLineEdit *campo = nullptr;
};

TEST_F(FocoAposJanelaTest, KeysGoBackToTheMainWindowWhenTwoDialogsCloseTogether)
{
    qApp->installEventFilter(&foco);
    fechaDoisDialogosSeguidos();
    ASSERT_TRUE(QTest::qWaitForWindowActive(principal.get()));
    // The keys go to whichever widget has the focus, not to campo by name, so finding them in
    // campo proves that the focus came back.
    QTest::keyClicks(QApplication::focusWidget(), u"7894561000011"_s);
    EXPECT_EQ(campo->text(), u"7894561000011"_s);
}

TEST_F(FocoAposJanelaTest, TheDialogStillOpenKeepsTheKeys)
{
    qApp->installEventFilter(&foco);
    QDialog pagamento(principal.get());
    auto *valor = new QLineEdit(&pagamento);
    QWidget *ativa = nullptr;
    QTimer::singleShot(0, &pagamento, [&] {
        QDialog troco(&pagamento);
        QTimer::singleShot(0, &troco, [&] { troco.accept(); });
        troco.exec();
        // The payment screen goes on with its own event loop.
        QTimer::singleShot(20, &pagamento, [&] {
            ativa = QApplication::activeWindow();
            QTest::keyClicks(QApplication::focusWidget(), u"20"_s);
            pagamento.accept();
        });
    });
    pagamento.exec();
    EXPECT_EQ(ativa, &pagamento);
    EXPECT_EQ(valor->text(), u"20"_s);
}

}  // namespace
