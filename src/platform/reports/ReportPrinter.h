#pragma once

#include "platform/reports/ReportPage.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace kivo {

struct PrintOptions {
    QString printerName;  // empty: the system's default printer
    int copies = 1;
    bool duplexOff = true;
    // The print dialog first, where a system printer or a file can be chosen: then there is no
    // error for a machine without printers.
    bool showDialog = false;
    QWidget *dialogParent = nullptr;
};

// Printing through the system's printers (CUPS) and the preview window.
class ReportPrinter {
public:
    static QStringList printerNames();
    // The name a printout's file gets wherever it is saved (the PDF button, the print dialog's
    // print to file): the caption with every character a path treats specially ("/", "\\",
    // ":", "*", "?", quotes, "<", ">", "|") and blanks made "_", plus ".pdf"; "Relatorio.pdf"
    // for an empty caption. A caption such as "VENDAS IDENTIFICADA PELO CPF/CNPJ" thus stays one
    // file in the folder chosen.
    static QString fileName(const QString &caption);
    // False when the print dialog was cancelled. Throws ReportError when the printer named is
    // not installed, when there is no printer at all, or when the job cannot be started.
    static bool print(const std::vector<ReportPage> &pages, const PrintOptions &options, const QString &jobName);
    // Modal preview (ReportPreview); from it the pages can be printed or saved as a PDF. False
    // when it was closed without printing.
    static bool preview(const std::vector<ReportPage> &pages, QWidget *parent, const QString &caption);

    // The workstation's receipt printer, for printouts on a continuous roll: prints the pages and
    // answers where they went, or answers empty when the workstation prints on pages (the pages
    // then go to a system printer). Throws when the printer fails. The program sets it; none by
    // default.
    using RollPrinter = std::function<QString(const std::vector<ReportPage> &pages)>;
    static void setRollPrinter(RollPrinter printer);
    static const RollPrinter &rollPrinter();
};

}  // namespace kivo
