// What a contact carries of the radio: the band and frequency of the
// latest reply read, while it is fresh, or no frequency at all; never an
// older reading, never one reply's mode beside another's frequency.  Every
// family the fake radio speaks, read back from log.txt: a radio moved off
// every band, a reply whose frequency does not read, binary replies that
// disagree, a reading grown old, a radio that keeps moving while contacts
// are typed, and commands to a radio that is lost.

#include "RigTestSupport.h"
#include "support/Announcements.h"

#include "entry/EntryState.h"
#include "logwindow/BandPlanTable.h"
#include "rig/frmFrequencyTest.h"
#include "rig/frmRigTune.h"
#include "spots/PacketSpotfrm.h"
#include "common/Form1.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace zq::test {
namespace {

using F = FakeRadio::Family;

// Every type the fake radio speaks, with its family and the queries one
// send phase writes.
struct RigKind {
    const char* type;
    F family;
    int perPoll;
    bool binary; // fixed-position replies without a check
    bool ownModeReply; // the mode comes in a reply of its own (or a field the
                       // frequency's failure does not stop)
};
const RigKind Kinds[] = {
    {"Elecraft", F::Kenwood, 2, false, true},
    {"Kenwood", F::Kenwood, 2, false, true},
    {"Kenwood 2", F::Kenwood, 1, false, false},
    {"Yaesu FTdx9000", F::Kenwood, 1, false, true},
    {"Icom", F::Icom, 1, false, true},
    {"Icom 735", F::Icom, 1, false, true},
    {"Ten Tec Omni VI", F::Icom, 1, false, true},
    {"Ten Tec Fnt Pnl", F::TenTecPanel, 1, false, true},
    {"Ten Tec Orion", F::Orion, 2, false, true},
    {"Yaesu", F::Yaesu, 1, true, false},
    {"Yaesu 757 GX II", F::Yaesu, 1, true, false},
    {"Yaesu 890", F::Yaesu, 1, true, false},
    {"Yaesu 920", F::Yaesu, 1, true, false},
    {"Yaesu 990", F::Yaesu, 1, true, false},
    {"Yaesu 1000 D", F::Yaesu, 1, true, false},
    {"Yaesu 1000", F::Yaesu, 1, true, false},
};

QByteArray digits(Hertz v, int width)
{
    return QByteArray::number(v).rightJustified(width, '0');
}

// Binary-coded decimal, most significant pair first.
QByteArray bcd(Hertz v, int width)
{
    return QByteArray::fromHex(digits(v, width));
}

QByteArray reversed(QByteArray b)
{
    std::reverse(b.begin(), b.end());
    return b;
}

// A radio of any family on a pseudo-terminal, answering its type's poll
// queries with where it stands; its frequency field can be made unreadable
// while its mode still reads.
struct FamilyRadio {
    const RigKind& kind;
    FakeRadio radio;
    Hertz hz = 21025000;
    bool cw = true;
    bool garbled = false;

    explicit FamilyRadio(const RigKind& k) : kind(k), radio(k.family)
    {
        radio.responder = [this](const QByteArray& q) { return answer(q); };
    }

    QString type() const { return QLatin1String(kind.type); }

    QByteArray answer(const QByteArray& q)
    {
        const QByteArray t(kind.type);
        QByteArray out;
        switch (kind.family) {
        case F::Kenwood:
            if (q == "FA;") {
                out = "FA" + digits(hz, t == "Yaesu FTdx9000" ? 8 : 11) + ';';
                if (garbled)
                    out[5] = 'X';
            } else if (q == "MD;") {
                out = cw ? "MD3;" : "MD2;";
            } else if (q == "MD0;") {
                out = cw ? "MD03;" : "MD02;";
            } else if (q == "IF;") {
                out = "IF" + digits(hz, 11) + "     +0000000000" + (cw ? '3' : '2') + "00000 ;";
                if (garbled)
                    out[5] = 'X';
            } else if (q.startsWith("FA") && q.size() == 14) {
                hz = q.mid(2, 11).toLongLong(); // tuned by a command
            }
            return out;
        case F::Icom:
            if (q.size() != 6)
                return {};
            if (q[4] == 0x03) {
                QByteArray data = reversed(bcd(hz, t == "Icom 735" ? 8 : 10));
                if (garbled)
                    data[1] = static_cast<char>(0xAB);
                return bytesOf({0xFE, 0xFE, 0xE0, static_cast<uchar>(q[2]), 0x03}) + data
                       + bytesOf({0xFD});
            }
            if (q[4] == 0x04)
                return bytesOf({0xFE, 0xFE, 0xE0, static_cast<uchar>(q[2]), 0x04, cw ? 0x03 : 0x01, 0xFD});
            return {};
        case F::TenTecPanel:
            if (q == "?A\r") {
                if (garbled)
                    return bytesOf({'A', 0x0D}); // too short to read
                QByteArray b("A");
                for (int shift = 24; shift >= 0; shift -= 8)
                    b.append(static_cast<char>((hz >> shift) & 0xFF));
                return b + '\r';
            }
            if (q == "?M\r")
                return bytesOf({'M', cw ? 0x33 : 0x31, 0x33, 0x0D});
            return {};
        case F::Orion:
            if (q == "?AF\r")
                return "@AF" + (garbled ? QByteArray("2102X000") : QByteArray::number(hz)) + '\r';
            if (q == "?RMM\r")
                return cw ? "@RMM3\r" : "@RMM1\r";
            return {};
        case F::Yaesu:
            if (q.size() != 5 || (q[4] != 0x03 && q[4] != 0x10))
                return {}; // opening, closing and commands
            return yaesuBlock();
        case F::Raw: return {};
        }
        return {};
    }

    QByteArray yaesuBlock() const
    {
        const QByteArray t(kind.type);
        const Hertz tens = hz / 10;
        if (t == "Yaesu")
            return bcd(tens, 8) + bytesOf({cw ? 0x82 : 0x01});
        if (t == "Yaesu 757 GX II")
            return QByteArray(5, '\0') + reversed(bcd(tens, 8)) + bytesOf({cw ? 0x02 : 0x01})
                   + QByteArray(8, '\0');
        // Status blocks: a run of hex digits at a fixed place, the mode
        // digit in the low half of byte 8.
        int nibble = 2, width = 6;
        Hertz units = tens;
        int mode = cw ? 2 : 0;
        if (t == "Yaesu 890")
            nibble = 4;
        else if (t == "Yaesu 1000")
            nibble = 3;
        else if (t == "Yaesu 920") {
            width = 8;
            units = hz;
            mode = cw ? 1 : 0;
        }
        QByteArray hex(16, '0');
        hex.replace(nibble, width, QByteArray::number(units, 16).rightJustified(width, '0'));
        hex[15] = "0123456789abcdef"[mode];
        return QByteArray::fromHex(hex);
    }
};

QString offBandText(const char* mhz)
{
    return QStringLiteral("Rig on %1 MHz, not a band of this log: no frequency logged")
        .arg(QLatin1String(mhz));
}

class LatestReplyTest : public RigTest {
protected:
    // The radio of `kind` on port 3, tested, its first reading taken.
    LogWindow& startWith(FamilyRadio& r, uint8_t variant)
    {
        freshRun();
        env.writeWorkFile(QStringLiteral("log.txt"), QByteArray());
        LogWindow& w = open(variant);
        env.prompt().clear();
        rig().show();
        attach(r.radio);
        choose(r.type());
        beginPolling(r.radio, r.kind.perPoll);
        return w;
    }

    // A contact typed and logged; its mode, band and frequency as log.txt
    // holds them.
    QByteArray logged(LogWindow& w, const QString& call)
    {
        enterContact(w, call, "599", QStringLiteral("TX"), QStringLiteral("Ashcombe"), "599");
        const QList<QByteArray> f = logFile().trimmed().split('\n').last().trimmed().split(',');
        return f.size() < 20 ? QByteArray() : f[13] + ',' + f[14] + ',' + f[19];
    }
};

// A radio moved off every band (60 m, between the bands, 0): each reply is
// a reading, shown in the dialog; the log keeps the band its menu holds, the
// contacts carry no frequency, each new place is said once at once, and the
// radio is never taken for lost.  Back on a log band it is followed again.
TEST_F(LatestReplyTest, ARadioOffEveryBandIsReadSaidOnceAndLogsNoFrequency)
{
    struct Off {
        Hertz hz;
        const char* text;
    };
    const Off offs[] = {{5330500, "5.331"}, {10000000, "10.000"}, {12000000, "12.000"}, {0, ".000"}};
    uint8_t variant = 0;
    for (const RigKind& k : Kinds) {
        SCOPED_TRACE(k.type);
        FamilyRadio r(k);
        LogWindow& w = startWith(r, variant++ % 2);
        RowHeard heard;
        ASSERT_TRUE(pollsUntil(r.radio, [&] {
            return EntryState::instance().CurrentFrequencyText == QLatin1String("21.025");
        }));
        EXPECT_EQ(logged(w, QStringLiteral("W1AA")), "\"CW\",\"15\",\"21.025\"");
        int n = 0;
        for (const Off& o : offs) {
            SCOPED_TRACE(o.text);
            r.hz = o.hz;
            EXPECT_TRUE(pollsUntil(r.radio, [&] { return w.lblDialog->text() == offBandText(o.text); }));
            polls(r.radio, 2); // more replies from the same place say nothing more
            EXPECT_EQ(heard.count(offBandText(o.text)), 1);
            EXPECT_FALSE(link().isLost());
            EXPECT_EQ(logged(w, QStringLiteral("W%1BB").arg(++n)), "\"CW\",\"15\",\"\"");
        }
        r.hz = 14025000;
        EXPECT_TRUE(pollsUntil(r.radio, [&] { return w.Label24->text() == "20"; }));
        EXPECT_EQ(heard.count(QStringLiteral("Rig back on a log band: 14.025 MHz")), 1);
        EXPECT_EQ(logged(w, QStringLiteral("W9CC")), "\"CW\",\"20\",\"14.025\"");
        EXPECT_TRUE(env.prompt().messageTitles().isEmpty());
        rig().Command2_Click();
    }
}

// A reply whose frequency does not read while its mode does: the contact
// takes that reply's mode and no frequency (never the last good one), and
// after the loss's number of such polls the radio is lost, whatever its
// mode replies say; a frequency that reads again brings it back.
TEST_F(LatestReplyTest, AReplyWhoseFrequencyDoesNotReadLeavesNoFrequencyAndLosesTheRadio)
{
    uint8_t variant = 0;
    for (const RigKind& k : Kinds) {
        if (!k.ownModeReply)
            continue;
        SCOPED_TRACE(k.type);
        FamilyRadio r(k);
        LogWindow& w = startWith(r, variant++ % 2);
        ASSERT_TRUE(pollsUntil(r.radio, [&] {
            return EntryState::instance().CurrentFrequencyText == QLatin1String("21.025");
        }));
        EXPECT_EQ(logged(w, QStringLiteral("W1AA")), "\"CW\",\"15\",\"21.025\"");

        r.garbled = true;
        r.cw = false;
        ASSERT_TRUE(pollsUntil(r.radio, [&] { return st.CurrentMode == QLatin1String("PH"); }));
        EXPECT_EQ(logged(w, QStringLiteral("W2AA")), "\"PH\",\"15\",\"\"");
        const QString lost = QStringLiteral("Rig lost: %1 on comm port 3; no frequency logged").arg(r.type());
        EXPECT_TRUE(pollsUntil(r.radio, [&] { return w.lblDialog->text() == lost; }, 12));
        EXPECT_EQ(logged(w, QStringLiteral("W3AA")), "\"PH\",\"15\",\"\"");

        r.garbled = false;
        r.hz = 7025000;
        EXPECT_TRUE(pollsUntil(r.radio, [&] {
            return w.lblDialog->text() == QStringLiteral("Rig back: %1 on comm port 3").arg(r.type());
        }));
        EXPECT_TRUE(pollsUntil(r.radio, [&] { return w.Label24->text() == "40"; }));
        EXPECT_EQ(logged(w, QStringLiteral("W4AA")), "\"PH\",\"40\",\"7.025\"");
        rig().Command2_Click();
    }
}

// Binary replies carry no check: one that disagrees with the reading the
// replies before it agreed on empties the log's frequency until two agree
// again; a contact logged meanwhile never carries the older reading.
TEST_F(LatestReplyTest, ABinaryReplyThatDisagreesEmptiesTheFrequencyUntilRepliesAgree)
{
    uint8_t variant = 0;
    for (const RigKind& k : Kinds) {
        if (!k.binary)
            continue;
        SCOPED_TRACE(k.type);
        FamilyRadio r(k);
        LogWindow& w = startWith(r, variant++ % 2);
        polls(r.radio, 1); // two replies agree
        EXPECT_EQ(logged(w, QStringLiteral("W1AA")), "\"CW\",\"15\",\"21.025\"");
        struct Step {
            Hertz hz;
            const char* logged;
        };
        const Step steps[] = {
            {28499900, "\"CW\",\"15\",\"\""},       // disagrees: no frequency
            {28499900, "\"CW\",\"10\",\"28.500\""}, // agrees
            {1812500, "\"CW\",\"10\",\"\""},
            {14070000, "\"CW\",\"10\",\"\""},
            {14070000, "\"CW\",\"20\",\"14.070\""},
        };
        int n = 1;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.hz);
            r.hz = s.hz;
            polls(r.radio, 1);
            EXPECT_EQ(logged(w, QStringLiteral("W%1AA").arg(++n)), s.logged);
        }
        rig().Command2_Click();
    }
}

// The logging step takes the reading only while it is no older than one
// poll of the frequency plus the reply wait; after that the contact has no
// frequency and the band its menu holds.
TEST_F(LatestReplyTest, AReadingOlderThanAPollAndTheReplyWaitIsNotLogged)
{
    for (const char* type : {"Kenwood", "Icom", "Yaesu"}) {
        SCOPED_TRACE(type);
        const RigKind& k = *std::find_if(std::begin(Kinds), std::end(Kinds),
                                         [&](const RigKind& x) { return qstrcmp(x.type, type) == 0; });
        FamilyRadio r(k);
        LogWindow& w = startWith(r, 1);
        ASSERT_TRUE(pollsUntil(r.radio, [&] {
            return EntryState::instance().CurrentFrequencyText == QLatin1String("21.025");
        }));
        // The frequency is asked every poll (two ticks), every second poll
        // where frequency and mode are asked in turn.
        const int ticksPerFrequency = QLatin1String(type) == "Icom" ? 4 : 2;
        const auto limit = std::chrono::milliseconds(link().tickIntervalMs() * (ticksPerFrequency + 1));
        clockNow += limit;
        EXPECT_EQ(logged(w, QStringLiteral("W1AA")), "\"CW\",\"15\",\"21.025\"");
        polls(r.radio, ticksPerFrequency / 2);
        clockNow += limit + std::chrono::milliseconds(1);
        EXPECT_EQ(logged(w, QStringLiteral("W2AA")), "\"CW\",\"15\",\"\"");
        polls(r.radio, ticksPerFrequency / 2);
        EXPECT_EQ(logged(w, QStringLiteral("W3AA")), "\"CW\",\"15\",\"21.025\"");
        rig().Command2_Click();
    }
}

// A radio that moves to another band every 200 to 700 ms while contacts are
// typed at 40 ms a key, polled by its own timer: every contact carries the
// band and frequency of the latest reply read when it was logged, or no
// frequency when that reply gave none or had grown old.
TEST_F(LatestReplyTest, ARadioMovingWhileContactsAreTypedLogsOnlyTheLatestReply)
{
    RigLink::setClockForTesting(nullptr); // the real clock: the radio moves in real time
    const Hertz places[] = {28499900, 1812500, 14070000, 21312500, 7030500, 3575500, 50125000};
    for (const char* type : {"Kenwood", "Yaesu"}) {
        SCOPED_TRACE(type);
        const RigKind& k = *std::find_if(std::begin(Kinds), std::end(Kinds),
                                         [&](const RigKind& x) { return qstrcmp(x.type, type) == 0; });
        FamilyRadio r(k);
        freshRun();
        RigLink::setClockForTesting(nullptr);
        env.writeWorkFile(QStringLiteral("log.txt"), QByteArray());
        LogWindow& w = open(1);
        env.prompt().clear();
        attach(r.radio);
        choose(r.type());
        rig().optPollFast->setChecked(true);
        rig().Command1_Click();
        ASSERT_TRUE(link().ticking());

        int place = 0;
        QTimer mover;
        mover.setSingleShot(true);
        QObject::connect(&mover, &QTimer::timeout, [&] {
            r.hz = places[++place % std::size(places)];
            mover.start(200 + (place * 137) % 501);
        });
        mover.start(300);
        // The latest reading the log took, as the link said it.
        RigReport latest;
        QObject::connect(&link(), &RigLink::reading, &mover, [&](const RigReport& rep) {
            if (rep.frequency || rep.frequencyAnswered)
                latest = rep;
        });

        int withFrequency = 0;
        for (int i = 0; i < 20; ++i) {
            const QString call = QStringLiteral("K%1AA").arg(i);
            w.txtCall->setFocus();
            QTest::keyClicks(w.txtCall, call, {}, 40);
            w.txtRSTR->setFocus();
            QTest::keyClicks(w.txtRSTR, QStringLiteral("599"), {}, 40);
            w.txtSec->setFocus();
            QTest::keyClicks(w.txtSec, QStringLiteral("Ashcombe"), {}, 40);
            w.txtRSTS->setFocus();
            QTest::keyClicks(w.txtRSTS, QStringLiteral("599"), {}, 40);
            // What the log must store, taken at the Enter that logs (the
            // clock held for that moment, so both judge the same age).
            const auto moment = RigLink::now();
            const RigReport at = latest;
            const bool fresh = at.frequency && moment <= at.freshUntil
                               && frequencyInLogWindowBand(singleMHz(*at.frequency));
            const QString band = st.CurrentBand;
            RigLink::setClockForTesting([moment] { return moment; });
            QTest::keyClick(w.txtRSTS, Qt::Key_Return);
            RigLink::setClockForTesting(nullptr);
            const QList<QByteArray> f = logFile().trimmed().split('\n').last().trimmed().split(',');
            ASSERT_GE(f.size(), 20);
            ASSERT_EQ(f[0], '"' + call.toLatin1() + '"');
            const QByteArray expected = fresh ? formatFrequencyText(*at.frequency).toLatin1() : QByteArray();
            EXPECT_EQ(f[19], '"' + expected + '"') << call.toStdString();
            EXPECT_EQ(f[14], '"' + band.toLatin1() + '"') << call.toStdString();
            if (fresh) {
                ++withFrequency;
                EXPECT_EQ(f[14], '"' + bandForFrequency(singleMHz(*at.frequency)).toLatin1() + '"');
            }
        }
        EXPECT_GE(withFrequency, 5); // the radio was followed, not merely left out
        mover.stop();
        rig().Command2_Click();
    }
}

// A command to a radio that is lost is refused in the status line, heard
// through the row's messages, never in a box: the tuning panel's Go, the
// command test's frequency and a click on a spot.
TEST_F(LatestReplyTest, ACommandToALostRadioIsRefusedInTheStatusLine)
{
    uint8_t variant = 0;
    for (const RigKind& k : Kinds) {
        SCOPED_TRACE(k.type);
        FamilyRadio r(k);
        LogWindow& w = startWith(r, variant++ % 2);
        rig().hide();
        ASSERT_TRUE(pollsUntil(r.radio, [&] { return !EntryState::instance().CurrentFrequencyText.isEmpty(); }));
        r.radio.setFault(FakeRadio::Fault::Silent);
        ASSERT_TRUE(pollsUntil(r.radio, [&] { return link().isLost(); }, 12));
        const QString refused = QStringLiteral("Rig lost: %1 on comm port 3; frequency not changed").arg(r.type());
        RowHeard heard;
        r.radio.clearRecord();

        frmRigTune& tune = DefaultInstance<frmRigTune>();
        tune.txtFreq->setText(QStringLiteral("14.025"));
        tune.Command1->click();
        EXPECT_EQ(w.lblDialog->text(), refused);

        frmFrequencyTest& test = DefaultInstance<frmFrequencyTest>();
        w.lblDialog->clear();
        test.Command2->click();
        EXPECT_EQ(w.lblDialog->text(), refused);

        PacketSpotfrm& spotting = DefaultInstance<PacketSpotfrm>();
        spotting.List1->setCurrentItem(
            spotting.List1->findItems(QStringLiteral("Telnet"), Qt::MatchExactly).value(0));
        spotting.OptList->setChecked(true);
        DefaultInstance<Form1>().PacketResize();
        QString call = QStringLiteral("K1ABC"), kHz = QStringLiteral("14025.0"), record;
        DefaultInstance<Form1>().BandMapSpots(call, kHz, record);
        ASSERT_EQ(w.txtDX->topLevelItemCount(), 1);
        w.lblDialog->clear();
        QTest::mouseClick(w.txtDX->viewport(), Qt::LeftButton, {},
                          w.txtDX->visualItemRect(w.txtDX->topLevelItem(0)).center());
        EXPECT_EQ(w.lblDialog->text(), refused);

        EXPECT_EQ(heard.count(refused), 3);
        EXPECT_FALSE(link().commandPending());
        pumpFor(30);
        EXPECT_TRUE(r.radio.receivedBytes().isEmpty()); // nothing sent
        EXPECT_TRUE(env.prompt().messageTitles().isEmpty()); // no box
        WindowRegistry::unload<frmRigTune>();
        WindowRegistry::unload<frmFrequencyTest>();
        rig().Command2_Click();
    }
}

// Every change of place is said once: off the bands, another place off
// them (in no band at all), not a move within a band off them, back on a
// log band, and off the bands again after the radio was lost and found.
TEST_F(LatestReplyTest, EveryChangeOfWhereTheRadioIsIsSaidOnce)
{
    uint8_t variant = 0;
    for (const RigKind& k : Kinds) {
        SCOPED_TRACE(k.type);
        FamilyRadio r(k);
        LogWindow& w = startWith(r, variant++ % 2);
        RowHeard heard;
        ASSERT_TRUE(pollsUntil(r.radio, [&] { return w.Label24->text() == "15"; }));
        r.hz = 10120000;
        EXPECT_TRUE(pollsUntil(r.radio, [&] { return w.lblDialog->text() == offBandText("10.120"); }));
        polls(r.radio, 2);
        r.hz = 10125000; // the same band: nothing new
        EXPECT_TRUE(pollsUntil(r.radio, [&] { return link().frequency() == 10125000; }));
        polls(r.radio, 2);
        r.hz = 12000000;
        EXPECT_TRUE(pollsUntil(r.radio, [&] { return w.lblDialog->text() == offBandText("12.000"); }));
        r.hz = 7025000;
        EXPECT_TRUE(pollsUntil(r.radio, [&] { return w.Label24->text() == "40"; }));
        r.radio.setFault(FakeRadio::Fault::Silent);
        ASSERT_TRUE(pollsUntil(r.radio, [&] { return link().isLost(); }, 12));
        r.hz = 10120000;
        r.radio.setFault(FakeRadio::Fault::None);
        EXPECT_TRUE(pollsUntil(r.radio, [&] { return w.lblDialog->text() == offBandText("10.120"); }));
        polls(r.radio, 2);
        QStringList said;
        for (const QString& t : heard.said)
            if (t.startsWith(QLatin1String("Rig ")))
                said << t;
        const QString name = r.type() + QStringLiteral(" on comm port 3");
        EXPECT_EQ(said, (QStringList{offBandText("10.120"), offBandText("12.000"),
                                     QStringLiteral("Rig back on a log band: 7.025 MHz"),
                                     QStringLiteral("Rig lost: %1; no frequency logged").arg(name),
                                     QStringLiteral("Rig back: %1").arg(name), offBandText("10.120")}));
        EXPECT_EQ(logged(w, QStringLiteral("W1AA")), "\"CW\",\"40\",\"\"");
        rig().Command2_Click();
    }
}

} // namespace
} // namespace zq::test
