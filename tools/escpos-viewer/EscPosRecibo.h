#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <vector>

namespace kivo {

// What a receipt printer put on paper, band after band, as the viewer reads it from the
// printer's byte stream.

struct EscPosTrecho {
    QString texto;
    bool negrito = false;
    bool fonteB = false;  // the condensed font (9 x 17 dots; font A is 12 x 24)
    int largura = 1;      // character width and height multipliers
    int altura = 1;
};

struct EscPosRegiao;

struct EscPosFaixa {
    enum Tipo { Linha, Figura, Avanco, Corte, Gaveta, Pagina };
    Tipo tipo = Linha;
    int alinhamento = 0;                // 0 left, 1 centre, 2 right (lines and figures)
    QList<EscPosTrecho> trechos;        // Linha
    int pontos = 0;                     // dots the paper moves after a Linha, or of an Avanco
    int linhas = 0;                     // blank lines of an Avanco, for the text form
    QImage imagem;                      // Figura, 1 dot a pixel
    QString descricao;                  // Figura: what it carries ("QR Code: ...")
    bool parcial = false;               // Corte
    int pino = 0;                       // Gaveta
    std::vector<EscPosRegiao> regioes;  // Pagina
};

struct EscPosRegiao {
    QRect area;  // dots, within the page
    int direcao = 0;
    std::vector<EscPosFaixa> faixas;
};

}  // namespace kivo
