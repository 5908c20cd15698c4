// The Pegasus control program's PEGASUS.OUT on arbitrary bytes.  What the
// poll cycle takes of it holds a frequency only in a band of the band
// table, and nothing at all when the file's frequency lies in none.

#include "common/BandFrequencyTable.h"
#include "rig/RigDecoders.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const zq::RigReading r = zq::parsePegasusOut(content);
    if (r.mode && !r.mode->isEmpty() && *r.mode != QLatin1String("PH") && *r.mode != QLatin1String("CW"))
        std::abort();
    if (r.mode && !r.frequency)
        std::abort(); // the mode comes only after a frequency
    const zq::RigReading taken = zq::readingWithinBands(r);
    if (taken.frequency && !zq::frequencyInBand(*taken.frequency))
        std::abort();
    if (r.frequency && !taken.frequency && taken.mode)
        std::abort();
    return 0;
}
