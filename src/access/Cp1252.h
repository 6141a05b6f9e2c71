#pragma once

#include <QByteArray>
#include <QString>

namespace kivo {

// The Windows "ANSI" code page the stored scrambled texts were made in, fixed to 1252
// whatever the machine's locale. Characters outside it become '?'.
class Cp1252 {
public:
    static QByteArray fromUnicode(const QString &text);
    static QString toUnicode(const QByteArray &bytes);
};

}  // namespace kivo
