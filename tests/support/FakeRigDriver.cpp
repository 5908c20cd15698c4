/*
 * Puts a fake rig driver behind the testing factory hook for one rig type name. The factory keeps
 * only a weak reference to the shared state, so once the fake is destroyed it makes no more
 * drivers. Each driver it makes counts queries and reads in that same state and hands out the
 * queued readings in order.
 */
#include "support/FakeRigDriver.h"

#include <cmath>

namespace zq::test {

namespace {

class Driver final : public RigDriver {
public:
    explicit Driver(std::shared_ptr<FakeRigDriver::State> s) : s_(std::move(s)) {}
    bool usesPort() const override { return false; }
    PollQuery query(const RigPollContext&) const override
    {
        ++s_->queries;
        return {};
    }
    RigReading read(QByteArrayView, const RigPollContext&) const override
    {
        ++s_->reads;
        if (s_->readings.empty())
            return {};
        RigReading r = s_->readings.front();
        s_->readings.pop_front();
        return r;
    }
    bool repliesChecked() const override { return s_->checked; }

private:
    std::shared_ptr<FakeRigDriver::State> s_;
};

} // namespace

FakeRigDriver::FakeRigDriver(const QString& rigType)
{
    std::weak_ptr<State> weak = state_;
    setRigDriverFactoryForTesting([rigType, weak](const QString& t) -> std::unique_ptr<RigDriver> {
        const std::shared_ptr<State> s = weak.lock();
        // Returns nullptr for any other type name, and also once the state has gone.
        if (!s || t != rigType)
            return nullptr;
        return std::make_unique<Driver>(s);
    });
}

FakeRigDriver::~FakeRigDriver()
{
    // Clearing the hook keeps later tests from getting this fake's drivers.
    setRigDriverFactoryForTesting({});
}

RigReading reading(double mhz, const QString& mode)
{
    RigReading r;
    // The value is rounded rather than truncated, so floating-point error cannot lose a hertz:
    // 14.025 becomes 14025000.
    r.frequency = std::llround(mhz * 1e6);
    r.mode = mode;
    return r;
}

} // namespace zq::test
