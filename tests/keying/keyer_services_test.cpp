// The CW and voice keyers as services, with no keyer window loaded: what
// they key on the recording key lines, the bytes a WinKeyer on a
// pseudo-terminal receives, what the wave device is told, and where PTT
// drops.

#include "common/WindowRegistry.h"
#include "keying/CWFrm.h"
#include "keying/CwKeyer.h"
#include "keying/KeyingState.h"
#include "keying/PhoneFrm.h"
#include "keying/VoiceKeyer.h"
#include "keying/frmWinKey.h"
#include "platform/Folders.h"
#include "platform/KeyingPorts.h"
#include "support/FakeWaveBackend.h"
#include "support/KeyingTestSupport.h"
#include "support/TestEnv.h"
#include "support/WinKeyerTestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace zq;
using namespace zq::test;

namespace {

// Lets what the devices report through the event loop arrive.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class CwKeyerTest : public ::testing::Test {
protected:
    TestEnv env;
    RecordedKeying rec;
    KeyingState& ks = KeyingState::instance();
    CwKeyer& keyer = CwKeyer::instance();

    // RTS of serial port 1 at 20 WPM (60 ms units).
    void onRts()
    {
        CwLineSettings s;
        s.serialPort = QStringLiteral("1");
        s.wpm = QStringLiteral("20");
        keyer.setLineSettings(s);
        keyer.setKeyingMethod(1);
    }
};

TEST_F(CwKeyerTest, MessageKeysAreSentWithNoKeyerWindowLoaded)
{
    onRts();
    ks.CwMacroCall = QStringLiteral("K1");
    struct Case {
        int box;
        int code;
        const char* message;
        const char* keyed;
    } const cases[] = {
        {2, 113, "E $", "E K1"}, // F2, the call expanded
        {12, 124, "T", "T"},     // F10
        {13, 122, "I", "I"},     // F11
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        keyer.setMessage(c.box, QString::fromLatin1(c.message));
        rec.restart();
        int code = c.code;
        keyer.FKeyCW(code);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(rec.keyedText(20), c.keyed);
        EXPECT_FALSE(keyer.LastSendFailed());
    }
    EXPECT_EQ(WindowRegistry::existing<CWFrm>(), nullptr);
    EXPECT_EQ(WindowRegistry::existing<frmWinKey>(), nullptr);
    EXPECT_TRUE(env.prompt().calls().empty());

    // With no keying method nothing is keyed and the buffer is emptied.
    keyer.setKeyingMethod(0);
    rec.restart();
    int f2 = 113;
    keyer.FKeyCW(f2);
    EXPECT_TRUE(rec.transitions().empty());
    EXPECT_TRUE(CwKeyer::instance().sendBufferEmpty());
}

TEST_F(CwKeyerTest, F1RepeatsUntilEndedAndCloseReleasesTheLine)
{
    onRts();
    keyer.setMessage(1, QStringLiteral("E"));
    keyer.setRepeatDelay(QStringLiteral("0.05"));
    keyer.setRepeatIntervalMs(50); // as the CW window sets it from the box
    int f1 = 112;
    keyer.FKeyCW(f1);
    EXPECT_EQ(rec.keyedText(20), "E");
    EXPECT_TRUE(keyer.repeatActive());
    EXPECT_EQ(keyer.repeatIntervalMs(), 50);

    // Each time the delay runs out after the sending, F1 goes again.
    for (int round = 0; round < 2; ++round) {
        rec.restart();
        EXPECT_TRUE(FakeWinKeyer::waitUntil([&] { return rec.keyedText(20) == "E"; }));
    }

    keyer.endRepeat();
    EXPECT_FALSE(keyer.repeatActive());
    EXPECT_FALSE(keyer.repeatPending());
    EXPECT_TRUE(KeyingPorts::instance().holds(KeyingOwner::CwKeyLine));
    keyer.close();
    EXPECT_FALSE(KeyingPorts::instance().holds(KeyingOwner::CwKeyLine));
    const auto t = rec.transitions();
    ASSERT_FALSE(t.empty());
    EXPECT_FALSE(t.back().down); // the line is left up
}

TEST_F(CwKeyerTest, AnInvalidPortIsReportedOnceAndTheTextDropped)
{
    KeyingPorts::setOpenerForTesting([](const KeyLinePort&, QString* error, QString*) {
        if (error)
            *error = QStringLiteral("no such device");
        return std::unique_ptr<KeyLine>();
    });
    // The keyer says it (the station tells the operator, whether or not a
    // keyer window was ever made) and goes on.
    QSignalSpy invalid(&keyer, &CwKeyer::invalidPort);
    onRts();
    keyer.setMessage(1, QStringLiteral("TEST"));
    int f1 = 112;
    keyer.FKeyCW(f1);
    EXPECT_TRUE(keyer.LastSendFailed());
    ASSERT_EQ(invalid.size(), 1);
    EXPECT_EQ(invalid[0][0].toString(), "The port you have selected for CW keying is invalid.  "
                                        "Please select another or enter 0 for none.");
    EXPECT_EQ(env.prompt().messageTitles(), QStringList{"Invalid port."});
    EXPECT_TRUE(keyer.sendBufferEmpty());
}

TEST_F(CwKeyerTest, AKeyLineWhoseControlFailsIsAFailureSaidOnceNeverAnEcho)
{
    // The port opens, but its device refuses to change the key line: the
    // message is dropped at its first element, nothing is echoed as sent,
    // the repeat ends, and the failure is said once until the line keys
    // again.
    onRts();
    keyer.setMessage(1, QStringLiteral("CQ TEST"));
    keyer.setMessage(2, QStringLiteral("TU"));
    keyer.setRepeatDelay(QStringLiteral("0.05"));
    keyer.setRepeatIntervalMs(50);
    QSignalSpy failed(&keyer, &CwKeyer::deviceFailed);
    QSignalSpy back(&keyer, &CwKeyer::deviceBack);
    QSignalSpy row(&keyer, &CwKeyer::rowMessage);
    rec.refuseLineControl(true);
    for (int code : {112, 113}) {
        SCOPED_TRACE(code);
        keyer.FKeyCW(code);
        EXPECT_TRUE(keyer.LastSendFailed());
        EXPECT_TRUE(keyer.sendBufferEmpty());
        EXPECT_FALSE(keyer.repeatActive());
        EXPECT_FALSE(keyer.repeatPending());
        EXPECT_TRUE(rec.transitions().empty());
    }
    settle();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].toString(),
              "The CW key line (serial port 1, RTS line) cannot be keyed: nothing was sent.");
    EXPECT_TRUE(row.isEmpty()); // no echo
    EXPECT_TRUE(back.isEmpty());
    EXPECT_TRUE(env.prompt().calls().empty());

    // The line keys again: said back once, the message keyed and echoed.
    rec.refuseLineControl(false);
    int f2 = 113;
    keyer.FKeyCW(f2);
    EXPECT_FALSE(keyer.LastSendFailed());
    EXPECT_EQ(rec.keyedText(20), "TU");
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0][0].toString(), "The CW key line works again.");
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row.back()[0].toString(), ""); // the end of the echo
    EXPECT_EQ(failed.size(), 1);
}

TEST(CwKeyerWinKeyer, TheMessageAndSpeedStepsGoToTheKeyerByteForByte)
{
    TestEnv env;
    FakeWinKeyer fake;
    ASSERT_TRUE(fake.ok());
    useFakeKeyerPort(fake);
    CwKeyer& keyer = CwKeyer::instance();
    keyer.setKeyingMethod(5);
    keyer.setMessage(1, QStringLiteral("CQ"));
    int f1 = 112;
    keyer.FKeyCW(f1); // the link opens first
    ASSERT_TRUE(FakeWinKeyer::waitUntil([&] { return !keyer.winKeyerTransmitting(); }));
    EXPECT_FALSE(keyer.LastSendFailed());
    ASSERT_TRUE(fake.waitForBytes(5 + 2));
    EXPECT_EQ(fake.received(), QByteArray::fromHex("000455 0002") + "CQ");
    EXPECT_NE(KeyingState::instance().WinKeyerOpen, 0);

    // The arrow keys' steps reach the open keyer as its speed command.
    fake.clearReceived();
    QSignalSpy shown(&keyer, &CwKeyer::speedChanged);
    keyer.speedUp();
    keyer.speedDown();
    keyer.speedDown();
    ASSERT_TRUE(fake.waitForBytes(6));
    EXPECT_EQ(fake.received(), QByteArray::fromHex("020e 020d 020c"));
    ASSERT_EQ(shown.count(), 3);
    EXPECT_EQ(shown.at(2).at(0).toString(), "12");

    // Closing drops the link.
    QSignalSpy closed(&keyer, &CwKeyer::winKeyerClosed);
    keyer.closeWinKeyer();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(KeyingState::instance().WinKeyerOpen, 0);
    EXPECT_FALSE(KeyingPorts::instance().holds(KeyingOwner::WinKeyer));
}

class VoiceKeyerTest : public ::testing::Test {
protected:
    TestEnv env;
    RecordedKeying rec;
    FakeWaveBackend::Install sound;
    VoiceKeyer& voice = VoiceKeyer::instance();

    void SetUp() override
    {
        env.writeWorkFile("cq.wav", makeWaveFile(60000, 1000, 1, 8));
        env.writeWorkFile("Call.wav", makeWaveFile(60000, 1000, 1, 8));
        VoiceSettings s;
        s.files[1] = QStringLiteral("cq.wav");
        s.pttPort = QStringLiteral("1");
        voice.setSettings(s);
    }

    QStringList keyed() const
    {
        QStringList out;
        for (const auto& t : rec.transitions())
            out << QString::fromLatin1(t.signal == KeySignal::Rts ? "RTS" : "DTR")
                       + (t.down ? u'+' : u'-');
        return out;
    }
};

TEST_F(VoiceKeyerTest, PttDropsWhenTheDeviceSaysThePlaybackEnded)
{
    int f1 = 112;
    voice.FKeyPhone(f1);
    QStringList calls = sound.world.calls;
    calls.removeAll(QStringLiteral("close")); // of a device that played nothing yet
    EXPECT_EQ(calls, (QStringList{"open cq.wav", "play"}));
    EXPECT_EQ(keyed(), QStringList{"RTS+"});
    EXPECT_EQ(WindowRegistry::existing<PhoneFrm>(), nullptr);

    // However long the event loop runs, PTT stays while the file plays.
    settle();
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_EQ(keyed(), QStringList{"RTS+"});

    FakeWaveBackend::finishAll(sound.world);
    settle();
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_EQ(keyed(), (QStringList{"RTS+", "RTS-"}));
    EXPECT_FALSE(voice.pttKeyed());
}

TEST_F(VoiceKeyerTest, APromptPlaysOnItsOwnDeviceWithoutPtt)
{
    int f1 = 112;
    voice.FKeyPhone(f1);
    QSignalSpy ended(&voice, &VoiceKeyer::promptEnded);
    voice.playPrompt(Folders::workingFile(QStringLiteral("Call.wav")));
    EXPECT_TRUE(voice.promptPlaying());
    EXPECT_TRUE(voice.isPlaying()); // the message plays on
    EXPECT_EQ(keyed(), QStringList{"RTS+"});
    voice.stopPrompt();
    settle();
    EXPECT_FALSE(voice.promptPlaying());
    EXPECT_GE(ended.count(), 1);
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_EQ(keyed(), QStringList{"RTS+"});

    // Closing releases PTT before the device closes.
    voice.close();
    EXPECT_EQ(keyed(), (QStringList{"RTS+", "RTS-"}));
    EXPECT_FALSE(KeyingPorts::instance().holds(KeyingOwner::Ptt));
}

} // namespace
