/*
 * Turns the bands of a receipt into plain text on a grid of 12-dot columns, the width of a font A
 * character. One function walks the bands in order and appends lines to a list; for a page it
 * calls itself on each region's bands and joins the results side by side. The public entry point
 * then joins the list into one string. No state is kept between calls.
 */
#include "EscPosTexto.h"

#include <algorithm>

namespace kivo {

namespace {

// Pads on the left only. With 32 columns and 11 characters, 21 are left over: centred text gets 10
// spaces and right-aligned text 21. Text wider than the paper starts at column 0 and is not cut.
QString alinhar(const QString &texto, int colunas, int alinhamento)
{
    const int sobra = qMax(0, colunas - int(texto.size()));
    const int esquerda = alinhamento == 1 ? sobra / 2 : alinhamento == 2 ? sobra : 0;
    return QString(esquerda, QLatin1Char(' ')) + texto;
}

}  // namespace

QStringList EscPosTexto::linhas(const std::vector<EscPosFaixa> &faixas, int larguraPontos)
{
    QStringList saida;
    const int colunas = qMax(1, larguraPontos / 12);
    for (const EscPosFaixa &f : faixas) {
        switch (f.tipo) {
        case EscPosFaixa::Linha: {
            QString texto;
            int largura = 0;
            for (const EscPosTrecho &t : f.trechos) {
                texto += t.texto;
                largura += int(t.texto.size()) * (t.fonteB ? 9 : 12) * t.largura;
            }
            // Centre and right alignment move the text by what is left of the paper.
            const int sobraPontos = qMax(0, larguraPontos - largura);
            // Worked out in dots, because a line can mix fonts and widths, then divided by 12 for
            // columns. Six double-width characters take 144 of 384 dots, so centring moves them
            // 120 dots, which is 10 spaces.
            const int deslocamento = f.alinhamento == 1 ? sobraPontos / 2 : f.alinhamento == 2 ? sobraPontos : 0;
            saida << (QString(deslocamento / 12, QLatin1Char(' ')) + texto);
            break;
        }
        case EscPosFaixa::Figura:
            saida << alinhar(QStringLiteral("[") + f.descricao + QStringLiteral("]"), colunas, f.alinhamento);
            break;
        case EscPosFaixa::Avanco:
            // Only the line count matters here; an advance given in dots alone adds nothing to the
            // text.
            for (int i = 0; i < f.linhas; ++i)
                saida << QString();
            break;
        case EscPosFaixa::Corte: {
            const QString marca = f.parcial ? QStringLiteral(" corte parcial ") : QStringLiteral(" corte total ");
            const int resto = qMax(0, colunas - int(marca.size()));
            // The right side takes the odd column: on 32 columns the 15-character partial mark
            // leaves 17, split 8 and 9.
            saida << QString(resto / 2, QLatin1Char('=')) + marca + QString(resto - resto / 2, QLatin1Char('='));
            break;
        }
        case EscPosFaixa::Gaveta:
            saida << QStringLiteral("[gaveta %1 aberta]").arg(f.pino);
            break;
        case EscPosFaixa::Pagina: {
            // Regions side by side: each one's lines start at its own column.
            std::vector<const EscPosRegiao *> regioes;
            for (const EscPosRegiao &r : f.regioes)
                regioes.push_back(&r);
            // The merge below fills each line from left to right, so regions must come in order of
            // x. Being stable, the sort keeps regions with the same x in their stored order.
            std::stable_sort(regioes.begin(), regioes.end(),
                             [](const EscPosRegiao *a, const EscPosRegiao *b) { return a->area.x() < b->area.x(); });
            QList<QStringList> colunasRegioes;
            qsizetype altura = 0;
            for (const EscPosRegiao *r : regioes) {
                // Alignment inside a region is relative to that region's width, held to at least
                // one column.
                colunasRegioes << linhas(r->faixas, qMax(12, r->area.width()));
                altura = qMax(altura, colunasRegioes.back().size());
            }
            for (qsizetype l = 0; l < altura; ++l) {
                QString linha;
                for (size_t k = 0; k < regioes.size(); ++k) {
                    const int inicio = regioes[k]->area.x() / 12;
                    // Pads up to the region's column, 16 for x = 192. Text that already reaches it
                    // gets one space instead, so neighbours never run together.
                    if (linha.size() < inicio)
                        linha += QString(inicio - linha.size(), QLatin1Char(' '));
                    else if (!linha.isEmpty() && k > 0)
                        linha += QLatin1Char(' ');
                    if (l < colunasRegioes[k].size())
                        linha += colunasRegioes[k][l];
                }
                saida << linha;
            }
            break;
        }
        }
    }
    // Runs for nested calls too, so region lines arrive trimmed and the padding above restores
    // their columns.
    for (QString &s : saida) {
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
    }
    return saida;
}

QString EscPosTexto::gerar(const std::vector<EscPosFaixa> &faixas, int larguraPontos)
{
    const QStringList l = linhas(faixas, larguraPontos);
    // An empty receipt gives an empty string, not a lone newline; otherwise the last line also
    // ends in a newline.
    return l.isEmpty() ? QString() : l.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace kivo
