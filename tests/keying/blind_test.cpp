// Voice navigation: the prompts, the bounded wait for a prompt's end, the
// level's announcements at load and on click, Done and QSOpref.txt, the
// shipped prompt files.

#include "platform/Folders.h"
#include "common/WindowRegistry.h"
#include "keying/BlindFrm.h"
#include "keying/VoiceKeyer.h"
#include "logstore/StationSettings.h"
#include "platform/WaveDevice.h"
#include "support/FakeWaveBackend.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zq;
using namespace zq::test;
using std::chrono::milliseconds;

namespace {

// The eight prompt names. SetUp writes each one lower-cased with a ".wav" ending, and the
// shipped-prompt test looks each one up upper-cased, so both sides depend on the file lookup
// ignoring case.
const char* const kPrompts[] = {"NavEn", "NavDis", "Call", "RstSnt",
                                "SerNum", "County", "SPC", "Dupe"};

// The cases give the rule. The limit is the length plus 4250 ms, with zero and negative lengths
// both giving 4250. For example 800 + 4250 = 5050. The limit is capped at 6000 ms, which 1750
// already reaches (1750 + 4250) and which 1800 and 60000 keep.
TEST(PromptWait, BoundedByThePlaybackBoundPlusAMarginAtMostSixSeconds)
{
    const struct {
        int lengthMs, limitMs;
    } cases[] = {{0, 4250}, {-20, 4250}, {800, 5050}, {1750, 6000}, {1800, 6000}, {60000, 6000}};
    for (const auto& c : cases)
        EXPECT_EQ(promptWaitLimit(milliseconds(c.lengthMs)), milliseconds(c.limitMs))
            << c.lengthMs;
}

class BlindTest : public ::testing::Test {
protected:
    TestEnv env;
    FakeWaveBackend::Install sound;
    StationSettings& st = StationSettings::instance();

    void SetUp() override
    {
        // Pointing the working directory at this test's own folder is what lets
        // Folders::workingFile and BlindKeyPhone find the files written next. Each file is 100 ms
        // long, as the promptLength check in the wait test confirms.
        Folders::instance().WorkingDirectory = env.workDir();
        for (const char* p : kPrompts)
            env.writeWorkFile(QString::fromLatin1(p).toLower() + ".wav",
                              makeWaveFile(100, 1000, 1, 8));
    }
    // The prompts opened since the last call, in order.
    QStringList opened()
    {
        // Only the "open " entries are kept, with their five-character prefix dropped and the file
        // name left whole. The log is then cleared so the next call sees only newer opens.
        QStringList out;
        for (const QString& c : sound.world.calls)
            if (c.startsWith("open "))
                out << c.mid(5);
        sound.world.calls.clear();
        return out;
    }
};

// Level 0 selects Option1 and says NavDis. Level 1 selects Option2 and says NavEn and then Call.
// Level 2 selects Option3 and says only NavEn. Level 3 matches no option and stays silent.
TEST_F(BlindTest, LoadingAnnouncesTheStoredLevel)
{
    const struct {
        int level;
        const char* checked; // the option selected, "" for none
        QStringList prompts;
    } cases[] = {
        {0, "Option1", {"navdis.wav"}},
        {1, "Option2", {"naven.wav", "call.wav"}},
        {2, "Option3", {"naven.wav"}},
        {3, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        st.VoiceNavigationLevel = static_cast<uint8_t>(c.level);
        BlindFrm& b = DefaultInstance<BlindFrm>();
        EXPECT_EQ(opened(), c.prompts);
        QStringList checked;
        for (QRadioButton* o : {b.Option1, b.Option2, b.Option3})
            if (o->isChecked())
                checked << o->objectName();
        EXPECT_EQ(checked.join(""), c.checked);
        EXPECT_EQ(b.Label7->text(),
                  "Put the audio wave files in this program's working directory: " + env.workDir());
        // "Call Only" waited for NavEn to end before Call.
        if (c.level == 1)
            EXPECT_EQ(VoiceKeyer::instance().promptFileName(), Folders::workingFile("Call.wav"));
        // After unloading, the last logged call is "close" whenever a prompt was opened. With no
        // prompt the log is empty, and value() at index -1 returns an empty string, which is what
        // the "" expectation compares.
        WindowRegistry::unload<BlindFrm>();
        EXPECT_EQ(sound.world.calls.value(sound.world.calls.size() - 1), c.prompts.isEmpty() ? "" : "close");
        sound.world.calls.clear();
    }
    EXPECT_TRUE(env.prompt().messageTexts().isEmpty());
}

TEST_F(BlindTest, ANewPromptCutsTheLastOneAndMissingFilesAreSilent)
{
    // This 60000 ms county prompt is still playing when SerNum is asked for, so the log must show
    // it closed before the new file is opened and played.
    env.writeWorkFile("county.wav", makeWaveFile(60000, 1000, 1, 8));
    BlindFrm& b = DefaultInstance<BlindFrm>();
    opened();
    b.BlindKeyPhone("County");
    EXPECT_TRUE(VoiceKeyer::instance().promptPlaying());
    sound.world.calls.clear();
    b.BlindKeyPhone("SerNum");
    EXPECT_EQ(sound.world.calls, (QStringList{"close", "open sernum.wav", "play"}));

    // With rstsnt.wav gone, BlindKeyPhone plays nothing and raises no message, and the wait that
    // follows has nothing to wait for.
    QFile::remove(env.workPath("rstsnt.wav"));
    b.BlindKeyPhone("RstSnt");
    EXPECT_FALSE(VoiceKeyer::instance().promptPlaying());
    b.waitForPromptEnd(); // ends at once
    EXPECT_TRUE(env.prompt().messageTexts().isEmpty());
}

TEST_F(BlindTest, OptionsAnnounceAndDoneStoresTheLevel)
{
    st.VoiceNavigationLevel = 3; // no option selected
    BlindFrm& b = DefaultInstance<BlindFrm>();
    b.show();
    // Done with stored level 3 and no option selected stores level 0.
    b.Command1->click();
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(st.VoiceNavigationLevel, 0);

    b.Option3->click();
    EXPECT_EQ(opened(), QStringList{"naven.wav"});
    EXPECT_EQ(st.VoiceNavigationLevel, 0); // only Done changes the level
    b.Option2->click();
    EXPECT_EQ(opened(), (QStringList{"naven.wav", "call.wav"}));
    b.Option1->click();
    EXPECT_EQ(opened(), QStringList{"navdis.wav"});
    b.Option3->click();
    b.Command1->click();
    EXPECT_EQ(st.VoiceNavigationLevel, 2);
    // The level is stored as its own line in QSOpref.txt. Index 21 is the twenty-second line.
    const QList<QByteArray> lines = env.readWorkFile("QSOpref.txt").split('\n');
    ASSERT_GT(lines.size(), 22);
    EXPECT_EQ(lines[21].trimmed(), "2");
}

TEST_F(BlindTest, TheWaitEndsWithThePromptAndTheProgramsTimersWaitForIt)
{
    BlindFrm& b = DefaultInstance<BlindFrm>();
    b.BlindKeyPhone("Dupe");
    // A timer of the program that comes due meanwhile fires once the prompt
    // has ended.
    int ranWhilePlaying = 0, ran = 0;
    // This timer is due after 1 ms, well inside the 100 ms prompt. It must not run inside
    // waitForPromptEnd, only at the next processEvents, and by then the prompt has ended, so it
    // never counts a playing prompt.
    QTimer::singleShot(1, [&] {
        ++ran;
        ranWhilePlaying += VoiceKeyer::instance().promptPlaying();
    });
    b.waitForPromptEnd();
    EXPECT_FALSE(VoiceKeyer::instance().promptPlaying());
    EXPECT_EQ(ran, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ranWhilePlaying, 0);
    EXPECT_EQ(VoiceKeyer::instance().promptLength(), milliseconds(100));
}

TEST_F(BlindTest, CallOnlyPlaysNavEnWholeThoughTheSoundServerIsSlowToStart)
{
    // The sound is heard only 700 ms after play: the wait lasts until the
    // device has played it out, so Call does not cut NavEn off.
    st.VoiceNavigationLevel = 3;
    BlindFrm& b = DefaultInstance<BlindFrm>();
    opened();
    // The fake records in "cut" a prompt that is closed before it has been played out. An empty
    // cut after the 700 ms delay shows that NavEn finished before Call started.
    sound.world.startDelay = milliseconds(700);
    b.Option2->click();
    EXPECT_EQ(opened(), (QStringList{"naven.wav", "call.wav"}));
    EXPECT_TRUE(sound.world.cut.isEmpty()) << sound.world.cut.join(",").toStdString();
}

TEST(ShippedPrompts, EightShortWaveFilesFoundWithoutRegardToCase)
{
    TestEnv env;
    for (const char* p : kPrompts) {
        SCOPED_TRACE(p);
        // Each shipped file is seeded and then opened under an upper-case name. Its length must
        // lie between 200 ms and PromptWaitCap, so that one wait can always cover it.
        env.seedDataFile(QString::fromLatin1(p) + ".wav");
        WaveDevice dev;
        dev.FileName = Folders::workingFile(QString::fromLatin1(p).toUpper() + ".WAV");
        const auto length = dev.fileLength();
        EXPECT_GT(length, milliseconds(200));
        EXPECT_LT(length, PromptWaitCap);
    }
}

} // namespace
