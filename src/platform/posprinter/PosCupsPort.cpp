/*
 * Prints by running the lp command once for each block of bytes, which it reads from its standard
 * input. Opening starts no process: it checks the queue name and that lp can be found, then sets a
 * flag that sending tests and sets on demand. A failed job throws but leaves the flag as it was,
 * so the next send simply tries again.
 */
#include "platform/posprinter/PosCupsPort.h"

#include "platform/posprinter/ENexoPosPrinterException.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kivo {

PosCupsPort::PosCupsPort(const QString &fila, int tempoLimiteMs) : m_fila(fila), m_tempoLimiteMs(tempoLimiteMs) {}

bool PosCupsPort::nomeValido(const QString &fila)
{
    static const QRegularExpression nome(QStringLiteral(R"(^[A-Za-z0-9_][A-Za-z0-9_.-]{0,126}$)"));
    return nome.match(fila).hasMatch();
}

void PosCupsPort::abrir()
{
    // The name becomes an argument of a command: nothing but a plain queue name is taken.
    if (!nomeValido(m_fila))
        throw ENexoPosPrinterException(QStringLiteral("Nome de fila de impressão inválido: \"%1\"").arg(m_fila));
    if (QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty())
        throw ENexoPosPrinterException(
            QStringLiteral("Impressora \"%1\": o comando lp do sistema de impressão não está instalado").arg(m_fila));
    m_aberta = true;
}

void PosCupsPort::enviar(const QByteArray &bytes)
{
    if (!aberta())
        abrir();
    QProcess lp;
    lp.start(QStandardPaths::findExecutable(QStringLiteral("lp")),
             {QStringLiteral("-d"), m_fila, QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-")});
    // The time limit counts separately for the start and for the finish, so with 30000 ms a send
    // can take up to 60 seconds before it fails.
    if (!lp.waitForStarted(m_tempoLimiteMs))
        throw ENexoPosPrinterException(QStringLiteral("Impressora \"%1\": %2").arg(m_fila, lp.errorString()));
    lp.write(bytes);
    // The "-" argument makes lp read until end of file; without this close it would keep waiting
    // for more data.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(m_tempoLimiteMs)) {
        lp.kill();
        lp.waitForFinished();
        throw ENexoPosPrinterException(QStringLiteral("Impressora \"%1\": a fila não respondeu").arg(m_fila));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw ENexoPosPrinterException(QStringLiteral("Erro ao enviar para a impressora \"%1\": %2")
                                           .arg(m_fila, QString::fromLocal8Bit(lp.readAllStandardError()).trimmed()));
}

}  // namespace kivo
