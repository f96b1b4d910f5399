#pragma once

#include <QDateTime>
#include <functional>

// The wall clock of the launch and login bookkeeping. Tests replace it to move across days
// and seconds without waiting.
class Clock {
public:
    static QDateTime now();
    // An empty function restores the system clock.
    static void setForTests(std::function<QDateTime()> clock);
};
