/*
 * Tests both directions of the form translator against the TRADUTOR table. GetComponentes looks up
 * a form's objects by form name, object name and language and replaces their texts; SetComponentes
 * walks the same kinds of objects and records the texts they show, skipping those already present.
 * The fixture seeds rows that should match and rows that should not, and a sample form supplies
 * one object of each kind. Both calls return how many texts they changed or recorded, so the
 * expected counts below depend directly on the seeded rows and the sample form.
 */
#include "app/Tradutor.h"

#include "app/GeradorChaves.h"

#include "GuiTestApp.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/money/QStringPrinter.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using kivo::Query;
using kivo::Tradutor;
using kivo::test::TestDatabase;

namespace {

// A form as the screens build them: the design names as object names.
struct FormTeste {
    FormTeste()
    {
        form.setObjectName("FormTeste");
        auto named = [](QObject *o, const char *name) { o->setObjectName(name); };
        named(lblNome = new QLabel("Nome:", &form), "lblNome");
        named(lblVazio = new QLabel("Vazio", &form), "lblVazio");
        named(lblSolto = new QLabel("Solto", &form), "lblSolto");
        named(edtBusca = new QLineEdit("busca", &form), "edtBusca");
        named(btnGravar = new QPushButton("Gravar", &form), "btnGravar");
        named(sbtAjuda = new QToolButton(&form), "sbtAjuda");
        sbtAjuda->setText("Ajuda");
        named(chkAtivo = new QCheckBox("Ativo", &form), "chkAtivo");
        named(pages = new QTabWidget(&form), "pgcCadastro");
        // The page is made without a parent because addTab hands it to the tab widget. Its object
        // name is the key for a translation, while the visible text belongs to the tab.
        auto *dados = new QWidget;
        dados->setObjectName("tabDados");
        pages->addTab(dados, "Dados");
        auto *outros = new QWidget;
        outros->setObjectName("tabOutros");
        pages->addTab(outros, "Outros");
        menu = new QMenu(&form);
        named(actSair = menu->addAction("Sair"), "actSair");
        model.setColumnCount(2);
        model.setHorizontalHeaderLabels({"Código", "Descrição"});
        // The field name kept under UserRole identifies the column: with the grid's own name it
        // forms the key "gridItens.CODIGO". The visible heading cannot serve, since translating
        // changes it.
        model.setHeaderData(0, Qt::Horizontal, "CODIGO", Qt::UserRole);
        model.setHeaderData(1, Qt::Horizontal, "DESCRICAO", Qt::UserRole);
        named(grid = new QTableView(&form), "gridItens");
        grid->setModel(&model);
    }

    QString title(int column) const { return model.headerData(column, Qt::Horizontal).toString(); }

    // Parent of the widgets below, directly or through another widget, so they are deleted with it
    // and the raw pointers own nothing.
    QDialog form;
    QLabel *lblNome, *lblVazio, *lblSolto;
    QLineEdit *edtBusca;
    QPushButton *btnGravar;
    QToolButton *sbtAjuda;
    QCheckBox *chkAtivo;
    QTabWidget *pages;
    QMenu *menu;
    QAction *actSair;
    QStandardItemModel model;
    QTableView *grid;
};

class TradutorTest : public kivo::test::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // seeding would still run.
        if (IsSkipped())
            return;
        // Language 0 is the one used when GetComponentes gets no language argument. The rows for
        // another form and for language 1 must have no effect on such a call.
        const struct {
            int idioma;
            const char *tela, *objeto, *texto;
        } rows[] = {
            {0, "FormTeste", "lblNome", "Name:"},
            {0, "FormTeste", "lblVazio", "   "},  // blank: the design text stays
            {0, "FormTeste", "edtBusca", "search"},
            {0, "FormTeste", "btnGravar", "Save"},
            {0, "FormTeste", "sbtAjuda", "Help"},
            {0, "FormTeste", "chkAtivo", "Active"},  // check boxes are not translated
            {0, "FormTeste", "tabDados", "Data"},
            {0, "FormTeste", "actSair", "Exit"},
            {0, "FormTeste", "gridItens.DESCRICAO", "Description"},
            {0, "OutraTela", "lblSolto", "Loose"},
            {1, "FormTeste", "lblNome", "Nombre:"},
        };
        int codigo = 0;
        for (const auto &r : rows) {
            // The source text is 'x' in each row, unlike the texts on the form, so a translation
            // that arrives proves that the match is made by names.
            Query q(db.connection(), "INSERT INTO TRADUTOR (CODIGO, CODIGO_IDIOMA, TELA, OBJETO, TEXTO_PT_BR, "
                                     "TEXTO_TRADUZIDO) VALUES (:C, :I, :T, :O, 'x', :X)");
            q.setParam("C", ++codigo);
            q.setParam("I", r.idioma);
            q.setParam("T", QString::fromUtf8(r.tela));
            q.setParam("O", QString::fromUtf8(r.objeto));
            q.setParam("X", QString::fromUtf8(r.texto));
            q.exec();
        }
    }

    TestDatabase db;
};

TEST_F(TradutorTest, MatchedNamesTakeTheTranslationAndNothingElseChanges)
{
    FormTeste f;
    // Nine rows belong to this form in language 0; the blank one and the check box do not count,
    // which leaves 7.
    EXPECT_EQ(Tradutor::GetComponentes(db.connection(), &f.form, true), 7);
    EXPECT_EQ(f.lblNome->text(), "Name:");
    EXPECT_EQ(f.edtBusca->text(), "search");
    EXPECT_EQ(f.btnGravar->text(), "Save");
    EXPECT_EQ(f.sbtAjuda->text(), "Help");
    EXPECT_EQ(f.pages->tabText(0), "Data");
    EXPECT_EQ(f.actSair->text(), "Exit");
    EXPECT_EQ(f.title(1), "Description");

    EXPECT_EQ(f.lblVazio->text(), "Vazio");
    EXPECT_EQ(f.lblSolto->text(), "Solto");
    EXPECT_EQ(f.chkAtivo->text(), "Ativo");
    EXPECT_EQ(f.pages->tabText(1), "Outros");
    EXPECT_EQ(f.title(0), QString("Código"));
}

TEST_F(TradutorTest, LanguageSelectsTheRows)
{
    FormTeste f;
    // Language 1 has a single row for this form. The button keeps its design text, so there is no
    // fallback to the language 0 row.
    EXPECT_EQ(Tradutor::GetComponentes(db.connection(), &f.form, true, 1), 1);
    EXPECT_EQ(f.lblNome->text(), "Nombre:");
    EXPECT_EQ(f.btnGravar->text(), "Gravar");
}

TEST_F(TradutorTest, SingleLanguageCompanyReadsNothing)
{
    FormTeste f;
    kivo::Connection closed;  // any query on it would throw
    EXPECT_EQ(Tradutor::GetComponentes(closed, &f.form, false), 0);
    EXPECT_EQ(f.lblNome->text(), "Nome:");
    EXPECT_EQ(f.title(1), QString("Descrição"));
}

// The other way: the form's texts recorded once for a language, then translated through them.
TEST_F(TradutorTest, SetComponentesRecordsEachTextOnceAndTheRecordTranslates)
{
    kivo::GeradorChaves chaves(db.connection());
    FormTeste f;
    f.lblVazio->clear();  // a blank text is not recorded
    // Sorting by object name makes the list independent of the order in which the form's objects
    // are visited.
    const auto registrados = [&](int idioma) {
        Query q(db.connection(), "SELECT OBJETO, TEXTO_PT_BR FROM TRADUTOR WHERE TELA = 'FormTeste' AND CODIGO_IDIOMA = :I "
                                 "ORDER BY OBJETO");
        q.setParam("I", idioma);
        q.open();
        QStringList linhas;
        for (q.first(); !q.eof(); q.next())
            linhas << q.value("OBJETO").toString() + "=" + q.value("TEXTO_PT_BR").toString();
        return linhas;
    };
    // The ten are two labels, the edit, two buttons, two tabs, the action and two column headings;
    // the blank label and the check box are left out. Seven of these already have a row in
    // language 0, which is why only 3 are added there further down.
    EXPECT_EQ(Tradutor::SetComponentes(db.connection(), chaves, &f.form, true, 2), 10);
    EXPECT_EQ(registrados(2), QStringList({"actSair=Sair", "btnGravar=Gravar", "edtBusca=busca",
                                           "gridItens.CODIGO=Código", "gridItens.DESCRICAO=Descrição",
                                           "lblNome=Nome:", "lblSolto=Solto", "sbtAjuda=Ajuda", "tabDados=Dados",
                                           "tabOutros=Outros"}));
    EXPECT_EQ(Tradutor::SetComponentes(db.connection(), chaves, &f.form, true, 2), 0);  // nothing twice
    // Language 0 has rows of its own already: only the objects it lacks are added.
    EXPECT_EQ(Tradutor::SetComponentes(db.connection(), chaves, &f.form, true, 0), 3);  // CODIGO, lblSolto, tabOutros
    // A text of spaces only is refused and reported as false, the same rule that left the cleared
    // label out.
    EXPECT_FALSE(Tradutor::InsereTraducao(db.connection(), chaves, "FormTeste", "lblNovo", "  ", 2));
    EXPECT_TRUE(Tradutor::InsereTraducao(db.connection(), chaves, "FormTeste", "lblNovo", "Novo", 2));

    // Only this one recorded row receives a translation, so the next call returns 1: rows recorded
    // but not yet translated leave their objects alone.
    Query traduz(db.connection(), "UPDATE TRADUTOR SET TEXTO_TRADUZIDO = 'Etiqueta' WHERE TELA = 'FormTeste' "
                                  "AND CODIGO_IDIOMA = 2 AND OBJETO = 'lblSolto'");
    traduz.exec();
    EXPECT_EQ(Tradutor::GetComponentes(db.connection(), &f.form, true, 2), 1);
    EXPECT_EQ(f.lblSolto->text(), "Etiqueta");

    kivo::Connection closed;  // a single-language company records nothing and reads nothing
    EXPECT_EQ(Tradutor::SetComponentes(closed, chaves, &f.form, false, 3), 0);
}

}  // namespace
