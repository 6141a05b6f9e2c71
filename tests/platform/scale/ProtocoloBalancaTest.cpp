/*
 * Feeds hand-built byte buffers to the two scale protocols and compares the result with an
 * expected decimal, where a missing value means the buffer holds no usable answer. Status codes
 * come back as negative numbers in place of a weight. The protocols are called directly, without a
 * port, and the last test checks which class the factory gives for a model number.
 */
#include "platform/scale/ProtocoloBalanca.h"

#include "platform/scale/BalancaTipos.h"
#include "platform/scale/ProtocoloEnqStx.h"
#include "platform/scale/ProtocoloToledoStatus.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using kivo::Decimal;
using kivo::StatusPeso;

namespace {

// A null pointer becomes nullopt, the expected result for a buffer without an answer. A literal
// that does not parse throws, since nullopt would let a typing slip pass as "no answer".
std::optional<Decimal> d(const char *texto)
{
    if (!texto)
        return std::nullopt;
    const auto valor = Decimal::parse(QString::fromLatin1(texto));
    if (!valor)
        throw std::invalid_argument(texto);
    return valor;
}

QByteArray bytes(const char *texto) { return QByteArray(texto); }

// A status-word frame: words A, B, C (bit 5 set), 6 digits, tare, CR and checksum.
QByteArray toledo(int a, int b, const char *peso)
{
    QByteArray q;
    q += '\x02';
    q += char(0x20 | a);
    q += char(0x20 | b);
    q += char(0x20);
    q += peso;
    q += "000000\r";
    int soma = 0;
    for (char c : q)
        soma += static_cast<unsigned char>(c);
    // Makes the whole frame sum to zero modulo 128. For toledo(0x08 | 5, 0x10, "001250") the bytes
    // before it add up to 724, so this one is 44 and the total is 768, or 6 times 128.
    q += char((-soma) & 0x7F);
    return q;
}

}  // namespace

TEST(ProtocoloBalanca, EnqStxAnswers)
{
    const kivo::ProtocoloEnqStx protocolo;
    EXPECT_EQ(protocolo.pedido(), QByteArray("\x05"));
    struct Caso {
        QByteArray recebido;
        const char *esperado;  // nullptr: no complete answer yet
    };
    // The literals are split after \x02 because a hex escape swallows the hex digits that follow
    // it. Five bare digits count thousandths, so 01250 is 1.25, while a written separator fixes
    // the point itself.
    const Caso casos[] = {
        {bytes("\x02" "01250\x03"), "1.25"},
        {bytes("\x02" "00000\x03"), "0"},
        {bytes("\x02" "IIIII\x03"), "-1"},
        {bytes("\x02" "NNNNN\x03"), "-2"},
        {bytes("\x02" "SSSSS\x03"), "-10"},
        {bytes("\x02" " 1,250kg\x03"), "1.25"},  // with separator and unit: kg
        {bytes("\x02" "12.5\x03"), "12.5"},
        {bytes("\x02" "-0,250\x03"), "-2"},
        {bytes("\x02" "012"), nullptr},            // still arriving
        {bytes("\x15\x02" "00350\x03"), "0.35"},   // noise before the frame
        {bytes("\x02" "01\x02" "00700\x03"), "0.7"},  // a frame cut off by the next
        {bytes("\x02" "0A250\x03\x02" "00450\x03"), "0.45"},  // a broken frame is passed over
        {bytes("\x02" "0A250\x03"), nullptr},
        {bytes("\x02" "IINII\x03"), nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.recebido.toHex().toStdString());
        EXPECT_EQ(protocolo.interpreta(c.recebido), d(c.esperado));
    }
}

TEST(ProtocoloBalanca, ToledoStatusWords)
{
    const kivo::ProtocoloToledoStatus protocolo;
    struct Caso {
        QByteArray recebido;
        const char *esperado;
    };
    // The low three bits of the first word place the decimal point: 2 leaves the digits as they
    // are and each step up divides by ten, so 6 turns 012345 into 1.2345. In the second word 0x04
    // outranks 0x08, and 0x02 outranks 0x04.
    const Caso casos[] = {
        {toledo(0x08 | 5, 0x10, "001250"), "1.25"},     // XXX.XXX
        {toledo(0x08 | 6, 0x10, "012345"), "1.2345"},   // XX.XXXX
        {toledo(0x08 | 7, 0x10, "012345"), "0.12345"},  // X.XXXXX
        {toledo(0x08 | 2, 0x10, "000300"), "300"},      // no decimal point
        {toledo(0x08 | 1, 0x10, "000035"), "350"},      // x10
        {toledo(0x08 | 0, 0x10, "000035"), "3500"},     // x100
        {toledo(0x08 | 5, 0x10, "  1250"), "1.25"},     // leading blanks
        {toledo(0x08 | 5, 0x10 | 0x08, "001250"), "-1"},        // in motion
        {toledo(0x08 | 5, 0x10 | 0x02, "000250"), "-2"},        // negative
        {toledo(0x08 | 5, 0x10 | 0x02 | 0x04, "000000"), "-2"},  // under zero
        {toledo(0x08 | 5, 0x10 | 0x04, "999999"), "-10"},       // over capacity
        {toledo(0x08 | 5, 0x10 | 0x04 | 0x08, "999999"), "-10"},
        {toledo(0x08 | 5, 0x10, "001250").left(12), nullptr},   // still arriving
        // a continuous stream whose first frame is cut off, with parity bits set on the words
        {toledo(0x08 | 5, 0x10, "009990").mid(5) + [] {
             QByteArray q = toledo(0x08 | 5, 0x10, "000750");
             // Setting bit 7 on two bytes adds 256 to the sum, a multiple of 128, so the seven-bit
             // checksum already in the frame still holds.
             q[1] = char(q[1] | 0x80);
             q[3] = char(q[3] | 0x80);
             return q;
         }(),
         "0.75"},
        {toledo(0x08 | 5, 0x10, "00A250"), nullptr},  // not digits
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.recebido.toHex().toStdString());
        EXPECT_EQ(protocolo.interpreta(c.recebido), d(c.esperado));
    }
}

TEST(ProtocoloBalanca, EveryListedModelButTheScannerScaleHasAProtocol)
{
    for (int modelo = 0; modelo <= kivo::TNexoBALUltimoModelo; ++modelo) {
        SCOPED_TRACE(modelo);
        const bool semProtocolo = modelo == kivo::balNenhum || modelo == kivo::balMagellan;
        // Comparing two booleans checks both directions: the two excluded models must give null
        // and the rest must not.
        EXPECT_EQ(kivo::ProtocoloBalanca::doModelo(modelo) == nullptr, semProtocolo);
        EXPECT_FALSE(kivo::nomeModeloBalanca(modelo).isEmpty());
    }
    EXPECT_EQ(kivo::ProtocoloBalanca::doModelo(29), nullptr);
    EXPECT_EQ(kivo::ProtocoloBalanca::doModelo(-1), nullptr);
    EXPECT_EQ(kivo::nomeModeloBalanca(kivo::balToledo9091_8530_8540), QStringLiteral("balToledo9091_8530_8540"));
    // The word Toledo in a model's name does not decide the protocol: balToledo gets the ENQ/STX
    // one.
    EXPECT_TRUE(dynamic_cast<kivo::ProtocoloToledoStatus *>(kivo::ProtocoloBalanca::doModelo(kivo::balToledo2180).get()));
    EXPECT_TRUE(dynamic_cast<kivo::ProtocoloEnqStx *>(kivo::ProtocoloBalanca::doModelo(kivo::balToledo).get()));
}
