// The TNC link against a fake TNC on a pseudo-terminal: the port opened
// with the spotting settings (handshaking and power line), received text
// read and split through the pane's duplicate filter,
// the typed line and the command-mode character on the wire, a port that
// cannot be opened, and a TNC that goes away.

#include "spots/TncSpotLink.h"
#include "support/FakeRadio.h"
#include "support/FakeCluster.h"
#include "support/TestEnv.h"

#include "platform/SerialPort.h"

#include <QSignalSpy>
#include <QStringList>
#include <gtest/gtest.h>

using namespace zq;
using namespace zq::test;

namespace {

struct TncFixture {
    TestEnv env;
    FakeRadio tnc{FakeRadio::Family::Raw};
    TncSpotLink link;
    SpotPane pane;
    QStringList forwarded; // "call|frequency"

    TncFixture() { tnc.writeComPorts(env.workDir(), 1); }
    // Ticks until `done` holds; each tick reads and, when due, splits.
    bool ticksUntil(const std::function<bool()>& done)
    {
        return pumpUntil([&] {
            if (link.ReadTNCInput())
                link.splitLines(pane, false,
                                [this](const QString& f, const QString& c, const QString&) {
                                    forwarded << c + u'|' + f;
                                });
            return done();
        });
    }
};

const QByteArray Spot1 = FakeCluster::spotLine("W3LPL", "14025.0", "JA1ABC", "CW 599");
const QByteArray Spot2 = FakeCluster::spotLine("K1TTT", "7012.5", "UA9XYZ", "up 2");

} // namespace

TEST(TncSpotLink, OpensWithTheHandshakingAndPowerLineOfTheSettings)
{
    struct Case {
        quint8 handshake;
        const char* power;
        Handshaking expected;
        bool rts;
        bool dtr;
    };
    const Case cases[] = {
        {3, "D", Handshaking::Rts, true, true},
        {1, "N", Handshaking::None, false, false},
        {4, "n", Handshaking::RtsXonXoff, true, false},
        {2, "r", Handshaking::XonXoff, true, false},
    };
    TncFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.handshake));
        ASSERT_TRUE(f.link.open(tncSettings(1, c.handshake, c.power)));
        EXPECT_TRUE(f.link.isOpen());
        EXPECT_EQ(f.link.port()->settings(), QStringLiteral("9600,N,8,1"));
        EXPECT_EQ(f.link.port()->handshaking(), c.expected);
        EXPECT_EQ(f.link.port()->rts(), c.rts);
        EXPECT_EQ(f.link.port()->dtr(), c.dtr);
    }
    f.link.close();
    EXPECT_FALSE(f.link.isOpen());

    // A port that does not exist, or settings the port refuses, do not open.
    EXPECT_FALSE(f.link.open(tncSettings(2)));
    EXPECT_FALSE(f.link.isOpen());
    TncSettings bad = tncSettings();
    bad.BaudRateText = QStringLiteral("fast");
    EXPECT_FALSE(f.link.open(bad));
    EXPECT_FALSE(f.link.isOpen());
}

TEST(TncSpotLink, ReadsLinesThroughThePaneAndSendsOnTheWire)
{
    TncFixture f;
    ASSERT_TRUE(f.link.open(tncSettings()));
    EXPECT_FALSE(f.link.ReadTNCInput()); // nothing received yet

    // A spot cut in two, a repeat of it and another spot.
    f.tnc.send(Spot1.left(30));
    pumpFor(20);
    EXPECT_TRUE(f.link.ReadTNCInput());
    EXPECT_EQ(f.link.splitLines(f.pane, false, {}), 0); // no line has ended yet
    f.tnc.send(Spot1.mid(30) + Spot1 + Spot2);
    ASSERT_TRUE(f.ticksUntil([&] { return f.forwarded.size() >= 2; }));
    EXPECT_EQ(f.forwarded, (QStringList{"JA1ABC|14025.0", "UA9XYZ|7012.5"}));
    EXPECT_EQ(f.pane.text().count(QString::fromLatin1(Spot1)), 1);
    EXPECT_EQ(f.pane.text().count(QString::fromLatin1(Spot2)), 1);

    // The typed line ends with one CR; the command character goes alone.
    EXPECT_TRUE(f.link.sendLine(QStringLiteral("SH/DX")));
    EXPECT_TRUE(f.link.sendCommandCharacter('\x03'));
    EXPECT_TRUE(pumpUntil([&] { return f.tnc.receivedBytes() == QByteArray("SH/DX\r\x03"); }))
        << f.tnc.receivedBytes().toHex().toStdString();

    // A new session starts with the stream's one LF; nothing is sent on a
    // closed port.
    f.tnc.send("DX de K1TTT:      7012.5  UN");
    ASSERT_TRUE(pumpUntil([&] { return f.link.ReadTNCInput(); }));
    f.link.close();
    f.link.reset();
    EXPECT_EQ(f.link.StreamBuffer.buffer(), QStringLiteral("\n"));
    EXPECT_FALSE(f.link.sendLine(QStringLiteral("x")));
    EXPECT_FALSE(f.link.sendCommandCharacter('\x03'));
}

TEST(TncSpotLink, ATncThatGoesAwayIsReportedAsLost)
{
    TncFixture f;
    ASSERT_TRUE(f.link.open(tncSettings()));
    QSignalSpy lost(&f.link, &TncSpotLink::lost);
    f.tnc.hangUp();
    EXPECT_TRUE(pumpUntil([&] {
        f.link.ReadTNCInput();
        return lost.count() > 0;
    }));
}
