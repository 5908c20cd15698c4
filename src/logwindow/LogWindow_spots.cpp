// The log window's spots: the spot list, the band map of the current band
// with its scale and age-coloured labels, the clicks that tune the radio
// and take a spot's call, and the spot area along the bottom edge that
// shows one or the other.

#include "logwindow/LogWindow.h"
#include "platform/Prompt.h"
#include "logwindow/EntryRow.h"
#include "common/ProgramEnd.h"

#include "common/EntryBox.h"
#include "common/Form1.h"
#include "common/KeyCodes.h"
#include "common/WindowFit.h"
#include "common/WindowRegistry.h"
#include "entry/TextCompare.h"
#include "logstore/CountyTable.h"
#include "logstore/StationSettings.h"
#include "platform/Clock.h"
#include "rig/RigTuning.h"
#include "spots/BandMapScale.h"
#include "spots/BandMapWindow.h"
#include "spots/SpotCountryLookup.h"
#include "spots/SpotLabelClick.h"
#include "spots/PacketSpotfrm.h"
#include "spots/SpotFeed.h"
#include "spots/SpotStore.h"

#include <QLabel>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace zq {

// ---------------------------------------------------------------------------
// Mouse on the band map

namespace {

constexpr double kParkTop = 1000;

// Presses and moves on the spot labels, clicks and double clicks on the
// strip.
class BandMapMouse final : public QObject {
public:
    BandMapMouse(LogWindow* w, std::function<void(QObject*, QEvent*)> handler)
        : QObject(w), handler_(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            handler_(watched, e);
            return false;
        default:
            return false;
        }
    }

private:
    std::function<void(QObject*, QEvent*)> handler_;
};

// Enter and Space on the spot list: `take` takes the spot the focus stands
// on as a click does, and says whether it did.  Reached by Tab or
// Shift+Tab, the focus stands on a spot (the newest when it stood on none),
// read after the list, so that the list is not read by its name alone.
class SpotListKeys final : public QObject {
public:
    SpotListKeys(QTreeWidget* list, std::function<bool()> take)
        : QObject(list), list_(list), take_(std::move(take))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                // Once the list's own focus is told, its spot after it.
                QMetaObject::invokeMethod(this, [this] { standOnNewest(); }, Qt::QueuedConnection);
            return false;
        }
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        const bool enterOrSpace = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter
            || k->key() == Qt::Key_Space;
        return enterOrSpace && !(k->modifiers() & ~Qt::KeypadModifier) && take_();
    }

private:
    void standOnNewest()
    {
        if (!list_->hasFocus() || list_->topLevelItemCount() == 0)
            return;
        // The list may have stood on a spot as it took the focus, told before
        // the list's own focus: it is told again after it.
        QModelIndex at = list_->currentIndex();
        if (!at.isValid())
            at = list_->model()->index(0, 0);
        list_->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        list_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    }

    QTreeWidget* list_;
    std::function<bool()> take_;
};

} // namespace

void LogWindow::wireSpotArea()
{
    auto* mouse = new BandMapMouse(this, [this, pressedOnStrip = false](QObject* o, QEvent* e) mutable {
        auto* m = static_cast<QMouseEvent*>(e);
        if (o == lblDX) {
            if (e->type() == QEvent::MouseButtonPress)
                pressedOnStrip = m->button() == Qt::LeftButton;
            else if (e->type() == QEvent::MouseButtonRelease && pressedOnStrip
                     && m->button() == Qt::LeftButton) {
                pressedOnStrip = false;
                lblDX_Click();
            } else if (e->type() == QEvent::MouseButtonDblClick)
                lblDX_DblClick();
            return;
        }
        for (const auto& [i, label] : lblDXSpot) {
            if (label != o)
                continue;
            const QPointF p = m->position();
            if (e->type() == QEvent::MouseButtonPress)
                lblDXSpot_MouseDown(i, mouseButtonCode(m->button()), 0, p.x(), p.y());
            else if (e->type() == QEvent::MouseMove)
                lblDXSpot_MouseMove(i, mouseButtonCode(m->button()), 0, p.x(), p.y());
            return;
        }
    });
    lblDX->installEventFilter(mouse);
    for (const auto& [i, label] : lblDXSpot) {
        label->setMouseTracking(true);
        label->installEventFilter(mouse);
    }
    connect(txtDX, &QTreeWidget::itemClicked, this, [this] { txtDX_Click(); });
    connect(txtDX, &QTreeWidget::itemDoubleClicked, this, [this] { txtDX_DblClick(); });
    // Enter or Space on a spot of the list takes it as a click does, with
    // the row empty; with a contact under way the row takes these keys.
    txtDX->installEventFilter(new SpotListKeys(txtDX, [this] {
        QTreeWidgetItem* spot = txtDX->currentItem();
        if (!spot || !entryRowEmpty())
            return false;
        txtDX->setCurrentItem(spot); // chosen, as a click chooses it
        txtDX_Click();
        return true;
    }));

    // A spot link lost or back is said in the active window's row,
    // whatever window is open or hidden.
    auto sayIfActive = [this](const QString& text) {
        const ActiveLogWindow* active =
            LoadedLogWindow(StationSettings::instance().OutOfStateFlag != 0);
        if (active == this)
            showRowMessage(text);
    };
    connect(&SpotFeed::instance(), &SpotFeed::linkLost, this, [sayIfActive](const QString& link) {
        sayIfActive(QStringLiteral("Spot link lost: %1").arg(link));
    });
    connect(&SpotFeed::instance(), &SpotFeed::linkBack, this, [sayIfActive](const QString& link) {
        sayIfActive(QStringLiteral("Spot link back: %1").arg(link));
    });
}

// ---------------------------------------------------------------------------
// Spot intake

void LogWindow::BandMapSpots(QString& qDXSpotCall, QString& qDXSpotFreq, QString& qDXSpotRecord)
{
    // Everything that can refuse the spot is decided before anything
    // changes: the spot is stored and listed whole or not at all.  Its call
    // comes as the spot line's reader keeps it, in the call field's
    // characters and capitals.
    const std::optional<double> mhz = spotTakenMHz(qDXSpotCall, qDXSpotFreq);
    if (!mhz)
        return;
    const QString call = qDXSpotCall;
    qDXSpotRecord = spotRecordBeforeLineEnd(qDXSpotRecord);
    qDXSpotFreq = spotNumberText(*mhz);
    const QStringList cells = spotListCells(call, qDXSpotFreq, LookupSpotCountry(call),
                                            qDXSpotRecord);

    // The arrival in the run's local time (its UTC time is that plus the
    // stored offset, as the log's), aged between instants.
    SpotStore::instance().addSpot(call, static_cast<float>(*mhz), clock().now().runLocal);
    // Both band maps draw the store as it is when they draw: a burst of
    // spots is drawn once after the event-loop pass that took it in, and
    // ends as drawing after each spot would have left it.
    if (!lblDX->isHidden())
        bandMapPass_.request();
    if (SpectrumMap* map = WindowRegistry::existing<SpectrumMap>(); map && map->isVisible())
        map->spotArrived();

    while (txtDX->topLevelItemCount() > 199)
        delete txtDX->takeTopLevelItem(199);
    auto* row = new QTreeWidgetItem(cells);
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    row->setTextAlignment(3, Qt::AlignHCenter | Qt::AlignVCenter);
    txtDX->insertTopLevelItem(0, row);
}

// ---------------------------------------------------------------------------
// Band map

void LogWindow::DrawBandMapScale()
{
    const auto captions = bandMapScaleCaptions(StationSettings::instance().CurrentBand,
                                               SpotStore::instance());
    for (int i = 0; i <= 4; ++i) {
        const QString& caption = captions[static_cast<size_t>(i)];
        if (lblFreqSpot(i)->text() != caption)
            lblFreqSpot(i)->setText(caption);
    }
}

void LogWindow::DisplayBandMapLabels()
{
    bandMapPass_.ran();
    if (lblDX->isHidden())
        return;
    // Every label is hidden and the ones the pass reaches are shown again;
    // a label that stays shown is left shown rather than hidden and shown
    // (the same end, without redrawing the strip twice).
    std::array<bool, SpotStore::Held> shown{};
    DrawBandMapScale();

    const SpotStore& store = SpotStore::instance();
    const float utcOffset = StationSettings::instance().UtcOffsetHours;
    const QDateTime now = clock().now().utc;
    const double formHeight = formTwips(*this).Height;
    const float t0 = scaleCaptionValue(lblFreqSpot(0)->text());
    const float t4 = scaleCaptionValue(lblFreqSpot(4)->text());
    for (int i = SpotStore::Newest; i >= 0; --i) {
        QLabel* label = lblDXSpot(i);
        const auto slot = static_cast<size_t>(i);
        const float f = store.SpotFrequency[slot];
        if (!(t0 < f && f < t4))
            continue;
        const QDateTime& arrival = store.SpotTime[slot];
        const QString details = spotDetailsText(store.SpotCall[slot], f, arrival, utcOffset);
        if (label->toolTip() != details)
            label->setToolTip(details);
        if (label->text() != store.SpotPrefix[slot])
            label->setText(store.SpotPrefix[slot]);
        const TwipsRect r = controlTwips(*label);
        placeControl(*label, spotLabelLeft(f, t0, t4, LineDX->X1(), LineDX->X2(), r.Width),
                     LineDX->Y1() - r.Height - 0.004 * formHeight, r.Width, r.Height);
        const std::optional<QColor> colour = spotAgeColour(spotAgeSeconds(arrival, now));
        if (!colour)
            break; // an hour old: this spot and every older one stay hidden
        if (label->palette().color(QPalette::WindowText) != *colour) {
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, *colour);
            label->setPalette(p);
        }
        shown[slot] = true;
    }
    for (const auto& [i, label] : lblDXSpot) {
        const bool show = shown[static_cast<size_t>(i)];
        shownSpots_[static_cast<size_t>(i)] = show ? shownSpotOf(store, i) : ShownSpot{};
        if (label->isHidden() == show)
            label->setVisible(show);
    }
}

void LogWindow::enterSpotCall(const QString& call)
{
    entryRow_->fillFromSpot(call);
}

void LogWindow::lblDXSpot_MouseDown(int Index, int Button, int, float, float)
{
    if (Index < 0 || Index > SpotStore::Newest)
        return;
    // The right button leaves the call field as if the operator had typed
    // the call and pressed Tab.
    SpotLabelClickSteps steps;
    steps.logWindow = [this]() -> ActiveLogWindow& { return *this; };
    steps.redraw = [this] { DisplayBandMapLabels(); };
    steps.focusBeforeCall = true;
    steps.tabAfterCall = true;
    SpotLabelMouseDown(shownSpots_[static_cast<size_t>(Index)], Button, steps);
}

void LogWindow::lblDXSpot_MouseMove(int Index, int, int, float, float)
{
    if (QLabel* label = lblDXSpot(Index))
        lblDupe->setText(label->toolTip());
}

void LogWindow::txtDX_Click()
{
    txtCall->setFocus();
    if (txtDX->topLevelItemCount() == 0)
        return;
    // The chosen row: the list has given up its focus row with the focus.
    const QList<QTreeWidgetItem*> chosen = txtDX->selectedItems();
    const QTreeWidgetItem* row = chosen.isEmpty() ? txtDX->topLevelItem(0) : chosen.first();
    // The row's call and frequency as they are now: a spot arriving while
    // the radio is tuned adds a row above it.
    const QString call = row->text(0);
    const std::optional<Hertz> hz = hertzFromMHzText(row->text(1));
    if (!hz)
        return;
    const QPointer<LogWindow> self(this);
    // The log window compares the rig type without regard to case; an
    // empty type counts as "None".
    const QString& rig = StationSettings::instance().RigType;
    if (!rig.isEmpty() && !sameText(rig, QStringLiteral("None")))
        changeRigFrequency(*hz);
    if (!self)
        return;
    txtCall->setFocus();
    enterSpotCall(call);
}

void LogWindow::txtDX_DblClick()
{
    mnuSpectrumMap_Click();
}

void LogWindow::lblDX_DblClick()
{
    mnuSpectrumMap_Click();
}

void LogWindow::lblDX_Click()
{
    // The spotting window takes only the keys typed once it is there.
    entryRow_->inTurn([] {
        if (programEnded())
            return;
        PacketSpotfrm& spotting = DefaultInstance<PacketSpotfrm>();
        // The keys typed before it could be read are the row's.
        if (!spotting.property("earlyKeysGuarded").toBool()) {
            new EarlyKeys(spotting);
            spotting.setProperty("earlyKeysGuarded", true);
        }
        spotting.show();
    });
}

// ---------------------------------------------------------------------------
// Spot area layout

namespace {

// The controls the spot area moves: every control with a position and a
// height; lines by their end points.
bool positioned(const QWidget& w)
{
    const FitKind k = fitKindOf(w);
    return k != FitKind::Line && k != FitKind::Untouched;
}

} // namespace

void LogWindow::showSpotList(bool list)
{
    txtDX->setVisible(list);
    lblDX->setVisible(!list);
    LineDX->setVisible(!list);
    for (const auto& [i, label] : lblFreqSpot)
        label->setVisible(!list);
    DefaultInstance<Form1>().lblDX->setVisible(!list);
}

void LogWindow::PacketResize()
{
    PacketSpotfrm& spotting = DefaultInstance<PacketSpotfrm>();
    const bool list = spotting.OptList->isChecked();
    const bool none = sameText(spotting.sourceText(), QStringLiteral("None"));

    if (!txtDX->isHidden() && !list) {
        showSpotList(false);
        for (const auto& [i, label] : lblDXSpot)
            label->show();
    } else if (list && !lblDX->isHidden()) {
        showSpotList(true);
        for (const auto& [i, label] : lblDXSpot)
            label->hide();
    }

    const bool shown = !txtDX->isHidden() || !lblDX->isHidden();
    if (!shown && !none)
        openSpotArea(list);
    else if (shown && none)
        closeSpotArea();
}

void LogWindow::openSpotArea(bool list)
{
    SpotAreaSaved saved;
    double bottom = 0;
    for (QWidget* c : formControls(*this)) {
        if (auto* line = qobject_cast<LineControl*>(c)) {
            saved.lines.push_back({line, {line->X1(), line->Y1(), line->X2(), line->Y2()}});
            line->setLine(line->X1(), line->Y1() * 0.9, line->X2(), line->Y2() * 0.9);
            continue;
        }
        if (!positioned(*c))
            continue;
        const TwipsRect r = controlTwips(*c);
        saved.controls.push_back({c, r});
        const double height = r.Height * 0.9;
        const double top = r.Top * 0.9;
        placeControl(*c, r.Left, top, r.Width, height);
        bottom = std::max(bottom, top + height);
    }
    spotAreaSaved_ = std::move(saved);
    FitListHeights();

    const TwipsRect form = formTwips(*this);
    const double areaHeight = formScaleTwips(*this).height() - bottom;
    placeControl(*txtDX, 0.01 * form.Width, bottom, 0.97 * form.Width, areaHeight);
    placeControl(*lblDX, 0.01 * form.Width, bottom, 0.97 * form.Width, areaHeight);

    const TwipsRect strip = controlTwips(*lblDX);
    const double w = controlTwips(*lblDXSpot(0)).Width;
    const double y = strip.Top + strip.Height / 2;
    LineDX->setLine(strip.Left + w / 2, y, strip.Left + strip.Width - w / 2, y);
    for (const auto& [i, label] : lblFreqSpot) {
        const TwipsRect r = controlTwips(*label);
        placeControl(*label, r.Left, LineDX->Y1() + 0.004 * form.Height, r.Width, r.Height);
    }
    DrawBandMapScale();
    for (const auto& [i, label] : lblFreqSpot) {
        const TwipsRect r = controlTwips(*label);
        const double at = LineDX->X1() + i * 0.25 * (LineDX->X2() - LineDX->X1());
        placeControl(*label, at - r.Width / 2, r.Top, r.Width, r.Height);
    }

    if (list) {
        for (const auto& [i, label] : lblDXSpot)
            label->hide();
    }
    showSpotList(list);
}

void LogWindow::closeSpotArea()
{
    // Every control goes back to where it stood before the area opened,
    // the hidden spot-area controls to their parking place among them;
    // scaling by 1/0.9 instead would lose a pixel at every cycle.
    const bool restored = spotAreaSaved_.has_value();
    if (restored) {
        for (const auto& [c, r] : spotAreaSaved_->controls)
            if (c)
                placeControl(*c, r);
        for (const auto& [line, r] : spotAreaSaved_->lines)
            if (line)
                line->setLine(r.Left, r.Top, r.Width, r.Height);
        spotAreaSaved_.reset();
    }
    FitListHeights();

    auto park = [restored](QWidget& c) {
        if (!restored) {
            const TwipsRect r = controlTwips(c);
            placeControl(c, r.Left, kParkTop, r.Width, r.Height);
        }
        c.hide();
    };
    park(*txtDX);
    park(*lblDX);
    if (!restored)
        LineDX->setLine(LineDX->X1(), kParkTop, LineDX->X2(), kParkTop);
    LineDX->hide();
    for (const auto& [i, label] : lblDXSpot)
        park(*label);
    for (const auto& [i, label] : lblFreqSpot)
        park(*label);
    DefaultInstance<Form1>().lblDX->hide();
}

void LogWindow::scaleSpotAreaSaved(double rW, double rH)
{
    if (!spotAreaSaved_)
        return;
    for (auto& [c, r] : spotAreaSaved_->controls)
        r = {r.Left * rW, r.Top * rH, r.Width * rW, r.Height * rH};
    for (auto& [line, r] : spotAreaSaved_->lines)
        r = {r.Left * rW, r.Top * rH, r.Width * rW, r.Height * rH};
}

} // namespace zq
