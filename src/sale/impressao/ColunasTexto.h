#pragma once

#include <QChar>
#include <QString>

namespace kivo {

// Fixed-width columns of the roll receipts. A text longer than the width is cut to its
// first characters.
class ColunasTexto {
public:
    // The text followed by the fill up to the width.
    static QString PadDireita(const QString &texto, int largura, QChar preenchimento = u' ');
    // The fill, then the text, up to the width.
    static QString PadEsquerda(const QString &texto, int largura, QChar preenchimento = u' ');
    // Half the missing width (rounded down) of fill before the text, the rest after it.
    static QString Centraliza(const QString &texto, int largura, QChar preenchimento = u' ');
};

}  // namespace kivo
