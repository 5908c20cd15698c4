// The spot feed at its edges: text from a TNC on a pseudo-terminal, a
// cluster on the loopback interface and a packet engine on the loopback
// interface goes in; the spots it emits, what the pane holds and the bytes
// the links send come out.  The tests run the intake ticks themselves.

#include "spots/SpotFeed.h"
#include "support/FakeAgwEngine.h"
#include "support/FakeCluster.h"
#include "support/FakeRadio.h"
#include "support/TestEnv.h"

#include <QSignalSpy>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace zq;
using namespace zq::test;

namespace {

const QByteArray SpotA = FakeCluster::spotLine("W3LPL", "14025.0", "JA1ABC", "CW 599");
const QByteArray SpotB = FakeCluster::spotLine("K1TTT", "7012.5", "UA9XYZ", "up 2");
const QByteArray SpotC = FakeCluster::spotLine("N0AX", "21030.0", "ZL2AA", "");

// A packet engine on the loopback interface that the feed's AGW link uses
// while it lives.
struct LoopbackEngine {
    FakeAgwEngine engine;
    LoopbackEngine() { engine.useForLink(); }
    ~LoopbackEngine() { AgwEngine::setEndpointForTesting(QString(), 0); }
};

class SpotFeedTest : public ::testing::Test {
protected:
    TestEnv env;
    SpotFeed feed;
    QStringList spots;   // "call|frequency", as emitted
    QStringList records; // the record of each
    QSignalSpy paneChanged{&feed, &SpotFeed::paneChanged};

    void SetUp() override
    {
        QObject::connect(&feed, &SpotFeed::spot,
                         [this](const QString& frequency, const QString& call, const QString& record) {
                             spots << call + u'|' + frequency;
                             records << record;
                         });
    }
    // Runs intake ticks, events between them, until `done`.
    bool ticksUntil(const std::function<bool()>& done)
    {
        return pumpUntil([&] {
            feed.tick();
            return done();
        });
    }
    // A few more ticks: whatever was going to arrive has arrived.
    void settle()
    {
        for (int i = 0; i < 10; ++i) {
            pumpFor(5);
            feed.tick();
        }
    }
};

} // namespace

TEST_F(SpotFeedTest, TncLinesCutAnywhereBecomeSpotsOnceAndFillThePane)
{
    FakeRadio tnc(FakeRadio::Family::Raw);
    ASSERT_TRUE(tnc.ok());
    tnc.writeComPorts(env.workDir(), 1);
    feed.setSource(QStringLiteral("TNC"));
    ASSERT_TRUE(feed.openTnc(tncSettings()));
    EXPECT_TRUE(feed.tncOpen());

    // A greeting, a spot cut in two, the same spot again, another spot.
    tnc.send("Welcome to the node\r\n" + SpotA.left(30));
    settle();
    EXPECT_TRUE(spots.isEmpty());
    tnc.send(SpotA.mid(30) + SpotA + SpotB);
    ASSERT_TRUE(ticksUntil([&] { return spots.size() >= 2; }));
    settle();
    EXPECT_EQ(spots, (QStringList{"JA1ABC|14025.0", "UA9XYZ|7012.5"}));
    EXPECT_TRUE(records.value(0).startsWith(QStringLiteral("de W3LPL:"))) << records.value(0).toStdString();
    const QString pane = feed.pane().text();
    EXPECT_TRUE(pane.startsWith(QStringLiteral("Welcome to the node\r\n"))) << pane.toStdString();
    EXPECT_EQ(pane.count(QStringLiteral("JA1ABC")), 1); // the repeat is neither shown nor emitted
    EXPECT_EQ(pane.count(QStringLiteral("UA9XYZ")), 1);
    EXPECT_GT(paneChanged.size(), 0);

    // DX only: other lines stay out of the pane, spots still come.
    feed.setListDxOnly(true);
    tnc.send("chatter on the node\r\n" + SpotC);
    ASSERT_TRUE(ticksUntil([&] { return spots.size() >= 3; }));
    EXPECT_EQ(spots.value(2), QStringLiteral("ZL2AA|21030.0"));
    EXPECT_FALSE(feed.pane().text().contains(QStringLiteral("chatter")));

    // The operator's line goes out with one CR.
    tnc.clearRecord();
    EXPECT_TRUE(feed.sendTncLine(QStringLiteral("SH/DX")));
    EXPECT_TRUE(pumpUntil([&] { return tnc.receivedBytes() == "SH/DX\r"; }));

    // Closed: nothing more is read.
    feed.closeTnc();
    EXPECT_FALSE(feed.tncOpen());
    EXPECT_FALSE(feed.sendTncLine(QStringLiteral("SH/DX")));
    tnc.send(FakeCluster::spotLine("K1TTT", "3525.0", "VK2XX"));
    settle();
    EXPECT_EQ(spots.size(), 3);
}

TEST_F(SpotFeedTest, TheTickReadsOnlyTheChosenSource)
{
    FakeRadio tnc(FakeRadio::Family::Raw);
    ASSERT_TRUE(tnc.ok());
    tnc.writeComPorts(env.workDir(), 1);
    feed.setSource(QStringLiteral("Telnet"));
    ASSERT_TRUE(feed.openTnc(tncSettings()));
    tnc.send(SpotA);
    settle();
    EXPECT_TRUE(spots.isEmpty());
    feed.setSource(QStringLiteral("tnc")); // any case
    ASSERT_TRUE(ticksUntil([&] { return !spots.isEmpty(); }));
    EXPECT_EQ(spots, QStringList{"JA1ABC|14025.0"});
}

TEST_F(SpotFeedTest, TelnetSpotsInAnyChunkingTheTypedLineAndOneFailure)
{
    FakeCluster cluster;
    QSignalSpy failed(&feed, &SpotFeed::telnetFailed);
    feed.setSource(QStringLiteral("Telnet"));
    EXPECT_EQ(feed.connectTelnet(QStringLiteral("127.0.0.1"), cluster.portText()),
              QStringLiteral("127.0.0.1:") + cluster.portText());
    ASSERT_TRUE(cluster.waitForClient());
    ASSERT_TRUE(pumpUntil([&] { return feed.pane().text().contains(QStringLiteral("login: ")); }));
    EXPECT_TRUE(feed.telnetConnected());

    cluster.send("\r\n" + SpotA.left(20)); // the prompt's line ends, a spot begins
    pumpFor(20);
    cluster.send(SpotA.mid(20) + SpotB.left(50));
    pumpFor(20);
    cluster.send(SpotB.mid(50));
    ASSERT_TRUE(pumpUntil([&] { return spots.size() >= 2; }));
    EXPECT_EQ(spots, (QStringList{"JA1ABC|14025.0", "UA9XYZ|7012.5"}));
    EXPECT_TRUE(feed.pane().text().endsWith(QString::fromLatin1(SpotA + SpotB)));

    EXPECT_TRUE(feed.sendTelnetLine(QStringLiteral("N0CALL")));
    ASSERT_TRUE(cluster.waitForReceived(8));
    EXPECT_EQ(cluster.received(), QByteArray("N0CALL\r\n"));

    // The node hangs up: one failure, no more.
    cluster.closeClient();
    ASSERT_TRUE(pumpUntil([&] { return failed.size() == 1; }));
    pumpFor(50);
    EXPECT_EQ(failed.size(), 1);
    EXPECT_FALSE(feed.telnetConnected());
    EXPECT_FALSE(feed.sendTelnetLine(QStringLiteral("N0CALL")));

    // A port that cannot be used fails at once with the invalid setting.
    EXPECT_TRUE(feed.connectTelnet(QStringLiteral("127.0.0.1"), QStringLiteral("0")).isEmpty());
    ASSERT_EQ(failed.size(), 2);
    EXPECT_EQ(failed[1][0].toInt(), InvalidPropertyError);
}

TEST_F(SpotFeedTest, AgwRegistersMonitorsSpotsConnectsAndCloses)
{
    LoopbackEngine loopback;
    FakeAgwEngine& engine = loopback.engine;
    QSignalSpy registered(&feed, &SpotFeed::agwRegistered);
    QSignalSpy connected(&feed, &SpotFeed::agwConnected);
    feed.setSource(QStringLiteral("AGW Packet Engine"));

    EXPECT_FALSE(feed.startAgw(QStringLiteral("  "), QStringLiteral("ZQ Log"))); // no usable call
    pumpFor(30);
    EXPECT_TRUE(engine.received().empty());

    ASSERT_TRUE(feed.startAgw(QStringLiteral("K9XYZ"), QStringLiteral("ZQ Log")));
    ASSERT_TRUE(pumpUntil([&] { return registered.size() == 1; }));
    EXPECT_TRUE(registered[0][0].toBool());
    EXPECT_TRUE(feed.intakeRunning()); // the tick runs once the engine took the call
    feed.stopIntake();                 // the test runs the ticks

    // A monitored spot, twice: emitted and shown once.
    const QByteArray monitored = "1:Fm K1TTT To DX <UI pid=F0 Len=80>\r" + SpotA.chopped(2) + '\r';
    engine.sendFrame(FakeAgwEngine::frame('U', "K1TTT", "DX", monitored));
    engine.sendFrame(FakeAgwEngine::frame('U', "K1TTT", "DX", monitored));
    ASSERT_TRUE(ticksUntil([&] { return !spots.isEmpty(); }));
    settle();
    EXPECT_EQ(spots, QStringList{"JA1ABC|14025.0"});
    EXPECT_EQ(feed.pane().text().count(QStringLiteral("JA1ABC")), 1);

    // A connection is reported, then Close Port disconnects it and
    // unregisters.
    engine.sendFrame(FakeAgwEngine::frame('C', "NODE", "K9XYZ", "*** CONNECTED With Station NODE\r"));
    ASSERT_TRUE(ticksUntil([&] { return connected.size() == 1; }));
    EXPECT_EQ(connected[0][0].toString(), QStringLiteral("NODE"));
    EXPECT_EQ(feed.connectedCall(), QStringLiteral("NODE"));
    const size_t before = engine.received().size();
    EXPECT_TRUE(feed.closeAgw());
    EXPECT_TRUE(feed.connectedCall().isEmpty());
    ASSERT_TRUE(pumpUntil([&] { return engine.received().size() >= before + 2; }));
    EXPECT_EQ(engine.received()[before].kind, 'd');
    EXPECT_EQ(engine.received()[before].callTo, QByteArray("NODE"));
    EXPECT_EQ(engine.received()[before + 1].kind, 'x');
}

TEST_F(SpotFeedTest, ARefusedRegistrationLeavesTheTickStopped)
{
    LoopbackEngine loopback;
    FakeAgwEngine& engine = loopback.engine;
    engine.registration = FakeAgwEngine::Registration::Refuse;
    QSignalSpy registered(&feed, &SpotFeed::agwRegistered);
    feed.setSource(QStringLiteral("AGW Packet Engine"));
    ASSERT_TRUE(feed.startAgw(QStringLiteral("K9XYZ"), QStringLiteral("ZQ Log")));
    ASSERT_TRUE(pumpUntil([&] { return registered.size() == 1; }));
    EXPECT_FALSE(registered[0][0].toBool());
    EXPECT_FALSE(feed.intakeRunning());
}

TEST_F(SpotFeedTest, TheBandMapRefreshIsDueAfter361TicksWithoutASpotAndNoTickRunsWhileHeld)
{
    QSignalSpy due(&feed, &SpotFeed::bandMapRefreshDue);
    feed.setSource(QStringLiteral("None"));
    for (int i = 0; i < SpotFeed::BandMapRefreshTicks; ++i)
        feed.tick();
    EXPECT_EQ(due.size(), 0);
    feed.hold();
    feed.tick(); // waits: a link is opening or closing
    feed.release();
    EXPECT_EQ(due.size(), 0); // had the held tick counted, it would be due now
    feed.tick();
    EXPECT_EQ(due.size(), 1);
    // The count starts again after the refresh.
    for (int i = 0; i < SpotFeed::BandMapRefreshTicks; ++i)
        feed.tick();
    EXPECT_EQ(due.size(), 1);
    feed.tick();
    EXPECT_EQ(due.size(), 2);
}

TEST_F(SpotFeedTest, ASpotRestartsTheCountToTheBandMapRefresh)
{
    FakeRadio tnc(FakeRadio::Family::Raw);
    ASSERT_TRUE(tnc.ok());
    tnc.writeComPorts(env.workDir(), 1);
    feed.setSource(QStringLiteral("TNC"));
    ASSERT_TRUE(feed.openTnc(tncSettings()));
    QSignalSpy due(&feed, &SpotFeed::bandMapRefreshDue);
    for (int i = 0; i < SpotFeed::BandMapRefreshTicks - 1; ++i)
        feed.tick();
    tnc.send(SpotA);
    ASSERT_TRUE(ticksUntil([&] { return spots.size() == 1; }));
    const qsizetype before = due.size();
    // The tick that took the spot counts as the first of the next 361.
    for (int i = 0; i < SpotFeed::BandMapRefreshTicks - 1; ++i)
        feed.tick();
    EXPECT_EQ(due.size(), before);
    feed.tick();
    EXPECT_EQ(due.size(), before + 1);
    EXPECT_EQ(spots.size(), 1);
}
