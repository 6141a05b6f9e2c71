#pragma once

#if __has_include(<QApplication>)
#include <QApplication>
#define KIVO_SIMULADOR_APLICACAO QApplication
#else
#include <QCoreApplication>
#define KIVO_SIMULADOR_APLICACAO QCoreApplication
#endif
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace kivo::test {

// The scale simulator of tools/ running as its own process on a pseudo-terminal; porta() is
// the device to open, comando() sends one of its commands ("peso 1.250", "instavel", "mudo",
// "config", ...) and returns its one-line answer.
class SimuladorBalanca {
public:
    explicit SimuladorBalanca(const QStringList &argumentos = {})
    {
        // The serial port's notifiers want an application object; a GUI one in a test program
        // built with widgets, so that the widget tests of the same binary find theirs.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char nome[] = "scale_tests";
            static char *argv[] = {nome, nullptr};
            new KIVO_SIMULADOR_APLICACAO(argc, argv);
        }
        m_processo.setProgram(QStringLiteral(KIVO_BINARY_DIR "/bin/scale-simulator"));
        m_processo.setArguments(argumentos);
        m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processo.start();
        if (!m_processo.waitForStarted(10000)) {
            ADD_FAILURE() << "scale-simulator did not start: " << m_processo.errorString().toStdString();
            return;
        }
        const QString linha = leLinha();
        if (!linha.startsWith(QLatin1String("PORTA "))) {
            ADD_FAILURE() << "scale-simulator said: " << linha.toStdString();
            return;
        }
        m_porta = linha.mid(6);
    }
    ~SimuladorBalanca() { encerra(); }
    SimuladorBalanca(const SimuladorBalanca &) = delete;
    SimuladorBalanca &operator=(const SimuladorBalanca &) = delete;

    QString porta() const { return m_porta; }

    QString comando(const QString &linha)
    {
        m_processo.write((linha + QLatin1Char('\n')).toUtf8());
        m_processo.waitForBytesWritten(5000);
        return leLinha();
    }

    // Ends the simulator: its device goes away.
    void encerra()
    {
        if (m_processo.state() == QProcess::NotRunning)
            return;
        m_processo.write("sair\n");
        m_processo.waitForBytesWritten(2000);
        if (!m_processo.waitForFinished(5000)) {
            m_processo.kill();
            m_processo.waitForFinished(2000);
        }
    }

private:
    QString leLinha()
    {
        while (!m_processo.canReadLine()) {
            if (!m_processo.waitForReadyRead(10000))
                return QStringLiteral("(no answer from scale-simulator)");
        }
        return QString::fromUtf8(m_processo.readLine()).trimmed();
    }

    QProcess m_processo;
    QString m_porta;
};

}  // namespace kivo::test
