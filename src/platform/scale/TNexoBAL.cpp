/*
 * Drives a serial scale through one request and one answer at a time. Ativar checks the settings,
 * opens and configures the port and keeps the protocol object of the model; LePeso then sends that
 * protocol's request and feeds it the growing answer until it finds a weight or time runs out. The
 * port and the protocol are set and dropped together, since LePeso tests only the port before
 * using both. Calls block the thread they run on.
 */
#include "platform/scale/TNexoBAL.h"

#include "platform/scale/ENexoBALException.h"
#include "platform/scale/ProtocoloBalanca.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSerialPort>

namespace kivo {

TNexoBAL::TNexoBAL() = default;

TNexoBAL::~TNexoBAL() { Desativar(); }

QString TNexoBAL::dispositivo(const QString &porta)
{
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString nome = porta.trimmed();
    const auto casa = com.match(nome);
    if (casa.hasMatch()) {
        const int numero = casa.captured(1).toInt();
        // COM257 to COM999 match the pattern but fail this test, and go back unchanged like a
        // device path.
        if (numero <= 256)
            return QStringLiteral("/dev/ttyS%1").arg(numero - 1);
    }
    return nome;
}

bool TNexoBAL::Ativo() const { return m_serial && m_serial->isOpen(); }

void TNexoBAL::Ativar()
{
    // The old port is closed before any check, so a failed Ativar leaves the scale inactive even
    // if it was active before.
    Desativar();
    if (m_modelo == balNenhum)
        throw ENexoBALException(QStringLiteral("Nenhum modelo de balança selecionado."));
    const QString nome = nomeModeloBalanca(m_modelo);
    if (nome.isEmpty())
        throw ENexoBALException(QStringLiteral("Modelo de balança inválido: %1.").arg(m_modelo));
    // Held in a local until the port is open and configured, so a failure on the way does not
    // leave a protocol without a port.
    auto protocolo = ProtocoloBalanca::doModelo(m_modelo);
    if (!protocolo)
        throw ENexoBALException(QStringLiteral("O protocolo da balança %1 não está disponível.").arg(nome));
    if (m_porta.trimmed().isEmpty())
        throw ENexoBALException(QStringLiteral("Porta da balança não informada."));
    if (m_baud <= 0)
        throw ENexoBALException(QStringLiteral("Velocidade da balança inválida: %1.").arg(m_baud));
    if (m_dataBits < 5 || m_dataBits > 8)
        throw ENexoBALException(QStringLiteral("Data bits da balança inválido: %1.").arg(m_dataBits));
    // This check and the next two also protect configuraLinha, which uses the three values as
    // table indexes.
    if (m_paridade < parNenhuma || m_paridade > parEspaco)
        throw ENexoBALException(QStringLiteral("Paridade da balança inválida: %1.").arg(m_paridade));
    if (m_stopBits < s1 || m_stopBits > s2)
        throw ENexoBALException(QStringLiteral("Stop bits da balança inválido: %1.").arg(m_stopBits));
    if (m_handShake < hsNenhum || m_handShake > hsDTR_DSR)
        throw ENexoBALException(QStringLiteral("Handshaking da balança inválido: %1.").arg(m_handShake));

    m_serial = std::make_unique<QSerialPort>();
    m_serial->setPortName(dispositivo(m_porta));
    if (!m_serial->open(QIODevice::ReadWrite))
        falhaPorta(QStringLiteral("abrir"));
    configuraLinha();
    m_protocolo = std::move(protocolo);
}

void TNexoBAL::configuraLinha()
{
    static const QSerialPort::Parity paridades[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                    QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                    QSerialPort::SpaceParity};
    static const QSerialPort::StopBits paradas[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                    QSerialPort::TwoStop};
    // There is no DTR/DSR flow control on this platform: the line goes without flow control,
    // with DTR raised so that a scale waiting for it answers.
    static const QSerialPort::FlowControl fluxos[] = {QSerialPort::NoFlowControl, QSerialPort::SoftwareControl,
                                                      QSerialPort::HardwareControl, QSerialPort::NoFlowControl};
    // The chain stops at the first setting the port refuses, so the error text that falhaPorta
    // reads is about that one.
    const bool ok = m_serial->setBaudRate(m_baud)
        && m_serial->setDataBits(static_cast<QSerialPort::DataBits>(m_dataBits))
        && m_serial->setParity(paridades[m_paridade]) && m_serial->setStopBits(paradas[m_stopBits])
        && m_serial->setFlowControl(fluxos[m_handShake]);
    if (!ok)
        falhaPorta(QStringLiteral("configurar"));
    if (m_handShake == hsDTR_DSR) {
        // A pseudo-terminal or an adapter without modem lines refuses it; the scale may not need it.
        m_serial->setDataTerminalReady(true);
        // The reading is not to be blamed for a refused DTR, so its error does not stay on the
        // port.
        m_serial->clearError();
    }
}

void TNexoBAL::falhaPorta(const QString &acao)
{
    // The error text and the device name live in the port object, so they are copied before it is
    // closed and destroyed.
    const QString erro = m_serial->errorString();
    const QString dispositivoUsado = m_serial->portName();
    if (m_serial->isOpen())
        m_serial->close();
    m_serial.reset();
    m_protocolo.reset();
    // Shows both the name as configured and the device it became, such as "COM3" and /dev/ttyS2.
    // The four texts go in with one arg call, so a percent sign in one of them is not taken as a
    // place marker.
    throw ENexoBALException(QStringLiteral("Não foi possível %1 a porta da balança \"%2\" (%3): %4")
                                .arg(acao, m_porta, dispositivoUsado, erro));
}

void TNexoBAL::Desativar()
{
    if (m_serial && m_serial->isOpen())
        m_serial->close();
    m_serial.reset();
    m_protocolo.reset();
}

Decimal TNexoBAL::LePeso(int MillisecTimeOut)
{
    if (!Ativo())
        throw ENexoBALException(QStringLiteral("Balança não está ativa."));

    // Whatever arrived before the request (a late answer, a continuous stream) is old.
    m_serial->clearError();
    m_serial->clear(QSerialPort::AllDirections);
    m_serial->readAll();

    QElapsedTimer relogio;
    relogio.start();
    // One clock covers sending and receiving: if sending takes 800 ms of 3000, 2200 are left for
    // the answer. The floor of zero matters because Qt takes a wait of -1 as no limit.
    auto resta = [&] { return static_cast<int>(qMax<qint64>(0, MillisecTimeOut - relogio.elapsed())); };
    // A wait that runs out also sets an error on the port; that is a normal outcome here and must
    // not throw.
    auto falhou = [this] {
        return m_serial->error() != QSerialPort::NoError && m_serial->error() != QSerialPort::TimeoutError;
    };
    auto erroComunicacao = [this] {
        return ENexoBALException(QStringLiteral("Erro de comunicação com a balança na porta \"%1\": %2")
                                     .arg(m_porta, m_serial->errorString()));
    };

    const QByteArray pedido = m_protocolo->pedido();
    if (m_serial->write(pedido) != pedido.size())
        throw erroComunicacao();
    // A scale that holds the line (flow control) past the time-out has not answered.
    bool enviado = true;
    // Ends when the bytes have gone out or the time is up; in the second case the reading loop
    // below is skipped and the result is Timeout.
    while (m_serial->bytesToWrite() > 0 && enviado) {
        enviado = resta() > 0 && m_serial->waitForBytesWritten(resta());
        if (!enviado && falhou())
            throw erroComunicacao();
    }

    QByteArray recebido;
    std::optional<Decimal> peso;
    // An answer can arrive in pieces, such as STX and "012" first, then "50" and ETX, so the bytes
    // pile up and the whole buffer is interpreted again after each arrival.
    while (enviado && !peso && resta() > 0) {
        if (!m_serial->waitForReadyRead(resta())) {
            if (falhou())
                throw erroComunicacao();
            break;
        }
        recebido += m_serial->readAll();
        peso = m_protocolo->interpreta(recebido);
    }
    m_serial->clearError();

    // Reached only when the port did not fail; after an exception the previous weight and answer
    // are still there.
    m_ultimoPeso = peso.value_or(Decimal(StatusPeso::Timeout));
    // Latin-1 turns each byte into one character, so control bytes and incomplete answers are kept
    // as they came.
    m_ultimaResposta = QString::fromLatin1(recebido);
    // Called after both members are stored, so a handler that reads UltimoPesoLido or
    // UltimaResposta gets this reading.
    if (OnLePeso)
        OnLePeso(m_ultimoPeso, m_ultimaResposta);
    return m_ultimoPeso;
}

}  // namespace kivo
