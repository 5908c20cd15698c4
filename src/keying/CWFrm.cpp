/*
 * Builds the CW String Selections dialog and binds its controls to the CwKeyer singleton. The
 * constructor first fills the controls from the keyer's settings and line settings. It then sends
 * message, repeat and echo edits straight to the keyer. Port, speed, word space and timing go
 * through pushSettings, which packs them into one CwLineSettings for the keyer. Done writes CW.txt
 * from currentSettings and saves the timing choice and loop count to the per-user settings. The
 * keyer's speedChanged signal feeds the WPM box, so speed changes made elsewhere show here.
 */
#include "keying/CWFrm.h"

#include "keying/CwKeyer.h"

#include "common/DoneOnly.h"
#include "common/EntryBox.h"
#include "platform/Folders.h"
#include "common/ModalShow.h"
#include "common/NamedControls.h"
#include "common/OperatorChoice.h"
#include "common/TwipsLayout.h"
#include "common/WindowFit.h"
#include "keying/KeyingState.h"
#include "keying/MorseCode.h"
#include "keying/frmCodePractice.h"
#include "keying/frmWinKey.h"
#include "logstore/CountyTable.h"
#include "platform/Prompt.h"
#include "platform/QuotedText.h"
#include "platform/SafeFile.h"
#include "platform/SettingsStore.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace zq {

namespace {

// Places a named button in twips. Every button here takes the default height of 360.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, double left,
                        double top, double width, double height = 360)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    placeControl(*b, left, top, width, height);
    return b;
}

// Labels made here wrap and align top-left, which suits the multi-line help texts.
QLabel* makeText(QWidget* parent, const char* name, const QString& text, double left, double top,
                 double width, double height)
{
    QLabel* l = makeNamedLabel(parent, QLatin1String(name), text, left, top, width, height);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// Key filter of the port and speed boxes: Backspace and "0".."9", ":".
void portKeyFilter(int& keyAscii)
{
    // Key 8 is Backspace, and 48 to 58 are '0' to '9' and ':'. Any other key is set to 0 through
    // the reference, which rejects it.
    if (keyAscii != 8 && (keyAscii < 48 || keyAscii > 58))
        keyAscii = 0;
}

} // namespace

CWFrm::CWFrm()
{
    setObjectName(QStringLiteral("CWFrm"));
    setWindowTitle(QStringLiteral("CW String Selections"));
    makeDoneOnly(*this);
    resize(twipsToPixelsX(9480), twipsToPixelsY(7080));

    // The message boxes: F1..F9, then F10 (Text12) and F11 (Text13).
    const int messageBoxes[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13};
    // The rows run F1 to F11, but the box indexes skip 10 and 11, which are the serial port and
    // speed boxes. So row 10 (F10) is Text[12] and row 11 (F11) is Text[13].
    for (int row = 0; row < 11; ++row) {
        const int i = messageBoxes[row];
        const double top = 120 + row * 340;
        makeNamedLabel(this, QStringLiteral("lblF%1").arg(row + 1),
                       QStringLiteral("F%1").arg(row + 1), 120, top + 30, 420, 255);
        Text[i] = makeNamedBox(this, QStringLiteral("Text%1").arg(i), QString(), 600, top, 4200);
        // Keys typed into a message box pass through UpperKey, and the box is set to capitals.
        Text[i]->onKeyPress = [](int& k) { UpperKey(k); };
        Text[i]->setCapitals(true);
    }
    Check1 = new QCheckBox(QStringLiteral("Display CW text on main form (NA for WinKey)."), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    placeControl(*Check1, 600, 3900, 4200, 255);
    // Echo starts on until showSettings applies the stored Check1.
    Check1->setChecked(true);
    makeText(this, "lblWildcards",
             QStringLiteral("Wildcards are $ for Call, * for RST  # for Num and ^ for County "
                            "(where applicable)."),
             600, 4200, 4200, 420);

    // Keying options.
    Frame1 = makeNamedFrame(this, QStringLiteral("Frame1"), QStringLiteral("Keying Options"), 5040,
                            120, 4320, 1800);
    // The keying method buttons sit in Frame1, one row every 280 twips, each 1300 wide.
    auto option = [this](const char* name, const char* caption, double top) {
        return makeNamedOption(Frame1, QLatin1String(name), QLatin1String(caption), 120, top, 1300);
    };
    Option1 = option("Option1", "RTS", 280);
    Option2 = option("Option2", "DTR", 560);
    Option3 = option("Option3", "Printer", 840);
    Option4 = option("Option4", "None", 1120);
    Option5 = option("Option5", "WinKey", 1400);
    // None is the starting choice; showSettings then checks the stored method.
    Option4->setChecked(true);
    makeNamedLabel(Frame1, QStringLiteral("lblSerial"), QStringLiteral("Serial"), 1560, 280, 1200,
                   255);
    Text[10] = makeNamedBox(Frame1, QStringLiteral("Text10"), QStringLiteral("0"), 1560, 540, 720);
    makeNamedLabel(Frame1, QStringLiteral("lblParallel"), QStringLiteral("Parallel"), 1560, 900,
                   1200, 255);
    // The parallel address is written in hexadecimal with the &H prefix, as the setup text
    // describes.
    Text[14] = makeNamedBox(Frame1, QStringLiteral("Text14"), QStringLiteral("&H378"), 1560, 1160,
                            1000);
    cmdConfWinkey = makeButton(Frame1, "cmdConfWinkey", QStringLiteral("Configure Winkey"), 2640,
                               1320, 1560);
    // Configure Winkey shows only while WinKey is the method; showSettings and Option5_Click show
    // it.
    cmdConfWinkey->setVisible(false);

    // Speed, word space, repeat.
    Text[11] = makeNamedBox(this, QStringLiteral("Text11"), QStringLiteral("13"), 5040, 2040, 600);
    makeNamedLabel(this, QStringLiteral("lblWPM"), QStringLiteral("WPM"), 5700, 2070, 600, 255);
    Command2 = makeButton(this, "Command2", QStringLiteral("Faster"), 6360, 2000, 900);
    Command3 = makeButton(this, "Command3", QStringLiteral("Slower"), 7320, 2000, 900);
    txtSpace = makeNamedBox(this, QStringLiteral("txtSpace"), QStringLiteral("0"), 5040, 2480, 600);
    makeNamedLabel(this, QStringLiteral("lblSpace"), QStringLiteral("Word Space"), 5700, 2510, 1200,
                   255);
    Command5 = makeButton(this, "Command5", QStringLiteral("Less"), 6960, 2440, 780);
    Command6 = makeButton(this, "Command6", QStringLiteral("More"), 7800, 2440, 780);
    txtCWLoop = makeNamedBox(this, QStringLiteral("txtCWLoop"), QStringLiteral("0"), 5040, 2920, 600);
    makeNamedLabel(this, QStringLiteral("lblCWLoop"), QStringLiteral("Loop (Sec)"), 5700, 2950,
                   1200, 255);

    // Timing options and the Loop method's calibration.
    makeNamedLabel(this, QStringLiteral("lblTiming"), QStringLiteral("Timing Options: "), 5040,
                   3330, 1500, 255);
    Frame2 = makeNamedFrame(this, QStringLiteral("Frame2"), QString(), 6540, 3240, 2820, 420);
    optTimer = makeNamedOption(Frame2, QStringLiteral("optTimer"), QStringLiteral("Timer"), 60, 90,
                               900);
    OptSleep = makeNamedOption(Frame2, QStringLiteral("OptSleep"), QStringLiteral("Sleep"), 960, 90,
                               900);
    optLoop = makeNamedOption(Frame2, QStringLiteral("optLoop"), QStringLiteral("Loop"), 1860, 90,
                              900);
    optTimer->setToolTip(QStringLiteral("Times by Windows System time."));
    OptSleep->setToolTip(QStringLiteral("Times by Windows System time."));
    optLoop->setToolTip(QStringLiteral("Times by a For Next loop."));
    // Timer and Sleep share one tool tip; read, each says how it times.
    optTimer->setAccessibleDescription(
        QStringLiteral("Times by the system clock, counting each element out to the millisecond."));
    OptSleep->setAccessibleDescription(
        QStringLiteral("Times by the system clock, sleeping through each element in whole milliseconds."));
    // Timer is the starting choice until the keyer's stored timing is applied below.
    optTimer->setChecked(true);
    txtLoop = makeNamedBox(this, QStringLiteral("txtLoop"), QStringLiteral("0"), 5040, 3760, 1200);
    txtLoop->setToolTip(QStringLiteral("Loops per 60 ms"));
    lblLoop = makeNamedLabel(this, QStringLiteral("lblLoop"), QStringLiteral("Loop Delay"), 6300,
                             3790, 1000, 255);
    cmdLoopFaster = makeButton(this, "cmdLoopFaster", QStringLiteral("F"), 7380, 3720, 420);
    cmdLoopFaster->setToolTip(QStringLiteral("Speed up CW"));
    cmdLoopSlower = makeButton(this, "cmdLoopSlower", QStringLiteral("S"), 7860, 3720, 420);
    cmdLoopSlower->setToolTip(QStringLiteral("Slow Down CW"));
    // Read by what they do, not by their letters.
    cmdLoopFaster->setAccessibleName(cmdLoopFaster->toolTip());
    cmdLoopSlower->setAccessibleName(cmdLoopSlower->toolTip());
    // The loop delay controls work only for Loop timing. They are set again below from the keyer's
    // timing.
    enableLoopControls(false);

    // Fixed texts.
    makeText(this, "lblProsigns",
             QStringLiteral("Prosigns\nAR  [\nSK  ]\nKN  ;\nCL  \\\nBT  ="), 5040, 4200, 1000,
             1500);
    makeText(this, "lblCWMode", QStringLiteral("You must be in CW mode."), 6240, 4200, 3000, 255);
    makeText(this, "lblArrows", QStringLiteral("Up / Down arrows on main form change speed."), 6240,
             4500, 3000, 480);
    makeText(this, "lblKeyboard", QStringLiteral("Keyboard"), 6240, 5040, 1000, 255);
    makeText(this, "lblF12", QStringLiteral("F12"), 7260, 5040, 600, 255);
    // How to use the messages, in smaller print, under the keyboard note;
    // how to set up, under the messages.
    makeText(this, "lblToUse", QStringLiteral("To Use:"), 6240, 5300, 1200, 255);
    QLabel* toUse = makeText(this, "lblToUseText",
             QStringLiteral("Each text box corresponds to a function key.  Enter the characters "
                            "you would like to associate with the function key. From the main "
                            "logging page, press the appropriate function key each time you wish "
                            "to send the string.  A ! in the string enters the contact."),
             6240, 5540, 3120, 1020);
    setFontSize(*toUse, fontSize(*toUse) * 0.8);
    makeText(this, "lblSetup", QStringLiteral("Setup:"), 120, 4680, 1200, 255);
    makeText(this, "lblSetupText",
             QStringLiteral("Connect a keying interface to a serial or parallel port and choose "
                            "its key line under Keying Options.\n"
                            "Enter the serial port number (0 for none) or the parallel port's "
                            "address in hexadecimal (&H378).\n"
                            "Test with the F9 message on a clear frequency; no side tone is "
                            "generated.\n"
                            "Enter the speed and the word space adjustment (0 is standard, -8 is "
                            "no spacing)."),
             120, 4920, 4680, 2130);

    // Buttons.
    Command1 = makeButton(this, "Command1", QStringLiteral("Done"), 5040, 6600, 1000);
    Command4 = makeButton(this, "Command4", QStringLiteral("&Test"), 6120, 6600, 1000);
    Command7 = makeButton(this, "Command7", QStringLiteral("Send Code Practice"), 7200, 6600, 2160);
    Label23 = makeNamedLabel(this, QStringLiteral("Label23"), QStringLiteral("Sending!"), 5040, 6300,
                             1100, 255);
    Label23->setVisible(false);

    // The controls show the keyer's settings, and hand it every change.
    CwKeyer& keyer = CwKeyer::instance();
    // The controls are filled before any change connection exists, so filling them sends nothing
    // back to the keyer.
    showSettings(keyer.settings());
    // Its timing too (read from the per-user settings as the program
    // started, or set here since).
    const CwLineSettings line = keyer.lineSettings();
    // The loop count is kept in the member as well as shown, because pushSettings and the saved
    // settings read the member.
    LoopsPer60ms = line.loopsPer60ms;
    txtLoop->setText(bareNumber(LoopsPer60ms));
    (line.timing == CwTiming::Sleep  ? OptSleep
     : line.timing == CwTiming::Loop ? optLoop
                                     : optTimer)
        ->setChecked(true);
    // The loop controls are enabled only when the stored timing is Loop.
    enableLoopControls(line.timing == CwTiming::Loop);
    // Each message box sends its text to the keyer under its own index (1 to 9, 12, 13) as it
    // changes.
    for (int i : messageBoxes)
        connect(Text[i], &QLineEdit::textChanged, this,
                [i](const QString& t) { CwKeyer::instance().setMessage(i, t); });
    connect(txtCWLoop, &QLineEdit::textChanged, this,
            [](const QString& t) { CwKeyer::instance().setRepeatDelay(t); });
    connect(Check1, &QCheckBox::toggled, this, [](bool on) { CwKeyer::instance().setEcho(on); });
    // The text is compared first, so a speed the box already shows does not fire textChanged again
    // and send the same speed back through Text11_Change.
    connect(&keyer, &CwKeyer::speedChanged, this, [this](const QString& t) {
        if (Text[11]->text() != t)
            Text[11]->setText(t);
    });
    // The keyer receives the line settings as now shown, once every control is filled.
    pushSettings();

    // Handlers.
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Faster and Slower change the speed in the keyer. The WPM box follows through speedChanged.
    connect(Command2, &QPushButton::clicked, this, [this] { UpDown1_UpClick(); });
    connect(Command3, &QPushButton::clicked, this, [this] { UpDown1_DownClick(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(cmdConfWinkey, &QPushButton::clicked, this, [this] { cmdConfWinkey_Click(); });
    connect(cmdLoopFaster, &QPushButton::clicked, this, [this] { cmdLoopFaster_Click(); });
    connect(cmdLoopSlower, &QPushButton::clicked, this, [this] { cmdLoopSlower_Click(); });
    // Each radio button is bound through onOperatorChoice to a pointer to its member handler.
    auto onClick = [this](QRadioButton* b, void (CWFrm::*handler)()) {
        onOperatorChoice(b, this, [this, handler] { (this->*handler)(); });
    };
    onClick(Option1, &CWFrm::Option1_Click);
    onClick(Option2, &CWFrm::Option2_Click);
    onClick(Option3, &CWFrm::Option3_Click);
    onClick(Option4, &CWFrm::Option4_Click);
    onClick(Option5, &CWFrm::Option5_Click);
    onClick(optTimer, &CWFrm::optTimer_Click);
    onClick(OptSleep, &CWFrm::OptSleep_Click);
    onClick(optLoop, &CWFrm::optLoop_Click);

    // The port and speed boxes take only the port filter's keys and select all their text on
    // entry.
    for (EntryBox* box : {Text[10], Text[11]}) {
        box->onKeyPress = portKeyFilter;
        // The same filter is used for characters as for keys.
        box->characterFilter = portKeyFilter;
        connect(box, &EntryBox::focusGained, box, [box] { box->selectAll(); });
        connect(box, &EntryBox::focusLost, this, [this, box] {
            // An empty or non-numeric text becomes 0 when focus leaves. Leaving the port box also
            // calls CWSetup.
            if (!boxNumber(box->text()))
                box->setText(QStringLiteral("0"));
            if (box == Text[10])
                CWSetup();
        });
    }
    // Each speed edit goes to the keyer. The echo through speedChanged is stopped by the
    // comparison above.
    connect(Text[11], &QLineEdit::textChanged, this, [this] { Text11_Change(); });
    // The keyer asks for its line again when the port changes.
    for (EntryBox* box : {Text[10], Text[14]})
        connect(box, &QLineEdit::textChanged, this, [this] { pushSettings(); });

    // The word space takes Backspace and codes 45 to 58, which are '-', '.', '/', the digits and
    // ':'. So a negative value can be typed.
    txtSpace->onKeyPress = [](int& k) {
        if (k != 8 && (k < 45 || k > 58))
            k = 0;
    };
    txtSpace->characterFilter = txtSpace->onKeyPress;
    connect(txtSpace, &QLineEdit::textChanged, this, [this] {
        // Values below -8 are clamped: -12 becomes -8. That setText fires textChanged again, so
        // the settings are pushed twice.
        if (const auto n = boxNumber(txtSpace->text()); n && *n < -8)
            txtSpace->setText(QStringLiteral("-8"));
        pushSettings();
    });
    // Non-numeric text becomes 0 only when focus leaves, so a lone '-' can be typed on the way to
    // a negative number.
    connect(txtSpace, &EntryBox::focusLost, this, [this] {
        if (!boxNumber(txtSpace->text()))
            txtSpace->setText(QStringLiteral("0"));
    });

    // The repeat delay is in seconds and takes digits, '.' and Backspace; it is checked when focus
    // leaves.
    txtCWLoop->onKeyPress = [](int& k) {
        if (k != 8 && k != '.' && (k < '0' || k > '9'))
            k = 0;
    };
    txtCWLoop->characterFilter = txtCWLoop->onKeyPress;
    connect(txtCWLoop, &EntryBox::focusLost, this, [this] { txtCWLoop_LostFocus(); });

    connect(txtLoop, &QLineEdit::textChanged, this, [this] {
        // Only a numeric text changes LoopsPer60ms. Otherwise the last count stays and nothing is
        // pushed.
        if (const auto n = boxNumber(txtLoop->text())) {
            LoopsPer60ms = *n;
            pushSettings();
        }
    });
}

void CWFrm::Form_Load()
{
    // Control fonts follow the whole screen's width.
    FitWindow(*this, FitParameters::toWorkAreaCentred(FitParameters::ControlRatios::OuterAfterOverBefore,
                                                      FitParameters::ControlFont::ScreenWidthCapped));

    // The settings are pushed again on each load, so the keyer holds the line settings the window
    // shows.
    pushSettings();
}

void CWFrm::onUnload()
{
    // The keyer is the station's and keeps running; the window's
    // connections to it go with the window.
}

// ---------------------------------------------------------------------------
// Settings file

void CWFrm::showSettings(const CwSettings& s)
{
    // Indexes 1 to 14 cover the message boxes and also Text10, Text11 and Text14. So the serial
    // port, speed and parallel address come from the settings too.
    for (int i = 1; i <= 14; ++i)
        Text[static_cast<size_t>(i)]->setText(s.Text[static_cast<size_t>(i)]);
    txtSpace->setText(s.txtSpace);
    // Method 0, or any code other than 1, 2, 3 and 5, checks None (Option4). The codes 1, 2, 3 and
    // 5 pick RTS, DTR, Printer and WinKey.
    QRadioButton* method = Option4;
    switch (s.CwKeyingMethod) {
    case 1: method = Option1; break;
    case 2: method = Option2; break;
    case 3: method = Option3; break;
    case 5: method = Option5; break;
    default: break;
    }
    method->setChecked(true);
    cmdConfWinkey->setVisible(s.CwKeyingMethod == 5);
    Check1->setChecked(s.Check1 != 0);
    txtCWLoop->setText(s.txtCWLoop);
}

CwSettings CWFrm::currentSettings() const
{
    CwSettings s;
    // The same 14 boxes are read back, including the port, speed and address boxes.
    for (int i = 1; i <= 14; ++i)
        s.Text[i] = Text[i]->text();
    s.txtSpace = txtSpace->text();
    // The keying method is read from KeyingState, not from the radio buttons.
    s.CwKeyingMethod = KeyingState::instance().CwKeyingMethod;
    s.Check1 = Check1->isChecked() ? 1 : 0;
    s.txtCWLoop = txtCWLoop->text();
    // The repeat interval in milliseconds is taken from the keyer, as txtCWLoop_LostFocus set it.
    s.repeatIntervalMs = CwKeyer::instance().repeatIntervalMs();
    return s;
}

void CWFrm::Command1_Click()
{
    // The working folder is made current before CW.txt is written.
    Folders::makeWorkingFolderCurrent();
    const QString path = Folders::workingFile(QStringLiteral("CW.txt"));
    QString why;
    // CW.txt is written in one atomic step. If the write fails, the window still hides and the
    // timing settings are not saved.
    if (!writeFileAtomically(path, formatCwSettings(currentSettings()), &why)) {
        prompt().message(QStringLiteral("Unable to write CW.txt: %1").arg(why),
                         QStringLiteral("File Error"), MsgButtons::Ok, MsgIcon::Critical);
        hide();
        return;
    }
    // The timing text stays empty when no timing option is checked.
    QString timing;
    if (optTimer->isChecked())
        timing = QStringLiteral("Timer");
    else if (optLoop->isChecked())
        timing = QStringLiteral("Loop");
    else if (OptSleep->isChecked())
        timing = QStringLiteral("Sleep");
    // The loop count is saved with bareNumber, the same text txtLoop shows. A failure here is
    // reported, but the window still hides.
    if (!SaveSettings({{QStringLiteral("UserCWSelection"), timing},
                       {QStringLiteral("UserCWLoopOffset"), bareNumber(LoopsPer60ms)}},
                      &why))
        prompt().message(QStringLiteral("Unable to save the CW timing settings: %1.").arg(why),
                         QStringLiteral("File Error"), MsgButtons::Ok, MsgIcon::Critical);
    hide();
}

// ---------------------------------------------------------------------------
// The dialog's buttons

void CWFrm::Command4_Click()
{
    // QPointer detects whether the window was deleted while events ran during sending.
    QPointer<CWFrm> self(this);
    Label23->setVisible(true);
    // Events run here so that "Sending!" paints before the keyer starts sending.
    QCoreApplication::processEvents();
    // FKeyCW takes its key code by non-const reference, so the code is passed through a variable.
    int f9 = 120;
    CwKeyer::instance().FKeyCW(f9);
    // If the window went away during sending, no member may be touched.
    if (!self)
        return;
    Label23->setVisible(false);
    // Focus returns to the first message box only while the window is still shown.
    if (isVisible())
        Text[1]->setFocus();
}

void CWFrm::Command5_Click()
{
    // Steps the word space down by one. Text that steppedNumber cannot step becomes 0, which
    // pushes the settings through textChanged.
    txtSpace->setText(steppedNumber(txtSpace->text(), -1).value_or(QStringLiteral("0")));
}

void CWFrm::Command6_Click()
{
    // Steps the word space up by one, with the same fallback to 0.
    txtSpace->setText(steppedNumber(txtSpace->text(), 1).value_or(QStringLiteral("0")));
}

void CWFrm::Command7_Click()
{
    // Code practice runs modal. Afterwards its window is unloaded and whatever is left in the
    // keyer's send buffer is cleared.
    showModal(DefaultInstance<frmCodePractice>());
    WindowRegistry::unload<frmCodePractice>();
    CwKeyer::instance().clearSendBuffer();
}

// ---------------------------------------------------------------------------
// Key line and timing options

void CWFrm::setKeyingMethod(uint8_t method)
{
    // The method goes to the keyer; currentSettings reads it back from KeyingState.
    CwKeyer::instance().setKeyingMethod(method);
}

void CWFrm::Option1_Click()
{
    setKeyingMethod(1);
}

void CWFrm::Option2_Click()
{
    setKeyingMethod(2);
}

void CWFrm::Option3_Click()
{
    setKeyingMethod(3);
}

void CWFrm::Option4_Click()
{
    // None is method 0, the same code showSettings treats as its default.
    setKeyingMethod(0);
}

void CWFrm::Option5_Click()
{
    // The button shows at once. The WinKey window's default instance is fetched without being
    // shown, before the method changes to 5.
    cmdConfWinkey->setVisible(true);
    DefaultInstance<frmWinKey>();
    setKeyingMethod(5);
}

void CWFrm::cmdConfWinkey_Click()
{
    showModal(DefaultInstance<frmWinKey>());
    // After configuring, focus goes to Done.
    Command1->setFocus();
}

void CWFrm::enableLoopControls(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtLoop, lblLoop, cmdLoopFaster, cmdLoopSlower})
        w->setEnabled(on);
}

void CWFrm::optTimer_Click()
{
    // Timer timing does not use the loop count, so the loop controls are disabled.
    enableLoopControls(false);
    pushSettings();
}

void CWFrm::OptSleep_Click()
{
    // Sleep timing does not use the loop count either.
    enableLoopControls(false);
    pushSettings();
}

void CWFrm::optLoop_Click()
{
    enableLoopControls(true);
    // Events run first so the enabled loop controls show before any calibration runs.
    QCoreApplication::processEvents();
    // A count of zero means none has been measured yet, so only then is the loop calibrated.
    if (LoopsPer60ms == 0)
        CalibrateLoop();
    // Showing the count fires txtLoop's textChanged, which pushes it again.
    txtLoop->setText(bareNumber(LoopsPer60ms));
    pushSettings();
}

void CWFrm::CalibrateLoop()
{
    // Timed on the loop the keying thread counts; a measurement of no
    // time leaves the count of passes and txtLoop as they were.
    LoopsPer60ms = kCalibrationPasses;
    // If the measurement fails, LoopsPer60ms keeps kCalibrationPasses and txtLoop keeps its old
    // text. optLoop_Click then shows that count.
    if (const auto n = MorseKeyer::calibrateLoop()) {
        LoopsPer60ms = *n;
        txtLoop->setText(bareNumber(LoopsPer60ms));
    }
}

void CWFrm::cmdLoopFaster_Click()
{
    // loopFaster rewrites the text. txtLoop's textChanged then updates LoopsPer60ms and pushes it.
    txtLoop->setText(loopFaster(txtLoop->text()));
    Command1->setFocus();
}

void CWFrm::cmdLoopSlower_Click()
{
    // The same as Faster, through loopSlower.
    txtLoop->setText(loopSlower(txtLoop->text()));
    Command1->setFocus();
}

void CWFrm::pushSettings()
{
    CwLineSettings s;
    s.serialPort = Text[10]->text();
    s.parallelAddress = Text[14]->text();
    s.wpm = Text[11]->text();
    s.space = txtSpace->text();
    // Timer, Sleep and Loop are tested in that order. If none is checked, the timing is
    // CwTiming::None.
    s.timing = optTimer->isChecked()   ? CwTiming::Timer
               : OptSleep->isChecked() ? CwTiming::Sleep
               : optLoop->isChecked()  ? CwTiming::Loop
                                       : CwTiming::None;
    // The member count is sent, not txtLoop's text, so text that does not parse still sends the
    // last numeric count.
    s.loopsPer60ms = LoopsPer60ms;
    CwKeyer::instance().setLineSettings(s);
}

// ---------------------------------------------------------------------------
// The key line and the speed

bool CWFrm::CWSetup()
{
    // Hands the key line setup to the keyer and returns its result.
    return CwKeyer::instance().CWSetup();
}

void CWFrm::UpDown1_UpClick()
{
    CwKeyer::instance().speedUp(); // the box follows (speedChanged)
}

void CWFrm::UpDown1_DownClick()
{
    // Lowers the speed in the keyer; the WPM box follows through speedChanged.
    CwKeyer::instance().speedDown();
}

void CWFrm::Text11_Change()
{
    // The raw box text goes to the keyer, which reads the speed from it.
    CwKeyer::instance().setSpeed(Text[11]->text());
}

void CWFrm::txtCWLoop_LostFocus()
{
    const auto n = boxNumber(txtCWLoop->text());
    // Only 0 up to just under 60 seconds is kept, stored as milliseconds rounded half to even:
    // 2.25 gives 2250.
    if (n && *n >= 0 && *n < 60) {
        CwKeyer::instance().setRepeatIntervalMs(static_cast<int>(roundHalfEven(*n * 1000)));
        return;
    }
    // Anything else resets the box and the interval to 0. Only text that is not a number beeps, so
    // 75 resets without a sound.
    txtCWLoop->setText(QStringLiteral("0"));
    CwKeyer::instance().setRepeatIntervalMs(0);
    if (!n)
        prompt().beep();
}

} // namespace zq
