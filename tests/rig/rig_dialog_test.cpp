// The rig interface dialog: its controls, the rig types' defaults,
// RigCntrl.txt, Test, End Test and Done.

#include "RigTestSupport.h"

#include "common/ModalShow.h"
#include "support/RefusedPort.h"
#include "logstore/PrefFile.h"
#include "platform/SafeFile.h"
#include "platform/SerialPort.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <termios.h>

namespace zq::test {
namespace {

using RigDialogTest = RigTest;

QString checkedIn(const QList<QRadioButton*>& group)
{
    QString out;
    for (QRadioButton* b : group) {
        if (b->isChecked())
            out += b->text();
    }
    return out;
}

TEST_F(RigDialogTest, ControlsCaptionsAndDefaults)
{
    // begin() readies the log window for the test and returns it (the shutdown test below keeps
    // that reference); rig() then hands back the rig dialog to inspect.
    begin();
    RigControlfrm& d = rig();
    EXPECT_EQ(d.windowTitle(), " Rig Interface Setup");
    EXPECT_FALSE(d.isVisible()); // first use loads without showing
    // ASSERT rather than EXPECT, so a shorter list stops the test before item(18) below reads past
    // the last row.
    ASSERT_EQ(d.List1->count(), 19);
    EXPECT_EQ(listEntries(d.List1), rigTypeNames());
    EXPECT_EQ(d.List1->item(0)->text(), "None");
    EXPECT_EQ(d.List1->item(18)->text(), "Other");
    // Loading with no type chosen yet selects no row, so currentRow() reports -1 rather than
    // pointing at "None".
    EXPECT_EQ(d.List1->currentRow(), -1);

    // Each pair joins a control's objectName to its caption, so one lookup checks both that the
    // control exists under that exact name and what it shows.
    struct Named {
        const char* name;
        const char* caption;
    };
    for (const Named& n : {Named{"Command1", "Test"}, Named{"Command2", "End Test"},
                           Named{"cmdDone", "&Done"}, Named{"Command3", "Change Frequency"},
                           Named{"Command4", "Copy unprocessed data to clipboard"}}) {
        auto* b = d.findChild<QPushButton*>(QLatin1String(n.name));
        // Stops this test before b->text() would dereference a null pointer; the streamed name
        // says which control is missing.
        ASSERT_TRUE(b) << n.name;
        EXPECT_EQ(b->text(), QLatin1String(n.caption));
    }
    for (const Named& n : {Named{"Label1", "Select Rig:"}, Named{"Label4", "String to read frequency:"},
                           Named{"Label3", "String to read mode:"}, Named{"Label2", "Polling Rig"},
                           Named{"Label7", "Frequency:"}, Named{"Label5", "Mode:"},
                           Named{"Label9", "Should be PH or CW"},
                           Named{"Label6", "Unprocessed data returned:"}}) {
        // Labels are found by object name as well, so a renamed label fails here even when its
        // caption is right.
        auto* l = d.findChild<QLabel*>(QLatin1String(n.name));
        ASSERT_TRUE(l) << n.name;
        EXPECT_EQ(l->text(), QLatin1String(n.caption));
    }
    // Only the start of Label10's long note is pinned; the rest of its wording may change without
    // breaking the test.
    EXPECT_TRUE(d.Label10->text().startsWith("Icom radio users will have to replace the 64"));
    // These controls are checked for existence only, since their captions or contents vary with
    // the chosen type.
    for (const char* name : {"fraBaud", "fraParity", "fraData", "fraStop", "fraPort", "fraPower",
                             "fraPoll", "Frame1", "txtFreq", "txtMode", "lblFreq", "lblMode",
                             "lblUnProcess", "chkFrequency", "chkConvToHex", "ChkConvHex",
                             "optComm9", "optReallySlow", "Line1"})
        EXPECT_TRUE(d.findChild<QObject*>(QLatin1String(name))) << name;
    // The port and the poll timer are the rig link's, not the window's.
    for (const char* name : {"tmrGetData", "comComm1"}) {
        // Both must be absent from the dialog and present under the link object, so ownership and
        // not just existence is checked.
        EXPECT_FALSE(d.findChild<QObject*>(QLatin1String(name))) << name;
        EXPECT_TRUE(link().findChild<QObject*>(QLatin1String(name))) << name;
    }

    // The defaults before anything is chosen.
    EXPECT_EQ(checkedIn({d.optBaud12, d.optBaud24, d.optBaud48, d.optBaud96, d.optBaud144,
                         d.optBaud192, d.optBaud288, d.optBaud384, d.optBaud560}),
              "56");
    EXPECT_TRUE(d.optParityNone->isChecked());
    EXPECT_TRUE(d.optData8->isChecked());
    EXPECT_TRUE(d.optStop1->isChecked());
    EXPECT_TRUE(d.optComm(0)->isChecked());
    EXPECT_TRUE(d.optPowerNone->isChecked());
    EXPECT_TRUE(d.optPollMed->isChecked());
    EXPECT_TRUE(d.OptRig->isChecked());
    EXPECT_TRUE(d.chkFrequency->isChecked());
    EXPECT_FALSE(d.chkConvToHex->isChecked());
    // The hex box starts unticked and greyed out; in the per-type table below only "Other" enables
    // it.
    EXPECT_FALSE(d.chkConvToHex->isEnabled());
    EXPECT_FALSE(d.ChkConvHex->isChecked());
    EXPECT_TRUE(d.Label10->isHidden());
    EXPECT_TRUE(d.Label2->isHidden());
    // End Test stays disabled until a Test has started polling.
    EXPECT_FALSE(d.Command2->isEnabled());
    // Nothing polls on first load; the poll timer only runs after Test or Done starts it.
    EXPECT_FALSE(link().ticking());
}

TEST_F(RigDialogTest, EachTypeLoadsItsDefaults)
{
    begin();
    RigControlfrm& d = rig();
    // One row per list entry: the serial captions, poll strings and hex and note states expected
    // right after choosing that type.
    struct Case {
        const char* type;
        const char* baud; // caption of the chosen baud button
        const char* data;
        const char* stop;
        const char* parity;
        const char* freq;
        const char* mode;
        // hex covers both chkConvToHex and ChkConvHex, which are expected to agree; hexEnabled is
        // whether the user may change it; note is whether Label10 shows.
        bool hex;
        bool hexEnabled;
        bool note;
    };
    // Each row after a "Yaesu FTdx9000" choice shows what a type leaves as
    // it was; the list is walked in this order.
    const Case cases[] = {
        {"Icom", "1.2", "8", "1", "None", "FE FE 64 E0 03 FD", "FE FE 64 E0 04 FD", true, false, true},
        {"Yaesu FTdx9000", "4.8", "8", "1", "None", "FA;", "MD0;", false, false, false},
        {"Elecraft", "4.8", "8", "2", "None", "FA;", "MD;", false, false, false},
        {"Icom 735", "1.2", "8", "1", "None", "FE FE 64 E0 03 FD", "FE FE 64 E0 04 FD", true, false, true},
        {"Kenwood", "4.8", "8", "2", "None", "FA;", "MD;", false, false, false},
        {"Kenwood 2", "4.8", "8", "2", "None", "IF;", "", false, false, false},
        {"Ten Tec Omni VI", "1.2", "8", "1", "None", "FE FE 04 E0 03 FD", "FE FE 04 E0 04 FD", true, false, false},
        {"Ten Tec Orion", "56", "8", "1", "None", "?AF", "?RMM", false, false, false},
        {"Ten Tec Fnt Pnl", "56", "8", "1", "None", "3F 41 0D", "3F 4D 0D", true, false, false},
        {"Ten Tec Pegasus", "56", "8", "1", "None", "", "", false, false, false},
        {"Yaesu", "4.8", "8", "2", "None", "00 00 00 00 03", "", true, false, false},
        {"Yaesu 757 GX II", "4.8", "8", "2", "None", "00 00 00 00 10", "", true, false, false},
        {"Yaesu 890", "4.8", "8", "2", "None", "00 00 00 02 10", "", true, false, false},
        {"Yaesu 920", "4.8", "8", "2", "None", "00 00 00 02 10", "", true, false, false},
        {"Yaesu 990", "4.8", "8", "2", "None", "00 00 00 02 10", "", true, false, false},
        {"Yaesu 1000 D", "4.8", "8", "2", "None", "00 00 00 02 10", "", true, false, false},
        {"Yaesu 1000", "4.8", "8", "2", "None", "00 00 00 02 10", "", true, false, false},
        {"Other", "4.8", "8", "2", "None", "", "", false, true, false},
        {"None", "4.8", "8", "2", "None", "", "", false, false, false},
    };
    // The walk order matters because a type may leave settings alone: "None" comes last and
    // expects 4.8, 8, 2 from "Yaesu 1000" before it, where the untouched dialog showed "56" and 1
    // stop bit.
    for (const Case& c : cases) {
        choose(QLatin1String(c.type));
        // RigType() is static, and changes as soon as a type is chosen, before any Test or Done.
        EXPECT_EQ(RigControlfrm::RigType(), QLatin1String(c.type));
        EXPECT_EQ(checkedIn({d.optBaud12, d.optBaud24, d.optBaud48, d.optBaud96, d.optBaud144,
                             d.optBaud192, d.optBaud288, d.optBaud384, d.optBaud560}),
                  QLatin1String(c.baud)) << c.type;
        EXPECT_EQ(checkedIn({d.optData7, d.optData8}), QLatin1String(c.data)) << c.type;
        EXPECT_EQ(checkedIn({d.optStop1, d.optStop2}), QLatin1String(c.stop)) << c.type;
        EXPECT_EQ(checkedIn({d.optParityOdd, d.optParityNone, d.optParityEven}),
                  QLatin1String(c.parity)) << c.type;
        EXPECT_EQ(d.txtFreq->text(), QLatin1String(c.freq)) << c.type;
        EXPECT_EQ(d.txtMode->text(), QLatin1String(c.mode)) << c.type;
        // RigSettings' poll strings follow the text boxes at once; no Test is needed to copy them.
        EXPECT_EQ(d.RigSettings.FreqPoll, QLatin1String(c.freq)) << c.type;
        EXPECT_EQ(d.RigSettings.ModePoll, QLatin1String(c.mode)) << c.type;
        EXPECT_EQ(d.chkConvToHex->isChecked(), c.hex) << c.type;
        EXPECT_EQ(d.ChkConvHex->isChecked(), c.hex) << c.type; // follows "Convert to Hex"
        EXPECT_EQ(d.chkConvToHex->isEnabled(), c.hexEnabled) << c.type;
        // In this walk the note is shown only for "Icom" and "Icom 735".
        EXPECT_EQ(!d.Label10->isHidden(), c.note) << c.type;
        // A type never changes the port, power, rate or the mode choices.
        EXPECT_TRUE(d.optComm(0)->isChecked()) << c.type;
        EXPECT_TRUE(d.optPowerNone->isChecked()) << c.type;
        EXPECT_TRUE(d.optPollMed->isChecked()) << c.type;
        EXPECT_TRUE(d.chkFrequency->isChecked()) << c.type;
    }
}

TEST_F(RigDialogTest, DoneWritesRigCntrlByteExactAndALaterLoadRestoresTheDialog)
{
    begin();
    // With a fake radio attached, the test Done makes succeeds, so the link is still polling
    // afterwards.
    FakeRadio radio(FakeRadio::Family::Kenwood);
    attach(radio);
    choose(QStringLiteral("Kenwood"));
    // Three controls are moved off the type's defaults so the reload below can show they survive
    // the round trip.
    rig().optPollFast->setChecked(true);
    rig().OptFreq->setChecked(true);
    rig().chkFrequency->setChecked(false);
    rig().show();
    rig().cmdDone->click();

    EXPECT_FALSE(rig().isVisible());
    EXPECT_TRUE(link().ticking()); // Done tested: polling goes on
    // Strings are quoted and every line ends in CR LF; the mode poll string comes before the
    // frequency one; the baud field is five characters wide, so 4800 carries a trailing space.
    EXPECT_EQ(env.readWorkFile(QStringLiteral("RigCntrl.txt")),
              QByteArray("\"4800 \"\r\n\"N\"\r\n\"8\"\r\n\"2\"\r\n\"MD;\"\r\n\"FA;\"\r\n"
                         "\"4800,N,8,2\"\r\n3\r\n\"N\"\r\n\"F\"\r\n\"Kenwood\"\r\n0\r\n0\r\n2\r\n"));
    EXPECT_EQ(savedSettings().RigType, "Kenwood");

    // The next run: the dialog comes back as it was saved.
    freshRun();
    // The settings name "None", so the "Kenwood" restored below can only come from RigCntrl.txt.
    st.RigType = QStringLiteral("None");
    RigControlfrm& d = rig();
    EXPECT_EQ(RigControlfrm::RigType(), "Kenwood");
    ASSERT_TRUE(d.List1->currentItem());
    EXPECT_EQ(d.List1->currentItem()->text(), "Kenwood");
    EXPECT_TRUE(d.optBaud48->isChecked());
    EXPECT_FALSE(d.optBaud560->isChecked());
    EXPECT_TRUE(d.optStop2->isChecked());
    // The file's port line holds 3 while the buttons count from zero, so port 3 is optComm(2).
    EXPECT_TRUE(d.optComm(2)->isChecked());
    EXPECT_TRUE(d.optPollFast->isChecked());
    EXPECT_TRUE(d.OptFreq->isChecked());
    EXPECT_FALSE(d.chkFrequency->isChecked());
    EXPECT_EQ(d.txtFreq->text(), "FA;");
    EXPECT_EQ(d.txtMode->text(), "MD;");
    // BaudRate is kept exactly as read, trailing space included, and PortSettings is not rebuilt
    // from the buttons.
    EXPECT_EQ(d.RigSettings.BaudRate, "4800 ");
    EXPECT_EQ(d.RigSettings.PortSettings, "4800,N,8,2");
    EXPECT_FALSE(link().ticking()); // loading starts nothing
}

TEST_F(RigDialogTest, DoneWithoutATestWritesAWholeFileOfDefaults)
{
    begin();
    // "None" with every other control at its default produces the file checked below.
    choose(QStringLiteral("None"));
    rig().show();
    rig().cmdDone->click();
    EXPECT_FALSE(rig().isVisible());
    // With nothing chosen the file carries the dialog defaults: 56000 baud, one stop bit and empty
    // poll strings, still in the same fourteen-line layout.
    EXPECT_EQ(env.readWorkFile(QStringLiteral("RigCntrl.txt")),
              QByteArray("\"56000\"\r\n\"N\"\r\n\"8\"\r\n\"1\"\r\n\"\"\r\n\"\"\r\n\"56000,N,8,1\"\r\n"
                         "1\r\n\"N\"\r\n\"M\"\r\n\"None\"\r\n0\r\n1\r\n1\r\n"));
    // "None" opens no port on Done, so no message and no beep are expected.
    EXPECT_TRUE(env.prompt().calls().empty());
}

TEST_F(RigDialogTest, AFailedSaveIsReportedAndTheDialogStays)
{
    begin();
    // The file is seeded with "old" so it can be shown unchanged after the failed save.
    env.writeWorkFile(QStringLiteral("RigCntrl.txt"), "old");
    // The fault hook makes every write to a path ending in RigCntrl.txt fail, so only the dialog's
    // save is affected.
    setWriteFaultForTesting([](const QString& p) { return p.endsWith(QLatin1String("RigCntrl.txt")); });
    rig().show();
    rig().cmdDone->click();
    // A failed save keeps the dialog open, so the operator can try Done again.
    EXPECT_TRUE(rig().isVisible());
    // Exactly one message, and its text names the file that could not be written.
    ASSERT_EQ(env.prompt().messageTitles().size(), 1);
    EXPECT_TRUE(env.prompt().messageTexts()[0].contains("RigCntrl.txt"));
    EXPECT_EQ(env.readWorkFile(QStringLiteral("RigCntrl.txt")), QByteArray("old"));
}

TEST_F(RigDialogTest, LoadingStopsAtTheFirstValueTheFileOrTheControlsCannotTake)
{
    // The first seven lines, shared by every case; the cases differ only in what follows them.
    const QByteArray head = "\"4800 \"\r\n\"N\"\r\n\"8\"\r\n\"2\"\r\n\"MD;\"\r\n\"FA;\"\r\n\"4800,N,8,2\"\r\n";
    struct Case {
        const char* name;
        QByteArray file;
        const char* rigType;  // RigType after loading
        bool listSelected;    // the list shows the type
        bool portsChanged;    // port and serial buttons set from the file
        bool hexTicked;
    };
    // Each row ends the file differently, and the flags record how far the load got; with a port
    // of 300 even the type stays "None", and "icom" is kept as RigType but matches no list entry.
    const Case cases[] = {
        {"eleven lines", head + "3\r\n\"N\"\r\n\"S\"\r\n\"Icom\"\r\n", "Icom", false, false, false},
        {"port 11", head + "11\r\n\"N\"\r\n\"S\"\r\n\"Icom\"\r\n1\r\n1\r\n1\r\n", "Icom", true, false, true},
        {"port 300 unreadable", head + "300\r\n\"N\"\r\n\"S\"\r\n\"Icom\"\r\n1\r\n1\r\n1\r\n", "None",
         false, false, false},
        {"check box 3", head + "3\r\n\"N\"\r\n\"S\"\r\n\"Icom\"\r\n3\r\n1\r\n1\r\n", "Icom", false, false, false},
        {"whole", head + "3\r\n\"N\"\r\n\"S\"\r\n\"Icom\"\r\n1\r\n1\r\n0\r\n", "Icom", true, true, true},
        {"lower-case type", head + "3\r\n\"N\"\r\n\"S\"\r\n\"icom\"\r\n0\r\n1\r\n1\r\n", "icom", false, true, false},
    };
    for (const Case& c : cases) {
        // Each case starts a fresh run with st.RigType set to "None", so any other type seen must
        // have come from the file.
        freshRun();
        st.RigType = QStringLiteral("None");
        env.writeWorkFile(QStringLiteral("RigCntrl.txt"), c.file);
        RigControlfrm& d = rig();
        EXPECT_EQ(RigControlfrm::RigType(), QLatin1String(c.rigType)) << c.name;
        EXPECT_EQ(d.List1->currentRow() >= 0, c.listSelected) << c.name;
        // Port 3, 4800 baud and slow polling are expected to be set together or not at all, so one
        // flag covers all three.
        EXPECT_EQ(d.optComm(2)->isChecked(), c.portsChanged) << c.name;
        EXPECT_EQ(d.optBaud48->isChecked(), c.portsChanged) << c.name;
        EXPECT_EQ(d.optPollSlow->isChecked(), c.portsChanged) << c.name;
        EXPECT_EQ(d.chkConvToHex->isChecked(), c.hexTicked) << c.name;
        EXPECT_TRUE(d.OptRig->isChecked()) << c.name; // 0 and unread leave "Rig"
        // Loading the file, however far it gets, never starts the poll timer.
        EXPECT_FALSE(link().ticking()) << c.name;
    }
    // The Icom note after loading: "Icom" only.
    freshRun();
    // Loading "Icom 735" from the file leaves Label10 hidden, although choosing it in the list
    // shows the note (see the per-type table).
    env.writeWorkFile(QStringLiteral("RigCntrl.txt"),
                      head + "3\r\n\"N\"\r\n\"S\"\r\n\"Icom 735\"\r\n1\r\n1\r\n1\r\n");
    EXPECT_TRUE(rig().Label10->isHidden());
}

TEST_F(RigDialogTest, ABaudRateNoButtonMatchesClearsTheGroupAndTestKeepsIt)
{
    begin();
    // A baud field of "300  " matches no baud button.
    env.writeWorkFile(QStringLiteral("RigCntrl.txt"),
                      "\"300  \"\r\n\"N\"\r\n\"8\"\r\n\"1\"\r\n\"\"\r\n\"\"\r\n\"300,N,8,1\"\r\n1\r\n"
                      "\"N\"\r\n\"M\"\r\n\"None\"\r\n0\r\n1\r\n1\r\n");
    RigControlfrm& d = rig();
    // Because no caption matches, every button in the baud group ends up unchecked rather than
    // keeping the default.
    for (QRadioButton* b : {d.optBaud12, d.optBaud24, d.optBaud48, d.optBaud96, d.optBaud144,
                            d.optBaud192, d.optBaud288, d.optBaud384, d.optBaud560})
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    // Test with no baud button checked keeps the loaded BaudRate and PortSettings instead of
    // blanking them.
    d.Command1_Click();
    EXPECT_EQ(d.RigSettings.BaudRate, "300  ");
    EXPECT_EQ(d.RigSettings.PortSettings, "300,N,8,1");
}

TEST_F(RigDialogTest, TestWithNoneOnlyCapturesAndAMissingPortIsReported)
{
    begin();
    RigControlfrm& d = rig();
    // The counter rises only when the widget shown modally is this dialog; the comparison adds 1
    // or 0.
    int modalShows = 0;
    setModalShowHandlerForTesting([&](QWidget& w) { modalShows += &w == &d; });

    // "None": the settings are captured, nothing else happens.
    choose(QStringLiteral("None"));
    // optComm(4) is the fifth button, so PortNumber becomes 5 below.
    d.optComm(4)->setChecked(true);
    d.optBaud96->setChecked(true);
    d.lblFreq->setText(QStringLiteral("keep"));
    d.Command1_Click();
    EXPECT_EQ(d.RigSettings.PortNumber, 5);
    // PortSettings is rebuilt from the chosen baud, parity, data and stop buttons: 9600, N, 8, 1.
    EXPECT_EQ(d.RigSettings.PortSettings, "9600,N,8,1");
    // The frequency label keeps "keep", which shows a Test with "None" does no polling.
    EXPECT_EQ(d.lblFreq->text(), "keep");
    EXPECT_FALSE(link().isOpen());
    EXPECT_TRUE(env.prompt().calls().empty());

    // A port without a device: beep, message, and the hidden dialog is
    // shown modally.
    choose(QStringLiteral("Kenwood"));
    // Kenwood on port 5, which has no device, so opening the port fails.
    d.Command1_Click();
    EXPECT_EQ(env.prompt().beeps(), 1);
    ASSERT_EQ(env.prompt().messageTitles(), QStringList{"Invalid Comm Settings."});
    EXPECT_TRUE(env.prompt().messageTexts()[0].startsWith(
        "The comm port that you selected for rig interface is either in use, invalid"));
    // The dialog was hidden, so the failure shows it modally once.
    EXPECT_EQ(modalShows, 1);
    // After the failure both readings show "No Response", End Test stays disabled and nothing
    // polls.
    EXPECT_EQ(d.lblFreq->text(), "No Response");
    EXPECT_EQ(d.lblMode->text(), "No Response");
    EXPECT_FALSE(d.Command2->isEnabled());
    EXPECT_TRUE(d.Label2->isHidden());
    EXPECT_FALSE(link().ticking());

    // Shown already: no second modal showing.
    d.show();
    // The dialog is already visible, so a second failure adds a message but no second modal
    // showing.
    d.Command1_Click();
    EXPECT_EQ(modalShows, 1);
    EXPECT_EQ(env.prompt().messageTitles().size(), 2);
}

// A rig port the operator may not open: the message says why after its own
// text, naming the device, its group and the fix.
TEST_F(RigDialogTest, ARefusedPortIsReportedWithWhyAndTheFix)
{
    begin();
    RigControlfrm& d = rig();
    // A do-nothing handler, so the modal showing after the failure does not block the test.
    setModalShowHandlerForTesting([](QWidget&) {});
    // RefusedPort supplies a device that the user it runs as may not open; ok() must hold before
    // it is used.
    RefusedPort refused;
    ASSERT_TRUE(refused.ok());
    // ComPorts.txt maps port 3 to that device, which optComm(2) selects below.
    env.writeWorkFile("ComPorts.txt", ("3=" + refused.device() + "\n").toUtf8());
    choose(QStringLiteral("Kenwood"));
    d.optComm(2)->setChecked(true);
    // The click runs as the refused user, so opening the device fails on permissions.
    refused.asRefusedUser([&] { d.Command1_Click(); });
    // The handler is reset so it does not carry over to later code.
    setModalShowHandlerForTesting(nullptr);
    EXPECT_EQ(env.prompt().messageTitles(), QStringList{"Invalid Comm Settings."});
    // The fixed text, a blank line, then refusal(refused)'s explanation, in that order.
    EXPECT_EQ(env.prompt().messageTexts(),
              QStringList{"The comm port that you selected for rig interface is either in use, "
                          "invalid or the settings that you have selected are invalid.  Please "
                          "select another combination or choose None for your rig selection.\n\n"
                          + refusal(refused)});
    EXPECT_FALSE(link().isOpen());
}

TEST_F(RigDialogTest, DoneWithAFailingPortStillSavesAndHides)
{
    begin();
    RigControlfrm& d = rig();
    choose(QStringLiteral("Elecraft"));
    // optComm(6) is port 7, which the saved file shows as "7" on a line of its own.
    d.optComm(6)->setChecked(true); // no device
    d.show();
    d.cmdDone->click();
    // The port failure is still reported, but Done goes on to save and hide the dialog.
    EXPECT_EQ(env.prompt().messageTitles(), QStringList{"Invalid Comm Settings."});
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(savedSettings().RigType, "Elecraft");
    EXPECT_TRUE(env.readWorkFile(QStringLiteral("RigCntrl.txt")).contains("\"Elecraft\""));
    EXPECT_TRUE(env.readWorkFile(QStringLiteral("RigCntrl.txt")).contains("\r\n7\r\n"));
}

TEST_F(RigDialogTest, ThePollStringBoxesRefuseQuotesAndLineBreaks)
{
    begin();
    RigControlfrm& d = rig();
    d.show();
    // The dialog must be the active window for the simulated keys to reach the focused box.
    QApplication::setActiveWindow(&d);
    d.txtFreq->setFocus();
    // The quote typed between F and A is dropped, leaving "FA;".
    QTest::keyClicks(d.txtFreq, QStringLiteral("F\"A;"));
    // Return adds no line break to the box.
    QTest::keyClick(d.txtFreq, Qt::Key_Return);
    EXPECT_EQ(d.txtFreq->text(), "FA;");
    // The poll string in RigSettings follows the filtered text.
    EXPECT_EQ(d.RigSettings.FreqPoll, "FA;");
}

TEST_F(RigDialogTest, StartUpWithTheRadioMissingShowsTheDialogAndWaitsForDone)
{
    // The settings name Kenwood but no port maps to the radio yet, so the start-up open fails.
    st.RigType = QStringLiteral("Kenwood");
    FakeRadio radio(FakeRadio::Family::Kenwood);
    ASSERT_TRUE(radio.ok());
    QStringList order;
    // Runs when the dialog is shown modally: it records the dialog's name and the latest message
    // title, then plugs the radio in and presses Done.
    setModalShowHandlerForTesting([&](QWidget& w) {
        order << QStringLiteral("modal ") + w.objectName();
        // value(size - 1) yields the last title, or an empty string if none has been shown yet.
        order << env.prompt().messageTitles().value(env.prompt().messageTitles().size() - 1);
        // The operator plugs the radio in on port 3 and presses Done.
        auto& d = static_cast<RigControlfrm&>(w);
        radio.writeComPorts(env.workDir(), RadioPort);
        d.show();
        d.optComm(RadioPort - 1)->setChecked(true);
        d.cmdDone->click();
        // Records whether Done hid the dialog.
        order << (d.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    });
    start(1);
    EXPECT_EQ(env.prompt().beeps(), 1);
    // The order shows the message came before the modal showing, and that Done hid the dialog.
    EXPECT_EQ(order, (QStringList{"modal RigControlfrm", "Invalid Comm Settings.", "hidden"}));
    EXPECT_TRUE(link().ticking());
    EXPECT_TRUE(link().isOpen());
    EXPECT_EQ(rig().RigSettings.PortNumber, RadioPort);
    // Line eleven of the saved file is the rig type; the split on '\n' leaves each line's trailing
    // CR in place.
    EXPECT_EQ(env.readWorkFile(QStringLiteral("RigCntrl.txt")).split('\n').value(10), "\"Kenwood\"\r");
}

TEST_F(RigDialogTest, TheSettingsFileHasTheLastWordOnTheRigAtStartUp)
{
    // The file names "None" while the settings below name "Kenwood".
    env.writeWorkFile(QStringLiteral("RigCntrl.txt"),
                      "\"4800 \"\r\n\"N\"\r\n\"8\"\r\n\"2\"\r\n\"MD;\"\r\n\"FA;\"\r\n\"4800,N,8,2\"\r\n"
                      "3\r\n\"N\"\r\n\"M\"\r\n\"None\"\r\n0\r\n1\r\n1\r\n");
    st.RigType = QStringLiteral("Kenwood");
    start(1);
    EXPECT_FALSE(WindowRegistry::isLoaded<RigControlfrm>()); // the link reads the file itself
    // The file wins: RigType is "None" and no port is opened, so no error message appears.
    EXPECT_EQ(RigControlfrm::RigType(), "None");
    EXPECT_FALSE(link().ticking());
    EXPECT_FALSE(env.prompt().messageTitles().contains("Invalid Comm Settings."));
}

TEST_F(RigDialogTest, AnEmptyRigTypeOpensNoPortAtStartUp)
{
    // An empty type is handled like "None" at start-up: no dialog and no port error.
    st.RigType = QString();
    start(1);
    EXPECT_FALSE(WindowRegistry::isLoaded<RigControlfrm>());
    EXPECT_FALSE(env.prompt().messageTitles().contains("Invalid Comm Settings."));
}

TEST_F(RigDialogTest, OpeningBytesHandshakingAndPowerLine)
{
    begin();
    RigControlfrm& d = rig();
    FakeRadio yaesu(FakeRadio::Family::Yaesu);
    attach(yaesu);
    choose(QStringLiteral("Yaesu"));
    // The power line chosen here is RTS; the Orion run below uses DTR.
    d.optPowerRTS->setChecked(true);
    startTest();
    // Waits for the first two queries so both can be compared byte for byte.
    pollUntil(yaesu, 2);
    ASSERT_GE(yaesu.queries().size(), 2);
    EXPECT_EQ(yaesu.queries()[0], bytesOf({0, 0, 0, 0, 0}));    // opening
    EXPECT_EQ(yaesu.queries()[1], bytesOf({0, 0, 0, 0, 0x03})); // the first query
    EXPECT_TRUE(link().rtsRaised());
    EXPECT_FALSE(link().dtrRaised());
    // CRTSCTS is the termios flag for RTS/CTS flow control; it is off for this Yaesu line.
    EXPECT_FALSE(yaesu.lineCFlags() & CRTSCTS); // no handshaking on the line

    // End Test sends nothing and closes.
    yaesu.clearRecord();
    // End Test closes the port and sends nothing; the check below waits 30 ms of events for stray
    // bytes.
    d.Command2_Click();
    pumpFor(30);
    EXPECT_TRUE(yaesu.receivedBytes().isEmpty());
    EXPECT_FALSE(link().isOpen());

    FakeRadio orion(FakeRadio::Family::Orion);
    // A second fake radio is attached for the Orion run, reusing the same dialog.
    attach(orion);
    choose(QStringLiteral("Ten Tec Orion"));
    d.optPowerDTR->setChecked(true);
    startTest();
    pollUntil(orion, 3);
    ASSERT_GE(orion.queries().size(), 3);
    // The Orion is sent "X\r" first, then the table's two poll strings, each with a CR added.
    EXPECT_EQ(orion.queries().mid(0, 3), (QList<QByteArray>{"X\r", "?AF\r", "?RMM\r"}));
    EXPECT_TRUE(link().dtrRaised());
    // Unlike the Yaesu line, the Orion line has hardware flow control on.
    EXPECT_TRUE(orion.lineCFlags() & CRTSCTS);

    // RTS handshaking stays for the rest of the run.
    FakeRadio kenwood(FakeRadio::Family::Kenwood);
    attach(kenwood);
    choose(QStringLiteral("Kenwood"));
    startTest();
    EXPECT_TRUE(link().isOpen());
    EXPECT_TRUE(kenwood.lineCFlags() & CRTSCTS);
}

// The closing bytes go out when the log window shuts down, whatever the
// rig dialog's state.
TEST_F(RigDialogTest, ShuttingDownWhilePollingAYaesuSendsTheClosingBytesFirst)
{
    // The shutdown is run twice: once still polling, and once after End Test.
    for (bool pollingAtTheEnd : {true, false}) {
        SCOPED_TRACE(pollingAtTheEnd ? "polling" : "test ended");
        // A fresh run for each pass, so the first pass leaves nothing behind.
        freshRun();
        LogWindow& w = begin();
        FakeRadio radio(FakeRadio::Family::Yaesu);
        attach(radio);
        choose(pollingAtTheEnd ? QStringLiteral("Yaesu 890") : QStringLiteral("Yaesu"));
        rig().Command1_Click();
        ASSERT_TRUE(link().ticking());
        if (!pollingAtTheEnd)
            rig().Command2_Click();
        // Waits for the expected queries to arrive before the record is cleared, so only bytes
        // sent after this point are checked.
        settle(radio, pollingAtTheEnd ? 2 : 1);
        radio.clearRecord();
        WindowRegistry::unload<RigControlfrm>(); // the dialog's end sends nothing
        pumpFor(30);
        EXPECT_TRUE(radio.receivedBytes().isEmpty());
        // The log window accepts the close.
        EXPECT_TRUE(w.close());
        if (pollingAtTheEnd) {
            // Waits for the five closing bytes, then checks them exactly.
            pumpUntil([&] { return radio.receivedBytes().size() >= 5; });
            EXPECT_EQ(radio.receivedBytes(), bytesOf({0, 0, 0, 0, 0x80}));
        } else {
            // After End Test there is nothing to close, so 50 ms pass with no bytes received.
            pumpFor(50);
            EXPECT_TRUE(radio.receivedBytes().isEmpty());
        }
        // Either way polling has stopped once the log window is closed.
        EXPECT_FALSE(link().polling());
    }
}

TEST_F(RigDialogTest, ARadioThatHangsUpIsShownLostAndPollingGoesOn)
{
    // The far end of the line goes away (a USB adapter pulled): the port
    // reads end-of-file for ever.  The link closes it instead of reading
    // nothing on every turn of the event loop; the dialog shows no
    // response and stays polling, to find the radio again.
    begin();
    FakeRadio radio(FakeRadio::Family::Kenwood);
    attach(radio);
    choose(QStringLiteral("Kenwood"));
    RigControlfrm& d = rig();
    d.show();
    d.optPollFast->setChecked(true);
    d.Command1_Click();
    // "Polling Rig" shows once the test starts, which needs the dialog to be visible.
    ASSERT_TRUE(d.Label2->isVisible());
    // Up to 20 s for the fake radio's frequency to show before it hangs up.
    ASSERT_TRUE(pumpUntil([&] { return d.lblFreq->text() == "14.25000"; }, 20000));
    radio.hangUp();
    EXPECT_TRUE(pumpUntil([&] { return d.lblFreq->text() == "No Response"; }, 20000));
    // After the hang-up the dialog still reads as polling, with End Test enabled and no message
    // shown.
    EXPECT_FALSE(d.Label2->isHidden());
    EXPECT_TRUE(d.Command2->isEnabled());
    EXPECT_EQ(d.lblMode->text(), "No Response");
    EXPECT_TRUE(env.prompt().messageTitles().isEmpty());
}

TEST_F(RigDialogTest, ChangeFrequencyNeedsPollingCopyTakesTheRawReplyModeByClearsTheMode)
{
    begin();
    RigControlfrm& d = rig();
    // Change Frequency with nothing polling only shows a message.
    d.Command3->click();
    EXPECT_EQ(env.prompt().messageTitles(),
              QStringList{"You must be polling your rig to test this function."});

    // Copy sends the raw reply text exactly as the label holds it.
    d.lblUnProcess->setText(QStringLiteral("FA00014250000;"));
    d.Command4->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "FA00014250000;");

    FakeRadio radio(FakeRadio::Family::Kenwood);
    attach(radio);
    choose(QStringLiteral("Kenwood"));
    d.show();
    d.Command1_Click();
    ASSERT_TRUE(pumpUntil([&] { return d.lblMode->text() == "CW"; }, 20000)); // the radio's MD3
    // Choosing OptDont blanks the mode to "No Response" and clears the link's mode, while the
    // frequency poll continues.
    d.OptDont->click();
    EXPECT_EQ(d.lblMode->text(), "No Response");
    EXPECT_TRUE(link().mode().isEmpty());
    EXPECT_TRUE(link().ticking()); // polling goes on

    // A serial option or the focus in a poll-string box ends the test.
    d.optBaud96->click();
    EXPECT_FALSE(link().ticking());
    EXPECT_FALSE(link().isOpen());
    EXPECT_TRUE(d.lblMode->text().isEmpty());
    d.Command1_Click();
    EXPECT_TRUE(link().ticking());
    // With the default medium rate the link ticks every 250 ms.
    EXPECT_EQ(link().tickIntervalMs(), 250);
    d.show();
    QApplication::setActiveWindow(&d);
    // Moving the focus into a poll-string box ends the test; the wait allows up to a second for
    // that.
    d.txtFreq->setFocus();
    pumpUntil([&] { return !link().ticking(); }, 1000);
    EXPECT_FALSE(link().ticking());
}

} // namespace
} // namespace zq::test

namespace zq::test {
namespace {

// QSOpref.txt names the rig, RigCntrl.txt is missing or ends early: the
// start-up polls it, and opening the dialog (the focus arriving in the
// list) chooses nothing, so polling goes on and Done keeps the rig.  The
// dialog is left by Done only: Esc and a close request do nothing.
TEST_F(RigDialogTest, OpeningTheDialogChoosesNoRig)
{
    // A file that stops after the rig type on line eleven, with port 1.
    const QByteArray elevenLines = "\"4800 \"\r\n\"N\"\r\n\"8\"\r\n\"2\"\r\n\"MD;\"\r\n\"FA;\"\r\n"
                                   "\"4800,N,8,2\"\r\n1\r\n\"N\"\r\n\"M\"\r\n\"Kenwood\"\r\n";
    for (const QByteArray& file : {QByteArray(), elevenLines}) {
        SCOPED_TRACE(file.isEmpty() ? "no RigCntrl.txt" : "eleven lines");
        freshRun();
        FakeRadio radio(FakeRadio::Family::Kenwood);
        ASSERT_TRUE(radio.ok());
        // Port 1 is mapped to the radio, matching the file's port line, so start-up opening
        // succeeds.
        radio.writeComPorts(env.workDir(), 1);
        if (!file.isEmpty())
            env.writeWorkFile(QStringLiteral("RigCntrl.txt"), file);
        st.RigType = QStringLiteral("Kenwood");
        LogWindow& w = begin();
        // Start-up must already be polling before the dialog is opened.
        ASSERT_TRUE(link().ticking());

        w.mnuRigInterface->trigger();
        RigControlfrm& d = rig();
        ASSERT_TRUE(d.isVisible());
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // Tab focus arriving in the list must not select an entry; processEvents delivers the
        // focus change first.
        d.List1->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.List1->selectedItems().isEmpty());
        EXPECT_EQ(RigControlfrm::RigType(), "Kenwood");
        EXPECT_TRUE(link().ticking());

        // Esc leaves the dialog open, and close() returns false because the close request is
        // refused.
        QTest::keyClick(d.List1, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.close());
        EXPECT_TRUE(d.isVisible());

        // Done hides the dialog, keeps Kenwood in both the settings and line eleven of the file,
        // and leaves polling running.
        d.cmdDone->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(savedSettings().RigType, "Kenwood");
        EXPECT_EQ(env.readWorkFile(QStringLiteral("RigCntrl.txt")).split('\n').value(10),
                  "\"Kenwood\"\r");
        EXPECT_TRUE(link().ticking());
    }
}

} // namespace
} // namespace zq::test
