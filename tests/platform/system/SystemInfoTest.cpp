/*
 * Compares what SystemInfo reports about the machine and the running program with values the tests
 * work out on their own. Host name and address come from the real machine, so the address test can
 * be skipped. The volume serial is read from small files written for the test, and the last test
 * starts a separate program from a temporary folder.
 */
#include "platform/system/SystemInfo.h"

#include "../money/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

using kivo::SystemInfo;

TEST(SystemInfo, ComputerNameIsTheShortHostNameCutAtFifteen)
{
    char host[256] = {};
    // The buffer is zeroed and one byte longer than the size passed, so a name cut at that size
    // still ends in a null.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    // The domain goes before the cut: "caixa-principal-02.loja" becomes "caixa-principal-02" and
    // then "caixa-principal".
    const QString expected = QString::fromLocal8Bit(host).section(u'.', 0, 0).left(15);
    EXPECT_EQ(SystemInfo::computerName(), expected);
    EXPECT_LE(SystemInfo::computerName().size(), 15);
    EXPECT_FALSE(SystemInfo::computerName().contains(u'.'));
}

TEST(SystemInfo, LocalAddressIsANonLoopbackIpv4WhenThereIsOne)
{
    const QString ip = SystemInfo::localIpv4();
    if (ip.isEmpty())
        GTEST_SKIP() << "this machine has no network interface besides the loopback";
    static const QRegularExpression dottedQuad(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const auto match = dottedQuad.match(ip);
    ASSERT_TRUE(match.hasMatch()) << ip.toStdString();
    EXPECT_NE(match.captured(1), "127");
}

// Leading blanks are skipped and the first eight hexadecimal digits come back in upper case. Fewer
// than eight, a non-hexadecimal start or a missing file give an empty string.
TEST(SystemInfo, VolumeSerialFromTheMachineId)
{
    QTemporaryDir dir;
    struct Case { const char *content; const char *serial; };
    const Case cases[] = {
        {"0a1b2c3d4e5f60718293a4b5c6d7e8f9\n", "0A1B2C3D"},
        {"  DEADBEEF", "DEADBEEF"},
        {"xyz12345678", ""},
        {"1234567", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        const QString path = dir.filePath("machine-id");
        QFile f(path);
        // The cases share one path, so the old text must go: "1234567" over the longer case before
        // it would otherwise leave extra digits and look valid.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        EXPECT_EQ(SystemInfo::volumeSerial(path), QString::fromLatin1(c.serial));
    }
    EXPECT_EQ(SystemInfo::volumeSerial(dir.filePath("none")), "");
}

TEST(SystemInfo, ExecutableAndDataFolders)
{
    EXPECT_TRUE(QFileInfo(SystemInfo::executableFilePath()).isExecutable());
    EXPECT_TRUE(QFileInfo(SystemInfo::executableDir()).isDir());
    EXPECT_TRUE(SystemInfo::executableFilePath().startsWith(SystemInfo::executableDir() + u'/'));
    EXPECT_FALSE(SystemInfo::executableBaseName().isEmpty());
    EXPECT_FALSE(SystemInfo::executableBaseName().contains(u'.'));

    // Test mode points the standard folders away from the user's own data; it is needed just for
    // the dataDir call.
    QStandardPaths::setTestModeEnabled(true);
    const QString data = SystemInfo::dataDir();
    QStandardPaths::setTestModeEnabled(false);
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_TRUE(QFileInfo(data).isWritable());
}

// An automatic update replaces the program's file while it runs: the program keeps its folder
// (its settings, icons and reports), not the empty one of a file that is gone.
TEST(SystemInfo, TheProgramsFolderOutlivesTheReplacementOfItsFile)
{
    QTemporaryDir dir;
    const QString copia = dir.filePath(QStringLiteral("kivo-pdv"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KIVO_PROGRAMA_SUBSTITUIDO), copia));
    QProcess p;
    p.start(copia, {});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0);
    const QStringList pastas = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().split(u'\n');
    // Canonical, because the temporary folder may be reached through a symbolic link.
    const QString esperada = QFileInfo(dir.path()).canonicalFilePath();
    EXPECT_EQ(pastas, QStringList({esperada, esperada}));
}
