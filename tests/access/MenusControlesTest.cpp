/*
 * Checks how rights reach menus, form controls and dataset fields, and how the component starts up
 * and lets its windows be replaced. A right is a row with a name and a key scrambled from the
 * owner's id and that name, so tests build rows with matching and mismatching keys and look at
 * what is enabled or visible. Some tests put rows straight into CurrentUser and call ApplyRights,
 * while others write them to the tables and log in. The last two cover the automatic start once a
 * connection exists and the custom form callbacks.
 */
#include "UCTestFixture.h"

#include "access/Embaralhador.h"
#include "access/TUCControls.h"
#include "access/TfrmLoginWindow.h"
#include "platform/data/Dataset.h"
#include "platform/data/DatasetTableModel.h"
#include "platform/data/Field.h"

#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWidgetAction>

using namespace kivo;
using namespace kivo::test;
using namespace Qt::StringLiterals;

namespace {

// A main menu: Cadastros > Clientes, Cadastros > Relatórios > Vendas, and an item of a class of
// its own (not governed).
struct MenuPrincipal {
    // The widgets and actions hang from janela through their Qt parents, so this struct frees
    // nothing and its pointers hold only while janela lives.
    explicit MenuPrincipal(QWidget *janela)
    {
        barra = new QMenuBar(janela);
        cadastros = barra->addMenu(u"&Cadastros"_s);
        cadastros->setObjectName(u"mnuCadastros"_s);
        clientes = cadastros->addAction(u"Clientes"_s);
        clientes->setObjectName(u"mnuClientes"_s);
        relatorios = cadastros->addMenu(u"Relatórios"_s);
        relatorios->setObjectName(u"mnuRelatorios"_s);
        vendas = relatorios->addAction(u"Vendas"_s);
        vendas->setObjectName(u"mnuVendas"_s);
        // Gets an object name but no text, so an empty caption reported to OnApplyRightsMenuIt
        // would point to this action.
        propria = new QWidgetAction(janela);
        propria->setObjectName(u"mnuPropria"_s);
        cadastros->addAction(propria);
    }
    QMenuBar *barra;
    QMenu *cadastros, *relatorios;
    QAction *clientes, *vendas;
    QWidgetAction *propria;
};

// Builds right rows from tuples of owner id, object name and the id the key is made from. With
// both ids equal the key fits its owner; {10, "mnuClientes", 11} gives user 10 a key scrambled
// from "11mnuClientes", which must not count.
UCDataset linhasDireito(std::initializer_list<std::tuple<int, QString, int>> l)
{
    QList<QVariantList> r;
    for (const auto &[id, nome, idChave] : l)
        r.append({nome, EmbaralhaTexto(QString::number(idChave) + nome, 0), id});
    return UCDataset({u"ObjName"_s, u"UCKey"_s, u"UserID"_s}, r);
}

}  // namespace

TEST_F(UCFixture, MenuItemsFollowTheUsersAndTheProfilesRows)
{
    MenuPrincipal menu(&janela);
    uc->ControlRight.MainMenu = menu.barra;
    QStringList avisados;
    uc->OnApplyRightsMenuIt = [&avisados](QAction *a) { avisados << a->text(); };
    // One case holds the user's rows, the profile id (0 for none), the profile's rows, the
    // MenuVisible setting and the expected state of both items. In the last case the user's valid
    // row would enable Clientes, but the profile's row with a wrong key disables and hides it even
    // though MenuVisible is true.
    struct Caso {
        const char *nome;
        UCDataset usuario;
        int perfil;
        UCDataset grupo;
        bool menuVisivel;
        bool clientesLigado, clientesVisivel, vendasLigado, vendasVisivel;
    } casos[] = {
        {"no rows: disabled, visible", {}, 0, {}, true, false, true, false, true},
        {"no rows, denied items hidden", {}, 0, {}, false, false, false, false, false},
        {"user row", linhasDireito({{10, u"mnuClientes"_s, 10}}), 0, {}, true, true, true, false, true},
        {"user row with another id's key", linhasDireito({{10, u"mnuClientes"_s, 11}}), 0, {}, true, false, true, false, true},
        {"profile adds", linhasDireito({{10, u"mnuClientes"_s, 10}}), 3, linhasDireito({{3, u"mnuVendas"_s, 3}}), true, true, true, true,
         true},
        {"profile row with a wrong key takes away and hides", linhasDireito({{10, u"mnuClientes"_s, 10}}), 3,
         linhasDireito({{3, u"mnuClientes"_s, 4}}), true, false, false, false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        avisados.clear();
        uc->NotAllowedItems.MenuVisible = c.menuVisivel;
        // The session is filled in by hand, without a login, so that only ApplyRights and the
        // given rows decide the outcome.
        uc->CurrentUser.UserID = 10;
        uc->CurrentUser.Profile = c.perfil;
        uc->CurrentUser.PerfilUsuario = c.usuario;
        uc->CurrentUser.PerfilGrupo = c.grupo;
        uc->ApplyRights();
        EXPECT_EQ(menu.clientes->isEnabled(), c.clientesLigado);
        EXPECT_EQ(menu.clientes->isVisible(), c.clientesVisivel);
        EXPECT_EQ(menu.vendas->isEnabled(), c.vendasLigado);
        EXPECT_EQ(menu.vendas->isVisible(), c.vendasVisivel);
        // Of a class of its own: not governed.
        EXPECT_TRUE(menu.propria->isEnabled());
        EXPECT_TRUE(avisados.contains(u"Clientes"_s));
        // The empty string is the caption of propria, so this shows that the callback skipped it.
        EXPECT_FALSE(avisados.contains(QString()));
    }
}

TEST_F(UCFixture, AMenuItemsRightWithItsPathAndTheMenuBarGroupsOfTheFirstUser)
{
    MenuPrincipal menu(&janela);
    primeiroInicio();
    // Returns the names of a user's rights and checks on the way that each key was made from this
    // user's id and the name.
    auto nomes = [this](int id) {
        QStringList r;
        const UCDataset d = consulta(u"SELECT UCCOMPNAME, UCKEY FROM UCTABRIGHTS WHERE UCIDUSER = :ID"_s, {{u"ID"_s, id}});
        for (int i = 0; i < d.count(); ++i) {
            const QString nome = d.texto(i, u"UCCOMPNAME"_s);
            EXPECT_EQ(d.texto(i, u"UCKEY"_s), EmbaralhaTexto(QString::number(id) + nome, 0)) << nome.toStdString();
            r << nome;
        }
        return r;
    };
    uc->AddRight(20, menu.vendas, true);
    // With true, the right climbs from the item through its menus to the top; with false, below,
    // only the item itself is stored.
    EXPECT_EQ(nomes(20), QStringList({u"mnuVendas"_s, u"mnuRelatorios"_s, u"mnuCadastros"_s}));
    uc->AddRight(21, menu.vendas, false);
    EXPECT_EQ(nomes(21), QStringList({u"mnuVendas"_s}));
    uc->AddRight(22, QString());
    // An empty name stores no row.
    EXPECT_TRUE(nomes(22).isEmpty());
    // An action of the list is named alone, wherever it is shown.
    QAction *finalizar = janela.acao(u"Action_Finalizar"_s);
    // Placed in the same submenu as Vendas, yet granting it with true must not pull in the menus
    // above, because it belongs to the action list.
    menu.relatorios->addAction(finalizar);
    uc->AddRight(23, finalizar, true);
    EXPECT_EQ(nomes(23), QStringList({u"Action_Finalizar"_s}));

    // A new installation whose menu bar holds the users entry: the first user also gets the
    // groups that lead to it, from the entry up.
    for (const char *t : {"UCTABUSERS", "UCTABRIGHTS"})
        executa(u"DELETE FROM "_s + QString::fromLatin1(t));
    menu.relatorios->addAction(janela.acao(u"Action_CadastrarUsuario"_s));
    // A component is created anew after the tables are emptied, and the menu bar is set before
    // primeiroInicio, since the first user's rights are written during that start.
    criaComponente();
    uc->ControlRight.ActionMainMenuBar = menu.barra;
    primeiroInicio();
    // Prefix that sets group rows apart from plain ones. Such rows use the caption, ampersand
    // included, as in "&Cadastros", not the object name.
    const QString g = QString(QChar(1)) + u"G"_s;
    QStringList primeiro = nomes(1);
    primeiro.sort();
    // Action_CadastrarUsuario is expected twice, once as a plain right and once as the lowest step
    // of the group path.
    QStringList esperados = {u"Action_CadastrarUsuario"_s, u"Action_AlterarUsuario"_s, u"Action_Logoff"_s,
                             g + u"Action_CadastrarUsuario"_s, g + u"Relatórios"_s, g + u"&Cadastros"_s};
    // Both lists are sorted, so the order of the rows is not part of the check.
    esperados.sort();
    EXPECT_EQ(primeiro, esperados);

    // The groups at login: the top one by its row and key, those below by their row alone.
    uc->CurrentUser.UserID = 1;
    uc->CurrentUser.Profile = 0;
    // A valid row for the top group alone: Cadastros shows, and Relatórios is hidden for lack of a
    // row.
    uc->CurrentUser.PerfilUsuario = linhasDireito({{1, g + u"&Cadastros"_s, 1}});
    uc->ApplyRights();
    EXPECT_TRUE(menu.cadastros->menuAction()->isVisible());
    EXPECT_FALSE(menu.relatorios->menuAction()->isVisible());
    // Both keys are made for id 2 while the user is 1. That hides the top group, but Relatórios
    // shows because its key is not looked at.
    uc->CurrentUser.PerfilUsuario = linhasDireito({{1, g + u"&Cadastros"_s, 2}, {1, g + u"Relatórios"_s, 2}});
    uc->ApplyRights();
    EXPECT_FALSE(menu.cadastros->menuAction()->isVisible());
    EXPECT_TRUE(menu.relatorios->menuAction()->isVisible());
}

TEST_F(UCFixture, ControlGroupsFollowTheExRowsAndLockAtLogoff)
{
    primeiroInicio();
    QWidget formulario;
    formulario.setObjectName(u"FormClientes"_s);
    auto *limite = new QLineEdit(&formulario);
    limite->setObjectName(u"edtLimite"_s);
    auto *excluir = new QPushButton(&formulario);
    excluir->setObjectName(u"btnExcluir"_s);
    auto *bloquear = new QAction(&formulario);
    bloquear->setObjectName(u"actBloquear"_s);
    // RDB$DATABASE is Firebird's system table with a single row, so this yields one record with
    // LIMITE = 1500 and needs no table of its own.
    Dataset clientes(banco.connection(), u"SELECT 1500 AS LIMITE FROM RDB$DATABASE"_s);
    clientes.open();
    Field &campo = clientes.field(u"LIMITE"_s);

    TUCControls grupo(&formulario);
    // Denied controls are to be hidden as well as disabled.
    grupo.NotAllowedVisible = false;
    // A field is not a child of the form, so it is registered by hand under the name its right
    // uses.
    grupo.RegistraCampo(u"qryClientesLIMITE"_s, &campo);
    // The form is written in lower case here and as FormClientes elsewhere; the controls are
    // governed all the same, so letter case must not matter in the match.
    for (const char *nome : {"edtLimite", "btnExcluir", "actBloquear", "qryClientesLIMITE"})
        uc->ExtraRights.Add(u"formclientes"_s, QString::fromLatin1(nome));
    uc->ExtraRights.Add(u"OutroForm"_s, u"edtLimite"_s);
    uc->RegistraControles(&grupo);

    executa(u"INSERT INTO UCTABUSERS (UCIDUSER, UCUSERNAME, UCLOGIN, UCTYPEREC) VALUES (4, 'Gerentes', '', 'P')"_s);
    // ANA is given profile 4, inserted just above, so the right stored for id 4 further down
    // reaches her too.
    const int ana = uc->AddUser(u"ANA"_s, u"K9P2W"_s, u"Ana"_s, QString(), 4, 0, 30, false);
    uc->AddRightEX(ana, uc->ApplicationID, u"FormClientes"_s, u"edtLimite"_s);
    // A row whose key was made for another user grants nothing.
    executa(u"INSERT INTO UCTABRIGHTSEX VALUES (:ID, 'Kivo PDV', 'btnExcluir', 'FormClientes', :K)"_s,
            {{u"ID"_s, ana}, {u"K"_s, EmbaralhaTexto(u"1btnExcluir"_s, 0)}});
    uc->AddRightEX(4, uc->ApplicationID, u"FormClientes"_s, u"actBloquear"_s);

    // The login applies the rights: edtLimite through ANA's own row, actBloquear through the
    // profile, while btnExcluir has a key for id 1 and the field has no row.
    ASSERT_EQ(uc->VerificaLogin(u"ANA"_s, u"K9P2W"_s), 0);
    EXPECT_TRUE(limite->isEnabled());
    EXPECT_FALSE(excluir->isEnabled());
    EXPECT_TRUE(excluir->isHidden());
    EXPECT_TRUE(bloquear->isEnabled());  // the profile's row
    EXPECT_TRUE(campo.readOnly);
    EXPECT_FALSE(campo.visible);
    DatasetTableModel modelo(clientes);
    modelo.addColumn(u"LIMITE"_s);
    // A denied field stays in the grid, but its value of 1500 is replaced by this text and the
    // cell cannot be edited.
    EXPECT_EQ(modelo.data(modelo.index(0, 0), Qt::DisplayRole).toString(), u"(Campo Bloqueado)"_s);
    EXPECT_FALSE(modelo.flags(modelo.index(0, 0)) & Qt::ItemIsEditable);

    uc->LoginMode = TUCLoginMode::lmPassive;
    uc->Logoff();
    // The rights granted at login are taken back, so edtLimite, which was open a moment ago, is
    // now disabled and hidden.
    EXPECT_FALSE(limite->isEnabled());
    EXPECT_FALSE(bloquear->isEnabled());
    EXPECT_TRUE(limite->isHidden());
}

TEST_F(UCFixture, AutoStartRunsTheStartOnTheMainThreadOnceTheConnectionIsUsable)
{
    // Has no connection yet, and is declared before the component that points to it so that it is
    // destroyed after it.
    TUCFireDACConn semConexao;
    TUserControl u(&janela);
    u.DataConnector = &semConexao;
    u.Host = &host;
    u.Login.InitialLogin.Password = QString::fromLatin1(kSenhaInstalacao);
    u.LoginMode = TUCLoginMode::lmPassive;
    u.AutoStart = true;
    for (QAction *a : janela.acoes)
        u.ControlRight.ActionList.append(a);
    u.User.Action = janela.acao(u"Action_CadastrarUsuario"_s);
    u.UserPasswordChange.Action = janela.acao(u"Action_AlterarUsuario"_s);
    u.UsersLogoff.Action = janela.acao(u"Action_Logoff"_s);
    u.init();
    // Runs the event loop for a while, giving a premature start the chance to show up. The check
    // goes through conector, the fixture's own connector, as semConexao cannot reach the database
    // yet.
    QTest::qWait(300);
    EXPECT_FALSE(conector.UCFindTable(u"UCTABUSERS"_s));

    // Queued before the connection is set, because the start may show its notice as soon as the
    // event loop runs.
    dialogos.answerOk();  // the first user's notice
    semConexao.setConnection(&banco.connection());
    // Polls for up to five seconds while events are processed, since the start comes at a time the
    // test does not control.
    QTRY_VERIFY_WITH_TIMEOUT(conector.UCFindTable(u"UCTABUSERS"_s), 5000);
    QTest::qWait(300);
    // Once: the start told the thread to stop.
    EXPECT_EQ(dialogos.shown().size(), 1);
    EXPECT_EQ(conta(u"UCTABUSERS"_s), 1);
}

TEST_F(UCFixture, CustomFormsTakeThePlaceOfTheComponentsOwn)
{
    int mostrados = 0;
    // Stands in for each custom form. The zero timer accepts the dialog once its event loop runs,
    // so a modal call returns by itself; the form is the timer's context, so deleting the dialog
    // first cancels it.
    auto propria = [&mostrados](QDialog *&form) {
        form = new QDialog;
        QTimer::singleShot(0, form, &QDialog::accept);
        ++mostrados;
    };
    QStringList recebidas;
    uc->OnCustomInitialMsg = [&](QDialog *&form, QStringList &msg) {
        recebidas = msg;
        propria(form);
    };
    uc->CheckBD();
    EXPECT_EQ(mostrados, 1);
    // value() gives an empty string for a short list, so a missing line fails the check instead of
    // reading out of bounds. The password line must be masked.
    EXPECT_EQ(recebidas.value(2), u"Usuário : SUPORTE"_s);
    EXPECT_EQ(recebidas.value(3), u"Senha : ******"_s);
    EXPECT_TRUE(dialogos.shown().isEmpty());

    uc->OnCustomLoginForm = propria;
    uc->StartLogin();
    EXPECT_EQ(mostrados, 2);
    // Accepting the custom login form logs nobody in by itself.
    EXPECT_EQ(uc->CurrentUser.UserID, 0);
    uc->OnCustomChangePasswordForm = propria;
    uc->ShowChangePassword();
    EXPECT_EQ(mostrados, 3);

    // The accessor returns a reference to OnCustomUsersForm, so assigning through it sets that
    // callback, as the next lines confirm.
    uc->OnCustomUserLoggedForm() = propria;
    ASSERT_TRUE(uc->OnCustomUsersForm);
    QDialog *form = nullptr;
    uc->OnCustomUsersForm(form);
    // Called directly, the callback leaves the dialog to the test, which deletes it before its
    // timer can fire.
    delete form;
    EXPECT_EQ(mostrados, 4);
}
