/*
 * A modal tuning panel where every action ends with the rig link. Band buttons and step buttons
 * rewrite txtFreq and then call Command1_Click. Command1_Click parses the text to whole hertz and
 * calls ChangeFrequency, unless no rig is configured. Mode buttons call ChangeMode directly. The
 * 299 ms Timer1 runs from construction, but it only acts while chkScan is ticked: each tick moves
 * txtFreq by the chosen scan step and wraps from To back to From. An event filter on every child
 * gives the window a preview of each key, and txtFreq_Change enables the step buttons only while
 * txtFreq holds a number.
 */
#include "rig/frmRigTune.h"

#include "common/BandFrequencyTable.h"
#include "common/EntryBox.h"
#include "common/KeyCodes.h"
#include "common/NamedControls.h"
#include "common/TwipsLayout.h"
#include "common/WindowFit.h"
#include "common/WindowRegistry.h"
#include "rig/RigCommands.h"
#include "logstore/StationSettings.h"
#include "rig/RigLink.h"
#include "rig/RigSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace zq {

namespace {

// One tuning step: its button caption, its size in hertz, and the column both of its buttons
// occupy.
struct Step {
    const char* caption;
    Hertz hz;
    int column;
};
// Index / 2 gives the row: 0 "10 Hz" (column 5), 1 "1 MHz" (column 1), ...
constexpr Step kSteps[5] = {
    {"10 Hz", 10, 4}, {"1 MHz", 1000000, 0}, {"5 KHz", 5000, 1}, {"1 KHz", 1000, 2},
    {"100 Hz", 100, 3}};

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        double left, double top, double width, double height = 375)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    placeControl(*b, left, top, width, height);
    return b;
}

// A frequency as the panel's boxes take it.
std::optional<Hertz> hertzIn(const QString& text)
{
    return hertzFromMHzText(text);
}

} // namespace

frmRigTune::frmRigTune()
{
    setObjectName(QStringLiteral("frmRigTune"));
    setWindowTitle(QStringLiteral(" Change Frequency and Mode (Ctrl G (Go))"));
    setModal(true);
    setFormWidth(*this, 6120);
    setFormHeight(*this, 5400);

    // The band buttons and the scan range (the log window's bands) come from the band table.
    for (int i = 0; i < TuningBandCount; ++i) {
        // Band buttons are laid out in rows of eight, 720 apart horizontally and 420 apart
        // vertically. For example, i = 9 lands in column 1 of row 1, at left 840 and top 540.
        QPushButton* b = makeButton(this, QStringLiteral("cmdBand%1").arg(i),
                                    QString::fromLatin1(TuningBands()[i]->tuneCaption), 120 + (i % 8) * 720,
                                    120 + (i / 8) * 420, 690);
        cmdBand.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdBand_Click(i); });
    }

    // A table of button slot, name, caption and member handler, so the six mode buttons are built
    // and connected by one loop.
    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
        void (frmRigTune::*handler)();
    } modes[] = {{&cmdCW, "cmdCW", "&CW", &frmRigTune::cmdCW_Click},
                 {&cmdUSB, "cmdUSB", "&USB", &frmRigTune::cmdUSB_Click},
                 {&cmdLSB, "cmdLSB", "&LSB", &frmRigTune::cmdLSB_Click},
                 {&cmdAM, "cmdAM", "&AM", &frmRigTune::cmdAM_Click},
                 {&cmdFM, "cmdFM", "&FM", &frmRigTune::cmdFM_Click},
                 {&cmdRTTY, "cmdRTTY", "&RTTY", &frmRigTune::cmdRTTY_Click}};
    // The six mode buttons sit in one row, 960 apart, starting at left 120.
    for (int i = 0; i < 6; ++i) {
        *modes[i].button = makeButton(this, QLatin1String(modes[i].name),
                                      QLatin1String(modes[i].caption), 120 + i * 960, 1080, 900);
        connect(*modes[i].button, &QPushButton::clicked, this, modes[i].handler);
    }
    Line1 = new LineControl(this, 120, 1560, 5880, 1560);
    Line1->setObjectName(QStringLiteral("Line1"));

    Label1 = makeNamedLabel(this, QStringLiteral("Label1"), QStringLiteral("Frequency in MHz:"), 120,
                            1740, 1560, 255);
    txtFreq = makeNamedBox(this, QStringLiteral("txtFreq"), QString(), 1740, 1700, 1560);
    Command1 = makeButton(this, QStringLiteral("Command1"), QStringLiteral("&Go"), 3420, 1655, 840);
    Line2 = new LineControl(this, 120, 2160, 5880, 2160);
    Line2->setObjectName(QStringLiteral("Line2"));

    Label2 = makeNamedLabel(this, QStringLiteral("Label2"), QStringLiteral(" UP"), 120, 2400, 720,
                            255);
    Label3 = makeNamedLabel(this, QStringLiteral("Label3"), QStringLiteral(" Down"), 120, 2820, 720,
                            255);
    for (QLabel* l : {Label2, Label3}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    // Each of the ten tune buttons takes its step from i / 2. An even i is the up button in the
    // top row (top 2340); an odd i is the down button in the bottom row (top 2760). For example, i
    // = 3 gives kSteps[1], "1 MHz", in column 0 at left 960, in the down row.
    for (int i = 0; i < 10; ++i) {
        const Step& s = kSteps[i / 2];
        QPushButton* b = makeButton(this, QStringLiteral("cmdTune%1").arg(i), QString::fromLatin1(s.caption),
                                    960 + s.column * 990, i % 2 == 0 ? 2340 : 2760, 945);
        // Each step has an up and a down button of one caption: read with
        // the row they stand in.
        b->setAccessibleName(QString::fromLatin1(s.caption)
                             + (i % 2 == 0 ? QStringLiteral(" Up") : QStringLiteral(" Down")));
        // The tune buttons start disabled because txtFreq starts empty. txtFreq_Change enables
        // them once the text parses.
        b->setEnabled(false);
        cmdTune.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdTune_Click(i); });
    }
    Line3 = new LineControl(this, 120, 3300, 5880, 3300);
    Line3->setObjectName(QStringLiteral("Line3"));

    chkScan = new QCheckBox(QStringLiteral("Scan"), this);
    chkScan->setObjectName(QStringLiteral("chkScan"));
    placeControl(*chkScan, 120, 3480, 900, 255);
    Label4 = makeNamedLabel(this, QStringLiteral("Label4"), QStringLiteral("From:"), 1140, 3480,
                            600, 255);
    // The scan range defaults to the lowest edge of the first log-window band and the highest edge
    // of the last one.
    txtFrom = makeNamedBox(this, QStringLiteral("txtFrom"),
                           QString::number(LogWindowBands().front()->low), 1740, 3440, 1200);
    Label5 = makeNamedLabel(this, QStringLiteral("Label5"), QStringLiteral("To:"), 3180, 3480, 420,
                            255);
    txtTo = makeNamedBox(this, QStringLiteral("txtTo"),
                         QString::number(LogWindowBands().back()->high), 3600, 3440, 1200);

    Frame1 = makeNamedFrame(this, QStringLiteral("Frame1"), QStringLiteral("Scan Steps"), 120, 3840,
                            5760, 660);
    Option5 = makeNamedOption(Frame1, QStringLiteral("Option5"), QStringLiteral("2.5 KHz"), 120, 300,
                              1080);
    Option1 = makeNamedOption(Frame1, QStringLiteral("Option1"), QStringLiteral("500 Hz"), 1260, 300,
                              1080);
    Option2 = makeNamedOption(Frame1, QStringLiteral("Option2"), QStringLiteral("100 Hz"), 2400, 300,
                              1080);
    Option3 = makeNamedOption(Frame1, QStringLiteral("Option3"), QStringLiteral("30 Hz"), 3540, 300,
                              1080);
    Option4 = makeNamedOption(Frame1, QStringLiteral("Option4"), QStringLiteral("10 Hz"), 4680, 300,
                              1000);
    // 10 Hz is the default scan step.
    Option4->setChecked(true);
    Line4 = new LineControl(this, 120, 4620, 5880, 4620);
    Line4->setObjectName(QStringLiteral("Line4"));

    cmdDone = makeButton(this, QStringLiteral("cmdDone"), QStringLiteral("&Done"), 2520, 4740, 1095);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdDone, &QPushButton::clicked, this, [this] { cmdDone_Click(); });
    connect(chkScan, &QCheckBox::toggled, this, [this] { chkScan_Click(); });
    connect(txtFreq, &QLineEdit::textChanged, this, [this] { txtFreq_Change(); });
    txtFreq->onKeyPress = [this](int& k) { txtFreq_KeyPress(k); };
    // Any key code outside 46..57, other than Back, is set to 0, which drops the key.
    auto digitsOnly = [](int& k) {
        if (k != vk::Back && (k < 46 || k > 57))
            k = 0;
    };
    txtFrom->onKeyPress = digitsOnly;
    txtTo->onKeyPress = digitsOnly;
    // The same filter is also set as each box's characterFilter, besides the From and To key
    // handlers.
    for (EntryBox* box : {txtFreq, txtFrom, txtTo})
        box->characterFilter = digitsOnly;

    // Key preview: the window sees every key before the control with the
    // focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // The dialog itself is filtered too, so keys that reach the window with no child focused are
    // also seen.
    installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(299);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    // The timer runs for the panel's whole life. While the scan is off, Timer1_Timer returns at
    // once.
    Timer1->start();
}

QString frmRigTune::bandFrequency(int index)
{
    // An index outside the band table gives an empty string, which cmdBand_Click then writes into
    // txtFreq.
    return index >= 0 && index < TuningBandCount
        ? QString::fromLatin1(TuningBands()[static_cast<size_t>(index)]->tuneMHz)
        : QString();
}

Hertz frmRigTune::tuneStep(int index)
{
    // Only indexes 0..9 have a step; any other index gives 0, which leaves the frequency
    // unchanged. For example, index 5 picks kSteps[2] (5000 Hz), and because 5 is odd it returns
    // -5000.
    if (index < 0 || index > 9)
        return 0;
    const Hertz step = kSteps[index / 2].hz;
    return index % 2 == 0 ? step : -step;
}

void frmRigTune::Form_Load()
{
    // The fit is spelled out field by field: screen target, centred, control ratios of target over
    // design, the window font the same as the controls, the control font capped by screen width,
    // and errors kept silent.
    FitParameters p;
    p.target = FitParameters::Target::Screen;
    p.placement = FitParameters::Placement::Centred;
    p.ratios = FitParameters::ControlRatios::TargetOverDesign;
    p.windowFont = FitParameters::WindowFont::SameAsControls;
    p.controlFont = FitParameters::ControlFont::ScreenWidthCapped;
    p.onError = FitParameters::OnError::Silent;
    FitWindow(*this, p);
}

bool frmRigTune::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Every key press reaching any filtered widget is passed to Form_KeyPress when it maps to
        // a nonzero code.
        int code = keyPressCode(static_cast<QKeyEvent*>(event));
        if (code != 0)
            Form_KeyPress(code);
    }
    // The base filter's result is returned, so the key still goes on to its control; the preview
    // never consumes it.
    return QDialog::eventFilter(watched, event);
}

void frmRigTune::Form_KeyPress(int& keyAscii)
{
    (void)keyAscii;
    // The key's value is ignored: any key at all ends a running scan.
    if (chkScan->isChecked())
        chkScan->setChecked(false); // runs chkScan_Click
}

void frmRigTune::Command1_Click()
{
    const std::optional<Hertz> hz = hertzIn(txtFreq->text());
    // Nothing is sent when the box does not parse or when the station's rig type means no rig.
    if (!hz || isNoRig(StationSettings::instance().RigType))
        return;
    RigLink::instance().ChangeFrequency(*hz);
}

void frmRigTune::cmdBand_Click(int index)
{
    // The band's frequency text is written first, so Go parses exactly what the box then shows.
    txtFreq->setText(bandFrequency(index));
    Command1_Click();
}

void frmRigTune::cmdTune_Click(int index)
{
    // A step needs a current frequency; with none, the click does nothing.
    const std::optional<Hertz> v = hertzIn(txtFreq->text());
    if (!v)
        return;
    // The new frequency is the box's value plus the signed step. For example, 14.025 MHz with
    // index 2 (+5000) becomes 14030000 Hz, shown as mhzTextShort writes it.
    txtFreq->setText(mhzTextShort(*v + tuneStep(index)));
    Command1_Click();
    // Focus moves to Done, so it does not stay on the step button that was clicked.
    cmdDone->setFocus();
}

void frmRigTune::modeButton(const QString& mode)
{
    RigLink::instance().ChangeMode(0, mode);
    cmdDone->setFocus();
}

void frmRigTune::cmdCW_Click()
{
    modeButton(QStringLiteral("CW"));
}

void frmRigTune::cmdUSB_Click()
{
    modeButton(QStringLiteral("USB"));
}

void frmRigTune::cmdLSB_Click()
{
    modeButton(QStringLiteral("LSB"));
}

void frmRigTune::cmdAM_Click()
{
    modeButton(QStringLiteral("AM"));
}

void frmRigTune::cmdFM_Click()
{
    modeButton(QStringLiteral("FM"));
}

void frmRigTune::cmdRTTY_Click()
{
    modeButton(QStringLiteral("RTTY"));
}

void frmRigTune::cmdDone_Click()
{
    // The dialog is only hidden, not destroyed, so its contents stay for the next time it is shown
    // and Timer1 keeps running.
    hide();
}

void frmRigTune::chkScan_Click()
{
    // A scan started with no usable frequency begins at the From value.
    if (chkScan->isChecked() && !hertzIn(txtFreq->text()))
        txtFreq->setText(txtFrom->text());
    Command1->setFocus();
}

Hertz frmRigTune::scanStep() const
{
    // The first checked option in this order wins. With none checked the step is 0, and the scan
    // resends the same frequency on every tick.
    if (Option1->isChecked())
        return 500;
    if (Option2->isChecked())
        return 100;
    if (Option3->isChecked())
        return 30;
    if (Option4->isChecked())
        return 10;
    if (Option5->isChecked())
        return 2500;
    return 0;
}

void frmRigTune::Timer1_Timer()
{
    if (!chkScan->isChecked())
        return;
    // A From or To box that does not parse pauses the scan without unticking it.
    const std::optional<Hertz> from = hertzIn(txtFrom->text());
    const std::optional<Hertz> to = hertzIn(txtTo->text());
    if (!from || !to)
        return;
    const std::optional<Hertz> now = hertzIn(txtFreq->text());
    if (!now)
        return;
    Hertz f = *now + scanStep();
    // A step past To wraps back to From. For example, with From 14.000, To 14.350 and a step of
    // 10, 14349995 Hz moves to 14350005, which is over 14350000, so the next frequency is
    // 14000000. A frequency below From simply steps upward.
    if (f > *to)
        f = *from;
    // The box shows the new frequency as scanFrequencyText writes it, and the next tick parses
    // that same text.
    txtFreq->setText(scanFrequencyText(f));
    Command1_Click();
}

void frmRigTune::txtFreq_Change()
{
    const bool number = hertzIn(txtFreq->text()).has_value();
    // All ten step buttons follow the box together: enabled only while its text parses as a
    // frequency.
    for (const auto& [index, button] : cmdTune)
        button->setEnabled(number);
}

void frmRigTune::txtFreq_KeyPress(int& keyAscii)
{
    // Return acts as Go and keeps the caret at the end of the box. It is then zeroed so the key is
    // not typed.
    if (keyAscii == vk::Return) {
        Command1_Click();
        txtFreq->setFocus();
        txtFreq->setCursorPosition(static_cast<int>(txtFreq->text().size()));
        keyAscii = 0;
    }
    // The same rule as digitsOnly: only Back and codes 46..57 reach the box.
    if (keyAscii != vk::Back && (keyAscii < 46 || keyAscii > 57))
        keyAscii = 0;
}

} // namespace zq
