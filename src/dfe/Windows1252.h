#pragma once

#include <QByteArray>
#include <QString>

namespace kivo {

// The Windows-1252 code page, in which the fiscal texts were kept and digested.
class Windows1252 {
public:
    // True when the code point has a byte in the code page.
    static bool contem(char32_t codigo);
    // Characters without a byte become '?'.
    static QByteArray codificar(const QString &texto);
    static QString decodificar(const QByteArray &bytes);
};

}  // namespace kivo
