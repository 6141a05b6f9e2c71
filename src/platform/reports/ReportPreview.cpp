/*
 * Shows prepared pages in a scroll area and turns buttons and keys into zooming, paging, printing
 * and PDF saving. Both input paths end in the same methods, so a key and its button behave alike.
 * Zoom changes pass through setZoom, which resizes the page widget and then scrolls back to the
 * page that was at the top. The current page is not stored but worked out from the vertical scroll
 * bar. Printing ends the dialog with m_impresso set, which the caller reads after exec(); saving a
 * PDF only updates the status line.
 */
#include "platform/reports/ReportPreview.h"

#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/KeyPreview.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportPreviewPaginas.h"
#include "platform/reports/ReportPrinter.h"
#include "platform/reports/ReportRenderer.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace kivo {

namespace {

// The zoom steps of "+" and "-", as a fraction of the real size.
const double passosZoomPreview[] = {0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0};

QPushButton *botaoPreview(const QString &texto, const QString &nome, QWidget *pai)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // In a QDialog, push buttons are auto-default unless told otherwise, and Enter would then
    // click one of them besides reaching the key handler.
    b->setAutoDefault(false);
    // The keys named on the buttons work wherever the focus is; the focus stays on the pages, so
    // Enter never presses whichever button Tab happened to reach.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(32);
    return b;
}

}  // namespace

ReportPreview::ReportPreview(const std::vector<ReportPage> &pages, const QString &caption, QWidget *parent)
    : QDialog(parent), m_pages(pages), m_caption(caption), m_paginas(new ReportPreviewPaginas(pages, this)),
      m_area(new QScrollArea(this)), m_imprimir(botaoPreview(QStringLiteral("IMPRIMIR | ENTER"), QStringLiteral("btnImprimir"), this)),
      m_pdf(botaoPreview(QStringLiteral("PDF | F8"), QStringLiteral("btnPdf"), this)), m_lblZoom(new QLabel(this)),
      m_lblPagina(new QLabel(this)), m_lblSituacao(new QLabel(this))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(caption);
    m_imprimir->setToolTip(QStringLiteral("Enter ou Ctrl+P"));

    m_area->setObjectName(QStringLiteral("areaPaginas"));
    // The scroll area takes ownership of the page widget here, replacing the dialog as its parent.
    m_area->setWidget(m_paginas);
    m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_area->setBackgroundRole(QPalette::Dark);
    m_area->setFocusPolicy(Qt::StrongFocus);
    m_area->verticalScrollBar()->setSingleStep(40);
    m_area->horizontalScrollBar()->setSingleStep(40);

    QPushButton *mais = botaoPreview(QStringLiteral("AMPLIAR | +"), QStringLiteral("btnZoomMais"), this);
    QPushButton *menos = botaoPreview(QStringLiteral("REDUZIR | -"), QStringLiteral("btnZoomMenos"), this);
    QPushButton *fechar = botaoPreview(QStringLiteral("FECHAR | ESC"), QStringLiteral("btnFechar"), this);
    m_lblZoom->setObjectName(QStringLiteral("lblZoom"));
    m_lblPagina->setObjectName(QStringLiteral("lblPagina"));
    m_lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    m_lblZoom->setMinimumWidth(48);
    m_lblZoom->setAlignment(Qt::AlignCenter);

    auto *barra = new QHBoxLayout;
    barra->addWidget(m_imprimir);
    barra->addWidget(m_pdf);
    barra->addSpacing(12);
    barra->addWidget(menos);
    barra->addWidget(m_lblZoom);
    barra->addWidget(mais);
    barra->addSpacing(12);
    barra->addWidget(m_lblPagina);
    barra->addStretch(1);
    barra->addWidget(fechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(m_area, 1);
    layout->addWidget(m_lblSituacao);

    connect(m_imprimir, &QPushButton::clicked, this, [this] { imprimir(); });
    connect(m_pdf, &QPushButton::clicked, this, [this] { salvarPdf(); });
    connect(mais, &QPushButton::clicked, this, &ReportPreview::aumentaZoom);
    connect(menos, &QPushButton::clicked, this, &ReportPreview::diminuiZoom);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    // Scrolling by wheel, arrows or dragging changes the current page without going through
    // mostraPagina, so the label follows the scroll bar itself.
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { atualizaSituacao(); });
    KeyPreview::install(this, [this](QWidget *, QKeyEvent *event) { return teclas(event); });

    // Most of the screen, and no wider than the pages at the zoom they open with need.
    const QScreen *tela = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect disponivel = tela ? tela->availableGeometry() : QRect(0, 0, 1024, 768);
    double largura = 0;
    for (const ReportPage &p : m_pages)
        largura = qMax(largura, p.sizePx().width());
    // Page width plus the desk on both sides and 60 pixels for the scroll bar and frames: A4
    // portrait gives 794 + 2 * 16 + 60 = 886. An 80 mm roll gives 454 + 92 = 546, which the next
    // line raises to 640 on an ordinary screen.
    const int desejada = qRound(largura * (rolo() ? 1.5 : 1.0)) + 2 * ReportPreviewPaginas::Espaco + 60;
    resize(qBound(qMin(640, disponivel.width()), desejada, disponivel.width() * 95 / 100), disponivel.height() * 92 / 100);
    setZoom(1.0);
    // setZoom has just marked the zoom as chosen. Clearing the mark lets the first showEvent pick
    // the opening zoom, once the layout has given the viewport its real width.
    m_zoomDefinido = false;
    m_area->setFocus(Qt::OtherFocusReason);
}

ReportPreview::~ReportPreview() = default;

// One page on any other paper makes the whole printout a paged one, and so does having no pages;
// imprimir and the opening zoom both depend on this.
bool ReportPreview::rolo() const
{
    if (m_pages.empty())
        return false;
    for (const ReportPage &p : m_pages)
        if (p.kind != ReportPageSetup::Kind::Continuous)
            return false;
    return true;
}

double ReportPreview::zoomInicial() const
{
    double largura = 0;
    for (const ReportPage &p : m_pages)
        largura = qMax(largura, p.sizePx().width());
    if (largura <= 0)
        return 1.0;
    // The scroll bar's width is set aside even while it is hidden, so that its appearance does not
    // push the page out of view. With a viewport of 700 and a bar of 16, an A4 page gets (700 -
    // 52) / 793.7, a zoom of about 0.82.
    const int folga = 2 * ReportPreviewPaginas::Espaco + m_area->verticalScrollBar()->sizeHint().width() + 4;
    const double cabe = (m_area->viewport()->width() - folga) / largura;
    // Readable before whole: the real size (a roll's narrow type a half larger) when the width lets
    // it in; never below three quarters, where the text of a page still reads.
    return qBound(0.75, cabe, rolo() ? 1.5 : 1.0);
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first showing picks a zoom; one set by the caller beforehand, or by the user before
    // the window was hidden and shown again, is kept.
    if (!m_zoomDefinido) {
        m_zoomDefinido = true;
        setZoom(zoomInicial());
    }
    m_area->setFocus(Qt::OtherFocusReason);
}

void ReportPreview::setZoom(double zoom)
{
    // Read before the pages are resized: afterwards the same scroll value may lie on another page.
    const int pagina = paginaAtual();
    m_zoom = qBound(ZoomMinimo, zoom, ZoomMaximo);
    // Any call counts as a choice, which is why the constructor has to clear this again.
    m_zoomDefinido = true;
    m_paginas->setZoom(m_zoom);
    m_lblZoom->setText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
    mostraPagina(pagina);
}

void ReportPreview::aumentaZoom()
{
    // Goes to the next larger step, also from a zoom between steps: 0.82 becomes 0.9. The 0.001
    // keeps rounding from choosing the current step again, and at the largest step nothing
    // happens.
    for (double passo : passosZoomPreview)
        if (passo > m_zoom + 0.001) {
            setZoom(passo);
            return;
        }
}

void ReportPreview::diminuiZoom()
{
    // The same search from the large end: 0.82 becomes 0.75, and the smallest step stays as it is.
    for (auto it = std::rbegin(passosZoomPreview); it != std::rend(passosZoomPreview); ++it)
        if (*it < m_zoom - 0.001) {
            setZoom(*it);
            return;
        }
}

int ReportPreview::paginaAtual() const
{
    if (m_pages.empty())
        return 0;
    // mostraPagina leaves a gap of Espaco above the page it scrolls to; adding the gap back makes
    // the point measured the top of that very page.
    return m_paginas->paginaEm(m_area->verticalScrollBar()->value() + ReportPreviewPaginas::Espaco);
}

void ReportPreview::mostraPagina(int indice)
{
    if (m_pages.empty()) {
        atualizaSituacao();
        return;
    }
    // Clamping lets the Page Up and Page Down keys ask for one page too many at either end without
    // a check of their own.
    indice = qBound(0, indice, int(m_pages.size()) - 1);
    m_area->verticalScrollBar()->setValue(m_paginas->areaDaPagina(indice).top() - ReportPreviewPaginas::Espaco);
    // The scroll bar signals only a changed value, so the labels are refreshed here for the case
    // where the position stays the same, as after a zoom on the first page.
    atualizaSituacao();
}

void ReportPreview::atualizaSituacao()
{
    m_lblPagina->setText(m_pages.empty() ? QStringLiteral("Sem páginas")
                                         : QStringLiteral("Página %1 de %2").arg(paginaAtual() + 1).arg(m_pages.size()));
    // m_destino outlives scrolling and zooming, so the last destination stays on display until
    // another print or PDF replaces it.
    m_lblSituacao->setText(m_destino);
}

QString ReportPreview::situacao() const { return m_lblSituacao->text(); }

// Answers true for a key it has acted on and false for one it leaves alone. Esc and the arrows are
// not handled here and fall in the default case.
bool ReportPreview::teclas(QKeyEvent *event)
{
    // The keypad flag is dropped so that the keypad's Enter, plus and minus compare as unmodified
    // keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    const bool nada = mods == Qt::NoModifier || mods == Qt::ShiftModifier;  // "+" is shifted on many layouts
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods != Qt::NoModifier)
            return false;
        imprimir();
        return true;
    case Qt::Key_P:
        if (!ctrl)
            return false;
        imprimir();
        return true;
    case Qt::Key_F8:
        salvarPdf();
        return true;
    case Qt::Key_Plus:
    // On layouts where "+" is the shifted "=", this accepts the key without Shift too.
    case Qt::Key_Equal:
        if (!ctrl && !nada)
            return false;
        aumentaZoom();
        return true;
    case Qt::Key_Minus:
        if (!ctrl && !nada)
            return false;
        diminuiZoom();
        return true;
    case Qt::Key_0:
        if (!ctrl)
            return false;
        setZoom(1.0);
        return true;
    case Qt::Key_PageDown:
        if (mods != Qt::NoModifier)
            return false;
        mostraPagina(paginaAtual() + 1);
        return true;
    case Qt::Key_PageUp:
        if (mods != Qt::NoModifier)
            return false;
        mostraPagina(paginaAtual() - 1);
        return true;
    case Qt::Key_Home:
        if (!ctrl && mods != Qt::NoModifier)
            return false;
        mostraPagina(0);
        return true;
    case Qt::Key_End:
        if (!ctrl && mods != Qt::NoModifier)
            return false;
        mostraPagina(int(m_pages.size()) - 1);
        return true;
    default:
        return false;
    }
}

// Returns true only after the pages were handed over and the dialog accepted. No pages, a
// cancelled print dialog and a failure all return false and leave the preview open.
bool ReportPreview::imprimir()
{
    if (m_pages.empty())
        return false;
    try {
        // The roll printer is tried first, and only for a printout made up wholly of roll pages.
        // An empty answer from it is no error: control goes on to the print dialog below.
        if (rolo() && ReportPrinter::rollPrinter()) {
            const QString destino = ReportPrinter::rollPrinter()(m_pages);
            if (!destino.isEmpty()) {
                m_destino = QStringLiteral("Impresso em: ") + destino;
                // Set before accept() ends the modal loop, since ReportPrinter::preview returns
                // this flag as its result.
                m_impresso = true;
                atualizaSituacao();
                accept();
                return true;
            }
        }
        PrintOptions opcoes;
        opcoes.showDialog = true;
        opcoes.dialogParent = this;
        if (!ReportPrinter::print(m_pages, opcoes, m_caption))
            return false;
    } catch (const std::exception &e) {
        // Failures of either printing route end here: this runs from button and key events, and Qt
        // does not support exceptions passing through its event loop.
        DialogService::instance().error(QStringLiteral("Impressão"), QString::fromUtf8(e.what()));
        return false;
    }
    m_destino = QStringLiteral("Impresso");
    m_impresso = true;
    atualizaSituacao();
    accept();
    return true;
}

QString ReportPreview::salvarPdf()
{
    if (m_pages.empty())
        return {};
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents folder is unknown or has not been created.
    if (pasta.isEmpty() || !QDir(pasta).exists())
        pasta = QDir::homePath();
    QFileDialog dialogo(this, QStringLiteral("Salvar PDF"), pasta, QStringLiteral("PDF (*.pdf)"));
    dialogo.setObjectName(QStringLiteral("dlgSalvarPdf"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    // Added by the dialog when the name typed has no extension.
    dialogo.setDefaultSuffix(QStringLiteral("pdf"));
    dialogo.selectFile(ReportPrinter::fileName(m_caption));
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    const QString arquivo = dialogo.selectedFiles().first();
    try {
        // QSaveFile writes to a temporary file and puts it in place only on commit(). If writePdf
        // throws, the destructor discards it and a PDF already there under that name stays whole.
        QSaveFile saida(arquivo);
        if (!saida.open(QIODevice::WriteOnly))
            throw ReportError(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, saida.errorString()));
        PdfInfo info;
        info.title = m_caption;
        info.creator = QStringLiteral("KIVO PDV");
        ReportRenderer::writePdf(m_pages, &saida, info);
        // Errors in writing can surface only here, so the file counts as saved only after commit()
        // succeeds.
        if (!saida.commit())
            throw ReportError(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, saida.errorString()));
    } catch (const std::exception &e) {
        DialogService::instance().error(QStringLiteral("PDF"), QString::fromUtf8(e.what()));
        return {};
    }
    // m_impresso stays untouched and the dialog open: a saved PDF does not count as printed.
    m_destino = QStringLiteral("PDF salvo em: ") + arquivo;
    atualizaSituacao();
    return arquivo;
}

}  // namespace kivo
