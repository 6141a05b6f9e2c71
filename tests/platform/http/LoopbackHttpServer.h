/*
 * Connects the test's thread and a server thread through two lists under one mutex: the test adds
 * replies and copies requests out, while run() accepts a client and serve() reads, records and
 * answers it. The thread starts at the end of the constructor, so port() and url() are final once
 * the object exists. A request is recorded before its answer is sent, so a client holding its
 * response will find the request in requests(). Destruction stops the thread before closing the
 * listening socket.
 */
#pragma once

// An HTTP/1.1 server on 127.0.0.1 for tests: it listens on a free port in a thread of the
// test, records each request and answers with the replies the test queued (200 "{}" when
// none is left). Plain POSIX sockets; one connection at a time; request bodies by
// Content-Length.

#include <QByteArray>
#include <QList>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace kivo::test {

class LoopbackHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // Returns the first match. An absent header and an empty one both give an empty array;
        // headerCount tells them apart.
        QByteArray header(const QByteArray &name) const
        {
            for (const auto &[key, value] : headers)
                if (key.compare(name, Qt::CaseInsensitive) == 0)
                    return value;
            return {};
        }
        int headerCount(const QByteArray &name) const
        {
            int n = 0;
            for (const auto &h : headers)
                n += h.first.compare(name, Qt::CaseInsensitive) == 0;
            return n;
        }
    };

    // Tests fill this by position, as in {201, body, "application/json"}, so the order of the
    // fields is part of its use.
    struct Reply {
        int status = 200;
        QByteArray body = "{}";
        QByteArray contentType = "application/json";
        int delayMs = 0;  // wait before answering
        bool dropConnection = false;  // close without any answer
    };

    LoopbackHttpServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_socket < 0)
            throw std::runtime_error("test server: socket");
        const int one = 1;
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname below writes the chosen one back
        // into `address`.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        // The steps run left to right and stop at the first failure. The socket is closed by hand
        // there, because the destructor does not run when a constructor throws.
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_socket, 8) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            ::close(m_socket);
            throw std::runtime_error("test server: bind/listen");
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }

    ~LoopbackHttpServer()
    {
        // The order matters: closing the socket before the join would leave run() polling a
        // descriptor number that the process may already have reused.
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }

    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    int port() const { return m_port; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    void queue(const Reply &reply)
    {
        std::lock_guard lock(m_mutex);
        m_replies.append(reply);
    }
    // Hands out a copy made under the lock, since the server thread may append while the caller
    // reads.
    QList<Request> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd p{m_socket, POLLIN, 0};
            // The 50 ms limit lets the loop notice m_stop; a blocking accept would hold up the
            // destructor until another client came.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                continue;
            serve(client);
            ::close(client);
        }
    }

    // Reads until `done` says the data is complete, the peer closes, or 5 s pass.
    template <typename Done>
    bool readUntil(int client, QByteArray &data, Done done)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before receiving, so data that is already complete, such as a
        // body that came along with the headers, needs no further read.
        while (!done(data)) {
            if (m_stop || std::chrono::steady_clock::now() > until)
                return false;
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buffer[65536];
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            // Zero means the peer closed and a negative value is an error; either way no complete
            // data can follow.
            if (n <= 0)
                return false;
            data.append(buffer, n);
        }
        return true;
    }

    void serve(int client)
    {
        QByteArray data;
        if (!readUntil(client, data, [](const QByteArray &d) { return d.contains("\r\n\r\n"); }))
            return;
        const qsizetype headerEnd = data.indexOf("\r\n\r\n");
        Request request;
        // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes. "POST /x
        // HTTP/1.1" gives method "POST" and path "/x"; missing parts become empty.
        const QList<QByteArray> lines = data.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // Skips lines without a colon (-1) and lines without a name (0).
            if (colon <= 0)
                continue;
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            if (line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
                contentLength = line.mid(colon + 1).trimmed().toLongLong();
        }
        // Drops the headers and the 4 bytes of the blank line; what remains may already be the
        // start of the body.
        data.remove(0, headerEnd + 4);
        // The result is ignored, so a body cut short is recorded as far as it came. Without
        // Content-Length the target is 0 and this returns at once.
        readUntil(client, data, [contentLength](const QByteArray &d) { return d.size() >= contentLength; });
        request.body = data.left(contentLength);

        Reply reply;
        {
            // The lock covers the lists alone. Sleeping happens outside it, so the test can queue
            // replies and read requests during a delay.
            std::lock_guard lock(m_mutex);
            m_requests.append(request);
            if (!m_replies.isEmpty())
                reply = m_replies.takeFirst();
        }
        if (reply.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        if (reply.dropConnection)
            return;
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: "
            + reply.contentType + "\r\nContent-Length: " + QByteArray::number(reply.body.size())
            + "\r\nConnection: close\r\n\r\n" + reply.body;
        // send may take part of the data, so the loop goes on from `sent`. MSG_NOSIGNAL turns a
        // client that hung up, for instance after its timeout, into an error instead of a signal
        // that ends the process.
        for (qsizetype sent = 0; sent < answer.size();) {
            const ssize_t n = ::send(client, answer.constData() + sent, size_t(answer.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
    }

    int m_socket = -1;
    int m_port = 0;
    // Written by the test's thread and read by the server's without the mutex, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QList<Reply> m_replies;
    QList<Request> m_requests;
};

}  // namespace kivo::test
