#include "platform/Clock.h"

namespace zq {

WallTime Clock::now() const
{
    const QDateTime utc = utcNow();
    QDateTime local = localAt(utc);
    if (!runOffset_)
        runOffset_ = local.offsetFromUtc();
    QDateTime runLocal = utc.toOffsetFromUtc(*runOffset_);
    return {utc, std::move(local), std::move(runLocal)};
}

void Clock::startRun()
{
    runOffset_ = localAt(utcNow()).offsetFromUtc();
}

int Clock::runOffsetSeconds() const
{
    if (!runOffset_)
        runOffset_ = localAt(utcNow()).offsetFromUtc();
    return *runOffset_;
}

QDateTime Clock::utcNow() const
{
    return QDateTime::currentDateTimeUtc();
}

QDateTime Clock::localAt(const QDateTime& utc) const
{
    return utc.toLocalTime();
}

std::chrono::steady_clock::time_point Clock::steadyNow() const
{
    return std::chrono::steady_clock::now();
}

namespace {
std::unique_ptr<Clock>& slot()
{
    static std::unique_ptr<Clock> c;
    return c;
}
} // namespace

Clock& clock()
{
    auto& c = slot();
    if (!c)
        c = std::make_unique<Clock>();
    return *c;
}

std::unique_ptr<Clock> setClock(std::unique_ptr<Clock> c)
{
    auto old = std::move(slot());
    slot() = std::move(c);
    return old;
}

void FakeClock::advance(std::chrono::milliseconds ms)
{
    utc_ = utc_.addMSecs(ms.count());
    steady_ += ms;
}

} // namespace zq
