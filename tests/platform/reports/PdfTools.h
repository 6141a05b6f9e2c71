#pragma once

// Helpers of the report tests: the poppler and zbar command-line tools, and the application
// object the report engine needs.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace kivo::test {

struct ToolResult {
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolResult runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    if (!process.waitForStarted(10000)) {
        result.err = QStringLiteral("%1 did not start").arg(program);
        return result;
    }
    process.waitForFinished(120000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// The text of a PDF as pdftotext -layout reads it; pages are separated by form feeds.
inline QString pdfText(const QString &pdf)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out;
}

inline QStringList pdfPages(const QString &pdf)
{
    QStringList pages = pdfText(pdf).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// "Key: value" lines of pdfinfo (pages first..last when given).
inline QMap<QString, QString> pdfInfo(const QString &pdf, int firstPage = 0, int lastPage = 0)
{
    QStringList arguments;
    if (firstPage > 0)
        arguments << QStringLiteral("-f") << QString::number(firstPage) << QStringLiteral("-l") << QString::number(lastPage);
    arguments << pdf;
    QMap<QString, QString> info;
    for (const QString &line : runTool(QStringLiteral("pdfinfo"), arguments).out.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            info.insert(line.left(colon).simplified(), line.mid(colon + 1).trimmed());
    }
    return info;
}

inline QString pdfMetadata(const QString &pdf)
{
    return runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf}).out;
}

// Renders the pages with pdftoppm into PNG files of a folder; returns them in page order.
inline QStringList renderPdf(const QString &pdf, const QString &folder, int dpi = 200, int first = 0, int last = 0)
{
    QStringList arguments{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png")};
    if (first > 0)
        arguments << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l") << QString::number(last);
    arguments << pdf << QDir(folder).filePath(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"), arguments);
    QStringList files;
    for (const QFileInfo &info : QDir(folder).entryInfoList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name))
        files << info.absoluteFilePath();
    return files;
}

// What zbarimg reads on the rendered pages: "CODE-128:...", "QR-Code:...", "I2/5:...".
inline QStringList decodeCodes(const QString &pdf, int dpi = 200)
{
    QTemporaryDir folder;
    QStringList codes;
    for (const QString &png : renderPdf(pdf, folder.path(), dpi)) {
        const ToolResult result = runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
        for (const QString &line : result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            codes << line;
    }
    return codes;
}

// Whether the parts appear in the text in this order (each after the end of the one before).
inline bool inOrder(const QString &text, const QStringList &parts, QString *missing = nullptr)
{
    qsizetype from = 0;
    for (const QString &part : parts) {
        const qsizetype at = text.indexOf(part, from);
        if (at < 0) {
            if (missing)
                *missing = part;
            return false;
        }
        from = at + part.size();
    }
    return true;
}

// Blanks collapsed: pdftotext -layout spreads columns with runs of blanks.
inline QString squeezed(const QString &text)
{
    QString s = text;
    s.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return s;
}

// All blanks and line breaks collapsed: a row whose cells pdftotext puts on two lines reads as one.
inline QString flattened(const QString &text)
{
    return text.simplified().prepend(QLatin1Char(' '));
}

// The report engine measures text, so it needs a GUI application object.
inline bool ensureReportApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "report_tests";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// Where the tests leave files for a person to look at.
inline QString testOutputFolder(const QString &sub)
{
    const QString folder = QStringLiteral(KIVO_BINARY_DIR "/test-output/") + sub;
    QDir().mkpath(folder);
    return folder;
}

}  // namespace kivo::test
