#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace kivo {

// The one source of "now" for the whole program. Tests fix it with setFixed().
class Clock {
public:
    static QDateTime now();
    static QDate today();
    static QTime time();
    static QTimeZone timeZone();

    // Freezes the clock at the given moment (its time zone becomes the program's zone).
    static void setFixed(const QDateTime &moment);
    // Lets the clock run again on the system time and zone.
    static void reset();
};

}  // namespace kivo
