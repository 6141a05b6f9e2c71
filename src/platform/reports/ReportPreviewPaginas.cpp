/*
 * Stacks the pages in a column and paints those that meet the exposed area. Sizes, page positions
 * and hit tests all go through tamanhoDaPagina, so they agree at any zoom. The rendered images are
 * cached by page index and belong to one zoom only.
 */
#include "platform/reports/ReportPreviewPaginas.h"

#include "platform/reports/ReportRenderer.h"

#include <QPaintEvent>
#include <QPainter>

namespace kivo {

ReportPreviewPaginas::ReportPreviewPaginas(const std::vector<ReportPage> &pages, QWidget *parent)
    : QWidget(parent), m_pages(pages)
{
    setObjectName(QStringLiteral("paginas"));
    setZoom(1.0);
}

QSize ReportPreviewPaginas::tamanhoDaPagina(int indice) const
{
    const QSizeF px = m_pages[std::size_t(indice)].sizePx() * m_zoom;
    return {qMax(1, qRound(px.width())), qMax(1, qRound(px.height()))};
}

void ReportPreviewPaginas::setZoom(double zoom)
{
    m_zoom = zoom;
    // The cached images were rendered at the old zoom and would be drawn at the wrong size.
    m_imagens.clear();
    int largura = 0;
    int altura = Espaco;
    for (int i = 0; i < int(m_pages.size()); ++i) {
        const QSize t = tamanhoDaPagina(i);
        largura = qMax(largura, t.width());
        altura += t.height() + Espaco;
    }
    // Two A4 pages at zoom 1 give 794 + 32 = 826 wide and 16 + 2 * (1123 + 16) = 2294 high.
    setFixedSize(largura + 2 * Espaco, qMax(altura, 2 * Espaco));
    update();
}

QRect ReportPreviewPaginas::areaDaPagina(int indice) const
{
    int y = Espaco;
    for (int i = 0; i < indice; ++i)
        y += tamanhoDaPagina(i).height() + Espaco;
    const QSize t = tamanhoDaPagina(indice);
    return {(width() - t.width()) / 2, y, t.width(), t.height()};
}

int ReportPreviewPaginas::paginaEm(int y) const
{
    int topo = Espaco;
    for (int i = 0; i < int(m_pages.size()); ++i) {
        // Now the top of the next page, so the gap below a page counts as that page's.
        topo += tamanhoDaPagina(i).height() + Espaco;
        if (y < topo)
            return i;
    }
    return int(m_pages.size()) - 1;
}

const QImage &ReportPreviewPaginas::imagem(int indice)
{
    auto it = m_imagens.find(indice);
    if (it != m_imagens.end())
        return *it;
    // A long report at a large zoom would hold hundreds of megabytes: only the last few drawn stay.
    if (m_imagens.size() >= 6)
        m_imagens.clear();
    const double dpi = ReportPageSetup::PixelsPerInch * m_zoom * devicePixelRatioF();
    QImage img = ReportRenderer::image(m_pages[std::size_t(indice)], dpi);
    // The image has the screen's physical pixels; the ratio makes it draw at its logical size.
    img.setDevicePixelRatio(devicePixelRatioF());
    // The reference points into the cache and holds only until the next insert or clear;
    // paintEvent uses it at once.
    return *m_imagens.insert(indice, img);
}

void ReportPreviewPaginas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    for (int i = 0; i < int(m_pages.size()); ++i) {
        const QRect area = areaDaPagina(i);
        if (!area.intersects(event->rect()))
            continue;
        painter.fillRect(area.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter.drawImage(area.topLeft(), imagem(i));
    }
}

}  // namespace kivo
