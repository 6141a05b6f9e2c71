#pragma once

#include "access/TfrmLoginWindow.h"
#include "app/GuiTestApp.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/money/Decimal.h"
#include "app/ConfiguracoesLoja.h"
#include "app/SessaoCaixa.h"
#include "sale/tela/TFormPrincipal.h"
#include "sale/venda/TDMEstoque.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kivo::test {

// Runs `acao` on the modal dialog of type T once it is up (the test's side of a modal loop).
template <class T>
void quandoModal(std::function<void(T *)> acao, int tentativas = 400)
{
    QTimer::singleShot(5, [acao, tentativas] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            acao(w);
        } else if (tentativas > 0) {
            quandoModal<T>(acao, tentativas - 1);
        } else {
            ADD_FAILURE() << "the dialog did not appear";
        }
    });
}

// The widgets need the application object; it is made once, before any fixture member.
struct ComAplicacaoTela {
    ComAplicacaoTela() { ensureGuiApplication(); }
};

class DadosTela : public TDados {
public:
    QString Getcomputer() const override { return QStringLiteral("PDV-DEMO"); }
};

// A copy of the demo shop on the demo's terminal (PDV-DEMO, cash account 2 "CAIXA 01"), the
// clock on 14/03/2026 10:30, the program folder with the demo's access settings, and the sale
// screen created on it (splash of 0 ms) once criaTela() runs: the login is answered as SUPORTE,
// who holds every action of the screen (the demo's grant).
class TelaFixture : public ::testing::Test, private ComAplicacaoTela {
public:
    static constexpr const char *kSenha = "KIVO2026";

    TelaFixture() : db(TestDatabase::Template::Demo)
    {
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 30), QTimeZone("America/Sao_Paulo")));
        QFile acesso(pasta.filePath(QStringLiteral("Acesso.ini")));
        if (acesso.open(QIODevice::WriteOnly))
            acesso.write("[ACESSO]\nSENHA_INICIAL=KIVO2026\nEMAIL_INICIAL=suporte@kivo-demo.invalid\nITERACOES_SENHA=1000\n");
        acesso.close();
        dados = std::make_unique<DadosTela>();
        dados->setPastaPrograma(pasta.path());
        dados->Conexao.open(db.settings());
        dados->codigoEmpresa();
        dados->CriaTerminal();
        configuracoes = std::make_unique<ConfiguracoesLoja>(*dados);
        estoque = std::make_unique<TDMEstoque>(dados->Conexao);
    }
    ~TelaFixture() override
    {
        tela.reset();
        estoque.reset();
        configuracoes.reset();
        dados.reset();
        Clock::reset();
    }

    // Creates the screen and logs in as SUPORTE. The demo shop has granted SUPORTE its rights
    // already, so no first-user notice comes; on a database without them it does and is answered.
    void criaTela(bool avisoPrimeiroUsuario = false)
    {
        if (avisoPrimeiroUsuario)
            dialogos.answerOk();
        quandoModal<TfrmLoginWindow>([](TfrmLoginWindow *w) {
            QTest::keyClicks(w->EditSenha, QString::fromLatin1(kSenha));
            QTest::keyClick(w->EditSenha, Qt::Key_Return);
        });
        TFormPrincipal::Opcoes opcoes;
        opcoes.esperaSplash = 0;
        opcoes.acessoIni = pasta.filePath(QStringLiteral("Acesso.ini"));
        opcoes.aoEncerrar = [this] { ++encerramentos; };
        tela = std::make_unique<TFormPrincipal>(*dados, *configuracoes, sessao, *estoque, opcoes);
    }
    // Shows the screen (the cash check runs) and waits until it is exposed.
    void mostra()
    {
        tela->resize(1366, 718);
        tela->show();
        QApplication::setActiveWindow(tela.get());
        QCoreApplication::processEvents();
    }

    int executa(const QString &sql, const QVariantMap &parametros = {}) { return db.exec(sql, parametros); }
    QVariant valor(const QString &sql, const QVariantMap &parametros = {}) { return db.scalar(sql, parametros); }
    qint64 inteiro(const QString &sql, const QVariantMap &parametros = {})
    {
        return FieldValue::toInt64(valor(sql, parametros));
    }
    Decimal decimal(const QString &sql, const QVariantMap &parametros = {})
    {
        const QVariant v = valor(sql, parametros);
        return v.isValid() ? FieldValue::toDecimal(v) : Decimal();
    }
    static Decimal d(const char *texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

    // Types a code into the code field and presses Enter, as a scanner does.
    void digitaCodigo(const QString &codigo)
    {
        tela->edt_codigo_barras->setFocus();
        tela->edt_codigo_barras->clear();
        QTest::keyClicks(tela->edt_codigo_barras, codigo);
        QTest::keyClick(tela->edt_codigo_barras, Qt::Key_Return);
    }

    TestDatabase db;
    QTemporaryDir pasta;
    ScriptedDialogService dialogos;
    std::unique_ptr<DadosTela> dados;
    std::unique_ptr<ConfiguracoesLoja> configuracoes;
    SessaoCaixa sessao;
    std::unique_ptr<TDMEstoque> estoque;
    std::unique_ptr<TFormPrincipal> tela;
    int encerramentos = 0;
};

}  // namespace kivo::test
