#pragma once

#include "platform/reports/ReportPage.h"

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace kivo {

class ReportPreviewPaginas;

// The preview of a prepared printout, worked by keys: Enter (or Ctrl+P) prints, F8 saves a PDF,
// "+" and "-" (also with Ctrl, and the keypad's) zoom, Ctrl+0 shows the real size, Page Up and
// Page Down go from page to page, the arrows scroll and Esc closes. It opens at a size that can
// be read: a page at its real size (a roll a half larger) as far as the screen lets the width in.
//
// Printing: a printout on a continuous roll goes to the workstation's receipt printer when the
// program has one (ReportPrinter::setRollPrinter); anything else, or a roll without one, goes
// through the print dialog to a system printer or a file. The preview closes once the pages have
// gone; a failure is told and the preview stays.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(const std::vector<ReportPage> &pages, const QString &caption, QWidget *parent = nullptr);
    ~ReportPreview() override;

    static constexpr double ZoomMinimo = 0.25;
    static constexpr double ZoomMaximo = 4.0;

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void aumentaZoom();
    void diminuiZoom();
    int paginaAtual() const;  // from 0: the page at the top of the view
    void mostraPagina(int indice);

    // True once the pages have been printed.
    bool imprimir();
    // Asks where, then writes the pages as a PDF there; the file written, or empty.
    QString salvarPdf();
    bool impresso() const { return m_impresso; }
    // Where the last print or PDF went, as the status line tells it.
    QString situacao() const;

    const std::vector<ReportPage> &paginas() const { return m_pages; }
    QPushButton *btnImprimir() const { return m_imprimir; }
    QPushButton *btnPdf() const { return m_pdf; }
    QScrollArea *area() const { return m_area; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool teclas(QKeyEvent *event);
    bool rolo() const;
    double zoomInicial() const;
    void atualizaSituacao();

    const std::vector<ReportPage> m_pages;  // a copy: the pages share their controls
    QString m_caption;
    double m_zoom = 1.0;
    bool m_zoomDefinido = false;
    bool m_impresso = false;
    ReportPreviewPaginas *m_paginas;
    QScrollArea *m_area;
    QPushButton *m_imprimir;
    QPushButton *m_pdf;
    QLabel *m_lblZoom;
    QLabel *m_lblPagina;
    QLabel *m_lblSituacao;
    QString m_destino;
};

}  // namespace kivo
