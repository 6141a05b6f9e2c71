/*
 * Runs TNexoBAL against a simulated scale in a separate process. A test starts the simulator,
 * gives its port and a model to a TNexoBAL, activates it and reads weights, while commands to the
 * simulator change its state or report what it saw. Settings go in before Ativar, and LePeso needs
 * an active scale. Failures to activate or communicate arrive as ENexoBALException, but an
 * unstable, negative, overloaded or silent scale comes back as a code in place of the weight.
 */
#include "platform/scale/TNexoBAL.h"

#include "platform/money/QStringPrinter.h"
#include "platform/scale/ENexoBALException.h"
#include "platform/scale/SimuladorBalanca.h"

#include <gtest/gtest.h>

#include <stdexcept>

using kivo::Decimal;
using kivo::ENexoBALException;
using kivo::StatusPeso;
using kivo::TNexoBAL;
using kivo::test::SimuladorBalanca;

namespace {

Decimal decBalanca(const char *texto)
{
    const auto valor = Decimal::parse(QString::fromLatin1(texto));
    if (!valor)
        throw std::invalid_argument(texto);
    return *valor;
}

// The message Ativar refuses with, or "" when it activates.
QString recusa(TNexoBAL &balanca)
{
    try {
        balanca.Ativar();
        return {};
    } catch (const ENexoBALException &e) {
        return e.mensagem();
    }
}

}  // namespace

TEST(TNexoBAL, ReadsTheWeightInEachProtocol)
{
    struct Caso {
        const char *protocolo;
        int modelo;
        const char *peso;
        const char *esperado;
    };
    // The weight is written as the simulator takes it, with comma or point, and the expected one
    // is normalised: 0,035 must come back as 0.035. The model has to match the protocol the
    // simulator is started with.
    const Caso casos[] = {
        {"enq", kivo::balFilizola, "1.250", "1.25"},
        {"enq", kivo::balToledo, "0,035", "0.035"},
        {"enq", kivo::balGenerica, "15", "15"},
        {"enq", kivo::balUranoPOP, "0", "0"},  // empty plate: reads as the time-out code
        {"toledo", kivo::balToledo2180, "1.2345", "1.2345"},
        {"toledo", kivo::balToledo2090, "12.5", "12.5"},
        {"toledo", kivo::balToledo9091_8530_8540, "300", "300"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.protocolo << " " << c.peso);
        // Declared ahead of balanca, so it is destroyed after it and the device outlasts the
        // object that uses it.
        SimuladorBalanca simulador({QStringLiteral("--protocolo"), QString::fromLatin1(c.protocolo),
                                    QStringLiteral("--peso"), QString::fromLatin1(c.peso)});
        TNexoBAL balanca;
        balanca.setModelo(c.modelo);
        balanca.setPorta(simulador.porta());
        // No case expects -99, so a callback that never ran shows up as a mismatch.
        Decimal noEvento(-99);
        QString resposta;
        balanca.OnLePeso = [&](const Decimal &peso, const QString &texto) {
            noEvento = peso;
            resposta = texto;
        };
        ASSERT_EQ(recusa(balanca), QString());
        EXPECT_EQ(balanca.LePeso(2000), decBalanca(c.esperado));
        EXPECT_EQ(balanca.UltimoPesoLido(), decBalanca(c.esperado));
        EXPECT_EQ(noEvento, decBalanca(c.esperado));
        // The event carries the raw answer, start byte included, and not just the digits.
        EXPECT_TRUE(resposta.startsWith(QChar(0x02)));
        // One LePeso must cost exactly one request, though its result shows in the return value,
        // in UltimoPesoLido and in the event.
        EXPECT_EQ(simulador.comando(QStringLiteral("pedidos")), QStringLiteral("PEDIDOS 1"));
    }
}

TEST(TNexoBAL, StatusCodesInPlaceOfTheWeight)
{
    struct Caso {
        const char *estado;
        int codigo;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"sobrepeso", StatusPeso::Sobrepeso, "SOBREPESO !"},
        {"negativo", StatusPeso::Negativo, "PESO NEGATIVO !"},
        {"instavel", StatusPeso::Instavel, "PESO INSTAVEL ! \r\nTENTE NOVA LEITURA"},
        {"mudo", StatusPeso::Timeout, "TIMEOUT !\r\nCOLOQUE O PRODUTO SOBRE A BALANÇA!"},
    };
    for (const char *protocolo : {"enq", "toledo"}) {
        SimuladorBalanca simulador({QStringLiteral("--protocolo"), QString::fromLatin1(protocolo),
                                    QStringLiteral("--peso"), QStringLiteral("2.5")});
        TNexoBAL balanca;
        balanca.setModelo(QLatin1String(protocolo) == QLatin1String("enq") ? kivo::balLider : kivo::balToledo2090);
        balanca.setPorta(simulador.porta());
        ASSERT_EQ(recusa(balanca), QString());
        // One activation serves all four states, which shows that a status code or a time-out
        // leaves the port usable for the next read.
        for (const Caso &c : casos) {
            SCOPED_TRACE(testing::Message() << protocolo << " " << c.estado);
            ASSERT_EQ(simulador.comando(QString::fromLatin1(c.estado)), QStringLiteral("OK"));
            const Decimal lido = balanca.LePeso(300);
            EXPECT_EQ(lido, Decimal(c.codigo));
            // The code travels inside a Decimal and is turned back into an int to look up its
            // text. The expected text needs fromUtf8, since the Ç in BALANÇA takes more than one
            // byte in UTF-8.
            EXPECT_EQ(StatusPeso::mensagem(static_cast<int>(lido.toInt64())), QString::fromUtf8(c.mensagem));
        }
        // The same port reads a weight again once the scale settles.
        ASSERT_EQ(simulador.comando(QStringLiteral("peso 2.5")), QStringLiteral("OK"));
        EXPECT_EQ(balanca.LePeso(2000), decBalanca("2.5"));
    }
    // Numbers that are not status codes have no text, so a real weight of 1 yields an empty
    // message.
    EXPECT_EQ(StatusPeso::mensagem(-3), QString());
    EXPECT_EQ(StatusPeso::mensagem(1), QString());
}

TEST(TNexoBAL, LineSettingsReachThePort)
{
    struct Caso {
        int baud, dataBits, paridade, stopBits, handShake;
        const char *config;
    };
    // A pseudo-terminal always carries 8 data bits without parity: those two settings cannot
    // be seen through it.
    const Caso casos[] = {
        {9600, 8, kivo::parNenhuma, kivo::s1, kivo::hsNenhum, "CONFIG 9600 8 N 1 none"},
        {4800, 8, kivo::parNenhuma, kivo::s2, kivo::hsRTS_CTS, "CONFIG 4800 8 N 2 rtscts"},
        {2400, 8, kivo::parNenhuma, kivo::s1, kivo::hsXON_XOFF, "CONFIG 2400 8 N 1 xonxoff"},
        {19200, 8, kivo::parNenhuma, kivo::s1eMeio, kivo::hsNenhum, "CONFIG 19200 8 N 1 none"},  // no 1.5 here
        {600, 8, kivo::parNenhuma, kivo::s2, kivo::hsDTR_DSR, "CONFIG 600 8 N 2 none"},
    };
    SimuladorBalanca simulador;
    // Each case opens the same port with a new object, so settings left on the line by the case
    // before must be overwritten.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.config);
        TNexoBAL balanca;
        balanca.setModelo(kivo::balFilizola);
        balanca.setPorta(simulador.porta());
        balanca.setBaud(c.baud);
        balanca.setDataBits(c.dataBits);
        balanca.setParidade(c.paridade);
        balanca.setStopBits(c.stopBits);
        balanca.setHandShake(c.handShake);
        ASSERT_EQ(recusa(balanca), QString());
        // Asked of the simulator and not of balanca, so it proves the settings took effect on the
        // line: 4800 with s2 and hsRTS_CTS must read back as 4800 8 N 2 rtscts.
        EXPECT_EQ(simulador.comando(QStringLiteral("config")), QString::fromLatin1(c.config));
    }
}

TEST(TNexoBAL, RefusesToActivateWithWhatIsWrong)
{
    SimuladorBalanca simulador;
    struct Caso {
        const char *nome;
        void (*ajusta)(TNexoBAL &);
        const char *mensagem;  // the start of it
    };
    const Caso casos[] = {
        {"no model", [](TNexoBAL &b) { b.setModelo(kivo::balNenhum); }, "Nenhum modelo de balança selecionado."},
        {"model out of the list", [](TNexoBAL &b) { b.setModelo(29); }, "Modelo de balança inválido: 29."},
        {"scanner-scale", [](TNexoBAL &b) { b.setModelo(kivo::balMagellan); },
         "O protocolo da balança balMagellan não está disponível."},
        {"no port", [](TNexoBAL &b) { b.setPorta(QStringLiteral(" ")); }, "Porta da balança não informada."},
        {"baud", [](TNexoBAL &b) { b.setBaud(0); }, "Velocidade da balança inválida: 0."},
        {"data bits", [](TNexoBAL &b) { b.setDataBits(9); }, "Data bits da balança inválido: 9."},
        {"parity", [](TNexoBAL &b) { b.setParidade(5); }, "Paridade da balança inválida: 5."},
        {"stop bits", [](TNexoBAL &b) { b.setStopBits(3); }, "Stop bits da balança inválido: 3."},
        {"handshake", [](TNexoBAL &b) { b.setHandShake(-1); }, "Handshaking da balança inválido: -1."},
        {"parity the device refuses", [](TNexoBAL &b) { b.setParidade(kivo::parPar); },
         "Não foi possível configurar a porta da balança"},
        {"missing device", [](TNexoBAL &b) { b.setPorta(QStringLiteral("/dev/kivo-sem-balanca")); },
         "Não foi possível abrir a porta da balança \"/dev/kivo-sem-balanca\""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TNexoBAL balanca;
        balanca.setModelo(kivo::balFilizola);
        balanca.setPorta(simulador.porta());
        // Model and port are valid up to here, so the one setting changed now is the only cause
        // the message can name.
        c.ajusta(balanca);
        // The streamed call runs only when the check fails, and then tries to activate once more
        // to show the text.
        EXPECT_TRUE(recusa(balanca).startsWith(QString::fromUtf8(c.mensagem))) << recusa(balanca).toStdString();
        EXPECT_FALSE(balanca.Ativo());
        try {
            balanca.LePeso(100);
            ADD_FAILURE() << "read a weight from a scale that is not active";
        } catch (const ENexoBALException &e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("Balança não está ativa."));
        }
    }
}

TEST(TNexoBAL, ReactivatingAndDeactivating)
{
    SimuladorBalanca simulador({QStringLiteral("--peso"), QStringLiteral("0.5")});
    TNexoBAL balanca;
    balanca.setModelo(kivo::balFilizola);
    balanca.setPorta(simulador.porta());
    balanca.Ativar();
    balanca.Ativar();  // reconfigured as after every new sale
    EXPECT_EQ(balanca.LePeso(2000), decBalanca("0.5"));
    balanca.Desativar();
    EXPECT_FALSE(balanca.Ativo());
    EXPECT_THROW(balanca.LePeso(100), ENexoBALException);
    // Still one request: neither activation asked for a weight, and the read refused after
    // Desativar sent nothing.
    EXPECT_EQ(simulador.comando(QStringLiteral("pedidos")), QStringLiteral("PEDIDOS 1"));
}

TEST(TNexoBAL, AScaleThatGoesAwayIsAnError)
{
    SimuladorBalanca simulador({QStringLiteral("--peso"), QStringLiteral("0.5")});
    TNexoBAL balanca;
    balanca.setModelo(kivo::balFilizola);
    balanca.setPorta(simulador.porta());
    balanca.Ativar();
    // Takes the device away while balanca is still active on it.
    simulador.encerra();
    try {
        // This has to throw: a time-out code would ask the operator to put a product on a scale
        // that is gone.
        const Decimal lido = balanca.LePeso(500);
        ADD_FAILURE() << "read " << lido.toString().toStdString() << " from a port whose device is gone";
    } catch (const ENexoBALException &e) {
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Erro de comunicação com a balança"))) << e.what();
    }
}

TEST(TNexoBAL, WindowsPortNamesAreTheFirstSerialPorts)
{
    // The number drops by one because Linux counts these serial ports from zero: COM10 becomes
    // /dev/ttyS9. Case and surrounding blanks do not matter. COM0 has no counterpart and, like a
    // device path, is returned unchanged.
    EXPECT_EQ(TNexoBAL::dispositivo(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(TNexoBAL::dispositivo(QStringLiteral("com10")), QStringLiteral("/dev/ttyS9"));
    EXPECT_EQ(TNexoBAL::dispositivo(QStringLiteral(" COM3 ")), QStringLiteral("/dev/ttyS2"));
    EXPECT_EQ(TNexoBAL::dispositivo(QStringLiteral("COM0")), QStringLiteral("COM0"));
    EXPECT_EQ(TNexoBAL::dispositivo(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
}
