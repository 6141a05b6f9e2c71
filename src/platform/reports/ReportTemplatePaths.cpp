/*
 * Turns the path a program gives for a template into a JSON path under the root folder, which is
 * looked up on each call, so a new root applies to the next path resolved. Whether the file exists
 * is not checked here. The mutex guards the one piece of shared state, the folder set by the
 * program.
 */
#include "platform/reports/ReportTemplatePaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QStringList>

namespace kivo {

namespace {

QMutex g_mutex;
QString g_root;

}  // namespace

QString ReportTemplatePaths::root()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_root.isEmpty())
            return g_root;
    }
    const QString fromEnvironment = qEnvironmentVariable("KIVO_REPORTS_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reports"));
}

void ReportTemplatePaths::setRoot(const QString &folder)
{
    QMutexLocker lock(&g_mutex);
    g_root = folder;
}

QString ReportTemplatePaths::resolve(const QString &programPath)
{
    QString path = programPath.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Skipping empty parts drops leading and doubled slashes, so the leading backslash of a
    // program path does not make the result absolute.
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return {};
    }
    if (parts.isEmpty())
        return {};
    // The size test keeps a path that is just "Report" from losing its only part.
    if (parts.size() > 1 && parts.first().compare(QLatin1String("Report"), Qt::CaseInsensitive) == 0) {
        parts.removeFirst();
    } else if (parts.size() > 2 && parts.first().compare(QLatin1String("Arquivo Boleto"), Qt::CaseInsensitive) == 0
               && parts.at(1).compare(QLatin1String("Report"), Qt::CaseInsensitive) == 0) {
        parts.removeFirst();
        parts.first() = QStringLiteral("Boleto");
    }
    QString &file = parts.last();
    if (file.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive))
        file.chop(4);
    file += QLatin1String(".json");
    return QDir(root()).filePath(parts.join(QLatin1Char('/')));
}

}  // namespace kivo
