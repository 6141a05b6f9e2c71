#pragma once

#include <QDate>
#include <QMutex>
#include <QString>

namespace kivo {

// The daily text log: one file per day, "Log/" + "dd _ MM _ yyyy" + "_LOG.Txt", under a base
// folder (the program's data folder for the program-wide instance). Each line is
// "#>_ hh:mm:ss|" + the text. Never write a password or a key into it.
class TLog {
public:
    explicit TLog(const QString &baseFolder);
    TLog(const TLog &) = delete;
    TLog &operator=(const TLog &) = delete;

    // The program-wide log, under SystemInfo::dataDir().
    static TLog &instance();

    // Appends one line to today's file, creating the folder and the file when missing.
    // Returns false when the file cannot be written: a failing log never stops the program.
    bool Logar(const QString &text);

    QString baseFolder() const;
    QString filePath(const QDate &day) const;
    static QString fileName(const QDate &day);

private:
    TLog();  // the program-wide one: its folder is found on first use

    mutable QMutex m_mutex;
    QString m_baseFolder;
    bool m_resolveDataDir = false;
};

}  // namespace kivo
