#pragma once

#include <QDateTime>
#include <QString>

namespace kivo {

// Version numbers and file facts of the automatic update.
class TUtils {
public:
    // "1.0.2.7" -> 1027: the dots removed and the rest read as a whole number; 0 when that fails.
    // Read into 64 bits, so a long version never wraps round into a smaller or negative one.
    static qint64 numeroVersao(const QString &versao);
    // 1 when `Atual` is lower than `Disponivel`, 0 when equal, -1 when higher (four parts
    // a.b.c.d joined without dots).
    static int CompareVersion(const QString &Atual, const QString &Disponivel);
    // One more in the last of four parts, with carry at 9; the first part has no limit.
    static QString IncVersion(const QString &Versao);
    static QDateTime DateOfFile(const QString &FileName);
    static qint64 SizeOfFile(const QString &FileName);  // -1 when it cannot be read
};

}  // namespace kivo
