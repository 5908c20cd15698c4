// The entry floor of the probes: a function and the int instance of twice.
#include "Probe.h"

namespace zq::probe {

template <typename T>
T twice(T value)
{
    return value + value;
}
template int twice<int>(int);

int entryFunction()
{
    return shared(2);
}

} // namespace zq::probe
