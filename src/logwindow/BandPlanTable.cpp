#include "logwindow/BandPlanTable.h"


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

QString formatFrequencyText(Hertz frequency)
{
    return mhzText(frequency, 3, false);
}

} // namespace zq
