// The program ends on SIGTERM and SIGINT, as a session shutdown and Ctrl+C expect, also while
// a window of its start-up waits for the operator.

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>
#include <unistd.h>

namespace kivo::test {
namespace {

QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program in a folder of its own (Config.ini is read beside it) on a copy of the demo shop,
// with no access settings (Acesso.ini), on a virtual screen.
class SinaisProgramaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        programa = pasta.filePath(QStringLiteral("kivo-pdv"));
        // A hard link keeps the folder the program finds itself in; a copy where links cannot go.
        if (::link(KIVO_PDV, QFile::encodeName(programa).constData()) != 0)
            ASSERT_TRUE(QFile::copy(QStringLiteral(KIVO_PDV), programa));
        QFile ini(pasta.filePath(QStringLiteral("Config.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[BD]\r\nTIPO CONEXAO=Local\r\nCONEXAO=%1\r\nUSUARIO=SYSDBA\r\nSENHA=\r\n")
                      .arg(db.path()).toLocal8Bit());
    }

    // Started and come to rest: the database engine is loaded (with its own signal handling)
    // and the program waits for input.
    bool inicia(QProcess &processo)
    {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        ambiente.insert(QStringLiteral("HOME"), pasta.path());
        ambiente.insert(QStringLiteral("XDG_DATA_HOME"), pasta.filePath(QStringLiteral("dados")));
        ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), pasta.filePath(QStringLiteral("config")));
        processo.setProcessEnvironment(ambiente);
        processo.setProcessChannelMode(QProcess::MergedChannels);
        processo.start(programa, {});
        if (!processo.waitForStarted(10000))
            return false;
        const QString proc = QStringLiteral("/proc/%1/").arg(processo.processId());
        for (QDeadlineTimer prazo(60000); !prazo.hasExpired(); QThread::msleep(20)) {
            if (processo.state() != QProcess::Running)
                return false;
            if (le(proc + QStringLiteral("maps")).contains("Engine") && esperando(proc))
                return true;
        }
        return false;
    }
    // The main thread sleeps in the event loop, three looks in a row.
    static bool esperando(const QString &proc)
    {
        for (int i = 0; i < 3; ++i) {
            const QByteArray estado = le(proc + QStringLiteral("stat"));
            const qsizetype fim = estado.lastIndexOf(')');
            if (fim < 0 || estado.mid(fim + 2, 1) != "S" || !le(proc + QStringLiteral("wchan")).contains("poll"))
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    TestDatabase db{TestDatabase::Template::Demo};
    QTemporaryDir pasta{QStringLiteral(KIVO_BINARY_DIR "/programa-XXXXXX")};
    QString programa;
};

TEST_F(SinaisProgramaTest, TheProgramEndsWithinSecondsOfTheSignalWhileAWindowWaits)
{
    const struct {
        int sinal;
        const char *nome;
    } casos[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        QProcess processo;
        ASSERT_TRUE(inicia(processo)) << processo.readAll().toStdString();
        ASSERT_EQ(::kill(pid_t(processo.processId()), caso.sinal), 0);
        const bool terminou = processo.waitForFinished(8000);
        if (!terminou) {
            processo.kill();
            processo.waitForFinished(5000);
        }
        ASSERT_TRUE(terminou) << "still running 8 s after " << caso.nome;
        // Ended by the program, not by the signal's default action, with the status a shell
        // gives a signal's end.
        EXPECT_EQ(processo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(processo.exitCode(), 128 + caso.sinal);
    }
    // Support can tell why it ended.
    QString log;
    QDirIterator it(pasta.filePath(QStringLiteral("dados")), {QStringLiteral("*_LOG.Txt")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        log += QString::fromUtf8(le(it.next()));
    EXPECT_TRUE(log.contains(QStringLiteral("Programa encerrado pelo sinal 15 (SIGTERM)"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Programa encerrado pelo sinal 2 (SIGINT)"))) << log.toStdString();
}

}  // namespace
}  // namespace kivo::test
