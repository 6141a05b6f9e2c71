/*
 * Exercises the rights and profile administration end to end: the tests drive the real windows and
 * service against a demo database, then read the rights tables back. Each one creates profiles and
 * users with the fixture, logs in, changes marks or profile rows, saves, and compares what is
 * stored; some log in again to see what opens. The rights fixtures work on node lists that mirror
 * the editor's trees, where a mark is 0 for blocked, 1 for the user's own grant and 2 for a grant
 * through the profile. Modal dialogs need their answers queued before the click that opens them.
 */
#include "AdminFixture.h"

#include "access/TFrame_Profile.h"
#include "access/TUCFrame_User.h"
#include "access/TfrmIncluirPerfil.h"
#include "access/UCAdminDireitos.h"
#include "access/UCAdminPerfis.h"
#include "access/UCGrade.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

using namespace kivo;
using namespace kivo::test;
using namespace Qt::StringLiterals;

namespace {

// Helpers for the actions page, which find a node by its rights name. Group nodes are skipped, so
// a category can't be mistaken for an action.
class AdminDireitos : public AdminFixture {
protected:
    // The mark of an action, or -1 when no node carries the name; as -1 is none of the marks, a
    // missing node fails the comparison instead of passing as blocked.
    int marcaDe(const TUserPermis *editor, const QString &acao)
    {
        for (const auto &n : editor->nos())
            if (!n.grupo && n.nome == acao)
                return n.marca;
        return -1;
    }
    // Selects the tree node of the action and presses space on it.
    void espaco(TUserPermis *editor, const QString &acao)
    {
        // The tree iterator goes parent first, and i counts along with it; this works because
        // nos() holds one entry per tree node, groups included, in that same order.
        QTreeWidgetItemIterator it(editor->TreeAction);
        int i = 0;
        for (; *it; ++it, ++i) {
            if (!editor->nos()[i].grupo && editor->nos()[i].nome == acao) {
                editor->TreeAction->setCurrentItem(*it);
                QTest::keyClick(editor->TreeAction, Qt::Key_Space);
                return;
            }
        }
        // Marks the test as failed without leaving it, so the checks that follow still run and
        // show what state the editor was in.
        ADD_FAILURE() << "no node " << acao.toStdString();
    }
};

TEST_F(AdminDireitos, TheEditorMarksProfileRightsAndSavesOnlyTheUsersOwn)
{
    // Three actions in one category give the order check below something to sort: Cancelar,
    // Desconto, Finalizar, not the order in which they are set here.
    janela.acao(u"Action_Finalizar"_s)->setProperty("category", u"Venda"_s);
    janela.acao(u"Action_Cancelar"_s)->setProperty("category", u"Venda"_s);
    janela.acao(u"Action_Desconto"_s)->setProperty("category", u"Venda"_s);
    const int caixa = criaPerfil(u"CAIXA"_s, {u"Action_Finalizar"_s});
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s, caixa, {u"Action_Cancelar"_s});
    entraSuporte();
    TUserPermis *editor = TUserPermis::Abre(*uc, ana, false, u"ANA"_s, &janela);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(TUserPermis::Abre(*uc, ana, false, u"ANA"_s, &janela), editor);  // one editor at a time
    // One action for each mark: Finalizar comes only from CAIXA, Cancelar is ANA's own row, and
    // Desconto is held by neither.
    EXPECT_EQ(marcaDe(editor, u"Action_Finalizar"_s), UCAdminDireitos::PeloPerfil);
    EXPECT_EQ(marcaDe(editor, u"Action_Cancelar"_s), UCAdminDireitos::Liberado);
    EXPECT_EQ(marcaDe(editor, u"Action_Desconto"_s), UCAdminDireitos::Bloqueado);

    // Sorted by category, then name; one category node per category.
    QStringList venda;
    int categoriasVenda = 0;
    // The list is flat: a group's items are the entries after it up to the next group. Counting
    // the groups titled "Venda" as well catches a category that was split in two.
    for (int i = 0; i < editor->nos().size(); ++i) {
        const auto &n = editor->nos()[i];
        if (n.grupo && n.titulo == u"Venda"_s) {
            ++categoriasVenda;
            for (int j = i + 1; j < editor->nos().size() && !editor->nos()[j].grupo; ++j)
                venda << editor->nos()[j].nome;
        }
    }
    EXPECT_EQ(categoriasVenda, 1);
    EXPECT_EQ(venda, (QStringList{u"Action_Cancelar"_s, u"Action_Desconto"_s, u"Action_Finalizar"_s}));

    espaco(editor, u"Action_Finalizar"_s);  // through the profile: nothing changes
    espaco(editor, u"Action_Desconto"_s);
    espaco(editor, u"Action_Cancelar"_s);
    EXPECT_EQ(marcaDe(editor, u"Action_Finalizar"_s), UCAdminDireitos::PeloPerfil);
    EXPECT_EQ(marcaDe(editor, u"Action_Desconto"_s), UCAdminDireitos::Liberado);
    EXPECT_EQ(marcaDe(editor, u"Action_Cancelar"_s), UCAdminDireitos::Bloqueado);
    editor->BtGrava->click();
    // No event loop runs in the test body, so pending deferred deletions are delivered by hand
    // before asking whether an editor is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TUserPermis::aberto(), nullptr);
    // Finalizar gets no row of its own although it is released, because the profile grants it;
    // Cancelar's row is gone and Desconto's is new.
    EXPECT_EQ(direitosDe(ana), QStringList{u"Action_Desconto"_s});
}

TEST_F(AdminDireitos, LiberarReleasesEveryActionAndBlockingAllSavesNothing)
{
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s, 0, {u"Action_Cancelar"_s});
    // A right on a form's control lives in UCTABRIGHTSEX, apart from the actions in UCTABRIGHTS,
    // so the save has two tables to clear.
    uc->AddRightEX(ana, uc->ApplicationID, u"FormPrincipal"_s, u"btnCaixa"_s);
    // Written with plain SQL because the row must belong to another module, "Retaguarda", which
    // the save has to leave alone.
    executa(u"INSERT INTO UCTABRIGHTS (UCIDUSER, UCMODULE, UCCOMPNAME, UCKEY) VALUES (:ID, 'Retaguarda', 'mnuX', 'k')"_s,
            {{u"ID"_s, ana}});
    entraSuporte();
    TUserPermis *editor = TUserPermis::Abre(*uc, ana, false, u"ANA"_s, &janela);
    ASSERT_NE(editor, nullptr);
    editor->BtLibera->click();
    // Group nodes keep the PeloPerfil mark even when everything is released; only the items under
    // them change.
    for (const auto &n : editor->nos())
        EXPECT_EQ(n.marca, n.grupo ? int(UCAdminDireitos::PeloPerfil) : int(UCAdminDireitos::Liberado)) << n.nome.toStdString();
    editor->BtBloqueia->click();
    editor->BtGrava->click();
    // Every row of this application went; the other application's row stays.
    EXPECT_EQ(direitosDe(ana), QStringList{u"mnuX"_s});
    // The control's row goes too, even though this test never registers that control with
    // ExtraRights.
    EXPECT_EQ(conta(u"UCTABRIGHTSEX WHERE UCIDUSER = "_s + QString::number(ana)), 0);
}

TEST_F(AdminDireitos, ARightsChangeTakesEffectAtTheNextLoginAndASaveIsAllOrNothing)
{
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s, 0, {u"Action_Cancelar"_s});
    entraSuporte();
    UCAdminDireitos servico(*uc);
    // The second argument tells whether the id is a profile; ANA is a user, so it is false.
    auto nos = servico.montaAcoes(ana, false);
    UCAdminDireitos::marcaTodos(nos, UCAdminDireitos::Bloqueado);
    // From everything blocked, one toggle leaves Finalizar as the only released action, and grava
    // must then drop the old Cancelar row.
    for (int i = 0; i < nos.size(); ++i)
        if (nos[i].nome == u"Action_Finalizar"_s)
            UCAdminDireitos::alterna(nos, i);
    servico.grava(ana, nos);
    EXPECT_EQ(direitosDe(ana), QStringList{u"Action_Finalizar"_s});

    // A name longer than the column fails the second insert: the first stays undone.
    UCAdminDireitos::marcaTodos(nos, UCAdminDireitos::Liberado);
    // Appended last, after valid released actions, so that rows have already been written when
    // this one fails.
    nos.append({false, UCAdminDireitos::Liberado, QString(60, u'X'), u"x"_s});
    EXPECT_ANY_THROW(servico.grava(ana, nos));
    // Still the result of the previous save: neither the removal of the old rows nor the inserts
    // before the failure may survive.
    EXPECT_EQ(direitosDe(ana), QStringList{u"Action_Finalizar"_s});

    // The rights in force are those applied at login, and entra calls ApplyRights after checking
    // the password, so the saved change shows here.
    entra(u"ANA"_s, u"Q7R3T9"_s);
    EXPECT_EQ(janela.habilitadas(), QStringList{u"Action_Finalizar"_s});
}

// A main menu of the sale screen's kind: Cadastros > Clientes, a separator, Cadastros >
// Relatórios > Vendas and Caixa; Ajuda without items.
struct MenuDaTela {
    // Every item gets an object name because the rights of a main menu are stored under it. Ajuda
    // is a plain action on the bar, with no menu of its own.
    explicit MenuDaTela(QWidget *janela)
    {
        barra = new QMenuBar(janela);
        cadastros = barra->addMenu(u"&Cadastros"_s);
        cadastros->setObjectName(u"mnuCadastros"_s);
        clientes = cadastros->addAction(u"&Clientes"_s);
        clientes->setObjectName(u"mnuClientes"_s);
        cadastros->addSeparator();
        relatorios = cadastros->addMenu(u"Relatórios"_s);
        relatorios->setObjectName(u"mnuRelatorios"_s);
        vendas = relatorios->addAction(u"Vendas"_s);
        vendas->setObjectName(u"mnuVendas"_s);
        caixa = relatorios->addAction(u"Caixa"_s);
        caixa->setObjectName(u"mnuCaixa"_s);
        ajuda = barra->addAction(u"Ajuda"_s);
        ajuda->setObjectName(u"mnuAjuda"_s);
    }
    // Plain pointers without ownership: the bar is a child of the window passed in, so the struct
    // may go out of scope without deleting the menu.
    QMenuBar *barra;
    QMenu *cadastros, *relatorios;
    QAction *clientes, *vendas, *caixa, *ajuda;
};

// Adds helpers that take a tree together with its node list, so the menu, controls and actions
// pages can be checked in the same way.
class EditorArvores : public AdminDireitos {
protected:
    // Marks of a tree's nodes by their rights names, in tree order.
    static QStringList marcas(const QList<UCAdminDireitos::No> &nos)
    {
        // Gives strings such as "mnuCaixa=2", so that one comparison covers names, marks and order
        // at once.
        QStringList r;
        for (const auto &n : nos)
            r << u"%1=%2"_s.arg(n.nome).arg(n.marca);
        return r;
    }
    // The tree's captions, indented by depth.
    static QStringList titulos(const QTreeWidget *arvore)
    {
        QStringList r;
        // The iterator only accepts a non-const tree, hence the cast; nothing is changed through
        // it.
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(arvore)); *it; ++it) {
            // Depth is the number of parents, at two spaces each: Vendas under Relatórios under
            // Cadastros has two parents and becomes "    Vendas".
            int nivel = 0;
            for (auto *p = (*it)->parent(); p; p = p->parent())
                ++nivel;
            r << QString(nivel * 2, u' ') + (*it)->text(0);
        }
        return r;
    }
    // The space bar on the node with this rights name (the nth of that name).
    void espacoEm(TUserPermis *editor, QTreeWidget *arvore, const QList<UCAdminDireitos::No> &nos, const QString &nome)
    {
        // Acts on the first match in tree order and stops. Where two forms have a control of the
        // same name, only the first one listed can be reached this way.
        for (QTreeWidgetItemIterator it(arvore); *it; ++it) {
            // The editor maps a tree item to its place in the node list; a negative index means no
            // entry, and must be ruled out before nos is read.
            const int i = editor->indiceDe(arvore, *it);
            if (i >= 0 && nos[i].nome == nome) {
                arvore->setCurrentItem(*it);
                QTest::keyClick(arvore, Qt::Key_Space);
                return;
            }
        }
        ADD_FAILURE() << "no node " << nome.toStdString();
    }
    // A page the editor has nothing to show on is hidden as a tab, not removed, so indexOf still
    // finds it.
    bool pagina(TUserPermis *editor, QWidget *p) { return editor->PC->isTabVisible(editor->PC->indexOf(p)); }
};

// The main menu's items in the editor: released with the items above them, blocked with
// those below, saved by name, and at the next login they open exactly the way to them.
TEST_F(EditorArvores, MenuItemsAreReleasedWithTheirWayAndBlockedWithTheirBranch)
{
    MenuDaTela menu(&janela);
    // Set before the editor opens, since this is where its menu page takes the items from.
    uc->ControlRight.MainMenu = menu.barra;
    // The profile grants Caixa alone, without Relatórios or Cadastros above it, to show that a
    // profile's grant doesn't mark the way to it.
    const int gerencia = criaPerfil(u"GERENCIA"_s, {u"mnuCaixa"_s});
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s, gerencia, {u"mnuAjuda"_s});
    entraSuporte();
    TUserPermis *editor = TUserPermis::Abre(*uc, ana, false, u"ANA"_s, &janela);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(pagina(editor, editor->PageMenu));
    EXPECT_TRUE(pagina(editor, editor->PageAction));
    EXPECT_FALSE(pagina(editor, editor->PageControls));
    EXPECT_EQ(editor->PC->currentWidget(), editor->PageAction);
    // The separator leaves no node, and the "&" of the shortcuts is not shown.
    EXPECT_EQ(titulos(editor->TreeMenu),
              (QStringList{u"Cadastros"_s, u"  Clientes"_s, u"  Relatórios"_s, u"    Vendas"_s, u"    Caixa"_s, u"Ajuda"_s}));
    EXPECT_EQ(marcas(editor->nosMenu()), (QStringList{u"mnuCadastros=0"_s, u"mnuClientes=0"_s, u"mnuRelatorios=0"_s,
                                                      u"mnuVendas=0"_s, u"mnuCaixa=2"_s, u"mnuAjuda=1"_s}));

    editor->PC->setCurrentWidget(editor->PageMenu);
    espacoEm(editor, editor->TreeMenu, editor->nosMenu(), u"mnuVendas"_s);
    // Releasing Vendas pulls up its parents Relatórios and Cadastros from 0 to 1, while its
    // sibling Clientes stays at 0.
    EXPECT_EQ(marcas(editor->nosMenu()), (QStringList{u"mnuCadastros=1"_s, u"mnuClientes=0"_s, u"mnuRelatorios=1"_s,
                                                      u"mnuVendas=1"_s, u"mnuCaixa=2"_s, u"mnuAjuda=1"_s}));
    // Blocking the top blocks its branch; what the profile releases stays released.
    espacoEm(editor, editor->TreeMenu, editor->nosMenu(), u"mnuCadastros"_s);
    EXPECT_EQ(marcas(editor->nosMenu()), (QStringList{u"mnuCadastros=0"_s, u"mnuClientes=0"_s, u"mnuRelatorios=0"_s,
                                                      u"mnuVendas=0"_s, u"mnuCaixa=2"_s, u"mnuAjuda=1"_s}));
    // Space on an item the profile grants changes nothing, neither here nor on the items above it.
    espacoEm(editor, editor->TreeMenu, editor->nosMenu(), u"mnuCaixa"_s);
    EXPECT_EQ(editor->nosMenu()[4].marca, int(UCAdminDireitos::PeloPerfil));
    // Released once more after the branch was blocked, so that the save has a path to store.
    espacoEm(editor, editor->TreeMenu, editor->nosMenu(), u"mnuVendas"_s);
    editor->BtGrava->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TUserPermis::aberto(), nullptr);
    // Four own rows: Ajuda from before, and Vendas with its two parents. Caixa has none, being the
    // profile's.
    EXPECT_EQ(direitosDe(ana), (QStringList{u"mnuAjuda"_s, u"mnuCadastros"_s, u"mnuRelatorios"_s, u"mnuVendas"_s}));

    entra(u"ANA"_s, u"Q7R3T9"_s);
    EXPECT_TRUE(menu.vendas->isEnabled());
    // Caixa opens through the profile's right, Vendas through ANA's own, and Clientes, granted by
    // neither, stays disabled.
    EXPECT_TRUE(menu.caixa->isEnabled());
    EXPECT_FALSE(menu.clientes->isEnabled());
}

// A menu bar's groups take the main menu's place: groups by their group names, items by their
// actions' names; a top item without items is left out.
TEST_F(EditorArvores, TheMenuBarsGroupsAreGrantedByTheirGroupNames)
{
    MenuDaTela menu(&janela);
    QAction *finalizar = janela.acao(u"Action_Finalizar"_s);
    // The same QAction now sits in the menu and among the window's actions, so it turns up on two
    // pages of the editor under one rights name.
    menu.relatorios->addAction(finalizar);
    uc->ControlRight.ActionMainMenuBar = menu.barra;
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    entraSuporte();
    TUserPermis *editor = TUserPermis::Abre(*uc, ana, false, u"ANA"_s, &janela);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(pagina(editor, editor->PageMenu));
    // Groups are stored under character 1, the letter G and the caption as written, "&" included,
    // which keeps them apart from the object names of items.
    const QString g = QString(QChar(1)) + u"G"_s;
    EXPECT_EQ(marcas(editor->nosMenu()),
              (QStringList{g + u"&Cadastros=0"_s, u"mnuClientes=0"_s, g + u"Relatórios=0"_s, u"mnuVendas=0"_s,
                           u"mnuCaixa=0"_s, u"Action_Finalizar=0"_s}));
    editor->PC->setCurrentWidget(editor->PageMenu);
    // The groups above are released along with the item, which is why two group names are among
    // the expected rows.
    espacoEm(editor, editor->TreeMenu, editor->nosMenu(), u"Action_Finalizar"_s);
    // Released in the menu and in the actions page alike: one row.
    espacoEm(editor, editor->TreeAction, editor->nos(), u"Action_Finalizar"_s);
    editor->BtGrava->click();
    QStringList esperados{u"Action_Finalizar"_s, g + u"&Cadastros"_s, g + u"Relatórios"_s};
    // direitosDe returns its rows ordered by name, so the expected list is put in order as well.
    esperados.sort();
    EXPECT_EQ(direitosDe(ana), esperados);

    entra(u"ANA"_s, u"Q7R3T9"_s);
    // A group shows or hides through its menu's own action; the menu object itself is a popup and
    // says nothing about the bar.
    EXPECT_TRUE(menu.cadastros->menuAction()->isVisible());
    EXPECT_TRUE(menu.relatorios->menuAction()->isVisible());
    EXPECT_TRUE(finalizar->isEnabled());
}

// The controls of other forms by group, released by their form and name together; the window
// waits while it saves and releases and blocks only the page in front.
TEST_F(EditorArvores, ControlsAreGrantedByFormAndNameAndTheWindowWaitsWhileSaving)
{
    // The arguments are form, component, caption and group. Two forms register a btnExcluir, so
    // the component's name alone can't identify a control.
    uc->ExtraRights.Add(u"FormClientes"_s, u"btnExcluir"_s, u"Excluir cliente"_s, u"&Clientes"_s);
    uc->ExtraRights.Add(u"FormClientes"_s, u"btnLimite"_s, u"Alterar limite"_s, u"&Clientes"_s);
    uc->ExtraRights.Add(u"FormCaixa"_s, u"btnExcluir"_s, u"Excluir lançamento"_s, u"Caixa"_s);
    const int gerencia = criaPerfil(u"GERENCIA"_s, {});
    // Only FormCaixa's btnExcluir is granted by the profile; the one on FormClientes must not pick
    // up its mark.
    uc->AddRightEX(gerencia, uc->ApplicationID, u"FormCaixa"_s, u"btnExcluir"_s);
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s, gerencia, {u"Action_Cancelar"_s});
    // The same component name on another form is another control.
    uc->AddRightEX(ana, uc->ApplicationID, u"FormClientes"_s, u"btnLimite"_s);
    entraSuporte();
    TUserPermis *editor = TUserPermis::Abre(*uc, ana, false, u"ANA"_s, &janela);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(pagina(editor, editor->PageControls));
    EXPECT_FALSE(pagina(editor, editor->PageMenu));
    // Sorted by the groups' names as written ("&" first), then caption.
    EXPECT_EQ(titulos(editor->TreeControls), (QStringList{u"Clientes"_s, u"  Alterar limite"_s, u"  Excluir cliente"_s,
                                                          u"Caixa"_s, u"  Excluir lançamento"_s}));
    // Group nodes are all named "Grupo" with mark 2. Within Clientes the caption decides the
    // order, so "Alterar limite" comes before "Excluir cliente".
    EXPECT_EQ(marcas(editor->nosControles()), (QStringList{u"Grupo=2"_s, u"btnLimite=1"_s, u"btnExcluir=0"_s,
                                                           u"Grupo=2"_s, u"btnExcluir=2"_s}));

    editor->PC->setCurrentWidget(editor->PageControls);
    editor->BtLibera->click();
    EXPECT_EQ(marcas(editor->nosControles()), (QStringList{u"Grupo=2"_s, u"btnLimite=1"_s, u"btnExcluir=1"_s,
                                                           u"Grupo=2"_s, u"btnExcluir=2"_s}));
    // The actions page was not in front: untouched.
    EXPECT_EQ(std::count_if(editor->nos().begin(), editor->nos().end(),
                            [](const auto &n) { return n.marca == UCAdminDireitos::Liberado; }),
              1);
    // Blocks btnLimite again, leaving FormClientes' btnExcluir as the only own grant to save.
    espacoEm(editor, editor->TreeControls, editor->nosControles(), u"btnLimite"_s);

    QStringList estados;
    // Runs before each statement, in the middle of the save, which is the only moment the waiting
    // state can be seen. The flags print as 0 or 1.
    gravador.aoExecutar = [&](const QString &) {
        estados << u"%1 %2 %3"_s.arg(editor->windowTitle()).arg(editor->isEnabled()).arg(editor->BtGrava->isEnabled());
    };
    editor->BtGrava->click();
    // The hook holds references to locals of this test, and would also record statements that are
    // not part of the save.
    gravador.aoExecutar = nullptr;
    ASSERT_FALSE(estados.isEmpty());
    // Folding equal entries into one proves that the window was waiting at every statement, not
    // just at the first.
    estados.removeDuplicates();
    EXPECT_EQ(estados, QStringList{u"Waiting... 0 0"_s});
    const UCDataset ex = consulta(u"SELECT UCFORMNAME, UCCOMPNAME FROM UCTABRIGHTSEX WHERE UCIDUSER = :ID"_s, {{u"ID"_s, ana}});
    // A single row: btnLimite was blocked, and FormCaixa's btnExcluir belongs to the profile.
    ASSERT_EQ(ex.count(), 1);
    EXPECT_EQ(ex.texto(0, u"UCFORMNAME"_s) + u"."_s + ex.texto(0, u"UCCOMPNAME"_s), u"FormClientes.btnExcluir"_s);
    EXPECT_EQ(direitosDe(ana), QStringList{u"Action_Cancelar"_s});
}

// A save that fails leaves the window as it was, open, with its marks.
TEST_F(EditorArvores, AFailedSaveGivesTheWindowBack)
{
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    entraSuporte();
    TUserPermis *editor = TUserPermis::Abre(*uc, ana, false, u"ANA"_s, &janela);
    ASSERT_NE(editor, nullptr);
    const QString titulo = editor->windowTitle();
    editor->BtLibera->click();
    // Only inserts fail and other statements still run, so the save breaks off partway through.
    gravador.aoExecutar = [](const QString &sql) {
        if (sql.startsWith(u"INSERT"_s, Qt::CaseInsensitive))
            throw EUserControl(u"sem espaço no banco"_s);
    };
    // Queued before the click, because the failure is shown in a message that would otherwise wait
    // for an answer.
    dialogos.answerOk();
    editor->BtGrava->click();
    gravador.aoExecutar = nullptr;
    // It must be the same window, not a new one, so the marks set by hand are not lost.
    EXPECT_EQ(TUserPermis::aberto(), editor);
    EXPECT_EQ(editor->windowTitle(), titulo);
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_TRUE(editor->BtGrava->isEnabled());
    EXPECT_TRUE(direitosDe(ana).isEmpty());
}

TEST_F(AdminDireitos, NobodyEditsTheirOwnRightsOrTheirOwnProfiles)
{
    const int gerente = criaPerfil(u"GERENTE"_s, {u"Action_CadastrarUsuario"_s});
    const int adm = criaUsuario(u"ADM"_s, u"X8P2M4"_s, gerente);
    entra(u"ADM"_s, u"X8P2M4"_s);
    // ADM does hold the right to manage users, so the refusals below come from whose rights they
    // are, not from a missing permission.
    ASSERT_TRUE(uc->TemDireito(u"Action_CadastrarUsuario"_s));
    UCAdminDireitos servico(*uc);
    // Both ways of raising one's own rights: the user's row, and the profile that user belongs to.
    for (const int id : {adm, gerente}) {
        auto nos = servico.montaAcoes(id, id == gerente);
        UCAdminDireitos::marcaTodos(nos, UCAdminDireitos::Liberado);
        // The service refuses by itself, so the rule holds even for a caller that never opens the
        // editor.
        EXPECT_THROW(servico.grava(id, nos), EUserControl) << id;
        EXPECT_THROW(TUserPermis::Abre(*uc, id, id == gerente, u"x"_s, &janela), EUserControl);
    }
    EXPECT_EQ(direitosDe(adm), QStringList());
    EXPECT_EQ(direitosDe(gerente), QStringList{u"Action_CadastrarUsuario"_s});
    // Nor copies another profile onto their own.
    criaPerfil(u"TUDO"_s, {u"Action_Desconto"_s, u"Action_CadastrarUsuario"_s});
    EXPECT_THROW(UCAdminPerfis(*uc).copia(gerente, u"TUDO"_s), EUserControl);
    EXPECT_EQ(direitosDe(gerente), QStringList{u"Action_CadastrarUsuario"_s});
}

// Helpers to reach the profiles page and to answer its name dialog.
class AdminPerfis : public AdminFixture {
protected:
    // Null when the administration window didn't open or shows another page, so callers assert on
    // it before use.
    TFrame_Profile *paginaPerfis()
    {
        TFormUserPerf *janelaAdm = abreAdministracao();
        if (!janelaAdm)
            return nullptr;
        janelaAdm->SpeedPerfilClick();
        return qobject_cast<TFrame_Profile *>(janelaAdm->FrmFrame);
    }
    void digitaPerfil(const QString &nome)
    {
        // The answer runs later, while the dialog is open, so the name is captured by value.
        quandoModalUC<TfrmIncluirPerfil>([nome](TfrmIncluirPerfil *d) {
            QTest::keyClicks(d->EditDescricao, nome);
            QTest::keyClick(d->EditDescricao, Qt::Key_Return);
            // A refused name leaves the dialog open, and its modal loop would never return; an
            // accepted one has already closed it.
            if (d->isVisible())
                d->reject();
        });
    }
    int perfis() { return conta(u"UCTABUSERS WHERE UCTYPEREC = 'P'"_s); }
};

TEST_F(AdminPerfis, NamesAreRequiredAndUniqueAndANewIdFollowsTheLargest)
{
    criaPerfil(u"Caixa"_s, {});
    criaUsuario(u"ANA"_s, u"Q7R3T9"_s);
    entraSuporte();
    TFrame_Profile *pagina = paginaPerfis();
    ASSERT_NE(pagina, nullptr);
    // Users and profiles share one table and one run of ids, so the largest is taken over both
    // kinds.
    const int maior = consulta(u"SELECT MAX(UCIDUSER) AS N FROM UCTABUSERS"_s).inteiro(0, u"N"_s);
    // Refused in turn: only blanks, the taken name in another case, and the taken name with spaces
    // around it.
    for (const QString &nome : {u"   "_s, u"CAIXA"_s, u" caixa "_s}) {
        dialogos.answerOk();
        digitaPerfil(nome);
        pagina->BtnAddPer->click();
    }
    EXPECT_EQ(perfis(), 1);
    digitaPerfil(u"Gerente"_s);
    pagina->BtnAddPer->click();
    EXPECT_EQ(consulta(u"SELECT UCIDUSER FROM UCTABUSERS WHERE UCUSERNAME = 'Gerente'"_s).inteiro(0, u"UCIDUSER"_s), maior + 1);
    EXPECT_EQ(pagina->DbGridPerf->textoAtual(u"Nome"_s), u"Gerente"_s);
    // Renaming onto another's name is refused too.
    dialogos.answerOk();
    // The dialog opens with the current name in it, so it is cleared first; the final reject
    // closes it after the refusal.
    quandoModalUC<TfrmIncluirPerfil>([](TfrmIncluirPerfil *d) {
        d->EditDescricao->clear();
        QTest::keyClicks(d->EditDescricao, u"caixa"_s);
        d->btGravar->click();
        d->reject();
    });
    pagina->BtnAltPer->click();
    EXPECT_EQ(conta(u"UCTABUSERS WHERE UCUSERNAME = 'Gerente'"_s), 1);
}

TEST_F(AdminPerfis, DeletingAsksOnlyWhenInUseAndLeavesNoOrphans)
{
    // LIVRE has no users and USADO has ANA, which is what decides whether a deletion asks first.
    const int livre = criaPerfil(u"LIVRE"_s, {u"Action_Finalizar"_s});
    const int usado = criaPerfil(u"USADO"_s, {u"Action_Finalizar"_s});
    uc->AddRightEX(usado, uc->ApplicationID, u"FormPrincipal"_s, u"btnCaixa"_s);
    const int ana = criaUsuario(u"ANA"_s, u"Q7R3T9"_s, usado);
    entraSuporte();
    TFrame_Profile *pagina = paginaPerfis();
    ASSERT_NE(pagina, nullptr);
    pagina->DbGridPerf->seleciona(u"IdUser"_s, livre);
    pagina->BtnExcPer->click();  // nothing asked
    EXPECT_EQ(conta(u"UCTABUSERS WHERE UCIDUSER = "_s + QString::number(livre)), 0);

    pagina->DbGridPerf->seleciona(u"IdUser"_s, usado);
    dialogos.answerNo();
    pagina->BtnExcPer->click();
    EXPECT_EQ(dialogos.shown().last().text, u"Existem usuários com o perfil \"USADO\". Confirma excluir?"_s);
    EXPECT_EQ(conta(u"UCTABUSERS WHERE UCIDUSER = "_s + QString::number(usado)), 1);
    dialogos.answerYes();
    pagina->BtnExcPer->click();
    // Rows must be gone from all three tables, as ids follow the largest one and a later profile
    // could inherit rights left behind.
    for (const int id : {livre, usado}) {
        EXPECT_EQ(conta(u"UCTABUSERS WHERE UCIDUSER = "_s + QString::number(id)), 0);
        EXPECT_EQ(conta(u"UCTABRIGHTS WHERE UCIDUSER = "_s + QString::number(id)), 0);
        EXPECT_EQ(conta(u"UCTABRIGHTSEX WHERE UCIDUSER = "_s + QString::number(id)), 0);
    }
    // The user stays and loses the link: UCPROFILE becomes null instead of pointing at a deleted
    // profile.
    EXPECT_TRUE(consulta(u"SELECT UCPROFILE FROM UCTABUSERS WHERE UCIDUSER = :ID"_s, {{u"ID"_s, ana}})
                    .valor(0, u"UCPROFILE"_s)
                    .isNull());
}

TEST_F(AdminPerfis, ACopyTakesTheExactNameAndReplacesOnlyThisApplicationsRights)
{
    const int origem = criaPerfil(u"CAIXA_1"_s, {u"Action_Finalizar"_s, u"Action_Cancelar"_s});
    uc->AddRightEX(origem, uc->ApplicationID, u"FormPrincipal"_s, u"btnCaixa"_s);
    criaPerfil(u"CAIXAX1"_s, {u"Action_Desconto"_s});  // what "CAIXA_1" would match as a pattern
    const int destino = criaPerfil(u"NOVO"_s, {u"Action_Ajuda"_s});
    executa(u"INSERT INTO UCTABRIGHTS (UCIDUSER, UCMODULE, UCCOMPNAME, UCKEY) VALUES (:ID, 'Retaguarda', 'mnuX', 'k')"_s,
            {{u"ID"_s, destino}});
    entraSuporte();
    TFrame_Profile *pagina = paginaPerfis();
    ASSERT_NE(pagina, nullptr);
    pagina->DbGridPerf->seleciona(u"IdUser"_s, destino);
    QStringList oferecidos;
    quandoModalUC<TfrmIncluirPerfil>([&](TfrmIncluirPerfil *d) {
        EXPECT_EQ(d->LbDescricao->text(), u"Selecione o Perfil para Copiar"_s);
        for (int i = 0; i < d->ComboBoxPerfil->count(); ++i)
            oferecidos << d->ComboBoxPerfil->itemText(i);
        d->ComboBoxPerfil->setCurrentIndex(d->ComboBoxPerfil->findText(u"CAIXA_1"_s));
        // Return may already confirm the dialog; the button is pressed only if it is still open.
        QTest::keyClick(d->ComboBoxPerfil, Qt::Key_Return);
        if (d->isVisible())
            d->btGravar->click();
    });
    pagina->BtnCopiaPer->click();
    // A profile is not offered as a source for itself.
    EXPECT_FALSE(oferecidos.contains(u"NOVO"_s));
    // Action_Ajuda is replaced by the two copied rights, while mnuX, which belongs to the other
    // module, stays.
    EXPECT_EQ(direitosDe(destino), (QStringList{u"Action_Cancelar"_s, u"Action_Finalizar"_s, u"mnuX"_s}));
    // The source's right on btnCaixa is copied as well, not just its actions.
    EXPECT_EQ(conta(u"UCTABRIGHTSEX WHERE UCIDUSER = "_s + QString::number(destino)), 1);
}

TEST_F(AdminPerfis, ACopyFromAnAmbiguousOrMissingNameChangesNothing)
{
    // Two names that differ only in case can both be in the table when written directly; the page
    // would refuse the second.
    criaPerfil(u"Gerente"_s, {u"Action_Desconto"_s});
    criaPerfil(u"GERENTE"_s, {u"Action_Cancelar"_s});
    const int destino = criaPerfil(u"NOVO"_s, {u"Action_Ajuda"_s});
    entraSuporte();
    TFrame_Profile *pagina = paginaPerfis();
    ASSERT_NE(pagina, nullptr);
    pagina->DbGridPerf->seleciona(u"IdUser"_s, destino);
    for (const QString &escolha : {u"GERENTE"_s, QString()}) {
        dialogos.answerOk();
        quandoModalUC<TfrmIncluirPerfil>([&](TfrmIncluirPerfil *d) {
            // findText gives -1 for a name the list doesn't hold, which leaves the box without a
            // choice.
            d->ComboBoxPerfil->setCurrentIndex(d->ComboBoxPerfil->findText(escolha));
            d->btGravar->click();
            d->reject();
        });
        pagina->BtnCopiaPer->click();
        EXPECT_EQ(dialogos.shown().last().text, u"Existe Perfis com nomes iguais"_s);
    }
    // The old right is still there, so nothing is removed before the source has been settled.
    EXPECT_EQ(direitosDe(destino), QStringList{u"Action_Ajuda"_s});
}

// A handler names the new profile (the name it leaves is checked like a typed one) and may
// forbid a deletion with its own text.
TEST_F(AdminPerfis, HandlersNameNewProfilesAndMayForbidADeletion)
{
    criaPerfil(u"CAIXA"_s, {});
    const int fixo = criaPerfil(u"FIXO"_s, {u"Action_Finalizar"_s});
    entraSuporte();
    // Turns "gerente" into "LOJA1 GERENTE"; typing "Gerente" later gives the same name, which is
    // then refused as taken.
    uc->OnAddProfile = [](QString &nome) { nome = u"LOJA1 "_s + nome.trimmed().toUpper(); };
    QList<int> perguntados;
    // The text is filled in on every call but shown only when pode comes back false.
    uc->OnDeleteProfile = [&](int id, bool &pode, QString &erro) {
        perguntados << id;
        pode = id != fixo;
        erro = u"Perfil usado pela retaguarda."_s;
    };
    TFrame_Profile *pagina = paginaPerfis();
    ASSERT_NE(pagina, nullptr);
    digitaPerfil(u"gerente"_s);
    pagina->BtnAddPer->click();
    EXPECT_EQ(conta(u"UCTABUSERS WHERE UCTYPEREC = 'P' AND UCUSERNAME = 'LOJA1 GERENTE'"_s), 1);
    EXPECT_EQ(pagina->DbGridPerf->textoAtual(u"Nome"_s), u"LOJA1 GERENTE"_s);
    dialogos.answerOk();
    digitaPerfil(u"Gerente"_s);  // becomes a name that is taken
    pagina->BtnAddPer->click();
    // CAIXA, FIXO and LOJA1 GERENTE; the second attempt added none.
    EXPECT_EQ(perfis(), 3);

    pagina->DbGridPerf->seleciona(u"IdUser"_s, fixo);
    dialogos.answerOk();
    pagina->BtnExcPer->click();
    EXPECT_EQ(dialogos.shown().last().text, u"Perfil usado pela retaguarda."_s);
    EXPECT_EQ(direitosDe(fixo), QStringList{u"Action_Finalizar"_s});
    const int gerente = consulta(u"SELECT UCIDUSER FROM UCTABUSERS WHERE UCUSERNAME = 'LOJA1 GERENTE'"_s).inteiro(0, u"UCIDUSER"_s);
    pagina->DbGridPerf->seleciona(u"IdUser"_s, gerente);
    pagina->BtnExcPer->click();
    EXPECT_EQ(perfis(), 2);
    // The handler is asked once per deletion, for the allowed one as well as the forbidden one.
    EXPECT_EQ(perguntados, (QList<int>{fixo, gerente}));
}

}  // namespace
