#pragma once

#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>

namespace kivo {

class TUserControl;

// The start thread of AutoStart: every 50 ms it asks the main thread whether the component's
// connection is usable and, when it is, to run TUserControl::Execute. It touches nothing
// itself (the connection belongs to the main thread) and never waits for the main thread, so
// it cannot hold up the program's end. Execute tells it to stop; it then ends and frees itself.
class TUCExecuteThread : public QThread {
    Q_OBJECT
public:
    static constexpr int IntervaloMs = 50;

    explicit TUCExecuteThread(TUserControl *userControl);
    // Stops the thread; a check already handed to the main thread then does nothing.
    void Para();

protected:
    void run() override;

private:
    QPointer<TUserControl> m_userControl;
    // Shared with the checks handed to the main thread, which may run after the thread is gone.
    struct Estado {
        std::atomic<bool> parado{false};
        std::atomic<bool> pendente{false};  // a check sent and not yet run: no second one meanwhile
    };
    std::shared_ptr<Estado> m_estado = std::make_shared<Estado>();
};

}  // namespace kivo
