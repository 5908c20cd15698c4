/*
 * Gives the rest of the program access to the log window through a set of hooks, without naming
 * its two variants. The hooks are registered during static initialisation. OutOfStateFlag chooses
 * between Outfrm and Infrm. "forwarded" loads the chosen window before returning it, while
 * "loaded" asks WindowRegistry only for a window that already exists.
 */
#include "common/LogWindowLink.h"

#include "common/WindowRegistry.h"
#include "logstore/PrefFile.h"
#include "logstore/StationSettings.h"
#include "logwindow/Infrm.h"
#include "logwindow/Outfrm.h"

namespace zq {

namespace {

void showLogWindow()
{
    if (StationSettings::instance().OutOfStateFlag == 1)
        DefaultInstance<Outfrm>().show();
    else
        DefaultInstance<Infrm>().show();
}

ActiveLogWindow& forwardedLogWindow()
{
    LogWindow* w = nullptr;
    // Any non-zero flag chooses Outfrm here, whereas showLogWindow above checks for exactly 1.
    if (StationSettings::instance().OutOfStateFlag != 0)
        w = &DefaultInstance<Outfrm>();
    else
        w = &DefaultInstance<Infrm>();
    // load() runs on every call, before the window is handed back.
    w->load();
    return *w;
}

ActiveLogWindow* loadedLogWindow(bool outOfState)
{
    if (outOfState)
        return WindowRegistry::existing<Outfrm>();
    return WindowRegistry::existing<Infrm>();
}

ActiveLogWindow& logWindowVariant(bool outOfState)
{
    if (outOfState)
        return DefaultInstance<Outfrm>();
    return DefaultInstance<Infrm>();
}

void saveStationPreferences()
{
    WritePrefFile();
}

// Registered before main() runs, so every window below reaches the log
// window from the start.
[[maybe_unused]] const bool registered = [] {
    LogWindowHooks h;
    h.show = showLogWindow;
    h.forwarded = forwardedLogWindow;
    h.loaded = loadedLogWindow;
    h.variant = logWindowVariant;
    h.savePreferences = saveStationPreferences;
    registerLogWindow(h);
    return true;
}();

} // namespace

} // namespace zq
