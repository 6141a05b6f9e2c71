/*
 * Gives the receivables tests a demo database, a connected data object, a cash session and a fixed
 * clock. A test inserts rows through conta and marca, runs the code on `dados` and `sessao`, then
 * reads the outcome back with decimal, inteiro and texto. Construction sets the clock before the
 * data object exists, and destruction undoes the two in reverse.
 */
#pragma once

#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/money/Decimal.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace kivo::test {

class TDadosReceber : public TDados {
public:
    QString Getcomputer() const override { return QStringLiteral("PDV-TESTE"); }
};

inline bool aplicacaoGrafica()
{
    // An application that already runs is kept, since Qt allows one per process. The new one is
    // left alive until the process ends.
    if (!QCoreApplication::instance()) {
        // QApplication keeps references to argc and argv, so they must outlive this call.
        static int argc = 1;
        static char nome[] = "receivables_tests";
        static char *argv[] = {nome, nullptr};
        new QApplication(argc, argv);
    }
    // False when the running application is a plain QCoreApplication, which cannot show widgets.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// The demo shop's database, Dados on it as the browser runs from the sale screen (cash session
// 7 of user 1) and the clock on 14/03/2026 10:30. `db` is the test's own attachment.
class ReceberTest : public ::testing::Test {
protected:
    ReceberTest() : db(TestDatabase::Template::Demo)
    {
        aplicacaoGrafica();
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 30), QTimeZone("America/Sao_Paulo")));
        dados = std::make_unique<TDadosReceber>();
        dados->setPastaPrograma(pasta.path());
        dados->Conexao.open(db.settings());
        dados->vLancamentoCaixa = true;
        // Same number as sessao.Lote below; the two must agree.
        dados->vidLote = 7;
        sessao.idUsuario = 1;
        sessao.vUsuario = QStringLiteral("OPERADOR");
        sessao.Lote = 7;
    }
    ~ReceberTest() override
    {
        // Released while the clock is still fixed; the clock is global to the process and would
        // otherwise leak into the next test.
        dados.reset();
        Clock::reset();
    }

    static QDate hoje() { return QDate(2026, 3, 14); }
    static Decimal d(const char *texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

    // A receivable as a term sale leaves it: open, balance = value.
    void conta(int codigo, int cliente, const char *valor, const QDate &vencimento, const QString &tipo = QStringLiteral("T"))
    {
        // :VALOR fills both VALOR and VL_RESTANTE, which keeps the balance equal to the value.
        db.exec(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FKEMPRESA, FKCLIENTE, DATA, DOC, DTVENCIMENTO, SITUACAO, TIPO, "
                               "VALOR, DESCONTO, JUROS, VRECEBIDO, VL_RESTANTE, FLAG) VALUES (:C, 1, :CLI, :DATA, :DOC, :V, "
                               "'A', :TIPO, :VALOR, 0, 0, 0, :VALOR, 'N')"),
                {{QStringLiteral("C"), codigo}, {QStringLiteral("CLI"), cliente}, {QStringLiteral("DATA"), hoje().addMonths(-2)},
                 {QStringLiteral("DOC"), QStringLiteral("DOC%1").arg(codigo)}, {QStringLiteral("V"), vencimento},
                 {QStringLiteral("TIPO"), tipo}, {QStringLiteral("VALOR"), QString::fromLatin1(valor)}});
    }
    void marca(int codigo, int usuario)
    {
        db.exec(QStringLiteral("UPDATE CRECEBER SET FLAG = 'S', FK_USUARIO = :U WHERE CODIGO = :C"),
                {{QStringLiteral("U"), usuario}, {QStringLiteral("C"), codigo}});
    }
    Decimal decimal(const QString &sql, const QVariantMap &p = {}) { return FieldValue::toDecimal(db.scalar(sql, p)); }
    qint64 inteiro(const QString &sql, const QVariantMap &p = {}) { return FieldValue::toInt64(db.scalar(sql, p)); }
    QString texto(const QString &sql, const QVariantMap &p = {}) { return FieldValue::toString(db.scalar(sql, p)).trimmed(); }

    // Declared first and so destroyed last, after `dados`, which is connected to it.
    TestDatabase db;
    QTemporaryDir pasta;
    std::unique_ptr<TDadosReceber> dados;
    SessaoCaixa sessao;
};

}  // namespace kivo::test
