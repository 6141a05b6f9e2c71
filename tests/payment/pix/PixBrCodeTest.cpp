/*
 * Checks the text PixBrCode builds for a Pix copy-and-paste code, which is a run of fields made of
 * a two-digit id, a two-digit length and a value, closed by a CRC. Some tests compare whole codes
 * or fragments with literals, while others split the code with campos() and look at single fields.
 * Between them they cover the checksum, amount formatting, length limits, accent removal, empty
 * settings and the sale identifier.
 */
#include "payment/pix/PixBrCode.h"

#include "platform/money/Currency.h"

#include <QMap>

#include <gtest/gtest.h>

namespace kivo {
namespace {

// The parse result is dereferenced at once, so the text must be a valid amount.
Currency reais(const char *texto)
{
    return *Currency::parse(QString::fromLatin1(texto));
}

TEST(PixBrCode, CrcCheckValues)
{
    struct Caso {
        const char *texto;
        const char *crc;
    };
    // The standard check value, the empty text (initial value only), and a character above
    // 0xFF that only its low byte reaches.
    const Caso casos[] = {{"123456789", "29B1"}, {"", "FFFF"}, {"A", "B915"}};
    for (const Caso &c : casos)
        EXPECT_EQ(PixBrCode::CRC16Hex(QString::fromLatin1(c.texto)), QLatin1String(c.crc)) << c.texto;
    // U+0141 has the low byte 0x41, which is "A", so both texts must give the same checksum.
    EXPECT_EQ(PixBrCode::CalcularCRC16(QString(QChar(0x0141))), PixBrCode::CalcularCRC16(QStringLiteral("A")));
}

TEST(PixBrCode, GoldenPayload)
{
    // Field 26 shows how lengths nest: "0014" plus 14 characters makes 18, "0111" plus the
    // 11-digit key makes 15, hence "2633".
    const QString codigo = PixBrCode::GerarPixCopiaECola(QStringLiteral("12345678901"), QStringLiteral("LOJA"),
                                                         reais("10.5"), PixBrCode::Identificador(QStringLiteral("PDV"), 42),
                                                         QStringLiteral("CIDADE"));
    EXPECT_EQ(codigo, QStringLiteral("00020126330014BR.GOV.BCB.PIX011112345678901520400005303986540510.50"
                                     "5802BR5904LOJA6006CIDADE62120508PDV0004263040D88"));
    // The check covers everything before its four digits, "6304" included.
    EXPECT_EQ(codigo.right(4), PixBrCode::CRC16Hex(codigo.left(codigo.size() - 4)));
}

TEST(PixBrCode, AmountField)
{
    // The length counts the formatted text, so 1234.5 becomes "1234.50", seven characters, giving
    // "5407". The 10.005 case fixes rounding to two decimals as 10.01.
    const struct {
        const char *valor;
        const char *campo;
    } casos[] = {{"1234.5", "54071234.50"}, {"0.5", "54040.50"}, {"0", "54040.00"}, {"10.005", "540510.01"},
                 {"1234567.89", "54101234567.89"}};
    for (const auto &c : casos) {
        const QString codigo = PixBrCode::GerarPixCopiaECola(QStringLiteral("k"), {}, reais(c.valor), {}, {});
        // Matching the neighbouring currency and country fields as well pins down where the amount
        // starts and ends.
        EXPECT_TRUE(codigo.contains(QStringLiteral("5303986") + QLatin1String(c.campo) + QStringLiteral("5802BR")))
            << c.valor << " " << codigo.toStdString();
    }
}

TEST(PixBrCode, ShortKeyGetsTwoDigitLength)
{
    const QString codigo = PixBrCode::GerarPixCopiaECola(QStringLiteral("ABC1234"), {}, reais("1"), {}, {});
    EXPECT_TRUE(codigo.startsWith(QStringLiteral("00020126290014BR.GOV.BCB.PIX0107ABC1234520400005303986")))
        << codigo.toStdString();
}

// Reads the code back field by field: every length must match what follows it.
QMap<QString, QString> campos(const QString &codigo)
{
    QMap<QString, QString> m;
    int i = 0;
    // Four characters are the least a field can take, its id and length. A length that is too long
    // carries i past the end and a leftover tail stops it short, so the check after the loop
    // catches both.
    while (i + 4 <= codigo.size()) {
        const QString id = codigo.mid(i, 2);
        const int n = codigo.mid(i + 2, 2).toInt();
        m.insert(id, codigo.mid(i + 4, n));
        i += 4 + n;
    }
    EXPECT_EQ(i, codigo.size()) << codigo.toStdString();
    return m;
}

TEST(PixBrCode, ValuesKeptWithinBrCodeLimits)
{
    const QString nome = QStringLiteral("Padaria São João Açúcar & Café do Bairro Ltda");
    const QString cidade = QStringLiteral("São José dos Campos do Norte");
    const QString chave = QString(120, QLatin1Char('k'));
    const QString txid = QStringLiteral("Pedido-Ñº 12/34 ") + QString(40, QLatin1Char('9'));
    // Each text exceeds its limit: the name is cut to 25 characters, the city to 15 and the
    // identifier to 25, counted after accents are replaced and, in the identifier, punctuation and
    // spaces dropped.
    const QString codigo = PixBrCode::GerarPixCopiaECola(chave, nome, reais("5"), txid, cidade);
    const auto m = campos(codigo);
    EXPECT_EQ(m.value("59"), QStringLiteral("Padaria Sao Joao Acucar &"));
    EXPECT_EQ(m.value("60"), QStringLiteral("Sao Jose dos Ca"));
    const QString adicional = m.value("62");
    EXPECT_TRUE(adicional.startsWith(QStringLiteral("0525PedidoNo1234")));
    EXPECT_EQ(adicional.size(), 4 + 25);
    EXPECT_LE(m.value("26").size(), 99);
    // With plain ASCII only, a field's character count is also its byte count.
    for (QChar c : codigo)
        EXPECT_LT(c.unicode(), 0x7F);
    EXPECT_EQ(codigo.right(4), PixBrCode::CRC16Hex(codigo.left(codigo.size() - 4)));
}

TEST(PixBrCode, EmptySettingsStillGiveAWellFormedCode)
{
    const QString codigo = PixBrCode::GerarPixCopiaECola({}, {}, reais("7"), PixBrCode::Identificador({}, 3), {});
    const auto m = campos(codigo);
    // An empty key still writes its subfield, as "0100" with length zero, so the code can be read
    // field by field.
    EXPECT_EQ(m.value("26"), QStringLiteral("0014BR.GOV.BCB.PIX0100"));
    EXPECT_EQ(m.value("59"), QString());
    EXPECT_EQ(m.value("62"), QStringLiteral("050500003"));
}

TEST(PixBrCode, IdentifierKeepsTheSaleNumber)
{
    EXPECT_EQ(PixBrCode::Identificador(QStringLiteral("PDV"), 42), QStringLiteral("PDV00042"));
    EXPECT_EQ(PixBrCode::Identificador(QStringLiteral("LOJA-Ç 1"), 7), QStringLiteral("LOJAC100007"));
    // Six digits leave room for 19 of the 30 X's: the prefix is shortened, never the number.
    const QString longo = PixBrCode::Identificador(QString(30, QLatin1Char('X')), 123456);
    EXPECT_EQ(longo.size(), 25);
    EXPECT_TRUE(longo.endsWith(QStringLiteral("123456")));
}

}  // namespace
}  // namespace kivo
