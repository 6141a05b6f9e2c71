#pragma once

#include <QByteArray>
#include <QString>

namespace kivo {

// The Windows-1252 code page, fixed whatever the machine's locale: the fiscal texts and the
// scrambled access texts were kept and digested in it.
class Windows1252 {
public:
    // True when the code point has a byte in the code page.
    static bool contains(char32_t codePoint);
    // Characters without a byte become '?' (a surrogate pair is one character: one '?').
    static QByteArray encode(const QString &text);
    static QString decode(const QByteArray &bytes);
};

}  // namespace kivo
