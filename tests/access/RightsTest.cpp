/*
 * Checks how rights rows turn into enabled and visible actions. Each test builds rows with
 * direitos, hands them to the component through aplica, and reads the result off the window's
 * actions. No database is used: the rows go straight into CurrentUser, where ApplyRights finds
 * them. A row counts only if its key matches its user or profile id and its action name.
 */
#include "UCTestFixture.h"

#include "access/Embaralhador.h"

#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

struct Linha {
    int id;
    const char *objeto;
    int idDaChave;  // the id the key was made with
};

// Makes a rights dataset as a query would return it. The key is the scramble of id and name
// joined: idDaChave 10 with "Action_Finalizar" scrambles "10Action_Finalizar". Giving idDaChave a
// value other than id yields a row whose key does not fit.
UCDataset direitos(std::initializer_list<Linha> linhas)
{
    QList<QVariantList> l;
    for (const Linha &x : linhas) {
        const QString nome = QString::fromLatin1(x.objeto);
        l.append({nome, EmbaralhaTexto(QString::number(x.idDaChave) + nome, 0), x.id});
    }
    return UCDataset({QStringLiteral("ObjName"), QStringLiteral("UCKey"), QStringLiteral("UserID")}, l);
}

// An initializer_list only points at its elements. They live as long as the casos array that is
// initialized with them, so a Caso should not be copied out of that scope.
struct Caso {
    const char *nome;
    std::initializer_list<Linha> usuario;
    int perfil;
    std::initializer_list<Linha> doPerfil;
    QStringList habilitadas;
    QStringList ocultas;
};

class RightsFixture : public ::testing::Test, private ComAplicacao {
protected:
    JanelaAcoes janela;
    // Declared after janela because it takes its address; it is also destroyed before the window.
    TUserControl uc{&janela};
    RightsFixture()
    {
        for (QAction *a : janela.acoes)
            uc.ControlRight.ActionList.append(a);
    }
    void aplica(const UCDataset &usuario, int perfil, const UCDataset &grupo)
    {
        // Every action starts enabled and visible, so a case cannot pass on what the one before it
        // left behind.
        for (QAction *a : janela.acoes) {
            a->setEnabled(true);
            a->setVisible(true);
        }
        // The id must not be 0, since ApplyRights then changes nothing. The rows for user 10 in
        // the cases match this number.
        uc.CurrentUser.UserID = 10;
        uc.CurrentUser.Profile = perfil;
        uc.CurrentUser.PerfilUsuario = usuario;
        uc.CurrentUser.PerfilGrupo = grupo;
        uc.ApplyRights();
    }
    QStringList ocultas() const
    {
        QStringList r;
        for (QAction *a : janela.acoes)
            if (!a->isVisible())
                r << a->objectName();
        return r;
    }
};

}  // namespace

TEST_F(RightsFixture, UserAndProfileRowsDecideEnabledAndVisible)
{
    const QString fin = QStringLiteral("Action_Finalizar"), can = QStringLiteral("Action_Cancelar");
    // The expected names follow the order of janela.acoes, where Action_Finalizar comes before
    // Action_Cancelar. In the profile case with a wrong key, the bad row outweighs the user's good
    // one and also hides the action.
    const Caso casos[] = {
        {"no rows, no profile: all disabled, all visible", {}, 0, {}, {}, {}},
        {"user row", {{10, "Action_Finalizar", 10}}, 0, {}, {fin}, {}},
        {"user row and profile row: union", {{10, "Action_Finalizar", 10}}, 3, {{3, "Action_Cancelar", 3}}, {fin, can}, {}},
        {"user row with a wrong key denies", {{10, "Action_Finalizar", 11}}, 0, {}, {}, {}},
        {"two user rows", {{10, "Action_Finalizar", 10}, {10, "Action_Cancelar", 10}}, 0, {},
         {fin, can}, {}},
        {"profile row with another id's key: disabled and hidden despite the user's row",
         {{10, "Action_Finalizar", 10}}, 3, {{3, "Action_Finalizar", 4}}, {}, {fin}},
        {"profile rows are ignored without a profile", {}, 0, {{3, "Action_Cancelar", 3}}, {}, {}},
        {"letter case of the name counts", {{10, "action_finalizar", 10}}, 0, {}, {}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        aplica(direitos(c.usuario), c.perfil, direitos(c.doPerfil));
        EXPECT_EQ(janela.habilitadas(), c.habilitadas);
        EXPECT_EQ(ocultas(), c.ocultas);
    }
}

TEST_F(RightsFixture, DeniedActionsCanBeHiddenAndNothingChangesWhileNobodyIsLoggedIn)
{
    uc.NotAllowedItems.ActionVisible = false;
    aplica(direitos({{10, "Action_Logoff", 10}}), 0, {});
    // Action_Logoff is the one action granted, so all but one are hidden.
    EXPECT_EQ(ocultas().size(), janela.acoes.size() - 1);

    for (QAction *a : janela.acoes) {
        a->setEnabled(true);
        a->setVisible(true);
    }
    // Id 0 means nobody is logged in. Had ApplyRights still acted, the actions enabled just above
    // would be disabled again.
    uc.CurrentUser.UserID = 0;
    uc.ApplyRights();
    EXPECT_EQ(janela.habilitadas().size(), janela.acoes.size());
}

TEST_F(RightsFixture, ADisabledActionsShortcutDoesNothing)
{
    janela.show();
    QApplication::setActiveWindow(&janela);
    // Qt delivers shortcuts to the active window, so a key pressed before activation would be lost
    // and the first count would stay 0.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    int finalizou = 0;
    QObject::connect(janela.acao(QStringLiteral("Action_Finalizar")), &QAction::triggered, [&] { ++finalizou; });
    aplica(direitos({{10, "Action_Finalizar", 10}}), 0, {});
    QTest::keyClick(&janela, Qt::Key_F5);
    EXPECT_EQ(finalizou, 1);
    // With no rows the action is disabled, and F5 leaves the count at 1. Calling trigger()
    // directly is tried as well, because QAction ignores it while disabled.
    aplica(direitos({}), 0, {});
    QTest::keyClick(&janela, Qt::Key_F5);
    EXPECT_EQ(finalizou, 1);
    janela.acao(QStringLiteral("Action_Finalizar"))->trigger();
    EXPECT_EQ(finalizou, 1);
}
