// The report preview as an operator works it: by keys only.

#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportLabel.h"
#include "platform/reports/ReportPreview.h"
#include "platform/reports/ReportPrinter.h"

#include "platform/reports/PdfTools.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kivo;
using namespace kivo::test;

namespace {

// Runs `act` on the next modal window other than `under` once it is up.
void quandoAbrirSobre(QWidget *under, std::function<void(QWidget *)> act)
{
    // The callback runs inside the event loop of the modal window, while the call that opened the
    // window is still blocked. It must therefore be armed before the key that opens the window. As
    // long as no modal window is up, or only `under` is, it arms itself again every 10 ms. `act`
    // is copied into the timer, but what `act` captures by reference must still exist when it
    // runs.
    QTimer::singleShot(10, [under, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == under) {
            quandoAbrirSobre(under, act);
            return;
        }
        act(modal);
    });
}

// Swaps the program's dialog service for a scripted one, builds prepared pages and shows them in a
// preview that takes key presses. Both the dialog service and the roll printer are static
// settings, so TearDown has to put them back for the next test.
class ReportPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ensureReportApplication())
            GTEST_SKIP() << "a non-GUI application object exists";
        // setInstance hands back the service that was in place, which TearDown needs to restore
        // it.
        anterior = DialogService::setInstance(&dialogos);
    }
    void TearDown() override
    {
        // The tests install lambdas that hold references to their own local variables, so the roll
        // printer must be cleared before another test can call it.
        ReportPrinter::setRollPrinter({});
        DialogService::setInstance(anterior);
    }

    // Pages of a report: a roll, or A4 with one page per record.
    static std::vector<ReportPage> paginas(bool rolo, int quantas)
    {
        Report report;
        report.setTitle(QStringLiteral("Teste"));
        if (rolo)
            report.setPage(ReportPageSetup::continuousMm(80));
        // A band 900 high fills an A4 page alone, so each record starts a new page and
        // paginas(false, 3) gives three pages. On a roll the records of 60 follow one another on a
        // single page.
        ReportBand &band = report.addBand(ReportBandKind::Detail, {}, rolo ? 60 : 900);
        band.add(std::make_unique<ReportLabel>(QStringLiteral("texto"), QStringLiteral("RESUMO [LINE]"))).setGeometry(0, 0, 200, 16);
        // The report asks for records until the answer is false: with quantas = 2, records 1 and 2
        // print and the question for 3 ends the band.
        report.onDataRecord = [quantas](int recNo) { return recNo <= quantas; };  // from 1
        // The pages exist only after prepare(). They are returned by value, so they outlive the
        // report, which is local to this method.
        report.prepare();
        return report.pages();
    }
    std::unique_ptr<ReportPreview> mostra(const std::vector<ReportPage> &pages)
    {
        // The F8 test relies on this title twice: in the suggested file name and in the title of
        // the saved PDF.
        auto preview = std::make_unique<ReportPreview>(pages, QStringLiteral("Resumo Caixa"));
        preview->show();
        // The window is made active and the pending events are run so that the focus has settled
        // before a test sends its first key.
        QApplication::setActiveWindow(preview.get());
        QCoreApplication::processEvents();
        return preview;
    }
    // Sends the key to the widget that has the focus, as a keyboard would, so a child widget that
    // swallowed a key would make the test fail. The preview itself gets the key only when nothing
    // has the focus.
    static void tecla(ReportPreview &preview, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : &preview;
        QTest::keyClick(alvo, key, mods);
    }

    ScriptedDialogService dialogos;
    DialogService *anterior = nullptr;
    QTemporaryDir pasta;
};

TEST_F(ReportPreviewTest, OpensAtASizeThatReadsWithTheKeysOnItsButtons)
{
    // zoomMaximo is the largest zoom the preview may choose on opening: real size for A4, one and
    // a half times for a roll.
    struct Caso {
        bool rolo;
        double zoomMaximo;
    };
    for (const Caso c : {Caso{false, 1.0}, Caso{true, 1.5}}) {
        SCOPED_TRACE(c.rolo ? "roll" : "A4");
        const auto pages = paginas(c.rolo, 2);
        auto preview = mostra(pages);
        // Never the whole page squeezed into the height: at least three quarters of the real size,
        // the real size (a roll a half larger) where the screen lets the width in.
        EXPECT_GE(preview->zoom(), 0.75);
        EXPECT_LE(preview->zoom(), c.zoomMaximo);
        // This is the zoom at which the page is as wide as the viewport. A viewport of 1200 and a
        // page of 800 give 1.5, above 1.0 + 0.1, so an A4 page must open at exactly 1.0. A
        // viewport of 840 gives 1.05, too close to the limit, and only the range above is checked.
        const double cabe = preview->area()->viewport()->width() / pages.front().sizePx().width();
        if (cabe > c.zoomMaximo + 0.1) {
            EXPECT_DOUBLE_EQ(preview->zoom(), c.zoomMaximo);
        }
        const QRect tela = preview->screen()->availableGeometry();
        EXPECT_LE(preview->frameGeometry().height(), tela.height());
        // A roll is one long page.
        EXPECT_EQ(preview->findChild<QLabel *>(QStringLiteral("lblPagina"))->text(),
                  c.rolo ? QStringLiteral("Página 1 de 1") : QStringLiteral("Página 1 de 2"));
        // The scroll area holds the focus from the start, so the keys work without a click or a
        // Tab first.
        EXPECT_EQ(QApplication::focusWidget(), preview->area());
    }
    auto preview = mostra(paginas(false, 1));
    for (const char *nome : {"btnImprimir", "btnPdf", "btnZoomMais", "btnZoomMenos", "btnFechar"}) {
        const QPushButton *b = preview->findChild<QPushButton *>(QString::fromLatin1(nome));
        ASSERT_NE(b, nullptr) << nome;
        EXPECT_TRUE(b->text().contains(QStringLiteral(" | "))) << b->text().toStdString();  // "WHAT | KEY"
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << nome;  // Enter never presses a button Tab reached
    }
    EXPECT_EQ(preview->btnImprimir()->text(), QStringLiteral("IMPRIMIR | ENTER"));
}

TEST_F(ReportPreviewTest, ZoomAndPagesByKeys)
{
    auto preview = mostra(paginas(false, 3));
    // The opening zoom depends on the screen, so the steps start from a fixed 100%.
    preview->setZoom(1.0);
    struct Passo {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        double zoom;
    };
    // Each step starts from the zoom the one before it left, so their order matters: 1.0 goes up
    // to 1.1, 1.25 and 1.5, down through 1.25, 1.1 and 1.0 to 0.9, and Ctrl+0 returns to 1.0. The
    // main keys, the keypad and the Ctrl forms are mixed on purpose, since each must move along
    // the same scale.
    const Passo passos[] = {
        {Qt::Key_Plus, Qt::NoModifier, 1.1},       {Qt::Key_Plus, Qt::KeypadModifier, 1.25},
        {Qt::Key_Equal, Qt::ControlModifier, 1.5}, {Qt::Key_Minus, Qt::NoModifier, 1.25},
        {Qt::Key_Minus, Qt::ControlModifier, 1.1}, {Qt::Key_Minus, Qt::KeypadModifier, 1.0},
        {Qt::Key_Minus, Qt::NoModifier, 0.9},      {Qt::Key_0, Qt::ControlModifier, 1.0},
    };
    for (const Passo &p : passos) {
        tecla(*preview, p.key, p.mods);
        EXPECT_DOUBLE_EQ(preview->zoom(), p.zoom) << p.key << " " << p.mods;
    }
    EXPECT_EQ(preview->findChild<QLabel *>(QStringLiteral("lblZoom"))->text(), QStringLiteral("100%"));
    // Repeated presses have to stop exactly at the lower limit and not run past it.
    for (int i = 0; i < 20; ++i)
        tecla(*preview, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(preview->zoom(), ReportPreview::ZoomMinimo);

    preview->setZoom(1.0);
    tecla(*preview, Qt::Key_PageDown);
    // paginaAtual() counts from 0 while the label counts from 1, so index 2 reads "Página 3 de 3"
    // below.
    EXPECT_EQ(preview->paginaAtual(), 1);
    tecla(*preview, Qt::Key_End);
    EXPECT_EQ(preview->paginaAtual(), 2);
    EXPECT_EQ(preview->findChild<QLabel *>(QStringLiteral("lblPagina"))->text(), QStringLiteral("Página 3 de 3"));
    tecla(*preview, Qt::Key_PageDown);  // stays on the last
    EXPECT_EQ(preview->paginaAtual(), 2);
    tecla(*preview, Qt::Key_PageUp);
    EXPECT_EQ(preview->paginaAtual(), 1);
    // Zooming keeps the page in view.
    tecla(*preview, Qt::Key_Plus);
    EXPECT_EQ(preview->paginaAtual(), 1);
    tecla(*preview, Qt::Key_Home);
    EXPECT_EQ(preview->paginaAtual(), 0);
    // Home goes to the very top of the scroll range, not merely to somewhere on the first page.
    EXPECT_EQ(preview->area()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(preview->isVisible());
}

TEST_F(ReportPreviewTest, ARollPrintsOnTheReceiptPrinterByEnterOrCtrlP)
{
    const auto pages = paginas(true, 3);
    std::vector<std::size_t> recebidas;
    // The text returned says where the pages went, and the preview shows it after "Impresso em: ".
    ReportPrinter::setRollPrinter([&recebidas](const std::vector<ReportPage> &p) {
        recebidas.push_back(p.size());
        return QStringLiteral("/tmp/recibos.prn");
    });
    // A successful print closes the preview, so each key gets a new one.
    for (const auto &[key, mods] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers()}, std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)},
                                    std::pair{Qt::Key_P, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        auto preview = mostra(pages);
        tecla(*preview, key, mods);
        EXPECT_TRUE(preview->impresso());
        EXPECT_EQ(preview->result(), QDialog::Accepted);
        EXPECT_FALSE(preview->isVisible());
        EXPECT_EQ(preview->situacao(), QStringLiteral("Impresso em: /tmp/recibos.prn"));
    }
    EXPECT_EQ(recebidas, (std::vector<std::size_t>{1, 1, 1}));  // a roll is one page

    // A printer that fails: told, and the preview stays for another try.
    ReportPrinter::setRollPrinter([](const std::vector<ReportPage> &) -> QString {
        // The text of the exception must reach the operator unchanged, as the dialog check below
        // expects.
        throw std::runtime_error("Porta /dev/ttyS0 não disponível");
    });
    // The answer is queued before the key press, because the message is shown and answered while
    // that key is being handled.
    dialogos.answerOk();
    auto preview = mostra(pages);
    tecla(*preview, Qt::Key_Return);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Porta /dev/ttyS0 não disponível")});
    EXPECT_FALSE(preview->impresso());
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(ReportPreviewTest, PagesAndARollWithoutReceiptPrinterGoThroughThePrintDialog)
{
    struct Caso {
        const char *nome;
        bool rolo;
        bool comImpressoraDeRolo;  // the workstation prints on pages: the roll printer answers empty
    };
    for (const Caso &c : {Caso{"A4", false, true}, Caso{"roll, no receipt printer", true, false}}) {
        SCOPED_TRACE(c.nome);
        int chamadas = 0;
        // In the A4 case a roll printer is installed and must still not be called; the counter
        // shows whether it was.
        ReportPrinter::setRollPrinter([&chamadas](const std::vector<ReportPage> &) {
            ++chamadas;
            return QString();
        });
        // An empty function takes the roll printer away, which is what sends a roll to the print
        // dialog.
        if (!c.comImpressoraDeRolo)
            ReportPrinter::setRollPrinter({});
        const auto pages = paginas(c.rolo, 2);
        auto preview = mostra(pages);
        // Filled in by the callback while the dialog is up; if it stayed empty, the class name
        // check would fail.
        QString visto;
        quandoAbrirSobre(preview.get(), [&visto](QWidget *janela) {
            visto = janela->metaObject()->className();
            QTest::keyClick(janela, Qt::Key_Escape);  // cancelled: nothing printed
        });
        tecla(*preview, Qt::Key_Return);
        EXPECT_EQ(visto, QStringLiteral("QPrintDialog"));
        EXPECT_EQ(chamadas, 0);  // pages never reach the receipt printer
        EXPECT_FALSE(preview->impresso());
        EXPECT_TRUE(preview->isVisible());

        // In the dialog a file can be chosen: the pages go there as a PDF.
        const QString arquivo = pasta.filePath(QStringLiteral("%1.pdf").arg(c.rolo));
        // The file name comes from the bool, 0.pdf for A4 and 1.pdf for the roll, so neither case
        // can read the other's output.
        quandoAbrirSobre(preview.get(), [arquivo](QWidget *janela) {
            // The dialog's own file field ("Print to File (PDF)", the printer of a machine without any).
            auto *nome = janela->findChild<QLineEdit *>(QStringLiteral("filename"));
            ASSERT_NE(nome, nullptr);
            nome->setText(arquivo);
            QTest::keyClick(janela, Qt::Key_Return);
        });
        tecla(*preview, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(preview->impresso());
        EXPECT_FALSE(preview->isVisible());
        // The roll keeps its two records on one page, while A4 has one page for each.
        EXPECT_EQ(pdfPages(arquivo).size(), c.rolo ? 1 : 2);
    }
}

TEST_F(ReportPreviewTest, F8SavesThePagesAsAPdfAndTheOperatorMayStillPrint)
{
    auto preview = mostra(paginas(false, 2));
    const QString arquivo = pasta.filePath(QStringLiteral("resumo.pdf"));
    QString sugerido;
    quandoAbrirSobre(preview.get(), [arquivo, &sugerido](QWidget *janela) {
        // The cast makes sure that the window is Qt's own file dialog, whose name field can be
        // found and filled in below.
        auto *dialogo = qobject_cast<QFileDialog *>(janela);
        ASSERT_NE(dialogo, nullptr);
        auto *nome = dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nome, nullptr);
        sugerido = nome->text();
        nome->setText(arquivo);
        QMetaObject::invokeMethod(dialogo, "accept");  // as its "Save" does
    });
    tecla(*preview, Qt::Key_F8);
    // The suggestion is the preview's title with the space turned into an underscore.
    EXPECT_EQ(sugerido, QStringLiteral("Resumo_Caixa.pdf"));
    const QStringList paginasPdf = pdfPages(arquivo);
    ASSERT_EQ(paginasPdf.size(), 2);
    // [LINE] prints the record number, so "RESUMO 2" on the second page shows that the pages were
    // saved in order.
    EXPECT_TRUE(paginasPdf[1].contains(QStringLiteral("RESUMO 2"))) << paginasPdf.join(u'|').toStdString();
    EXPECT_EQ(pdfInfo(arquivo).value(QStringLiteral("Title")), QStringLiteral("Resumo Caixa"));
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->situacao(), QStringLiteral("PDF salvo em: ") + arquivo);
    // Saving is not printing: the preview stays open and impresso() stays false, so Enter can
    // still print.
    EXPECT_FALSE(preview->impresso());

    // Esc leaves without printing; Report::preview tells so.
    tecla(*preview, Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(preview->result(), QDialog::Rejected);

    Report report;
    report.addBand(ReportBandKind::Detail, {}, 40);
    // Report::preview returns only after its window closes, so the Esc is armed before the call.
    // With no window to pass over, the first modal window that appears gets the key.
    quandoAbrirSobre(nullptr, [](QWidget *janela) { QTest::keyClick(janela, Qt::Key_Escape); });
    EXPECT_FALSE(report.preview(nullptr, QStringLiteral("Vazio")));
}

}  // namespace
