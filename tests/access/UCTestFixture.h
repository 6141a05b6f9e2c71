/*
 * Gives the user-access tests a window with the sale screen's actions, a host that records calls,
 * and a component wired to a fresh database. SetUp connects the database, fixes the clock and
 * builds the component; a test then usually calls primeiroInicio, which creates the tables and the
 * first user. Dialogs are answered from a script, so each answer has to be queued before the call
 * that asks. TearDown destroys the component while the database and the dialogs still exist.
 */
#pragma once

#include "QtPrinters.h"

#include "access/TUCFireDACConn.h"
#include "access/TUserControl.h"
#include "access/UCHost.h"
#include "platform/Clock.h"
#include "platform/data/Connection.h"
#include "support/TestDatabase.h"
#include "platform/dialogs/ScriptedDialogService.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace kivo::test {

// The sale screen's action list, by the names the rights rows use.
inline const QStringList &nomesAcoesMenu()
{
    // Rights rows refer to actions by these exact strings, letter case included. The order also
    // fixes the order of acoes, and so of the lists the tests compare.
    static const QStringList nomes = {
        QStringLiteral("Action_Ajuda"), QStringLiteral("Action_Caixa"), QStringLiteral("Action_Vendedor"),
        QStringLiteral("Action_Pesquisar"), QStringLiteral("Action_Finalizar"), QStringLiteral("Action_Excluir"),
        QStringLiteral("Action_Cancelar"), QStringLiteral("Action_Importar"), QStringLiteral("Action_AbrirGaveta"),
        QStringLiteral("Action_Receber"), QStringLiteral("Action_Cliente"), QStringLiteral("Action_Reimprimir"),
        QStringLiteral("Action_TEF"), QStringLiteral("Action_Desconto"), QStringLiteral("Action_ReiimprimeVenda"),
        QStringLiteral("Action_MenuFiscal"), QStringLiteral("ActionObservacao"), QStringLiteral("ActionConfiguracao"),
        QStringLiteral("ActionConfiguracaoBase"), QStringLiteral("Action_LerPeso"), QStringLiteral("Action_Busca"),
        QStringLiteral("Action_ImprimePedido"), QStringLiteral("Action_CadastrarUsuario"),
        QStringLiteral("Action_AlterarUsuario"), QStringLiteral("Action_Logoff")};
    return nomes;
}

// A window holding the actions, as the sale screen holds ActionList_Menu.
class JanelaAcoes : public QWidget {
public:
    JanelaAcoes()
    {
        setObjectName(QStringLiteral("FormPrincipal"));
        for (const QString &nome : nomesAcoesMenu()) {
            // The window is the parent and deletes the action; acoes only points to it.
            auto *a = new QAction(nome, this);
            a->setObjectName(nome);
            // Qt gives an action's shortcut an effect only when the action belongs to a widget, so
            // without this the key tests would press in vain.
            addAction(a);
            acoes.append(a);
        }
        // acao returns null for an unknown name, so the four names used here have to stay in
        // nomesAcoesMenu.
        acao(QStringLiteral("Action_Finalizar"))->setShortcut(Qt::Key_F5);
        acao(QStringLiteral("Action_CadastrarUsuario"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
        acao(QStringLiteral("Action_AlterarUsuario"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
        acao(QStringLiteral("Action_Logoff"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    }
    QAction *acao(const QString &nome) const
    {
        for (QAction *a : acoes)
            if (a->objectName() == nome)
                return a;
        return nullptr;
    }
    QStringList habilitadas() const
    {
        QStringList r;
        for (QAction *a : acoes)
            if (a->isEnabled())
                r << a->objectName();
        return r;
    }
    QList<QAction *> acoes;
};

// Stands in for the program around the component. It counts requests to close instead of ending
// the test process, and its machine name is fixed so that logon rows can be compared.
class HostTeste : public UCHost {
public:
    QString nomeTela;
    int encerramentos = 0;
    QString ini;
    void setNomeTela(const QString &nome) override { nomeTela = nome; }
    void encerraAplicacao() override { ++encerramentos; }
    QString configIniPath() const override { return ini; }
    QString nomeComputadorTeste = QStringLiteral("CAIXA01");
    QString nomeComputador() const override { return nomeComputadorTeste; }
};

// The widgets need the application object; it is made once, before any fixture member.
struct ComAplicacao {
    ComAplicacao()
    {
        // QApplication keeps references to argc and argv for its whole life, hence the statics.
        // The object is not deleted, so all fixtures of the process share it.
        if (!QApplication::instance()) {
            static int argc = 1;
            static char nome[] = "access_tests";
            static char *argv[] = {nome, nullptr};
            new QApplication(argc, argv);
        }
    }
};

// A fresh copy of the empty suite database (or of the demo shop's), a user-access component
// wired like the sale screen's, scripted dialogs and a fixed clock.
template <TestDatabase::Template Modelo = TestDatabase::Template::Schema>
class UCFixtureEm : public ::testing::Test, private ComAplicacao {
protected:
    // It has lower-case letters, so it differs from what is stored. Logging in as SUPORTE takes
    // the upper-case form, since VerificaLogin compares case.
    static constexpr const char *kSenhaInstalacao = "Sup0rte#25";

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        conector.setConnection(&banco.connection());
        host.ini = dir.filePath(QStringLiteral("Config.ini"));
        // Expected dates in the tests are worked out from this moment: 30 days after 5 March give
        // 04/04/2025.
        Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)));
        criaComponente();
    }

    void TearDown() override
    {
        // Destroying the component removes its logon row, which needs the database. It also comes
        // before the dialog check, so a dialog shown on the way out is counted.
        uc.reset();
        EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(QStringLiteral("\n")).toStdString();
        Clock::reset();
    }

    // Tests also call this to act out a second start on the same database. The new component is
    // built before the assignment destroys the old one.
    void criaComponente()
    {
        uc = std::make_unique<TUserControl>(&janela);
        uc->DataConnector = &conector;
        uc->Host = &host;
        uc->IteracoesSenha = 1000;
        uc->Login.InitialLogin.Password = QString::fromLatin1(kSenhaInstalacao);
        uc->Login.InitialLogin.Email = QStringLiteral("suporte@loja.example");
        for (QAction *a : janela.acoes)
            uc->ControlRight.ActionList.append(a);
        uc->User.Action = janela.acao(QStringLiteral("Action_CadastrarUsuario"));
        uc->UserPasswordChange.Action = janela.acao(QStringLiteral("Action_AlterarUsuario"));
        uc->UsersLogoff.Action = janela.acao(QStringLiteral("Action_Logoff"));
        const TUCSettings principal = TUCSettings::ConfiguracaoPrincipal();
        // The connector, host and actions are set by now. principal is a local, so its address is
        // good only during this call.
        uc->init(&principal);
    }

    UCDataset consulta(const QString &sql, const QVariantMap &p = {}) { return conector.UCGetSQLDataset(sql, p); }
    void executa(const QString &sql, const QVariantMap &p = {}) { conector.UCExecSQL(sql, p); }
    // A table name cannot be a bound parameter, so it is joined into the SQL. Pass fixed names
    // here.
    int conta(const QString &tabela) { return consulta(QStringLiteral("SELECT COUNT(*) AS N FROM ") + tabela).inteiro(0, QStringLiteral("N")); }

    // The first start with the initial message answered.
    void primeiroInicio()
    {
        // CheckBD shows the initial message when it creates the first user, so the answer has to
        // be waiting. VerificaColunasExpiracao comes second because it needs the users table.
        dialogos.answerOk();
        uc->CheckBD();
        uc->VerificaColunasExpiracao();
    }

    // Members are destroyed in reverse order, so uc, declared last, goes before the database,
    // connector, host and window it points to.
    QTemporaryDir dir;
    TestDatabase banco{Modelo};
    TUCFireDACConn conector;
    HostTeste host;
    JanelaAcoes janela;
    ScriptedDialogService dialogos;
    std::unique_ptr<TUserControl> uc;
};

using UCFixture = UCFixtureEm<>;

// Runs the action once the modal dialog of type T is up (the test's side of a modal loop).
template <class T>
void quandoModalUC(std::function<void(T *)> acao, int tentativas = 200)
{
    // Call this before opening the dialog, whose modal loop then runs the timer. A shot every 5 ms
    // with 200 retries waits about one second. The lambda holds copies because this function has
    // returned by the time it fires.
    QTimer::singleShot(5, [acao, tentativas] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            acao(w);
        } else if (tentativas > 0) {
            // Reached also when a modal of another type is on top; it keeps waiting until that one
            // closes or the tries run out.
            quandoModalUC<T>(acao, tentativas - 1);
        } else {
            ADD_FAILURE() << "the dialog did not appear";
        }
    });
}

}  // namespace kivo::test
