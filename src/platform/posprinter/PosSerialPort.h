#pragma once

#include "platform/posprinter/PosPrinterPort.h"

#include <memory>

class QSerialPort;

namespace kivo {

// A printer on a serial line (8 data bits, no parity, 1 stop bit) at the given speed.
class PosSerialPort : public PosPrinterPort {
public:
    PosSerialPort(const QString &dispositivo, int velocidade);
    ~PosSerialPort() override;

    void abrir() override;
    void fechar() override;
    bool aberta() const override;
    void enviar(const QByteArray &bytes) override;

private:
    QString m_dispositivo;
    int m_velocidade;
    std::unique_ptr<QSerialPort> m_serial;
};

}  // namespace kivo
