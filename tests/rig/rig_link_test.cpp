// What the rig link lets through to the log: a contact's band and
// frequency always agree.  A radio on a band the log window has not
// (2 m, 30 m) and a garbled binary status block change neither; a status
// block, which carries no check, counts only when two polls in a row read
// the same.  Replies come from fake radios on pseudo-terminals; the last
// test drives the dialog through an in-process driver instead.

#include "RigTestSupport.h"

#include "entry/EntryState.h"
#include "logstore/ContactLog.h"
#include "support/FakeRigDriver.h"

#include <QLabel>

namespace zq::test {
namespace {

using RigLinkTest = RigTest;

// The band and frequency fields of the last line of log.txt.
QByteArray lastBandAndFrequency(const QByteArray& log)
{
    const QList<QByteArray> fields = log.trimmed().split('\n').last().trimmed().split(',');
    return fields.size() < 20 ? QByteArray() : fields[14] + ',' + fields[19];
}

TEST_F(RigLinkTest, ARadioOnABandTheLogWindowHasNotLeavesBandAndFrequencyAsTheLastGoodReply)
{
    struct Case {
        const char* name;
        QByteArray reply;
    };
    const Case cases[] = {
        {"2 m", "FA00146520000;"},
        {"30 m", "FA00010120000;"},
        {"3.3 GHz", "FA03373397000;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshRun();
        LogWindow& w = open(1);
        env.prompt().clear();
        rig().show();
        FakeRadio radio(FakeRadio::Family::Kenwood);
        attach(radio);
        radio.answer("FA;", "FA00014025000;");
        radio.answer("MD;", "MD3;");
        choose(QStringLiteral("Kenwood"));
        startTest();
        pollUntil(radio, 2);
        ASSERT_EQ(w.Label24->text(), "20");
        ASSERT_EQ(EntryState::instance().CurrentFrequencyText, "14.025");

        enterContact(w, QStringLiteral("W5ABC"), "599", "", "Ashcombe", "599");
        ASSERT_EQ(lastBandAndFrequency(logFile()), "\"20\",\"14.025\"");

        // The radio moves off the log window's bands (the dialog shows
        // where it is); the contact logged next still carries the last good
        // reply's band and frequency.
        radio.answer("FA;", c.reply);
        pollUntil(radio, static_cast<int>(radio.queries().size()) + 2);
        EXPECT_NE(rig().lblFreq->text(), "14.02500");
        EXPECT_EQ(w.Label24->text(), "20");
        EXPECT_EQ(EntryState::instance().CurrentFrequencyText, "14.025");
        enterContact(w, QStringLiteral("K0XYZ"), "599", "", "Ashcombe", "599");
        EXPECT_EQ(ContactLog::instance().ContactCount, 2);
        EXPECT_EQ(lastBandAndFrequency(logFile()), "\"20\",\"14.025\"");
        rig().Command2_Click();
    }
}

// Status blocks of the binary Yaesu families, garbled on the line: each
// reads as a frequency, inside a band or not.  One such block alone moves
// nothing; the same reading twice in a row is the radio's.
TEST_F(RigLinkTest, AStatusBlockWithoutACheckCountsOnlyWhenTwoPollsInARowAgree)
{
    const QByteArray statusPoll = bytesOf({0, 0, 0, 2, 0x10});
    struct Case {
        const char* rig;
        QByteArray good;    // 21.025 MHz CW
        QByteArray garbled; // what the garbled block reads as
        const char* garbledBand;
        const char* garbledText;
    };
    const Case cases[] = {
        {"Yaesu 920", bytesOf({0, 0x01, 0x40, 0xD0, 0xE8, 0, 0, 0x01}),
         bytesOf({0, 0xC9, 0x11, 0xF4, 0x08, 0, 0, 0x01}), nullptr, nullptr}, // 3373.397 MHz
        {"Yaesu 990", bytesOf({0, 0x20, 0x14, 0xE4, 0, 0, 0, 0x02}),
         bytesOf({0, 0x2C, 0xE0, 0x48, 0, 0, 0, 0x02}), "10", "29.410"},
        {"Yaesu 890", bytesOf({0, 0, 0x20, 0x14, 0xE4, 0, 0, 0x02}),
         bytesOf({0, 0, 0x02, 0xC4, 0x34, 0, 0, 0x02}), "160", "1.813"},
        {"Yaesu 1000", bytesOf({0, 0x02, 0x01, 0x4E, 0x40, 0, 0, 0x02}),
         bytesOf({0, 0x02, 0x04, 0x10, 0x80, 0, 0, 0x02}), "15", "21.138"},
        {"Yaesu 1000 D", bytesOf({0, 0x20, 0x14, 0xE4, 0, 0, 0, 0x02}),
         bytesOf({0, 0x2C, 0xE0, 0x48, 0, 0, 0, 0x02}), "10", "29.410"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rig);
        freshRun();
        LogWindow& w = open(1);
        env.prompt().clear();
        rig().show();
        FakeRadio radio(FakeRadio::Family::Yaesu);
        attach(radio);
        radio.answer(statusPoll, c.good);
        choose(QLatin1String(c.rig));
        startTest();
        const auto polls = [&](int n) {
            pollUntil(radio, static_cast<int>(radio.queries().size()) + n);
        };
        polls(1);
        // One block is not yet the radio's word.
        EXPECT_EQ(rig().lblFreq->text(), "No Response");
        EXPECT_EQ(w.Label24->text(), "20");
        polls(1);
        ASSERT_EQ(rig().lblFreq->text(), "21.02500");
        ASSERT_EQ(w.Label24->text(), "15");

        // One garbled block: the contact logged after it keeps the last
        // good reply's band and frequency.
        radio.answer(statusPoll, c.garbled);
        polls(1);
        EXPECT_EQ(rig().lblFreq->text(), "21.02500");
        EXPECT_EQ(w.Label24->text(), "15");
        enterContact(w, QStringLiteral("W5ABC"), "599", "", "Ashcombe", "599");
        EXPECT_EQ(ContactLog::instance().ContactCount, 1);
        EXPECT_EQ(lastBandAndFrequency(logFile()), "\"15\",\"21.025\"");
        radio.answer(statusPoll, c.good);
        polls(1);
        EXPECT_EQ(EntryState::instance().CurrentFrequencyText, "21.025");

        // The same reading twice in a row is taken when the log window has
        // its band.
        radio.answer(statusPoll, c.garbled);
        polls(2);
        EXPECT_EQ(w.Label24->text(), c.garbledBand ? c.garbledBand : "15");
        EXPECT_EQ(EntryState::instance().CurrentFrequencyText,
                  c.garbledText ? c.garbledText : "21.025");
        rig().Command2_Click();
    }
}

// The log window itself refuses a frequency on a band it has not, and a
// contact never stores a frequency outside its own band.
TEST_F(RigLinkTest, TheLogStoresNoFrequencyOutsideTheContactsBand)
{
    LogWindow& w = open(1);
    env.prompt().clear();
    for (float mhz : {146.52f, 10.12f, 10368.0f, 0.0f}) {
        EntryState::instance().CurrentFrequencyText = QStringLiteral("14.025");
        float v = mhz;
        w.BandFreqConversion(v);
        EXPECT_EQ(st.CurrentBand, "20") << mhz;
        EXPECT_EQ(EntryState::instance().CurrentFrequencyText, "14.025") << mhz;
    }
    // The band chosen from the menu while the frequency is another band's.
    w.mnuBand40Ch_Click();
    enterContact(w, QStringLiteral("W5ABC"), "599", "", "Ashcombe", "599");
    EXPECT_EQ(lastBandAndFrequency(logFile()), "\"40\",\"\"");
}

// The dialog shows what the link reads and the log window follows, with
// an in-process driver in place of a radio.
TEST_F(RigLinkTest, TheDialogShowsWhatTheLinkReads)
{
    LogWindow& w = begin();
    FakeRigDriver fake(QStringLiteral("Kenwood"));
    fake.queue(reading(7.025f, QStringLiteral("PH")));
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
    tick();
    tick(); // 2 m: shown, but the log keeps its band and frequency
    EXPECT_EQ(fake.reads(), 2);
    EXPECT_EQ(d.lblFreq->text(), "146.52000");
    EXPECT_EQ(d.lblMode->text(), "CW");
    EXPECT_EQ(w.Label24->text(), "40");
    EXPECT_EQ(EntryState::instance().CurrentFrequencyText, "7.025");
    EXPECT_EQ(st.CurrentMode, "CW");
    EXPECT_TRUE(env.prompt().messageTitles().isEmpty());
}

} // namespace
} // namespace zq::test
