/*
 * Installs Qt's Portuguese translations through TraducaoQt and reads the texts that Qt's own save
 * and print dialogs then show. The translator must be in place before the dialogs are built,
 * because they take their texts during construction.
 */
#include "platform/dialogs/TraducaoQt.h"

#include "../money/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTranslator>

using kivo::TraducaoQt;

namespace {

// The print and save dialogs a clerk meets, once Qt's own translations are loaded, speak
// Portuguese.
TEST(TraducaoQt, QtsPrintAndSaveDialogsSpeakPortuguese)
{
    if (!QFile::exists(TraducaoQt::arquivo()))
        GTEST_SKIP() << "Qt's Portuguese translations are not installed (Debian's qt6-translations-l10n): "
                     << TraducaoQt::arquivo().toStdString();
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char nome[] = "traducao_tests";
        static char *argv[] = {nome, nullptr};
        new QApplication(argc, argv);
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        GTEST_SKIP() << "another test of this process made a non-GUI application object";
    QTranslator *tradutor = TraducaoQt::instala(*QCoreApplication::instance());
    ASSERT_NE(tradutor, nullptr);
    // Takes the translator out even when a fatal check leaves the test early, so later tests get
    // untranslated texts. Being declared before the dialogs, it is destroyed after them.
    struct Remove {
        QTranslator *t;
        ~Remove()
        {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    } remove{tradutor};

    QFileDialog salvar(nullptr, QStringLiteral("Salvar PDF"));
    // A native dialog would have no QDialogButtonBox child to inspect.
    salvar.setOption(QFileDialog::DontUseNativeDialog);
    salvar.setAcceptMode(QFileDialog::AcceptSave);
    auto *botoes = salvar.findChild<QDialogButtonBox *>();
    ASSERT_NE(botoes, nullptr);
    ASSERT_NE(botoes->button(QDialogButtonBox::Cancel), nullptr);
    // The mnemonic mark is stripped, so "&Cancelar" compares equal to "Cancelar".
    EXPECT_EQ(botoes->button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Cancelar"));
    QStringList textos;
    for (QAbstractButton *b : botoes->buttons())
        textos << b->text().remove(u'&');
    // Save mode gives the accepting button this text; its position among the buttons is left open.
    EXPECT_TRUE(textos.contains(QStringLiteral("Salvar"))) << textos.join(u',').toStdString();

    QPrinter impressora;
    QPrintDialog imprimir(&impressora);
    EXPECT_EQ(imprimir.windowTitle(), QStringLiteral("Imprimir"));
}

}  // namespace
