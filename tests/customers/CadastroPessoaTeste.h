/*
 * Gives the customer tests a complete small shop to work on. The constructor fixes the clock,
 * opens Dados on a demo database and builds the settings on top of it; the destructor undoes this
 * in reverse. Tests add rows through novaPessoa and read results back with inteiro and texto.
 */
#pragma once

#include "app/ConfiguracoesLoja.h"
#include "app/GuiTestApp.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace kivo::test {

class DadosCadastro : public TDados {
public:
    // A fixed computer name keeps the tests independent of the machine they run on.
    QString Getcomputer() const override { return QStringLiteral("PDV-DEMO"); }
};

// The demo shop (persons 1-3; company 1 in SAO PAULO, default type FÍSICA, duplicates asked),
// Dados on it, the clock on 14/03/2026 10:30 and scripted dialogs.
class CadastroFixture : public ::testing::Test {
protected:
    CadastroFixture() : db(TestDatabase::Template::Demo)
    {
        ensureGuiApplication();
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 30), QTimeZone("America/Sao_Paulo")));
        dados = std::make_unique<DadosCadastro>();
        dados->setPastaPrograma(pasta.path());
        dados->Conexao.open(db.settings());
        dados->codigoEmpresa();
        configuracoes = std::make_unique<ConfiguracoesLoja>(*dados);
    }
    ~CadastroFixture() override
    {
        // The settings were built on *dados, so they go first.
        configuracoes.reset();
        dados.reset();
        Clock::reset();
    }

    // A new row of Dados.qryPessoas, as the sale screen appends it.
    void novaPessoa()
    {
        Dataset &p = dados->qryPessoas;
        // The company parameter must be set before opening; later calls find the dataset open and
        // only append.
        if (!p.isActive()) {
            p.setParam(QStringLiteral("EMPRESA"), dados->codigoEmpresa());
            p.open();
        }
        p.append();
    }
    // Reads the tables, not the row being edited in qryPessoas.
    qint64 inteiro(const QString &sql, const QVariantMap &p = {}) { return FieldValue::toInt64(db.scalar(sql, p)); }
    QString texto(const QString &sql, const QVariantMap &p = {}) { return FieldValue::toString(db.scalar(sql, p)).trimmed(); }

    TestDatabase db;
    QTemporaryDir pasta;
    ScriptedDialogService dialogos;
    std::unique_ptr<DadosCadastro> dados;
    std::unique_ptr<ConfiguracoesLoja> configuracoes;
};

}  // namespace kivo::test
