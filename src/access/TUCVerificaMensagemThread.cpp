#include "access/TUCVerificaMensagemThread.h"

#include "access/TUCApplicationMessage.h"
#include "access/UCExecutaComAviso.h"

#include <QMetaObject>
#include <chrono>

namespace kivo {

TUCVerificaMensagemThread::TUCVerificaMensagemThread(TUCApplicationMessage *componente, std::shared_ptr<Estado> estado)
    : m_componente(componente)
    , m_estado(std::move(estado))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TUCVerificaMensagemThread::run()
{
    Estado &e = *m_estado;
    std::unique_lock trava(e.trava);
    e.mudou.wait(trava, [&e] { return e.ativo || e.parado; });
    if (e.parado)
        return;
    // Posted, not waited for: the component's end waits for this thread, and a thread waiting
    // for the main thread then would never end. While `parado` is off under the lock, the
    // component is whole; a call still queued when it goes is dropped with it.
    TUCApplicationMessage *componente = m_componente;
    QMetaObject::invokeMethod(
        componente, [componente] { UCExecutaComAviso([componente] { componente->CheckMessages(); }); },
        Qt::QueuedConnection);

    // Time held (Active off) does not count; a new interval counts from the pass.
    using namespace std::chrono;
    milliseconds dormido{0};
    while (!e.parado) {
        if (!e.ativo) {
            e.mudou.wait(trava, [&e] { return e.ativo || e.parado; });
            continue;
        }
        const milliseconds falta = milliseconds(e.intervalo) - dormido;
        if (falta.count() <= 0)
            break;
        const auto inicio = steady_clock::now();
        e.mudou.wait_for(trava, falta);
        dormido += duration_cast<milliseconds>(steady_clock::now() - inicio);
    }
}

}  // namespace kivo
