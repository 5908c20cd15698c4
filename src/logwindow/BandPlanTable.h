#pragma once
// Band codes as the log window uses them: the frequency-to-band table
// (common/BandFrequencyTable.h), the seven bands that can be operated, and
// the frequency text a contact carries.

#include "common/BandFrequencyTable.h"
#include "common/Frequency.h"

#include <QString>
#include <array>

namespace zq {

// The seven bands with a menu item and a handler, in ring order.
const std::array<const char*, 7>& OperatingBands();
// Index 0..6 of an operating band compared without regard to case, or -1.
int operatingBandIndex(const QString& band);

// "#####.##0": whole MHz without leading zeros (none below 1), a point and
// three decimals, rounded half up on the exact value.  14.025 -> "14.025",
// 7.04 -> "7.040", 0.5 -> ".500", 7.0305 -> "7.031".
QString formatFrequencyText(Hertz frequency);

} // namespace zq
