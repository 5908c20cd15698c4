// The station set-up dialog, driven offscreen with typed keys.

#include "common/EntryBox.h"
#include "entry/LogTimes.h"
#include "common/WindowRegistry.h"
#include "keying/CWFrm.h"
#include "keying/CwKeyer.h"
#include "keying/VoiceKeyer.h"
#include "keying/KeyingState.h"
#include "keying/PhoneFrm.h"
#include "logstore/PositionTables.h"
#include "logstore/PrefFile.h"
#include "logstore/StationSettings.h"
#include "logwindow/Infrm.h"
#include "logwindow/Outfrm.h"
#include "platform/Folders.h"
#include "startup/SharedPrefs.h"
#include "startup/StationSetupEntry.h"
#include "startup/UtcOffsetCheck.h"
#include "startup/frmStationID.h"
#include "common/ProgramEnd.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace zq;
using Kind = ScriptedPrompt::Kind;

namespace {

// Text of the message shown for each settings or table file that fails to load; tests compare the
// list of message texts against it, one entry per failing file.
const QString kLoadFailure = QStringLiteral("Error opening file");
// Title of that message, compared exactly as the dialog passes it to the prompt.
const QString kLoadFailureTitle = QStringLiteral("Error opeining file");

// Each test gets a fresh TestEnv whose work folder, clock and scripted prompt stand in for the
// machine, then drives the set-up dialog through ShowStationSetup.
class StationSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Seeds the country and state tables so the dialog's table load succeeds; tests that want
        // a load failure remove or overwrite these files afterwards.
        env.seedDataFile("arrlpre2.txt");
        env.seedDataFile("states.txt");
        // Loading the shared preferences does not create the file: the close-without-Done test
        // expects it to be absent, so its presence after Done comes from the dialog's own write.
        LoadSharedPrefs(sharedFile());
        // The stored offset and the clock agree unless a test says otherwise.
        env.clock().setLocalOffset(0);
    }

    QString sharedFile() const
    {
        // Done writes this XML file, and several tests read it back byte for byte.
        return Folders::instance().SharedDirectory + QStringLiteral("/SharedUserPreferences.xml");
    }

    // Writes QSOpref.txt holding the given settings.
    void writePrefs(const StationSettings& s)
    {
        // The given settings sit in the singleton only while formatPrefFile() renders them; the
        // earlier settings are then put back, so the dialog must read the values from the file.
        StationSettings kept = StationSettings::instance();
        StationSettings::instance() = s;
        env.writeWorkFile("QSOpref.txt", formatPrefFile());
        StationSettings::instance() = kept;
    }

    frmStationID& open()
    {
        // ShowStationSetup runs the whole start-up path (file loads, UTC check, showing the
        // dialog); the dialog is then looked up in the registry.
        ShowStationSetup();
        frmStationID* d = WindowRegistry::existing<frmStationID>();
        // ASSERT_ macros need a function returning void, so a missing dialog is only reported
        // here.
        EXPECT_NE(d, nullptr);
        return *d;
    }

    // Texts of the message boxes shown through the scripted prompt, in the order they were shown.
    QStringList messages() { return env.prompt().messageTexts(); }

    test::TestEnv env;
};

// Builds a settings file from values that already carry their quotes, each ending in CR LF as the
// stored files do; e.g. {"\"CQ\"", "2"} gives "\"CQ\"\r\n2\r\n".
QByteArray fileLines(const QStringList& values)
{
    QByteArray out;
    for (const QString& v : values)
        out += (v + QStringLiteral("\r\n")).toUtf8();
    return out;
}

} // namespace

TEST_F(StationSetup, FirstRunLoadsTheTablesSilentlyAndShowsDefaults)
{
    frmStationID& d = open();
    EXPECT_EQ(d.windowTitle(), " Setup Information");
    EXPECT_TRUE(d.isVisible());
    // A missing QSOpref.txt on a first run raises no prompt at all, unlike the short file in a
    // later test.
    EXPECT_TRUE(env.prompt().calls().empty());

    // More than 300 countries come from the seeded arrlpre2.txt, and entry 50 of the state table
    // is filled from states.txt.
    EXPECT_GT(CountryTable::instance().CountryCount, 300);
    EXPECT_FALSE(StateTable::instance().StateCode[50].isEmpty());
    EXPECT_FALSE(WindowRegistry::isLoaded<PhoneFrm>());
    EXPECT_FALSE(WindowRegistry::isLoaded<CWFrm>());

    EXPECT_EQ(d.Text[1]->text(), "");
    EXPECT_EQ(d.Text[6]->text(), "0");
    EXPECT_EQ(d.Text[3]->text(), "0");
    EXPECT_EQ(d.Text[4]->text(), "0");
    // Fields 10 to 12 and their labels are hidden but still hold values: a later test finds the
    // stored name in Text[10].
    for (int i = 1; i <= 9; ++i)
        EXPECT_TRUE(d.Text[i]->isVisible()) << i;
    for (int i = 10; i <= 12; ++i) {
        EXPECT_FALSE(d.Text[i]->isVisible()) << i;
        EXPECT_FALSE(d.Label[i]->isVisible()) << i;
    }
    EXPECT_EQ(d.Label[1]->text(), "Please Enter your Call Sign:");
    EXPECT_EQ(d.Label[6]->text(), "Hours added for UTC:");
    EXPECT_EQ(d.Command1->text(), "Done");

    // Out of state by default: "No" chosen and the rover frame unavailable.
    EXPECT_TRUE(d.Option2->isChecked());
    // The rover frame stays disabled while Option2 ("No" to the in-state question) is checked;
    // Option3 is the rover "No".
    EXPECT_FALSE(d.Frame2->isEnabled());
    EXPECT_TRUE(d.Option3->isChecked());

    // The home state's party is chosen, in bold; the others cannot be chosen.
    int chosen = -1;
    // Scans every state option for the checked one; each option shows a two-letter code.
    for (int i = 0; i < frmStationID::StateOptionCount; ++i) {
        QRadioButton* o = d.optState[i];
        EXPECT_EQ(o->text().size(), 2);
        if (o->isChecked())
            chosen = i;
    }
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(d.optState[chosen]->text(), "ZQ");
    EXPECT_TRUE(d.optState[chosen]->font().bold());
    EXPECT_TRUE(d.optState[chosen]->isEnabled());
    // (chosen + 1) % 50 picks the next option and wraps to 0 when chosen is 49, to check that
    // another party is neither enabled nor bold.
    EXPECT_FALSE(d.optState[(chosen + 1) % 50]->isEnabled());
    EXPECT_FALSE(d.optState[(chosen + 1) % 50]->font().bold());
}

TEST_F(StationSetup, FirstRunDoneStoresZerosAndOpensTheOutOfStateWindow)
{
    frmStationID& d = open();
    QTest::mouseClick(d.Command1, Qt::LeftButton);

    EXPECT_FALSE(WindowRegistry::isLoaded<frmStationID>());
    EXPECT_TRUE(WindowRegistry::isLoaded<Outfrm>());
    EXPECT_FALSE(WindowRegistry::isLoaded<Infrm>());
    const StationSettings& s = StationSettings::instance();
    // OutOfStateFlag is 1 because Option2 was checked by default.
    EXPECT_EQ(s.OutOfStateFlag, 1);
    EXPECT_EQ(s.HomeStateCode, "ZQ");
    EXPECT_EQ(s.UtcOffsetHours, 0.f);
    // The written file equals formatPrefFile() of the settings now in memory, so what is stored
    // matches what is held.
    EXPECT_EQ(env.readWorkFile("QSOpref.txt"), formatPrefFile());
    EXPECT_TRUE(QFile::exists(sharedFile()));
}

TEST_F(StationSetup, DoneWritesTheTypedStationAndOpensTheInStateWindow)
{
    frmStationID& d = open();
    // Typed in lower case; the field's key filter upper-cases it, as the expected file shows.
    QTest::keyClicks(d.Text[1], "w5abc");
    QTest::keyClicks(d.Text[5], "zq");
    QTest::keyClicks(d.Text[8], "cedar falls");
    // Selecting the default "0" makes the typed 5 replace it instead of joining it.
    d.Text[6]->selectAll();
    QTest::keyClicks(d.Text[6], "5");
    // Typing the full country name fills longitude 97, latitude 38 and continent NA from the table
    // row.
    QTest::keyClicks(d.Text[2], "USA");
    EXPECT_EQ(d.Text[2]->text(), "USA");
    EXPECT_EQ(d.Text[3]->text(), "97");
    EXPECT_EQ(d.Text[4]->text(), "38");
    EXPECT_EQ(d.Text[7]->text(), "NA");
    QTest::keyClicks(d.Text[9], "stx");
    QTest::mouseClick(d.Option1, Qt::LeftButton);
    ASSERT_TRUE(d.Option1->isChecked());
    QTest::mouseClick(d.Command1, Qt::LeftButton);

    // Strings are written quoted and numbers bare; the eleventh line, 5, is the UTC offset, the
    // same index 10 that a later test reads back.
    const QByteArray expected = "\"W5ABC\"\r\n\"ZQ\"\r\n\"USA\"\r\n\"STX\"\r\n\"\"\r\n\"\"\r\n"
                                "\"Cedar Falls\"\r\n\"\"\r\n\"PH\"\r\n\"20\"\r\n5\r\n97\r\n38\r\n"
                                "\"NA\"\r\n100\r\n16711680\r\n0\r\n0\r\n\"ZQ\"\r\n0\r\n0\r\n0\r\n"
                                "\"None\"\r\n0\r\n0\r\n";
    EXPECT_EQ(env.readWorkFile("QSOpref.txt"), expected);

    QFile shared(sharedFile());
    ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
    // The shared XML holds a subset of the settings, in fixed order and with CR LF endings.
    EXPECT_EQ(shared.readAll(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
              "<OWN_CALL>W5ABC</OWN_CALL>\r\n"
              "<OWN_SPC>ZQ</OWN_SPC>\r\n"
              "<OWN_UTC>5</OWN_UTC>\r\n"
              "<OWN_COUNTY>Cedar Falls</OWN_COUNTY>\r\n"
              "<OWN_COUNTRY>USA</OWN_COUNTRY>\r\n"
              "<OWN_LONGITUDE>97</OWN_LONGITUDE>\r\n"
              "<OWN_LATITUDE>38</OWN_LATITUDE>\r\n"
              "<OWN_CONTINENT>NA</OWN_CONTINENT>\r\n"
              "<OWN_ARRL_SECTION>STX</OWN_ARRL_SECTION>\r\n");

    EXPECT_TRUE(WindowRegistry::isLoaded<Infrm>());
    EXPECT_FALSE(WindowRegistry::isLoaded<Outfrm>());
    EXPECT_FALSE(WindowRegistry::isLoaded<frmStationID>());
}

TEST_F(StationSetup, DoneReplacesNonNumbersByZeroAndKeepsHiddenValues)
{
    StationSettings s;
    s.OwnName = "Pat";
    s.OwnCategory = "SINGLE-OP";
    s.OwnCity = "Oakridge";
    // The name, category and city have no visible field, so they reach the dialog only through the
    // file.
    writePrefs(s);
    frmStationID& d = open();
    EXPECT_EQ(d.Text[10]->text(), "Pat");
    // setText bypasses the key filters and puts in texts that cannot be read as numbers; Done
    // stores each of them as 0.
    d.Text[6]->setText("-");
    d.Text[3]->setText(".");
    d.Text[4]->setText("1/2");
    d.Text[3]->setText(".");
    QTest::keyClick(d.Text[1], Qt::Key_Return); // Enter in a field runs Done

    const StationSettings& now = StationSettings::instance();
    EXPECT_EQ(now.UtcOffsetHours, 0.f);
    EXPECT_EQ(now.OwnLongitude, 0.f);
    EXPECT_EQ(now.OwnLatitude, 0.f);
    QFile shared(sharedFile());
    ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
    const QByteArray xml = shared.readAll();
    EXPECT_TRUE(xml.contains("<OWN_UTC>0</OWN_UTC>\r\n<OWN_COUNTY>"));
    EXPECT_TRUE(xml.contains("<OWN_LONGITUDE>0</OWN_LONGITUDE>\r\n<OWN_LATITUDE>0</OWN_LATITUDE>"));
    // Values held in hidden fields come through Done unchanged.
    EXPECT_EQ(now.OwnName, "Pat");
    EXPECT_EQ(now.OwnCategory, "SINGLE-OP");
    EXPECT_EQ(now.OwnCity, "Oakridge");
    EXPECT_FALSE(WindowRegistry::isLoaded<frmStationID>());
}

TEST_F(StationSetup, StoredChoicesAndTheYesNoRoverOptions)
{
    StationSettings s;
    s.OutOfStateFlag = 0;
    s.RoverFlag = 1;
    writePrefs(s);
    frmStationID& d = open();
    EXPECT_TRUE(d.Option1->isChecked());
    EXPECT_TRUE(d.Option4->isChecked());
    EXPECT_TRUE(d.Frame2->isEnabled());

    // Choosing No unchecks rover Yes, checks rover No and disables both the frame and Option4, so
    // a rover cannot be set while out of state.
    QTest::mouseClick(d.Option2, Qt::LeftButton);
    EXPECT_TRUE(d.Option2->isChecked());
    EXPECT_FALSE(d.Option4->isChecked());
    EXPECT_TRUE(d.Option3->isChecked());
    EXPECT_FALSE(d.Frame2->isEnabled());
    EXPECT_FALSE(d.Option4->isEnabled());

    // Choosing Yes enables the frame again but does not bring back the rover choice; Option4 must
    // be clicked.
    QTest::mouseClick(d.Option1, Qt::LeftButton);
    EXPECT_TRUE(d.Frame2->isEnabled());
    EXPECT_TRUE(d.Option4->isEnabled());
    QTest::mouseClick(d.Option4, Qt::LeftButton);
    EXPECT_TRUE(d.Option4->isChecked());

    QTest::mouseClick(d.Command1, Qt::LeftButton);
    EXPECT_EQ(StationSettings::instance().OutOfStateFlag, 0);
    EXPECT_EQ(StationSettings::instance().RoverFlag, 1);
}

// "Are you in Carvonia?" answers Up and Down as it answers Left and Right.
TEST_F(StationSetup, UpAndDownChangeTheInCarvoniaChoiceAsLeftAndRightDo)
{
    StationSettings s;
    s.OutOfStateFlag = 0;
    writePrefs(s);
    frmStationID& d = open();
    // The window must be active for focus changes to take effect.
    test::showActive(d);
    d.Option1->setFocus();
    ASSERT_TRUE(d.Option1->hasFocus());
    // Down moves focus to Option2 and checks it, which disables the rover frame just as a click
    // does.
    QTest::keyClick(d.Option1, Qt::Key_Down);
    EXPECT_TRUE(d.Option2->hasFocus());
    EXPECT_TRUE(d.Option2->isChecked());
    EXPECT_FALSE(d.Frame2->isEnabled());
    QTest::keyClick(d.Option2, Qt::Key_Up);
    EXPECT_TRUE(d.Option1->hasFocus());
    EXPECT_TRUE(d.Option1->isChecked());
    EXPECT_TRUE(d.Frame2->isEnabled());
}

TEST_F(StationSetup, KeyFiltersOfTheFields)
{
    frmStationID& d = open();
    struct Case {
        int box;
        const char* typed;
        const char* shown;
    };
    // Field 6 keeps digits, '-' and '.', up to 7 characters, so "12345678" loses its last digit;
    // field 4 also keeps '/' but drops ','; field 8 capitalises each word, even after two blanks.
    const Case cases[] = {
        {1, "w5abc/p", "W5ABC/P"},
        {5, "zq", "ZQ"},
        {7, "na", "NA"},
        {9, "stx", "STX"},
        {6, "-5.5a", "-5.5"},
        {6, "12345678", "1234567"}, // at most 7 characters
        {3, "x97.25", "97.25"},
        {4, "-38/,", "-38/"},
        {8, "cedar falls", "Cedar Falls"},
        {8, "mc kinley", "Mc Kinley"},
        {8, "two  blanks", "Two  Blanks"},
    };
    for (const Case& c : cases) {
        d.Text[c.box]->clear();
        QTest::keyClicks(d.Text[c.box], c.typed);
        EXPECT_EQ(d.Text[c.box]->text(), c.shown) << c.typed;
    }
    // A letter typed at the start of the county is upper-cased too.
    d.Text[8]->setText("ake");
    d.Text[8]->setCursorPosition(0);
    QTest::keyClicks(d.Text[8], "l");
    EXPECT_EQ(d.Text[8]->text(), "Lake");
    // No Enter was pressed, so the dialog stays open.
    EXPECT_TRUE(WindowRegistry::isLoaded<frmStationID>());
}

TEST_F(StationSetup, LeavingTheUtcFieldWithoutANumberBeepsAndStays)
{
    frmStationID& d = open();
    // The focus-out check needs an active window.
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));

    // None of these reads as a number: "" is empty and "5-" has the minus at the end; each one
    // gives one beep and keeps focus in field 6.
    for (const char* text : {"-", ".", "", "5-"}) {
        env.prompt().clear();
        d.Text[6]->setFocus();
        // Lets the focus change arrive before it is checked.
        QApplication::processEvents();
        ASSERT_TRUE(d.Text[6]->hasFocus());
        d.Text[6]->setText(QString::fromLatin1(text));
        QTest::keyClick(d.Text[6], Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(env.prompt().beeps(), 1) << text;
        EXPECT_TRUE(d.Text[6]->hasFocus()) << text;
    }

    env.prompt().clear();
    // A valid number gives no beep, and focus moves on to Text[2], the next field.
    d.Text[6]->setText("-5.5");
    QTest::keyClick(d.Text[6], Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(env.prompt().beeps(), 0);
    EXPECT_TRUE(d.Text[2]->hasFocus());
}

TEST_F(StationSetup, CountryCompletionFromTheLaterRowOfTheTable)
{
    QFile::remove(env.workPath("arrlpre2.txt"));
    // Each row holds prefix, name and continent, then the two values shown in Text[3] and Text[4];
    // "Alpha" and "Alpine" share the start "A".
    env.writeWorkFile("arrlpre2.txt",
                      "\"A\",\"Alpha\",\"EU\",-1.5,50,14,27,0\r\n"
                      "\"B\",\"Bravo\",\"AF\",-20,10,35,46,0\r\n"
                      "\"C\",\"Alpine\",\"AS\",-100.25,-20.5,24,44,0\r\n");
    frmStationID& d = open();
    EntryBox* box = d.Text[2];

    // "a" matches both Alpha and Alpine, and completion takes the later row, Alpine; the added
    // tail "lpine" is selected so the next letters overwrite it.
    QTest::keyClicks(box, "a");
    EXPECT_EQ(box->text(), "Alpine");
    EXPECT_EQ(box->selectedText(), "lpine");
    EXPECT_EQ(d.Text[3]->text(), "-100.25");
    EXPECT_EQ(d.Text[4]->text(), "-20.5");
    EXPECT_EQ(d.Text[7]->text(), "AS");

    // "Alph" typed over the selection matches only Alpha, which completes with "a" selected and
    // refills all three fields.
    QTest::keyClicks(box, "lph");
    EXPECT_EQ(box->text(), "Alpha");
    EXPECT_EQ(box->selectedText(), "a");
    EXPECT_EQ(d.Text[3]->text(), "-1.5");
    EXPECT_EQ(d.Text[4]->text(), "50");
    EXPECT_EQ(d.Text[7]->text(), "EU");

    // No country begins so: the letter goes in and nothing else changes.
    box->clear();
    // With no match the letter is shown upper-cased, and the continent keeps Alpha's EU.
    QTest::keyClicks(box, "x");
    EXPECT_EQ(box->text(), "X");
    EXPECT_EQ(d.Text[7]->text(), "EU");

    // Enter does not run Done here.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(WindowRegistry::isLoaded<frmStationID>());
    EXPECT_FALSE(WindowRegistry::isLoaded<Outfrm>());
}

// A QSOpref.txt cut short is reported once, and the other start-up loads still run.
TEST_F(StationSetup, AShortPreferencesFileIsReportedAndTheOtherStepsStillRun)
{
    StationSettings s;
    s.OwnCall = "K5XYZ";
    s.CurrentBand = "40";
    // The offset sits on the eleventh line, past the cut, so field 6 shows "0".
    s.UtcOffsetHours = 3; // beyond the 10 lines written
    writePrefs(s);
    const QByteArray full = env.readWorkFile("QSOpref.txt");
    QByteArray tenLines;
    int ends = 0;
    // Copies the bytes up to and including the tenth LF.
    for (char c : full) {
        tenLines += c;
        if (c == '\n' && ++ends == 10)
            break;
    }
    env.writeWorkFile("QSOpref.txt", tenLines);
    env.writeWorkFile("wave2.txt", fileLines({"\"/snd/f1.wav\"", "\"\"", "\"\"", "\"\"", "\"\"",
                                              "\"\"", "\"\"", "\"\"", "\"\"", "\"0\"", "2",
                                              "\"2\"", "\"&H378\""}));
    // Restarting makes the station read the files again at start-up.
    env.restartStation();

    frmStationID& d = open();
    // The only failure reported is the short QSOpref.txt; its first ten lines (call sign, band)
    // are still used.
    EXPECT_EQ(messages(), QStringList{kLoadFailure});
    EXPECT_EQ(env.prompt().messageTitles(), QStringList{kLoadFailureTitle});
    EXPECT_EQ(d.Text[1]->text(), "K5XYZ");
    EXPECT_EQ(StationSettings::instance().CurrentBand, "40");
    EXPECT_EQ(d.Text[6]->text(), "0");
    EXPECT_GT(CountryTable::instance().CountryCount, 300);
    EXPECT_FALSE(StateTable::instance().StateCode[50].isEmpty());
    PhoneFrm* phone = &DefaultInstance<PhoneFrm>();
    EXPECT_EQ(phone->Text[1]->text(), "/snd/f1.wav");
    EXPECT_TRUE(phone->Option3->isChecked());
    // The values in wave2.txt reach the voice keyer, here as a repeat interval of 2000 ms.
    EXPECT_EQ(VoiceKeyer::instance().repeatIntervalMs(), 2000);
    // DefaultInstance makes the window without showing it.
    EXPECT_FALSE(phone->isVisible());
}

TEST_F(StationSetup, EachDamagedFileIsReportedOnceAndTheRestLoads)
{
    // states.txt is removed and wave2.txt cut to one line, while cw.txt is complete.
    QFile::remove(env.workPath("states.txt"));
    env.writeWorkFile("wave2.txt", "\"/snd/f1.wav\"\r\n");
    env.writeWorkFile("cw.txt", fileLines({"\"CQ\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"",
                                           "\"\"", "\"\"", "\"\"", "\"0\"", "\"25\""}));
    StationSettings s;
    s.OwnCall = "N0CALL";
    writePrefs(s);
    env.restartStation();

    frmStationID& d = open();
    EXPECT_EQ(messages(), (QStringList{kLoadFailure, kLoadFailure})); // states.txt, wave2.txt
    EXPECT_GT(CountryTable::instance().CountryCount, 300);
    // With states.txt missing, the state table stays empty.
    EXPECT_TRUE(StateTable::instance().StateCode[1].isEmpty());
    // The single line that did load from wave2.txt is kept.
    EXPECT_EQ(DefaultInstance<PhoneFrm>().Text[1]->text(), "/snd/f1.wav");
    CWFrm* cw = &DefaultInstance<CWFrm>();
    EXPECT_EQ(cw->Text[1]->text(), "CQ");
    EXPECT_EQ(cw->Text[11]->text(), "25");
    EXPECT_EQ(d.Text[1]->text(), "N0CALL");
}

TEST_F(StationSetup, KeyerSettingsFilesFillTheKeyers)
{
    env.writeWorkFile("wave2.txt", fileLines({"\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"",
                                              "\"\"", "\"/snd/f9.wav\"", "\"1\"", "1", "\"0\"",
                                              "\"&H278\""}));
    env.writeWorkFile("CW.txt", fileLines({"\"CQ ZQ\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"",
                                           "\"\"", "\"\"", "\"1\"", "\"28\"", "\"\"", "\"\"", "\"0\"",
                                           "2", "\"&H378\"", "1", "\"3\""}));
    env.restartStation();
    open();
    // Both files are complete, so no prompt appears.
    EXPECT_TRUE(env.prompt().calls().empty());
    // The keyers hold the values; their windows, made later, show them.
    EXPECT_FALSE(WindowRegistry::isLoaded<PhoneFrm>());
    EXPECT_FALSE(WindowRegistry::isLoaded<CWFrm>());
    PhoneFrm* phone = &DefaultInstance<PhoneFrm>();
    CWFrm* cw = &DefaultInstance<CWFrm>();
    EXPECT_EQ(phone->Text[9]->text(), "/snd/f9.wav");
    EXPECT_TRUE(phone->Option2->isChecked());
    EXPECT_EQ(cw->Text[1]->text(), "CQ ZQ");
    // The ninth entry in CW.txt is empty, yet Text[9] shows "VVV DE ".
    EXPECT_EQ(cw->Text[9]->text(), "VVV DE ");
    EXPECT_EQ(cw->Text[11]->text(), "28");
    EXPECT_TRUE(cw->Option2->isChecked());
    // CW.txt gives a 3000 ms repeat interval and keying method 2.
    EXPECT_EQ(CwKeyer::instance().repeatIntervalMs(), 3000);
    EXPECT_EQ(KeyingState::instance().CwKeyingMethod, 2);
    EXPECT_FALSE(cw->isVisible());
    EXPECT_FALSE(phone->isVisible());
}

// The stored offset is 6 while the clock gives 5, so the start-up check asks the question.
class UtcOffsetQuestion : public StationSetup {
protected:
    void SetUp() override
    {
        StationSetup::SetUp();
        StationSettings s;
        s.UtcOffsetHours = 6;
        writePrefs(s);
        // The file bytes are kept to show that Cancel or a bad answer writes nothing.
        stored = env.readWorkFile("QSOpref.txt");
        env.clock().setLocalOffset(-5 * 3600); // UTC minus local: 300 minutes
    }
    QByteArray stored;
};

TEST_F(UtcOffsetQuestion, OffersTheClocksOffsetAndCancelKeepsTheStoredOne)
{
    env.prompt().answerInputCancel();
    frmStationID& d = open();
    const auto inputs = env.prompt().callsOf(Kind::Input);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].title, "Update the Local Time / UTC Offset?");
    // The recommended answer is 18:30 UTC minus 13:30 local, which is 5 hours.
    EXPECT_EQ(inputs[0].defaultAnswer, "5");
    EXPECT_EQ(inputs[0].text,
              "Would you like to adjust the UTC offset in this program for your local time "
              "setting?\r\n\r\nCurrent System Time: 18:30\r\n\r\nCurrent Local Time: 13:30"
              "\r\n\r\nRecommended Offset Setting: 5\r\n\r\nCurrent Offset Setting: 6\r\n\r\n"
              "Please click OK to accept the recommended change or Cancel to keep the "
              "current setting.");
    // Cancel keeps the stored 6, both in memory and in field 6.
    EXPECT_EQ(StationSettings::instance().UtcOffsetHours, 6.f);
    EXPECT_EQ(d.Text[6]->text(), "6");
    EXPECT_EQ(env.readWorkFile("QSOpref.txt"), stored);
}

TEST_F(UtcOffsetQuestion, AcceptingStoresAndSavesTheAnswer)
{
    env.prompt().answerInput("5");
    frmStationID& d = open();
    EXPECT_EQ(StationSettings::instance().UtcOffsetHours, 5.f);
    EXPECT_EQ(d.Text[6]->text(), "5");
    // Split on CR LF: index 10 is the offset and index 0 the empty call sign in its quotes.
    const QStringList lines = QString::fromUtf8(env.readWorkFile("QSOpref.txt")).split("\r\n");
    ASSERT_GE(lines.size(), 25);
    EXPECT_EQ(lines[10], "5");
    EXPECT_EQ(lines[0], "\"\"");
}

TEST_F(UtcOffsetQuestion, AnAnswerThatIsNotANumberChangesNothing)
{
    // "five" is not a number, so the offset and the file stay as they were.
    env.prompt().answerInput("five");
    open();
    EXPECT_EQ(StationSettings::instance().UtcOffsetHours, 6.f);
    EXPECT_EQ(env.readWorkFile("QSOpref.txt"), stored);
}

// The check starts the run: its local time keeps the zone's offset of that
// moment (not of an earlier look at the clock), so the log's UTC, the run's
// local time plus the accepted offset, stays true when the zone changes its
// offset later in the run.
TEST_F(UtcOffsetQuestion, TheCheckStartsTheRunAtTheZonesOffsetOfThatMoment)
{
    (void)env.clock().now();                // a look at the clock before the check
    env.clock().setLocalOffset(-4 * 3600);  // summer time began meanwhile
    // The offset is now 4 hours, so this is the recommended answer.
    env.prompt().answerInput("4");
    open();
    const auto inputs = env.prompt().callsOf(Kind::Input);
    ASSERT_EQ(inputs.size(), 1u);
    // The default answer reflects the offset at the moment of the check, not the -5 hours of the
    // earlier look.
    EXPECT_EQ(inputs[0].defaultAnswer, "4");
    // The run's offset is fixed at the check's -4 hours.
    EXPECT_EQ(env.clock().runOffsetSeconds(), -4 * 3600);
    env.clock().setLocalOffset(-5 * 3600); // and ended again during the run
    const QDateTime utc = env.clock().now().utc;
    // The run's local time plus the accepted 4 hours still equals the true UTC, even though the
    // zone now says -5.
    EXPECT_EQ(utcWallNow(StationSettings::instance().UtcOffsetHours),
              QDateTime(utc.date(), utc.time(), Qt::UTC));
}

TEST_F(UtcOffsetQuestion, NoQuestionWhenTheOffsetsAgree)
{
    // A -6 hour offset matches the stored 6, so no question is asked.
    env.clock().setLocalOffset(-6 * 3600);
    open();
    EXPECT_TRUE(env.prompt().callsOf(Kind::Input).empty());
}

TEST(RecommendedUtcOffset, FromOneInstantCountedToTheMinute)
{
    struct Case {
        const char* what;
        QDateTime utc;
        int localOffsetSeconds;
        float expected;
    };
    const QDate day(2026, 9, 12);
    // 18:30:59.9 counts as 18:30, giving 5. 02:00 UTC is 21:00 local the day before, still 5.
    // +5:30 gives -5.5 and +5:45 gives -5.75. A -20 minute offset gives 0.33 rather than 0.333.
    // Greenwich gives 0.
    const Case cases[] = {
        {"five hours west", QDateTime(day, QTime(18, 30, 59, 900), QTimeZone::utc()), -5 * 3600, 5.f},
        {"across midnight", QDateTime(day, QTime(2, 0), QTimeZone::utc()), -5 * 3600, 5.f},
        {"half hour east", QDateTime(day, QTime(18, 30), QTimeZone::utc()), 5 * 3600 + 1800, -5.5f},
        {"three quarters east", QDateTime(day, QTime(18, 30), QTimeZone::utc()), 5 * 3600 + 2700,
         -5.75f},
        {"twenty minutes", QDateTime(day, QTime(18, 30), QTimeZone::utc()), -20 * 60, 0.33f},
        {"Greenwich", QDateTime(day, QTime(23, 59, 59), QTimeZone::utc()), 0, 0.f},
    };
    for (const Case& c : cases) {
        // Each case gets its own clock, set to that UTC instant and local offset.
        FakeClock clock(c.utc, c.localOffsetSeconds);
        EXPECT_EQ(RecommendedUtcOffset(clock.now()), c.expected) << c.what;
    }
}

TEST_F(StationSetup, ClosingWithoutDoneEndsTheProgramAndWritesNothing)
{
    frmStationID& d = open();
    d.close();
    // Closing without Done ends the program, writes neither file and opens no log window.
    EXPECT_TRUE(programEnded());
    EXPECT_FALSE(QFile::exists(env.workPath("QSOpref.txt")));
    EXPECT_FALSE(QFile::exists(sharedFile()));
    EXPECT_FALSE(WindowRegistry::isLoaded<Outfrm>());
    EXPECT_FALSE(WindowRegistry::isLoaded<Infrm>());
}
