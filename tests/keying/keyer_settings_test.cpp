// The keyers' settings files and their way into the keyer windows.

#include "common/EntryBox.h"
#include "common/WindowRegistry.h"
#include "keying/CWFrm.h"
#include "keying/CwKeyer.h"
#include "keying/VoiceKeyer.h"
#include "keying/KeyerSettings.h"
#include "keying/KeyingState.h"
#include "keying/PhoneFrm.h"
#include "keying/frmWinKey.h"
#include "support/KeyingTestSupport.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <limits>

using namespace zq;

namespace {

// Joins each value with CR LF and encodes the result as UTF-8, giving the bytes a settings file
// holds; for example {"\"TU\"", "0"} gives "\"TU\"\r\n0\r\n", and an empty list gives an empty
// array.
QByteArray lines(const QStringList& values)
{
    QByteArray out;
    for (const QString& v : values)
        out += (v + QStringLiteral("\r\n")).toUtf8();
    return out;
}

// A full CW.txt: messages, port 2, speed 22, F10/F11, word space -1,
// method `method`, address, echo 0, repeat `repeat`.
QStringList cwValues(const QString& method = QStringLiteral("5"),
                     const QString& repeat = QStringLiteral("\"1.5\""))
{
    // Positions 0 to 8 are the F1 to F9 messages, with F9 left empty. Positions 9 to 13 are port,
    // speed, F10, F11 and word space. Position 14 is the method, 15 the address, 16 the echo flag
    // and 17 the repeat delay in seconds. The method and echo are the only unquoted values.
    return {"\"CQ ZQ DE W5ABC\"", "\"TU\"", "\"3\"", "\"4\"", "\"5\"", "\"6\"", "\"7\"", "\"8\"",
            "\"\"", "\"2\"", "\"22\"", "\"F10 MSG\"", "\"F11 MSG\"", "\"-1\"", method,
            "\"&H278\"", "0", repeat};
}

// Thirteen values. Positions 0 to 8 are the wave files for F1 to F9. Position 9 is the text shown
// in Text[10]. Position 10 is the unquoted PTT line, 11 the pause in seconds, and 12 the address
// shown in Text[11].
QStringList waveValues(const QString& line = QStringLiteral("1"),
                       const QString& pause = QStringLiteral("\"2\""))
{
    return {"\"/snd/f1.wav\"", "\"/snd/f2.wav\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"",
            "\"/snd/f9.wav\"", "\"3\"", line, pause, "\"&H3BC\""};
}

} // namespace

TEST(CwSettingsFile, DesignValuesWriteAsEighteenLines)
{
    // Default settings: nine empty messages, speed "13", method 0 and echo 1 unquoted, address
    // "&H378" and repeat "0".
    const QByteArray expected = "\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                                "\"\"\r\n\"0\"\r\n\"13\"\r\n\"\"\r\n\"\"\r\n\"0\"\r\n0\r\n"
                                "\"&H378\"\r\n1\r\n\"0\"\r\n";
    EXPECT_EQ(formatCwSettings(CwSettings{}), expected);
}

TEST(CwSettingsFile, ReadsBackWhatWasWritten)
{
    CwSettings s;
    // Each message carries $ * ^ ! so the check shows these characters survive writing and reading
    // unchanged.
    for (int i = 1; i <= 14; ++i)
        s.Text[i] = QStringLiteral("V%1 $ * ^ !").arg(i);
    s.txtSpace = QStringLiteral("-8");
    s.CwKeyingMethod = 3;
    s.Check1 = 0;
    s.txtCWLoop = QStringLiteral("12");
    const CwSettingsRead r = parseCwSettings(formatCwSettings(s));
    ASSERT_TRUE(r.complete);
    EXPECT_EQ(r.valuesRead, 18);
    for (int i = 1; i <= 14; ++i)
        EXPECT_EQ(r.settings.Text[i], s.Text[i]) << i;
    EXPECT_EQ(r.settings.txtSpace, "-8");
    EXPECT_EQ(r.settings.CwKeyingMethod, 3);
    EXPECT_EQ(r.settings.Check1, 0);
    EXPECT_EQ(r.settings.txtCWLoop, "12");
    // The repeat delay is held in seconds and converted to milliseconds: "12" gives 12 * 1000 =
    // 12000.
    EXPECT_EQ(r.settings.repeatIntervalMs, 12000);
}

TEST(CwSettingsFile, ReadingStopsAtTheFirstMissingOrUnusableValue)
{
    struct Case {
        const char* what;
        QStringList values;
        int valuesRead;
        bool complete;
    };
    // Fourteen values end just before the method; fifteen end just after it.
    QStringList shortFile = cwValues().mid(0, 14);
    QStringList fifteen = cwValues().mid(0, 15);
    QStringList badMethod = cwValues(QStringLiteral("\"x\""));
    QStringList bigMethod = cwValues(QStringLiteral("256"));
    QStringList badEcho = cwValues();
    // Position 16 is the echo flag, which must be 0 or 1.
    badEcho[16] = QStringLiteral("2");
    QStringList badRepeat = cwValues(QStringLiteral("5"), QStringLiteral("\"soon\""));
    QStringList negativeRepeat = cwValues(QStringLiteral("5"), QStringLiteral("\"-1\""));
    // valuesRead counts the values taken before reading stops. A bad method stops the read at 14.
    // A bad echo flag stops it at 16. A bad repeat still counts all 18 values, but the file is
    // reported as incomplete.
    const Case cases[] = {
        {"14 lines", shortFile, 14, false},
        {"15 lines", fifteen, 15, false},
        {"method not a number", badMethod, 14, false},
        {"method beyond a byte", bigMethod, 14, false},
        {"echo neither 0 nor 1", badEcho, 16, false},
        {"repeat not a number", badRepeat, 18, false},
        {"negative repeat", negativeRepeat, 18, false},
        {"full file", cwValues(), 18, true},
    };
    for (const Case& c : cases) {
        const CwSettingsRead r = parseCwSettings(lines(c.values));
        EXPECT_EQ(r.valuesRead, c.valuesRead) << c.what;
        EXPECT_EQ(r.complete, c.complete) << c.what;
    }
    // "1.5" seconds becomes 1500 ms.
    EXPECT_EQ(parseCwSettings(lines(cwValues())).settings.repeatIntervalMs, 1500);
    // An incomplete file still hands back every value it read, here the method 5 from the
    // fifteenth line.
    EXPECT_EQ(parseCwSettings(lines(fifteen)).settings.CwKeyingMethod, 5);
}

TEST(CwSettingsFile, AnEmptyF9MessageComesBackAsVvvDe)
{
    const CwSettingsRead r = parseCwSettings(lines(cwValues()));
    // Only the empty F9 message is replaced by the default; other messages stay as read, so F8
    // keeps "8".
    EXPECT_EQ(r.settings.Text[9], "VVV DE ");
    EXPECT_EQ(r.settings.Text[8], "8");
    // Also when the file ends right after it.
    EXPECT_EQ(parseCwSettings(lines(cwValues().mid(0, 9))).settings.Text[9], "VVV DE ");
}

TEST(CwSettingsFile, AMessageOfOnlyUnwritableCharactersReadsAsItWritesBack)
{
    // A CR inside the quotes cannot be written back: it is not taken, so
    // the F9 message made only of it is empty, and "VVV DE ", at the first
    // reading already, and every later reading agrees.
    QStringList values = cwValues();
    // The CR is dropped from inside the quotes, so "CQ\rZQ" reads as "CQZQ", and a message made
    // only of a CR reads as empty.
    values[0] = QStringLiteral("\"CQ\rZQ\"");
    values[8] = QStringLiteral("\"\r\"");
    const CwSettingsRead r = parseCwSettings(lines(values));
    ASSERT_TRUE(r.complete);
    EXPECT_EQ(r.settings.Text[1], "CQZQ");
    EXPECT_EQ(r.settings.Text[9], "VVV DE ");
    // A second round of writing and reading changes none of the messages, so the first reading is
    // already stable.
    const CwSettingsRead again = parseCwSettings(formatCwSettings(r.settings));
    EXPECT_EQ(again.settings.Text, r.settings.Text);
}

TEST(ReadCWSettings, FillsTheKeyerWindowFromCwTxtWithoutShowingIt)
{
    test::TestEnv env;
    env.writeWorkFile("CW.txt", lines(cwValues()));
    // Loads the values into the keyer only. The window made on the next line takes its contents
    // from the keyer, which is why it is not loaded yet.
    ReadCWSettings();

    // The keyer takes the values; a window made later shows them.
    EXPECT_FALSE(WindowRegistry::isLoaded<CWFrm>());
    // DefaultInstance creates the window here, and it stays hidden.
    CWFrm* w = &DefaultInstance<CWFrm>();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "CW String Selections");
    EXPECT_EQ(w->Text[1]->text(), "CQ ZQ DE W5ABC");
    EXPECT_EQ(w->Text[9]->text(), "VVV DE ");
    EXPECT_EQ(w->Text[10]->text(), "2");
    EXPECT_EQ(w->Text[11]->text(), "22");
    EXPECT_EQ(w->Text[12]->text(), "F10 MSG");
    EXPECT_EQ(w->Text[13]->text(), "F11 MSG");
    EXPECT_EQ(w->Text[14]->text(), "&H278");
    EXPECT_EQ(w->txtSpace->text(), "-1");
    EXPECT_EQ(w->txtCWLoop->text(), "1.5");
    EXPECT_FALSE(w->Check1->isChecked());
    // The keyer's interval comes from the "1.5" second delay in the file.
    EXPECT_EQ(CwKeyer::instance().repeatIntervalMs(), 1500);
    // Loading the file sets the interval but does not start a repeat.
    EXPECT_FALSE(CwKeyer::instance().repeatPending());
    EXPECT_EQ(KeyingState::instance().CwKeyingMethod, 5);
    EXPECT_TRUE(w->Option5->isChecked());
    EXPECT_FALSE(w->Option4->isChecked());
    EXPECT_TRUE(env.prompt().calls().empty());

    // What the controls hold writes back as the file's values.
    const CwSettingsRead again = parseCwSettings(formatCwSettings(w->currentSettings()));
    EXPECT_TRUE(again.complete);
    EXPECT_EQ(again.settings.Text[1], "CQ ZQ DE W5ABC");
    EXPECT_EQ(again.settings.CwKeyingMethod, 5);
}

TEST(ReadCWSettings, MethodOptionsFollowTheStoredMethod)
{
    // The method and its button always agree, also for a file that ends
    // right after the method; a method the keyer does not know reads as none.
    struct Case {
        const char* method;
        int lines;
        const char* chosen; // option name checked afterwards
        int value;          // CwKeyingMethod afterwards
    };
    // Methods 0, 4 and 7 all check Option4 and leave CwKeyingMethod at 0. The 15-line cases end
    // right after the method, yet their button still matches.
    const Case cases[] = {{"1", 18, "Option1", 1}, {"2", 18, "Option2", 2},
                          {"3", 18, "Option3", 3}, {"0", 18, "Option4", 0},
                          {"5", 18, "Option5", 5}, {"7", 18, "Option4", 0},
                          {"4", 18, "Option4", 0}, {"2", 15, "Option2", 2},
                          {"5", 15, "Option5", 5}};
    for (const Case& c : cases) {
        // Each case gets a fresh TestEnv, so the file and window state of one case do not carry
        // into the next.
        SCOPED_TRACE(std::string(c.method) + " in " + std::to_string(c.lines) + " lines");
        test::TestEnv env;
        env.writeWorkFile("cw.txt", lines(cwValues(QString::fromLatin1(c.method)).mid(0, c.lines)));
        ReadCWSettings();
        CWFrm* w = &DefaultInstance<CWFrm>();
        for (QRadioButton* o : {w->Option1, w->Option2, w->Option3, w->Option4, w->Option5})
            EXPECT_EQ(o->isChecked(), o->objectName() == QLatin1String(c.chosen))
                << o->objectName().toStdString();
        EXPECT_EQ(KeyingState::instance().CwKeyingMethod, c.value);
        // "WinKey" shows its set-up button.
        EXPECT_EQ(w->cmdConfWinkey->isVisibleTo(w), c.value == 5);
    }
}

TEST(ReadCWSettings, AShortFileKeepsTheLaterDesignValues)
{
    test::TestEnv env;
    // The file stops before the method, so the method, address, echo flag and repeat delay keep
    // their defaults: 0 with Option4, "&H378", checked and "0".
    env.writeWorkFile("cw.txt", lines(cwValues().mid(0, 14)));
    ReadCWSettings();
    // The keyer takes the values; a window made later shows them.
    EXPECT_FALSE(WindowRegistry::isLoaded<CWFrm>());
    CWFrm* w = &DefaultInstance<CWFrm>();
    EXPECT_EQ(w->Text[1]->text(), "CQ ZQ DE W5ABC");
    EXPECT_EQ(w->Text[10]->text(), "2");
    EXPECT_EQ(w->Text[11]->text(), "22");
    EXPECT_EQ(w->txtSpace->text(), "-1");
    EXPECT_EQ(KeyingState::instance().CwKeyingMethod, 0);
    EXPECT_TRUE(w->Option4->isChecked());
    EXPECT_EQ(w->Text[14]->text(), "&H378");
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_EQ(w->txtCWLoop->text(), "0");
    EXPECT_EQ(CwKeyer::instance().repeatIntervalMs(), 0);
    EXPECT_TRUE(env.prompt().calls().empty());
}

TEST(ReadCWSettings, AMissingFileIsSilentAndLoadsNoWindow)
{
    test::TestEnv env;
    // With no file nothing is reported, and a window made afterwards shows the default speed of
    // "13".
    ReadCWSettings();
    EXPECT_FALSE(WindowRegistry::isLoaded<CWFrm>());
    EXPECT_TRUE(env.prompt().calls().empty());
    EXPECT_EQ(DefaultInstance<CWFrm>().Text[11]->text(), "13");
}

TEST(WaveSettingsFile, WritesThirteenLinesWithTrimmedPaths)
{
    PhoneSettings s;
    // Leading and trailing blanks are trimmed from the wave path when it is written, while
    // Text[10] keeps its blank as " 2". PttLine is written unquoted.
    s.Text[1] = QStringLiteral("  /snd/cq.wav ");
    s.Text[10] = QStringLiteral(" 2");
    s.PttLine = 2;
    s.txtPHLoop = QStringLiteral("1.5");
    const QByteArray expected = "\"/snd/cq.wav\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                                "\"\"\r\n\"\"\r\n\" 2\"\r\n2\r\n\"1.5\"\r\n\"&H378\"\r\n";
    EXPECT_EQ(formatPhoneSettings(s), expected);
    // The written bytes read back as a complete file, and a "1.5" second pause becomes 1500 ms.
    const PhoneSettingsRead r = parsePhoneSettings(expected);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.settings.Text[1], "/snd/cq.wav");
    EXPECT_EQ(r.settings.PttLine, 2);
    EXPECT_EQ(r.settings.repeatIntervalMs, 1500);
}

TEST(WaveSettingsFile, PauseAndShortFiles)
{
    struct Case {
        const char* what;
        QStringList values;
        int valuesRead;
        bool complete;
        const char* pause;
        int intervalMs;
    };
    // A negative or non-numeric pause stops the read at 11 values, and a non-numeric PTT line
    // stops it at 10; both leave the pause at "0". Twelve values do include the pause, so that
    // case keeps 2000 ms even though the file is incomplete. A 90-second pause is not capped.
    const Case cases[] = {
        {"pause of 2 s", waveValues(), 13, true, "2", 2000},
        {"pause of 1.5 s", waveValues("1", "\"1.5\""), 13, true, "1.5", 1500},
        {"pause of 90 s taken as it stands", waveValues("1", "\"90\""), 13, true, "90", 90000},
        {"negative pause is a bad value", waveValues("1", "\"-3\""), 11, false, "0", 0},
        {"pause not a number", waveValues("1", "\"abc\""), 11, false, "0", 0},
        {"PTT line not a number", waveValues("\"x\""), 10, false, "0", 0},
        {"12 lines", waveValues().mid(0, 12), 12, false, "2", 2000},
        {"empty file", {}, 0, false, "0", 0},
    };
    for (const Case& c : cases) {
        const PhoneSettingsRead r = parsePhoneSettings(lines(c.values));
        EXPECT_EQ(r.valuesRead, c.valuesRead) << c.what;
        EXPECT_EQ(r.complete, c.complete) << c.what;
        EXPECT_EQ(r.settings.txtPHLoop, c.pause) << c.what;
        EXPECT_EQ(r.settings.repeatIntervalMs, c.intervalMs) << c.what;
    }
}

TEST(LoadWaveSettings, FillsTheVoiceKeyerWindowWithoutShowingIt)
{
    test::TestEnv env;
    env.writeWorkFile("wave2.txt", lines(waveValues()));
    EXPECT_EQ(LoadWaveSettings(), WaveSettingsLoad::Ok);
    EXPECT_FALSE(WindowRegistry::isLoaded<PhoneFrm>());
    PhoneFrm* w = &DefaultInstance<PhoneFrm>();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Phone Wave Selections");
    EXPECT_EQ(w->Text[1]->text(), "/snd/f1.wav");
    EXPECT_EQ(w->Text[9]->text(), "/snd/f9.wav");
    EXPECT_EQ(w->Text[10]->text(), "3");
    EXPECT_EQ(w->Text[11]->text(), "&H3BC");
    EXPECT_TRUE(w->Option2->isChecked());
    EXPECT_EQ(w->txtPHLoop->text(), "2");
    EXPECT_EQ(VoiceKeyer::instance().repeatIntervalMs(), 2000);
    EXPECT_FALSE(VoiceKeyer::instance().repeatPending());
    // Writing the window's settings reproduces the input bytes exactly.
    EXPECT_EQ(formatPhoneSettings(w->currentSettings()), lines(waveValues()));
}

TEST(LoadWaveSettings, WaveFileNamesAreTakenWithoutBlanksAroundThem)
{
    // Blanks inside the quotes of a wave file name are dropped as Done
    // drops them; the other texts stay as they stand.
    test::TestEnv env;
    QStringList values = waveValues();
    // A leading blank, a trailing blank and a trailing tab are trimmed from the wave names. The
    // blank before "3" in Text[10] is kept.
    values[0] = QStringLiteral("\" /snd/f1.wav \"");
    values[8] = QStringLiteral("\"/snd/f9.wav\t\"");
    values[9] = QStringLiteral("\" 3\"");
    env.writeWorkFile("wave2.txt", lines(values));
    EXPECT_EQ(LoadWaveSettings(), WaveSettingsLoad::Ok);
    EXPECT_FALSE(WindowRegistry::isLoaded<PhoneFrm>());
    PhoneFrm* w = &DefaultInstance<PhoneFrm>();
    EXPECT_EQ(w->Text[1]->text(), "/snd/f1.wav");
    EXPECT_EQ(w->Text[9]->text(), "/snd/f9.wav");
    EXPECT_EQ(w->Text[10]->text(), " 3");
    const PhoneSettingsRead r = parsePhoneSettings(lines(values));
    // The trimmed names survive writing and reading back unchanged.
    EXPECT_EQ(parsePhoneSettings(formatPhoneSettings(r.settings)).settings.Text, r.settings.Text);
}

TEST(LoadWaveSettings, AnUnknownPttLineLeavesTheChoice)
{
    test::TestEnv env;
    env.writeWorkFile("wave2.txt", lines(waveValues("5")));
    EXPECT_EQ(LoadWaveSettings(), WaveSettingsLoad::Ok);
    EXPECT_FALSE(WindowRegistry::isLoaded<PhoneFrm>());
    PhoneFrm* w = &DefaultInstance<PhoneFrm>();
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_FALSE(w->Option2->isChecked());
    EXPECT_FALSE(w->Option3->isChecked());
}

TEST(LoadWaveSettings, MissingAndShortFiles)
{
    {
        test::TestEnv env;
        // With no file the result is Missing and no window is loaded.
        EXPECT_EQ(LoadWaveSettings(), WaveSettingsLoad::Missing);
        EXPECT_FALSE(WindowRegistry::isLoaded<PhoneFrm>());
    }
    {
        test::TestEnv env;
        // Ten values cover the nine wave names and the Text[10] value. The result is Failed, yet
        // the values read still reach the window, and the PTT line, pause and address keep their
        // defaults.
        env.writeWorkFile("wave2.txt", lines(waveValues().mid(0, 10)));
        EXPECT_EQ(LoadWaveSettings(), WaveSettingsLoad::Failed);
        PhoneFrm* w = &DefaultInstance<PhoneFrm>();
        EXPECT_EQ(w->Text[10]->text(), "3");
        EXPECT_TRUE(w->Option1->isChecked());
        EXPECT_EQ(w->txtPHLoop->text(), "0");
        EXPECT_EQ(w->Text[11]->text(), "&H378");
    }
}

TEST(KeyerRepeat, F1StartsTheRepeatWithTheTypedDelay)
{
    // A delay too long for a timer takes the longest interval a timer has.
    const struct {
        const char* delay;
        int intervalMs;
    } cases[] = {{"2", 2000}, {"3000000", std::numeric_limits<int>::max()}};
    for (const auto& c : cases) {
        test::TestEnv env;
        test::RecordedKeying rec;
        // Method 1 gives F1 a key line to send on; with method 0 nothing would be keyed.
        KeyingState::instance().CwKeyingMethod = 1;
        CWFrm& cw = DefaultInstance<CWFrm>();
        // The message and delay are typed into the window's own controls, and F1 takes the delay
        // from the txtCWLoop box.
        cw.Text[1]->setText("E");
        cw.txtCWLoop->setText(c.delay);
        int f1 = 112;
        CwKeyer::instance().FKeyCW(f1);
        // After F1 is sent, the repeat is waiting out its delay.
        EXPECT_TRUE(CwKeyer::instance().repeatPending()) << c.delay;
        EXPECT_EQ(CwKeyer::instance().repeatIntervalMs(), c.intervalMs) << c.delay;

    }
}
