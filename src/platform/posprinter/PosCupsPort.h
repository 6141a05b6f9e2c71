#pragma once

#include "platform/posprinter/PosPrinterPort.h"

#include <QString>

namespace kivo {

// A print queue of the system ("cups:Queue"), written raw: each block of bytes is one job handed
// to the queue by the "lp" command. The queue's name is taken with its letter case.
class PosCupsPort : public PosPrinterPort {
public:
    explicit PosCupsPort(const QString &fila, int tempoLimiteMs = 30000);

    void abrir() override;
    void fechar() override { m_aberta = false; }
    bool aberta() const override { return m_aberta; }
    void enviar(const QByteArray &bytes) override;

    // Letters, digits, '_', '-' and '.', not starting with '-' or '.': what a queue is named here.
    static bool nomeValido(const QString &fila);

private:
    QString m_fila;
    int m_tempoLimiteMs;
    bool m_aberta = false;
};

}  // namespace kivo
