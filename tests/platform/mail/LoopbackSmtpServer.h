/*
 * Gives mail tests a real socket to talk to and a way to look inside what arrived. The constructor
 * binds, learns its port and starts run(), which accepts clients one after another and hands each
 * to serve(). serve() pulls lines through readLine(), fills a Message from the commands and adds
 * it to m_messages under m_mutex, from where messages() copies the list for the test's own thread.
 * The destructor raises m_stop and joins the thread. parteMime() works on the recorded data
 * afterwards and decodes a single base64 part.
 */
#pragma once

// An SMTP server on 127.0.0.1 for tests: it listens on a free port in a thread of the test, takes
// one message per connection and records its envelope and data. Plain POSIX sockets, no TLS, no
// login. A recipient listed in `refused` gets a 550.

#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace kivo::test {

class LoopbackSmtpServer {
public:
    struct Message {
        QByteArray mailFrom;
        QList<QByteArray> rcptTo;
        QByteArray data;
    };

    explicit LoopbackSmtpServer(QList<QByteArray> refused = {}) : m_refused(std::move(refused))
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_socket < 0)
            throw std::runtime_error("test smtp server: socket");
        const int one = 1;
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // Zero initialisation leaves sin_port at 0, which asks the kernel for a free port, so
        // parallel test runs do not collide.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // getsockname() must follow bind(): it overwrites `address` with the port the kernel
        // chose, which is read back below.
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_socket, 4) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            ::close(m_socket);
            throw std::runtime_error("test smtp server: bind/listen");
        }
        m_port = ntohs(address.sin_port);
        // Started last, once the socket listens and the port is known, because run() uses the
        // members at once.
        m_thread = std::thread([this] { run(); });
    }

    ~LoopbackSmtpServer()
    {
        // The order matters: the flag lets run() end, the join waits for it, and only then is the
        // socket closed, so the thread never polls a closed descriptor.
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }

    int port() const { return m_port; }
    QList<Message> messages() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd wait{m_socket, POLLIN, 0};
            // The 50 ms limit bounds how long an idle server takes to notice m_stop; a blocking
            // accept() would hang the destructor's join.
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client >= 0) {
                serve(client);
                ::close(client);
            }
        }
    }

    // MSG_NOSIGNAL turns a write to a client that has closed into an error return; otherwise
    // SIGPIPE would end the whole test process.
    static void reply(int client, const QByteArray &line) { ::send(client, line.constData(), size_t(line.size()), MSG_NOSIGNAL); }

    // The next CRLF-ended line; empty when the client went away.
    bool readLine(int client, QByteArray &buffer, QByteArray &line)
    {
        // One recv() may bring several lines or part of one, so the rest stays in `buffer` for the
        // next call. On false, `line` keeps its old content.
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n");
            if (end >= 0) {
                line = buffer.left(end);
                buffer.remove(0, end + 2);
                return true;
            }
            pollfd wait{client, POLLIN, 0};
            // A silent client is dropped after 5 seconds.
            if (m_stop || ::poll(&wait, 1, 5000) <= 0)
                return false;
            char chunk[4096];
            const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            buffer.append(chunk, n);
        }
    }

    void serve(int client)
    {
        reply(client, "220 localhost test SMTP\r\n");
        QByteArray buffer, line;
        Message message;
        while (readLine(client, buffer, line)) {
            const QByteArray verb = line.left(4).toUpper();
            if (verb == "EHLO" || verb == "HELO") {
                reply(client, "250 localhost\r\n");
            } else if (verb == "MAIL") {
                message.mailFrom = line.mid(line.indexOf(':') + 1).trimmed();
                reply(client, "250 OK\r\n");
            } else if (verb == "RCPT") {
                const QByteArray to = line.mid(line.indexOf(':') + 1).trimmed();
                if (m_refused.contains(to)) {
                    reply(client, "550 No such user\r\n");
                } else {
                    message.rcptTo.append(to);
                    reply(client, "250 OK\r\n");
                }
            } else if (verb == "DATA") {
                reply(client, "354 End data with <CR><LF>.<CR><LF>\r\n");
                QByteArray data;
                // Undoes SMTP dot stuffing: a line sent as "..x" is stored as ".x", while a lone
                // "." ends the data.
                while (readLine(client, buffer, line) && line != ".")
                    data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
                message.data = data;
                {
                    // Recorded before the final 250 goes out, so a client that has seen that reply
                    // can rely on messages() holding its mail.
                    std::lock_guard lock(m_mutex);
                    m_messages.append(message);
                }
                message = Message();
                reply(client, "250 OK queued\r\n");
            } else if (verb == "QUIT") {
                reply(client, "221 Bye\r\n");
                return;
            } else {
                reply(client, "250 OK\r\n");
            }
        }
    }

    int m_socket = -1;
    int m_port = 0;
    // Not changed after construction, so the server thread reads it without the mutex.
    QList<QByteArray> m_refused;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QList<Message> m_messages;
};

// The decoded content of the MIME part of a message whose headers contain `marca`.
inline QByteArray parteMime(const QByteArray &dados, const QByteArray &marca)
{
    // The first match wins, so `marca` must not occur earlier in the message than in the headers
    // of the wanted part.
    const qsizetype inicio = dados.indexOf(marca);
    if (inicio < 0)
        return {};
    const qsizetype corpo = dados.indexOf("\r\n\r\n", inicio) + 4;
    // The base64 alphabet has no '-', so the first line starting with "--" after the body is the
    // boundary.
    const qsizetype fim = dados.indexOf("\r\n--", corpo);
    return QByteArray::fromBase64(dados.mid(corpo, fim - corpo).replace("\r\n", ""));
}

}  // namespace kivo::test
