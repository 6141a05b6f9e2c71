/*
 * Puts a value in place of the first marker: "Min %d" with 6 gives "Min 6". A text without a
 * marker comes back unchanged.
 */
#include "access/UCFormata.h"

namespace kivo {

QString UCFormata(const QString &texto, const QString &valor)
{
    for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
        if (texto.at(i) == QLatin1Char('%')
            && (texto.at(i + 1) == QLatin1Char('s') || texto.at(i + 1) == QLatin1Char('d'))) {
            QString r = texto;
            r.replace(i, 2, valor);
            return r;
        }
    }
    return texto;
}

QString UCFormata(const QString &texto, long long valor)
{
    return UCFormata(texto, QString::number(valor));
}

}  // namespace kivo
