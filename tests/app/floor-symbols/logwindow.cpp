// The log window floor of the probes, above them all: it calls down freely
// and holds instances of twice (the int and short ones as floors under it
// do) and a copy of shared.
#include "Probe.h"

namespace zq::probe {

template <typename T>
T twice(T value)
{
    return value + value;
}
template int twice<int>(int);
template long twice<long>(long);
template short twice<short>(short);

int logWindowFunction()
{
    return rigFunction() + keyingFunction() + shared(5);
}

} // namespace zq::probe
