/*
 * Sends the printer's bytes over a serial line with QSerialPort. Opening creates the port object
 * and sets speed and framing; closing destroys it, so an open port is one whose object exists and
 * is open. Sending opens on demand, queues the whole block and then waits until it has drained or
 * the time runs out.
 */
#include "platform/posprinter/PosSerialPort.h"

#include "platform/posprinter/ENexoPosPrinterException.h"

#include <QElapsedTimer>
#include <QSerialPort>

namespace kivo {

// A speed of zero or less becomes 9600, which also keeps the division by the speed in enviar()
// valid.
PosSerialPort::PosSerialPort(const QString &dispositivo, int velocidade)
    : m_dispositivo(dispositivo)
    , m_velocidade(velocidade > 0 ? velocidade : 9600)
{
}

PosSerialPort::~PosSerialPort() { fechar(); }

bool PosSerialPort::aberta() const { return m_serial && m_serial->isOpen(); }

void PosSerialPort::abrir()
{
    if (aberta())
        return;
    m_serial = std::make_unique<QSerialPort>();
    m_serial->setPortName(m_dispositivo);
    if (!m_serial->open(QIODevice::ReadWrite)) {
        // The error text is copied first, because reset() destroys the object that holds it.
        const QString erro = m_serial->errorString();
        m_serial.reset();
        throw ENexoPosPrinterException(
            QStringLiteral("Não foi possível abrir a porta da impressora \"%1\": %2").arg(m_dispositivo, erro));
    }
    const bool ok = m_serial->setBaudRate(m_velocidade) && m_serial->setDataBits(QSerialPort::Data8)
        && m_serial->setParity(QSerialPort::NoParity) && m_serial->setStopBits(QSerialPort::OneStop)
        && m_serial->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        // Read before fechar(), which destroys the port object; closing also keeps a
        // half-configured line from counting as open.
        const QString erro = m_serial->errorString();
        fechar();
        throw ENexoPosPrinterException(QStringLiteral("Não foi possível configurar a porta da impressora \"%1\" a %2 bps: %3")
                                           .arg(m_dispositivo)
                                           .arg(m_velocidade)
                                           .arg(erro));
    }
}

void PosSerialPort::fechar()
{
    if (m_serial && m_serial->isOpen())
        m_serial->close();
    m_serial.reset();
}

void PosSerialPort::enviar(const QByteArray &bytes)
{
    if (!aberta())
        abrir();
    // Time the line needs at this speed (10 bits a byte), plus a margin for the printer.
    const qint64 limiteMs = 5000 + bytes.size() * 10000LL / m_velocidade;
    // At 9600 bps a block of 960 bytes gets 5000 + 1000 = 6000 ms, measured from here for the
    // whole block.
    QElapsedTimer relogio;
    relogio.start();
    // This only fills the port's buffer; the bytes go out during the waits below.
    if (m_serial->write(bytes) != bytes.size())
        throw ENexoPosPrinterException(QStringLiteral("Erro ao enviar para a impressora na porta \"%1\": %2")
                                           .arg(m_dispositivo, m_serial->errorString()));
    // One wait may cover only part of the buffer, so each round gets just the time that is left.
    while (m_serial->bytesToWrite() > 0) {
        const qint64 resta = limiteMs - relogio.elapsed();
        if (resta <= 0 || !m_serial->waitForBytesWritten(static_cast<int>(resta)))
            throw ENexoPosPrinterException(
                QStringLiteral("A impressora na porta \"%1\" não recebeu os dados: %2")
                    .arg(m_dispositivo, m_serial->error() == QSerialPort::NoError ? QStringLiteral("tempo esgotado")
                                                                                : m_serial->errorString()));
    }
}

}  // namespace kivo
