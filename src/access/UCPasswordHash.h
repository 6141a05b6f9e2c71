#pragma once

#include <QString>

namespace kivo {

// PBKDF2-HMAC-SHA256 with a random salt per password, written as
// "pbkdf2-sha256$<iterations>$<salt base64>$<digest base64>": how the one-time passwords of the
// forgotten-password mail are kept, and how an earlier version of this checkout kept UCPASSWORD
// (such rows are recognised and turned back into the suite's form at their next login).
class UCPasswordHash {
public:
    static constexpr int IteracoesPadrao = 600000;

    // A new stored value for the password (fresh salt each call).
    static QString gera(const QString &senha, int iteracoes);
    // Whether the password matches a stored value made by gera(); false for anything else.
    static bool confere(const QString &senha, const QString &armazenado);
    // Whether the stored value has this program's hash form (as opposed to an older scramble).
    static bool ehHash(const QString &armazenado);
};

}  // namespace kivo
