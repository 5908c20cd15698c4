/*
 * Sends every rig frequency change through one replaceable function. A test hook, when set, gets
 * the frequency in MHz; otherwise the rig link's ChangeFrequency gets whole hertz.
 */
#include "rig/RigTuning.h"

#include "rig/RigLink.h"

#include <utility>

namespace zq {

namespace {

std::function<void(float)>& frequencyChanger()
{
    // A function-local static, built on first use, so the hook exists before any caller reaches
    // it.
    static std::function<void(float)> f;
    return f;
}

} // namespace

void changeRigFrequency(Hertz hz)
{
    if (frequencyChanger())
        frequencyChanger()(singleMHz(hz));
    else
        RigLink::instance().ChangeFrequency(hz);
}

void changeRigFrequency(float mhz)
{
    if (frequencyChanger())
        frequencyChanger()(mhz);
    else if (const std::optional<Hertz> hz = hertzFromSingle(mhz))
        RigLink::instance().ChangeFrequency(*hz);
}

void setRigFrequencyChangerForTesting(std::function<void(float)> changer)
{
    frequencyChanger() = std::move(changer);
}

} // namespace zq
