/*
 * Converts between text and the printer's single-byte tables. The tables are built on first use
 * and then shared read-only by both directions; ASCII bypasses them. A page without a converter
 * name is handled as UTF-8.
 */
#include "platform/posprinter/PosCodePage.h"

#include <QHash>

#include <array>
#include <iconv.h>
#include <mutex>

namespace kivo {

namespace {

// The upper half (0x80-0xFF) of a single-byte table, read once from the C library's
// converters; 0 marks a byte the table leaves undefined.
struct TabelaByte {
    std::array<char32_t, 128> paraUnicode{};
    QHash<char32_t, char> deUnicode;
};

const char *nomeIconv(TNexoPosPaginaCodigo pagina)
{
    switch (pagina) {
    case pc437: return "IBM437";
    case pc850: return "IBM850";
    case pc852: return "IBM852";
    case pc860: return "IBM860";
    case pc1252: return "CP1252";
    default: return nullptr;
    }
}

// When the converter cannot be opened the table stays empty, and every non-ASCII character of that
// page becomes "?".
TabelaByte montarTabela(const char *nome)
{
    TabelaByte tabela;
    iconv_t cd = iconv_open("UTF-32LE", nome);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return tabela;
    for (int b = 0x80; b <= 0xFF; ++b) {
        char entrada = static_cast<char>(b);
        char32_t saida = 0;
        char *pe = &entrada;
        char *ps = reinterpret_cast<char *>(&saida);
        size_t le = 1, ls = sizeof saida;
        // Resets the converter so that a rejected byte cannot affect the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // ls reaches 0 only when a full 4-byte character was written; otherwise the entry keeps
        // its 0.
        if (iconv(cd, &pe, &le, &ps, &ls) != static_cast<size_t>(-1) && ls == 0) {
            tabela.paraUnicode[b - 0x80] = saida;
            // If two bytes decode to the same character, the lower one is used for encoding.
            if (!tabela.deUnicode.contains(saida))
                tabela.deUnicode.insert(saida, static_cast<char>(b));
        }
    }
    iconv_close(cd);
    return tabela;
}

// The array is indexed by the enum value, so each page listed here needs a value below 7.
// call_once makes concurrent first callers wait until the tables are filled.
const TabelaByte *tabela(TNexoPosPaginaCodigo pagina)
{
    static std::once_flag feito;
    static std::array<TabelaByte, 7> tabelas;
    std::call_once(feito, [] {
        for (auto p : {pc437, pc850, pc852, pc860, pc1252})
            tabelas[p] = montarTabela(nomeIconv(p));
    });
    return nomeIconv(pagina) ? &tabelas[pagina] : nullptr;
}

}  // namespace

QByteArray PosCodePage::codificar(const QString &texto, TNexoPosPaginaCodigo pagina)
{
    const TabelaByte *t = tabela(pagina);
    if (!t) {
        QByteArray utf8;
        for (char32_t c : texto.toUcs4())
            utf8 += (c >= 0xD800 && c <= 0xDFFF) ? QByteArray("?") : QString::fromUcs4(&c, 1).toUtf8();
        return utf8;
    }
    QByteArray saida;
    saida.reserve(texto.size());
    for (char32_t c : texto.toUcs4()) {
        if (c < 0x80)
            saida += static_cast<char>(c);
        else
            saida += t->deUnicode.value(c, '?');
    }
    return saida;
}

QString PosCodePage::decodificar(const QByteArray &bytes, TNexoPosPaginaCodigo pagina)
{
    const TabelaByte *t = tabela(pagina);
    if (!t)
        return QString::fromUtf8(bytes);
    QString saida;
    saida.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u < 0x80) {
            saida += QChar(u);
        } else {
            const char32_t c = t->paraUnicode[u - 0x80];
            saida += c ? QString::fromUcs4(&c, 1) : QStringLiteral("?");
        }
    }
    return saida;
}

// paginaDaTabela searches through this mapping, so a new page needs a number here and an entry in
// its list, besides the converter name and the list in tabela.
int PosCodePage::tabelaEscPos(TNexoPosPaginaCodigo pagina)
{
    switch (pagina) {
    case pc437: return 0;
    case pc850: return 2;
    case pc860: return 3;
    case pc1252: return 16;
    case pc852: return 18;
    default: return -1;
    }
}

TNexoPosPaginaCodigo PosCodePage::paginaDaTabela(int n)
{
    for (auto p : {pc437, pc850, pc852, pc860, pc1252})
        if (tabelaEscPos(p) == n)
            return p;
    return pcNone;
}

}  // namespace kivo
