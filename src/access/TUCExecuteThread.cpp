/*
 * Polls from a worker thread and posts the connection test and Execute as queued calls to the
 * thread TUserControl lives in.
 */
#include "access/TUCExecuteThread.h"

#include "access/TUCDataConnector.h"
#include "access/TUserControl.h"

#include <QMetaObject>

namespace kivo {

TUCExecuteThread::TUCExecuteThread(TUserControl *userControl)
    : m_userControl(userControl)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TUCExecuteThread::Para()
{
    // requestInterruption does not cut msleep short, so the loop may take up to one interval to
    // notice parado.
    m_estado->parado = true;
    requestInterruption();
}

void TUCExecuteThread::run()
{
    const std::shared_ptr<Estado> estado = m_estado;
    while (!estado->parado) {
        TUserControl *uc = m_userControl.data();
        // The null test comes first so that pendente is not set when there is no object to run the
        // call that clears it.
        if (uc != nullptr && !estado->pendente.exchange(true)) {
            QPointer<TUserControl> alvo(uc);
            QMetaObject::invokeMethod(uc, [estado, alvo] {
                // On the main thread, where the connection lives.
                if (!estado->parado && alvo && alvo->DataConnector && alvo->DataConnector->UCFindDataConnection())
                    alvo->Execute();
                estado->pendente = false;
            }, Qt::QueuedConnection);
        }
        msleep(IntervaloMs);
    }
}

}  // namespace kivo
