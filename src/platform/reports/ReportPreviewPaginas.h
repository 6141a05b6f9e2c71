#pragma once

#include "platform/reports/ReportPage.h"

#include <QHash>
#include <QImage>
#include <QWidget>

#include <vector>

namespace kivo {

// The pages of a preview one below the other on a grey desk, drawn at the preview's zoom. A page
// is drawn when it comes into view and kept while the zoom stays, a few at a time.
class ReportPreviewPaginas : public QWidget {
    Q_OBJECT
public:
    static constexpr int Espaco = 16;  // around and between the pages, in screen pixels

    ReportPreviewPaginas(const std::vector<ReportPage> &pages, QWidget *parent = nullptr);

    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    QRect areaDaPagina(int indice) const;
    int paginaEm(int y) const;  // the page at height y (the one above in a gap); -1 with no pages

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize tamanhoDaPagina(int indice) const;
    const QImage &imagem(int indice);

    const std::vector<ReportPage> m_pages;  // a copy: the pages share their controls
    double m_zoom = 1.0;
    QHash<int, QImage> m_imagens;
};

}  // namespace kivo
