/*
 * Returns the test override when one is set, otherwise the system's local time; the override lives
 * in a function-local static.
 */
#include "tools/clock.h"

namespace {
std::function<QDateTime()>& override()
{
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime Clock::now() { return override() ? override()() : QDateTime::currentDateTime(); }

void Clock::setForTests(std::function<QDateTime()> clock) { override() = std::move(clock); }
