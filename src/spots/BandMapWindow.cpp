/*
 * Shows every held spot as a label over a strip for each band of the all-bands scale, in a modal
 * black window. The constructor builds strips, lines, tick captions and spot labels back to front.
 * DrawBandScales writes each band's five captions and centres them under its line.
 * BandMapLabelDisplay runs on each showing and activation: it redraws the scales, places each
 * recent spot between its band's first and last caption, colours it by age and hides the rest.
 * Clicks, and Enter or Space, on a spot label go to SpotLabelMouseDown with that label's entry in
 * shownSpots_.
 */
#include "spots/BandMapWindow.h"

#include "common/KeyCodes.h"
#include "common/EntryBox.h"
#include "common/Form1.h"
#include "common/LogWindowLink.h"
#include "common/ScreenReader.h"
#include "common/TwipsLayout.h"
#include "common/WindowFit.h"
#include "logstore/StationSettings.h"
#include "rig/RigTuning.h"
#include "platform/Clock.h"
#include "spots/BandMapScale.h"
#include "spots/AllBandsScale.h"
#include "spots/SpotLabelClick.h"
#include "spots/SpotStore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace zq {
namespace {

// The palette is set only when the colour differs, so an unchanged label is not repainted.
void setTextColour(QLabel& l, const QColor& c)
{
    if (l.palette().color(QPalette::WindowText) == c)
        return;
    QPalette p = l.palette();
    p.setColor(QPalette::WindowText, c);
    l.setPalette(p);
}

QFont smallSerif()
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setStyleHint(QFont::Serif);
    f.setPointSizeF(6.75);
    return f;
}

} // namespace

SpectrumMap::SpectrumMap()
{
    setObjectName(QStringLiteral("SpectrumMap"));
    setWindowTitle(QStringLiteral(" HF Spectrum Map"));
    setModal(true);
    // Read as a window: a screen reader reads a dialog it opens with every
    // label in it, here every spot at once; the spots are read one by one
    // with Tab.
    readAsWindow(*this, WindowRole::Window);
    // A fixed frame with the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    resize(twipsToPixelsX(9480, this), twipsToPixelsY(6795, this));
    QPalette back = palette();
    back.setColor(QPalette::Window, Qt::black);
    setPalette(back);
    setAutoFillBackground(true);

    // Created back to front: strips, lines, ticks, spot labels.
    for (int b = 0; b < SpectrumBandCount; ++b) {
        // Strip b sits 600 twips below strip b-1, starting at 120. Its line, at 360+600*b, crosses
        // it 240 twips down.
        auto* strip = new QLabel(this);
        strip->setObjectName(QStringLiteral("lblHFSpots(%1)").arg(b));
        placeControl(*strip, 120, 120 + 600.0 * b, 9255, 495);
        QPalette p = strip->palette();
        p.setColor(QPalette::Window, QColor(0, 0, 128));
        strip->setPalette(p);
        strip->setAutoFillBackground(true);
        lblHFSpots.set(b, strip);
    }
    for (int b = 0; b < SpectrumBandCount; ++b) {
        auto* line = new LineControl(this, 360, 360 + 600.0 * b, 9120, 360 + 600.0 * b);
        line->setObjectName(QStringLiteral("lineHF(%1)").arg(b));
        line->setBorderColor(Qt::white);
        lineHF.set(b, line);
    }
    // Ticks are indexed 5*b+k, with k from 0 (the band's low end) to 4 (its high end). They stay
    // hidden until Form_Load has drawn them.
    for (int i = 0; i < 5 * SpectrumBandCount; ++i) {
        auto* tick = new QLabel(this);
        tick->setObjectName(QStringLiteral("lblFreqSpot(%1)").arg(i));
        tick->setFont(smallSerif());
        setTextColour(*tick, Qt::white);
        tick->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        placeControl(*tick, 0, 0, 615, 195);
        tick->hide();
        lblFreqSpot.set(i, tick);
    }
    // There is one label per spot slot, 0 to Newest, and each label's index is its slot in the
    // store.
    for (int i = 0; i <= SpotStore::Newest; ++i) {
        auto* spot = new QLabel(QStringLiteral("DXLBL"), this);
        spot->setObjectName(QStringLiteral("lblDXSpot(%1)").arg(i));
        spot->setFont(smallSerif());
        setTextColour(*spot, Qt::white);
        spot->setAlignment(Qt::AlignCenter);
        placeControl(*spot, 0, 0, 600, 180);
        spot->hide();
        // A stop for Tab and the arrow keys, read by its spot's details;
        // Enter or Space takes the spot as the right button does.
        spot->setFocusPolicy(Qt::StrongFocus);
        // The window's eventFilter turns presses and keys on this label into clicks and focus
        // moves.
        spot->installEventFilter(this);
        lblDXSpot.set(i, spot);
    }
}

void SpectrumMap::Form_Load()
{
    // If the fit fails, the window is left as it is and the ticks stay hidden.
    if (!FitWindow(*this, FitParameters::toScreenCentred(FitParameters::ControlFont::WidthRatioCapped)))
        return;
    lblDXSpot(SpotStore::Newest)->raise(); // the newest spot over all others
    // Captions are drawn before the ticks are shown, so no tick appears with empty text.
    DrawBandScales();
    for (const auto& [i, tick] : lblFreqSpot)
        tick->show();
    SizeMapToWorkArea();
    // Lets pending events, the new layout's painting among them, run before the caller goes on.
    QCoreApplication::processEvents();
}

void SpectrumMap::SizeMapToWorkArea()
{
    FitWindow(*this, FitParameters::toWorkAreaAtOrigin(FitParameters::ControlFont::Unchanged));
    // The work area may not start at the screen's origin (a panel on the
    // left or at the top): the window still does.
    setFormLeft(*this, 0);
    setFormTop(*this, 0);
}

void SpectrumMap::DrawBandScales()
{
    const SpotStore& store = SpotStore::instance();
    const double formHeight = formTwips(*this).Height;
    for (int b = 0; b < SpectrumBandCount; ++b) {
        const std::array<QString, 5> captions = spectrumTickCaptions(b, store);
        const LineControl& line = *lineHF(b);
        for (int k = 0; k <= 4; ++k) {
            QLabel& tick = *lblFreqSpot(5 * b + k);
            // Only a changed caption is set; the tick's size is then read for centring.
            if (tick.text() != captions[static_cast<size_t>(k)])
                tick.setText(captions[static_cast<size_t>(k)]);
            const TwipsRect r = controlTwips(tick);
            // Example: with X1=360, X2=9120 and a tick 615 twips wide, k=2 puts the tick's left at
            // 360+4380-307.5=4432.5. That centres it on the line's midpoint, just under the line
            // at 0.4% of the form height.
            placeControl(tick, line.X1() + (line.X2() - line.X1()) * 0.25 * k - r.Width / 2,
                         line.Y1() + 0.004 * formHeight, r.Width, r.Height);
        }
    }
}

void SpectrumMap::BandMapLabelDisplay()
{
    labelPass_.ran();
    // Paired with restoreOverrideCursor at the end of the pass.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Every label ends hidden unless the pass shows it; one that stays shown
    // is not hidden and shown again (the same end, fewer repaints).
    std::array<bool, SpotStore::Held> show{};
    DrawBandScales();

    const SpotStore& store = SpotStore::instance();
    const float utcOffset = StationSettings::instance().UtcOffsetHours;
    const QDateTime now = clock().now().utc;
    // Runs newest slot first, so the age cut-off ends the pass at the first spot an hour old.
    // Slots not reached keep show false and end hidden.
    for (int i = SpotStore::Newest; i >= 0; --i) {
        QLabel& label = *lblDXSpot(i);
        const auto slot = static_cast<size_t>(i);
        const float f = store.SpotFrequency[slot];
        const QDateTime& arrival = store.SpotTime[slot];
        // Only what changed is set: most labels keep their texts from pass
        // to pass.
        const QString details = spotDetailsText(store.SpotCall[slot], f, arrival, utcOffset);
        if (label.toolTip() != details) {
            label.setToolTip(details);
            label.setAccessibleName(details);
        }
        if (label.text() != store.SpotPrefix[slot])
            label.setText(store.SpotPrefix[slot]);
        bool placed = false;
        // A spot outside every band stays unplaced, and so hidden, however recent it is.
        if (const int b = spectrumBandOf(f); b >= 0) {
            const LineControl& line = *lineHF(b);
            const float t0 = scaleCaptionValue(lblFreqSpot(5 * b)->text());
            const float t4 = scaleCaptionValue(lblFreqSpot(5 * b + 4)->text());
            const TwipsRect r = controlTwips(label);
            // Guards the division in spotLabelLeft: captions that do not parse give 0 for both
            // ends.
            if (t4 != t0) {
                placeControl(label, spotLabelLeft(f, t0, t4, line.X1(), line.X2(), r.Width),
                             line.Y1() - r.Height, r.Width, r.Height);
                placed = true;
            }
        }
        const std::optional<QColor> colour = spotAgeColour(spotAgeSeconds(arrival, now));
        if (!colour)
            break; // this spot and every older one are an hour old or more
        setTextColour(label, *colour);
        // show is set only after a colour is found, so a spot an hour old never shows.
        show[slot] = placed;
    }
    for (const auto& [i, label] : lblDXSpot) {
        const auto slot = static_cast<size_t>(i);
        // A click on a label acts on its shownSpots_ entry. Labels not shown get an empty
        // ShownSpot.
        shownSpots_[slot] = show[slot] ? shownSpotOf(store, i) : ShownSpot{};
        // isHidden equal to show means the visibility is wrong, and only then is it changed.
        if (label->isHidden() == show[slot])
            label->setVisible(show[slot]);
    }
    QApplication::restoreOverrideCursor();
}

// Index must name a spot slot. Button is a code from mouseButtonCode, and the other arguments are
// unused.
void SpectrumMap::lblDXSpot_MouseDown(int Index, int Button, int, float, float)
{
    if (Index < 0 || Index > SpotStore::Newest)
        return;
    // The right button hides the map; no key follows the call.
    const QPointer<SpectrumMap> self(this);
    SpotLabelClickSteps steps;
    steps.logWindow = []() -> ActiveLogWindow& { return Form1::logWindow(); };
    // A redraw asked for by the click refreshes the labels and shownSpots_.
    steps.redraw = [this] { BandMapLabelDisplay(); };
    steps.afterCall = [self] {
        if (self)
            self->hide();
    };
    SpotLabelMouseDown(shownSpots_[static_cast<size_t>(Index)], Button, steps);
}

bool SpectrumMap::eventFilter(QObject* watched, QEvent* event)
{
    // A press on any spot label is consumed here and passed on with its button and position.
    // Presses elsewhere go to QDialog.
    if (event->type() == QEvent::MouseButtonPress) {
        for (const auto& [i, label] : lblDXSpot) {
            if (label != watched)
                continue;
            auto* m = static_cast<QMouseEvent*>(event);
            const QPointF p = m->position();
            lblDXSpot_MouseDown(i, mouseButtonCode(m->button()), 0, float(p.x()), float(p.y()));
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Any modifier other than the keypad one lets the key through. So keypad Enter still takes
        // a spot, but Ctrl with an arrow is not handled here.
        if (k->modifiers() & ~Qt::KeypadModifier)
            return QDialog::eventFilter(watched, event);
        for (const auto& [i, label] : lblDXSpot) {
            if (label != watched)
                continue;
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                // These keys act as the right button, with no position.
                lblDXSpot_MouseDown(i, mouseButtonCode(Qt::RightButton), 0, 0, 0);
                return true;
            case Qt::Key_Right:
            case Qt::Key_Down:
                // Arrows move the focus in tab order, from spot to spot.
                focusNextChild();
                return true;
            case Qt::Key_Left:
            case Qt::Key_Up:
                focusPreviousChild();
                return true;
            default:
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SpectrumMap::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing redraws the labels, so ages are measured against the time of showing.
    Form_Activate();
}

void SpectrumMap::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only gaining activation redraws; losing it does not.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void SpectrumMap::Form_Activate()
{
    BandMapLabelDisplay();
}

} // namespace zq
