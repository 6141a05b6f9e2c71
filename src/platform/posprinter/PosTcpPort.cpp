/*
 * Sends the printer's bytes over a non-blocking TCP socket, using poll to put a time limit on
 * connecting and on sending. The constructor only splits the name into host and port; sending
 * connects when needed, first dropping a connection the printer has closed. Failures after the
 * name is resolved go through falhar(), which closes the socket, so the next send starts with a
 * new connection.
 */
#include "platform/posprinter/PosTcpPort.h"

#include "platform/posprinter/ENexoPosPrinterException.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kivo {

PosTcpPort::PosTcpPort(const QString &hostPorta, int tempoLimiteMs)
    : m_hostPorta(hostPorta)
    , m_tempoLimiteMs(tempoLimiteMs)
{
    QString h = hostPorta.trimmed();
    if (h.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        h = h.mid(4);
    // Used when the name gives no port; "tcp:host:9101" yields host "host" and port "9101".
    QString p = QStringLiteral("9100");
    // The brackets keep the colons of an IPv6 address from being taken for the one before the
    // port.
    if (h.startsWith(QLatin1Char('['))) {  // [IPv6]:port
        const qsizetype fim = h.indexOf(QLatin1Char(']'));
        if (fim > 0) {
            if (h.mid(fim + 1).startsWith(QLatin1Char(':')))
                p = h.mid(fim + 2);
            h = h.mid(1, fim - 1);
        }
    } else if (const qsizetype dois = h.lastIndexOf(QLatin1Char(':')); dois >= 0) {
        p = h.mid(dois + 1);
        h = h.left(dois);
    }
    m_host = h;
    m_servico = p;
}

PosTcpPort::~PosTcpPort() { fechar(); }

// Always throws, and the callers rely on it not returning. The error code comes as an argument
// because closing the socket may change errno.
void PosTcpPort::falhar(const QString &acao, int erro)
{
    fechar();
    throw ENexoPosPrinterException(QStringLiteral("%1 a impressora em \"%2\": %3")
                                       .arg(acao, m_hostPorta, QString::fromLocal8Bit(std::strerror(erro))));
}

void PosTcpPort::abrir()
{
    if (aberta())
        return;
    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo *enderecos = nullptr;
    const int r = ::getaddrinfo(m_host.toUtf8().constData(), m_servico.toUtf8().constData(), &dicas, &enderecos);
    if (r != 0 || !enderecos)
        throw ENexoPosPrinterException(QStringLiteral("Não foi possível conectar com a impressora em \"%1\": %2")
                                           .arg(m_hostPorta, QString::fromLocal8Bit(::gai_strerror(r))));
    int erro = ECONNREFUSED;
    // Addresses are tried in turn, each with the full time limit, so two silent ones can take
    // twice as long. If all fail, the last error is the one reported.
    for (addrinfo *a = enderecos; a && m_fd < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) {
            erro = errno;
            continue;
        }
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            m_fd = fd;
            break;
        }
        // The connection is still being made; the socket becomes writable when it succeeds or
        // fails, and SO_ERROR tells which.
        if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            const int pr = ::poll(&p, 1, m_tempoLimiteMs);
            int soErro = 0;
            socklen_t len = sizeof soErro;
            if (pr > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErro, &len) == 0 && soErro == 0) {
                m_fd = fd;
                break;
            }
            erro = pr == 0 ? ETIMEDOUT : (soErro ? soErro : errno);
        } else {
            erro = errno;
        }
        ::close(fd);
    }
    ::freeaddrinfo(enderecos);
    if (m_fd < 0)
        falhar(QStringLiteral("Não foi possível conectar com"), erro);
}

void PosTcpPort::fechar()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool PosTcpPort::fechadaPeloOutroLado() const
{
    // A timeout of zero makes this a check of the present state that never waits.
    pollfd p{m_fd, POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLRDHUP | POLLHUP | POLLERR))
        return true;
    char c;
    // MSG_PEEK leaves any status bytes from the printer unread; a result of 0 means the other side
    // ended the stream.
    return ::recv(m_fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

void PosTcpPort::enviar(const QByteArray &bytes)
{
    // Printers drop idle connections; a closed one is opened again before anything is sent.
    if (aberta() && fechadaPeloOutroLado())
        fechar();
    if (!aberta())
        abrir();
    QElapsedTimer relogio;
    relogio.start();
    qsizetype enviados = 0;
    while (enviados < bytes.size()) {
        // MSG_NOSIGNAL turns a broken connection into an error code; otherwise SIGPIPE could end
        // the process.
        const ssize_t n = ::send(m_fd, bytes.constData() + enviados, static_cast<size_t>(bytes.size() - enviados),
                                 MSG_NOSIGNAL);
        if (n > 0) {
            enviados += n;
            relogio.restart();  // the time limit is for a printer that stops taking bytes
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The send buffer is full, so this waits for room, but only for what is left of the limit
        // since bytes were last accepted.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const qint64 resta = m_tempoLimiteMs - relogio.elapsed();
            pollfd p{m_fd, POLLOUT, 0};
            if (resta > 0 && ::poll(&p, 1, static_cast<int>(resta)) > 0)
                continue;
            falhar(QStringLiteral("Tempo esgotado enviando para"), ETIMEDOUT);
        }
        falhar(QStringLiteral("Erro ao enviar para"), errno);
    }
}

}  // namespace kivo
