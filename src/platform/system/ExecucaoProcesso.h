#pragma once

#include <QString>
#include <QStringList>

namespace kivo {

// Starts another program and waits for its end while the caller's events keep being processed
// (the screens repaint). The program gets its arguments as a list, never through a shell, so no
// argument can become a command of its own.
class ExecucaoProcesso {
public:
    // The program's exit code. Throws std::runtime_error with the system's text when it cannot
    // be started, and when it crashed.
    static int executaEEspera(const QString &programa, const QStringList &argumentos = {});
};

}  // namespace kivo
