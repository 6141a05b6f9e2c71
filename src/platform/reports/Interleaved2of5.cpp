/*
 * Turns a string of digits into bar and space widths: a fixed start, ten elements for every two
 * digits, and a fixed stop.
 */
#include "platform/reports/Interleaved2of5.h"

#include "platform/reports/ReportError.h"

namespace kivo {

namespace {

// n = narrow, w = wide, for the digits 0..9.
const char *const Digits[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

}  // namespace

QList<int> Interleaved2of5::widths(const QString &digits, int wideRatio)
{
    if (digits.isEmpty())
        throw ReportError(QStringLiteral("Código de barras sem conteúdo"));
    for (const QChar c : digits) {
        if (c.unicode() < '0' || c.unicode() > '9')
            throw ReportError(QStringLiteral("O código de barras intercalado 2 de 5 aceita apenas dígitos: \"%1\"").arg(digits));
    }
    // A ratio below 2 is raised to 2, so wide elements stay distinct from narrow ones.
    const int wide = wideRatio < 2 ? 2 : wideRatio;
    // The loop takes two digits at a time and needs an even count: "123" is coded as "0123".
    const QString text = digits.size() % 2 == 1 ? QStringLiteral("0") + digits : digits;

    QList<int> result{1, 1, 1, 1};  // start: narrow bar, space, bar, space
    for (qsizetype i = 0; i < text.size(); i += 2) {
        // The first digit of the pair shapes the bars, the second the spaces between them. "12" at
        // ratio 3 gives 3 1 1 3 1 1 1 1 3 3.
        const char *bars = Digits[text.at(i).unicode() - '0'];
        const char *spaces = Digits[text.at(i + 1).unicode() - '0'];
        for (int k = 0; k < 5; ++k) {
            result << (bars[k] == 'w' ? wide : 1);
            result << (spaces[k] == 'w' ? wide : 1);
        }
    }
    result << wide << 1 << 1;  // stop: wide bar, narrow space, narrow bar
    return result;
}

}  // namespace kivo
