#pragma once

#include "UCTestFixture.h"

#include "access/EUserControl.h"
#include "access/TFormUserPerf.h"
#include "access/TUCApplicationMessage.h"
#include "access/TUserPermis.h"
#include "access/UCPasswordRules.h"

#include <QTest>

namespace kivo::test {

using namespace Qt::StringLiterals;

// The connector of the checkout that also keeps the text of every query it ran.
class ConectorGravador : public TUCFireDACConn {
public:
    UCDataset UCGetSQLDataset(const QString &sql, const QVariantMap &parametros = {}) override
    {
        consultas << sql;
        return TUCFireDACConn::UCGetSQLDataset(sql, parametros);
    }
    void UCExecSQL(const QString &sql, const QVariantMap &parametros = {}) override
    {
        if (aoExecutar)
            aoExecutar(sql);
        TUCFireDACConn::UCExecSQL(sql, parametros);
    }
    QStringList consultas;
    // Called before each statement is run.
    std::function<void(const QString &sql)> aoExecutar;
};

// The demo shop with the user-access tables made by a first start, the messages component of
// the sale screen, and helpers for users, profiles and logins.
class AdminFixture : public UCFixtureEm<TestDatabase::Template::Demo> {
protected:
    void SetUp() override
    {
        UCFixtureEm::SetUp();
        // Without the demo's grant to SUPORTE: the user access as a new installation starts it.
        executa(u"DROP TABLE UCTABRIGHTS"_s);
        gravador.setConnection(&banco.connection());
        uc->DataConnector = &gravador;
        primeiroInicio();
        mensagens = std::make_unique<TUCApplicationMessage>(*uc);
        mensagens->carrega();
        uc->OnUsersForm = [this] { TFormUserPerf::Abre(*uc, mensagens.get(), &janela); };
        idSuporte = consulta(u"SELECT UCIDUSER FROM UCTABUSERS WHERE UCLOGIN = 'SUPORTE'"_s).inteiro(0, u"UCIDUSER"_s);
    }

    void TearDown() override
    {
        delete TFormUserPerf::aberta();
        delete TUserPermis::aberto();
        mensagens.reset();
        UCFixtureEm::TearDown();
    }

    // A profile row with these rights of this application.
    int criaPerfil(const QString &nome, const QStringList &direitos)
    {
        const int id = consulta(u"SELECT MAX(UCIDUSER) AS N FROM UCTABUSERS"_s).inteiro(0, u"N"_s) + 1;
        executa(u"INSERT INTO UCTABUSERS (UCIDUSER, UCUSERNAME, UCTYPEREC) VALUES (:ID, :NOME, 'P')"_s,
                {{u"ID"_s, id}, {u"NOME"_s, nome}});
        for (const QString &d : direitos)
            uc->AddRight(id, d);
        return id;
    }
    int criaUsuario(const QString &login, const QString &senha, int perfil = 0, const QStringList &direitos = {})
    {
        const int id = uc->AddUser(login, senha, login + u" NOME"_s, login.toLower() + u"@loja.example"_s, perfil, 0, 30, false);
        for (const QString &d : direitos)
            uc->AddRight(id, d);
        return id;
    }
    // A login as the login window's check makes it, then the rights applied.
    void entra(const QString &login, const QString &senha)
    {
        if (uc->CurrentUser.UserID != 0)
            uc->DelCurrentUser();
        ASSERT_EQ(uc->VerificaLogin(login, senha), 0) << login.toStdString();
        uc->ApplyRights();
    }
    void entraSuporte() { entra(u"SUPORTE"_s, UCPasswordRules::normaliza(QString::fromLatin1(kSenhaInstalacao))); }

    TFormUserPerf *abreAdministracao()
    {
        uc->User.Action->trigger();
        return TFormUserPerf::aberta();
    }
    QStringList direitosDe(int id)
    {
        const UCDataset d = consulta(u"SELECT UCCOMPNAME FROM UCTABRIGHTS WHERE UCIDUSER = :ID ORDER BY UCCOMPNAME"_s,
                                     {{u"ID"_s, id}});
        QStringList r;
        for (int i = 0; i < d.count(); ++i)
            r << d.texto(i, u"UCCOMPNAME"_s);
        return r;
    }

    ConectorGravador gravador;
    std::unique_ptr<TUCApplicationMessage> mensagens;
    int idSuporte = 0;
};

}  // namespace kivo::test
