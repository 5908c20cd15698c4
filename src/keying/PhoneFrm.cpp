/*
 * Builds the "Phone Wave Selections" window from controls laid out in twips and fills them from
 * the voice keyer's settings. From then on, every edit of a box or radio button sends a full set
 * of settings back to the keyer through pushSettings. Leaving the PTT port box opens the port, and
 * leaving the repeat box sets the keyer's repeat interval. Test plays F1 through the keyer. Done
 * hides the window and writes the controls to wave2.txt in the working folder.
 */
#include "keying/PhoneFrm.h"

#include "keying/VoiceKeyer.h"

#include "common/DoneOnly.h"
#include "common/EntryBox.h"
#include "platform/Folders.h"
#include "common/ModalShow.h"
#include "common/NamedControls.h"
#include "common/TwipsLayout.h"
#include "common/WindowFit.h"
#include "common/WindowRegistry.h"
#include "keying/KeyingState.h"
#include "keying/MorseCode.h"
#include "platform/ComPorts.h"
#include "platform/Prompt.h"
#include "platform/QuotedText.h"
#include "platform/SafeFile.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace zq {

namespace {

// Labels that hold a whole paragraph wrap their words and start at the top left, so the text fills
// the box downwards instead of being centred on one line.
QLabel* wrappedLabel(QWidget* parent, const QString& name, const QString& text, double left,
                     double top, double width, double height)
{
    QLabel* l = makeNamedLabel(parent, name, text, left, top, width, height);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

} // namespace

PhoneFrm::PhoneFrm()
{
    setObjectName(QStringLiteral("PhoneFrm"));
    setWindowTitle(QStringLiteral("Phone Wave Selections"));
    makeDoneOnly(*this);
    resize(twipsToPixelsX(9000), twipsToPixelsY(6400));

    QLabel* setup = makeNamedLabel(this, QStringLiteral("Label1"), QStringLiteral("Setup:"), 120, 120,
                                   2000, 255);
    // Label1's font made bold is reused below for Label4 and Label5, so the three headings match.
    QFont bold = setup->font();
    bold.setBold(true);
    setup->setFont(bold);
    wrappedLabel(this, QStringLiteral("Label2"),
                 QStringLiteral("Record your messages first with the system's sound recorder at CD "
                                "quality.  Connect the sound card's line output to the "
                                "transceiver's audio input and raise the output level gradually "
                                "from its lowest setting so as not to overdrive the radio.  Each "
                                "wave file belongs to one function key and is played from the "
                                "main logging window with the transmitter keyed."),
                 120, 400, 8700, 900);

    // Three columns of wave-file boxes: F1..F3, F4..F6, F7..F9, each with its
    // Browse button (Command2 for F1 ... Command10 for F9).
    for (int i = 1; i <= 9; ++i) {
        // Integer division picks the column and the remainder picks the row. For example, i=5
        // gives left 120+1*2940=3060 and top 1380+1*420=1800, so F5 sits in the middle column's
        // middle row.
        const double left = 120 + ((i - 1) / 3) * 2940;
        const double top = 1380 + ((i - 1) % 3) * 420;
        makeNamedLabel(this, QStringLiteral("lblF%1").arg(i), QStringLiteral("F%1").arg(i), left,
                       top + 30, 300, 255);
        Text[i] = makeNamedBox(this, QStringLiteral("Text%1").arg(i), QString(), left + 300, top,
                               1840);
        // The button names are offset by one (F1 gets Command2, F9 gets Command10) because
        // Command1 is Done and Command11 is Test.
        Browse[i] = makeNamedButton(this, QStringLiteral("Command%1").arg(i + 1),
                                    QStringLiteral("Browse"), left + 2160, top - 30, 700, 345);
        // Nine buttons of one caption: each is read with the key it serves.
        Browse[i]->setAccessibleName(QStringLiteral("Browse F%1").arg(i));
        // i is captured by value, so each button passes its own box number 1..9 to Browse_Click.
        connect(Browse[i], &QPushButton::clicked, this, [this, i] { Browse_Click(i); });
    }
    makeNamedLabel(this, QStringLiteral("lblPHLoop"),
                   QStringLiteral("Seconds before F1 repeats (0 for no repeat):"), 120, 2730, 3900,
                   255);
    txtPHLoop = makeNamedBox(this, QStringLiteral("txtPHLoop"), QStringLiteral("0"), 4080, 2700, 600);

    wrappedLabel(this, QStringLiteral("Label3"),
                 QStringLiteral("When playing the wave file, you can either key your transmitter "
                                "manually, use VOX or an interface connected to your PC's serial "
                                "port.  To use the serial port, please enter the valid comm "
                                "setting (or 0 for none) and select whether you want to use the "
                                "RTS or DTR line to key your radio."),
                 120, 3120, 8700, 660);
    makeNamedLabel(this, QStringLiteral("lblComm"), QStringLiteral("Comm port:"), 120, 3930, 1100,
                   255);
    Text[10] = makeNamedBox(this, QStringLiteral("Text10"), QStringLiteral("0"), 1260, 3900, 600);
    Frame1 = makeNamedFrame(this, QStringLiteral("Frame1"), QString(), 2040, 3780, 3600, 540);
    Option1 = makeNamedOption(Frame1, QStringLiteral("Option1"), QStringLiteral("RTS"), 120, 180,
                              1100);
    Option2 = makeNamedOption(Frame1, QStringLiteral("Option2"), QStringLiteral("DTR"), 1260, 180,
                              1100);
    Option3 = makeNamedOption(Frame1, QStringLiteral("Option3"), QStringLiteral("Parallel"), 2400,
                              180, 1100);
    // This is only the default; showSettings below checks the button that matches the keyer's PTT
    // line.
    Option1->setChecked(true);
    makeNamedLabel(this, QStringLiteral("lblAddress"), QStringLiteral("Parallel address:"), 5820,
                   3930, 1500, 255);
    Text[11] = makeNamedBox(this, QStringLiteral("Text11"), QStringLiteral("&H378"), 7380, 3900, 1200);
    QLabel* caution = makeNamedLabel(this, QStringLiteral("Label4"),
                                     QStringLiteral("Caution, RF feedback can damage your PC!"), 120,
                                     4500, 8700, 255);
    caution->setFont(bold);

    QLabel* toUse = makeNamedLabel(this, QStringLiteral("Label5"), QStringLiteral("To Use:"), 120,
                                   4860, 2000, 255);
    toUse->setFont(bold);
    wrappedLabel(this, QStringLiteral("Label6"),
                 QStringLiteral("Press the function key of a message in the main logging window: "
                                "its wave file plays with the transmitter keyed.  Esc stops it; "
                                "any key ends the automatic repeat of F1."),
                 120, 5100, 8700, 480);
    Command11 = makeNamedButton(this, QStringLiteral("Command11"), QStringLiteral("Test"), 120, 5760,
                                1100);
    makeNamedLabel(this, QStringLiteral("Label7"), QStringLiteral("Plays F1 Command"), 1320, 5820,
                   1800, 255);
    makeNamedLabel(this, QStringLiteral("Label8"), QStringLiteral("(You  must be in Phone mode)"),
                   3240, 5820, 2800, 255);
    Command1 = makeNamedButton(this, QStringLiteral("Command1"), QStringLiteral("Done"), 7500, 5760,
                               1100);

    // The controls show the keyer's settings, and hand it every change.
    VoiceKeyer& keyer = VoiceKeyer::instance();
    // The controls are filled before any textChanged or toggled connection exists. Otherwise each
    // setText would push half-filled settings back to the keyer.
    showSettings(keyer.settings());
    for (int i = 1; i <= 11; ++i)
        connect(Text[i], &QLineEdit::textChanged, this, [this] { pushSettings(); });
    connect(txtPHLoop, &QLineEdit::textChanged, this, [this] { pushSettings(); });
    for (QRadioButton* o : {Option1, Option2, Option3})
        connect(o, &QRadioButton::toggled, this, [this] { pushSettings(); });

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Text[10], &EntryBox::focusGained, this, [this] { Text[10]->selectAll(); });
    connect(Text[10], &EntryBox::focusLost, this, [this] { Text10_LostFocus(); });
    connect(txtPHLoop, &EntryBox::focusLost, this, [this] { txtPHLoop_LostFocus(); });
    // The repeat box lets through only Backspace (8), '.' and digits; any other key code is set to
    // 0.
    txtPHLoop->onKeyPress = [](int& k) {
        if (k != 8 && k != '.' && !(k >= '0' && k <= '9'))
            k = 0;
    };
    txtPHLoop->characterFilter = txtPHLoop->onKeyPress;
    // The parallel address box sets '"' to 0 and lowers a..z by 32 to their capitals, so 'h' (104)
    // becomes 'H' (72).
    Text[11]->onKeyPress = [](int& k) {
        if (k == '"')
            k = 0;
        else if (k >= 'a' && k <= 'z')
            k -= 32;
    };
    Text[11]->setCapitals(true);
}

void fitVoiceWindow(QWidget& form)
{
    // Window fitting reports no errors, and the window is always centred.
    FitParameters p;
    p.placement = FitParameters::Placement::Centred;
    p.windowFont = FitParameters::WindowFont::NewWidthOverDesign;
    p.controlFont = FitParameters::ControlFont::ScreenWidthCapped;
    p.onError = FitParameters::OnError::Silent;
    FitWindow(form, p);
}

void PhoneFrm::Form_Load()
{
    fitVoiceWindow(*this);
}

void PhoneFrm::onUnload()
{
    // The keyer is the station's and keeps running; the window's
    // connections to it go with the window.
}

void PhoneFrm::showSettings(const VoiceSettings& s)
{
    for (int i = 1; i <= 9; ++i)
        Text[static_cast<size_t>(i)]->setText(s.files[static_cast<size_t>(i)]);
    Text[10]->setText(s.pttPort);
    Text[11]->setText(s.parallelAddress);
    (s.pttLine == 1 ? Option2 : s.pttLine == 2 ? Option3 : Option1)->setChecked(true);
    txtPHLoop->setText(s.repeatPause);
}

// A full VoiceSettings is built from every control on each change, so the keyer never sees a mix
// of old and new values.
void PhoneFrm::pushSettings()
{
    VoiceSettings s;
    for (int i = 1; i <= 9; ++i)
        s.files[static_cast<size_t>(i)] = Text[i]->text();
    s.pttPort = Text[10]->text();
    s.pttLine = Option2->isChecked() ? 1 : Option3->isChecked() ? 2 : 0;
    s.parallelAddress = Text[11]->text();
    s.repeatPause = txtPHLoop->text();
    VoiceKeyer::instance().setSettings(s);
}

// ---------------------------------------------------------------------------
// The PTT port

void PhoneFrm::PhoneSetup()
{
    VoiceKeyer::instance().PhoneSetup();
}

// phoneBoxNumber reads a plain number or a port address. Anything else becomes "0", and PhoneSetup
// then returns without opening anything and leaves an already open port open.
void PhoneFrm::Text10_LostFocus()
{
    if (!phoneBoxNumber(Text[10]->text()))
        Text[10]->setText(QStringLiteral("0"));
    PhoneSetup();
}

void PhoneFrm::txtPHLoop_LostFocus()
{
    // Accepted pauses run from 0 up to, but not including, 60 seconds. They are turned into
    // milliseconds rounded half to even, so 2.5 gives 2500.
    const auto n = phoneBoxNumber(txtPHLoop->text());
    if (n && *n >= 0 && *n < 60) {
        VoiceKeyer::instance().setRepeatIntervalMs(static_cast<int>(roundHalfEven(*n * 1000)));
        return;
    }
    // An unreadable or out-of-range pause is reset to "0", and an interval of 0 means
    // playbackEnded never restarts the repeat timer.
    txtPHLoop->setText(QStringLiteral("0"));
    VoiceKeyer::instance().setRepeatIntervalMs(0);
}

// ---------------------------------------------------------------------------
// Buttons

void PhoneFrm::Browse_Click(int box)
{
    const QString path =
        prompt().openFile(QStringLiteral("Wave file for F%1").arg(box), QString(),
                          QStringLiteral("(*.wav)"));
    // A cancelled dialog returns an empty path, so the box keeps its old text.
    if (path.isEmpty()) {
        prompt().beep(); // cancelled: the box keeps its text
        return;
    }
    // setText fires textChanged, so the new file reaches the keyer through pushSettings.
    Text[static_cast<size_t>(box)]->setText(path);
    Folders::makeWorkingFolderCurrent();
    Command1->setFocus();
}

void PhoneFrm::Command11_Click()
{
    // 112 is the key code that FKeyPhone treats as F1. It plays files[112-111], which is files[1],
    // and because F1 it can start the repeat. The code is passed as a variable because FKeyPhone
    // takes an int reference.
    int f1 = 112;
    VoiceKeyer::instance().FKeyPhone(f1);
    // Focus moves only while the window is shown, since Test can be reached after Done has hidden
    // it.
    if (isVisible())
        Command1->setFocus();
}

void PhoneFrm::Command1_Click()
{
    // The window is hidden before writing, so a failed write only beeps and shows the error. The
    // window stays hidden, and the keyer keeps the settings it already has.
    hide();
    Folders::makeWorkingFolderCurrent();
    QString error;
    // The text is written in full or not at all. This is the file LoadWaveSettings reads back at
    // start-up.
    if (!writeFileAtomically(Folders::workingFile(QStringLiteral("wave2.txt")),
                             formatPhoneSettings(currentSettings()), &error)) {
        prompt().beep();
        prompt().message(error, QStringLiteral("Unable to write file."), MsgButtons::Ok);
    }
}

// ---------------------------------------------------------------------------
// wave2.txt

PhoneSettings PhoneFrm::currentSettings() const
{
    PhoneSettings s;
    // All eleven boxes are saved: the nine wave files, the serial PTT port and the parallel
    // address.
    for (int i = 1; i <= 11; ++i)
        s.Text[i] = Text[i]->text();
    s.PttLine = Option2->isChecked() ? 1 : Option3->isChecked() ? 2 : 0;
    s.txtPHLoop = txtPHLoop->text();
    // The interval comes from the keyer rather than the box, so the last pause that passed
    // txtPHLoop_LostFocus is the one saved.
    s.repeatIntervalMs = VoiceKeyer::instance().repeatIntervalMs();
    return s;
}

} // namespace zq
