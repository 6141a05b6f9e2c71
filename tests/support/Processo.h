#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kivo::teste {

// Runs a helper program of the tests (the receipt viewer, zbarimg, pdftotext) and returns what it
// printed, trimmed.
inline QString roda(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace kivo::teste
