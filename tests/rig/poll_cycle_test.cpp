// The poll cycle against fake radios of every family: the bytes on the
// line, the decoded values in the dialog and in the log window, and
// replies that come short, split, late or garbled.

#include "RigTestSupport.h"

#include "entry/EntryState.h"
#include "logwindow/BandPlanTable.h"
#include "platform/SerialPort.h"
#include "rig/RigConversions.h"
#include "rig/RigPoll.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>

namespace zq::test {
namespace {

using PollCycleTest = RigTest;

struct FamilyCase {
    const char* rig;
    FakeRadio::Family family;
    QList<QByteArray> firstQueries;  // the first send phase
    QList<QByteArray> secondQueries; // the second send phase
    QByteArray frequencyAnswer;      // answer to firstQueries.last() (or the only query)
    QByteArray modeAnswer;           // answer to the mode query (may be empty)
    const char* lblFreq;
    const char* lblMode;
};

TEST_F(PollCycleTest, EveryFamilyQueriesAndDecodesItsExampleReplies)
{
    const QByteArray icomF = bytesOf({0xFE, 0xFE, 0x64, 0xE0, 0x03, 0xFD});
    const QByteArray icomM = bytesOf({0xFE, 0xFE, 0x64, 0xE0, 0x04, 0xFD});
    const QByteArray omniF = bytesOf({0xFE, 0xFE, 0x04, 0xE0, 0x03, 0xFD});
    const QByteArray omniM = bytesOf({0xFE, 0xFE, 0x04, 0xE0, 0x04, 0xFD});
    const QByteArray yaesuStatus = bytesOf({0, 0, 0, 2, 0x10});
    const FamilyCase cases[] = {
        {"Kenwood", FakeRadio::Family::Kenwood, {"FA;", "MD;"}, {"FA;", "MD;"},
         "FA00007150000;", "MD2;", "7.15000", "PH"},
        {"Elecraft", FakeRadio::Family::Kenwood, {"FA;", "MD;"}, {"FA;", "MD;"},
         "FA00014025000;", "MD3;", "14.02500", "CW"},
        {"Kenwood 2", FakeRadio::Family::Kenwood, {"IF;"}, {"IF;"},
         "IF00021300000     +0000000000" "30" "0000 ;", "", "21.30000", "CW"},
        {"Yaesu FTdx9000", FakeRadio::Family::Kenwood, {"FA;"}, {"MD0;"}, "FA28400000;", "MD02;",
         "28.40000", "PH"},
        {"Icom", FakeRadio::Family::Icom, {icomF}, {icomM},
         bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD}),
         bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x04, 0x03, 0x01, 0xFD}), "14.25000", "CW"},
        {"Icom 735", FakeRadio::Family::Icom, {icomF}, {icomM},
         bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x03, 0x00, 0x00, 0x25, 0x14, 0xFD}),
         bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x04, 0x01, 0xFD}), "14.25000", "PH"},
        {"Ten Tec Omni VI", FakeRadio::Family::Icom, {omniF}, {omniM},
         bytesOf({0xFE, 0xFE, 0xE0, 0x04, 0x03, 0x00, 0x00, 0x05, 0x07, 0x00, 0xFD}),
         bytesOf({0xFE, 0xFE, 0xE0, 0x04, 0x04, 0x03, 0xFD}), "7.05000", "CW"},
        {"Yaesu", FakeRadio::Family::Yaesu, {bytesOf({0, 0, 0, 0, 3})}, {bytesOf({0, 0, 0, 0, 3})},
         bytesOf({0x01, 0x42, 0x50, 0x00, 0x82}), "", "14.25000", "CW"},
        {"Yaesu 757 GX II", FakeRadio::Family::Yaesu, {bytesOf({0, 0, 0, 0, 0x10})},
         {bytesOf({0, 0, 0, 0, 0x10})},
         bytesOf({0, 0, 0, 0, 0, 0x00, 0x50, 0x42, 0x01, 0x01, 0, 0}), "", "14.25000", "PH"},
        {"Yaesu 890", FakeRadio::Family::Yaesu, {yaesuStatus}, {yaesuStatus},
         bytesOf({0, 0, 0x15, 0xBE, 0x68, 0, 0, 0x02, 0, 0}), "", "14.25000", "CW"},
        {"Yaesu 920", FakeRadio::Family::Yaesu, {yaesuStatus}, {yaesuStatus},
         bytesOf({0, 0x00, 0xD9, 0x70, 0x10, 0, 0, 0x01}), "", "14.25000", "CW"},
        {"Yaesu 990", FakeRadio::Family::Yaesu, {yaesuStatus}, {yaesuStatus},
         bytesOf({0, 0x15, 0xBE, 0x68, 0, 0, 0, 0x02}), "", "14.25000", "CW"},
        {"Yaesu 1000 D", FakeRadio::Family::Yaesu, {yaesuStatus}, {yaesuStatus},
         bytesOf({0, 0x15, 0xBE, 0x68, 0, 0, 0, 0x00}), "", "14.25000", "PH"},
        {"Yaesu 1000", FakeRadio::Family::Yaesu, {yaesuStatus}, {yaesuStatus},
         bytesOf({0, 0x01, 0x5B, 0xE6, 0x80, 0, 0, 0x02}), "", "14.25000", "CW"},
        {"Ten Tec Fnt Pnl", FakeRadio::Family::TenTecPanel, {"?A\r"}, {"?M\r"},
         bytesOf({'A', 0x00, 0xD9, 0x70, 0x10, 0x0D}), bytesOf({'M', 0x33, 0x33, 0x0D}),
         "14.25000", "CW"},
        {"Ten Tec Orion", FakeRadio::Family::Orion, {"?AF\r", "?RMM\r"}, {"?AF\r", "?RMM\r"},
         "@AF14250000\r", "@RMM0\r", "14.25000", "PH"},
    };
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.rig);
        freshRun();
        begin();
        FakeRadio radio(c.family);
        attach(radio);
        choose(QLatin1String(c.rig));
        RigControlfrm& d = rig();
        d.show();
        for (const QByteArray& q : c.firstQueries + c.secondQueries) {
            if (q.startsWith("MD") || q.startsWith("?RMM") || q == "?M\r"
                || (q.size() == 6 && q[4] == 0x04))
                radio.answer(q, c.modeAnswer);
            else
                radio.answer(q, c.frequencyAnswer);
        }
        const bool opens = isYaesuFiveByte(QLatin1String(c.rig)) || QLatin1String(c.rig) == "Ten Tec Orion";
        const int skip = opens ? 1 : 0;

        startTest(); // the first send phase runs at once (unless the opening bytes pend)
        pollUntil(radio, skip + c.firstQueries.size() + c.secondQueries.size());
        EXPECT_EQ(radio.queries().mid(skip), c.firstQueries + c.secondQueries);

        EXPECT_EQ(d.lblFreq->text(), QLatin1String(c.lblFreq));
        EXPECT_EQ(d.lblMode->text(), QLatin1String(c.lblMode));
        // The raw reply: as hex pairs for the byte-command types.
        const QString raw = d.lblUnProcess->text();
        if (d.ChkConvHex->isChecked())
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2} )+$")).match(raw).hasMatch())
                << raw.toStdString();
        else
            EXPECT_TRUE(raw.contains(QString::fromLatin1(c.modeAnswer.isEmpty() ? c.frequencyAnswer
                                                                                 : c.modeAnswer)))
                << raw.toStdString();
        EXPECT_FALSE(link().awaitingReply());
        // The log window follows.
        EXPECT_EQ(EntryState::instance().CurrentFrequencyText,
                  formatFrequencyText(*hertzFromMHzText(QString::fromLatin1(c.lblFreq))));
        EXPECT_EQ(st.CurrentBand, bandForFrequency(QString::fromLatin1(c.lblFreq).toFloat()));
        EXPECT_EQ(st.CurrentMode, QLatin1String(c.lblMode));
    }
}

TEST_F(PollCycleTest, TheNextContactCarriesThePolledFrequencyIntoTheLog)
{
    LogWindow& w = open(1);
    env.prompt().clear();
    FakeRadio radio(FakeRadio::Family::Kenwood);
    attach(radio);
    radio.answer("FA;", "FA00007041000;");
    radio.answer("MD;", "MD3;");
    choose(QStringLiteral("Kenwood"));
    st.CurrentMode = QStringLiteral("PH");
    startTest();
    settle(radio, 2);
    tick();
    EXPECT_EQ(st.CurrentBand, "40");
    EXPECT_EQ(st.CurrentMode, "CW");
    EXPECT_EQ(rig().lblFreq->text(), "No Response"); // the hidden dialog shows nothing
    EXPECT_EQ(w.Label24->text(), "40");

    w.txtCall->setText(QStringLiteral("W5ABC"));
    w.txtSec->setText(QStringLiteral("Ashcombe"));
    w.txtRSTR->setText(QStringLiteral("599"));
    w.txtRSTS->setText(QStringLiteral("599"));
    w.Mains();
    ASSERT_EQ(ContactLog::instance().ContactCount, 1);
    const QByteArray line = logFile().trimmed();
    EXPECT_TRUE(line.startsWith("\"W5ABC\"")) << line.toStdString();
    EXPECT_TRUE(line.endsWith(",\"7.041\"")) << line.toStdString();
    EXPECT_TRUE(line.contains("\"CW\",\"40\"")) << line.toStdString();
}

// A status block whose bytes arrive garbled disagrees with the reading the
// replies before it agreed on: nothing it says counts, and the contacts
// logged after it keep the band and mode of the last good reply but carry
// no frequency, until two replies agree again.
TEST_F(PollCycleTest, AGarbledStatusBlockEmptiesTheLoggedFrequencyUntilRepliesAgreeAgain)
{
    LogWindow& w = open(1);
    env.prompt().clear();
    RigControlfrm& d = rig();
    d.show();
    FakeRadio radio(FakeRadio::Family::Yaesu);
    attach(radio);
    const QByteArray status = bytesOf({0, 0, 0, 2, 0x10});
    // 21.025 MHz (bytes 2-4, units of 10 Hz), CW (low half of byte 8).
    radio.answer(status, bytesOf({0, 0x20, 0x14, 0xE4, 0, 0, 0, 0x02}));
    choose(QStringLiteral("Yaesu 990"));
    startTest();
    pollUntil(radio, 3); // a block carries no check: two polls agree first
    ASSERT_EQ(d.lblFreq->text(), "21.02500");
    ASSERT_EQ(st.CurrentBand, "15");

    struct Garbled {
        QByteArray block;
        const char* call;
        const char* frequency; // the logged frequency field
    };
    const Garbled garbled[] = {
        {bytesOf({0, 0x76, 0x71, 0x18, 0, 0, 0, 0x00}), "W5ABC", ",\"\""}, // 77.622 MHz, phone
        {bytesOf({0, 0xC9, 0x12, 0xD4, 0, 0, 0, 0x01}), "K0XYZ", ",\"\""},       // 131.773 MHz, phone
    };
    for (const Garbled& g : garbled) {
        SCOPED_TRACE(g.call);
        radio.answer(status, g.block);
        pollUntil(radio, static_cast<int>(radio.queries().size()) + 1);
        EXPECT_EQ(d.lblUnProcess->text(), BytesToSpacedHex(g.block)); // the reply was read
        EXPECT_EQ(d.lblFreq->text(), "21.02500");
        EXPECT_EQ(d.lblMode->text(), "CW");
        EXPECT_EQ(w.Label24->text(), "15");
        EXPECT_EQ(w.Label30->text(), "CW");

        enterContact(w, QLatin1String(g.call), "599", "", "Ashcombe", "599");
        const QByteArray line = logFile().trimmed().split('\n').last().trimmed();
        EXPECT_TRUE(line.startsWith('"' + QByteArray(g.call) + '"')) << line.toStdString();
        EXPECT_TRUE(line.contains("\"CW\",\"15\"")) << line.toStdString();
        EXPECT_TRUE(line.endsWith(g.frequency)) << line.toStdString();
    }
    // The good block twice: the replies agree and the frequency is back.
    radio.answer(status, bytesOf({0, 0x20, 0x14, 0xE4, 0, 0, 0, 0x02}));
    pollUntil(radio, static_cast<int>(radio.queries().size()) + 2);
    enterContact(w, QStringLiteral("N1ABC"), "599", "", "Ashcombe", "599");
    EXPECT_TRUE(logFile().trimmed().endsWith(",\"21.025\"")) << logFile().toStdString();
    EXPECT_EQ(ContactLog::instance().ContactCount, 3);
    EXPECT_TRUE(env.prompt().messageTitles().isEmpty())
        << env.prompt().messageTitles().join('|').toStdString();
}

// Every family, through the dialog: a radio on 21.025 MHz CW, then a reply
// whose frequency lies in no band (77.622 MHz; phone where the same reply
// carries the mode), then replies the family's decoder cannot read.  The
// out-of-band reply is a reading: the dialog shows it, its mode counts, the
// log keeps its band, the next contact has no frequency, and the status
// line says so at once.  The unreadable replies are garbled: nothing older
// takes the frequency's place, and after four of them the radio is lost,
// whatever its mode replies say.
TEST_F(PollCycleTest, AFrequencyInNoBandIsAReadingOfEveryFamilyAndOnlyAnUnreadableReplyIsGarbled)
{
    using F = FakeRadio::Family;
    const QByteArray icomF = bytesOf({0xFE, 0xFE, 0x64, 0xE0, 0x03, 0xFD});
    const QByteArray icomM = bytesOf({0xFE, 0xFE, 0x64, 0xE0, 0x04, 0xFD});
    const QByteArray omniF = bytesOf({0xFE, 0xFE, 0x04, 0xE0, 0x03, 0xFD});
    const QByteArray omniM = bytesOf({0xFE, 0xFE, 0x04, 0xE0, 0x04, 0xFD});
    const QByteArray yaesuPoll = bytesOf({0, 0, 0, 0, 0x03});
    const QByteArray gx757Poll = bytesOf({0, 0, 0, 0, 0x10});
    const QByteArray statusPoll = bytesOf({0, 0, 0, 2, 0x10});
    const QByteArray shortBlock = bytesOf({0, 0x20, 0x14, 0xE4});
    const QByteArray junk("\x11\xEE#@?", 5);
    const QByteArray ifTail = "     +0000000000";
    struct Case {
        const char* rig;
        F family;
        QByteArray freqQuery, modeQuery; // no mode query: the mode comes with the frequency
        QByteArray goodFreq, goodMode;   // 21.025 MHz, CW
        QByteArray outOfBand;            // 77.622 MHz (phone where it carries the mode)
        QByteArray unreadable;           // a reply its decoder reads nothing from
    };
    const Case cases[] = {
        {"Elecraft", F::Kenwood, "FA;", "MD;", "FA00021025000;", "MD3;", "FA00077622000;",
         "FA0002102X000;"},
        {"Kenwood", F::Kenwood, "FA;", "MD;", "FA00021025000;", "MD3;", "FA00077622000;",
         "FA0002102X000;"},
        {"Kenwood 2", F::Kenwood, "IF;", {}, "IF00021025000" + ifTail + "300000 ;", {},
         "IF00077622000" + ifTail + "200000 ;", "IF0002102X000" + ifTail + "300000 ;"},
        {"Yaesu FTdx9000", F::Kenwood, "FA;", "MD0;", "FA21025000;", "MD03;", "FA77622000;",
         "FA2102X000;"},
        {"Icom", F::Icom, icomF, icomM,
         bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x03, 0x00, 0x50, 0x02, 0x21, 0x00, 0xFD}),
         bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x04, 0x03, 0x01, 0xFD}),
         bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x03, 0x00, 0x20, 0x62, 0x77, 0x00, 0xFD}), junk},
        {"Icom 735", F::Icom, icomF, icomM,
         bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x03, 0x00, 0x50, 0x02, 0x21, 0xFD}),
         bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x04, 0x03, 0xFD}),
         bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x03, 0x00, 0x20, 0x62, 0x77, 0xFD}), junk},
        {"Ten Tec Omni VI", F::Icom, omniF, omniM,
         bytesOf({0xFE, 0xFE, 0xE0, 0x04, 0x03, 0x00, 0x50, 0x02, 0x21, 0x00, 0xFD}),
         bytesOf({0xFE, 0xFE, 0xE0, 0x04, 0x04, 0x03, 0xFD}),
         bytesOf({0xFE, 0xFE, 0xE0, 0x04, 0x03, 0x00, 0x20, 0x62, 0x77, 0x00, 0xFD}), junk},
        {"Ten Tec Orion", F::Orion, "?AF\r", "?RMM\r", "@AF21025000\r", "@RMM3\r",
         "@AF77622000\r", "@AF2102X000\r"},
        {"Ten Tec Fnt Pnl", F::TenTecPanel, "?A\r", "?M\r",
         bytesOf({'A', 0x01, 0x40, 0xD0, 0xE8, 0x0D}), bytesOf({'M', 0x33, 0x33, 0x0D}),
         bytesOf({'A', 0x04, 0xA0, 0x6A, 0xF0, 0x0D}), bytesOf({'A', 0x0D})},
        {"Ten Tec Pegasus", F::Raw, {}, {}, "21.025,\"CW\"\r\n", {}, "77.622,\"USB\"\r\n",
         "21.O25,\"USB\"\r\n"},
        {"Yaesu", F::Yaesu, yaesuPoll, {}, bytesOf({0x02, 0x10, 0x25, 0x00, 0x82}), {},
         bytesOf({0x07, 0x76, 0x22, 0x00, 0x01}), bytesOf({0x02, 0x10, 0x25, 0x00, 0x0A})},
        {"Yaesu 757 GX II", F::Yaesu, gx757Poll, {},
         bytesOf({0, 0, 0, 0, 0, 0x00, 0x25, 0x10, 0x02, 0x02}), {},
         bytesOf({0, 0, 0, 0, 0, 0x00, 0x22, 0x76, 0x07, 0x01}), shortBlock},
        {"Yaesu 890", F::Yaesu, statusPoll, {}, bytesOf({0, 0, 0x20, 0x14, 0xE4, 0, 0, 0x02}), {},
         bytesOf({0, 0, 0x76, 0x71, 0x18, 0, 0, 0x00}), shortBlock},
        {"Yaesu 920", F::Yaesu, statusPoll, {}, bytesOf({0, 0x01, 0x40, 0xD0, 0xE8, 0, 0, 0x01}),
         {}, bytesOf({0, 0x04, 0xA0, 0x6A, 0xF0, 0, 0, 0x00}), shortBlock},
        {"Yaesu 990", F::Yaesu, statusPoll, {}, bytesOf({0, 0x20, 0x14, 0xE4, 0, 0, 0, 0x02}), {},
         bytesOf({0, 0x76, 0x71, 0x18, 0, 0, 0, 0x00}), shortBlock},
        {"Yaesu 1000 D", F::Yaesu, statusPoll, {}, bytesOf({0, 0x20, 0x14, 0xE4, 0, 0, 0, 0x02}),
         {}, bytesOf({0, 0x76, 0x71, 0x18, 0, 0, 0, 0x00}), shortBlock},
        {"Yaesu 1000", F::Yaesu, statusPoll, {}, bytesOf({0, 0x02, 0x01, 0x4E, 0x40, 0, 0, 0x02}),
         {}, bytesOf({0, 0x07, 0x67, 0x11, 0x80, 0, 0, 0x00}), shortBlock},
    };
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", env.workDir().toLocal8Bit());
    QDir().mkpath(env.workDir() + QStringLiteral("/Pegasus"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rig);
        freshRun();
        LogWindow& w = begin();
        RigControlfrm& d = rig();
        d.show();
        const bool pegasus = QLatin1String(c.rig) == "Ten Tec Pegasus";
        FakeRadio radio(c.family);
        attach(radio);
        choose(QLatin1String(c.rig));
        // What the radio answers to its frequency query (or writes into
        // PEGASUS.OUT); the mode query is always answered well.
        const auto answerFrequency = [&](const QByteArray& a) {
            if (!pegasus) {
                radio.answer(c.freqQuery, a);
                return;
            }
            QFile f(env.workDir() + QStringLiteral("/Pegasus/PEGASUS.OUT"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(a);
        };
        if (!c.modeQuery.isEmpty())
            radio.answer(c.modeQuery, c.goodMode);
        // Full cycles until two more frequency replies have been read.
        const auto twoFrequencyReplies = [&] {
            if (pegasus) {
                for (int read = 0; read < 2;) {
                    read += link().awaitingReply() ? 1 : 0;
                    tick();
                }
                return;
            }
            const qsizetype target = radio.queries().count(c.freqQuery) + 2;
            for (int i = 0; i < 24; ++i) {
                if (radio.queries().count(c.freqQuery) >= target && !link().awaitingReply())
                    return;
                pumpFor(25);
                tick();
            }
        };
        // What the operator sees and the next contact takes.
        const auto observed = [&] {
            return QStringList{formatRigFrequency(link().frequency()), link().mode(), d.lblFreq->text(),
                               d.lblMode->text(), st.CurrentBand, st.CurrentMode,
                               EntryState::instance().CurrentFrequencyText,
                               QString::number(link().awaitingReply()),
                               env.prompt().messageTitles().join(u'|')}
                .join(u' ')
                .toStdString();
        };

        answerFrequency(c.goodFreq);
        startTest();
        twoFrequencyReplies();
        twoFrequencyReplies();
        const std::string good = observed();
        EXPECT_EQ(good, "21.02500 CW 21.02500 CW 15 CW 21.025 0 ");

        // Off every band: shown, its mode taken, the band kept, no
        // frequency for the next contact, said once.
        answerFrequency(c.outOfBand);
        twoFrequencyReplies();
        if (!pegasus)
            EXPECT_TRUE(d.lblUnProcess->text().contains(d.ChkConvHex->isChecked()
                                                            ? BytesToSpacedHex(c.outOfBand)
                                                            : QString::fromLatin1(c.outOfBand)))
                << d.lblUnProcess->text().toStdString();
        const char* mode = c.modeQuery.isEmpty() ? "PH" : "CW";
        const std::string offBand =
            std::string("77.62200 ") + mode + " 77.62200 " + mode + " 15 " + mode + "  0 ";
        EXPECT_EQ(observed(), offBand);
        EXPECT_EQ(w.lblDialog->text(), "Rig on 77.622 MHz, not a band of this log: no frequency logged");

        // Unreadable: garbled, nothing handed on, the radio not yet lost;
        // two more and it is, whatever its mode replies say.
        answerFrequency(c.unreadable);
        twoFrequencyReplies();
        EXPECT_EQ(observed(), offBand);
        EXPECT_FALSE(link().isLost());
        twoFrequencyReplies();
        EXPECT_TRUE(link().isLost());
        EXPECT_TRUE(w.lblDialog->text().startsWith(QStringLiteral("Rig lost: ") + QLatin1String(c.rig)))
            << w.lblDialog->text().toStdString();
        EXPECT_TRUE(EntryState::instance().CurrentFrequencyText.isEmpty());
        EXPECT_EQ(st.CurrentBand, "15");
        d.Command2_Click();
    }
    qputenv("HOME", oldHome);

    // The user-defined type decodes nothing: its replies never give a
    // frequency, in a band or not.
    freshRun();
    begin();
    RigControlfrm& d = rig();
    FakeRadio other(FakeRadio::Family::Raw);
    attach(other);
    choose(QStringLiteral("Other"));
    d.txtFreq->setText(QStringLiteral("FA;"));
    other.responder = [](const QByteArray&) { return QByteArray("FA00077622000;"); };
    startTest();
    pollUntil(other, 2);
    EXPECT_EQ(link().frequency(), hz(0.0));
    EXPECT_TRUE(EntryState::instance().CurrentFrequencyText.isEmpty());
}

TEST_F(PollCycleTest, NoFrequencyReachesTheLogWindowUntilOneIsKnown)
{
    begin();
    FakeRadio radio(FakeRadio::Family::Kenwood);
    attach(radio);
    radio.answer("FA;", "");
    radio.answer("MD;", "MD3;");
    choose(QStringLiteral("Kenwood"));
    st.CurrentMode = QStringLiteral("PH");
    rig().show();
    startTest();
    settle(radio, 2);
    tick();
    EXPECT_EQ(st.CurrentMode, "CW");
    EXPECT_EQ(rig().lblFreq->text(), "No Response"); // 0 is not shown
    EXPECT_TRUE(EntryState::instance().CurrentFrequencyText.isEmpty());
}

TEST_F(PollCycleTest, ShortSplitLateAndGarbledRepliesChangeNothingTheyMustNot)
{
    begin();
    RigControlfrm& d = rig();
    d.show();

    // Kenwood: garbage in front is passed over; a short reply gives nothing.
    {
        FakeRadio radio(FakeRadio::Family::Kenwood);
        attach(radio);
        choose(QStringLiteral("Kenwood"));
        radio.setFault(FakeRadio::Fault::Garbage);
        startTest();
        settle(radio, 2);
        tick();
        EXPECT_EQ(d.lblFreq->text(), "14.25000");
        EXPECT_EQ(d.lblMode->text(), "CW");

        radio.answer("FA;", "FA00007150000;");
        radio.answer("MD;", "MD2;");
        radio.setFault(FakeRadio::Fault::Short);
        tick();
        settle(radio, 4);
        tick();
        EXPECT_FLOAT_EQ(link().frequency(), hz(14.25));
        EXPECT_EQ(link().mode(), "CW");

        radio.setFault(FakeRadio::Fault::Junk);
        tick();
        settle(radio, 6);
        tick();
        EXPECT_FLOAT_EQ(link().frequency(), hz(14.25));
        EXPECT_EQ(d.lblUnProcess->text(), QString::fromLatin1("\x11\xEE#@?\x11\xEE#@?"));
    }

    // Yaesu: a late or split answer is dropped before the next query, so
    // it never shifts the next reply.
    {
        FakeRadio radio(FakeRadio::Family::Yaesu);
        attach(radio);
        choose(QStringLiteral("Yaesu"));
        radio.setFault(FakeRadio::Fault::Split, 60);
        startTest();
        settle(radio, 2);
        tick(); // half an answer: nothing (Test started the link clean)
        EXPECT_FLOAT_EQ(link().frequency(), 0.f);
        radio.answer(bytesOf({0, 0, 0, 0, 3}), bytesOf({0x00, 0x70, 0x25, 0x00, 0x01}));
        radio.setFault(FakeRadio::Fault::None);
        pumpFor(120); // the rest of the old answer arrives
        tick();
        settle(radio, 3);
        tick();
        // A block carries no check: the next poll's reading confirms it.
        tick();
        settle(radio, 4);
        tick();
        EXPECT_FLOAT_EQ(link().frequency(), hz(7.025));
        EXPECT_EQ(link().mode(), "PH");

        radio.setFault(FakeRadio::Fault::Late, 80);
        radio.answer(bytesOf({0, 0, 0, 0, 3}), bytesOf({0x02, 0x10, 0x00, 0x00, 0x82}));
        tick();
        settle(radio, 5);
        tick(); // nothing yet
        EXPECT_FLOAT_EQ(link().frequency(), hz(7.025));
        EXPECT_FALSE(link().awaitingReply());
        radio.setFault(FakeRadio::Fault::None);
        radio.answer(bytesOf({0, 0, 0, 0, 3}), bytesOf({0x01, 0x81, 0x00, 0x00, 0x82}));
        pumpFor(150);
        tick();
        settle(radio, 6);
        tick();
        tick();
        settle(radio, 7);
        tick();
        EXPECT_FLOAT_EQ(link().frequency(), hz(18.1));
        EXPECT_EQ(link().mode(), "CW");
    }
}

TEST_F(PollCycleTest, AlternationOutputPendingAndAReceivePhaseCap)
{
    begin();
    RigControlfrm& d = rig();

    // Icom poll strings too short: nothing is sent, the query still
    // alternates.
    FakeRadio icom(FakeRadio::Family::Icom);
    attach(icom);
    choose(QStringLiteral("Icom"));
    d.txtFreq->setText(QStringLiteral("FE FE 64 E0 03"));
    startTest(); // the frequency's turn: nothing goes out
    EXPECT_TRUE(link().awaitingReply());
    tick();
    tick(); // the mode's turn
    settle(icom, 1);
    const QByteArray modeQuery = bytesOf({0xFE, 0xFE, 0x64, 0xE0, 0x04, 0xFD});
    EXPECT_EQ(icom.queries(), QList<QByteArray>{modeQuery});
    tick();
    tick(); // the frequency's turn again: nothing
    tick();
    tick(); // the mode's
    settle(icom, 2);
    EXPECT_EQ(icom.queries(), (QList<QByteArray>{modeQuery, modeQuery}));

    // Output still pending: no query, no alternation, the phase counts.
    FakeRadio other(FakeRadio::Family::Raw);
    attach(other);
    choose(QStringLiteral("Other"));
    other.setListening(false);
    const QString big(30000, QLatin1Char('A')); // more than the line holds
    d.txtFreq->setText(big);
    startTest(); // Test starts the link clean: the first phase sends
    ASSERT_TRUE(link().outputPending());
    EXPECT_TRUE(link().awaitingReply());
    tick();
    tick(); // a send phase with output pending
    EXPECT_TRUE(link().awaitingReply());
    other.setListening(true);
    pumpUntil([&] { return !link().outputPending() && other.receivedBytes().size() >= big.size(); });
    pumpFor(50);
    EXPECT_EQ(other.receivedBytes().size(), big.size()); // sent once only

    // A flood: one receive phase keeps at most 4096 bytes.
    d.show();
    d.txtFreq->setText(QStringLiteral("x"));
    tick(); // receive
    tick(); // send "x"
    settle(other, 1);
    other.send(QByteArray(6000, 'Z') + "END"); // within what the line holds
    pumpFor(50);
    tick();
    EXPECT_EQ(d.lblUnProcess->text().size(), RigLink::MaxReply);
    EXPECT_TRUE(d.lblUnProcess->text().endsWith("END"));
}

TEST_F(PollCycleTest, OtherSendsTextOrHexAndShowsTheRawReplyAsHex)
{
    begin();
    RigControlfrm& d = rig();
    d.show();
    FakeRadio radio(FakeRadio::Family::Raw);
    attach(radio);
    choose(QStringLiteral("Other"));
    d.chkConvToHex->setChecked(true);
    EXPECT_TRUE(d.ChkConvHex->isChecked());
    d.txtFreq->setText(QStringLiteral("FE 01 0D"));
    d.txtMode->setText(QStringLiteral("41"));
    radio.responder = [](const QByteArray&) { return bytesOf({0x0D, 0x0A, 0xFF}); };
    startTest();
    pumpUntil([&] { return radio.receivedBytes().size() >= 4; });
    EXPECT_EQ(radio.receivedBytes(), bytesOf({0xFE, 0x01, 0x0D, 0x41}));
    pumpFor(30);
    tick();
    EXPECT_TRUE(d.lblUnProcess->text().startsWith("0D 0A FF "));
    EXPECT_TRUE(d.lblFreq->text() == "No Response"); // no decoder, no frequency

    radio.clearRecord();
    d.chkConvToHex->setChecked(false);
    EXPECT_FALSE(d.ChkConvHex->isChecked());
    tick();
    pumpUntil([&] { return radio.receivedBytes().size() >= 10; });
    EXPECT_EQ(radio.receivedBytes(), QByteArray("FE 01 0D41"));
}

TEST_F(PollCycleTest, ModeByFrequencyAndDontUse)
{
    begin();
    RigControlfrm& d = rig();
    FakeRadio radio(FakeRadio::Family::Kenwood);
    attach(radio);
    choose(QStringLiteral("Kenwood"));
    radio.answer("FA;", "FA00010130000;");
    radio.answer("MD;", "MD2;"); // the radio says phone
    d.OptFreq->setChecked(true);
    st.CurrentMode = QStringLiteral("PH");
    startTest();
    settle(radio, 2);
    tick();
    EXPECT_EQ(link().mode(), "CW"); // 10.13 MHz is CW by the sub-band
    EXPECT_EQ(st.CurrentMode, "CW");

    radio.answer("FA;", "FA00014150000;"); // an edge: no row, the radio's mode
    tick();
    settle(radio, 4);
    tick();
    EXPECT_EQ(link().mode(), "PH");

    d.OptDont->setChecked(true);
    st.CurrentMode = QStringLiteral("CW");
    tick();
    settle(radio, 6);
    tick();
    EXPECT_EQ(link().mode(), "PH");
    EXPECT_EQ(st.CurrentMode, "CW"); // not handed over
}

TEST_F(PollCycleTest, PegasusReadsItsFileWithoutAPort)
{
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", env.workDir().toLocal8Bit());
    begin();
    RigControlfrm& d = rig();
    QDir().mkpath(env.workDir() + QStringLiteral("/Pegasus"));
    QFile f(env.workDir() + QStringLiteral("/Pegasus/PEGASUS.OUT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("21.025,\"CW\"\r\n");
    f.close();
    choose(QStringLiteral("Ten Tec Pegasus"));
    d.Command1_Click();
    EXPECT_FALSE(link().isOpen());
    EXPECT_TRUE(link().ticking());
    link().stopPolling();
    tick(); // receive: the file
    qputenv("HOME", oldHome);
    EXPECT_FLOAT_EQ(link().frequency(), hz(21.025));
    EXPECT_EQ(st.CurrentBand, "15");
    EXPECT_EQ(st.CurrentMode, "CW");
    EXPECT_TRUE(env.prompt().messageTitles().isEmpty()) << env.prompt().messageTitles().join('|').toStdString();
}

} // namespace
} // namespace zq::test

namespace zq::test {
namespace {

// The front-panel radio takes its poll strings as three bytes once a
// string has seven characters: the last pair may be a single digit.
TEST_F(PollCycleTest, FrontPanelPollOfSevenCharactersSendsThreeBytes)
{
    begin();
    RigControlfrm& d = rig();
    FakeRadio radio(FakeRadio::Family::Raw);
    attach(radio);
    choose(QStringLiteral("Ten Tec Fnt Pnl"));
    d.txtFreq->setText(QStringLiteral("3F 41 0"));
    d.txtMode->setText(QStringLiteral("3F 4D")); // too short: nothing, the turn still passes
    startTest();
    pumpUntil([&] { return radio.receivedBytes().size() >= 3; });
    EXPECT_EQ(radio.receivedBytes(), bytesOf({0x3F, 0x41, 0x00}));
    tick(); // receive
    tick(); // the mode's turn: its string is too short, nothing goes out
    pumpFor(30);
    EXPECT_EQ(radio.receivedBytes().size(), 3);
    tick();
    tick(); // the frequency again
    pumpUntil([&] { return radio.receivedBytes().size() >= 6; });
    EXPECT_EQ(radio.receivedBytes(), bytesOf({0x3F, 0x41, 0x00, 0x3F, 0x41, 0x00}));
}

} // namespace
} // namespace zq::test
