/*
 * Runs the rig interface setup dialog. It builds its controls in three columns, fills them from
 * the rig settings the shared RigLink last read or saved, and starts and stops that link's
 * polling. Button-group lists map each serial option to its stored text; captureSettings uses them
 * to write RigSettings, and LoadRigSettings uses them to set the controls back. Most operator
 * changes end a running test through Command2_Click. Test captures the controls and starts the
 * link, while Done restarts it, saves RigCntrl.txt and hides the dialog. The link's polled and
 * lost signals update the frequency, mode and raw-reply labels while the dialog is visible.
 */
#include "rig/RigControlfrm.h"

#include "common/DoneOnly.h"
#include "common/EntryBox.h"
#include "platform/Folders.h"
#include "common/Form1.h"
#include "common/ModalShow.h"
#include "common/NamedControls.h"
#include "common/OperatorChoice.h"
#include "common/TwipsLayout.h"
#include "common/WindowFit.h"
#include "logstore/StationSettings.h"
#include "platform/PortAccess.h"
#include "platform/Prompt.h"
#include "platform/QuotedText.h"
#include "platform/SafeFile.h"
#include "platform/SerialPort.h"
#include "rig/RigConversions.h"
#include "rig/RigPoll.h"
#include "rig/frmFrequencyTest.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace zq {

namespace {

// Shown in both result labels when a test starts and when the link reports the rig lost. Shown in
// the mode label when the mode source changes.
const QString kNoResponse = QStringLiteral("No Response");

int checkValue(const QCheckBox& box)
{
    // The three states map to the values stored in RigCntrl.txt: 0 unchecked, 1 checked, 2 partly
    // checked. setCheckValue takes any other value as unchecked.
    switch (box.checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void setCheckValue(QCheckBox& box, int value)
{
    box.setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, double left,
                        double top, double width, double height = 375)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QLatin1String(name));
    // With autoDefault off, a button that takes the focus does not become the dialog's default
    // button for the Enter key.
    b->setAutoDefault(false);
    placeControl(*b, left, top, width, height);
    return b;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const char* caption, double left,
                     double top, double width)
{
    auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
    c->setObjectName(QLatin1String(name));
    placeControl(*c, left, top, width, 255);
    return c;
}

QLabel* wrapped(QLabel* l)
{
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

} // namespace

QString& RigControlfrm::RigType()
{
    // Returns a reference into the station-wide settings, so assigning through it changes the rig
    // type everywhere that field is read.
    return StationSettings::instance().RigType;
}

RigControlfrm::RigControlfrm()
{
    setObjectName(QStringLiteral("RigControlfrm"));
    setWindowTitle(QStringLiteral(" Rig Interface Setup"));
    makeDoneOnly(*this);
    RigLink& link = RigLink::instance();
    connect(&link, &RigLink::polled, this, [this](const RigPollReport& r) { showPoll(r); });
    // Like showPoll, this handler writes the labels only while the dialog is shown.
    connect(&link, &RigLink::lost, this, [this] {
        if (isVisible()) {
            lblFreq->setText(kNoResponse);
            lblMode->setText(kNoResponse);
        }
    });
    buildControls();
}

RigControlfrm::~RigControlfrm() = default;

void RigControlfrm::buildControls()
{
    // Positions and sizes throughout are in the units that setFormWidth, setFormHeight and
    // placeControl take. The form is 9400 by 7000 of them.
    setFormWidth(*this, 9400);
    setFormHeight(*this, 7000);

    // Column 1: the rig list, the poll strings, "Mode by:" and the boxes.
    Label1 = makeNamedLabel(this, QStringLiteral("Label1"), QStringLiteral("Select Rig:"), 120, 120,
                            2300, 255);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // Single selection keeps at most one rig type chosen. List1_Click takes the first selected
    // item.
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    placeControl(*List1, 120, 400, 2300, 3000);
    Label4 = makeNamedLabel(this, QStringLiteral("Label4"), QStringLiteral("String to read frequency:"),
                            120, 3500, 2300, 255);
    txtFreq = makeNamedBox(this, QStringLiteral("txtFreq"), QString(), 120, 3760, 2300);
    Label3 = makeNamedLabel(this, QStringLiteral("Label3"), QStringLiteral("String to read mode:"),
                            120, 4100, 2300, 255);
    txtMode = makeNamedBox(this, QStringLiteral("txtMode"), QString(), 120, 4360, 2300);

    Frame1 = makeNamedFrame(this, QStringLiteral("Frame1"), QStringLiteral("Mode by:"), 120, 4740,
                            2300, 1150);
    OptRig = makeNamedOption(Frame1, QStringLiteral("OptRig"), QStringLiteral("Rig"), 120, 280, 2000);
    OptFreq = makeNamedOption(Frame1, QStringLiteral("OptFreq"), QStringLiteral("Frequency"), 120,
                              560, 2000);
    OptDont = makeNamedOption(Frame1, QStringLiteral("OptDont"), QStringLiteral("Don't Use"), 120,
                              840, 2000);
    // These starting choices stand until LoadRigSettings or a rig type's defaults replace them.
    OptRig->setChecked(true);
    chkFrequency = makeCheck(this, "chkFrequency", "Use Frequency", 120, 5980, 2300);
    chkFrequency->setChecked(true);
    chkConvToHex = makeCheck(this, "chkConvToHex", "Convert to Hex", 120, 6260, 2300);
    // Convert to Hex is enabled only for the rig type "Other", here and in List1_Click and
    // LoadRigSettings.
    chkConvToHex->setEnabled(false);
    // Convert from Hex stays enabled. It can be set by hand, and chkConvToHex_Click copies Convert
    // to Hex into it.
    ChkConvHex = makeCheck(this, "ChkConvHex", "Convert from Hex", 120, 6540, 2300);

    // Column 2: the serial settings.
    const double c2 = 2540, w2 = 2600;
    fraBaud = makeNamedFrame(this, QStringLiteral("fraBaud"), QStringLiteral("Baud Rate (k):"), c2,
                             120, w2, 1260);
    // Three options per row: option i sits in column i % 3 and row i / 3. So "14.4" (i = 4) is at
    // left 940, top 580.
    auto baud = [this](const char* name, const char* caption, int i) {
        return makeNamedOption(fraBaud, QLatin1String(name), QLatin1String(caption),
                               120 + (i % 3) * 820, 280 + (i / 3) * 300, 800);
    };
    optBaud12 = baud("optBaud12", "1.2", 0);
    optBaud24 = baud("optBaud24", "2.4", 1);
    optBaud48 = baud("optBaud48", "4.8", 2);
    optBaud96 = baud("optBaud96", "9.6", 3);
    optBaud144 = baud("optBaud144", "14.4", 4);
    optBaud192 = baud("optBaud192", "19.2", 5);
    optBaud288 = baud("optBaud288", "28.8", 6);
    optBaud384 = baud("optBaud384", "38.4", 7);
    optBaud560 = baud("optBaud560", "56", 8);
    optBaud560->setChecked(true);

    // Options in a single row, each one step apart and a step less 20 wide.
    auto across = [](QGroupBox* f, const char* name, const char* caption, int i, double step) {
        return makeNamedOption(f, QLatin1String(name), QLatin1String(caption), 120 + i * step, 300,
                               step - 20);
    };
    fraParity = makeNamedFrame(this, QStringLiteral("fraParity"), QStringLiteral("Parity:"), c2, 1480,
                               w2, 660);
    optParityOdd = across(fraParity, "optParityOdd", "Odd", 0, 800);
    optParityNone = across(fraParity, "optParityNone", "None", 1, 800);
    optParityEven = across(fraParity, "optParityEven", "Even", 2, 800);
    optParityNone->setChecked(true);
    fraData = makeNamedFrame(this, QStringLiteral("fraData"), QStringLiteral("Data Bits:"), c2, 2240,
                             w2, 660);
    optData7 = across(fraData, "optData7", "7", 0, 800);
    optData8 = across(fraData, "optData8", "8", 1, 800);
    optData8->setChecked(true);
    fraStop = makeNamedFrame(this, QStringLiteral("fraStop"), QStringLiteral("Stop Bits:"), c2, 3000,
                             w2, 660);
    optStop1 = across(fraStop, "optStop1", "1", 0, 800);
    optStop2 = across(fraStop, "optStop2", "2", 1, 800);
    optStop1->setChecked(true);
    fraPower = makeNamedFrame(this, QStringLiteral("fraPower"), QStringLiteral("Connection Power:"),
                              c2, 3760, w2, 660);
    optPowerNone = across(fraPower, "optPowerNone", "None", 0, 800);
    optPowerRTS = across(fraPower, "optPowerRTS", "RTS", 1, 800);
    optPowerDTR = across(fraPower, "optPowerDTR", "DTR", 2, 800);
    optPowerNone->setChecked(true);
    fraPoll = makeNamedFrame(this, QStringLiteral("fraPoll"), QStringLiteral("Radio Polling Rate:"),
                             c2, 4520, w2, 960);
    optPollFast = makeNamedOption(fraPoll, QStringLiteral("optPollFast"), QStringLiteral("100 ms"),
                                  120, 280, 1200);
    optPollMed = makeNamedOption(fraPoll, QStringLiteral("optPollMed"), QStringLiteral("500 ms"),
                                 1320, 280, 1200);
    optPollSlow = makeNamedOption(fraPoll, QStringLiteral("optPollSlow"), QStringLiteral("2 Sec"),
                                  120, 580, 1200);
    optReallySlow = makeNamedOption(fraPoll, QStringLiteral("optReallySlow"),
                                    QStringLiteral("10 Sec"), 1320, 580, 1200);
    optPollMed->setChecked(true);
    Label10 = wrapped(makeNamedLabel(
        this, QStringLiteral("Label10"),
        QStringLiteral("Icom radio users will have to replace the 64 in the string with the ID for "
                       "your particular radio.  Please check your Icom user's manual for details."),
        c2, 5560, w2, 1300));
    // Shown only for Icom, either by List1_Click from the rig defaults or by LoadRigSettings.
    Label10->hide();

    // Column 3: the port, the buttons, the results and the notices.
    const double c3 = 5260, w3 = 4000;
    fraPort = makeNamedFrame(this, QStringLiteral("fraPort"), QStringLiteral("Comm Port:"), c3, 120,
                             w3, 960);
    // Ten ports in two rows of five. Option i is port i + 1, so optComm(7) is captioned "8" and
    // sits at left 1640, top 580.
    for (int i = 0; i < 10; ++i)
        optComm.set(i, makeNamedOption(fraPort, QStringLiteral("optComm%1").arg(i),
                                       QString::number(i + 1), 120 + (i % 5) * 760,
                                       280 + (i / 5) * 300, 740));
    optComm(0)->setChecked(true);

    Command1 = makeButton(this, "Command1", "Test", c3, 1200, 1300);
    Command2 = makeButton(this, "Command2", "End Test", c3 + 1400, 1200, 1300);
    // End Test is enabled only while polling; Form_Load and Command1_Click set it from the link's
    // state.
    Command2->setEnabled(false);
    cmdDone = makeButton(this, "cmdDone", "&Done", c3 + 2800, 1200, 1200);
    // The copy button has a row of its own, wide enough for its caption.
    Command3 = makeButton(this, "Command3", "Change Frequency", c3, 1640, 1900);
    Command4 = makeButton(this, "Command4", "Copy unprocessed data to clipboard", c3, 2080, w3);
    Label2 = makeNamedLabel(this, QStringLiteral("Label2"), QStringLiteral("Polling Rig"), c3, 2520,
                            w3, 255);
    Label2->hide();
    Label7 = makeNamedLabel(this, QStringLiteral("Label7"), QStringLiteral("Frequency:"), c3, 2780,
                            1100, 255);
    lblFreq = makeNamedLabel(this, QStringLiteral("lblFreq"), QString(), c3 + 1150, 2780, 2800, 255);
    Label5 = makeNamedLabel(this, QStringLiteral("Label5"), QStringLiteral("Mode:"), c3, 3040, 1100,
                            255);
    lblMode = makeNamedLabel(this, QStringLiteral("lblMode"), QString(), c3 + 1150, 3040, 1000, 255);
    Label9 = makeNamedLabel(this, QStringLiteral("Label9"), QStringLiteral("Should be PH or CW"),
                            c3 + 2200, 3040, 1800, 255);
    Label6 = makeNamedLabel(this, QStringLiteral("Label6"),
                            QStringLiteral("Unprocessed data returned:"), c3, 3300, w3, 255);
    lblUnProcess = wrapped(makeNamedLabel(this, QStringLiteral("lblUnProcess"), QString(), c3, 3560,
                                          w3, 380));
    // Plain text, so a raw reply is never read as rich-text markup.
    lblUnProcess->setTextFormat(Qt::PlainText);
    Line1 = new LineControl(this, c3, 3980, c3 + w3, 3980);
    Line1->setObjectName(QStringLiteral("Line1"));
    Label8 = wrapped(makeNamedLabel(
        this, QStringLiteral("Label8"),
        QStringLiteral(
            "To use the Rig Control interface, select the appropriate parameters for your radio and "
            "click test.  Be sure to select the connection power option if your interface requires "
            "it.  From the main form, when changing bands on your radio the band on this program "
            "should automatically change.  If you need an interface for your rig, please check our "
            "website for hardware purchase options."),
        c3, 4020, w3, 900));
    Label11 = wrapped(makeNamedLabel(
        this, QStringLiteral("Label11"),
        QStringLiteral(
            "Please consider this rig interface section of code a beta version.  I have only been "
            "able to test it personally on a Kenwood radio.  I have received reports of success for "
            "all the listed rigs.  If you have a rig that isn't listed and would like to do some "
            "testing, you can click Other from the list above, send commands as detailed in your "
            "radio's manual and view the radio's response below.  Letting me know the commands for "
            "your radio and the format of the respose will be a huge help for supporting additional "
            "rigs."),
        c3, 4940, w3, 1120));
    Label12 = wrapped(makeNamedLabel(
        this, QStringLiteral("Label12"),
        QStringLiteral(
            "I have added additional code so that by right clicking on a DX spot that is being "
            "displayed on the DX spotting band map, your radio will change to the spot frequency.  "
            "Most Elecrafts, Icoms, Kenwoods and Yaesus are now supported.  If you would like to "
            "help develop and test this feature for other rigs, please click the Change Frequency "
            "button."),
        c3, 6080, w3, 780));
    // The notices in small print.
    for (QLabel* l : {Label8, Label11, Label12, Label10})
        setFontSize(*l, 6);

    // Handlers.
    // Only a choice selects an entry: the focus arriving in the list makes
    // a row current without selecting it, and that chooses nothing.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!List1->selectedItems().isEmpty())
            List1_Click();
    });
    connect(txtFreq, &QLineEdit::textChanged, this, [this] { txtFreq_Change(); });
    connect(txtMode, &QLineEdit::textChanged, this, [this] { txtMode_Change(); });
    // Entering either poll-string box ends a running test before the string can be edited.
    connect(txtFreq, &EntryBox::focusGained, this, [this] { Command2_Click(); });
    connect(txtMode, &EntryBox::focusGained, this, [this] { Command2_Click(); });
    connect(chkConvToHex, &QCheckBox::stateChanged, this, [this] { chkConvToHex_Click(); });
    // The boxes the poll honours reach the link as soon as they change.
    for (QCheckBox* box : {chkConvToHex, chkFrequency})
        connect(box, &QCheckBox::stateChanged, this,
                [this] { RigLink::instance().setOptions(pollOptions()); });
    for (QRadioButton* b : {OptRig, OptFreq, OptDont})
        connect(b, &QRadioButton::toggled, this,
                [this] { RigLink::instance().setOptions(pollOptions()); });
    // LoadRigSettings calls these same handlers directly after setting a mode source from code.
    onOperatorChoice(OptRig, this, [this] { OptRig_Click(); });
    onOperatorChoice(OptFreq, this, [this] { OptFreq_Click(); });
    onOperatorChoice(OptDont, this, [this] { OptDont_Click(); });
    // Choosing any serial, port, power or poll option ends a running test that was started with
    // the old settings.
    for (QGroupBox* frame : {fraBaud, fraParity, fraData, fraStop, fraPort, fraPower, fraPoll}) {
        for (QRadioButton* b : frame->findChildren<QRadioButton*>())
            onOperatorChoice(b, this, [this] { Command2_Click(); });
    }
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(cmdDone, &QPushButton::clicked, this, [this] { cmdDone_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void RigControlfrm::Form_Load()
{
    FitWindow(*this, FitParameters::toWorkAreaCentred(FitParameters::ControlRatios::OuterAfterOverBefore,
                                                      FitParameters::ControlFont::WidthRatioCapped));

    // The blocker silences List1 for the whole load, so filling the list and selecting the saved
    // rig type do not run List1_Click. LoadingRigSettings makes List1_Click return during the load
    // as well.
    const QSignalBlocker block(List1);
    List1->addItems(rigTypeNames());
    // No row is current until LoadRigSettings finds the saved rig type.
    List1->setCurrentRow(-1);
    LoadingRigSettings = 1;
    LoadRigSettings();
    LoadingRigSettings = 0;
    // The link may be polling already (started with the log window).
    const bool polling = RigLink::instance().polling();
    // End Test and the "Polling Rig" label follow whether the link is polling, whoever started it.
    Command2->setEnabled(polling);
    Label2->setVisible(polling);
}

// ---------------------------------------------------------------------------
// Rig types and settings

QList<QPair<QRadioButton*, QString>> RigControlfrm::baudButtons() const
{
    // Each group pairs its buttons with the text stored in RigSettings and RigCntrl.txt.
    // List1_Click matches the rig defaults against the same texts.
    return {{optBaud12, QStringLiteral("1200")},   {optBaud24, QStringLiteral("2400")},
            {optBaud48, QStringLiteral("4800")},   {optBaud96, QStringLiteral("9600")},
            {optBaud144, QStringLiteral("14400")}, {optBaud192, QStringLiteral("19200")},
            {optBaud288, QStringLiteral("28800")}, {optBaud384, QStringLiteral("38400")},
            {optBaud560, QStringLiteral("56000")}};
}

QList<QPair<QRadioButton*, QString>> RigControlfrm::parityButtons() const
{
    return {{optParityOdd, QStringLiteral("O")},
            {optParityNone, QStringLiteral("N")},
            {optParityEven, QStringLiteral("E")}};
}

QList<QPair<QRadioButton*, QString>> RigControlfrm::dataButtons() const
{
    return {{optData7, QStringLiteral("7")}, {optData8, QStringLiteral("8")}};
}

QList<QPair<QRadioButton*, QString>> RigControlfrm::stopButtons() const
{
    return {{optStop1, QStringLiteral("1")}, {optStop2, QStringLiteral("2")}};
}

QList<QPair<QRadioButton*, QString>> RigControlfrm::powerButtons() const
{
    return {{optPowerNone, QStringLiteral("N")},
            {optPowerRTS, QStringLiteral("R")},
            {optPowerDTR, QStringLiteral("D")}};
}

QList<QPair<QRadioButton*, QString>> RigControlfrm::pollButtons() const
{
    return {{optPollFast, QStringLiteral("F")},
            {optPollMed, QStringLiteral("M")},
            {optPollSlow, QStringLiteral("S")},
            {optReallySlow, QStringLiteral("R")}};
}

void RigControlfrm::selectByText(const QList<QPair<QRadioButton*, QString>>& group,
                                 const QString& text)
{
    // Each button is given whether its text equals text; when none matches, every button is given
    // false.
    for (const auto& [button, value] : group)
        setOptionValue(*button, value == text);
}

void RigControlfrm::List1_Click()
{
    // Selections made while settings load must not reset the poll strings to the rig defaults.
    if (LoadingRigSettings == 1)
        return;
    // The test ends first, so the link is stopped before the rig type and its settings change.
    Command2_Click();
    const QList<QListWidgetItem*> chosen = List1->selectedItems();
    RigType() = chosen.isEmpty() ? QString() : chosen.first()->text();

    // These resets run through txtFreq_Change, txtMode_Change and chkConvToHex_Click, so
    // RigSettings and Convert from Hex follow. A rig type without defaults is left with everything
    // cleared.
    txtFreq->setText(QString());
    txtMode->setText(QString());
    setCheckValue(*chkConvToHex, 0);
    chkConvToHex->setEnabled(false);
    Label10->hide();

    const std::optional<RigTypeDefaults> d = rigTypeDefaults(RigType());
    if (!d)
        return;
    // Selecting a serial option from code ends the test as a click does;
    // the test has just been ended, so only the selection matters here.
    auto select = [](const QList<QPair<QRadioButton*, QString>>& group, const QString& text) {
        // An empty default leaves that group as it was; only a button whose text matches is
        // checked.
        if (text.isEmpty())
            return;
        for (const auto& [button, value] : group) {
            if (value == text)
                button->setChecked(true);
        }
    };
    select(baudButtons(), d->baud);
    select(dataButtons(), d->dataBits);
    select(stopButtons(), d->stopBits);
    select(parityButtons(), d->parity);
    // Setting the boxes runs txtFreq_Change and txtMode_Change, so RigSettings takes the default
    // poll strings at once.
    txtFreq->setText(d->freqPoll);
    txtMode->setText(d->modePoll);
    Label10->setVisible(d->icomNote);
    setCheckValue(*chkConvToHex, d->convertToHex);
    if (RigType() == QLatin1String("Other"))
        chkConvToHex->setEnabled(true);
}

void RigControlfrm::txtFreq_Change()
{
    // Every edit, by hand or from code, goes straight into RigSettings. captureSettings does not
    // read the poll-string boxes.
    RigSettings.FreqPoll = txtFreq->text();
}

void RigControlfrm::txtMode_Change()
{
    RigSettings.ModePoll = txtMode->text();
}

void RigControlfrm::chkConvToHex_Click()
{
    // Convert from Hex decides how showPoll displays replies. It follows Convert to Hex on every
    // change but can still be changed on its own afterwards.
    ChkConvHex->setCheckState(chkConvToHex->checkState());
}

void RigControlfrm::captureSettings()
{
    ::zq::RigSettings& s = RigSettings;
    // Takes the checked port's index plus one, 1 to 10. With none checked, PortNumber keeps its
    // value.
    for (int i = 0; i <= 9; ++i) {
        if (optComm(i)->isChecked())
            s.PortNumber = static_cast<uint8_t>(i + 1);
    }
    // Stores the first checked button's text, passed through fixedWidth at the field's width. With
    // none checked, the field keeps its value.
    auto first = [](const QList<QPair<QRadioButton*, QString>>& group, QString& into, int width) {
        for (const auto& [button, value] : group) {
            if (button->isChecked()) {
                into = fixedWidth(value, width);
                return;
            }
        }
    };
    first(baudButtons(), s.BaudRate, 5);
    first(parityButtons(), s.Parity, 1);
    first(dataButtons(), s.DataBits, 1);
    first(stopButtons(), s.StopBits, 1);
    // PortSettings is derived from s, so baud, parity, data and stop bits are filled in before it.
    s.PortSettings = portSettingsOf(s);
    first(powerButtons(), s.PowerLine, 1);
    first(pollButtons(), s.PollRate, 1);
}

void RigControlfrm::LoadRigSettings()
{
    // RigCntrl.txt as the link read it once (or the dialog last saved it).
    const std::optional<RigCntrlRead>& saved = RigLink::instance().savedSettings();
    if (!saved)
        return;
    const RigCntrlRead& r = *saved;
    // RigSettings and the rig type are taken even from an incomplete file; only the controls wait
    // for a complete one.
    RigSettings = r.settings;
    RigType() = r.RigType;
    if (!r.complete())
        return; // the controls are set only from a whole file

    // A value the controls do not take ends the loading there.
    if (r.ConvToHex < 0 || r.ConvToHex > 2)
        return;
    setCheckValue(*chkConvToHex, r.ConvToHex);
    if (r.UseFrequency < 0 || r.UseFrequency > 2)
        return;
    setCheckValue(*chkFrequency, r.UseFrequency);
    // Each case also runs its click handler, which shows No Response as the mode and has the link
    // forget its mode.
    switch (r.ModeBy) {
    case 1: OptRig->setChecked(true); OptRig_Click(); break;
    case 2: OptFreq->setChecked(true); OptFreq_Click(); break;
    case 3: OptDont->setChecked(true); OptDont_Click(); break;
    default: break; // "Mode by:" stays as it was
    }
    txtFreq->setText(RigSettings.FreqPoll);
    txtMode->setText(RigSettings.ModePoll);

    // The match is exact and case-sensitive; a rig type not in the list leaves no row current.
    // Called from Form_Load, List1's signals are blocked, so this does not run List1_Click.
    const QList<QListWidgetItem*> found = List1->findItems(RigType(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty())
        List1->setCurrentRow(-1);
    else
        List1->setCurrentItem(found.first());
    if (RigType() == QLatin1String("Other"))
        chkConvToHex->setEnabled(true);
    if (RigType() == QLatin1String("Icom"))
        Label10->show();

    // A port outside 1 to 10 ends loading before the serial options, which then keep their
    // defaults.
    if (RigSettings.PortNumber < 1 || RigSettings.PortNumber > 10)
        return;
    optComm(RigSettings.PortNumber - 1)->setChecked(true);
    QString baud = RigSettings.BaudRate;
    // Trailing spaces are removed from the stored baud so that, for example, "9600 " matches the
    // button text "9600".
    while (baud.endsWith(QLatin1Char(' ')))
        baud.chop(1);
    selectByText(baudButtons(), baud);
    selectByText(parityButtons(), RigSettings.Parity);
    selectByText(dataButtons(), RigSettings.DataBits);
    selectByText(stopButtons(), RigSettings.StopBits);
    selectByText(powerButtons(), RigSettings.PowerLine);
    selectByText(pollButtons(), RigSettings.PollRate);
    // Selecting the options from code clears what the labels showed; a
    // link already polling goes on.
    lblMode->setText(QString());
    lblFreq->setText(QString());
    lblUnProcess->setText(QString());
}

bool RigControlfrm::SaveRigSettings()
{
    // Mode by is stored as 1 for Rig, 2 for Frequency and 3 for Don't Use.
    int modeBy = 1;
    if (OptFreq->isChecked())
        modeBy = 2;
    if (OptDont->isChecked())
        modeBy = 3;
    const QByteArray content = formatRigCntrl(RigSettings, RigType(), checkValue(*chkConvToHex),
                                              checkValue(*chkFrequency), modeBy);
    QString error;
    if (writeFileAtomically(Folders::workingFile(QStringLiteral("RigCntrl.txt")), content, &error))
        RigLink::instance().keepSavedSettings(
            parseRigCntrl(content, ::zq::RigSettings{}, RigType()));
    else {
        prompt().beep();
        prompt().message(QStringLiteral("The rig settings could not be saved in RigCntrl.txt.\n%1")
                             .arg(error),
                         QStringLiteral("Error writing file."), MsgButtons::Ok, MsgIcon::Critical);
        // On failure cmdDone_Click keeps the dialog open.
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Test, End Test, Done

RigPollOptions RigControlfrm::pollOptions() const
{
    // A partly checked box counts as unchecked. The last value is true unless Don't Use is chosen.
    return {chkConvToHex->checkState() == Qt::Checked, OptFreq->isChecked(),
            chkFrequency->checkState() == Qt::Checked, !OptDont->isChecked()};
}

RigLinkSettings RigControlfrm::linkSettings() const
{
    // RigSettings must hold the current controls, so Command1_Click runs captureSettings before
    // calling this.
    return {RigType(), RigSettings, pollOptions()};
}

void RigControlfrm::Command1_Click()
{
    const QString t = RigType();
    // For a real rig, the labels show No Response and End Test is enabled before the link starts,
    // so the first reply replaces them.
    if (!isNoRig(t)) {
        lblMode->setText(kNoResponse);
        lblFreq->setText(kNoResponse);
        Command2->setEnabled(true);
        Label2->show();
    }
    captureSettings();
    RigLink& link = RigLink::instance();
    // The link is started for the no-rig type too. The dialog then leaves its labels and buttons
    // as they are.
    const bool ok = link.start(linkSettings());
    if (isNoRig(t))
        return;
    // If the link did not begin polling, End Test and the polling label are put back.
    if (!link.polling()) {
        Command2->setEnabled(false);
        Label2->hide();
    }
    if (!ok)
        showPortFailure();
}

void RigControlfrm::showPortFailure()
{
    prompt().beep();
    prompt().message(
        withPortPermission(
            QStringLiteral("The comm port that you selected for rig interface is either in use, "
                           "invalid or the settings that you have selected are invalid.  Please "
                           "select another combination or choose None for your rig selection."),
            RigLink::instance().permissionText()),
        QStringLiteral("Invalid Comm Settings."), MsgButtons::Ok, MsgIcon::Information);
    // If the dialog is hidden when this runs, it is shown modally so the settings can be changed.
    if (!isVisible())
        showModal(*this);
}

void RigControlfrm::Command2_Click()
{
    lblMode->setText(QString());
    lblFreq->setText(QString());
    lblUnProcess->setText(QString());
    Label2->hide();
    Command2->setEnabled(false);
    // Serves as the common way to end a test from many handlers: the labels are cleared, End Test
    // is disabled and the link is stopped.
    RigLink::instance().stop();
}

void RigControlfrm::cmdDone_Click()
{
    // Done restarts polling with the dialog's current settings before saving, so the chosen rig is
    // polled after the dialog closes.
    if (!isNoRig(RigType()))
        Command1_Click();
    // Form1's preferences are saved before the rig settings, whether or not the rig settings can
    // be written.
    DefaultInstance<Form1>().SavePref();
    // The dialog stays open when RigCntrl.txt could not be written.
    if (!SaveRigSettings())
        return;
    hide();
}

void RigControlfrm::Command3_Click()
{
    if (RigLink::instance().polling()) {
        showModal(DefaultInstance<frmFrequencyTest>());
        // The test window is unloaded once its modal run returns.
        WindowRegistry::unload<frmFrequencyTest>();
        return;
    }
    prompt().message(QStringLiteral("You must be polling your rig to test this function.  Please "
                                    "select your rig type and click the Test command button."),
                     QStringLiteral("You must be polling your rig to test this function."),
                     MsgButtons::Ok, MsgIcon::Information);
}

void RigControlfrm::Command4_Click()
{
    QClipboard* c = QGuiApplication::clipboard();
    // Copies the reply exactly as shown, as spaced hex or as Latin-1 text depending on Convert
    // from Hex, then moves the focus to Done.
    c->clear();
    c->setText(lblUnProcess->text());
    cmdDone->setFocus();
}

void RigControlfrm::OptRig_Click()
{
    lblMode->setText(kNoResponse);
    // The mode label shows No Response until the link reports a mode again.
    RigLink::instance().forgetMode();
}

void RigControlfrm::OptFreq_Click()
{
    // Frequency and Don't Use reset the mode display in the same way as Rig.
    OptRig_Click();
}

void RigControlfrm::OptDont_Click()
{
    OptRig_Click();
}

// ---------------------------------------------------------------------------
// What the link reports

void RigControlfrm::showPoll(const RigPollReport& r)
{
    // Reports are ignored while the dialog is hidden.
    if (!isVisible())
        return;
    // A report without a frequency above 0 keeps the last frequency shown. The mode and the raw
    // reply are always replaced, even with empty text.
    if (r.frequency > 0)
        lblFreq->setText(formatRigFrequency(r.frequency));
    lblMode->setText(r.mode);
    // When Convert from Hex is fully checked, the reply is shown as spaced hex. Otherwise each
    // byte becomes one Latin-1 character.
    lblUnProcess->setText(ChkConvHex->checkState() == Qt::Checked ? BytesToSpacedHex(r.reply)
                                                                  : QString::fromLatin1(r.reply));
}


} // namespace zq
