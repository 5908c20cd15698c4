#pragma once
// A mouse press on a band-map spot label, the same in the log window's
// band map and in the band map window: the right button tunes the radio to
// the spot the label shows and puts its call into the log window's call
// field; any other button drops that spot from both band maps.  What the
// two windows do differently around it is passed in.

#include "spots/SpotStore.h"

#include <functional>

namespace zq {

class ActiveLogWindow;

struct SpotLabelClickSteps {
    // The log window whose call field takes the call; asked on a right
    // click only, before the radio is tuned.
    std::function<ActiveLogWindow&()> logWindow;
    // Redraws the pressed window's band map after a spot was dropped.
    std::function<void()> redraw;
    // Gives the call field the focus before the call goes into it (the log
    // window's own band map), not only after it.
    bool focusBeforeCall = false;
    // Runs once the call is in the field, before the field gets the focus
    // (the band map window hides itself).
    std::function<void()> afterCall;
    // Queues one Tab to the log window's focused control after the call,
    // as if the operator had typed the call and pressed Tab.
    bool tabAfterCall = false;
};

// `spot` is what the label showed when it was drawn (a spot that arrived
// since then, or while the radio is tuned, changes nothing of it); a label
// that shows no spot does nothing.  Button 2 is the right button.  When the
// log window is gone once the radio is tuned (tuning runs queued events),
// the click ends there.
void SpotLabelMouseDown(ShownSpot spot, int Button, const SpotLabelClickSteps& steps);

} // namespace zq
