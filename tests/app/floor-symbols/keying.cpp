// The keying floor of the probes, beside rig: neither rig nor spots stands
// on it.
#include "Probe.h"

namespace zq::probe {

int keyingFunction()
{
    return entryFunction() + 1;
}

} // namespace zq::probe
