/*
 * Pins the reversible text scrambling and the MD5 digest to exact outputs. The scrambling tests go
 * from fixed vectors to output length, round trips, key and case sensitivity, and characters that
 * cp1252 cannot hold. Text is turned into cp1252 bytes before it is scrambled, so lengths and
 * losses follow from that encoding. The digest test checks fixed values and rebuilds one of them
 * directly with OpenSSL.
 */
#include "access/Embaralhador.h"
#include "platform/text/Windows1252.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

using namespace kivo;

namespace {

// Frozen: stored rights keys and user keys depend on these exact outputs.
struct Golden {
    // Held as UTF-8 and converted with fromUtf8. The scrambler works on cp1252 bytes, so the last
    // vector is 6 bytes and gives 8 characters; its 10 UTF-8 bytes would give 14.
    const char *texto;
    std::uint16_t chave;
    const char *embaralhado;
};
const Golden kGolden[] = {
    {"", 0, ""},
    {"A", 0, "33"},
    {"1SUPORTE", 0, "YWoiYmVl80d"},
    {"1Action_Logoff", 0, "YKBhJTaTH2A5AVfZ-eg"},
    {"senha", 1234, "CvEZSr3"},
    {"AÇÃO €", 0, "3P3Zh8Bj"},
};

}  // namespace

TEST(Embaralhador, GoldenVectors)
{
    for (const Golden &g : kGolden) {
        SCOPED_TRACE(g.texto);
        EXPECT_EQ(EmbaralhaTexto(QString::fromUtf8(g.texto), g.chave), QString::fromLatin1(g.embaralhado));
        // The reverse direction is pinned as well, so values already stored remain readable.
        EXPECT_EQ(DesembaralhaTexto(QString::fromLatin1(g.embaralhado), g.chave), QString::fromUtf8(g.texto));
    }
}

TEST(Embaralhador, LengthFollowsThreeBytesToFourCharacters)
{
    // A full group of 3 bytes gives 4 characters, a leftover byte adds 2 and two leftover bytes
    // add 3. Seven bytes are two groups and one byte: 4 + 4 + 2 = 10.
    const std::pair<const char *, int> casos[] = {{"", 0}, {"a", 2}, {"ab", 3}, {"abc", 4}, {"abcd", 6},
                                                  {"abcdefg", 10}};
    for (const auto &[texto, tamanho] : casos)
        EXPECT_EQ(EmbaralhaTexto(QString::fromLatin1(texto), 0).size(), tamanho) << texto;
}

TEST(Embaralhador, RoundTripsEveryCp1252CharacterWithAnyKey)
{
    QString todos;
    // Starts at 1, leaving out the NUL character; the loop collects 255 characters.
    for (int b = 1; b < 256; ++b)
        todos.append(Windows1252::decode(QByteArray(1, char(b))));
    // The ends of the 16-bit key range, plus the lowest and the highest bit alone.
    for (std::uint16_t chave : {std::uint16_t(0), std::uint16_t(1), std::uint16_t(0x8000), std::uint16_t(0xFFFF)}) {
        for (int n = 0; n <= 7; ++n) {
            // Slices of 3 to 10 characters from shifting offsets cover each remainder of a
            // division by three. The last one is 10 characters from offset 91.
            const QString t = todos.mid(n * 13, n + 3);
            EXPECT_EQ(DesembaralhaTexto(EmbaralhaTexto(t, chave), chave), t) << chave << " " << n;
        }
        // The slices stay within the ASCII half; the whole string brings in the accented
        // characters and symbols.
        EXPECT_EQ(DesembaralhaTexto(EmbaralhaTexto(todos, chave), chave), todos);
    }
}

TEST(Embaralhador, KeyAndCaseChangeTheResult)
{
    EXPECT_NE(EmbaralhaTexto(QStringLiteral("SUPORTE"), 0), EmbaralhaTexto(QStringLiteral("SUPORTE"), 1));
    EXPECT_NE(EmbaralhaTexto(QStringLiteral("suporte"), 0), EmbaralhaTexto(QStringLiteral("SUPORTE"), 0));
    // A wrong key raises no error here; it just yields a different text.
    EXPECT_NE(DesembaralhaTexto(EmbaralhaTexto(QStringLiteral("SUPORTE"), 7), 8), QStringLiteral("SUPORTE"));
    // Only table characters come out, so the value never needs quoting in SQL.
    const QString s = EmbaralhaTexto(QStringLiteral("O'Brien \"x\" ção"), 0);
    for (QChar c : s)
        EXPECT_TRUE(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) << s.toStdString();
}

TEST(Embaralhador, CharacterOutsideCp1252BecomesTheSubstitute)
{
    // The replacement happens on the way in and cannot be undone: the character becomes one
    // question mark, and the text keeps its length of 3.
    EXPECT_EQ(DesembaralhaTexto(EmbaralhaTexto(QStringLiteral("a\u4E2Db"), 0), 0), QStringLiteral("a?b"));
}

TEST(MD5Texto, DigestsTheSuitesMessageOfOneBytePerCodeUnit)
{
    // The message is n bytes for n code units: UTF-16LE bytes 0-63, then 128-191, then 256-319...
    // (the digests below were computed from that definition alone).
    auto md5 = [](const QByteArray &bytes) {
        unsigned char d[16];
        unsigned int n = 0;
        // EVP_Digest reports the digest length in n, which then sets how many bytes become
        // hexadecimal.
        EVP_Digest(bytes.constData(), size_t(bytes.size()), d, &n, EVP_md5(), nullptr);
        return QString::fromLatin1(QByteArray(reinterpret_cast<char *>(d), int(n)).toHex());
    };
    QString longo;
    // 150 code units take 300 bytes in UTF-16LE, of which the message uses 64 + 64 + 22 = 150:
    // bytes 0-63, 128-191 and 256-277. This makes the skipping between blocks visible.
    for (int i = 0; i < 150; ++i)
        longo += QLatin1Char(char('A' + i % 26));
    const struct {
        QString texto;
        const char *digest;
    } casos[] = {
        {QString(), "d41d8cd98f00b204e9800998ecf8427e"},
        {QStringLiteral("abc"), "70350f6027bce3713f6b76473084309b"},
        {QStringLiteral("ç"), "9d5a273e0fb6aebca825009ee2363e2c"},
        {longo, "87bc9725dc002f6b760d30f2cdecd4a8"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(MD5Texto(c.texto), QString::fromLatin1(c.digest)) << c.texto.size();
    // In UTF-16LE abc is 61 00 62 00 63 00, and its three code units take the first three bytes.
    // The explicit length is needed because the NUL would otherwise end the array early.
    EXPECT_EQ(MD5Texto(QStringLiteral("abc")), md5(QByteArray("a\0b", 3)));
    EXPECT_NE(MD5Texto(QStringLiteral("abc")), MD5Texto(QStringLiteral("ABC")));
}
