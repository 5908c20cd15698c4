#pragma once
// The frequency-to-band table: which band a frequency in MHz lies in.  The
// log window takes the band of the next contact from it, and the rig's poll
// cycle takes a decoded frequency only when a band of it holds that
// frequency; both ask the functions below.

#include <QString>
#include <array>

namespace zq {

struct BandFrequencyRow {
    float lower; // MHz, exclusive
    float upper; // MHz, exclusive
    const char* band;
};

// The rows in the order they are tested; they do not overlap.  The 10 GHz
// row carries its own code, so a microwave frequency is never taken for the
// 10-metre band.
const std::array<BandFrequencyRow, 19>& BandFrequencyTable();

// The band code of a frequency in MHz (compared in single precision, both
// bounds exclusive), or "" when no row holds it.
QString bandForFrequency(float frequencyMHz);

// True when a band of the table holds the frequency.  0 (no frequency),
// negative values, NaN and frequencies between the bands lie in none.
bool frequencyInBand(float frequencyMHz);

} // namespace zq
