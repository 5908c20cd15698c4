/*
 * The WinKey setup window edits the WinKeyer's port, speed, weight, lead-in, tail, ratio, pin 5
 * configuration and keyer mode. Each box's value is checked when the focus leaves it and, when
 * valid, is sent with the matching wk_ call; the options store their value in KeyingState and
 * resend every setting while the WinKeyer is open. Opening and closing are asked of CwKeyer, whose
 * signals bring the result back to showOpenResult and showClosed, and whose speed changes update
 * the speed box. Form_Load takes the values read from WK.txt in the user folder up to the first
 * one it could not read. Done writes the values in force back and hides the window, and onUnload
 * cuts the keyer's signals before shutting the WinKeyer down.
 */
#include "keying/frmWinKey.h"

#include "common/DoneOnly.h"
#include "common/EntryBox.h"
#include "platform/Folders.h"
#include "common/NamedControls.h"
#include "common/OperatorChoice.h"
#include "common/TwipsLayout.h"
#include "common/WindowFit.h"
#include "keying/CwKeyer.h"
#include "keying/KeyingState.h"
#include "keying/MorseCode.h"
#include "keying/WinKeyerSettings.h"
#include "logstore/CountyTable.h"
#include "logstore/StationSettings.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/QuotedText.h"
#include "platform/SafeFile.h"
#include "platform/WinKeyer.h"

#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace zq {

namespace {

// Read from and written to the user folder (Folders::UserDirectory).
const QString kSettingsFile = QStringLiteral("WK.txt");

// The number a box holds, when it holds one.
bool boxNumber(const EntryBox* box, double* out)
{
    // Any number parseNumber accepts, a fraction included; sendRangedBox uses it to tell a text
    // that is no number from a number outside the range.
    return parseNumber(QuotedValue{box->text(), true}, out);
}

// The box's number as a byte (rounded, halves to even); false when it does
// not fit.
bool boxByte(const EntryBox* box, uint8_t* out)
{
    int n = 0;
    // On failure, *out is left as it was.
    if (!parseWholeNumber(QuotedValue{box->text(), true}, 0, 255, &n))
        return false;
    *out = static_cast<uint8_t>(n);
    return true;
}

// Leaving a box whose value goes to the keyer when it lies in lo..hi: a
// text that is not a number (or a value that is no byte) becomes
// `fallback`; a number outside the range is kept and not sent.
void sendRangedBox(EntryBox* box, double lo, double hi, const char* fallback,
                   void (*send)(uint8_t))
{
    // For example, for the ratio (32..67, fallback "50"): "abc" becomes "50" and nothing is sent,
    // "70" stays in the box and nothing is sent, and "40" sends 40. A fallback put in the box is
    // itself sent only when the box is left again.
    double v = 0;
    if (!boxNumber(box, &v)) {
        box->setText(QLatin1String(fallback));
        return;
    }
    if (v < lo || v > hi)
        return;
    uint8_t b = 0;
    if (!boxByte(box, &b)) {
        box->setText(QLatin1String(fallback));
        return;
    }
    send(b);
}

// Every button gets the same 1200 by 375 twip size; only its place differs.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, double left,
                        double top)
{
    auto* b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    placeControl(*b, left, top, 1200, 375);
    return b;
}

} // namespace

frmWinKey::frmWinKey()
{
    setObjectName(QStringLiteral("frmWinKey"));
    setWindowTitle(QStringLiteral(" WinKey Setup"));
    makeDoneOnly(*this);
    resize(twipsToPixelsX(8400), twipsToPixelsY(6360));

    makeNamedLabel(this, QStringLiteral("lblComPort"), QStringLiteral("Com Port:"), 240, 270, 1200,
                   255);
    txtWKComPort = makeNamedBox(this, QStringLiteral("txtWKComPort"), QStringLiteral("5"), 1560,
                                240, 600);
    makeNamedLabel(this, QStringLiteral("lblSettings"), QStringLiteral("Settings:"), 240, 750, 1200,
                   255);

    // Each row makes a label named "lbl" plus the box's name without "txt" (txtWeight gives
    // lblWeight), a box and, when there is help text, a help label ("lblHelpWeight"); the rows
    // stand 360 twips apart from 1080.
    struct Row {
        EntryBox** box;
        const char* name;
        const char* label;
        const char* value;
        const char* help;
    };
    const Row rows[] = {
        {&txtWKWPM, "txtWKWPM", "WPM:", "18", nullptr},
        {&txtWeight, "txtWeight", "Weight:", "50",
         "Proportional amount added or subtracted (50 is standard)."},
        {&txtLeadIn, "txtLeadIn", "Lead In:", "0",
         "Lead in time for transmitter (10 ms increments)."},
        {&txtTail, "txtTail", "Tail:", "0",
         "Tail time after keying has stopped (10 ms increments)."},
        {&txtRatio, "txtRatio", "Ratio:", "50", "Ratio of dits to dahs (Range: 33 - 66)."},
    };
    double top = 1080;
    for (const Row& r : rows) {
        const QString name = QLatin1String(r.name);
        makeNamedLabel(this, QStringLiteral("lbl") + name.mid(3), QLatin1String(r.label), 240,
                       top + 30, 1200, 255);
        *r.box = makeNamedBox(this, name, QLatin1String(r.value), 1560, top, 600);
        if (r.help)
            makeNamedLabel(this, QStringLiteral("lblHelp") + name.mid(3), QLatin1String(r.help),
                           2280, top + 30, 5880, 255);
        top += 360;
    }

    framePin = makeNamedFrame(this, QStringLiteral("framePin"),
                              QStringLiteral("Pin 5 Configuration"), 240, 2940, 3840, 1500);
    optKey5Out3Off = makeNamedOption(framePin, QStringLiteral("optKey5Out3Off"),
                                     QStringLiteral("P5 Key Out, P3 Off"), 120, 300, 3600);
    optKey5Off3Out = makeNamedOption(framePin, QStringLiteral("optKey5Off3Out"),
                                     QStringLiteral("P5 Off, P3 Key Out"), 120, 570, 3600);
    optTone = makeNamedOption(framePin, QStringLiteral("optTone"), QStringLiteral("Tone"), 120, 840,
                              3600);
    optPTT = makeNamedOption(framePin, QStringLiteral("optPTT"), QStringLiteral("PTT"), 120, 1110,
                             3600);
    // Tone (pin value 6) and Iambic B (mode 0) are the same defaults Form_Load puts into
    // KeyingState before it reads the file.
    optTone->setChecked(true);

    frameMode = makeNamedFrame(this, QStringLiteral("frameMode"), QStringLiteral("Keyer Mode"),
                               4320, 2940, 3840, 1500);
    optBug = makeNamedOption(frameMode, QStringLiteral("optBug"), QStringLiteral("Bug Keyer"), 120,
                             300, 3600);
    optIambicA = makeNamedOption(frameMode, QStringLiteral("optIambicA"),
                                 QStringLiteral("Iambic A"), 120, 570, 3600);
    optIambicB = makeNamedOption(frameMode, QStringLiteral("optIambicB"),
                                 QStringLiteral("Iambic B"), 120, 840, 3600);
    optUltimatic = makeNamedOption(frameMode, QStringLiteral("optUltimatic"),
                                   QStringLiteral("Ultimatic"), 120, 1110, 3600);
    optIambicB->setChecked(true);

    makeNamedLabel(this, QStringLiteral("lblStatusCaption"), QStringLiteral("WinKey Status:"), 240,
                   4620, 1560, 255);
    lblOpenStatus = makeNamedLabel(this, QStringLiteral("lblOpenStatus"), QStringLiteral("Closed"),
                                   1920, 4620, 2400, 255);
    makeNamedLabel(this, QStringLiteral("lblVersionCaption"), QStringLiteral("WinKey Version:"),
                   4320, 4620, 1560, 255);
    lblVersion = makeNamedLabel(this, QStringLiteral("lblVersion"), QStringLiteral("Version #"),
                                6000, 4620, 2160, 255);
    makeNamedLabel(this, QStringLiteral("lblArrows"),
                   QStringLiteral("Up / down arrows from main form change speeds."), 240, 4980, 7920,
                   255);

    cmdOpenWinkey = makeButton(this, "cmdOpenWinkey", "Open", 240, 5520);
    cmdCloseWinkey = makeButton(this, "cmdCloseWinkey", "Close", 1800, 5520);
    Command3 = makeButton(this, "Command3", "Test", 3360, 5520);
    cmdStop = makeButton(this, "cmdStop", "Stop", 4920, 5520);
    cmdDone = makeButton(this, "cmdDone", "&Done", 6960, 5520);

    // All six boxes take digits only, both typed and filtered, and the window's event filter sees
    // each box lose the focus.
    for (EntryBox* box : {txtWKComPort, txtWKWPM, txtWeight, txtLeadIn, txtTail, txtRatio}) {
        box->onKeyPress = [](int& k) { DigitsOnly(k); };
        box->characterFilter = DigitsOnly;
        box->installEventFilter(this);
    }
    // These values must match the ones selectOptions maps back to options; the mode values follow
    // the same rule.
    const std::pair<QRadioButton*, uint8_t> pins[] = {
        {optKey5Out3Off, 8}, {optKey5Off3Out, 4}, {optTone, 6}, {optPTT, 5}};
    // The value is copied into each lambda, so every option keeps its own.
    for (auto [option, value] : pins)
        onOperatorChoice(option, this, [this, v = value] { pinOption_Click(v); });
    const std::pair<QRadioButton*, uint8_t> modes[] = {
        {optBug, 48}, {optIambicA, 16}, {optIambicB, 0}, {optUltimatic, 32}};
    for (auto [option, value] : modes)
        onOperatorChoice(option, this, [this, v = value] { modeOption_Click(v); });

    connect(cmdOpenWinkey, &QPushButton::clicked, this, [this] { cmdOpenWinkey_Click(); });
    connect(cmdCloseWinkey, &QPushButton::clicked, this, [this] { cmdCloseWinkey_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
    connect(cmdDone, &QPushButton::clicked, this, [this] { cmdDone_Click(); });

    CwKeyer& keyer = CwKeyer::instance();
    // A WinKeyer that cannot be reached is told to the operator as a message.
    connect(&keyer, &CwKeyer::winKeyerUnreachable, this, [](const QString& text) {
        prompt().message(text, QStringLiteral("Unable to establish connection with Winkey."));
    });
    connect(&keyer, &CwKeyer::winKeyerOpened, this, &frmWinKey::showOpenResult);
    // The speed box shows the keyer's speed: the CW speed follows the arrow
    // keys of the log window, and Done keeps the speed in force.
    connect(&keyer, &CwKeyer::speedChanged, this, [this](const QString& wpm) {
        const auto n = zq::boxNumber(wpm);
        // Only a number strictly between 4 and 100 is shown ("5" to "99"); "4", "100" or no number
        // at all leave the box as it is.
        if (n && *n > 4 && *n < 100)
            txtWKWPM->setText(wpm);
    });
    connect(&keyer, &CwKeyer::winKeyerClosed, this, &frmWinKey::showClosed);
}

void frmWinKey::Form_Load()
{
    const QSizeF screen = workAreaTwips(this); // the available area, frame included
    ResizeFormToSize(*this, static_cast<float>(screen.width()), static_cast<float>(screen.height()),
                     9600, 7200, 0, 1.0f, QStringLiteral("Arial"));

    KeyingState& ks = KeyingState::instance();
    // The defaults go in first, so a file that breaks off before the pin or mode line leaves Tone
    // and Iambic B.
    ks.WinKeyerPinConfig = 6;
    ks.WinKeyerKeyMode = 0;

    bool complete = true;
    const QString folder = Folders::instance().UserDirectory;
    // With no user folder or no file, the defaults stay and `complete` stays true, so the speed
    // box shows the keyer's speed.
    if (!folder.isEmpty() && fileExistsIn(folder, kSettingsFile)) {
        const auto content = readWholeFile(fileIn(folder, kSettingsFile));
        const WinKeyerSettingsRead read =
            content ? parseWinKeyerSettings(*content) : WinKeyerSettingsRead{};
        const WinKeyerSettings& s = read.settings;
        const int n = read.valuesRead;
        // valuesRead counts the values read in file order; a value is taken only when its wkline
        // position lies within that count.
        if (n >= wkline::WinKeyerPort)
            ks.WinKeyerPort = s.WinKeyerPort;
        EntryBox* boxes[] = {txtWKWPM, txtWeight, txtLeadIn, txtTail, txtRatio};
        const QString* values[] = {&s.txtWKWPM, &s.txtWeight, &s.txtLeadIn, &s.txtTail,
                                   &s.txtRatio};
        // The five boxes occupy consecutive positions from wkline::txtWKWPM; with n equal to
        // wkline::txtWKWPM + 1, WPM and Weight are set and the other boxes keep their design
        // values.
        for (int i = 0; i < 5 && wkline::txtWKWPM + i <= n; ++i)
            boxes[i]->setText(*values[i]);
        if (n >= wkline::WinKeyerPinConfig)
            ks.WinKeyerPinConfig = s.WinKeyerPinConfig;
        if (n >= wkline::WinKeyerKeyMode)
            ks.WinKeyerKeyMode = s.WinKeyerKeyMode;
        complete = read.complete;
    }
    // The keyer starts at the CW speed, unless the file broke off (then the
    // speed box keeps what it read).
    if (complete)
        txtWKWPM->setText(CwKeyer::instance().speed());
    // The port box and the options always show the values in force, so the
    // window never shows one port or pin setting while another is used.
    txtWKComPort->setText(QString::number(ks.WinKeyerPort));
    selectOptions();
}

void frmWinKey::selectOptions()
{
    const KeyingState& ks = KeyingState::instance();
    // A pin or mode value outside the four known ones checks no option and calls no handler, so
    // KeyingState keeps that value unchanged.
    QRadioButton* pin = nullptr;
    switch (ks.WinKeyerPinConfig) {
    case 5: pin = optPTT; break;
    case 6: pin = optTone; break;
    case 4: pin = optKey5Off3Out; break;
    case 8: pin = optKey5Out3Off; break;
    default: break;
    }
    QRadioButton* mode = nullptr;
    switch (ks.WinKeyerKeyMode) {
    case 16: mode = optIambicA; break;
    case 0: mode = optIambicB; break;
    case 32: mode = optUltimatic; break;
    case 48: mode = optBug; break;
    default: break;
    }
    const uint8_t pinValue = ks.WinKeyerPinConfig;
    const uint8_t modeValue = ks.WinKeyerKeyMode;
    // The click handler runs even when the option was already checked, so the value is stored
    // again and, while the WinKeyer is open, every setting is resent.
    if (pin) {
        pin->setChecked(true);
        pinOption_Click(pinValue);
    }
    if (mode) {
        mode->setChecked(true);
        modeOption_Click(modeValue);
    }
}

void frmWinKey::onUnload()
{
    // The keyer's signals are cut first, so nothing it emits during or after the shutdown reaches
    // this window.
    disconnect(&CwKeyer::instance(), nullptr, this, nullptr);
    CwKeyer::instance().shutDownWinKeyer();
}

bool frmWinKey::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        // Leaving a box for another control; not the window losing the
        // focus to another window.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == txtWKComPort) txtWKComPort_LostFocus();
            else if (watched == txtWKWPM) txtWKWPM_LostFocus();
            else if (watched == txtWeight) txtWeight_LostFocus();
            else if (watched == txtLeadIn) txtLeadIn_LostFocus();
            else if (watched == txtTail) txtTail_LostFocus();
            else if (watched == txtRatio) txtRatio_LostFocus();
        }
    }
    // The event goes on to the normal handling, so the box still loses the focus.
    return QDialog::eventFilter(watched, e);
}

void frmWinKey::DigitsOnly(int& KeyAscii)
{
    DigitKey(KeyAscii);
}

QString frmWinKey::openResultText(long result)
{
    // An unknown result gives an empty text, which leaves the status label unchanged.
    switch (result) {
    case wkresult::Success: return QStringLiteral("WK Success!");
    case wkresult::NoEchoResponse: return QStringLiteral("No Echo Response");
    case wkresult::EchoMismatch: return QStringLiteral("Echo Mismatch");
    case wkresult::NoOpenResponse: return QStringLiteral("No Open Response");
    case wkresult::ComOpenFailed: return QStringLiteral("Com Open Failed");
    case wkresult::GetComStateFailed: return QStringLiteral("Get Com ST Failed");
    case wkresult::SetComStateFailed: return QStringLiteral("Set Com ST Failed");
    case wkresult::AlreadyOpen: return QStringLiteral("WK Already Open");
    case wkresult::NotOpen: return QStringLiteral("WK Not Open");
    default: return {};
    }
}

void frmWinKey::focusDone()
{
    if (isVisible())
        cmdDone->setFocus();
}

// ---------------------------------------------------------------------------
// Open and close

void frmWinKey::cmdOpenWinkey_Click()
{
    CwKeyer::instance().openWinKeyer();
}

void frmWinKey::showOpenResult(long result, uint8_t version)
{
    const QString text = openResultText(result);
    if (!text.isEmpty())
        lblOpenStatus->setText(text);
    // For any result other than AlreadyOpen, failures included, the settings are sent; a version
    // of 0 leaves the version label as it was.
    if (result != wkresult::AlreadyOpen) {
        SendWinKeySettings();
        if (version > 0)
            lblVersion->setText(QStringLiteral("Version # ") + QString::number(version));
    }
    focusDone();
}

void frmWinKey::cmdCloseWinkey_Click()
{
    // The result comes back through winKeyerClosed, which calls showClosed.
    CwKeyer::instance().closeWinKeyer();
}

void frmWinKey::showClosed(bool byClose)
{
    // The labels are reset on every close; the focus moves to Done only when the close came from
    // the Close button (byClose).
    lblOpenStatus->setText(QStringLiteral("Closed"));
    lblVersion->setText(QStringLiteral("Version #"));
    if (byClose)
        focusDone();
}

// ---------------------------------------------------------------------------
// Settings

void frmWinKey::SendWinKeySettings()
{
    // Each call checks its box again and may reset its text; the tail is not called separately
    // because the lead-in call sends both, and pin and mode come from KeyingState last.
    txtWKWPM_LostFocus();
    txtWeight_LostFocus();
    txtLeadIn_LostFocus(); // sends the tail too
    txtRatio_LostFocus();
    const KeyingState& ks = KeyingState::instance();
    wk_pincfg(ks.WinKeyerPinConfig);
    wk_setmode(ks.WinKeyerKeyMode);
}

void frmWinKey::txtWKComPort_LostFocus()
{
    // For example, "300" is a number but no byte: the box keeps "300" while the port in force
    // becomes 0; a box that is not a number is reset to "0" first.
    double v = 0;
    if (!boxNumber(txtWKComPort, &v))
        txtWKComPort->setText(QStringLiteral("0"));
    uint8_t port = 0;
    KeyingState::instance().WinKeyerPort = boxByte(txtWKComPort, &port) ? port : 0;
}

void frmWinKey::txtWKWPM_LostFocus()
{
    sendRangedBox(txtWKWPM, 0, 99, "18", &wk_wpm);
}

void frmWinKey::txtWeight_LostFocus()
{
    sendRangedBox(txtWeight, 0, 99, "50", &wk_weight);
}

void frmWinKey::txtRatio_LostFocus()
{
    // The ratio is sent only when it lies between 32 and 67.
    sendRangedBox(txtRatio, 32, 67, "50", &wk_ditdah_ratio);
}

void frmWinKey::txtLeadIn_LostFocus()
{
    leadTailLostFocus(txtLeadIn);
}

void frmWinKey::txtTail_LostFocus()
{
    leadTailLostFocus(txtTail);
}

void frmWinKey::leadTailLostFocus(EntryBox* left)
{
    uint8_t lead = 0;
    uint8_t tail = 0;
    // Lead-in and tail go out together, so both boxes must hold bytes; otherwise only the box just
    // left is reset to "0" and nothing is sent. For example, with lead-in "5" and tail "300",
    // leaving the lead-in box sets it to "0".
    if (boxByte(txtLeadIn, &lead) && boxByte(txtTail, &tail)) {
        wk_ptt_leadtail(lead, tail);
        return;
    }
    left->setText(QStringLiteral("0"));
}

void frmWinKey::pinOption_Click(uint8_t config)
{
    // The choice is always stored; it reaches the WinKeyer only while WinKeyerOpen is nonzero, and
    // then together with every other setting.
    KeyingState::instance().WinKeyerPinConfig = config;
    if (KeyingState::instance().WinKeyerOpen != 0)
        SendWinKeySettings();
}

void frmWinKey::modeOption_Click(uint8_t mode)
{
    KeyingState::instance().WinKeyerKeyMode = mode;
    if (KeyingState::instance().WinKeyerOpen != 0)
        SendWinKeySettings();
}

// ---------------------------------------------------------------------------
// Test and Stop

void frmWinKey::Command3_Click()
{
    CwKeyer& keyer = CwKeyer::instance();
    // Transmission is started only when the buffer was empty before the test text was added;
    // otherwise the text waits behind what is queued.
    const bool wasEmpty = keyer.sendBufferEmpty();
    keyer.appendToSendBuffer(QStringLiteral("VVV TEST DE ") + StationSettings::instance().OwnCall);
    if (wasEmpty)
        keyer.WKTransmit();
    focusDone();
}

void frmWinKey::cmdStop_Click()
{
    CwKeyer::instance().stopWinKeyer();
    focusDone();
}

void frmWinKey::cmdDone_Click()
{
    const KeyingState& ks = KeyingState::instance();
    // The box texts are saved as they stand, whether or not they were sent; port, pin and mode are
    // the values in force.
    WinKeyerSettings s;
    s.WinKeyerPort = ks.WinKeyerPort;
    s.txtWKWPM = txtWKWPM->text();
    s.txtWeight = txtWeight->text();
    s.txtLeadIn = txtLeadIn->text();
    s.txtTail = txtTail->text();
    s.txtRatio = txtRatio->text();
    s.WinKeyerPinConfig = ks.WinKeyerPinConfig;
    s.WinKeyerKeyMode = ks.WinKeyerKeyMode;

    const QString folder = Folders::instance().UserDirectory;
    QString error;
    // The folder is created when needed; the write's own error text is shown when there is one,
    // otherwise the folder message, and the window hides in either case.
    if (!QDir().mkpath(folder)
        || !writeFileAtomically(fileIn(folder, kSettingsFile), formatWinKeyerSettings(s), &error)) {
        if (error.isEmpty())
            error = QStringLiteral("The folder %1 cannot be created.").arg(folder);
        prompt().beep();
        prompt().message(error, QStringLiteral("Unable to write file."));
    }
    // The window is hidden, not closed, so its boxes and connections stay until it is unloaded.
    hide();
}

} // namespace zq
