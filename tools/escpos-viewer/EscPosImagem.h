#pragma once

#include "EscPosRecibo.h"

#include <QImage>

class QPainter;

namespace kivo {

// The receipt as the paper would show it, one dot a pixel, with a white margin around
// the printable width.
class EscPosImagem {
public:
    static constexpr int margem = 16;
    static QImage gerar(const std::vector<EscPosFaixa> &faixas, int larguraPontos);

private:
    // Draws (or, without a painter, only measures) the bands; returns their height.
    static int desenhar(QPainter *p, const std::vector<EscPosFaixa> &faixas, int largura, int x0, int y0);
};

}  // namespace kivo
