#pragma once
// Tuning the radio from a spot: the rig link's ChangeFrequency, which lets
// queued events run while it waits for the radio.

#include "common/Frequency.h"

#include <functional>

namespace zq {

void changeRigFrequency(Hertz hz);
// A spot's stored frequency, as the hertz of its shortest decimal.
void changeRigFrequency(float mhz);

// Test hook: called instead of the rig interface (nullptr restores it).
void setRigFrequencyChangerForTesting(std::function<void(float)> changer);

} // namespace zq
