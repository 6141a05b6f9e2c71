#include "platform/system/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <climits>
#include <stdexcept>

namespace kivo {

QString SystemInfo::computerName()
{
    char buffer[HOST_NAME_MAX + 1] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    QString name = QString::fromLocal8Bit(buffer);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name.left(15);
}

QString SystemInfo::localIpv4()
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    QString result;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if ((entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) {
            result = QString::fromLatin1(text);
            break;
        }
    }
    freeifaddrs(list);
    return result;
}

QString SystemInfo::volumeSerial(const QString &machineIdFile)
{
    QFile file(machineIdFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString id = QString::fromLatin1(file.read(64)).trimmed();
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{8}"));
    if (!hex.match(id).hasMatch())
        return {};
    return id.left(8).toUpper();
}

QString SystemInfo::executableFilePath()
{
    // Read once: when the file is replaced while the program runs (an automatic update) the link
    // names a deleted file, and the program would lose its folder, its settings and its icons.
    static const QString caminho = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return caminho;
}

QString SystemInfo::executableDir() { return QFileInfo(executableFilePath()).absolutePath(); }

QString SystemInfo::executableBaseName()
{
    const QString name = QFileInfo(executableFilePath()).fileName();
    return name.left(name.indexOf(u'.'));  // up to the first '.', as the program names itself
}

QString SystemInfo::dataDir()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (path.isEmpty() || !QDir().mkpath(path))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta de dados %1").arg(path).toStdString());
    return path;
}

QString SystemInfo::schemasNFeDir()
{
    // The XDG data folders, read here rather than through QStandardPaths so that a test mode of
    // the latter does not hide the installed pack.
    QString casa = qEnvironmentVariable("XDG_DATA_HOME");
    if (casa.isEmpty())
        casa = QDir::homePath() + QStringLiteral("/.local/share");
    QString sistema = qEnvironmentVariable("XDG_DATA_DIRS");
    if (sistema.isEmpty())
        sistema = QStringLiteral("/usr/local/share:/usr/share");
    const QStringList pastas = QStringList{casa} + sistema.split(u':', Qt::SkipEmptyParts);
    for (const QString &pasta : pastas) {
        const QString candidata = QDir(pasta).filePath(QStringLiteral("kivo-pdv/schemas/nfe"));
        if (QFileInfo(candidata).isDir())
            return candidata;
    }
    return QStringLiteral("/usr/local/share/kivo-pdv/schemas/nfe");
}

}  // namespace kivo
