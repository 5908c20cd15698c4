// The Pegasus control program's PEGASUS.OUT on arbitrary bytes, and the
// one reading of a MHz text into hertz (the tuning panel's, the command
// test's and the spot list's boxes) on the same bytes.  A frequency read is
// whole hertz whose exact text reads back the same.

#include "common/Frequency.h"
#include "rig/RigDecoders.h"

#include <QString>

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
    if (r.frequency && (*r.frequency < 0 || zq::hertzFromMHzText(zq::mhzTextShort(*r.frequency)) != r.frequency))
        std::abort();
    const std::optional<zq::Hertz> typed = zq::hertzFromMHzText(QString::fromLatin1(content));
    if (typed && (*typed < 0 || zq::hertzFromMHzText(zq::mhzTextShort(*typed)) != typed))
        std::abort();
    return 0;
}
