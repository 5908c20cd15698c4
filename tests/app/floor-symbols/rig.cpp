// The rig floor of the probes.  Refused: the log window's function and
// keying's, declared by hand, and the long instance of twice that only the
// log window holds.  Let be: entry's function and its int instance, the
// short instance rig's other file holds (the log window holds both too), its
// own copy of shared, and Qt.
#include "Probe.h"

#include <QtGlobal>

namespace zq::probe {

int rigFunction()
{
    return entryFunction() + twice(1) + twice(short(2)) + shared(3) + int(twice(4L))
           + logWindowFunction() + keyingFunction() + int(*qVersion());
}

} // namespace zq::probe
