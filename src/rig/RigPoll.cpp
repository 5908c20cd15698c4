/*
 * Turns poll strings into query bytes, rate letters into tick intervals and frequencies into
 * dialog text; the functions share no state.
 */
#include "rig/RigPoll.h"

#include "rig/RigConversions.h"


namespace zq {

QByteArray pollBytes(const QString& poll, int n, int minChars)
{
    if (poll.size() < minChars)
        return {};
    // n pairs take 3n-1 characters, so n=3 keeps "3F 41 0D" and drops anything after it.
    return SpacedHexToBytes(poll.left(3 * n - 1));
}

std::optional<int> pollIntervalMs(const QString& pollRate)
{
    if (pollRate == QLatin1String("F"))
        return 50;
    if (pollRate == QLatin1String("M"))
        return 250;
    if (pollRate == QLatin1String("S"))
        return 1000;
    if (pollRate == QLatin1String("R"))
        return 5000;
    return std::nullopt;
}

QString formatRigFrequency(Hertz hz)
{
    return mhzText(hz, 5, false);
}

} // namespace zq
