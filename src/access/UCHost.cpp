/*
 * Default behaviour for a host that overrides nothing: the screen name is ignored, and ending the
 * program means leaving Qt's main event loop with code 0.
 */
#include "access/UCHost.h"

#include "platform/system/SystemInfo.h"

#include <QCoreApplication>
#include <QDir>

namespace kivo {

void UCHost::setNomeTela(const QString &)
{
}

void UCHost::encerraAplicacao()
{
    QCoreApplication::exit(0);
}

QString UCHost::configIniPath() const
{
    return QDir(SystemInfo::executableDir()).filePath(QStringLiteral("Config.ini"));
}

QString UCHost::nomeComputador() const
{
    return SystemInfo::computerName();
}

}  // namespace kivo
