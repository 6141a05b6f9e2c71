/*
 * Tests the sound player without making a sound: a shell script named aplay, placed first on PATH,
 * records the arguments it gets, and the tests compare them. The script is a separate process, so
 * its result is awaited through a file. PATH, the current folder and the shared player instance
 * are process-wide and are put back after use.
 */
#include "platform/sound/AplaySoundPlayer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace kivo::test {
namespace {

// PATH starts at a folder of the test's own while it lives (alone, until an aplay is put
// there); the old PATH comes back after.
class AplaySoundPlayerTest : public ::testing::Test {
protected:
    AplaySoundPlayerTest() : m_path(qgetenv("PATH")) { qputenv("PATH", bin.path().toLocal8Bit()); }
    ~AplaySoundPlayerTest() override { qputenv("PATH", m_path); }

    // An aplay that writes each argument it was given on a line of its own.
    void instalaAplay()
    {
        const QString script = bin.filePath(QStringLiteral("aplay"));
        QFile arquivo(script);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        // The arguments go to args.tmp, which is then renamed, so a reader that sees args.txt
        // finds it complete.
        arquivo.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.tmp\"\n"
                      "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
        arquivo.close();
        arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The old PATH follows because the script itself needs dirname and mv; the test's folder
        // comes first so this aplay wins over an installed one.
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + m_path);
    }
    QString wav(const QString &nome)
    {
        const QString caminho = sons.filePath(nome);
        QFile arquivo(caminho);
        arquivo.open(QIODevice::WriteOnly);
        arquivo.write("RIFF");
        return caminho;
    }
    QStringList argumentosRecebidos()
    {
        const QString saida = bin.filePath(QStringLiteral("args.txt"));
        QDeadlineTimer prazo(10000);
        // Polls for up to ten seconds, because the script may still be running when play returns.
        // On time-out the open below fails and the empty list fails the comparison.
        while (!QFile::exists(saida) && !prazo.hasExpired())
            QThread::msleep(20);
        QFile arquivo(saida);
        if (!arquivo.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(arquivo.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir bin;
    QTemporaryDir sons;

private:
    QByteArray m_path;
};

TEST_F(AplaySoundPlayerTest, PlaysTheFileAsOneArgumentWithoutAShell)
{
    instalaAplay();
    // Through a shell, the blanks, the semicolon and $HOME would split or expand this name.
    const QString arquivo = wav(QStringLiteral("NAO CADASTRADO; rm -rf $HOME.WAV"));
    AplaySoundPlayer player;
    ASSERT_TRUE(player.play(arquivo));
    EXPECT_EQ(argumentosRecebidos(), (QStringList{QStringLiteral("-q"), arquivo}));
}

TEST_F(AplaySoundPlayerTest, ARelativePathReachesThePlayerAbsolute)
{
    const QString arquivo = wav(QStringLiteral("-h.wav"));
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(sons.path());
    // Left relative, this name would begin with a dash and could be read as an option; the
    // absolute path begins with a slash.
    const QStringList argumentos = AplaySoundPlayer::arguments(QStringLiteral("-h.wav"));
    QDir::setCurrent(anterior);
    EXPECT_EQ(argumentos, (QStringList{QStringLiteral("-q"), arquivo}));
}

TEST_F(AplaySoundPlayerTest, AMissingFileOrPlayerIsSkippedSilently)
{
    AplaySoundPlayer player;
    // No aplay on PATH.
    EXPECT_FALSE(player.play(wav(QStringLiteral("NAOCADASTRADO.WAV"))));

    instalaAplay();
    EXPECT_FALSE(player.play(sons.filePath(QStringLiteral("FALTA.WAV"))));
    EXPECT_FALSE(player.play(sons.path()));  // a folder is not a sound
    EXPECT_FALSE(player.play(QString()));
    // Absence cannot be polled for, so this gives a wrongly started script time to leave its file.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(bin.filePath(QStringLiteral("args.txt"))));
}

TEST(SoundPlayerTest, TheInstanceCanBeReplacedAndRestored)
{
    struct Gravador : SoundPlayer {
        bool play(const QString &f) override { tocados << f; return true; }
        QStringList tocados;
    } gravador;
    // gravador lives on the stack, so the former instance must return before this test ends. The
    // check in between is an EXPECT because a failed ASSERT would return early and leave the
    // shared pointer dangling.
    SoundPlayer *anterior = SoundPlayer::setInstance(&gravador);
    SoundPlayer::instance().play(QStringLiteral("x.wav"));
    EXPECT_EQ(gravador.tocados, QStringList{QStringLiteral("x.wav")});
    SoundPlayer::setInstance(anterior);
    EXPECT_NE(&SoundPlayer::instance(), &gravador);
    EXPECT_NE(dynamic_cast<AplaySoundPlayer *>(&SoundPlayer::instance()), nullptr);
}

}  // namespace
}  // namespace kivo::test
