/*
 * Holds the single log-on state: startPeriod stamps wall and monotonic times, and
 * operatingSecondsNow adds the time since then to the accumulated seconds.
 */
#include "entry/LogOnState.h"

#include "entry/Clocks.h"
#include "logstore/LogFileStore.h"
#include "platform/Clock.h"

namespace zq {

void LogOnState::startPeriod()
{
    LogOnTime = clock().now().local;
    LogOnSteadyTime = clock().steadyNow();
}

double LogOnState::operatingSecondsNow(double accumulated) const
{
    return operatingSeconds(accumulated, LogOnSteadyTime, LogOnTime.time().msec(),
                            clock().steadyNow());
}

LogOnState& LogOnState::instance()
{
    static LogOnState s;
    // Runs once with the instance: it registers a reset that zeroes OperatingSeconds for a new
    // log.
    static const bool handedOver = (addNewLogReset([] { s.OperatingSeconds = 0; }), true);
    (void)handedOver;
    return s;
}

} // namespace zq
