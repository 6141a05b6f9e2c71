#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace kivo::test {

// A TCP relay on loopback between a client and a server: the link a test can cut as a server
// restart or a dropped network would, while the server itself goes on serving others.
// cut() closes every relayed link at once (both ends see it closed); while refuse(true) is on,
// new links are closed as soon as they arrive, as when nothing listens.
class ReleTcp {
public:
    ReleTcp(const QString &host, int port);
    ~ReleTcp();
    ReleTcp(const ReleTcp &) = delete;
    ReleTcp &operator=(const ReleTcp &) = delete;

    int port() const { return m_port; }
    void cut();
    void refuse(bool on) { m_refuse = on; }

private:
    void loop();

    QString m_host;
    int m_serverPort;
    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_refuse{false};
    std::atomic<int> m_cuts{0};
    std::mutex m_mutex;
    std::thread m_thread;
};

}  // namespace kivo::test
