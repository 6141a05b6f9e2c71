/*
 * Runs a program to its end and returns its exit code, using a local event loop so that the
 * caller's events go on, or a blocking wait without an application object.
 */
#include "platform/system/ExecucaoProcesso.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include <stdexcept>

namespace kivo {

int ExecucaoProcesso::executaEEspera(const QString &programa, const QStringList &argumentos)
{
    QProcess processo;
    QEventLoop espera;
    // Connected before start(), since a failed start can be reported during that call.
    QObject::connect(&processo, &QProcess::finished, &espera, &QEventLoop::quit);
    QObject::connect(&processo, &QProcess::errorOccurred, &espera, [&espera](QProcess::ProcessError erro) {
        if (erro == QProcess::FailedToStart || erro == QProcess::Crashed)
            espera.quit();
    });
    processo.start(programa, argumentos);
    // A start that has already failed must skip the loop: quit() before exec() has no effect, and
    // no later signal would end the wait.
    if (processo.state() != QProcess::NotRunning) {
        // Without an application object there are no events to keep processing.
        if (QCoreApplication::instance())
            espera.exec();
        else
            processo.waitForFinished(-1);
    }
    if (processo.error() == QProcess::FailedToStart)
        throw std::runtime_error(QStringLiteral("Não foi possível executar %1: %2")
                                     .arg(programa, processo.errorString()).toStdString());
    if (processo.exitStatus() == QProcess::CrashExit)
        throw std::runtime_error(QStringLiteral("%1 terminou de forma anormal: %2")
                                     .arg(programa, processo.errorString()).toStdString());
    return processo.exitCode();
}

}  // namespace kivo
