#pragma once

#include "platform/reports/ReportPage.h"

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace kivo {

struct PrintOptions {
    QString printerName;  // empty: the system's default printer
    int copies = 1;
    bool duplexOff = true;
    bool showDialog = false;
};

// Printing through the system's printers (CUPS) and the preview window.
class ReportPrinter {
public:
    static QStringList printerNames();
    // False when the print dialog was cancelled. Throws ReportError when the printer named is
    // not installed, when there is no printer at all, or when the job cannot be started.
    static bool print(const std::vector<ReportPage> &pages, const PrintOptions &options, const QString &jobName);
    // Modal preview; from it the pages can be printed. False when it was closed without printing.
    static bool preview(const std::vector<ReportPage> &pages, QWidget *parent, const QString &caption);
};

}  // namespace kivo
