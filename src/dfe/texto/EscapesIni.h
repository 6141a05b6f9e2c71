#pragma once

#include <QString>

namespace kivo {

// INI text of a fiscal document: "\x" followed by two hexadecimal digits stands for that
// character (how the forms write '=', '[' or line breaks inside a value).
QString DecodificarEscapesIni(const QString &texto);

}  // namespace kivo
