#include "common/Frequency.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zq {

namespace {

constexpr Hertz HzPerMHz = 1000000;
// A million MHz: far above every band, far below the integer's limit.
constexpr Hertz MaxHertz = HzPerMHz * HzPerMHz;

Hertz pow10(int n)
{
    Hertz p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

std::optional<Hertz> hertzFromMHzText(QStringView text)
{
    const QStringView t = text.trimmed();
    Hertz whole = 0;  // MHz
    Hertz micro = 0;  // the first six decimals, as hertz
    int decimals = 0;
    bool digit = false, point = false, roundUp = false;
    for (QChar c : t) {
        if (c == QLatin1Char('.')) {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int d = c.unicode() - '0';
        digit = true;
        if (!point) {
            whole = whole * 10 + d;
            if (whole > MaxHertz / HzPerMHz)
                return std::nullopt;
        } else if (decimals < 6) {
            micro = micro * 10 + d;
            ++decimals;
        } else if (decimals == 6) {
            roundUp = d >= 5; // half up on the first digit below a hertz
            ++decimals;
        }
    }
    if (!digit)
        return std::nullopt;
    const Hertz hz = whole * HzPerMHz + micro * pow10(6 - std::min(decimals, 6)) + (roundUp ? 1 : 0);
    if (hz > MaxHertz)
        return std::nullopt;
    return hz;
}

QString mhzText(Hertz hz, int decimals, bool zeroBeforePoint)
{
    decimals = std::clamp(decimals, 0, 6);
    const bool negative = hz < 0;
    const Hertz magnitude = negative ? -hz : hz;
    const Hertz unit = pow10(6 - decimals);
    const Hertz units = (magnitude + unit / 2) / unit; // half away from zero
    const Hertz scale = pow10(decimals);
    const Hertz whole = units / scale;
    QString out = negative && units != 0 ? QStringLiteral("-") : QString();
    if (whole != 0 || zeroBeforePoint)
        out += QString::number(whole);
    if (decimals > 0)
        out += QLatin1Char('.')
               + QStringLiteral("%1").arg(units % scale, decimals, 10, QLatin1Char('0'));
    return out;
}

QString mhzTextShort(Hertz hz)
{
    QString t = mhzText(hz, 6);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

Hertz roundHertz(Hertz hz, Hertz unit)
{
    if (unit <= 1)
        return hz;
    Hertz q = hz / unit;
    const Hertz r = hz % unit;
    if (2 * r > unit || (2 * r == unit && q % 2 != 0))
        ++q;
    return q * unit;
}

float singleMHz(Hertz hz)
{
    return static_cast<float>(static_cast<double>(hz) / 1e6);
}

std::optional<Hertz> hertzFromSingle(float mhz)
{
    if (!std::isfinite(mhz) || mhz < 0)
        return std::nullopt;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, mhz, std::chars_format::fixed);
    if (r.ec != std::errc())
        return std::nullopt;
    return hertzFromMHzText(QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf)));
}

} // namespace zq
