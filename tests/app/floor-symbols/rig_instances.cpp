// The rig floor's other file of the probes: the short instance of twice.
#include "Probe.h"

namespace zq::probe {

template <typename T>
T twice(T value)
{
    return value + value;
}
template short twice<short>(short);

} // namespace zq::probe
