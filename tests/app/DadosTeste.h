#pragma once

#include "app/ConfiguracoesLoja.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace kivo::test {

// Dados as the workstation the test names, on its own folder for Config.ini and the files.
class TDadosTeste : public TDados {
public:
    QString computador = QStringLiteral("PDV-TESTE");
    QString Getcomputer() const override { return computador; }
};

// A copy of a template database, with Dados connected to it and the clock fixed. `db` is a
// second attachment: what it reads was committed by Dados.
class DadosTest : public ::testing::Test {
protected:
    explicit DadosTest(TestDatabase::Template modelo = TestDatabase::Template::Demo) : db(modelo)
    {
        Clock::setFixed(agora());
        dados = std::make_unique<TDadosTeste>();
        dados->setPastaPrograma(pasta.path());
        dados->Conexao.open(db.settings());
        configuracoes = std::make_unique<ConfiguracoesLoja>(*dados);
    }
    ~DadosTest() override
    {
        configuracoes.reset();
        dados.reset();
        Clock::reset();
    }

    static QDateTime agora() { return QDateTime(QDate(2026, 3, 14), QTime(10, 30), QTimeZone("America/Sao_Paulo")); }

    // Statements and look-ups on the test's own attachment.
    int executa(const QString &sql, const QVariantMap &parametros = {}) { return db.exec(sql, parametros); }
    QVariant valor(const QString &sql, const QVariantMap &parametros = {}) { return db.scalar(sql, parametros); }
    qint64 inteiro(const QString &sql, const QVariantMap &parametros = {})
    {
        return FieldValue::toInt64(valor(sql, parametros));
    }
    QString texto(const QString &sql, const QVariantMap &parametros = {})
    {
        return FieldValue::toString(valor(sql, parametros));
    }

    TestDatabase db;
    QTemporaryDir pasta;
    std::unique_ptr<TDadosTeste> dados;
    // The shop's settings and the cash session, as the program gives them to its services.
    std::unique_ptr<ConfiguracoesLoja> configuracoes;
    SessaoCaixa sessao;
};

}  // namespace kivo::test
