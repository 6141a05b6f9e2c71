#include "app/Tradutor.h"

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
        model.setHeaderData(0, Qt::Horizontal, "CODIGO", Qt::UserRole);
        model.setHeaderData(1, Qt::Horizontal, "DESCRICAO", Qt::UserRole);
        named(grid = new QTableView(&form), "gridItens");
        grid->setModel(&model);
    }

    QString title(int column) const { return model.headerData(column, Qt::Horizontal).toString(); }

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
        if (IsSkipped())
            return;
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

}  // namespace
