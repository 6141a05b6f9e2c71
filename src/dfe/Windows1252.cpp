/*
 * Converts between Qt's Unicode strings and single-byte Windows-1252 text, using one table for
 * 0x80 to 0x9F in both directions and equal values elsewhere.
 */
#include "dfe/Windows1252.h"

#include <QList>

namespace kivo {

namespace {

// Bytes 0x80..0x9F; the five bytes the code page leaves undefined map to the same C1 code point.
constexpr char16_t faixa80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int byteDe(char32_t codigo)
{
    if (codigo < 0x80 || (codigo >= 0xA0 && codigo <= 0xFF))
        return static_cast<int>(codigo);
    // The position in the table gives the byte: U+20AC is at index 0 and becomes 0x80, U+0178 at
    // index 31 becomes 0x9F.
    for (int i = 0; i < 32; ++i) {
        if (faixa80[i] == codigo)
            return 0x80 + i;
    }
    return -1;
}

}  // namespace

bool Windows1252::contem(char32_t codigo) { return byteDe(codigo) >= 0; }

QByteArray Windows1252::codificar(const QString &texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    // Walking code points rather than QChars makes a surrogate pair one character, so it yields
    // one '?' and not two.
    for (char32_t codigo : texto.toUcs4()) {
        const int byte = byteDe(codigo);
        bytes.append(byte >= 0 ? static_cast<char>(byte) : '?');
    }
    return bytes;
}

QString Windows1252::decodificar(const QByteArray &bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    for (char c : bytes) {
        // char may be signed; without the cast bytes from 0x80 up could be negative and miss the
        // table.
        const auto byte = static_cast<unsigned char>(c);
        texto.append(QChar(byte >= 0x80 && byte < 0xA0 ? faixa80[byte - 0x80] : char16_t(byte)));
    }
    return texto;
}

}  // namespace kivo
