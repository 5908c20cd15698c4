#include "common/LogWindowLink.h"

#include <QtGlobal>

namespace zq {

namespace {

LogWindowHooks& hooks()
{
    static LogWindowHooks registered;
    return registered;
}

// The hooks, or a stop naming the fault: a program that links the floors
// without the log window's link cannot show a log window.
const LogWindowHooks& linked()
{
    const LogWindowHooks& h = hooks();
    if (!h.forwarded)
        qFatal("The log window is not linked into this program");
    return h;
}

} // namespace

void registerLogWindow(const LogWindowHooks& h)
{
    hooks() = h;
}

void ShowLogWindow()
{
    linked().show();
}

ActiveLogWindow& ForwardedLogWindow()
{
    return linked().forwarded();
}

ActiveLogWindow* LoadedLogWindow(bool outOfState)
{
    return linked().loaded(outOfState);
}

ActiveLogWindow& LogWindowVariant(bool outOfState)
{
    return linked().variant(outOfState);
}

void SaveStationPreferences()
{
    linked().savePreferences();
}

} // namespace zq
