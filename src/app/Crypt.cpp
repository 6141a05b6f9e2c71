/*
 * Scrambles text into upper-case hex pairs and back, with a fixed 48-byte key. The first pair is
 * the start byte; each later pair depends on the pair before it, the character and the key byte at
 * that position, so characters must be handled strictly in order. The key and start byte come from
 * the build, and text stored under one key can only be read back with the same key.
 */
#include "app/Crypt.h"

#include "platform/money/ConversionError.h"

#include <algorithm>
#include <stdexcept>

#ifndef KIVO_CRYPT_KEY
#error "KIVO_CRYPT_KEY must be defined by the build"
#endif
#ifndef KIVO_CRYPT_START
#error "KIVO_CRYPT_START must be defined by the build"
#endif

namespace kivo {

namespace {

constexpr char key[] = KIVO_CRYPT_KEY;
constexpr int keyLength = 48;
// The extra one is the string literal's closing zero.
static_assert(sizeof(key) == keyLength + 1, "the scrambler's key has 48 characters");
static_assert(KIVO_CRYPT_START >= 0 && KIVO_CRYPT_START <= 255, "the start byte is one byte");

// The cast keeps key bytes above 127 from turning negative where char is signed. Index 48 starts
// the key over.
int keyCode(qsizetype index) { return static_cast<unsigned char>(key[index % keyLength]); }

QString hexPair(int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }

int pairValue(const QString &src, qsizetype position)
{
    const QString pair = src.mid(position, 2);
    bool ok = false;
    const int value = pair.toInt(&ok, 16);
    // toInt would take a sign or blanks. Only the first pair can be short (a one-digit text).
    const bool hex = !pair.isEmpty() && std::all_of(pair.begin(), pair.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    });
    if (!ok || !hex)
        throw ConversionError::invalidInteger(QStringLiteral("$") + pair);
    return value;
}

}  // namespace

int Crypt::startByte() { return KIVO_CRYPT_START; }

QString Crypt::apply(const QString &action, const QString &src)
{
    if (src.isEmpty())
        return {};
    if (action == u"C")
        return encipher(src);
    if (action == u"D")
        return decipher(src);
    return {};
}

QString Crypt::encipher(const QString &src)
{
    if (src.isEmpty())
        return {};
    // The sum is taken modulo 255, where 0 and 255 leave the same remainder, so only codes 1 to
    // 254 can be told apart on the way back.
    for (QChar c : src)
        if (c.unicode() < 1 || c.unicode() > 254)
            throw std::invalid_argument(
                QStringLiteral("O caractere \"%1\" não pode ser guardado nesta senha.").arg(c).toStdString());

    QString out;
    out.reserve(2 * (src.size() + 1));
    int b = startByte();
    out += hexPair(b);
    for (qsizetype i = 0; i < src.size(); ++i) {
        // With b = 200 and code 100, 300 % 255 = 45, which is then XORed with the key byte. The
        // result is written out and becomes the next b.
        b = ((b + src.at(i).unicode()) % 255) ^ keyCode(i);
        out += hexPair(b);
    }
    return out;
}

QString Crypt::decipher(const QString &src)
{
    if (src.isEmpty())
        return {};
    QString out;
    // The start byte is taken from the text, not from the build, so text made with a different one
    // still decodes.
    int b = pairValue(src, 0);
    qsizetype keyIndex = 0;
    // A single digit left over at the end is ignored.
    for (qsizetype position = 2; position + 1 < src.size(); position += 2, ++keyIndex) {
        const int c = pairValue(src, position);
        const int e = c ^ keyCode(keyIndex);
        // Undoes the modulo: with b = 200 and e = 45, 45 - 200 + 255 = 100, the character
        // encipher() was given.
        out += QChar(b < e ? e - b : e - b + 255);
        b = c;
    }
    return out;
}

}  // namespace kivo
