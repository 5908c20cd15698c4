// The station's spot feed outlives the spotting window: with that window
// never loaded, hidden or closed, the feed still hands spots to the log
// window and tells the row when a link that was up goes away and when it is
// up again (a TNC on a pseudo-terminal, a Telnet cluster and an AGW engine
// on the loopback interface); closing and reopening the spotting window
// leaves the feed and the settings Done handed it.

#include "support/Announcements.h"
#include "support/FakeAgwEngine.h"
#include "support/FakeCluster.h"
#include "support/FakeRadio.h"
#include "support/LogWindowTestSupport.h"

#include "platform/AgwEngine.h"
#include "spots/PacketSpotfrm.h"
#include "common/EntryBox.h"
#include "spots/SpotFeed.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace zq;
using namespace zq::test;

namespace {

const QByteArray kSpot = FakeCluster::spotLine("W3LPL", "14025.0", "JA1ABC", "CW 599");

class SpotLinkLossTest : public LogWindowTest {
protected:
    RowHeard heard;

    void TearDown() override
    {
        AgwEngine::setEndpointForTesting(QString(), 0);
    }

    static SpotFeed& feed() { return SpotFeed::instance(); }

    // The spot reached the log window's spot list (the feed's own intake
    // tick runs).
    static bool listed(LogWindow& w, const char* call)
    {
        return pumpUntil([&] {
            return w.txtDX->topLevelItemCount() > 0
                   && w.txtDX->topLevelItem(0)->text(0) == QLatin1String(call);
        });
    }

    // The row says `text` and the screen reader hears it, once.
    void expectSaidOnce(LogWindow& w, const QString& text)
    {
        ASSERT_TRUE(pumpUntil([&] { return w.lblDialog->text() == text; })) << text.toStdString();
        pumpFor(50); // nothing further comes of the same loss
        EXPECT_EQ(heard.take().count(text), 1) << text.toStdString();
        EXPECT_EQ(w.lblDialog->text(), text);
    }
};

} // namespace

TEST_F(SpotLinkLossTest, APulledTncIsSaidOnceWithTheSpottingWindowClosedAndAgainWhenBack)
{
    LogWindow& w = open(1);
    auto tnc = std::make_unique<FakeRadio>(FakeRadio::Family::Raw);
    ASSERT_TRUE(tnc->ok());
    tnc->writeComPorts(env.workDir(), 1);
    QSignalSpy spots(&feed(), &SpotFeed::spot);
    feed().setSource(QStringLiteral("TNC"));
    ASSERT_TRUE(feed().openTnc(tncSettings()));
    feed().startIntake();
    tnc->send(kSpot);
    ASSERT_TRUE(listed(w, "JA1ABC"));
    EXPECT_EQ(spots.size(), 1);
    EXPECT_FALSE(WindowRegistry::isLoaded<PacketSpotfrm>());

    tnc->hangUp();
    expectSaidOnce(w, QStringLiteral("Spot link lost: TNC on port 1"));
    EXPECT_FALSE(feed().tncOpen());
    EXPECT_FALSE(feed().intakeRunning());
    EXPECT_TRUE(feed().pane().text().endsWith(QStringLiteral("** Port Closed **")));

    // The adapter is back and the port opened again.
    tnc = std::make_unique<FakeRadio>(FakeRadio::Family::Raw);
    ASSERT_TRUE(tnc->ok());
    tnc->writeComPorts(env.workDir(), 1);
    ASSERT_TRUE(feed().openTnc(tncSettings()));
    expectSaidOnce(w, QStringLiteral("Spot link back: TNC on port 1"));
    feed().startIntake();
    tnc->send(FakeCluster::spotLine("K1TTT", "7012.5", "UA9XYZ", "up 2"));
    EXPECT_TRUE(listed(w, "UA9XYZ"));
}

TEST_F(SpotLinkLossTest, ATelnetDropIsSaidOnceWithTheSpottingWindowClosedAndAgainWhenBack)
{
    LogWindow& w = open(0);
    FakeCluster cluster;
    const QString target = QStringLiteral("127.0.0.1:") + cluster.portText();
    feed().setSource(QStringLiteral("Telnet"));
    ASSERT_EQ(feed().connectTelnet(QStringLiteral("127.0.0.1"), cluster.portText()), target);
    ASSERT_TRUE(cluster.waitForClient());
    ASSERT_TRUE(pumpUntil([&] { return feed().telnetConnected(); }));
    cluster.send("\r\n" + kSpot); // the login prompt's line ends first
    ASSERT_TRUE(listed(w, "JA1ABC"));

    cluster.closeClient();
    expectSaidOnce(w, QStringLiteral("Spot link lost: Telnet cluster ") + target);
    EXPECT_FALSE(feed().telnetConnected());

    // A connection that never comes up is no loss; the one that does is
    // the link back.
    QSignalSpy failed(&feed(), &SpotFeed::telnetFailed);
    cluster.stopListening();
    feed().connectTelnet(QStringLiteral("127.0.0.1"), cluster.portText());
    ASSERT_TRUE(pumpUntil([&] { return failed.size() == 1; }));
    pumpFor(50);
    EXPECT_TRUE(heard.take().filter(QStringLiteral("Spot link")).isEmpty());
    FakeCluster again;
    ASSERT_FALSE(feed().connectTelnet(QStringLiteral("127.0.0.1"), again.portText()).isEmpty());
    expectSaidOnce(w, QStringLiteral("Spot link back: Telnet cluster 127.0.0.1:") + again.portText());
    again.send("\r\n" + FakeCluster::spotLine("N0AX", "21030.0", "ZL2AA"));
    EXPECT_TRUE(listed(w, "ZL2AA"));
}

TEST_F(SpotLinkLossTest, AGoneAgwEngineIsSaidOnceWithTheSpottingWindowClosedAndAgainWhenBack)
{
    LogWindow& w = open(1);
    auto engine = std::make_unique<FakeAgwEngine>();
    engine->useForLink();
    feed().setSource(QStringLiteral("AGW Packet Engine"));
    QSignalSpy registered(&feed(), &SpotFeed::agwRegistered);
    ASSERT_TRUE(feed().startAgw(QStringLiteral("K9XYZ"), QStringLiteral("Form1")));
    ASSERT_TRUE(pumpUntil([&] { return registered.size() == 1; }));
    ASSERT_TRUE(registered[0][0].toBool());
    const QByteArray monitored = "1:Fm K1TTT To DX <UI pid=F0 Len=80>\r" + kSpot.chopped(2) + '\r';
    engine->sendFrame(FakeAgwEngine::frame('U', "K1TTT", "DX", monitored));
    ASSERT_TRUE(listed(w, "JA1ABC"));

    engine->dropClient();
    expectSaidOnce(w, QStringLiteral("Spot link lost: AGW Packet Engine"));
    EXPECT_FALSE(feed().intakeRunning());

    engine = std::make_unique<FakeAgwEngine>();
    engine->useForLink();
    ASSERT_TRUE(feed().startAgw(QStringLiteral("K9XYZ"), QStringLiteral("Form1")));
    expectSaidOnce(w, QStringLiteral("Spot link back: AGW Packet Engine"));
    EXPECT_TRUE(feed().intakeRunning());
}

TEST_F(SpotLinkLossTest, WithTheSpottingWindowHiddenALossIsSaidAndTheWindowShowsItClosed)
{
    LogWindow& w = open(1);
    FakeRadio tnc(FakeRadio::Family::Raw);
    ASSERT_TRUE(tnc.ok());
    tnc.writeComPorts(env.workDir(), 1);
    PacketSpotfrm& p = DefaultInstance<PacketSpotfrm>();
    p.List1->setCurrentItem(p.List1->findItems(QStringLiteral("TNC"), Qt::MatchExactly).value(0));
    p.cmdDone_Click(); // opens the port, saves, hides
    ASSERT_FALSE(p.isVisible());
    ASSERT_TRUE(feed().tncOpen());
    tnc.hangUp();
    expectSaidOnce(w, QStringLiteral("Spot link lost: TNC on port 1"));
    EXPECT_TRUE(p.Label4->isHidden());
    EXPECT_TRUE(p.paneText().endsWith(QStringLiteral("** Port Closed **")));
}

TEST_F(SpotLinkLossTest, ClosingTheSpottingWindowKeepsTheFeedAndTheSettingsDoneHandedIt)
{
    open(1);
    SpotFeed* before = &feed();
    FakeCluster cluster;
    PacketSpotfrm& p = DefaultInstance<PacketSpotfrm>();
    p.List1->setCurrentItem(p.List1->findItems(QStringLiteral("Telnet"), Qt::MatchExactly).value(0));
    p.txtTelnetHost->setText(QStringLiteral("127.0.0.1"));
    p.txtTelnetPort->setText(cluster.portText());
    p.cmdDone_Click();
    ASSERT_TRUE(cluster.waitForClient());
    EXPECT_EQ(feed().settings().read, 14);
    EXPECT_EQ(feed().settings().values.TelnetHost, QStringLiteral("127.0.0.1"));

    // The close box unloads the window: its link ends, the feed stays.
    WindowRegistry::unload<PacketSpotfrm>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(&feed(), before);
    EXPECT_FALSE(feed().telnetConnected());

    // The file is gone, but the station holds what Done saved: the next
    // showing restores it and connects again.
    QFile::remove(env.workPath(QStringLiteral("PackSpot.txt")));
    PacketSpotfrm& q = DefaultInstance<PacketSpotfrm>();
    EXPECT_EQ(q.sourceText(), QStringLiteral("Telnet"));
    EXPECT_EQ(q.txtTelnetPort->text(), cluster.portText());
    EXPECT_TRUE(pumpUntil([&] { return feed().telnetConnected(); }));
}

TEST_F(SpotLinkLossTest, AReloadedSpottingWindowWithNothingSavedStartsEmpty)
{
    open(1);
    PacketSpotfrm& p = DefaultInstance<PacketSpotfrm>();
    p.List1->setCurrentItem(p.List1->findItems(QStringLiteral("TNC"), Qt::MatchExactly).value(0));
    ASSERT_FALSE(p.paneText().isEmpty()); // the help text
    WindowRegistry::unload<PacketSpotfrm>(); // the close box: nothing saved
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PacketSpotfrm& q = DefaultInstance<PacketSpotfrm>();
    EXPECT_TRUE(q.paneText().isEmpty());
    EXPECT_TRUE(q.sourceText().isEmpty());
    EXPECT_TRUE(q.Label4->isHidden());
}
