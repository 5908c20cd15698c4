/*
 * Builds the all-bands spectrum scale. It keeps a table of the bands flagged for it, sorted lowest
 * first and built once for every caller. It gives each band five tick captions, zoomed in to the
 * spots that fall inside the band, and finds the band a frequency lies in.
 */
#include "spots/AllBandsScale.h"

#include "common/BandFrequencyTable.h"
#include "spots/BandMapScale.h"
#include "spots/SpotStore.h"

#include <algorithm>

namespace zq {

const std::array<SpectrumBand, SpectrumBandCount>& SpectrumBandTable()
{
    // The band table's bands of the band map window, lowest first.
    static const std::array<SpectrumBand, SpectrumBandCount> table = [] {
        std::array<SpectrumBand, SpectrumBandCount> out{};
        // n counts the rows taken. Slots past n keep zero values, and only the first n are sorted.
        size_t n = 0;
        for (const BandRow& row : BandTable())
            if (row.allBands && n < out.size())
                out[n++] = {row.band, static_cast<float>(row.low), static_cast<float>(row.high)};
        std::sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n),
                  [](const SpectrumBand& a, const SpectrumBand& b) { return a.low < b.low; });
        return out;
    }();
    return table;
}

// Narrows low..high to the spots strictly inside it, padded by 0.001 on each side. With no spot
// inside, or only one distinct frequency (max not above min), the band is left as it is. Slot 0 is
// not scanned.
void ZoomBandToSpots(float& high, float& low, const SpotStore& store)
{
    float min = high;
    float max = low;
    for (int i = 1; i <= SpotStore::Newest; ++i) {
        const float f = store.SpotFrequency[static_cast<size_t>(i)];
        if (low < f && f < high) {
            if (f < min)
                min = f;
            if (f > max)
                max = f;
        }
    }
    if (max > min) {
        high = static_cast<float>(double(max) + 0.001);
        low = static_cast<float>(double(min) - 0.001);
    }
}

// Example: a band from 7.0 to 7.3 with no spots inside gives 7.000, 7.075, 7.150, 7.225 and 7.300.
// A b outside the table gives five empty strings.
std::array<QString, 5> spectrumTickCaptions(int b, const SpotStore& store)
{
    std::array<QString, 5> out;
    if (b < 0 || b >= SpectrumBandCount)
        return out;
    float low = SpectrumBandTable()[static_cast<size_t>(b)].low;
    float high = SpectrumBandTable()[static_cast<size_t>(b)].high;
    ZoomBandToSpots(high, low, store);
    for (int k = 0; k <= 4; ++k)
        out[static_cast<size_t>(k)] = threeDecimalText(double(low) + (double(high) - double(low)) * 0.25 * k);
    return out;
}

// Edges count as outside, so a frequency on a band's low or high edge gives -1.
int spectrumBandOf(float f)
{
    for (int b = 0; b < SpectrumBandCount; ++b) {
        const SpectrumBand& band = SpectrumBandTable()[static_cast<size_t>(b)];
        if (band.low < f && f < band.high)
            return b;
    }
    return -1;
}

} // namespace zq
