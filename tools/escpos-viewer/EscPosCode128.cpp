/*
 * Turns the data of a printer's Code 128 command into a string of bars and spaces. A first pass
 * follows the chosen code set and maps the bytes to symbol values, collecting the readable text
 * beside them. The check character and the stop are then added, and each value is expanded through
 * the width table. Data that is refused gives an empty string and leaves textoLegivel untouched.
 */
#include "EscPosCode128.h"

#include <QList>

namespace kivo {

namespace {

// Bar and space widths of the 107 Code 128 characters (103 values, starts A/B/C, stop).
const char *const padroes[107] = {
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

}  // namespace

QString EscPosCode128::modulos(const QByteArray &dados, QString *textoLegivel)
{
    QList<int> valores;
    QString legivel;
    char conjunto = 0;
    for (qsizetype i = 0; i < dados.size(); ++i) {
        const auto b = static_cast<unsigned char>(dados[i]);
        // A brace as the very last byte has no letter after it and is coded as plain data.
        if (b == '{' && i + 1 < dados.size()) {
            const char c = dados[++i];
            const bool inicio = valores.isEmpty();
            // In this switch continue goes on to the next byte, while break falls to the coding
            // below.
            switch (c) {
            case 'A':
            case 'B':
            case 'C':
                // The first choice becomes a start character, 103 to 105; a later one becomes a
                // switch code. Choosing the current set again adds nothing, because in set A the
                // value 101 would mean FNC4.
                if (inicio)
                    valores << 103 + (c - 'A');
                else if (c != conjunto)
                    valores << (c == 'A' ? 101 : c == 'B' ? 100 : 99);
                conjunto = c;
                continue;
            case '1': valores << 102; continue;
            case '2': valores << 97; continue;
            case '3': valores << 96; continue;
            case '{': break;  // a literal brace, coded below
            default: return {};
            }
        }
        if (valores.isEmpty())
            return {};  // the data must start by choosing a code set
        // The byte is the value itself, not a digit's character: byte 7 is coded as 7 and shown as
        // "07".
        if (conjunto == 'C') {
            if (b > 99)
                return {};
            valores << b;
            legivel += QStringLiteral("%1").arg(int(b), 2, 10, QLatin1Char('0'));
        } else if (conjunto == 'B') {
            if (b < 32 || b > 127)
                return {};
            valores << b - 32;
            legivel += QChar(b);
        } else {
            if (b > 95)
                return {};
            // Set A puts control characters after the printable ones: byte 10 becomes 74, and 'A'
            // (65) becomes 33.
            valores << (b < 32 ? b + 64 : b - 32);
            if (b >= 32)
                legivel += QChar(b);
        }
    }
    // A start character with nothing after it is no symbol.
    if (valores.size() < 2)
        return {};
    // The start counts once and each later value by its position. For "{BA" the values are 104 and
    // 33, the sum is 137 and the check character is 34.
    int soma = valores[0];
    for (qsizetype i = 1; i < valores.size(); ++i)
        soma += int(i) * valores[i];
    valores << soma % 103 << 106;

    QString saida;
    for (int v : valores) {
        // Widths alternate from a bar: "212222" gives 11011001100. Six widths end in a space, so
        // characters can follow each other; the stop has a seventh, to close with a bar.
        bool barra = true;
        for (const char *p = padroes[v]; *p; ++p, barra = !barra)
            saida += QString(*p - '0', barra ? QLatin1Char('1') : QLatin1Char('0'));
    }
    if (textoLegivel)
        *textoLegivel = legivel;
    return saida;
}

}  // namespace kivo
