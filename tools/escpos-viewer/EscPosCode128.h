#pragma once

#include <QByteArray>
#include <QString>

namespace kivo {

// Code 128 symbol from the data a printer receives in GS k 73 ("{A", "{B", "{C" pick the
// code set; "{{" is a brace; in set C each byte is a pair of digits).
class EscPosCode128 {
public:
    // Modules from the start to the stop character, '1' a bar and '0' a space; empty
    // when the data is not valid Code 128.
    static QString modulos(const QByteArray &dados, QString *textoLegivel = nullptr);
};

}  // namespace kivo
