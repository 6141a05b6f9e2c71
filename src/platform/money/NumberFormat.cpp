/*
 * Turns decimals into pt-BR text and reads such text back, working on decimal digits without
 * binary floating point. Formatting splits the pattern into sections, parses the one chosen by the
 * value's sign into tokens and counts, rounds the magnitude, then walks the tokens to write it.
 * The general form skips patterns and places the comma from a digit string and an exponent.
 * Reading goes the other way: it checks the grouping, rewrites the text with '.' as decimal point
 * and leaves the conversion to Decimal::parse.
 */
#include "platform/money/NumberFormat.h"

#include "platform/money/ConversionError.h"
#include "platform/money/Currency.h"

#include <QList>

#include <limits>

namespace kivo {

namespace {

enum class TokenKind { Literal, IntDigit, Point, FracDigit };

struct Token {
    TokenKind kind;
    QChar ch;  // '0' or '#' for digits, the character for literals
    QString text;  // quoted literal text
};

// One parsed pattern section. The tokens keep the written order, while the counts hold what must
// be known before the first digit is output.
struct Section {
    QList<Token> tokens;
    bool thousands = false;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
};

// Cuts at ';' outside quotes, so a quoted semicolon stays literal. The result has at least one
// element, even for an empty pattern, and the views point into the caller's text.
QList<QStringView> splitSections(QStringView pattern)
{
    QList<QStringView> sections;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.append(pattern.mid(start, i - start));
            start = i + 1;
        }
    }
    sections.append(pattern.mid(start));
    return sections;
}

Section parseSection(QStringView text)
{
    Section s;
    bool afterPoint = false;
    int intPlaceholders = 0;
    int firstZero = -1;  // index among the integer placeholders
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = text.indexOf(c, i + 1);
            // A quote that is not closed takes the rest of the section as literal text.
            const qsizetype stop = end < 0 ? text.size() : end;
            s.tokens.append({TokenKind::Literal, QChar(), text.mid(i + 1, stop - i - 1).toString()});
            i = stop;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++s.maxDec;
                // The last '0' sets the minimum, so a '#' before it also becomes mandatory: ".0#0"
                // gives minDec 3, ".0##" gives 1.
                if (c == u'0')
                    s.minDec = s.maxDec;
                s.tokens.append({TokenKind::FracDigit, c, {}});
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = intPlaceholders;
                ++intPlaceholders;
                s.tokens.append({TokenKind::IntDigit, c, {}});
            }
        } else if (c == u'.') {
            if (!afterPoint) {
                afterPoint = true;
                s.tokens.append({TokenKind::Point, c, {}});
            }
        } else if (c == u',') {
            if (!afterPoint)
                s.thousands = true;
        } else {
            s.tokens.append({TokenKind::Literal, c, QString(c)});
        }
    }
    // Every place from the first '0' rightwards is mandatory: "#,##0" has 4 placeholders with the
    // zero at index 3, giving 1, while "0##" gives 3.
    s.minInt = firstZero < 0 ? 0 : intPlaceholders - firstZero;
    return s;
}

QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counts the digits still to come, so groups align on the right: in "1234567" the dots go
        // in before index 1 (6 left) and index 4 (3 left).
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += digits[i];
    }
    return out;
}

// Expects a magnitude without sign; the minus is added here when negative is set. A section
// without number placeholders writes just its literals.
QString formatSection(const Section &s, const Decimal &magnitude, bool negative)
{
    const QString fixed = magnitude.toString(s.maxDec);  // non-negative, already rounded
    const qsizetype point = fixed.indexOf(u'.');
    QString intDigits = point < 0 ? fixed : fixed.left(point);
    QString fracDigits = point < 0 ? QString() : fixed.mid(point + 1);
    // A lone zero is not significant: 0.5 under "#.00" gives ",50", and the padding below brings
    // the zero back where the pattern has a '0'.
    if (intDigits == u"0")
        intDigits.clear();
    if (intDigits.size() < s.minInt)
        intDigits.prepend(QString(s.minInt - intDigits.size(), u'0'));
    // Grouping follows the padding so that filled-in zeros are grouped too: 12 under ",0000"
    // becomes "0.012".
    if (s.thousands)
        intDigits = groupThousands(intDigits);
    while (fracDigits.size() > s.minDec && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);

    QString out;
    bool numberStarted = false;
    qsizetype fracIndex = 0;
    // Writes the sign and the whole integer part at the first number placeholder, whichever kind
    // it is. Later integer placeholders add nothing, so a value with more digits than placeholders
    // is not cut.
    const auto startNumber = [&] {
        if (numberStarted)
            return;
        numberStarted = true;
        if (negative)
            out += u'-';
        out += intDigits;
    };
    for (const Token &t : s.tokens) {
        switch (t.kind) {
        case TokenKind::Literal:
            out += t.text;
            break;
        case TokenKind::IntDigit:
            startNumber();
            break;
        case TokenKind::Point:
            startNumber();
            if (!fracDigits.isEmpty())
                out += u',';
            break;
        case TokenKind::FracDigit:
            startNumber();
            if (fracIndex < fracDigits.size())
                out += fracDigits[fracIndex++];
            break;
        }
    }
    return out;
}

}  // namespace

QString NumberFormat::format(QStringView pattern, const Decimal &value)
{
    if (pattern.isEmpty())
        return general(value);
    const QList<QStringView> texts = splitSections(pattern);
    // An absent or empty section falls back to the first one.
    const auto sectionText = [&](int index) -> QStringView {
        if (index < texts.size() && !texts[index].isEmpty())
            return texts[index];
        return texts[0];
    };
    const bool negative = value.sign() < 0;
    const bool hasNegativeSection = texts.size() >= 2 && !texts[1].isEmpty();
    Section section = parseSection(sectionText(negative ? 1 : 0));
    // Rounding comes before the zero test, because a small value may vanish at the section's
    // precision: -0.004 under ",0.00" becomes zero and prints "0,00" without a minus.
    const Decimal magnitude = value.abs().roundHalfAwayFromZero(section.maxDec);
    if (magnitude.isZero()) {
        section = parseSection(sectionText(2));
        return formatSection(section, Decimal(), false);
    }
    return formatSection(section, magnitude, negative && !hasNegativeSection);
}

QString NumberFormat::format(QStringView pattern, const Currency &value)
{
    return format(pattern, value.toDecimal());
}

QString NumberFormat::money(const Decimal &value) { return format(u",0.00", value); }

QString NumberFormat::money(const Currency &value) { return money(value.toDecimal()); }

QString NumberFormat::general(const Decimal &value)
{
    // Zero must leave here: the loop that skips leading zeros relies on finding a nonzero digit.
    if (value.isZero())
        return QStringLiteral("0");
    constexpr int Precision = 15;
    // value = 0.<digits> x 10^exponent
    QString digits = value.abs().toString(value.scale()).remove(u'.');
    qsizetype lead = 0;
    while (digits[lead] == u'0')
        ++lead;
    digits.remove(0, lead);
    // Dropping leading zeros leaves the scale unchanged, so the difference locates the point:
    // 0.00125 gives "125" with scale 5, exponent -2, that is 0.125 x 10^-2.
    int exponent = int(digits.size()) - value.scale();
    if (digits.size() > Precision) {
        const bool up = digits[Precision] >= u'5';
        digits.truncate(Precision);
        if (up) {
            qsizetype i = Precision - 1;
            for (; i >= 0 && digits[i] == u'9'; --i)
                digits[i] = u'0';
            // All 15 kept digits were nines: they become 1 followed by zeros, still 15 digits, and
            // the exponent rises by one.
            if (i < 0) {
                digits.prepend(u'1');
                digits.chop(1);
                ++exponent;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
            }
        }
    }
    // The exponent already fixes the magnitude, so trailing zeros can go; the branches below put
    // back the ones a whole number needs.
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString out;
    if (value.sign() < 0)
        out += u'-';
    // The exponent belongs to 0.digits, hence the minus one when printing d,ddd. 0.00001 has
    // exponent -4 and stays in plain form; 0.000001 has -5 and gives "1E-6".
    if (exponent > Precision || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1)
            out += u',' + digits.mid(1);
        out += u'E' + QString::number(exponent - 1);
    } else if (exponent <= 0) {
        out += QStringLiteral("0,") + QString(-exponent, u'0') + digits;
    } else if (exponent >= digits.size()) {
        // 1200 arrives as "12" with exponent 4, so two zeros are added.
        out += digits + QString(exponent - digits.size(), u'0');
    } else {
        out += digits.left(exponent) + u',' + digits.mid(exponent);
    }
    return out;
}

std::optional<Decimal> NumberFormat::parse(QStringView text)
{
    text = text.trimmed();
    QString plain;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        plain += text[i++];
    // Whole part: digits, optionally grouped by '.' in threes ("1.234.567").
    int groupDigits = 0;
    bool grouped = false;
    int wholeDigits = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // isDigit also accepts digits of other scripts; the second test keeps only ASCII.
        if (c.isDigit() && c.unicode() < 128) {
            plain += c;
            ++groupDigits;
            ++wholeDigits;
            if (grouped && groupDigits > 3)
                return std::nullopt;
        } else if (c == u'.') {
            // The first group may have 1 to 3 digits, later ones exactly 3: "1.234.567" passes,
            // "1234.567" and ".5" do not.
            if (groupDigits == 0 || (grouped ? groupDigits != 3 : groupDigits > 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
        } else {
            break;
        }
    }
    // The last group must be complete as well, so "1.5" is rejected instead of being read as 15 or
    // 1,5.
    if (grouped && groupDigits != 3)
        return std::nullopt;
    int fracDigits = 0;
    if (i < text.size() && text[i] == u',') {
        plain += u'.';
        for (++i; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
            plain += text[i];
            ++fracDigits;
        }
    }
    // Rejects leftover characters and text without a digit, such as "-" or ",". "12," passes,
    // since one digit on either side is enough.
    if (i != text.size() || wholeDigits + fracDigits == 0)
        return std::nullopt;
    return Decimal::parse(plain);
}

Decimal NumberFormat::toDecimal(QStringView text)
{
    const auto value = parse(text);
    // The exception receives the text as typed, before trimming.
    if (!value)
        throw ConversionError::invalidNumber(text);
    return *value;
}

int NumberFormat::toInteger(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    if (i == t.size())
        throw ConversionError::invalidInteger(text);
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            throw ConversionError::invalidInteger(text);
        value = value * 10 + (c - u'0');
        // Allows one more than the int maximum so that -2147483648 can be read. Testing after each
        // digit also keeps the 64-bit accumulator from overflowing on long input.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            throw ConversionError::invalidInteger(text);
    }
    if (negative)
        value = -value;
    // Without a minus sign, 2147483648 gets through the loop and is refused here.
    if (value > std::numeric_limits<int>::max())
        throw ConversionError::invalidInteger(text);
    return int(value);
}

}  // namespace kivo
