/*
 * Translates text into Code 128 symbol values and those into bar widths. encode checks the whole
 * text, picks the starting subset, then walks the text and switches subset according to the length
 * of the digit run ahead, and ends with the check symbol and the stop. widths calls encode and
 * strings together the pattern of each value.
 */
#include "platform/reports/Code128.h"

#include "platform/reports/ReportError.h"

namespace kivo {

namespace {

// Widths bar/space/bar/space/bar/space of the symbol values 0..106 (ISO/IEC 15417).
const char *const Patterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

constexpr int CodeB = 100;
constexpr int CodeC = 99;
constexpr int StartB = 104;
constexpr int StartC = 105;
constexpr int Stop = 106;

// Length of the run of ASCII digits starting at from, 0 at the end of the text. The limit of 128
// is needed because isDigit also accepts the digits of other scripts.
qsizetype digitRun(const QString &text, qsizetype from)
{
    qsizetype n = 0;
    while (from + n < text.size() && text.at(from + n).isDigit() && text.at(from + n).unicode() < 128)
        ++n;
    return n;
}

}  // namespace

QString Code128::pattern(int value)
{
    if (value < 0 || value > Stop)
        throw ReportError(QStringLiteral("Símbolo Code 128 inválido: %1").arg(value));
    return QString::fromLatin1(Patterns[value]);
}

QList<int> Code128::encode(const QString &text)
{
    if (text.isEmpty())
        throw ReportError(QStringLiteral("Código de barras sem conteúdo"));
    // This range is what makes "character minus 32" below a valid subset B value, 0 to 94.
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 126)
            throw ReportError(QStringLiteral("Caractere inválido para código de barras Code 128: \"%1\"").arg(text));
    }

    QList<int> values;
    qsizetype i = 0;
    const qsizetype leading = digitRun(text, 0);
    // Subset C pays off from four digits (or a text of exactly two digits).
    bool inC = leading >= 4 || (leading == 2 && text.size() == 2);
    values << (inC ? StartC : StartB);
    while (i < text.size()) {
        const qsizetype run = digitRun(text, i);
        if (inC) {
            if (run >= 2) {
                values << text.mid(i, 2).toInt();
                i += 2;
                continue;
            }
            // Fewer than two digits are left in the run, so no pair can be formed. The position
            // does not move: the next round codes the same character in B. "12345" gives StartC,
            // 12, 34, CodeB, 21.
            values << CodeB;
            inC = false;
            continue;
        }
        const bool toEnd = i + run == text.size();
        // In mid-text a run costs a switch into C and one back, so it takes six digits to gain: 3
        // pairs + 2 switches = 5 symbols. At the end there is no switch back, and four digits
        // already gain: 2 + 1 = 3.
        if (run >= 6 || (run >= 4 && toEnd)) {
            if (run % 2 == 1) {  // odd run: its first digit stays in B
                values << text.at(i).unicode() - 32;
                ++i;
            }
            values << CodeC;
            inC = true;
            continue;
        }
        values << text.at(i).unicode() - 32;
        ++i;
    }
    // The start value counts once and each later symbol is multiplied by its position. For
    // "12345": 105 + 1*12 + 2*34 + 3*100 + 4*21 = 569, and 569 % 103 = 54.
    int check = values.first();
    for (qsizetype k = 1; k < values.size(); ++k)
        check += int(k) * values.at(k);
    values << check % 103 << Stop;
    return values;
}

QList<int> Code128::widths(const QString &text)
{
    QList<int> result;
    for (const int value : encode(text)) {
        // Every pattern before the stop has six widths and ends with a space, so the next one
        // begins with a bar and the alternation holds across symbols.
        for (const QChar c : pattern(value))
            result << c.digitValue();
    }
    return result;
}

}  // namespace kivo
