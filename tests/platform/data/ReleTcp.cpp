/*
 * Passes bytes both ways between clients on a loopback port and a server, and can break those
 * links on demand. One background thread owns the client and server sockets and does the relaying
 * in a poll loop. The calling thread reaches it through atomic flags and a pipe: it sets a flag,
 * then writes a byte so that poll returns at once. cut() then waits until the thread has reset the
 * counter, and the destructor waits for the thread to end.
 */
#include "ReleTcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <tuple>
#include <utility>

namespace kivo::test {

ReleTcp::ReleTcp(const QString &host, int port) : m_host(host), m_serverPort(port)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at 0, so the system picks a free one; getsockname() below reads back
    // which.
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listen, 16) != 0 || ::pipe(m_wake) != 0)
        throw std::runtime_error("ReleTcp: cannot listen on loopback");
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, because the loop uses the listening socket and the pipe from its first round.
    m_thread = std::thread([this] { loop(); });
}

ReleTcp::~ReleTcp()
{
    // The flag is set before the byte is written, so the woken loop sees it. The descriptors are
    // closed after the join, as the thread polls them until then.
    m_stop = true;
    const char byte = 's';
    (void)!::write(m_wake[1], &byte, 1);
    m_thread.join();
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void ReleTcp::cut()
{
    // Counted before the byte is sent, so the thread finds a pending cut when it wakes. The byte's
    // value is not looked at.
    ++m_cuts;
    const char byte = 'c';
    (void)!::write(m_wake[1], &byte, 1);
    // Wait until the relay thread has closed the links it had.
    while (m_cuts.load() != 0)
        std::this_thread::yield();
}

void ReleTcp::loop()
{
    std::vector<std::pair<int, int>> links;  // client, server
    const auto closeAll = [&links] {
        for (auto [client, server] : links) {
            ::shutdown(client, SHUT_RDWR);
            ::close(client);
            ::shutdown(server, SHUT_RDWR);
            ::close(server);
        }
        links.clear();
    };
    while (!m_stop) {
        // Rebuilt every round, because links come and go. Entries 0 and 1 are the pipe and the
        // listening socket; then come the present links in pairs, so link 0 has its client at 2
        // and its server at 3.
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
        for (auto [client, server] : links) {
            fds.push_back({client, POLLIN, 0});
            fds.push_back({server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 200) < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            char buffer[16];
            (void)!::read(m_wake[0], buffer, sizeof buffer);
            if (m_cuts.load() != 0) {
                closeAll();
                // Reset after the links are closed, since this is what lets cut() return.
                m_cuts = 0;
            }
            // The poll results may refer to sockets just closed, so a fresh round starts instead
            // of using them.
            continue;
        }
        if (fds[1].revents & POLLIN) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client >= 0 && m_refuse) {
                ::close(client);
            } else if (client >= 0) {
                const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_port = htons(quint16(m_serverPort));
                ::inet_pton(AF_INET, m_host.toLatin1().constData(), &address.sin_addr);
                // If the server cannot be reached, the client is closed too and sees a dropped
                // connection.
                if (::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
                    links.emplace_back(client, server);
                } else {
                    ::close(server);
                    ::close(client);
                }
            }
        }
        std::vector<std::pair<int, int>> alive;
        for (size_t i = 0; i < links.size(); ++i) {
            const auto [client, server] = links[i];
            bool open = true;
            for (const auto &[from, to, index] : {std::tuple{client, server, 2 + 2 * i}, std::tuple{server, client, 3 + 2 * i}}) {
                if (!open || !(fds[index].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[65536];
                const ssize_t got = ::read(from, buffer, sizeof buffer);
                // End of stream (0) and an error (-1) both end the link, in both directions.
                if (got <= 0) {
                    open = false;
                    break;
                }
                ssize_t sent = 0;
                // write() may take less than it is given: of 1000 bytes it may accept 600, and the
                // next turn sends the other 400 from offset 600.
                while (sent < got) {
                    const ssize_t n = ::write(to, buffer + sent, size_t(got - sent));
                    if (n <= 0) {
                        open = false;
                        break;
                    }
                    sent += n;
                }
            }
            if (open) {
                alive.emplace_back(client, server);
            } else {
                ::close(client);
                ::close(server);
            }
        }
        links.swap(alive);
    }
    closeAll();
}

}  // namespace kivo::test
