#include "platform/text/Windows1252.h"

#include <QList>

namespace kivo {

namespace {

// Bytes 0x80..0x9F; the five bytes the code page leaves undefined map to the C1 control of the
// same value, as Windows itself decodes them.
constexpr char16_t high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int byteOf(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    for (int i = 0; i < 32; ++i) {
        if (high[i] == codePoint)
            return 0x80 + i;
    }
    return -1;
}

}  // namespace

bool Windows1252::contains(char32_t codePoint) { return byteOf(codePoint) >= 0; }

QByteArray Windows1252::encode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (char32_t codePoint : text.toUcs4()) {
        const int byte = byteOf(codePoint);
        bytes.append(byte >= 0 ? static_cast<char>(byte) : '?');
    }
    return bytes;
}

QString Windows1252::decode(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text.append(QChar(byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte)));
    }
    return text;
}

}  // namespace kivo
