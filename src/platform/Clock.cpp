/*
 * Answers with the frozen moment while one is set and with the system clock otherwise. Date and
 * time of day derive from now(), so freezing it freezes them too.
 */
#include "platform/Clock.h"

#include <optional>

namespace kivo {

namespace {
std::optional<QDateTime> fixedMoment;
}

QDateTime Clock::now()
{
    if (fixedMoment)
        return *fixedMoment;
    return QDateTime::currentDateTime();
}

QDate Clock::today() { return now().date(); }

QTime Clock::time() { return now().time(); }

QTimeZone Clock::timeZone()
{
    if (fixedMoment)
        return fixedMoment->timeZone();
    return QTimeZone::systemTimeZone();
}

void Clock::setFixed(const QDateTime &moment) { fixedMoment = moment; }

void Clock::reset() { fixedMoment.reset(); }

}  // namespace kivo
