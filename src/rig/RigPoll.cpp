#include "rig/RigPoll.h"

#include "rig/RigConversions.h"

#include <cmath>

namespace zq {

QByteArray pollBytes(const QString& poll, int n, int minChars)
{
    if (poll.size() < minChars)
        return {};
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

QString formatRigFrequency(float mhz)
{
    QString s = QString::number(static_cast<double>(mhz), 'f', 5);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

} // namespace zq
