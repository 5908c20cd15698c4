// What the rig link lets through to the log, seen in both log windows:
// a contact's frequency is what the radio said in the present poll, or
// empty, and always lies in the contact's band.  A radio off the log's
// bands, garbled status blocks of the binary families, a radio that is
// lost and found again, End Test, Test and a change of rig type, a spot
// click that tunes the radio off the log's bands.  Replies come from fake
// radios on pseudo-terminals; the last test drives the dialog through an
// in-process driver instead.

#include "RigTestSupport.h"

#include "common/Form1.h"
#include "entry/EntryState.h"
#include "logstore/ContactLog.h"
#include "spots/PacketSpotfrm.h"
#include "support/FakeRigDriver.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace zq::test {
namespace {

class RigLinkTest : public RigTest {
protected:
    // One contact typed into the entry row (in the in-state window a Texas
    // station).
    static void logContact(LogWindow& w, const QString& call)
    {
        enterContact(w, call, "599", QStringLiteral("TX"), QStringLiteral("Ashcombe"), "599");
    }
};

// The mode, band and frequency fields of the last line of log.txt.
QByteArray lastModeBandAndFrequency(const QByteArray& log)
{
    const QList<QByteArray> fields = log.trimmed().split('\n').last().trimmed().split(',');
    return fields.size() < 20 ? QByteArray() : fields[13] + ',' + fields[14] + ',' + fields[19];
}

QByteArray lastBandAndFrequency(const QByteArray& log)
{
    const QByteArray all = lastModeBandAndFrequency(log);
    return all.mid(all.indexOf(',') + 1);
}

QString lostText(const char* rig)
{
    return QStringLiteral("Rig lost: %1 on comm port 3; no frequency logged").arg(QLatin1String(rig));
}

QString backText(const char* rig)
{
    return QStringLiteral("Rig back: %1 on comm port 3").arg(QLatin1String(rig));
}

// A Kenwood that keeps the frequency it is set to ("FA...;") and reports
// it; the mode stays CW.
struct TunableKenwood {
    FakeRadio radio{FakeRadio::Family::Kenwood};
    QByteArray frequency = "00014025000";

    TunableKenwood()
    {
        radio.responder = [this](const QByteArray& q) -> QByteArray {
            if (q == "FA;")
                return "FA" + frequency + ';';
            if (q == "MD;")
                return "MD3;";
            if (q.startsWith("FA") && q.size() == 14)
                frequency = q.mid(2, 11);
            return {};
        };
    }
};

TEST_F(RigLinkTest, ARadioOffTheLogsBandsGivesNoFrequencyKeepsTheBandAndIsSaid)
{
    struct Case {
        const char* name;
        QByteArray from; // eleven digits of hertz
        const char* fromBand;
        const char* fromText;
        QByteArray off;
        const char* offText;
    };
    const Case cases[] = {
        {"20 m to 30 m", "00014025000", "20", "14.025", "00010120000", "10.120"},
        {"20 m to 2 m", "00014025000", "20", "14.025", "00146520000", "146.520"},
        {"6 m to 2 m", "00050125000", "6", "50.125", "00144200000", "144.200"},
    };
    for (const Case& c : cases) {
        for (uint8_t variant : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (variant ? " out of state" : " in state"));
            freshRun();
            env.writeWorkFile(QStringLiteral("log.txt"), QByteArray());
            LogWindow& w = open(variant);
            env.prompt().clear();
            rig().show();
            TunableKenwood k;
            k.frequency = c.from;
            attach(k.radio);
            choose(QStringLiteral("Kenwood"));
            beginPolling(k.radio, 2);
            ASSERT_TRUE(pollsUntil(k.radio, [&] {
                return EntryState::instance().CurrentFrequencyText == QLatin1String(c.fromText);
            }));
            ASSERT_EQ(w.Label24->text(), c.fromBand);
            logContact(w, QStringLiteral("W5ABC"));
            ASSERT_EQ(lastBandAndFrequency(logFile()), QByteArray("\"") + c.fromBand + "\",\""
                                                           + c.fromText + '"');

            // Off the log's bands: the dialog shows where the radio is, the
            // log keeps its band, the next contact has no frequency.
            k.frequency = c.off;
            pollsUntil(k.radio, [&] { return rig().lblFreq->text() == QString::fromLatin1(c.offText) + "00"; });
            EXPECT_EQ(rig().lblFreq->text(), QString::fromLatin1(c.offText) + "00");
            EXPECT_EQ(w.Label24->text(), c.fromBand);
            EXPECT_EQ(w.lblDialog->text(),
                      QStringLiteral("Rig on %1 MHz, not a band of this log: no frequency logged")
                          .arg(QLatin1String(c.offText)));
            logContact(w, QStringLiteral("K0XYZ"));
            EXPECT_EQ(lastBandAndFrequency(logFile()),
                      QByteArray("\"") + c.fromBand + "\",\"\"");

            // The operator's band from the menu holds while the radio stays
            // off the log's bands.
            w.mnuBand40Ch_Click();
            polls(k.radio, 2);
            EXPECT_EQ(w.Label24->text(), "40");
            logContact(w, QStringLiteral("N1ABC"));
            EXPECT_EQ(lastBandAndFrequency(logFile()), "\"40\",\"\"");

            // Back on a log band: said, and followed.
            k.frequency = "00014070000";
            pollsUntil(k.radio, [&] { return w.Label24->text() == "20"; });
            EXPECT_EQ(w.lblDialog->text(), "Rig back on a log band: 14.070 MHz");
            EXPECT_EQ(w.Label24->text(), "20");
            logContact(w, QStringLiteral("N2ABC"));
            EXPECT_EQ(lastBandAndFrequency(logFile()), "\"20\",\"14.070\"");
            EXPECT_EQ(ContactLog::instance().ContactCount, 4);
            EXPECT_EQ(env.prompt().messageTexts().join(u'|'), "");
            rig().Command2_Click();
        }
    }
}

// A status block of the binary Yaesu families: `mhz` at the hex digit
// `nibble` of an eight-byte block, `digits` hex digits of `unit`s, the
// mode digit last.
QByteArray hexBlock(int nibble, int digits, double unitsPerMHz, double mhz, int modeDigit)
{
    QByteArray hex(16, '0');
    const QByteArray v = QByteArray::number(qRound64(mhz * unitsPerMHz), 16)
                             .rightJustified(digits, '0');
    hex.replace(nibble, digits, v);
    hex[15] = "0123456789abcdef"[modeDigit];
    return QByteArray::fromHex(hex);
}

// The five-byte reply of "Yaesu": eight BCD digits (three before the
// point), then the mode (0x82 CW, 0x01 phone).
QByteArray bcdReply(double mhz, bool cw)
{
    QByteArray d = QByteArray::number(qRound64(mhz * 1e5)).rightJustified(8, '0');
    return QByteArray::fromHex(d + (cw ? "82" : "01"));
}

// The "Yaesu 757 GX II" status: digits in bytes 6-9, low byte first; the
// mode in byte 10.
QByteArray status757(double mhz, bool cw)
{
    const QByteArray d = QByteArray::number(qRound64(mhz * 1e5)).rightJustified(8, '0');
    QByteArray out = QByteArray(5, '\0');
    for (int i = 3; i >= 0; --i)
        out += QByteArray::fromHex(d.mid(i * 2, 2));
    out += cw ? '\x02' : '\x01';
    return out + QByteArray(8, '\0');
}

// Each family's replies fail as a line without a check lets them: every
// second reply garbled into another reading, every second reply one byte
// short, every reply garbled.  A reading counts when it agrees with one
// of the two replies before it.
TEST_F(RigLinkTest, UncheckedRepliesFollowTheRadioWhileAtMostEveryOtherReplyIsBad)
{
    using Encode = std::function<QByteArray(double mhz, bool cw)>;
    struct Case {
        const char* rig;
        Encode encode;
    };
    const Case cases[] = {
        {"Yaesu", bcdReply},
        {"Yaesu 757 GX II", status757},
        {"Yaesu 890", [](double f, bool cw) { return hexBlock(4, 6, 1e5, f, cw ? 2 : 0); }},
        {"Yaesu 920", [](double f, bool cw) { return hexBlock(2, 8, 1e6, f, cw ? 1 : 0); }},
        {"Yaesu 990", [](double f, bool cw) { return hexBlock(2, 6, 1e5, f, cw ? 2 : 0); }},
        {"Yaesu 1000 D", [](double f, bool cw) { return hexBlock(2, 6, 1e5, f, cw ? 2 : 0); }},
        {"Yaesu 1000", [](double f, bool cw) { return hexBlock(3, 6, 1e5, f, cw ? 2 : 0); }},
    };
    // What garbled replies read as: each a reading on a log band, none
    // twice within three replies.
    const std::pair<double, bool> garbled[] = {
        {21.030, false}, {28.400, true}, {1.850, false}, {3.550, true}, {50.200, false}};
    int variant = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rig);
        freshRun();
        env.writeWorkFile(QStringLiteral("log.txt"), QByteArray());
        LogWindow& w = open(static_cast<uint8_t>(variant++ % 2));
        env.prompt().clear();
        rig().show();
        FakeRadio radio(FakeRadio::Family::Yaesu);
        attach(radio);
        // The replies in turn; the last one repeats.  Only the poll (a
        // command ending 03 or 10) is answered.
        QList<QByteArray> script;
        int nextGarbled = 0;
        radio.responder = [&](const QByteArray& q) -> QByteArray {
            const char last = q.back();
            if ((last != 0x03 && last != 0x10) || script.isEmpty())
                return {};
            return script.size() > 1 ? script.takeFirst() : script.first();
        };
        const auto bad = [&] {
            const auto [f, cw] = garbled[nextGarbled++ % 5];
            return c.encode(f, cw);
        };
        const auto contact = [&](const QString& call) {
            logContact(w, call);
            return lastModeBandAndFrequency(logFile());
        };

        script = {c.encode(14.025, true)};
        choose(QLatin1String(c.rig));
        beginPolling(radio);
        polls(radio, 1);
        ASSERT_EQ(contact(QStringLiteral("W1AA")), "\"CW\",\"20\",\"14.025\"");

        // Every second reply garbled: the move to 7.025 is followed and no
        // garbled reading is taken.
        script.clear();
        for (int i = 0; i < 4; ++i)
            script << c.encode(7.025, false) << bad();
        script << c.encode(7.025, false);
        polls(radio, 3);
        EXPECT_EQ(contact(QStringLiteral("W2AA")), "\"PH\",\"40\",\"7.025\"");
        polls(radio, 6);
        EXPECT_EQ(contact(QStringLiteral("W3AA")), "\"PH\",\"40\",\"7.025\"");

        // Every second reply one byte short: the move to 14.070 CW is
        // followed.
        const QByteArray good = c.encode(14.070, true);
        script.clear();
        for (int i = 0; i < 3; ++i)
            script << good << good.chopped(1);
        script << good;
        polls(radio, 3);
        EXPECT_EQ(contact(QStringLiteral("W4AA")), "\"CW\",\"20\",\"14.070\"");

        // Every reply garbled: nothing is taken, the radio is lost after a
        // few polls and the contacts carry no frequency; once it answers
        // again it is followed and that is said.
        script.clear();
        for (int i = 0; i < RigLink::LostAfterPolls; ++i)
            script << bad();
        script << c.encode(7.150, false);
        polls(radio, RigLink::LostAfterPolls);
        EXPECT_EQ(w.lblDialog->text(), lostText(c.rig));
        EXPECT_EQ(contact(QStringLiteral("W5AA")), "\"CW\",\"20\",\"\"");
        polls(radio, 2);
        EXPECT_EQ(w.lblDialog->text(), backText(c.rig));
        EXPECT_EQ(contact(QStringLiteral("W6AA")), "\"PH\",\"40\",\"7.150\"");
        rig().Command2_Click();
    }
}

// The radio's port goes away and comes back; the radio falls silent and
// answers again; the wrong rig type is chosen.  Each loss is said once with
// type and port, the contacts meanwhile carry no frequency, and the link
// follows the radio again by itself.
TEST_F(RigLinkTest, ALostRadioIsSaidOnceAndFollowedAgainByItself)
{
    for (uint8_t variant : {0, 1}) {
        SCOPED_TRACE(variant ? "out of state" : "in state");
        freshRun();
        env.writeWorkFile(QStringLiteral("log.txt"), QByteArray());
        LogWindow& w = open(variant);
        env.prompt().clear();
        rig().show();
        auto first = std::make_unique<TunableKenwood>();
        attach(first->radio);
        choose(QStringLiteral("Kenwood"));
        beginPolling(first->radio, 2);
        ASSERT_TRUE(pollsUntil(first->radio, [&] {
            return EntryState::instance().CurrentFrequencyText == QLatin1String("14.025");
        }));

        // The port goes away (a USB adapter pulled): its device is gone
        // (no other line may take its name meanwhile).
        first->radio.hangUp();
        FakeRadio(FakeRadio::Family::Raw).writeComPorts(env.workDir(), 0);
        ASSERT_TRUE(pumpUntil([&] { return w.lblDialog->text() == lostText("Kenwood"); }));
        EXPECT_EQ(rig().lblFreq->text(), "No Response");
        logContact(w, QStringLiteral("W5ABC"));
        EXPECT_EQ(lastBandAndFrequency(logFile()), "\"20\",\"\"");
        polls(first->radio, 3, false);
        EXPECT_TRUE(env.prompt().messageTitles().isEmpty());

        // The adapter back, as a new device on the same port: reopened and
        // followed without the operator.
        TunableKenwood second;
        second.frequency = "00007025000";
        second.radio.writeComPorts(env.workDir(), RadioPort);
        EXPECT_TRUE(pollsUntil(second.radio, [&] { return w.lblDialog->text() == backText("Kenwood"); }));
        EXPECT_EQ(w.Label24->text(), "40");
        logContact(w, QStringLiteral("K0XYZ"));
        EXPECT_EQ(lastBandAndFrequency(logFile()), "\"40\",\"7.025\"");

        // No answer for a few polls.
        second.radio.setFault(FakeRadio::Fault::Silent);
        polls(second.radio, RigLink::LostAfterPolls - 1);
        EXPECT_NE(w.lblDialog->text(), lostText("Kenwood"));
        EXPECT_TRUE(pollsUntil(second.radio, [&] { return w.lblDialog->text() == lostText("Kenwood"); }));
        logContact(w, QStringLiteral("N1ABC"));
        EXPECT_EQ(lastBandAndFrequency(logFile()), "\"40\",\"\"");
        second.radio.setFault(FakeRadio::Fault::None);
        EXPECT_TRUE(pollsUntil(second.radio, [&] { return w.lblDialog->text() == backText("Kenwood"); }));

        // The wrong type chosen while polling, and Done: its replies never
        // read, so the radio is lost under that type's name.
        choose(QStringLiteral("Icom"));
        rig().cmdDone_Click();
        link().stopPolling(); // the test drives the ticks
        ASSERT_TRUE(rig().isHidden());
        // (an Icom asks for the frequency every second poll)
        polls(second.radio, 2 * RigLink::LostAfterPolls, false);
        EXPECT_EQ(w.lblDialog->text(), lostText("Icom"));
        logContact(w, QStringLiteral("N2ABC"));
        EXPECT_EQ(lastBandAndFrequency(logFile()), "\"40\",\"\"");
        rig().Command2_Click();
    }
}

// End Test, Test and a change of rig type start the link clean: nothing
// read before them reaches a contact or moves the band.
TEST_F(RigLinkTest, EndTestTestAndATypeChangeForgetEveryEarlierReading)
{
    for (uint8_t variant : {0, 1}) {
        SCOPED_TRACE(variant ? "out of state" : "in state");
        freshRun();
        env.writeWorkFile(QStringLiteral("log.txt"), QByteArray());
        LogWindow& w = open(variant);
        env.prompt().clear();
        rig().show();
        TunableKenwood k;
        k.frequency = "00007025000";
        attach(k.radio);
        choose(QStringLiteral("Kenwood"));
        beginPolling(k.radio, 2);
        ASSERT_TRUE(pollsUntil(k.radio, [&] { return w.Label24->text() == "40"; }));

        rig().Command2->click(); // End Test
        logContact(w, QStringLiteral("W5ABC"));
        EXPECT_EQ(lastBandAndFrequency(logFile()), "\"40\",\"\"");

        // Test again with a radio that has said nothing yet: the band the
        // operator picks holds.
        k.radio.setFault(FakeRadio::Fault::Silent);
        beginPolling(k.radio, 2);
        w.mnuBand20Ch_Click();
        polls(k.radio, 2);
        EXPECT_EQ(w.Label24->text(), "20");
        logContact(w, QStringLiteral("K0XYZ"));
        EXPECT_EQ(lastBandAndFrequency(logFile()), "\"20\",\"\"");

        // The radio answers; then another type is chosen (which ends the
        // test) and tested: the Kenwood's reading is gone.
        k.radio.setFault(FakeRadio::Fault::None);
        ASSERT_TRUE(pollsUntil(k.radio, [&] { return w.Label24->text() == "40"; }));
        choose(QStringLiteral("Elecraft"));
        logContact(w, QStringLiteral("N1ABC"));
        EXPECT_EQ(lastBandAndFrequency(logFile()), "\"40\",\"\"");
        k.radio.setFault(FakeRadio::Fault::Silent);
        beginPolling(k.radio, 2);
        w.mnuBand15Ch_Click();
        polls(k.radio, 1);
        EXPECT_EQ(w.Label24->text(), "15");
        logContact(w, QStringLiteral("N2ABC"));
        EXPECT_EQ(lastBandAndFrequency(logFile()), "\"15\",\"\"");
        rig().Command2_Click();
    }
}

// A click on a spot tunes the radio; a spot off the log's bands leaves the
// band and gives the next contact no frequency.
TEST_F(RigLinkTest, ASpotClickOffTheLogsBandsGivesNoFrequency)
{
    struct Case {
        const char* kHz;
        const char* mhzText;
        QByteArray tunedTo; // the radio's eleven digits of hertz
    };
    for (const Case& c : {Case{"10120.0", "10.120", "00010120000"},
                          Case{"144250.0", "144.250", "00144250000"}}) {
        for (uint8_t variant : {0, 1}) {
            SCOPED_TRACE(std::string(c.kHz) + (variant ? " out of state" : " in state"));
            freshRun();
            env.writeWorkFile(QStringLiteral("log.txt"), QByteArray());
            LogWindow& w = open(variant);
            PacketSpotfrm& spotting = DefaultInstance<PacketSpotfrm>();
            spotting.List1->setCurrentItem(
                spotting.List1->findItems(QStringLiteral("Telnet"), Qt::MatchExactly).value(0));
            spotting.OptList->setChecked(true);
            DefaultInstance<Form1>().PacketResize();
            env.prompt().clear();
            TunableKenwood k;
            attach(k.radio);
            choose(QStringLiteral("Kenwood"));
            beginPolling(k.radio, 2);
            rig().hide();
            ASSERT_EQ(w.Label24->text(), "20");

            QString call = QStringLiteral("K1ABC"), kHz = QLatin1String(c.kHz), record;
            DefaultInstance<Form1>().BandMapSpots(call, kHz, record);
            ASSERT_EQ(w.txtDX->topLevelItemCount(), 1);
            QTreeWidgetItem* spot = w.txtDX->topLevelItem(0);
            QTest::mouseClick(w.txtDX->viewport(), Qt::LeftButton, {},
                              w.txtDX->visualItemRect(spot).center());
            ASSERT_TRUE(pumpUntil([&] { return !link().commandPending(); }, 20000));
            link().stopPolling(); // the test drives the ticks
            EXPECT_TRUE(pumpUntil([&] { return k.frequency == c.tunedTo; }, 20000)); // the radio tuned
            const QString said = QStringLiteral("Rig on %1 MHz, not a band of this log: no frequency logged")
                                     .arg(QLatin1String(c.mhzText));
            EXPECT_TRUE(pollsUntil(k.radio, [&] { return w.lblDialog->text() == said; }));
            EXPECT_EQ(w.Label24->text(), "20");
            w.txtCall->clear();
            logContact(w, QStringLiteral("W5ABC"));
            EXPECT_EQ(lastBandAndFrequency(logFile()), "\"20\",\"\"");
            rig().Command2_Click();
        }
    }
}

// The log window itself: a frequency on no band it has keeps the band and
// gives no frequency, and a contact never stores a frequency outside its
// own band.
TEST_F(RigLinkTest, TheLogStoresNoFrequencyOutsideTheContactsBand)
{
    LogWindow& w = open(1);
    env.prompt().clear();
    for (Hertz hz : {Hertz{146520000}, Hertz{10120000}, Hertz{10368000000}, Hertz{0}}) {
        EntryState::instance().CurrentFrequencyText = QStringLiteral("14.025");
        w.BandFreqConversion(hz);
        EXPECT_EQ(st.CurrentBand, "20") << hz;
        EXPECT_EQ(EntryState::instance().CurrentFrequencyText, "") << hz;
    }
    // The band chosen from the menu while the frequency is another band's.
    w.BandFreqConversion(14025000);
    w.mnuBand40Ch_Click();
    logContact(w, QStringLiteral("W5ABC"));
    EXPECT_EQ(lastBandAndFrequency(logFile()), "\"40\",\"\"");
}

// The dialog shows what the link reads and the log window follows, with
// an in-process driver in place of a radio; a poll that reads nothing
// hands nothing on.
TEST_F(RigLinkTest, TheDialogShowsWhatTheLinkReads)
{
    LogWindow& w = begin();
    FakeRigDriver fake(QStringLiteral("Kenwood"));
    fake.queue(reading(7.025f, QStringLiteral("PH")));
    fake.queue(RigReading{});
    fake.queue(reading(146.52f, QStringLiteral("CW")));
    RigControlfrm& d = rig();
    d.show();
    choose(QStringLiteral("Kenwood"));
    startTest(); // the first send phase
    EXPECT_EQ(fake.queries(), 1);
    tick();
    EXPECT_EQ(d.lblFreq->text(), "7.02500");
    EXPECT_EQ(d.lblMode->text(), "PH");
    EXPECT_EQ(w.Label24->text(), "40");
    EXPECT_EQ(st.CurrentMode, "PH");
    EntryState::instance().CurrentFrequencyText.clear(); // as a contact logged does
    w.mnuBand20Ch_Click();
    tick();
    tick(); // nothing read: nothing handed on
    EXPECT_EQ(w.Label24->text(), "20");
    EXPECT_EQ(EntryState::instance().CurrentFrequencyText, "");
    tick();
    tick(); // 2 m: shown, but the log keeps its band and has no frequency
    EXPECT_EQ(fake.reads(), 3);
    EXPECT_EQ(d.lblFreq->text(), "146.52000");
    EXPECT_EQ(d.lblMode->text(), "CW");
    EXPECT_EQ(w.Label24->text(), "20");
    EXPECT_EQ(EntryState::instance().CurrentFrequencyText, "");
    EXPECT_EQ(st.CurrentMode, "CW");
    EXPECT_TRUE(env.prompt().messageTitles().isEmpty());
}

} // namespace
} // namespace zq::test
