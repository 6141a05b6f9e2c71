/*
 * Fits a text to an exact number of columns, counted in QString characters, by filling on one side
 * or both, or by cutting. A width of zero or less gives an empty text.
 */
#include "sale/impressao/ColunasTexto.h"

namespace kivo {

QString ColunasTexto::PadDireita(const QString &texto, int largura, QChar preenchimento)
{
    if (largura <= 0)
        return {};
    if (texto.size() >= largura)
        return texto.left(largura);
    return texto + QString(largura - texto.size(), preenchimento);
}

QString ColunasTexto::PadEsquerda(const QString &texto, int largura, QChar preenchimento)
{
    if (largura <= 0)
        return {};
    if (texto.size() >= largura)
        return texto.left(largura);
    return QString(largura - texto.size(), preenchimento) + texto;
}

QString ColunasTexto::Centraliza(const QString &texto, int largura, QChar preenchimento)
{
    if (largura <= 0)
        return {};
    if (texto.size() >= largura)
        return texto.left(largura);
    // With an odd gap the extra fill goes to the right: "ABC" in 8 columns gets 2 before and 3
    // after.
    const qsizetype antes = (largura - texto.size()) / 2;
    return PadDireita(QString(antes, preenchimento) + texto, largura, preenchimento);
}

}  // namespace kivo
