#pragma once
// A rig driver inside the test: no port, no radio.  Each receive phase
// reads the next of the readings a test has queued (nothing once they run
// out); each send phase is counted.  Installed for one rig type name, it
// stands in for that type's own driver until the fake goes away.
//
//   FakeRigDriver fake(QStringLiteral("Kenwood"));
//   fake.queue({14.025f, "CW"});
//   ... choose "Kenwood", Test, tick ...

#include "rig/RigDriver.h"

#include <QString>
#include <deque>
#include <memory>

namespace zq::test {

class FakeRigDriver {
public:
    explicit FakeRigDriver(const QString& rigType);
    ~FakeRigDriver();
    FakeRigDriver(const FakeRigDriver&) = delete;
    FakeRigDriver& operator=(const FakeRigDriver&) = delete;

    void queue(const RigReading& reading) { state_->readings.push_back(reading); }
    // Whether the readings stand for replies that carry a check.
    void setChecked(bool checked) { state_->checked = checked; }
    int queries() const { return state_->queries; }
    int reads() const { return state_->reads; }

    struct State {
        std::deque<RigReading> readings;
        bool checked = true;
        int queries = 0;
        int reads = 0;
    };

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A reading of a frequency and a mode.
RigReading reading(double mhz, const QString& mode);

} // namespace zq::test
