#pragma once

#include <QString>

namespace kivo {

// The program's reversible text scrambler, used for the passwords kept in the parameter rows.
// Its key text and start byte are build settings (KIVO_CRYPT_KEY, KIVO_CRYPT_START) and must
// stay the same for the life of the stored data.
//
// This only hides a value from a casual look at the table; it is no protection against anyone
// who has the program.
class Crypt {
public:
    // "C" enciphers, "D" deciphers; any other action, or an empty text, gives an empty text.
    static QString apply(const QString &action, const QString &src);

    // Two upper-case hexadecimal digits per character after the two of the start byte.
    // Characters whose code is not between 1 and 254 cannot come back from decipher(), so
    // they are refused (std::invalid_argument) rather than stored damaged.
    static QString encipher(const QString &src);
    // Throws ConversionError when a pair is not hexadecimal. An unpaired last digit is ignored.
    static QString decipher(const QString &src);

    static int startByte();
};

}  // namespace kivo
