/*
 * Carries a signal from the handler to the main thread through a pipe, where a socket notifier
 * turns it into a normal exit of the event loops. The pipe and the accepted signal are
 * process-wide, because a signal handler receives no object. The first signal read is kept and
 * sets the exit status; a detached thread enforces the deadline.
 */
#include "app/EncerramentoPorSinal.h"

#include "app/TLog.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace kivo {

namespace {

int g_pipe[2] = {-1, -1};
std::atomic<int> g_sinal{0};

extern "C" void aoSinal(int sinal)
{
    // Only what is safe in a signal handler: the main thread does the rest.
    const int salvo = errno;
    // Signal numbers fit in one byte, and a one-byte write cannot be split.
    const unsigned char byte = static_cast<unsigned char>(sinal);
    if (g_pipe[1] >= 0) {
        const ssize_t escrito = ::write(g_pipe[1], &byte, 1);
        (void)escrito;  // a full pipe already holds a signal to read
    }
    errno = salvo;
}

void trata(int sinal, void (*handler)(int))
{
    struct sigaction acao {};
    acao.sa_handler = handler;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    ::sigaction(sinal, &acao, nullptr);
}

}  // namespace

EncerramentoPorSinal::EncerramentoPorSinal(QObject *parent) : QObject(parent)
{
    if (g_pipe[0] >= 0)
        throw std::logic_error("EncerramentoPorSinal: already installed");
    // Non-blocking matters at both ends: the handler must not wait on a full pipe, and le() reads
    // until the pipe is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("EncerramentoPorSinal: no pipe");
    m_notificador = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notificador, &QSocketNotifier::activated, this, [] { le(); });
    trata(SIGTERM, aoSinal);
    trata(SIGINT, aoSinal);
}

EncerramentoPorSinal::~EncerramentoPorSinal()
{
    // The default actions come back before the pipe is closed, so the handler cannot write to a
    // closed descriptor.
    trata(SIGTERM, SIG_DFL);
    trata(SIGINT, SIG_DFL);
    delete m_notificador;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void EncerramentoPorSinal::retoma()
{
    if (g_pipe[0] < 0)
        return;
    trata(SIGTERM, aoSinal);
    trata(SIGINT, aoSinal);
}

int EncerramentoPorSinal::sinalRecebido()
{
    // A signal that came while no event loop ran (the start-up can fail without one) counts too.
    if (g_sinal.load() == 0 && g_pipe[0] >= 0)
        le();
    return g_sinal.load();
}

int EncerramentoPorSinal::codigoSaida()
{
    const int sinal = sinalRecebido();
    // SIGTERM (15) gives 143 and SIGINT (2) gives 130.
    return sinal == 0 ? 0 : 128 + sinal;
}

void EncerramentoPorSinal::le()
{
    unsigned char byte = 0;
    int sinal = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        sinal = byte;
    if (sinal == 0)
        return;
    int nenhum = 0;
    // Only the first signal gets past this exchange, so there is one log entry and one deadline
    // thread.
    if (!g_sinal.compare_exchange_strong(nenhum, sinal))
        return;
    TLog::instance().Logar(QStringLiteral("Programa encerrado pelo sinal %1 (%2)")
                               .arg(sinal)
                               .arg(sinal == SIGTERM ? QStringLiteral("SIGTERM") : QStringLiteral("SIGINT")));
    const int codigo = 128 + sinal;
    // _Exit() runs no destructors or exit handlers, so it works even while the main thread is
    // stuck.
    std::thread([codigo] {
        std::this_thread::sleep_for(std::chrono::milliseconds(prazoMs));
        std::_Exit(codigo);
    }).detach();
    // Leaves the message loop and every modal one inside it.
    QCoreApplication::exit(codigo);
}

}  // namespace kivo
