// A program whose own file is replaced while it runs, as an automatic update replaces the
// checkout's: it prints its folder before and after.
#include "platform/system/SystemInfo.h"

#include <QFile>

#include <cstdio>

int main()
{
    using kivo::SystemInfo;
    const QString antes = SystemInfo::executableDir();
    const QString arquivo = SystemInfo::executableFilePath();
    const QString velho = arquivo + QStringLiteral("_old");
    if (!QFile::rename(arquivo, velho) || !QFile::copy(velho, arquivo) || !QFile::remove(velho))
        return 2;
    std::printf("%s\n%s\n", qPrintable(antes), qPrintable(SystemInfo::executableDir()));
    return 0;
}
