/*
 * Escapes text for XML element content and turns such content back into text. On the way out each
 * character is filtered first, then the special characters are escaped, blanks collapsed and line
 * breaks replaced; trimming comes last. Each step works on the result of the one before, so their
 * order matters. On the way back either the first CDATA section loses its markers or the
 * references are decoded in a single scan. The two directions are not exact inverses: removed
 * accents, blanked characters and collapsed blanks do not come back.
 */
#include "dfe/texto/TextoXML.h"

#include "platform/text/Windows1252.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// The base letter of the accented Latin-1 letters (and the few signs the filter maps); 0 when the
// character is not mapped.
char16_t semAcento(char32_t c)
{
    // The ranges follow the Latin-1 blocks, so one line covers a letter with all its accents:
    // U+00C0 to U+00C6 give A. The slashed O of either case gives the digit 0, not the letter.
    if (c >= 0xC0 && c <= 0xC6) return u'A';
    if (c == 0xC7) return u'C';
    if (c >= 0xC8 && c <= 0xCB) return u'E';
    if (c >= 0xCC && c <= 0xCF) return u'I';
    if (c == 0xD0) return u'D';
    if (c == 0xD1) return u'N';
    if (c >= 0xD2 && c <= 0xD6) return u'O';
    if (c == 0xD7) return u'x';
    if (c == 0xD8 || c == 0xF8) return u'0';
    if (c >= 0xD9 && c <= 0xDC) return u'U';
    if (c == 0xDD) return u'Y';
    if (c == 0xDE || c == 0xFE) return u'b';
    if (c == 0xDF) return u'B';
    if (c >= 0xE0 && c <= 0xE6) return u'a';
    if (c == 0xE7) return u'c';
    if (c >= 0xE8 && c <= 0xEB) return u'e';
    if (c >= 0xEC && c <= 0xEF) return u'i';
    if (c == 0xF0 || (c >= 0xF2 && c <= 0xF6)) return u'o';
    if (c == 0xF1) return u'n';
    if (c == 0xF7) return u'/';
    if (c >= 0xF9 && c <= 0xFC) return u'u';
    if (c == 0xFD || c == 0xFF) return u'y';
    return 0;
}

bool permitidoEmXml(char32_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

bool brancoXml(QChar c) { return c.unicode() <= u' '; }

// Trims blanks and control characters, as the writer always did.
QString aparar(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && brancoXml(texto.at(inicio)))
        ++inicio;
    while (fim > inicio && brancoXml(texto.at(fim - 1)))
        --fim;
    return texto.mid(inicio, fim - inicio);
}

// The character of a numeric reference's digits, or nothing when they make no XML character.
bool caractereDaReferencia(QStringView digitos, int base, QString &caractere)
{
    // The highest code point takes seven decimal or six hexadecimal digits, so eight leaves room
    // for a leading zero while longer runs are refused before conversion.
    if (digitos.isEmpty() || digitos.size() > 8)
        return false;
    bool ok = false;
    const uint codigo = digitos.toUInt(&ok, base);
    if (!ok || !permitidoEmXml(codigo))
        return false;
    // toUInt accepts a sign or blanks; a reference holds digits only.
    for (QChar c : digitos) {
        if (!(c.isDigit() || (base == 16 && QStringLiteral("abcdefABCDEF").contains(c))))
            return false;
    }
    const char32_t ucs4 = codigo;
    caractere = QString::fromUcs4(&ucs4, 1);
    return true;
}

}  // namespace

QString PrepararTextoXML(bool RetirarEspacos, const QString &Texto, bool RetirarAcentos, bool SubstituirQuebras,
                         const QString &QuebraLinha, bool *caracteresTrocados)
{
    bool trocou = false;
    QString texto;
    texto.reserve(Texto.size());
    // Working on UCS-4 makes a surrogate pair one character, so a character beyond U+FFFF is
    // judged whole and leaves one blank, not two.
    for (char32_t c : Texto.toUcs4()) {
        if (!permitidoEmXml(c)) {
            texto.append(u' ');
            trocou = true;
        } else if (!RetirarAcentos) {
            texto.append(QString::fromUcs4(&c, 1));
        } else if (const char16_t base = semAcento(c)) {
            texto.append(QChar(base));
        } else if ((c >= 0x20 && c <= 0x7E) || c == 0x0A || c == 0x0D) {
            texto.append(QChar(char16_t(c)));
        } else {
            // "º", "ª", "°" and the like become blanks; a character the code page cannot hold is
            // reported as well.
            texto.append(u' ');
            trocou = trocou || !Windows1252::contains(c);
        }
    }

    // The ampersand goes first: replaced after the others, it would turn the "&lt;" made from "<"
    // into "&amp;lt;".
    texto.replace(u'&', u"&amp;"_s);
    texto.replace(u'<', u"&lt;"_s);
    texto.replace(u'>', u"&gt;"_s);
    texto.replace(u'"', u"&quot;"_s);
    texto.replace(u'\'', u"&#39;"_s);

    if (RetirarEspacos) {
        // One pass only halves a run: four blanks become two, and a second pass makes them one.
        while (texto.contains(u"  "_s))
            texto.replace(u"  "_s, u" "_s);
    }

    // CR LF pairs are reduced to LF first, so one break gives one QuebraLinha. With the default
    // empty QuebraLinha the break vanishes, and "a", break, "b" becomes "ab". QuebraLinha goes in
    // after the escaping, so markup characters in it are written as they are.
    if (SubstituirQuebras && !texto.trimmed().isEmpty()) {
        texto.replace(u"\r\n"_s, u"\n"_s);
        texto.replace(u'\r', u'\n');
        if (QuebraLinha != u"\n"_s)
            texto.replace(u'\n', QuebraLinha);
    }

    if (caracteresTrocados)
        *caracteresTrocados = trocou;
    return aparar(texto);
}

QString RestaurarTextoXML(const QString &texto)
{
    // Text inside CDATA is literal, so this branch returns without decoding: an "&lt;" in it stays
    // "&lt;".
    const qsizetype inicioCData = texto.indexOf(u"<![CDATA["_s);
    if (inicioCData >= 0) {
        QString resultado = texto;
        resultado.remove(inicioCData, 9);
        const qsizetype fimCData = resultado.indexOf(u"]]>"_s);
        if (fimCData >= 0)
            resultado.remove(fimCData, 3);
        return resultado;
    }
    if (!texto.contains(u'&'))
        return texto;

    // One pass, so an escaped ampersand is never decoded twice ("&amp;lt;" is "&lt;").
    static const std::pair<QString, QChar> entidades[] = {
        {u"&amp;"_s, u'&'}, {u"&lt;"_s, u'<'}, {u"&gt;"_s, u'>'}, {u"&quot;"_s, u'"'}, {u"&#39;"_s, u'\''},
    };
    QString resultado;
    resultado.reserve(texto.size());
    qsizetype i = 0;
    while (i < texto.size()) {
        const QChar c = texto.at(i);
        if (c != u'&') {
            resultado.append(c);
            ++i;
            continue;
        }
        bool decodificado = false;
        for (const auto &[entidade, caractere] : entidades) {
            if (QStringView(texto).mid(i).startsWith(entidade)) {
                resultado.append(caractere);
                i += entidade.size();
                decodificado = true;
                break;
            }
        }
        if (!decodificado && i + 2 < texto.size() && texto.at(i + 1) == u'#') {
            const bool hexa = texto.at(i + 2) == u'x' || texto.at(i + 2) == u'X';
            const qsizetype inicioDigitos = i + (hexa ? 3 : 2);
            const qsizetype fim = texto.indexOf(u';', inicioDigitos);
            QString caractere;
            // For "&#65;" the digits start two places after the ampersand and are read in base 10,
            // giving "A"; for "&#x41;" they start three places after it and are read in base 16,
            // giving the same letter.
            if (fim > 0 && caractereDaReferencia(QStringView(texto).mid(inicioDigitos, fim - inicioDigitos), hexa ? 16 : 10,
                                                 caractere)) {
                resultado.append(caractere);
                i = fim + 1;
                decodificado = true;
            }
        }
        // An ampersand that starts no known reference is kept as text, and moving on by one
        // character keeps the loop advancing.
        if (!decodificado) {
            resultado.append(c);
            ++i;
        }
    }
    return resultado;
}

}  // namespace kivo
