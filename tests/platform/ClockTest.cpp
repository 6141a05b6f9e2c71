/*
 * Checks that a fixed moment governs the clock's date, time and zone until a reset, after which it
 * must agree with the system clock within two seconds.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

using kivo::Clock;

TEST(Clock, FixedMomentIsReturnedUntilReset)
{
    const QDateTime moment(QDate(2026, 12, 17), QTime(10, 30, 15), QTimeZone("America/Sao_Paulo"));
    Clock::setFixed(moment);
    EXPECT_EQ(Clock::now(), moment);
    EXPECT_EQ(Clock::today(), QDate(2026, 12, 17));
    EXPECT_EQ(Clock::time(), QTime(10, 30, 15));
    EXPECT_EQ(Clock::timeZone().id(), QByteArray("America/Sao_Paulo"));
    Clock::reset();
    EXPECT_LE(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())), 2);
}
