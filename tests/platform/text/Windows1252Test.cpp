/*
 * Checks the Windows-1252 conversion in both directions: chosen bytes against their known
 * characters, then all 256 bytes through decode and encode, then characters the code page lacks.
 * Together they require a one-to-one mapping for bytes, with a question mark for whatever cannot
 * be encoded.
 */
#include "platform/text/Windows1252.h"

#include <gtest/gtest.h>

using kivo::Windows1252;

namespace {

// One UTF-16 unit is enough for the character, since the code page has none above U+FFFF.
struct Vector {
    unsigned char byte;
    char16_t character;
};

// The 0x80..0x9F block is where the code page differs from Latin-1; the undefined bytes keep
// their C1 control.
const Vector kVectors[] = {
    {0x00, 0x0000}, {0x41, u'A'},    {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A},
    {0x8A, 0x0160}, {0x8D, 0x008D},  {0x8F, 0x008F}, {0x90, 0x0090}, {0x96, 0x2013}, {0x99, 0x2122},
    {0x9D, 0x009D}, {0x9F, 0x0178},  {0xA0, 0x00A0}, {0xC7, u'Ç'},   {0xE7, u'ç'},   {0xFF, 0x00FF},
};

}  // namespace

TEST(Windows1252, GoldenBytesBothWays)
{
    for (const Vector &v : kVectors) {
        SCOPED_TRACE(int(v.byte));
        // The one-byte array is built with an explicit length, so byte 0x00 counts as content and
        // not as the end of a string.
        EXPECT_EQ(Windows1252::decode(QByteArray(1, char(v.byte))), QString(QChar(v.character)));
        EXPECT_EQ(Windows1252::encode(QString(QChar(v.character))), QByteArray(1, char(v.byte)));
        EXPECT_TRUE(Windows1252::contains(v.character));
    }
    EXPECT_EQ(Windows1252::encode(QStringLiteral("€Š")), QByteArray("\x80\x8A"));
    EXPECT_EQ(Windows1252::decode(QByteArray("\x9F\xE7")), QStringLiteral("Ÿç"));
    EXPECT_EQ(Windows1252::encode(QStringLiteral("ação")), QByteArray("a\xE7\xE3o"));
}

TEST(Windows1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Windows1252::decode(all);
    // One character per byte: a dropped or doubled byte stops the test here, before the comparison
    // of contents.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Windows1252::encode(text), all);
}

TEST(Windows1252, CharactersOutsideBecomeOneSubstituteEach)
{
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("a\u4E2Db"), QByteArray("a?b")},
        // U+0100 is just past Latin-1; U+20AD is next to the euro sign.
        {QStringLiteral("\u0100\u20AD"), QByteArray("??")},
        // A surrogate pair is one character.
        {QString::fromUcs4(U"x\U0001F600y"), QByteArray("x?y")},
        {QString(QChar(0xD800)), QByteArray("?")},
    };
    // The emoji case is four UTF-16 units but three characters, hence three bytes; a surrogate
    // without its partner also gives one question mark.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Windows1252::encode(c.text), c.bytes);
    }
    EXPECT_FALSE(Windows1252::contains(0x0100));
    EXPECT_FALSE(Windows1252::contains(0x4E2D));
    // contains takes a whole code point, so a character above U+FFFF is passed undivided.
    EXPECT_FALSE(Windows1252::contains(0x1F600));
}
