/*
 * A press on a band-map spot label. Any button but the right one zeroes that spot's frequency in
 * the shared SpotStore and asks for a redraw. The right button tunes the radio, enters the call in
 * the log window and may queue a Tab. The log window is held by a QPointer because tuning and the
 * after-call step can run events that destroy it.
 */
#include "spots/SpotLabelClick.h"

#include "common/EntryBox.h"
#include "common/LogWindowLink.h"
#include "rig/RigTuning.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace zq {

void SpotLabelMouseDown(ShownSpot spot, int Button, const SpotLabelClickSteps& steps)
{
    // Serial 0 marks a label that shows no spot, so the press does nothing.
    if (spot.serial == 0)
        return;
    if (Button != 2) {
        SpotStore& store = SpotStore::instance();
        if (const int slot = store.slotOf(spot.serial); slot >= 0)
            store.SpotFrequency[static_cast<size_t>(slot)] = 0;
        if (steps.redraw)
            steps.redraw();
        return;
    }
    ActiveLogWindow& log = steps.logWindow();
    EntryBox& callBox = log.callBox();
    const QPointer<QWidget> logWindow(callBox.window());
    changeRigFrequency(spot.frequency);
    if (!logWindow)
        return;
    if (steps.focusBeforeCall)
        callBox.setFocus();
    log.enterSpotCall(spot.call);
    if (steps.afterCall)
        steps.afterCall();
    if (!logWindow)
        return;
    callBox.setFocus();
    if (!steps.tabAfterCall)
        return;
    // If the focus has left the log window, for example to another window, the Tab goes to the
    // call box instead.
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != logWindow)
        target = &callBox;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier));
}

} // namespace zq
