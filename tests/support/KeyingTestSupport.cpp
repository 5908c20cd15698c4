/*
 * Records keying for tests. RecordedKeying installs a virtual clock and a port opener. The opener
 * wraps each opened line, whether a real one or one that can be told to refuse changes, in a
 * recording line; its transitions are stamped by that clock and stored under mutex_. Tests read
 * the transitions back as a unit string or as decoded text. They can pause the keying thread at
 * the next key-down or the clock at a set time, run code once either pause is in effect, and
 * release both. decodeUnits turns a string of 1 and 0 units back into characters.
 */
#include "support/KeyingTestSupport.h"

#include "keying/MorseCode.h"
#include "platform/KeyingPorts.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zq::test {

namespace {

// The device under a recording line when no real one is wrapped: it takes
// every change, or refuses them all while told to.
class SwitchableKeyLine final : public KeyLine {
public:
    SwitchableKeyLine(const KeyLinePort& port, std::shared_ptr<std::atomic<bool>> refusing)
        : KeyLine(port), refusing_(std::move(refusing))
    {
    }

protected:
    // The flag is shared, so a test can flip it after the line has been opened.
    bool drive(KeySignal, bool) override { return !refusing_->load(); }
    void release() override {}

private:
    std::shared_ptr<std::atomic<bool>> refusing_;
};

} // namespace

RecordedKeying::RecordedKeying(bool wrapReal)
    : clock_(std::make_shared<VirtualKeyingClock>()), start_(clock_->now()), wrapReal_(wrapReal)
{
    install();
}

void RecordedKeying::install()
{
    setKeyingClockForTesting(clock_);
    KeyingPorts::setOpenerForTesting(
        [this](const KeyLinePort& port, QString* error,
               QString* permission) -> std::unique_ptr<KeyLine> {
            std::unique_ptr<KeyLine> inner;
            if (wrapReal_) {
                // When the real line cannot be opened, the whole open fails, with error and
                // permission as the real opener left them.
                inner = openKeyLine(port, error, permission);
                if (!inner)
                    return nullptr;
            } else {
                inner = std::make_unique<SwitchableKeyLine>(port, refusing_);
            }
            auto line = std::make_unique<RecordingKeyLine>(port, std::move(inner),
                                                           [c = clock_] { return c->now(); });
            // Runs on the keying thread. The transition is stored first; then, if holdNext_ is
            // set, the first key-down blocks that thread on cv_ until release clears holding_.
            line->setOnTransition([this](const RecordingKeyLine::Transition& t) {
                std::unique_lock lock(mutex_);
                transitions_.push_back(t);
                if (t.down && holdNext_) {
                    holdNext_ = false;
                    holding_ = true;
                    cv_.wait(lock, [this] { return !holding_; });
                }
            });
            std::lock_guard lock(mutex_);
            opened_.push_back(port);
            return line;
        });
}

RecordedKeying::~RecordedKeying()
{
    // Releasing first keeps any keying thread from staying blocked while the ports are released;
    // then the hooks are reset and a fresh clock replaces this one.
    release();
    KeyingPorts::instance().releaseAll();
    KeyingPorts::setOpenerForTesting(nullptr);
    setKeyingClockForTesting(std::make_shared<VirtualKeyingClock>());
}

std::vector<RecordingKeyLine::Transition> RecordedKeying::transitions() const
{
    std::lock_guard lock(mutex_);
    return transitions_;
}

std::vector<KeyLinePort> RecordedKeying::openedPorts() const
{
    std::lock_guard lock(mutex_);
    return opened_;
}

double RecordedKeying::elapsedMs() const
{
    return std::chrono::duration<double, std::milli>(clock_->now() - start_).count();
}

QString RecordedKeying::keyedUnits(double unitMs) const
{
    const auto ts = transitions();
    // Samples the middle of each unit: 120 ms elapsed with 60 ms units gives two samples, at 30
    // and 90 ms, each taking the state of the last transition at or before it.
    const int units = static_cast<int>(std::lround(elapsedMs() / unitMs));
    QString out;
    for (int k = 0; k < units; ++k) {
        const auto at = start_ + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::duration<double, std::milli>((k + 0.5) * unitMs));
        bool down = false;
        for (const auto& t : ts)
            if (t.at <= at)
                down = t.down;
        out += down ? u'1' : u'0';
    }
    return out;
}

QString RecordedKeying::keyedText(double wpm) const
{
    // 1200/wpm is the unit length in milliseconds, so 20 wpm gives 60 ms.
    return decodeUnits(keyedUnits(1200.0 / wpm));
}

void RecordedKeying::restart()
{
    std::lock_guard lock(mutex_);
    // The clock is not reset; later times are counted from this moment.
    start_ = clock_->now();
    transitions_.clear();
}

void RecordedKeying::holdAtNextKeyDown()
{
    std::lock_guard lock(mutex_);
    holdNext_ = true;
}

void RecordedKeying::holdAtMs(double ms)
{
    // The time is counted from start_, so it shifts after restart.
    clock_->holdAt(start_ + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::duration<double, std::milli>(ms)));
}

void RecordedKeying::whenHeld(std::function<void()> f, int triesLeft)
{
    // Checks every millisecond or so through the event loop, up to triesLeft more times, for
    // either kind of hold.
    QTimer::singleShot(1, [this, f, triesLeft] {
        bool held;
        {
            std::lock_guard lock(mutex_);
            held = holding_;
        }
        held = held || clock_->held();
        // Never held (a fault of the test): run it anyway rather than hang.
        if (held || triesLeft <= 0)
            f();
        else
            whenHeld(f, triesLeft - 1);
    });
}

void RecordedKeying::release()
{
    {
        std::lock_guard lock(mutex_);
        holdNext_ = false;
        holding_ = false;
    }
    cv_.notify_all();
    clock_->resume();
}

QString patternOf(const QString& text, double space)
{
    QString out;
    for (QChar c : text)
        out += characterPattern(c, space);
    return out;
}

QString decodeUnits(const QString& units)
{
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,?/=[];\\");
    auto decodeOne = [&](const QString& pattern) -> QString {
        for (QChar c : alphabet)
            if (MorseTable(c) == pattern + QStringLiteral("000"))
                return QString(c);
        // A pattern not found in the alphabet appears in angle brackets, for example <1111111>.
        return QStringLiteral("<") + pattern + QStringLiteral(">");
    };
    QString out;
    QString current; // the pattern of the character being read, without its gap
    qsizetype i = 0;
    while (i < units.size()) {
        if (units[i] == u'1') {
            current += u'1';
            ++i;
            continue;
        }
        qsizetype zeros = 0;
        while (i < units.size() && units[i] == u'0') {
            ++zeros;
            ++i;
        }
        // A run of three or more zeros ends a character: 10111000101 splits into 10111 and 101.
        // Such a run with no character under way is skipped.
        if (zeros >= 3 && !current.isEmpty()) {
            out += decodeOne(current);
            current.clear();
        } else if (zeros < 3) {
            // Shorter runs are gaps inside a character and stay in the pattern.
            current += QString(zeros, u'0');
        }
        // A run of 11 or more zeros also adds a space, except at the end of the string.
        if (zeros >= 11 && i < units.size())
            out += u' ';
    }
    // A final character with no gap after it is still decoded.
    if (!current.isEmpty())
        out += decodeOne(current);
    return out;
}

} // namespace zq::test
