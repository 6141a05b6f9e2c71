/*
 * Cleans, pads and punctuates text one character at a time, building a new string and leaving the
 * argument untouched. The removers filter or fold characters into a reserved buffer.
 * MascaraCpfCnpj() first reduces its text to letters and digits, picks a template by their count
 * and has CompletaDireita() supply enough characters for its places, while FormataCPFCNPJ() trusts
 * the length of the text as given.
 */
#include "app/FuncoesTexto.h"

namespace kivo {

QString FuncoesTexto::RemoveCaracteresSet()
{
    return QStringLiteral("\"!%$#@&\u00A8*().,;:/<>[]{}=+-_\\|");
}

QString FuncoesTexto::RemoveCaracteres(const QString &text)
{
    // Built on the first call and shared by later ones; the set never changes.
    static const QString set = RemoveCaracteresSet();
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!set.contains(c))
            out += c;
    return out;
}

QString FuncoesTexto::RemoveAcentos(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        // The code page's best fit: the letter without its marks, the ordinal indicators as
        // their letters; what has no fit is the substitute '?'.
        if (c == u'\u00AA') {
            out += u'a';
            continue;
        }
        if (c == u'\u00BA') {
            out += u'o';
            continue;
        }
        // Form D puts the base letter first and its marks after it: 'ç' becomes 'c' plus a
        // cedilla, and 'c' is kept. 'ß' does not decompose and ends as '?'. A mark that arrives as
        // a character of its own becomes '?' too.
        const QString base = QString(c).normalized(QString::NormalizationForm_D);
        if (!base.isEmpty() && base.at(0).unicode() < 0x80 && base.at(0) != c) {
            out += base.at(0);
            continue;
        }
        out += u'?';
    }
    return out;
}

QString FuncoesTexto::CompletaDireita(const QString &text, QChar fill, int length)
{
    // QString::left() returns the whole text for a negative length, so that case has to end here.
    if (length <= 0)
        return {};
    if (text.size() >= length)
        return text.left(length);
    return text + QString(length - text.size(), fill);
}

QString FuncoesTexto::SomenteNumeros(const QString &text, const QString &character)
{
    // This path does not filter digits: "12.3-4" with "." gives "123-4".
    if (!character.isEmpty()) {
        QString out = text;
        return out.remove(character);
    }
    QString out;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

QString FuncoesTexto::MascaraCpfCnpj(const QString &text)
{
    // An alphanumeric CNPJ keeps its letters under the same mask.
    QString digits;
    for (QChar c : text)
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            digits += c.toUpper();
    QString mask;
    switch (digits.size()) {
    case 11: mask = QStringLiteral("***.***.***-**"); break;
    case 14: mask = QStringLiteral("**.***.***/****-**"); break;
    case 15: mask = QStringLiteral("***.***.***/****-**"); break;
    default: mask = QStringLiteral("**************"); break;
    }
    // The mask is at least as long as its count of '*', so at(next++) stays in range. Eleven
    // digits are padded to 14 and the three blanks stay unread; in the default mask, nine digits
    // are followed by five blanks.
    const QString filled = CompletaDireita(digits, u' ', int(mask.size()));
    qsizetype next = 0;
    for (QChar &c : mask)
        if (c == u'*')
            c = filled.at(next++);
    return mask;
}

QString FuncoesTexto::FormataCPFCNPJ(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    // Length alone picks the mask, so the text must come without punctuation or outer blanks.
    if (text.size() == 14)
        return text.left(2) + u'.' + text.mid(2, 3) + u'.' + text.mid(5, 3) + u'/' + text.mid(8, 4) + u'-'
            + text.mid(12, 2);
    if (text.size() == 11)
        return text.left(3) + u'.' + text.mid(3, 3) + u'.' + text.mid(6, 3) + u'-' + text.mid(9, 2);
    return {};
}

QString FuncoesTexto::Spaces(int count) { return count > 0 ? QString(count, u' ') : QString(); }

QString FuncoesTexto::Alinha(const QString &text, int width, bool left)
{
    // Text longer than the width comes back uncut.
    return left ? text.rightJustified(width, u' ') : text.leftJustified(width, u' ');
}

}  // namespace kivo
