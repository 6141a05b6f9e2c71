/*
 * Converts byte by byte, escaping '{' as {7B} too, so that an opening brace in the output always
 * starts an escape.
 */
#include "platform/posprinter/EscPosDump.h"

namespace kivo {

QString EscPosDump::legivel(const QByteArray &bytes)
{
    QString s;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u == '\n')
            s += QStringLiteral("{0A}\n");
        else if (u >= 0x20 && u < 0x7F && u != '{')
            s += QChar(u);
        else
            s += QStringLiteral("{%1}").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return s;
}

}  // namespace kivo
