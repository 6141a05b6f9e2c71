#pragma once

#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace kivo {

class TUCApplicationMessage;

// The message component's check: one pass, started with the component. The pass has the main
// thread show the unread messages of whoever is logged in by then (on the sale screen nobody is
// yet: the login shows them itself); then the thread sleeps the component's interval and ends,
// freeing itself. It never touches the database or a window: that is the main thread's.
class TUCVerificaMensagemThread : public QThread {
    Q_OBJECT
public:
    // Shared by the component and its thread; every field under `trava`.
    struct Estado {
        std::mutex trava;
        std::condition_variable mudou;
        bool ativo = true;     // off: the thread holds where it is (before its pass, or its sleep)
        bool parado = false;   // the component is going: the thread ends at once
        int intervalo = 60000; // milliseconds of sleep after the pass
    };

    TUCVerificaMensagemThread(TUCApplicationMessage *componente, std::shared_ptr<Estado> estado);

protected:
    void run() override;

private:
    TUCApplicationMessage *m_componente;
    std::shared_ptr<Estado> m_estado;
};

}  // namespace kivo
