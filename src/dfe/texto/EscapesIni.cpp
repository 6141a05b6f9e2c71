/*
 * Replaces hexadecimal escapes in a single pass, copying the text between them unchanged.
 */
#include "dfe/texto/EscapesIni.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

QString DecodificarEscapesIni(const QString &texto)
{
    static const QRegularExpression escape(u"\\\\x([0-9A-Fa-f]{2})"_s);
    QString resultado;
    qsizetype de = 0;
    // Decoded characters are not scanned again: "\x5Cx3D" gives the literal text "\x3D" and not
    // "=", which lets an escaped backslash survive.
    for (auto it = escape.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        resultado += QStringView(texto).mid(de, m.capturedStart() - de);
        resultado += QChar(m.captured(1).toInt(nullptr, 16));
        de = m.capturedEnd();
    }
    resultado += QStringView(texto).mid(de);
    return resultado;
}

}  // namespace kivo
