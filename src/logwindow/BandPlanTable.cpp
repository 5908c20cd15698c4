#include "logwindow/BandPlanTable.h"

#include <cmath>

namespace zq {

const std::array<const char*, 7>& OperatingBands()
{
    static const std::array<const char*, 7> bands = [] {
        std::array<const char*, 7> out{};
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = LogWindowBands()[i]->band;
        return out;
    }();
    return bands;
}

int operatingBandIndex(const QString& band)
{
    const auto& bands = OperatingBands();
    for (int i = 0; i < static_cast<int>(bands.size()); ++i)
        if (band.compare(QLatin1String(bands[static_cast<size_t>(i)]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString formatFrequencyText(float frequencyMHz)
{
    if (!std::isfinite(frequencyMHz))
        return QString();
    const long long thousandths = std::llround(static_cast<double>(frequencyMHz) * 1000.0);
    const bool negative = thousandths < 0;
    const long long magnitude = negative ? -thousandths : thousandths;
    const long long whole = magnitude / 1000;
    const long long fraction = magnitude % 1000;
    QString text = negative ? QStringLiteral("-") : QString();
    if (whole != 0)
        text += QString::number(whole);
    text += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, 3, 10, QLatin1Char('0'));
    return text;
}

} // namespace zq
