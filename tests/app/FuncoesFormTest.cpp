/*
 * Runs the form helpers of FuncoesForm on real widgets: the check of required fields, the sharing
 * of a grid's width among its columns, and the hiding of a tab bar. The required-field tests add
 * controls to one form, and the check walks them in that order and stops at the first empty one. A
 * test that expects a message queues its answer with answerOk() before the call, then reads from
 * dialogs what was shown.
 */
#include "app/FuncoesForm.h"

#include "GuiTestApp.h"
#include "platform/data/DatasetTableModel.h"
#include "platform/data/MemTable.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/money/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using kivo::FieldType;
using kivo::FuncoesForm;
using kivo::ScriptedDialogService;

namespace {

class FuncoesFormTest : public kivo::test::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // A skip in the base's SetUp only leaves that function, so without this check the form
        // would still be prepared.
        if (IsSkipped())
            return;
        new QVBoxLayout(&form);
    }

public:
    // Public because the lambdas of the suffix test call it through a FuncoesFormTest reference,
    // and a test class derived from the fixture cannot reach a protected member that way. The
    // tooltip is the field name shown in the message. A control with no tooltip, or with Tag 0, is
    // not required. The form owns the widget returned.
    template <typename W>
    W *add(const QString &name, const QString &hint, int tag = 5)
    {
        auto *w = new W(&form);
        w->setObjectName(name);
        w->setToolTip(hint);
        w->setProperty("Tag", tag);
        form.layout()->addWidget(w);
        return w;
    }

    QDialog form;
    ScriptedDialogService dialogs;
};

TEST_F(FuncoesFormTest, FilledFormPasses)
{
    add<QLineEdit>("edtNome", "NOME")->setText("Maria");
    auto *combo = add<QComboBox>("cbUf", "UF");
    // Adding items to an empty combo box selects the first one, so the box counts as filled with
    // "PA".
    combo->addItems({"PA", "SP"});
    add<QLineEdit>("edtNada", "")->setText("");  // no hint: not required
    add<QLineEdit>("edtOutro", "OUTRO", 0);  // Tag 0: not required
    EXPECT_TRUE(FuncoesForm::ValidarCamposObrigatorios(&form));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(FuncoesFormTest, OnlyPunctuationCountsAsEmptyAndStopsAtTheFirst)
{
    add<QLineEdit>("edtNome", "NOME")->setText("Ana");
    auto *cpf = add<QLineEdit>("edtCpf", "CPF");
    // Spaces and separators alone are what an unfilled masked field holds, so they must count as
    // empty.
    cpf->setText(" -. ");
    add<QLineEdit>("edtCidade", "CIDADE");  // also empty, but the walk stopped before it
    // The form has to be shown and active for the focus check below to mean anything.
    ASSERT_TRUE(kivo::test::showActive(&form));
    dialogs.answerOk();

    EXPECT_FALSE(FuncoesForm::ValidarCamposObrigatorios(&form));
    ASSERT_EQ(dialogs.shown().size(), 1);
    const auto &shown = dialogs.shown().first();
    EXPECT_EQ(shown.title, "AVISO");
    EXPECT_EQ(shown.type, "AVISO");
    EXPECT_EQ(shown.text, QString("DADOS OBRIGATÓRIOS NÃO PREENCHIDOS O CAMPO CPF É OBRIGATÓRIO"));
    EXPECT_TRUE(shown.iconFile.endsWith("/Icones/aviso.png")) << shown.iconFile.toStdString();
    EXPECT_EQ(form.focusWidget(), cpf);
    EXPECT_TRUE(dialogs.problems().isEmpty());
}

TEST_F(FuncoesFormTest, SuffixDependsOnTheKindOfControl)
{
    struct Case {
        const char *name;
        std::function<QWidget *(FuncoesFormTest &)> make;
        QString suffix;
    };
    const Case cases[] = {
        {"line edit", [](FuncoesFormTest &t) { return t.add<QLineEdit>("e", "CAMPO"); }, " É OBRIGATÓRIO"},
        {"masked edit",
         [](FuncoesFormTest &t) {
             auto *e = t.add<QLineEdit>("e", "CAMPO");
             // The underscore after the semicolon is the blank character. text() leaves blanks
             // out, so the untouched field returns just its separators, "..-", which must count as
             // empty.
             e->setInputMask("999.999.999-99;_");
             return e;
         },
         " é Obrigatório"},
        {"combo box", [](FuncoesFormTest &t) { return t.add<QComboBox>("c", "CAMPO"); }, " É OBRIGATÓRIO"},
        {"look-up combo box",
         [](FuncoesFormTest &t) {
             auto *c = t.add<QComboBox>("c", "CAMPO");
             // This property is what tells a look-up combo box from a plain one; the widget class
             // is the same.
             c->setProperty("Lookup", true);
             return c;
         },
         " é Obrigatório"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *w = c.make(*this);
        dialogs.answerOk();
        EXPECT_FALSE(FuncoesForm::ValidarCamposObrigatorios(&form));
        EXPECT_EQ(dialogs.texts().last(), QString("DADOS OBRIGATÓRIOS NÃO PREENCHIDOS O CAMPO CAMPO") + c.suffix);
        // Left on the form, this empty control would stop the next walk before it reached the new
        // one.
        delete w;
    }
    EXPECT_TRUE(dialogs.problems().isEmpty());
}

TEST_F(FuncoesFormTest, HiddenControlsAreSkippedAndDisabledOnesKeepNoFocus)
{
    // hide() marks the control as hidden by itself. That differs from a control on a form not
    // shown yet, which is still checked, as the suffix test relies on.
    add<QLineEdit>("edtEscondido", "ESCONDIDO")->hide();
    auto *disabled = add<QLineEdit>("edtDesabilitado", "DESABILITADO");
    disabled->setEnabled(false);
    ASSERT_TRUE(kivo::test::showActive(&form));
    dialogs.answerOk();
    EXPECT_FALSE(FuncoesForm::ValidarCamposObrigatorios(&form));
    EXPECT_EQ(dialogs.texts(), QStringList({"DADOS OBRIGATÓRIOS NÃO PREENCHIDOS O CAMPO DESABILITADO É OBRIGATÓRIO"}));
    // A disabled control is still required and reported, but it cannot take the focus, so the
    // check must not count on moving there.
    EXPECT_NE(form.focusWidget(), disabled);
}

TEST_F(FuncoesFormTest, GridColumnsShareTheFreeWidthByFieldSize)
{
    kivo::MemTable table;
    // The field sizes 10 and 30 are the weights: of 80 free pixels, 80 x 10 / 40 = 20 go to the
    // first column and 60 to the second.
    table.addField("CODIGO", FieldType::String, -1, 10);
    table.addField("NOME", FieldType::String, -1, 30);
    table.open();
    kivo::DatasetTableModel model(table);
    model.addColumn("CODIGO", "Código");
    model.addColumn("NOME", "Nome");
    QTableView grid;
    grid.setModel(&model);
    grid.resize(400, 200);
    grid.show();

    const QFontMetrics metrics = grid.horizontalHeader()->fontMetrics();
    // A column starts from the width of its title plus one letter 'A'; only the rest of the width
    // is shared.
    const int titleCodigo = metrics.horizontalAdvance("Código") + metrics.horizontalAdvance('A');
    const int titleNome = metrics.horizontalAdvance("Nome") + metrics.horizontalAdvance('A');
    FuncoesForm::AjustarColunasGrid(&grid, &table);  // shows the scroll bar first
    // Make the cells' width leave exactly 80 free pixels.
    grid.resize(grid.width() + (titleCodigo + titleNome + 80 - grid.viewport()->width()), 200);
    // The expected widths hold only if exactly 80 pixels are free, so the test stops if the resize
    // did not give that.
    ASSERT_EQ(grid.viewport()->width(), titleCodigo + titleNome + 80);

    FuncoesForm::AjustarColunasGrid(&grid, &table);
    EXPECT_EQ(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(0), titleCodigo + 20);
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(1), titleNome + 60);

    // Without the dataset every column weighs 1.
    FuncoesForm::AjustarColunasGrid(&grid);
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(0), titleCodigo + 40);
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(1), titleNome + 40);
}

TEST_F(FuncoesFormTest, GridOfWeightlessFieldsSplitsTheWidth)
{
    kivo::MemTable table;
    table.addField("QTD", FieldType::Integer);
    table.addField("DATA", FieldType::Date);
    table.open();
    kivo::DatasetTableModel model(table);
    model.addColumn("QTD", "Qtd");
    model.addColumn("DATA", "Data");
    QTableView grid;
    grid.setModel(&model);
    grid.resize(400, 200);
    FuncoesForm::AjustarColunasGrid(&grid, &table);
    // Fields without a size give no weights to share by, so the width is split evenly. The titles
    // play no part here: the width of six letters 'A' is taken off the grid's 400 pixels, and each
    // column gets half of the rest.
    const int expected = (400 - grid.horizontalHeader()->fontMetrics().horizontalAdvance("AAAAAA")) / 2;
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(0), expected);
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(1), expected);
}

TEST_F(FuncoesFormTest, OcultarTabsHidesTheTabsAndShowsTheFirstPage)
{
    QTabWidget pages;
    pages.addTab(new QWidget, "Dados");
    pages.addTab(new QWidget, "Endereço");
    // Starting on the second page makes the final check of index 0 prove a change.
    pages.setCurrentIndex(1);
    // On pages never shown, the tab bar would be invisible anyway and the check below would pass
    // for nothing.
    pages.show();
    FuncoesForm::OcultarTabs(&pages);
    EXPECT_FALSE(pages.tabBar()->isVisible());
    EXPECT_EQ(pages.currentIndex(), 0);
}

}  // namespace
