#pragma once

#include <QObject>

class QSocketNotifier;

namespace kivo {

// SIGTERM and SIGINT end the program, as a session shutdown or Ctrl+C expects, also while a
// modal window waits for an answer. The handler only writes the signal into a pipe; the main
// thread reads it, writes it to the log and leaves every event loop, and the program ends
// along its normal path (main runs no message loop after it). A path that opens another
// window instead is ended after a few seconds, where it stands: what the checkout writes is
// committed or rolled back by the database, never half done.
class EncerramentoPorSinal : public QObject {
public:
    // Takes SIGTERM and SIGINT for this program; needs the application object. One at a time.
    explicit EncerramentoPorSinal(QObject *parent = nullptr);
    // Gives the signals back to their default action.
    ~EncerramentoPorSinal() override;
    EncerramentoPorSinal(const EncerramentoPorSinal &) = delete;
    EncerramentoPorSinal &operator=(const EncerramentoPorSinal &) = delete;

    // Takes the signals back after the database client, on its first connection, put its own
    // handlers in (they would shut every connection down under the running program). Nothing
    // when none is installed.
    static void retoma();

    // The signal that asked the program to end, 0 while none did.
    static int sinalRecebido();
    // The exit status for it: 128 plus the signal, as a shell reports a signal's end.
    static int codigoSaida();

    // How long the normal path has before the program is ended where it stands.
    static constexpr int prazoMs = 3000;

private:
    // Takes the signal written into the pipe, once: logs it, leaves the event loops and sets
    // the deadline.
    static void le();

    QSocketNotifier *m_notificador = nullptr;
};

}  // namespace kivo
