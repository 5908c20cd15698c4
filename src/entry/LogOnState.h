#pragma once
// Log-on state and the operating time shown by the log window.  The
// accumulated seconds of earlier log-on periods live in StationSettings
// (AccumulatedOperatingSeconds), which is saved in QSOpref.txt.

#include <QDateTime>
#include <chrono>
#include <cstdint>

namespace zq {

struct LogOnState {
    uint8_t LoggedOnFlag = 0;   // 1 while the operator is logged on
    float OperatingSeconds = 0; // the operating time shown, in whole seconds
    QDateTime LogOnTime;        // local time of the current log-on
    // The same moment by the monotonic clock, from which the time logged
    // on is measured (a step of the wall clock is no time on the air).
    std::chrono::steady_clock::time_point LogOnSteadyTime{};

    // Starts a log-on period now (LogOnTime and its monotonic moment).
    void startPeriod();
    // OperatingSeconds now: the accumulated seconds plus this period's.
    double operatingSecondsNow(double accumulated) const;

    static LogOnState& instance();
};

} // namespace zq
