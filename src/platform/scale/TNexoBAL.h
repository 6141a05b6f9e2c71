#pragma once

#include "platform/money/Decimal.h"
#include "platform/scale/BalancaTipos.h"

#include <QString>

#include <functional>
#include <memory>

class QSerialPort;

namespace kivo {

class ProtocoloBalanca;

// The checkout's serial scale. Set the model and the line, activate (opens the port), then
// ask for a weight: LePeso sends the model's request and waits for its answer.
//
// A reading gives the weight in kg, or in its place a StatusPeso code: Sobrepeso (-10),
// Negativo (-2), Instavel (-1), or Timeout (0) when no answer came in time or the plate is
// empty. The same value stays in UltimoPesoLido and goes to OnLePeso.
//
// Settings take effect at the next Ativar. The line settings are the indexes the terminal row
// stores (see BalancaTipos.h). Linux has no 1.5 stop bits: the line sends 1 (a receiver reads
// only the first stop bit) and no DTR/DSR flow control: DTR is raised, without flow control. The port is a device path ("/dev/ttyUSB0", a pseudo-terminal)
// or a Windows name: "COM1" to "COM256" are the first serial ports, /dev/ttyS0 onwards.
class TNexoBAL {
public:
    TNexoBAL();
    ~TNexoBAL();
    TNexoBAL(const TNexoBAL &) = delete;
    TNexoBAL &operator=(const TNexoBAL &) = delete;

    int Modelo() const { return m_modelo; }
    void setModelo(int modelo) { m_modelo = modelo; }
    QString Porta() const { return m_porta; }
    void setPorta(const QString &porta) { m_porta = porta; }
    int Baud() const { return m_baud; }
    void setBaud(int baud) { m_baud = baud; }
    int DataBits() const { return m_dataBits; }
    void setDataBits(int bits) { m_dataBits = bits; }          // 5 to 8
    int Paridade() const { return m_paridade; }
    void setParidade(int paridade) { m_paridade = paridade; }  // TNexoBALParidade
    int StopBits() const { return m_stopBits; }
    void setStopBits(int stopBits) { m_stopBits = stopBits; }  // TNexoBALStopBits
    int HandShake() const { return m_handShake; }
    void setHandShake(int handShake) { m_handShake = handShake; }  // TNexoBALHandShake

    // Opens the port with the settings. Throws ENexoBALException naming what is wrong: no
    // model, a model this program cannot speak to, a setting out of range, a port that does
    // not open or does not take the settings.
    void Ativar();
    void Desativar();
    bool Ativo() const;

    // Asks for a weight and waits at most `MillisecTimeOut` for the answer (see the class
    // comment for what comes back). Throws ENexoBALException when the scale is not active or
    // the port fails.
    Decimal LePeso(int MillisecTimeOut = 3000);
    Decimal UltimoPesoLido() const { return m_ultimoPeso; }
    QString UltimaResposta() const { return m_ultimaResposta; }  // the bytes of the last answer

    // Called at the end of every reading with the weight (or status) and the answer's bytes.
    std::function<void(const Decimal &peso, const QString &resposta)> OnLePeso;

    // The device a port name stands for: "COM3" -> "/dev/ttyS2"; anything else as it is.
    static QString dispositivo(const QString &porta);

private:
    void configuraLinha();
    [[noreturn]] void falhaPorta(const QString &acao);

    int m_modelo = balNenhum;
    QString m_porta;
    int m_baud = 9600;
    int m_dataBits = 8;
    int m_paridade = parNenhuma;
    int m_stopBits = s1;
    int m_handShake = hsNenhum;

    std::unique_ptr<QSerialPort> m_serial;
    std::unique_ptr<ProtocoloBalanca> m_protocolo;
    Decimal m_ultimoPeso;
    QString m_ultimaResposta;
};

}  // namespace kivo
