#pragma once

#include <QString>
#include <QStringList>

namespace kivo {

// What a log line or a kept copy shows of a secret: activation codes, the application's signature,
// passwords. The length is not shown either.
class MascaraSegredos {
public:
    static QString Mascara();
    // The text of every element with one of the names replaced by the mask (names compared without
    // regard to case; attributes and the rest of the text are kept).
    static QString Elementos(const QString &xml, const QStringList &nomes);
    // In a request of the integrator: the Valor of each Parametro whose Nome is one of the names.
    static QString Parametros(const QString &xml, const QStringList &nomes);
};

}  // namespace kivo
