/*
 * Paints a list of receipt bands from top to bottom into an image. desenhar() works in two ways:
 * with a painter it draws, and without one it only adds up heights. gerar() calls it first to size
 * the image and then to fill it, so y must advance by the same amount in both ways. Page bands
 * hold regions with bands of their own, for which desenhar() calls itself.
 */
#include "EscPosImagem.h"

#include <QFont>
#include <QPainter>

namespace kivo {

namespace {

void desenharTrecho(QPainter &p, const EscPosTrecho &t, int x, int yBase)
{
    // These cell sizes must match the ones desenhar() uses to measure, or text would drift from
    // its alignment.
    const int cw = t.fonteB ? 9 : 12;
    const int ch = t.fonteB ? 17 : 24;
    QFont fonte(QStringLiteral("DejaVu Sans Mono"));
    fonte.setStyleHint(QFont::Monospace);
    fonte.setPixelSize(t.fonteB ? 14 : 20);
    fonte.setBold(t.negrito);
    p.setFont(fonte);
    p.setPen(Qt::black);
    for (QChar c : t.texto) {
        // Saved and restored for each character, so that the shift and scale do not pile up.
        p.save();
        // Characters sit on the line's bottom, as taller ones do on the printer.
        p.translate(x, yBase - ch * t.altura);
        // Scaled after the shift, so the position stays in dots and only the character grows.
        p.scale(t.largura, t.altura);
        p.drawText(QRectF(0, 0, cw, ch), Qt::AlignHCenter | Qt::AlignVCenter, QString(c));
        p.restore();
        x += cw * t.largura;
    }
}

}  // namespace

int EscPosImagem::desenhar(QPainter *p, const std::vector<EscPosFaixa> &faixas, int largura, int x0, int y0)
{
    int y = y0;
    for (const EscPosFaixa &f : faixas) {
        switch (f.tipo) {
        case EscPosFaixa::Linha: {
            // Width and height of the whole line are needed first: one places it, the other gives
            // its parts a common bottom.
            int w = 0, alta = 0;
            for (const EscPosTrecho &t : f.trechos) {
                w += int(t.texto.size()) * (t.fonteB ? 9 : 12) * t.largura;
                alta = qMax(alta, (t.fonteB ? 17 : 24) * t.altura);
            }
            if (p) {
                // Twenty font A characters take 240 dots; on 576 that leaves 336, so a centred
                // line starts at 168 and a right-aligned one at 336. A line that is too wide
                // starts at the left edge.
                const int sobra = qMax(0, largura - w);
                int x = x0 + (f.alinhamento == 1 ? sobra / 2 : f.alinhamento == 2 ? sobra : 0);
                for (const EscPosTrecho &t : f.trechos) {
                    desenharTrecho(*p, t, x, y + alta);
                    x += int(t.texto.size()) * (t.fonteB ? 9 : 12) * t.largura;
                }
            }
            y += qMax(f.pontos, alta);
            break;
        }
        case EscPosFaixa::Figura: {
            // Without an image, its description is written in a strip 24 dots high.
            if (f.imagem.isNull()) {
                if (p) {
                    QFont fonte(QStringLiteral("DejaVu Sans Mono"));
                    fonte.setPixelSize(14);
                    p->setFont(fonte);
                    p->drawText(QRect(x0, y, largura, 24), Qt::AlignLeft | Qt::AlignVCenter, f.descricao);
                }
                y += 24;
                break;
            }
            if (p) {
                const int sobra = qMax(0, largura - f.imagem.width());
                const int x = x0 + (f.alinhamento == 1 ? sobra / 2 : f.alinhamento == 2 ? sobra : 0);
                p->drawImage(x, y, f.imagem);
            }
            y += f.imagem.height();
            break;
        }
        case EscPosFaixa::Avanco:
            y += f.pontos;
            break;
        case EscPosFaixa::Corte:
            // Runs over both side margins, in the middle of the 16 dots the cut takes.
            if (p) {
                p->setPen(QPen(Qt::gray, 1, Qt::DashLine));
                p->drawLine(0, y + 8, x0 + largura + margem, y + 8);
            }
            y += 16;
            break;
        // Opening the drawer leaves nothing on the paper, so it takes no height.
        case EscPosFaixa::Gaveta:
            break;
        case EscPosFaixa::Pagina: {
            // The page ends at its lowest region. One at y 100 with height 50 but 80 dots of
            // content reaches down to 180.
            int altura = 0;
            for (const EscPosRegiao &r : f.regioes) {
                const int conteudo = desenhar(nullptr, r.faixas, r.area.width(), 0, 0);
                altura = qMax(altura, r.area.y() + qMax(r.area.height(), conteudo));
            }
            if (p) {
                for (const EscPosRegiao &r : f.regioes) {
                    p->save();
                    // Cuts at the region's width, but leaves at least the page's height, so
                    // content longer than its region still shows.
                    p->setClipRect(QRect(x0 + r.area.x(), y + r.area.y(), r.area.width(), qMax(r.area.height(), altura)));
                    desenhar(p, r.faixas, r.area.width(), x0 + r.area.x(), y + r.area.y());
                    p->restore();
                }
            }
            y += altura;
            break;
        }
        }
    }
    return y - y0;
}

QImage EscPosImagem::gerar(const std::vector<EscPosFaixa> &faixas, int larguraPontos)
{
    // The result does not depend on the starting point, as y0 is subtracted at the end.
    const int altura = desenhar(nullptr, faixas, larguraPontos, margem, margem);
    QImage img(larguraPontos + 2 * margem, altura + 2 * margem, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    desenhar(&p, faixas, larguraPontos, margem, margem);
    // The painter must let go of the image before it is returned.
    p.end();
    return img;
}

}  // namespace kivo
