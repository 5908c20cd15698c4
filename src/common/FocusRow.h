#pragma once
// The focus row of the item views (lists, list views, tables), in every
// window: only the control that has the focus reports it.  An item view
// reports its current item to assistive tools as focused whether or not
// the view has the focus, so a view holds a current item only while it, or
// a view showing the same rows and choice, has the focus.  It gives its
// current item up when it loses the focus, and one made current while it
// has none (by code) is given up at the next turn of the event loop; when
// the focus comes back it stands on the chosen (selected) item, else on the
// item it stood on when it left, and the view's keys move from there.  The
// choice (the selection) is never changed, nor are the rows scrolled.
//
// The rule holds for every item view of the program, made before or after
// it is installed, except those in pop-up windows (a completer's or a combo
// box's list, whose focus stays in their box).

namespace zq {

// Needs the application object; installing twice does nothing more.
void installFocusRowRule();

} // namespace zq
