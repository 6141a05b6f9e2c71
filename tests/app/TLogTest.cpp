/*
 * Checks the daily log writer: a call appends one time-stamped line to the file of the current
 * date, and a folder that cannot be created gives false. Fixing the clock before a dated write
 * makes names and times exact.
 */
#include "app/TLog.h"

#include "platform/Clock.h"
#include "platform/money/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using kivo::Clock;
using kivo::TLog;

namespace {

class TLogTest : public ::testing::Test {
protected:
    // The fixed time is shared by the whole process, so it is released even after a failed
    // assertion; later tests would inherit it otherwise.
    void TearDown() override { Clock::reset(); }

    static QString read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return QString::fromUtf8(file.readAll());
    }

    QTemporaryDir dir;
};

TEST_F(TLogTest, FileNameHasBlanksAroundTheUnderscores)
{
    EXPECT_EQ(TLog::fileName(QDate(2024, 3, 5)), "05 _ 03 _ 2024_LOG.Txt");
}

TEST_F(TLogTest, AppendsOneLinePerCallToTheDaysFile)
{
    TLog log(dir.path());
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
    ASSERT_TRUE(log.Logar("primeira"));
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0, 59)));
    // The separator inside the message is kept as it is, and the accents must survive the UTF-8
    // decoding in read().
    ASSERT_TRUE(log.Logar("ação|segunda"));
    EXPECT_EQ(read(dir.path() + "/Log/05 _ 03 _ 2024_LOG.Txt"),
              "#>_ 09:07:03|primeira\n#>_ 18:00:59|ação|segunda\n");

    Clock::setFixed(QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1)));
    ASSERT_TRUE(log.Logar("outro dia"));
    EXPECT_EQ(read(log.filePath(QDate(2024, 3, 6))), "#>_ 00:00:01|outro dia\n");
}

TEST_F(TLogTest, UnwritableFolderIsReportedNotThrown)
{
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TLog log(dir.path() + "/file");  // "Log" cannot be made inside a plain file
    EXPECT_FALSE(log.Logar("x"));
}

}  // namespace
