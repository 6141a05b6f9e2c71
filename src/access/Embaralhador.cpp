/*
 * Scrambles a text into 64 printable characters and back, and makes the digest of a text.
 * Scrambling encodes to Windows-1252, mixes each byte with the high half of a 16-bit running key,
 * then packs three bytes into four characters; the way back undoes these steps in reverse order.
 * Both directions must start from the same key and advance it with the scrambled byte.
 */
#include "access/Embaralhador.h"

#include "platform/text/Windows1252.h"

#include <QCryptographicHash>
#include <array>

namespace kivo {

namespace {

// Chosen once for this program; changing any of them makes every stored key invalid.
constexpr std::uint32_t kMultiplicador = 31321;
constexpr std::uint32_t kSoma = 52711;
// A character's position is its 6-bit value, so both order and uniqueness matter. The assertion
// counts 64 characters and the closing NUL; it does not detect a repeated one.
constexpr char kTabela[] = "E3_dwgel0jT2mRL-G5i1MuoXnrAJfIxNpczVKPFB4kshWvSy6YbaDOZC9QUHq78t";
static_assert(sizeof(kTabela) == 65);

// Built once, at the first call. A character outside the table maps to 0, the same value as the
// table's first character, so unknown input is not reported.
const std::array<int, 256> &tabelaInversa()
{
    static const std::array<int, 256> inversa = [] {
        std::array<int, 256> t{};
        t.fill(0);
        for (int i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(kTabela[i])] = i;
        return t;
    }();
    return inversa;
}

std::uint16_t proximaChave(std::uint16_t k, unsigned char c)
{
    return static_cast<std::uint16_t>(((k + c) * kMultiplicador + kSoma) & 0xFFFF);
}

}  // namespace

QString EmbaralhaTexto(const QString &texto, std::uint16_t chave)
{
    QByteArray bytes = Windows1252::encode(texto);
    std::uint16_t k = chave;
    for (char &b : bytes) {
        const auto c = static_cast<unsigned char>(static_cast<unsigned char>(b) ^ (k >> 8));
        b = static_cast<char>(c);
        k = proximaChave(k, c);
    }
    QString out;
    // The reserve rounds up to whole groups: 4 bytes reserve 8 characters, though only 6 are
    // written.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const qsizetype n = qMin<qsizetype>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (qsizetype j = 0; j < n; ++j)
            v |= std::uint32_t(static_cast<unsigned char>(bytes[i + j])) << (8 * j);
        // n bytes need n + 1 characters, lowest six bits first: a last group of one byte gives two
        // characters, one of two gives three. No padding is added.
        for (qsizetype j = 0; j <= n; ++j)
            out.append(QLatin1Char(kTabela[(v >> (6 * j)) & 63]));
    }
    return out;
}

QString DesembaralhaTexto(const QString &texto, std::uint16_t chave)
{
    const auto &inversa = tabelaInversa();
    QByteArray bytes;
    bytes.reserve(texto.size() / 4 * 3 + 2);
    for (qsizetype i = 0; i < texto.size(); i += 4) {
        const qsizetype n = qMin<qsizetype>(4, texto.size() - i);
        std::uint32_t v = 0;
        for (qsizetype j = 0; j < n; ++j) {
            const char16_t ch = texto.at(i + j).unicode();
            v |= std::uint32_t(ch < 256 ? inversa[ch] : 0) << (6 * j);
        }
        // The reverse of n + 1: six characters give three bytes and then one. A single character
        // left over gives none.
        for (qsizetype j = 0; j < n - 1; ++j)
            bytes.append(static_cast<char>((v >> (8 * j)) & 0xFF));
    }
    std::uint16_t k = chave;
    for (char &b : bytes) {
        // The scrambled byte is kept before b is overwritten, because the next key depends on it
        // and not on the plain one.
        const auto c = static_cast<unsigned char>(b);
        b = static_cast<char>(c ^ (k >> 8));
        k = proximaChave(k, c);
    }
    return Windows1252::decode(bytes);
}

QString MD5Texto(const QString &texto)
{
    QByteArray utf16;
    utf16.reserve(texto.size() * 2);
    for (QChar ch : texto) {
        utf16.append(static_cast<char>(ch.unicode() & 0xFF));
        utf16.append(static_cast<char>(ch.unicode() >> 8));
    }
    const qsizetype n = texto.size();
    QByteArray mensagem;
    mensagem.reserve(n);
    // The index never exceeds 2k, so it stays inside the 2n bytes. For k = 64 it jumps to byte
    // 128; the text "abcd" gives the message a, 0, b, 0.
    for (qsizetype k = 0; k < n; ++k)
        mensagem.append(utf16.at(128 * (k / 64) + k % 64));
    return QString::fromLatin1(QCryptographicHash::hash(mensagem, QCryptographicHash::Md5).toHex());
}

}  // namespace kivo
