/*
 * Appends each message to the day's file, which is opened and closed within the call, so no handle
 * is held between lines. One mutex covers the base folder and the write, so threads sharing a log
 * do not mix their lines.
 */
#include "app/TLog.h"

#include "platform/Clock.h"
#include "platform/system/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <exception>

namespace kivo {

TLog::TLog() : m_resolveDataDir(true) {}

TLog::TLog(const QString &baseFolder) : m_baseFolder(baseFolder) {}

TLog &TLog::instance()
{
    static TLog log;
    return log;
}

QString TLog::baseFolder() const
{
    QMutexLocker lock(&m_mutex);
    return m_baseFolder;
}

QString TLog::fileName(const QDate &day)
{
    return day.toString(QStringLiteral("dd' _ 'MM' _ 'yyyy")) + QStringLiteral("_LOG.Txt");
}

QString TLog::filePath(const QDate &day) const
{
    return baseFolder() + QStringLiteral("/Log/") + fileName(day);
}

bool TLog::Logar(const QString &text)
{
    QMutexLocker lock(&m_mutex);
    if (m_resolveDataDir) {
        try {
            m_baseFolder = SystemInfo::dataDir();
            // Cleared only once dataDir() has returned: after an exception the next call tries
            // again.
            m_resolveDataDir = false;
        } catch (const std::exception &) {
            return false;
        }
    }
    const QDateTime now = Clock::now();
    // The path is built from m_baseFolder because filePath() would lock m_mutex again, and a
    // QMutex is not recursive.
    const QString folder = m_baseFolder + QStringLiteral("/Log");
    if (!QDir().mkpath(folder))
        return false;
    QFile file(folder + u'/' + fileName(now.date()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QString line = QStringLiteral("#>_ ") + now.time().toString(QStringLiteral("hh:mm:ss")) + u'|' + text + u'\n';
    const QByteArray bytes = line.toUtf8();
    return file.write(bytes) == bytes.size();
}

}  // namespace kivo
