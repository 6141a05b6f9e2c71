/*
 * Plays a WAV file by starting aplay detached, after checking that the file and the program are
 * there; failure is reported as false.
 */
#include "platform/sound/AplaySoundPlayer.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace kivo {

QStringList AplaySoundPlayer::arguments(const QString &wavFile)
{
    // An absolute path can never be taken for an option.
    return {QStringLiteral("-q"), QFileInfo(wavFile).absoluteFilePath()};
}

bool AplaySoundPlayer::play(const QString &wavFile)
{
    if (wavFile.isEmpty())
        return false;
    const QFileInfo arquivo(wavFile);
    // Checked here because a detached aplay reports nothing back about a file it cannot open.
    if (!arquivo.isFile() || !arquivo.isReadable())
        return false;
    const QString programa = QStandardPaths::findExecutable(QStringLiteral("aplay"));
    if (programa.isEmpty())
        return false;
    return QProcess::startDetached(programa, arguments(wavFile));
}

}  // namespace kivo
