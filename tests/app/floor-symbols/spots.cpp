// The spots floor of the probes, standing on rig: rig's function is let be,
// keying's refused.
#include "Probe.h"

namespace zq::probe {

int spotsFunction()
{
    return rigFunction() + keyingFunction();
}

} // namespace zq::probe
