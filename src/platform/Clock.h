#pragma once
// One injectable source of "now".  Local and UTC wall-clock times are taken
// from one instant, so they never straddle a minute tick.  Waits and
// durations use the monotonic clock and are always bounded.
//
// The run's local time is UTC plus the offset the local zone had when the
// run started (its UTC offset check, or the first look at the clock): it
// reads as the local wall clock until the zone changes its offset during
// the run (summer time begins or ends), and then keeps the old offset.  The
// log's UTC is the run's local time plus the stored offset, so it stays
// true across such a change, and a stored offset that differs from the
// zone's on purpose keeps the same effect all run long.

#include <QDateTime>
#include <QTimeZone>
#include <chrono>
#include <memory>
#include <optional>

namespace zq {

struct WallTime {
    QDateTime utc;      // date()/time() give the UTC wall clock
    QDateTime local;    // date()/time() give the local wall clock
    QDateTime runLocal; // UTC at the local zone's offset of the run's start
};

class Clock {
public:
    virtual ~Clock() = default;
    WallTime now() const;
    virtual std::chrono::steady_clock::time_point steadyNow() const;

    // Starts the run here: the local zone's offset now becomes the run's.
    void startRun();
    // The run's offset from UTC in seconds (fixed at the first look when
    // no start was marked).
    int runOffsetSeconds() const;

protected:
    virtual QDateTime utcNow() const;
    // The local wall clock at that instant.
    virtual QDateTime localAt(const QDateTime& utc) const;

private:
    mutable std::optional<int> runOffset_;
};

Clock& clock();
std::unique_ptr<Clock> setClock(std::unique_ptr<Clock> c);

// A clock for tests: a UTC instant that moves only when told to, a local
// zone (a fixed offset, or a real zone with its summer-time rules), and a
// monotonic time that moves only when told to (or with the wall time).
class FakeClock final : public Clock {
public:
    FakeClock(const QDateTime& utc, int localOffsetSeconds)
        : utc_(utc.toUTC()), zone_(localOffsetSeconds) {}
    FakeClock(const QDateTime& utc, const QTimeZone& zone) : utc_(utc.toUTC()), zone_(zone) {}
    std::chrono::steady_clock::time_point steadyNow() const override { return steady_; }

    // Sets the wall clock alone (a step of it: the monotonic time stays).
    void setUtc(const QDateTime& utc) { utc_ = utc.toUTC(); }
    void setLocalOffset(int seconds) { zone_ = QTimeZone(seconds); }
    void setLocalZone(const QTimeZone& zone) { zone_ = zone; }
    // Moves wall and monotonic time forward together.
    void advance(std::chrono::milliseconds ms);

protected:
    QDateTime utcNow() const override { return utc_; }
    QDateTime localAt(const QDateTime& utc) const override { return utc.toTimeZone(zone_); }

private:
    QDateTime utc_;
    QTimeZone zone_;
    std::chrono::steady_clock::time_point steady_{};
};

} // namespace zq
