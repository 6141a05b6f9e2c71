#pragma once

#include <QString>

namespace kivo {

// State registration (inscrição estadual) checks of the 27 states, after the states' published
// rules for the number of digits, fixed leading digits and check digits. "ISENTO" is accepted for
// every state. Answers the reason the number is refused, or the empty text when it is valid.
class ValidadorInscricaoEstadual {
public:
    static QString validar(const QString &ie, const QString &uf);
};

}  // namespace kivo
