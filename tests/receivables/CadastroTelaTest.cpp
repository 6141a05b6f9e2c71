/*
 * Drives the receivable entry form by key presses, then reads back its fields, its focus and the
 * CRECEBER table. Both tests open the form through abre, because keys sent to the focused widget
 * need an active window. The first test compares what a new and a stored receivable show; the
 * second presses F5 again and again, with one more field filled each time, until the form saves
 * and closes. Messages are answered by a scripted dialog service that each form of a test
 * receives.
 */
#include "ReceberTeste.h"

#include "platform/dialogs/ScriptedDialogService.h"
#include "receivables/telas/CampoDataVazia.h"
#include "receivables/telas/CampoValor.h"
#include "receivables/telas/ListaEscolha.h"
#include "receivables/telas/TFormCadastroContasReceber.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace kivo::test {
namespace {

class CadastroTela : public ReceberTest {
protected:
    // Opens the form as the browser does and makes it the active window, as on a screen.
    std::unique_ptr<TFormCadastroContasReceber> abre(int codigo)
    {
        auto form = std::make_unique<TFormCadastroContasReceber>(*dados, dialogos, codigo);
        form->show();
        // QApplication::focusWidget() is null while no window of the application is active, and
        // the tests send their keys to that widget.
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
    ScriptedDialogService dialogos;
};

TEST_F(CadastroTela, CodeAndCompanyAreShownReadOnlyAndEnterWalksTheFieldsInOrder)
{
    // Code 40 makes the next free one 41; the same row is opened further down as the stored
    // receivable.
    conta(40, 2, "80", hoje().addDays(10));
    auto form = abre(0);
    EXPECT_EQ(form->DBEdit1->text(), u"41"_s);  // the largest code plus one
    EXPECT_EQ(form->DBEdit6->text(), u"MERCADINHO KIVO"_s);
    for (QLineEdit *e : {form->DBEdit1, form->DBEdit6}) {
        EXPECT_TRUE(e->isReadOnly());
        QTest::keyClicks(e, u"99"_s);
    }
    EXPECT_EQ(form->DBEdit1->text(), u"41"_s);

    form->DBEdit1->setFocus();
    const QList<QWidget *> ordem = {form->DBEdit5, form->DBComboBoxEh1, form->DBEdit2, form->DBEdit6,
                                    form->DBLookupComboboxEh4, form->DBEdit7, form->DBEdit3, form->DBEdit4,
                                    form->SpinEdit1};
    // Each Enter goes to the widget the last one reached, so a single wrong stop also fails the
    // steps after it.
    for (QWidget *proximo : ordem) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), proximo) << proximo->metaObject()->className();
    }

    // A new receivable's due date is empty until typed; a stored one shows its own.
    EXPECT_FALSE(form->DBEdit7->date().isValid());
    // A QDateEdit with no date set starts at 1 January 2000, which must not show through as a due
    // date.
    EXPECT_FALSE(form->DBEdit7->text().contains(u"2000"_s)) << form->DBEdit7->text().toStdString();
    EXPECT_EQ(form->DBEdit7->text().count(QRegularExpression(u"[0-9]"_s)), 0);

    auto alterar = abre(40);
    EXPECT_EQ(alterar->DBEdit7->text(), hoje().addDays(10).toString(u"dd/MM/yyyy"_s));
    EXPECT_EQ(alterar->DBEdit1->text(), u"40"_s);
    EXPECT_EQ(alterar->DBEdit6->text(), u"MERCADINHO KIVO"_s);
}

TEST_F(CadastroTela, EachRefusedCheckPutsTheFocusOnItsFieldAndNothingIsWritten)
{
    auto form = abre(0);
    const qint64 antes = inteiro(u"SELECT COUNT(*) FROM CRECEBER"_s);
    struct Passo {
        const char *mensagem;
        QWidget *campo;
        std::function<void()> completa;
    };
    // Rows follow the order of the form's checks. Each completa fills just its own field, so the
    // next F5 passes this check and stops at the following row.
    const Passo passos[] = {
        {"Digite o Cliente!", form->DBLookupComboboxEh4, [&] { form->DBLookupComboboxEh4->setCodigo(2); }},
        {"Digite o Documento!", form->DBEdit2, [&] { QTest::keyClicks(form->DBEdit2, u"nf 77"_s); }},
        {"Digite a data de vencimento!", form->DBEdit7, [&] {
             // A date that is not in the calendar is asked for again; then a right one.
             QTest::keyClicks(form->DBEdit7, u"31022026"_s);
             // The answer is given before the key press because the message comes up while
             // keyClick is still running.
             dialogos.answerOk();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
             EXPECT_EQ(dialogos.texts().last(), u"Digite a data de vencimento!"_s);
             form->DBEdit7->selectAll();
             QTest::keyClicks(form->DBEdit7, hoje().addDays(30).toString(u"ddMMyyyy"_s));
         }},
        {"Digite o Valor!", form->DBEdit4, [&] { QTest::keyClicks(form->DBEdit4, u"125,50"_s); }},
    };
    // DBEdit3 is the field of no row, so the first focus check cannot pass without the form moving
    // the focus.
    form->DBEdit3->setFocus();
    for (const Passo &passo : passos) {
        dialogos.answerOk();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        ASSERT_FALSE(dialogos.texts().isEmpty());
        EXPECT_EQ(dialogos.texts().last(), QString::fromUtf8(passo.mensagem));
        EXPECT_EQ(QApplication::focusWidget(), passo.campo) << passo.mensagem;
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER"_s), antes) << passo.mensagem;
        passo.completa();
    }
    // With the four fields filled this F5 saves: "nf 77" is stored in capitals and "125,50" as
    // 125.50.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER WHERE DOC = 'NF 77' AND FKCLIENTE = 2 AND VALOR = 125.50 "
                      "AND DTVENCIMENTO = :V"_s, {{u"V"_s, hoje().addDays(30)}}), 1);
}

}  // namespace
}  // namespace kivo::test
