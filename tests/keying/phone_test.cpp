// The voice keyer and its window: playing the function-key messages with
// push-to-talk on recording key lines and a fake wave device, the end of
// playback, the automatic repeat, the PTT port, Browse, Done and
// wave2.txt, and a machine without sound output.

#include "common/EntryBox.h"
#include "common/ModalShow.h"
#include "common/WindowRegistry.h"
#include "keying/CWFrm.h"
#include "keying/KeyingState.h"
#include "keying/PhoneFrm.h"
#include "keying/VoiceKeyer.h"
#include "platform/KeyingPorts.h"
#include "platform/SafeFile.h"
#include "platform/WaveDevice.h"
#include "support/FakeWaveBackend.h"
#include "support/KeyingTestSupport.h"
#include "support/RefusedPort.h"
#include "support/TestEnv.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zq;
using namespace zq::test;

namespace {

class PhoneTest : public ::testing::Test {
protected:
    TestEnv env;
    RecordedKeying rec;
    FakeWaveBackend::Install sound;
    KeyingState& ks = KeyingState::instance();
    PhoneFrm& phone = DefaultInstance<PhoneFrm>();
    VoiceKeyer& voice = VoiceKeyer::instance();
    QStringList modal;

    void SetUp() override
    {
        setModalShowHandlerForTesting([this](QWidget& w) { modal << w.objectName(); });
        env.writeWorkFile("cq.wav", makeWaveFile(60000, 1000, 1, 8));
        env.writeWorkFile("exch.wav", makeWaveFile(60000, 1000, 1, 8));
        phone.Text[1]->setText("cq.wav");
        phone.Text[2]->setText("exch.wav");
    }

    void key(int code) { voice.FKeyPhone(code); }

    // The device calls since the last look, without the "close" that
    // starts every key press.
    QStringList calls()
    {
        QStringList out = sound.world.calls;
        out.removeAll(QStringLiteral("close"));
        sound.world.calls.clear();
        return out;
    }

    // The device's end reaches the keyer (it comes through the event loop).
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The file plays to its end and the device says so.
    void endPlayback()
    {
        FakeWaveBackend::finishAll(sound.world);
        settle();
    }

    // Every key-line change so far: "RTS+", "DTR-", "P3" (parallel 3) ...
    QStringList keyed() const
    {
        QStringList out;
        for (const auto& t : rec.transitions()) {
            if (t.parallelValue)
                out << QStringLiteral("P%1").arg(t.parallelValue);
            else
                out << QString::fromLatin1(t.signal == KeySignal::Rts ? "RTS" : "DTR")
                           + (t.down ? u'+' : u'-');
        }
        return out;
    }
};

TEST_F(PhoneTest, AKeyPlaysItsFileWithPttOnTheChosenLines)
{
    struct Case {
        const char* line; // the option chosen
        const char* port;
        QStringList keyedWhilePlaying;
        QStringList releasedAtEnd;
    };
    const Case cases[] = {
        {"RTS", "1", {"RTS+"}, {"RTS-"}},
        {"DTR", "1", {"DTR+"}, {"DTR-"}},
        {"Parallel", "1", {"RTS+", "P3"}, {"RTS-", "P2"}},
        {"Parallel", "0", {"P3"}, {"P2"}},
        {"RTS", "0", {}, {}},
        {"RTS", "&H2", {"RTS+"}, {"RTS-"}}, // a port number in hexadecimal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " port " + c.port);
        (QString(c.line) == "DTR" ? phone.Option2 : QString(c.line) == "RTS" ? phone.Option1
                                                                             : phone.Option3)
            ->setChecked(true);
        phone.Text[10]->setText(c.port);
        rec.restart();
        calls();
        key(113);
        EXPECT_EQ(calls(), (QStringList{"open exch.wav", "play"}));
        EXPECT_TRUE(voice.isPlaying());
        EXPECT_EQ(keyed(), c.keyedWhilePlaying);
        settle(); // still playing: nothing changes
        EXPECT_EQ(keyed(), c.keyedWhilePlaying);
        endPlayback();
        EXPECT_FALSE(voice.isPlaying());
        EXPECT_EQ(keyed(), c.keyedWhilePlaying + c.releasedAtEnd);
        EXPECT_FALSE(voice.repeatActive());
    }
    // The design address "&H378" is the parallel port keyed.
    EXPECT_EQ(rec.openedPorts().back(), KeyLinePort::parallel("&H378"));
    EXPECT_TRUE(env.prompt().messageTexts().isEmpty());
}

TEST_F(PhoneTest, AnEmptyBoxOrAnOtherKeyStopsTheMessageAndKeysNothing)
{
    phone.Text[10]->setText("1");
    key(112);
    EXPECT_EQ(keyed(), QStringList{"RTS+"});
    // A key whose box is empty (or blanks) stops the message; its end
    // releases PTT.
    phone.Text[3]->setText("   ");
    sound.world.calls.clear();
    key(114);
    EXPECT_EQ(sound.world.calls, QStringList{"close"}); // the message stops
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_EQ(keyed(), QStringList{"RTS+"});
    settle();
    EXPECT_EQ(keyed(), (QStringList{"RTS+", "RTS-"}));

    // Codes outside F1..F9 do nothing.
    for (int code : {111, 121, 27}) {
        calls();
        key(code);
        EXPECT_TRUE(sound.world.calls.isEmpty()) << code;
    }
}

TEST_F(PhoneTest, AKeyDuringPlaybackChangesTheMessageWithPttHeld)
{
    phone.Text[10]->setText("1");
    key(112);
    key(113);
    EXPECT_EQ(voice.fileName(), "exch.wav");
    EXPECT_EQ(keyed(), (QStringList{"RTS+", "RTS+"})); // raised again, never dropped
    endPlayback();
    EXPECT_EQ(keyed().mid(2), QStringList{"RTS-"});
    settle();
    EXPECT_EQ(keyed().mid(2), QStringList{"RTS-"}); // dropped once, stays down
}

TEST_F(PhoneTest, EscStopsTheMessageAndItsEndReleasesPtt)
{
    phone.Text[10]->setText("1");
    key(112);
    calls();
    voice.stop(); // what Esc in the log window does
    EXPECT_EQ(calls(), QStringList{"stop"});
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_EQ(keyed(), QStringList{"RTS+"});
    settle();
    EXPECT_EQ(keyed(), (QStringList{"RTS+", "RTS-"}));
}

TEST_F(PhoneTest, TheRepeatPause)
{
    struct Case {
        const char* typed;
        const char* boxAfterLeaving;
        int intervalMs;
    };
    const Case cases[] = {
        {"1.5", "1.5", 1500}, {"0", "0", 0}, {"60", "0", 0}, {"59.9", "59.9", 59900}, {"", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        voice.endRepeat();
        phone.txtPHLoop->setText(c.typed);
        phone.txtPHLoop_LostFocus();
        EXPECT_EQ(phone.txtPHLoop->text(), c.boxAfterLeaving);
        EXPECT_EQ(voice.repeatIntervalMs(), c.intervalMs);
        key(112);
        EXPECT_EQ(voice.repeatActive(), c.intervalMs > 0);
        voice.endRepeat();
        endPlayback();
    }

    // The pause runs from the end of the message, then F1 plays again with
    // PTT, and again after each end, until a key of the log window.
    phone.Text[10]->setText("1");
    phone.txtPHLoop->setText("0.05");
    phone.txtPHLoop_LostFocus();
    key(112);
    calls();
    rec.restart();
    for (int round = 0; round < 2; ++round) {
        endPlayback();
        QStringList replayed;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            replayed += calls();
            return replayed.contains(QStringLiteral("play"));
        }));
        EXPECT_EQ(replayed, (QStringList{"open cq.wav", "play"}));
    }
    EXPECT_EQ(keyed(), (QStringList{"RTS-", "RTS+", "RTS-", "RTS+"}));
    phone.Text[10]->setText("0");

    // Test starts the repeat too, exactly as F1.
    voice.stop();
    voice.endRepeat();
    phone.Command11->click();
    EXPECT_TRUE(voice.repeatActive());
    EXPECT_TRUE(voice.isPlaying());

    // A pause that is not a number: F1 plays nothing, the other keys play.
    voice.stop();
    phone.txtPHLoop->setText("x");
    calls();
    key(112);
    EXPECT_EQ(calls(), QStringList{});
    key(113);
    EXPECT_TRUE(voice.isPlaying());
}

TEST_F(PhoneTest, ThePttPort)
{
    // Not a number: no key plays.
    phone.Text[10]->setText("COM1");
    key(113);
    EXPECT_EQ(calls(), QStringList{});

    // Leaving the box: a text that is not a number becomes "0" and opens
    // nothing; "0" closes no port that is open.
    phone.Text10_LostFocus();
    EXPECT_EQ(phone.Text[10]->text(), "0");
    EXPECT_TRUE(rec.openedPorts().empty());
    phone.Text[10]->setText("3");
    phone.Text10_LostFocus();
    EXPECT_TRUE(KeyingPorts::instance().holds(KeyingOwner::Ptt));
    phone.Text[10]->setText("0");
    phone.Text10_LostFocus();
    EXPECT_TRUE(KeyingPorts::instance().holds(KeyingOwner::Ptt));

    // A port number takes the port from the CW key line.
    KeyingPorts::instance().claimLine(KeyingOwner::CwKeyLine, KeyLinePort::serial(1));
    phone.Text[10]->setText("2");
    phone.Text10_LostFocus();
    EXPECT_FALSE(KeyingPorts::instance().holds(KeyingOwner::CwKeyLine));
    EXPECT_EQ(KeyingPorts::instance().line(KeyingOwner::Ptt)->port(), KeyLinePort::serial(2));
    EXPECT_TRUE(env.prompt().messageTexts().isEmpty());
}

TEST_F(PhoneTest, APortThatCannotBeOpenedIsReportedAndTheFileStillPlays)
{
    KeyingPorts::setOpenerForTesting([](const KeyLinePort&, QString* error, QString*) {
        if (error)
            *error = "no such device";
        return std::unique_ptr<KeyLine>();
    });
    phone.Text[10]->setText("7");
    key(112);
    EXPECT_EQ(env.prompt().messageTitles(), QStringList{"Invalid port."});
    EXPECT_EQ(env.prompt().messageTexts(),
              QStringList{"The port you have selected for Phone keying is invalid.  Please "
                          "select another or enter 0 for none."});
    EXPECT_EQ(env.prompt().beeps(), 1);
    EXPECT_EQ(modal, QStringList{"PhoneFrm"}); // hidden: shown to put the port right
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_TRUE(keyed().isEmpty());
}

// A PTT port the operator may not open: the message says why after its own
// text, naming the device, its group and the fix.
TEST_F(PhoneTest, ARefusedPortIsReportedWithWhyAndTheFix)
{
    RefusedPort refused;
    ASSERT_TRUE(refused.ok());
    env.writeWorkFile("ComPorts.txt", ("7=" + refused.device() + "\n").toUtf8());
    RecordedKeying real(true); // the real key lines behind the recorder
    phone.Text[10]->setText("7");
    refused.asRefusedUser([&] { phone.Text10_LostFocus(); });
    EXPECT_EQ(env.prompt().messageTitles(), QStringList{"Invalid port."});
    EXPECT_EQ(env.prompt().messageTexts(),
              QStringList{"The port you have selected for Phone keying is invalid.  Please select "
                          "another or enter 0 for none.\n\n"
                          + refusal(refused)});
    EXPECT_FALSE(KeyingPorts::instance().holds(KeyingOwner::Ptt));
}

TEST_F(PhoneTest, PttIsNeverLeftKeyed)
{
    // Settings changed during playback: the lines raised are dropped.
    phone.Text[10]->setText("1");
    phone.Option3->setChecked(true);
    key(112);
    phone.Option2->setChecked(true);
    phone.Text[10]->setText("0");
    phone.Text[11]->setText("&H278");
    endPlayback();
    EXPECT_EQ(keyed(), (QStringList{"RTS+", "P3", "RTS-", "P2"}));

    // A parallel address that is not a number after the serial line was
    // raised: PTT dropped, nothing played.
    rec.restart();
    phone.Text[10]->setText("1");
    phone.Option3->setChecked(true);
    phone.Text[11]->setText("LPT1");
    calls();
    key(113);
    EXPECT_EQ(keyed(), (QStringList{"RTS+", "RTS-"}));
    EXPECT_EQ(calls(), QStringList{});
    settle();
    EXPECT_EQ(keyed(), (QStringList{"RTS+", "RTS-"})); // it stays down

    // Another keyer taking the port while a file plays drops the line.
    rec.restart();
    phone.Option1->setChecked(true);
    key(113);
    KeyingPorts::instance().claimLine(KeyingOwner::CwKeyLine, KeyLinePort::serial(1));
    EXPECT_EQ(keyed(), (QStringList{"RTS+", "RTS-"}));
    endPlayback();
    EXPECT_EQ(keyed(), (QStringList{"RTS+", "RTS-"})); // the end drops nothing twice
}

TEST_F(PhoneTest, ClosingTheWindowKeepsTheMessageUnderWayAndItsPtt)
{
    // The keyer is the station's: its window going changes nothing it does.
    phone.Text[10]->setText("1");
    phone.txtPHLoop->setText("2");
    phone.txtPHLoop_LostFocus();
    key(112);
    EXPECT_EQ(keyed(), QStringList{"RTS+"});
    calls();
    WindowRegistry::unload<PhoneFrm>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(keyed(), QStringList{"RTS+"});
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_EQ(calls(), QStringList{});
    endPlayback();
    EXPECT_EQ(keyed(), (QStringList{"RTS+", "RTS-"}));
    EXPECT_TRUE(voice.repeatActive()); // F1 repeats after its pause

    // A window made again shows the keyer's settings.
    PhoneFrm& again = DefaultInstance<PhoneFrm>();
    EXPECT_EQ(again.Text[1]->text(), "cq.wav");
    EXPECT_EQ(again.Text[10]->text(), "1");
    EXPECT_EQ(again.txtPHLoop->text(), "2");
    EXPECT_EQ(voice.repeatIntervalMs(), 2000);
    voice.endRepeat();
}

TEST_F(PhoneTest, ClosingTheKeyerDropsPttBeforeTheDeviceCloses)
{
    int callsWhenDropped = -1;
    KeyingPorts::setOpenerForTesting([&](const KeyLinePort& port, QString*, QString*) {
        auto line = std::make_unique<RecordingKeyLine>(port);
        line->setOnTransition([&](const RecordingKeyLine::Transition& t) {
            if (!t.down && callsWhenDropped < 0)
                callsWhenDropped = static_cast<int>(sound.world.calls.size());
        });
        return line;
    });
    phone.Text[10]->setText("1");
    key(112);
    sound.world.calls.clear();
    voice.close();
    EXPECT_EQ(callsWhenDropped, 0);
    EXPECT_EQ(sound.world.calls, QStringList{"close"});
    EXPECT_FALSE(KeyingPorts::instance().holds(KeyingOwner::Ptt));
}

TEST_F(PhoneTest, DoneWritesWave2AndHidesTheWindow)
{
    phone.show();
    for (int i = 1; i <= 9; ++i)
        phone.Text[i]->setText(QStringLiteral(" /snd/f%1.wav ").arg(i));
    phone.Text[5]->setText("");
    phone.Text[10]->setText("2");
    phone.Option2->setChecked(true);
    phone.txtPHLoop->setText("1.5");
    phone.Text[11]->setText("&H278");
    phone.Command1->click();
    EXPECT_FALSE(phone.isVisible());
    const QByteArray expected = "\"/snd/f1.wav\"\r\n\"/snd/f2.wav\"\r\n\"/snd/f3.wav\"\r\n"
                                "\"/snd/f4.wav\"\r\n\"\"\r\n\"/snd/f6.wav\"\r\n\"/snd/f7.wav\"\r\n"
                                "\"/snd/f8.wav\"\r\n\"/snd/f9.wav\"\r\n\"2\"\r\n1\r\n\"1.5\"\r\n"
                                "\"&H278\"\r\n";
    EXPECT_EQ(env.readWorkFile("wave2.txt"), expected);
    EXPECT_EQ(expected.count("\r\n"), 13);

    // A failed write is reported, the old file stays whole, the window hides.
    phone.show();
    phone.Text[1]->setText("/other.wav");
    setWriteFaultForTesting([](const QString& p) { return p.endsWith("wave2.txt"); });
    phone.Command1->click();
    setWriteFaultForTesting(nullptr);
    EXPECT_FALSE(phone.isVisible());
    EXPECT_EQ(env.readWorkFile("wave2.txt"), expected);
    EXPECT_EQ(env.prompt().messageTitles(), QStringList{"Unable to write file."});
}

TEST_F(PhoneTest, BrowseAndTheKeyFilters)
{
    env.prompt().answerFile("/snd/my cq.wav");
    phone.Browse[4]->click(); // Command5
    EXPECT_EQ(phone.Browse[4]->objectName(), "Command5");
    EXPECT_EQ(phone.Text[4]->text(), "/snd/my cq.wav");
    ASSERT_EQ(env.prompt().callsOf(ScriptedPrompt::Kind::OpenFile).size(), 1u);
    EXPECT_EQ(env.prompt().callsOf(ScriptedPrompt::Kind::OpenFile)[0].filter, "(*.wav)");
    // Cancel beeps; the box keeps its text.
    phone.Browse[4]->click();
    EXPECT_EQ(phone.Text[4]->text(), "/snd/my cq.wav");
    EXPECT_EQ(env.prompt().beeps(), 1);

    phone.show();
    phone.txtPHLoop->setText("");
    QTest::keyClicks(phone.txtPHLoop, "1a.5-");
    EXPECT_EQ(phone.txtPHLoop->text(), "1.5");
    phone.Text[11]->setText("");
    QTest::keyClicks(phone.Text[11], "&h3\"7b");
    EXPECT_EQ(phone.Text[11]->text(), "&H37B");
}

TEST_F(PhoneTest, WithoutSoundOutputToldOnceThePttIsReleased)
{
    QSignalSpy failed(&voice, &VoiceKeyer::deviceFailed);
    sound.world.failPlay = true;
    phone.Text[10]->setText("1");
    for (int i = 0; i < 2; ++i) {
        key(112);
        EXPECT_FALSE(voice.isPlaying());
        settle();
        EXPECT_EQ(keyed().size(), 2 * (i + 1));
        EXPECT_EQ(keyed().value(2 * i + 1), QStringLiteral("RTS-"));
    }
    EXPECT_EQ(keyed(), (QStringList{"RTS+", "RTS-", "RTS+", "RTS-"}));
    // Said once, naming what is missing; no message box.
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].toString(),
              "No sound output was found. Voice keying and voice navigation play "
              "through the desktop's sound server (PulseAudio, or PipeWire with its "
              "PulseAudio service), and none answers: the wave file cannot be "
              "played.");
    EXPECT_TRUE(env.prompt().messageTexts().isEmpty());
}

TEST_F(PhoneTest, APttLineThatRefusesItsControlSendsNothingAndIsToldOnce)
{
    // The ports open, but their devices refuse to change the line: the
    // message is not played, nothing stays keyed, the repeat ends, and the
    // failure is told once until a line keys again.
    QSignalSpy failed(&voice, &VoiceKeyer::deviceFailed);
    QSignalSpy back(&voice, &VoiceKeyer::deviceBack);
    phone.txtPHLoop->setText("0.05");
    phone.txtPHLoop_LostFocus();
    rec.refuseLineControl(true);
    const struct {
        const char* option;
        const char* port;
        const char* told;
    } cases[] = {
        {"DTR", "1", "The PTT line (serial port 1, DTR line) cannot be keyed: the message was not sent."},
        {"Parallel", "0", "The PTT line (parallel port &H378) cannot be keyed: the message was not sent."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        (c.option[0] == 'D' ? phone.Option2 : phone.Option3)->click();
        phone.Text[10]->setText(c.port);
        const qsizetype before = failed.size();
        for (int i = 0; i < 2; ++i) {
            calls();
            key(112);
            EXPECT_EQ(calls(), QStringList{});
            settle();
            EXPECT_FALSE(voice.repeatActive());
            EXPECT_FALSE(voice.pttKeyed());
        }
        ASSERT_EQ(failed.size(), before + 1);
        EXPECT_EQ(failed.back()[0].toString(), QString::fromLatin1(c.told));
        EXPECT_TRUE(rec.transitions().empty());

        rec.refuseLineControl(false);
        voice.endRepeat();
        key(113);
        EXPECT_TRUE(voice.isPlaying());
        ASSERT_EQ(back.size(), failed.size());
        EXPECT_EQ(back.back()[0].toString(), "The PTT line works again.");
        endPlayback();
        rec.restart();
        rec.refuseLineControl(true);
    }
    EXPECT_TRUE(env.prompt().messageTexts().isEmpty());
}

TEST_F(PhoneTest, ASoundOutputThatFailsDropsPttEndsTheRepeatAndIsToldOnceUntilItIsBack)
{
    // The real backend on a sound server that refuses to start, goes away
    // 100 ms into the message, or takes the message and never plays it.
    // PTT drops (the hung one at its bound), the F1 repeat ends, and the
    // failure is told once however often it happens, until a message has
    // been heard whole again.
    using Fault = FakeServerOutput::Fault;
    Fault fault = Fault::None;
    FakeServerOutput::Record record;
    setWaveBackendFactoryForTesting([&] {
        return makeAudioSinkBackend([&](const WaveFormat& f, QString*) {
            return std::make_unique<FakeServerOutput>(f, std::chrono::milliseconds(0),
                                                      std::chrono::milliseconds(0), record, fault,
                                                      std::chrono::milliseconds(100));
        });
    });
    QSignalSpy failed(&voice, &VoiceKeyer::deviceFailed);
    QSignalSpy back(&voice, &VoiceKeyer::deviceBack);
    env.writeWorkFile("short.wav", makeWaveFile(300, 8000, 1, 16));
    phone.Text[1]->setText("short.wav");
    phone.Text[10]->setText("1");
    phone.txtPHLoop->setText("0.05");
    phone.txtPHLoop_LostFocus();
    auto f1Released = [&] {
        rec.restart();
        key(112);
        EXPECT_EQ(keyed().value(0), QStringLiteral("RTS+"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return keyed().size() == 2; }, 5000));
        EXPECT_EQ(keyed(), (QStringList{"RTS+", "RTS-"}));
    };
    const struct {
        Fault fault;
        const char* told;
    } cases[] = {
        {Fault::FailsToStart, "The sound output would not start: the wave file was not played."},
        {Fault::Vanishes, "The sound output went away: the wave file was cut off."},
        {Fault::Hangs, "The sound output did not finish the wave file in time: it was cut off."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        fault = c.fault;
        const qsizetype before = failed.size();
        for (int i = 0; i < 2; ++i) {
            f1Released();
            EXPECT_FALSE(voice.repeatActive());
            EXPECT_FALSE(voice.pttKeyed());
        }
        ASSERT_EQ(failed.size(), before + 1); // once
        EXPECT_EQ(failed.back()[0].toString(), QString::fromLatin1(c.told));

        // Back: a message heard whole; the repeat works again.
        fault = Fault::None;
        const qsizetype backBefore = back.size();
        f1Released();
        ASSERT_EQ(back.size(), backBefore + 1);
        EXPECT_EQ(back.back()[0].toString(), "The sound output works again.");
        EXPECT_TRUE(voice.repeatActive());
        EXPECT_TRUE(QTest::qWaitFor([&] { return keyed().size() == 3; }, 5000)); // repeated
        voice.endRepeat();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !voice.pttKeyed(); }, 5000));
    }
    EXPECT_TRUE(env.prompt().messageTexts().isEmpty());
    setWaveBackendFactoryForTesting({});
}

} // namespace

TEST_F(PhoneTest, PttDropsOnceTheSoundHasBeenHeardToItsEnd)
{
    // The real backend on a sound server that starts the message 300 ms late
    // and whose output goes Idle (all data handed over) 200 ms before the
    // last sample is heard: PTT drops when the play position has reached
    // the file's end, not at Idle.
    FakeServerOutput::Record heard;
    setWaveBackendFactoryForTesting([&heard] {
        return makeAudioSinkBackend([&heard](const WaveFormat& f, QString*) {
            return std::make_unique<FakeServerOutput>(f, std::chrono::milliseconds(300),
                                                      std::chrono::milliseconds(200), heard);
        });
    });
    env.writeWorkFile("short.wav", makeWaveFile(400, 8000, 1, 16));
    phone.Text[1]->setText("short.wav");
    phone.Text[10]->setText("1");
    key(112);
    ASSERT_EQ(keyed(), QStringList{"RTS+"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyed().size() == 2; }, 3000));
    EXPECT_EQ(keyed(), (QStringList{"RTS+", "RTS-"}));
    EXPECT_EQ(heard.stops, 1);
    EXPECT_GE(heard.positionAtStop, 400000 - 5000); // heard to its end
}

TEST(PhoneRealBackend, WithoutASoundDeviceFailsCleanlyWithOneMessage)
{
    if (!QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "this machine has a sound output";
    TestEnv env;
    env.writeWorkFile("cq.wav", makeWaveFile(300));
    PhoneFrm& phone = DefaultInstance<PhoneFrm>();
    QSignalSpy failed(&VoiceKeyer::instance(), &VoiceKeyer::deviceFailed);
    phone.Text[1]->setText("cq.wav");
    for (int i = 0; i < 2; ++i) {
        int f1 = 112;
        VoiceKeyer::instance().FKeyPhone(f1);
        EXPECT_FALSE(VoiceKeyer::instance().isPlaying());
        for (int j = 0; j < 3; ++j)
            QCoreApplication::processEvents(); // the device's end
        EXPECT_FALSE(VoiceKeyer::instance().pttKeyed());
    }
    ASSERT_EQ(failed.size(), 1); // told once
    EXPECT_EQ(failed[0][0].toString(), WaveDevice::noOutputReason());
    EXPECT_TRUE(env.prompt().messageTexts().isEmpty());
}
