/*
 * Sends prepared pages to a system printer, opens the modal preview and holds the one roll printer
 * function the program may register. Cancelling is reported by a false result, failures by
 * exceptions.
 */
#include "platform/reports/ReportPrinter.h"

#include "platform/reports/ReportError.h"
#include "platform/reports/ReportPreview.h"
#include "platform/reports/ReportRenderer.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace kivo {

namespace {

ReportPrinter::RollPrinter &impressoraDeRolo()
{
    // Built on first use, so it can be set or read during start-up whatever the order of static
    // initialisation.
    static ReportPrinter::RollPrinter impressora;
    return impressora;
}

}  // namespace

void ReportPrinter::setRollPrinter(RollPrinter printer) { impressoraDeRolo() = std::move(printer); }

const ReportPrinter::RollPrinter &ReportPrinter::rollPrinter() { return impressoraDeRolo(); }

QString ReportPrinter::fileName(const QString &caption)
{
    // The "+" turns a whole run into one "_": "CPF / CNPJ" becomes "CPF_CNPJ.pdf".
    static const QRegularExpression proibidos(QStringLiteral("[\\\\/:*?\"<>|\\s]+"));
    QString nome = caption.trimmed();
    nome.replace(proibidos, QStringLiteral("_"));
    return (nome.isEmpty() ? QStringLiteral("Relatorio") : nome) + QStringLiteral(".pdf");
}

QStringList ReportPrinter::printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

bool ReportPrinter::print(const std::vector<ReportPage> &pages, const PrintOptions &options, const QString &jobName)
{
    QPrinter printer(QPrinter::HighResolution);
    const QStringList installed = printerNames();
    if (!options.printerName.isEmpty()) {
        // Checked first so that an unknown name raises an error before anything is set on the
        // printer.
        if (!installed.contains(options.printerName))
            throw ReportError(QStringLiteral("Impressora não encontrada: %1").arg(options.printerName));
        printer.setPrinterName(options.printerName);
    } else if (!options.showDialog && QPrinterInfo::defaultPrinter().isNull()) {
        throw ReportError(QStringLiteral("Nenhuma impressora instalada"));
    }
    // Item positions count from the paper's corner, so the printer's own margins must not shift
    // the origin.
    printer.setFullPage(true);
    // The print dialog offers the document's name as the file to print to.
    printer.setDocName(fileName(jobName));
    if (options.copies > 0)
        printer.setCopyCount(options.copies);
    if (options.duplexOff)
        printer.setDuplex(QPrinter::DuplexNone);
    if (options.showDialog) {
        // The dialog works on this same printer object, so its choices replace the settings made
        // above.
        QPrintDialog dialog(&printer, options.dialogParent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    if (!ReportRenderer::paintPages(printer, pages))
        throw ReportError(QStringLiteral("Não foi possível imprimir em %1").arg(printer.printerName()));
    return true;
}

bool ReportPrinter::preview(const std::vector<ReportPage> &pages, QWidget *parent, const QString &caption)
{
    ReportPreview dialog(pages, caption, parent);
    dialog.exec();
    // The dialog object outlives exec(), so its flag can still be read.
    return dialog.impresso();
}

}  // namespace kivo
