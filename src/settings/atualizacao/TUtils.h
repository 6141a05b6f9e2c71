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

    // The file version of a program or library from its version record ("0.0.0.0" for a file
    // that is missing, is no program or library, or has no record). Each of the four numbers is
    // written as the decimal text of the number plus 100 from its third character on (at most
    // two): 1 gives "1", 12 gives "2". A program is an .exe, a .dll, or here an ELF executable or
    // shared library; this program carries its record (the build's version).
    static QString getVersion(const QString &App);
    // Start the program again (the running one when none is given) on its own, without a shell,
    // and tell the application to end. False, ending nothing, when it could not be started.
    static bool RestartApp(const QString &programa = {});
    static bool CloseApp(const QString &programa = {});
};

}  // namespace kivo
