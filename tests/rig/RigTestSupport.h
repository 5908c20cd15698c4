#pragma once
// The rig dialog tests: a started log window (so frequency and mode reach
// it through Form1), the rig dialog, and fake radios on pseudo-terminals
// mapped to port 3.

#include "common/WindowRegistry.h"
#include "platform/SerialPort.h"
#include "rig/RigControlfrm.h"
#include "rig/RigLink.h"
#include "support/FakeRadio.h"
#include "support/LogWindowTestSupport.h"

#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <cmath>

namespace zq::test {

class RigTest : public LogWindowTest {
protected:
    std::chrono::steady_clock::time_point clockNow{};
    // What the rig link said for the operator's status line, in order.
    QStringList rigSaid;
    // The heads of those messages ("Error Changing Frequency").
    QStringList rigSaidHeads() const
    {
        QStringList heads;
        for (const QString& t : rigSaid)
            heads << t.section(QLatin1Char(':'), 0, 0);
        return heads;
    }
    static constexpr int RadioPort = 3;

    void SetUp() override
    {
        LogWindowTest::SetUp();
        // The readings' clock stands still: a reading ages only when a test
        // moves it on.
        RigLink::setClockForTesting([this] { return clockNow; });
        QObject::disconnect(&link(), nullptr, &listener_, nullptr); // a fresh run sets up again
        QObject::connect(&link(), &RigLink::message, &listener_,
                         [this](const QString& text) { rigSaid << text; });
        // Every port maps to a device that does not exist until a fake
        // radio takes one: no test ever opens real hardware.
        FakeRadio none(FakeRadio::Family::Raw);
        none.writeComPorts(env.workDir(), 0);
    }

    // The out-of-state log window, started; its own questions forgotten.
    LogWindow& begin()
    {
        LogWindow& w = start(1);
        env.prompt().clear();
        return w;
    }

    // Ticks until the radio has taken `queries` queries and their replies
    // have been read, letting the radio answer before each tick.
    void pollUntil(FakeRadio& radio, int queries, int maxTicks = 16)
    {
        for (int i = 0; i < maxTicks; ++i) {
            if (radio.queries().size() >= queries && !link().awaitingReply())
                return;
            pumpFor(25);
            tick();
        }
    }

    RigControlfrm& rig() { return DefaultInstance<RigControlfrm>(); }
    static RigLink& link() { return RigLink::instance(); }
    // A frequency written in MHz, as whole hertz.
    static Hertz hz(double mhz) { return std::llround(mhz * 1e6); }

    // Selects a type in the list as the operator does.
    void choose(const QString& type)
    {
        const auto found = rig().List1->findItems(type, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_EQ(found.size(), 1) << type.toStdString();
        rig().List1->setCurrentItem(found.first());
    }

    // The radio on port 3, chosen in the dialog.
    void attach(FakeRadio& radio)
    {
        ASSERT_TRUE(radio.ok());
        radio.writeComPorts(env.workDir(), RadioPort);
        rig().optComm(RadioPort - 1)->setChecked(true);
    }

    // Test with the poll timer held: the test drives the ticks itself.
    void startTest()
    {
        rig().Command1_Click();
        link().stopPolling();
    }

    // Lets the fake take the queries sent so far and answer them.
    static void settle(FakeRadio& radio, int queries)
    {
        pumpUntil([&] { return radio.queries().size() >= queries; });
        pumpFor(30);
    }

    void tick() { link().tmrGetData_Timer(); }

    // Test with the poll timer held (the first query goes out) and its
    // reply read: one poll cycle.  `perPoll`: the queries the radio takes
    // in one send phase.
    void beginPolling(FakeRadio& radio, int perPoll = 1)
    {
        perPoll_ = perPoll;
        const qsizetype before = radio.queries().size();
        const qint64 wrote = radio.written();
        startTest();
        receive(radio, before, wrote);
    }

    // `n` poll cycles: a send phase, the radio's answer, the receive phase.
    // `answered`: the radio takes the queries (a radio that cannot read
    // them, or is gone, is given a short pass of the event loop instead).
    void polls(FakeRadio& radio, int n, bool answered = true)
    {
        for (int i = 0; i < n; ++i) {
            const qsizetype before = radio.queries().size();
            const qint64 wrote = radio.written();
            tick();
            if (answered)
                receive(radio, before, wrote);
            else {
                pumpFor(20);
                tick();
            }
        }
    }

    // Poll cycles until `done` holds, at most `maxPolls`: for what a radio
    // found again must show, whenever its first reply gets through.
    bool pollsUntil(FakeRadio& radio, const std::function<bool()>& done, int maxPolls = 8)
    {
        for (int i = 0; i < maxPolls && !done(); ++i)
            polls(radio, 1);
        return done();
    }

private:
    // The receive phase once the radio has taken this send phase's queries
    // and all it answered has reached the program's side of the line.
    void receive(FakeRadio& radio, qsizetype before, qint64 wroteBefore)
    {
        // Generous bounds: each wait ends as soon as it holds.
        pumpUntil([&] { return radio.queries().size() >= before + perPoll_; }, 20000);
        const qint64 answered = radio.written() - wroteBefore;
        const RigLink& l = link();
        pumpUntil([&] { return !l.isOpen() || l.bytesWaiting() >= answered; }, 20000);
        tick();
    }

    int perPoll_ = 1;
    QObject listener_;
};

} // namespace zq::test
