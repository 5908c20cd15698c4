// Tuning the radio against fake radios: the band plan's mode command, then
// the family's frequency command, byte for byte; polling paused meanwhile
// and resumed after; the window's event loop running throughout; refused
// commands, failures and the Pegasus exchange file.

#include "RigTestSupport.h"

#include "platform/SerialPort.h"
#include "rig/RigDecoders.h"

#include <QDir>
#include <QFile>
#include <QLabel>

namespace zq::test {
namespace {

class ChangeFrequencyTest : public RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        env.seedDataFile(QStringLiteral("BandPlan.txt"));
    }

    // The radio chosen and tested; the poll timer left running but so slow
    // that only the test's own ticks poll.  The record starts empty.
    void polling(FakeRadio& radio, const QString& type)
    {
        begin();
        attach(radio);
        choose(type);
        rig().Command1_Click();
        ASSERT_TRUE(link().ticking()) << type.toStdString();
        pumpFor(30);
        holdPolling();
        radio.clearRecord();
    }

    void holdPolling()
    {
        link().setTickIntervalForTesting(HeldInterval);
    }

    // Runs the event loop until the command sequence has ended and the
    // radio has read what was sent.
    void finish()
    {
        ASSERT_TRUE(pumpUntil([&] { return !link().commandPending(); }, 6000));
        pumpFor(20);
    }

    static constexpr int HeldInterval = 3600 * 1000;
};

TEST_F(ChangeFrequencyTest, EveryFamilySendsTheBandPlansModeThenTheFrequency)
{
    struct Case {
        const char* rig;
        FakeRadio::Family family;
        QByteArray expected; // everything the radio receives
    };
    const QByteArray reversed = bytesOf({0, 0, 0, 0x01, 0x0C}) + bytesOf({0x00, 0x50, 0x42, 0x01, 0x0A});
    const QByteArray icomFreq64 =
        bytesOf({0xFE, 0xFE, 0x64, 0xE0, 0x05, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD});
    const Case cases[] = {
        {"Kenwood", FakeRadio::Family::Kenwood, "MD2;FA00014250000;"},
        {"Kenwood 2", FakeRadio::Family::Kenwood, "MD2;FA00014250000;"},
        {"Elecraft", FakeRadio::Family::Kenwood, "MD2;FA00014250000;"},
        {"Yaesu FTdx9000", FakeRadio::Family::Kenwood, "MD02;FA14250000;"},
        {"Icom", FakeRadio::Family::Icom, bytesOf({0xFE, 0xFE, 0x64, 0xE0, 0x06, 0x01, 0xFD}) + icomFreq64},
        {"Icom 735", FakeRadio::Family::Icom, icomFreq64},
        {"Ten Tec Omni VI", FakeRadio::Family::Icom,
         bytesOf({0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x01, 0xFD})
             + bytesOf({0xFE, 0xFE, 0x04, 0xE0, 0x05, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD})},
        {"Ten Tec Fnt Pnl", FakeRadio::Family::TenTecPanel,
         bytesOf({0x2A, 0x41, 0x00, 0xD9, 0x70, 0x10, 0x0D})},
        {"Ten Tec Orion", FakeRadio::Family::Orion, "*AF14.25\r"},
        {"Yaesu", FakeRadio::Family::Yaesu,
         bytesOf({0x01, 0, 0, 0, 0x07}) + bytesOf({0x01, 0x42, 0x50, 0x00, 0x01})},
        {"Yaesu 757 GX II", FakeRadio::Family::Yaesu, reversed},
        {"Yaesu 890", FakeRadio::Family::Yaesu, reversed},
        {"Yaesu 920", FakeRadio::Family::Yaesu, reversed},
        {"Yaesu 990", FakeRadio::Family::Yaesu, reversed},
        {"Yaesu 1000 D", FakeRadio::Family::Yaesu, reversed},
        {"Yaesu 1000", FakeRadio::Family::Yaesu, reversed},
        {"Other", FakeRadio::Family::Raw, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rig);
        freshRun();
        rigSaid.clear();
        FakeRadio radio(c.family);
        polling(radio, QLatin1String(c.rig));
        float f = 14.25f;
        link().ChangeFrequency(hz(f));
        EXPECT_FALSE(link().ticking()); // paused for the whole command
        finish();
        EXPECT_EQ(radio.receivedBytes().toHex(' '), c.expected.toHex(' '));
        EXPECT_EQ(f, 14.25f);
        EXPECT_TRUE(env.prompt().messageTitles().isEmpty());
        // Polling resumes where it stood, at its own rate.
        EXPECT_TRUE(link().ticking());
        EXPECT_EQ(link().tickIntervalMs(), HeldInterval);
    }
}

TEST_F(ChangeFrequencyTest, ModeByBandAndVfo)
{
    FakeRadio radio(FakeRadio::Family::Kenwood);
    polling(radio, QStringLiteral("Kenwood"));
    // 160 m: the plan never sets the mode there.
    link().ChangeFrequency(hz(1.9f));
    finish();
    EXPECT_EQ(radio.queries(), QList<QByteArray>{"FA00001900000;"});
    // 40 m phone is lower sideband; CW segments give CW; between the
    // segments no mode is set.
    radio.clearRecord();
    link().ChangeFrequency(hz(7.2f));
    finish();
    link().ChangeFrequency(hz(7.025f));
    finish();
    link().ChangeFrequency(hz(5.0f));
    finish();
    EXPECT_EQ(radio.queries(), (QList<QByteArray>{"MD1;", "FA00007200000;", "MD3;", "FA00007025000;",
                                                  "FA00005000000;"}));

    // A Kenwood 2 whose last IF reply showed VFO B.
    freshRun();
    rigSaid.clear();
    FakeRadio k2(FakeRadio::Family::Kenwood);
    k2.answer("IF;", "IF00014250000     +0000000000" "31" "0000 ;"); // CW, VFO B
    polling(k2, QStringLiteral("Kenwood 2"));
    tick(); // the reply read
    ASSERT_EQ(link().frequency(), hz(14.25));
    k2.clearRecord();
    link().ChangeFrequency(hz(14.25f));
    finish();
    EXPECT_EQ(k2.queries(), (QList<QByteArray>{"MD2;", "FB00014250000;"}));

    // The front panel at 7.025 MHz: CW by the plan, but no mode command.
    freshRun();
    rigSaid.clear();
    FakeRadio panel(FakeRadio::Family::TenTecPanel);
    polling(panel, QStringLiteral("Ten Tec Fnt Pnl"));
    link().ChangeFrequency(hz(7.025f));
    finish();
    EXPECT_EQ(panel.receivedBytes(), bytesOf({0x2A, 0x41, 0x00, 0x6B, 0x31, 0x68, 0x0D}));
}

TEST_F(ChangeFrequencyTest, PollingPausedThenResumedWindowAliveOthersIgnoredOrQueued)
{
    FakeRadio radio(FakeRadio::Family::Kenwood);
    polling(radio, QStringLiteral("Elecraft"));
    // Another timer of the window keeps ticking through the 1205 ms pause:
    // nothing blocks the event loop.
    int ticks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
    other.start(20);
    link().ChangeFrequency(hz(14.25f));
    link().ChangeFrequency(hz(7.2f));                      // ignored: polling is paused
    link().ChangeMode(0, QStringLiteral("CW"));        // follows the running command
    pumpUntil([&] { return radio.queries().size() >= 1; });
    // The radio read the mode command from the event loop while the
    // command was still under way.
    EXPECT_TRUE(link().commandPending());
    EXPECT_FALSE(link().ticking());
    finish();
    other.stop();
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(radio.queries(), (QList<QByteArray>{"MD2;", "FA00014250000;", "MD3;"}));
    EXPECT_TRUE(link().ticking());

    // The poll cycle goes on: the pending reply phase, then a new query.
    radio.clearRecord();
    tick();
    tick();
    settle(radio, 1);
    EXPECT_EQ(radio.queries().value(0), "FA;");

    // Polling off (End Test): nothing is sent, nothing shown.
    rig().Command2_Click();
    radio.clearRecord();
    link().ChangeFrequency(hz(14.25f));
    EXPECT_FALSE(link().commandPending());
    pumpFor(20);
    EXPECT_TRUE(radio.receivedBytes().isEmpty());
    EXPECT_TRUE(rigSaid.isEmpty());

    // End Test during a command: the commands fail on the closed port, the
    // status line says so and polling stays ended.
    rig().Command1_Click();
    pumpFor(30);
    holdPolling();
    link().ChangeFrequency(hz(14.25f));
    rig().Command2_Click();
    finish();
    EXPECT_FALSE(link().ticking());
    EXPECT_EQ(rigSaidHeads(), (QStringList{"Error Changing Mode", "Error Changing Frequency"}));
    EXPECT_TRUE(env.prompt().messageTitles().isEmpty()); // no box
    rigSaid.clear();
    rig().Command1_Click();
    ASSERT_TRUE(link().isOpen());
    pumpFor(30);
    radio.clearRecord();

    // The end of the run cancels a command under way.
    holdPolling();
    link().ChangeFrequency(hz(14.25f));
    pumpUntil([&] { return radio.queries().size() >= 1; });
    link().shutDown();
    pumpFor(1400);
    EXPECT_EQ(radio.queries(), QList<QByteArray>{"MD2;"});
}

TEST_F(ChangeFrequencyTest, RefusedAndFailedCommands)
{
    // Not a frequency: nothing at all.
    FakeRadio radio(FakeRadio::Family::Yaesu);
    polling(radio, QStringLiteral("Yaesu"));
    for (Hertz bad : {Hertz{0}, Hertz{-14000000}})
        link().ChangeFrequency(bad);
    EXPECT_FALSE(link().commandPending());
    EXPECT_TRUE(rigSaid.isEmpty());

    // 1270 MHz does not fit the Yaesu's digits: nothing of the change is
    // sent, the status line says why, polling goes on.
    link().ChangeFrequency(hz(1270.f));
    pumpFor(150);
    EXPECT_TRUE(radio.receivedBytes().isEmpty());
    EXPECT_EQ(rigSaidHeads(), QStringList{"Error Changing Frequency"});
    EXPECT_TRUE(rigSaid.value(0).contains(QLatin1String("1270 MHz")));
    EXPECT_EQ(DefaultInstance<Outfrm>().lblDialog->text(), rigSaid.value(0));
    EXPECT_TRUE(env.prompt().messageTitles().isEmpty());
    EXPECT_TRUE(link().ticking());

    // An Icom address that is not two hex digits in the record Test hands
    // the link.
    freshRun();
    rigSaid.clear();
    FakeRadio icom(FakeRadio::Family::Icom);
    polling(icom, QStringLiteral("Icom"));
    rig().RigSettings.FreqPoll = QStringLiteral("FE FE G4 E0 03 FD");
    rig().Command1_Click();
    pumpFor(30);
    holdPolling();
    icom.clearRecord();
    link().ChangeFrequency(hz(14.25f));
    pumpFor(150);
    EXPECT_TRUE(icom.receivedBytes().isEmpty());
    EXPECT_EQ(rigSaidHeads(), QStringList{"Error Changing Frequency"}) << rigSaid.join('|').toStdString();
    rigSaid.clear();
    link().ChangeMode(0, QStringLiteral("CW"));
    pumpUntil([&] { return !link().commandPending(); });
    EXPECT_EQ(rigSaidHeads(), QStringList{"Error Changing Mode"});
    EXPECT_TRUE(rigSaid.value(0).endsWith(QLatin1String(" CW")));

    // The port closes under the command: the box, and polling goes on,
    // opening the port again.
    freshRun();
    rigSaid.clear();
    FakeRadio kenwood(FakeRadio::Family::Kenwood);
    polling(kenwood, QStringLiteral("Kenwood"));
    link().ChangeFrequency(hz(14.25f));
    pumpUntil([&] { return kenwood.queries().size() >= 1; });
    link().close();
    finish();
    EXPECT_EQ(kenwood.queries(), QList<QByteArray>{"MD2;"});
    EXPECT_EQ(rigSaidHeads(), QStringList{"Error Changing Frequency"});
    tick();
    tick(); // the phase it was in, then a send phase
    EXPECT_TRUE(pumpUntil([&] { return kenwood.queries().contains("FA;"); }));
}

TEST_F(ChangeFrequencyTest, ModeChangesAndThePegasusFile)
{
    // A rig tested whose port is closed: the mode command fails with the
    // mode named; "None" does nothing.
    begin();
    choose(QStringLiteral("Kenwood"));
    rig().Command1_Click(); // no radio on the port
    link().ChangeMode(0, QStringLiteral("USB"));
    pumpUntil([&] { return !link().commandPending(); });
    EXPECT_EQ(rigSaidHeads(), QStringList{"Error Changing Mode"});
    EXPECT_TRUE(rigSaid.value(0).endsWith(QLatin1String(" USB")));
    rigSaid.clear();
    choose(QStringLiteral("None"));
    rig().Command1_Click();
    link().ChangeMode(0, QStringLiteral("USB"));
    EXPECT_FALSE(link().commandPending());

    // A mode the family lacks sends nothing; the Icom 735 has no mode
    // commands.
    freshRun();
    rigSaid.clear();
    FakeRadio radio(FakeRadio::Family::Kenwood);
    polling(radio, QStringLiteral("Kenwood"));
    link().ChangeMode(0, QStringLiteral("CW-R"));
    link().ChangeMode(0, QStringLiteral("RTTY"));
    link().ChangeMode(hz(14.25), QString()); // the band plan's mode
    finish();
    EXPECT_EQ(radio.queries(), (QList<QByteArray>{"MD6;", "MD2;"}));
    EXPECT_TRUE(env.prompt().messageTitles().isEmpty());
    EXPECT_TRUE(link().ticking()); // a mode change leaves polling alone

    // The Pegasus radio is driven through its exchange file.
    freshRun();
    rigSaid.clear();
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", env.workDir().toLocal8Bit());
    QDir().mkpath(pegasusFolder());
    begin();
    choose(QStringLiteral("Ten Tec Pegasus"));
    QFile out(pegasusFolder() + QStringLiteral("/PEGASUS.OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("14.025,\"CW\"\r\n"); // the radio's mode, read by the poll
    out.close();
    rig().Command1_Click();
    ASSERT_TRUE(link().ticking());
    holdPolling();
    tick();
    ASSERT_EQ(link().mode(), "CW");
    ASSERT_TRUE(QFile::remove(out.fileName()));
    link().ChangeFrequency(hz(14.25f));
    finish();
    QFile in(pegasusFolder() + QStringLiteral("/PEGASUS.IN"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), "14.25\r\nCW\r\n");
    EXPECT_TRUE(link().ticking());
    EXPECT_TRUE(QDir(pegasusFolder()).entryList(QDir::Files) == QStringList{"PEGASUS.IN"});
    qputenv("HOME", oldHome);
}

TEST_F(ChangeFrequencyTest, APortThatNeverDrainsDelaysTheCommandButNeverHangsIt)
{
    FakeRadio radio(FakeRadio::Family::Raw);
    polling(radio, QStringLiteral("Kenwood"));
    // The radio stops reading; what the program writes fills the line.
    radio.setListening(false);
    const QByteArray filler(256 * 1024, 'x');
    link().sendTestCommand(filler);
    ASSERT_TRUE(link().outputPending());
    link().ChangeFrequency(hz(14.25f));
    // Each wait gives up, and the commands are queued anyway.
    ASSERT_TRUE(pumpUntil([&] { return !link().commandPending(); }, 20000));
    EXPECT_EQ(env.prompt().messageTexts(), QStringList{});
    EXPECT_TRUE(link().ticking());
    radio.setListening(true);
    pumpUntil([&] { return radio.receivedBytes().size() >= filler.size() + 18; }, 10000);
    EXPECT_TRUE(radio.receivedBytes().endsWith("MD2;FA00014250000;"));
}

} // namespace
} // namespace zq::test
