// The radios' reply decoders on arbitrary bytes.  The first byte picks the
// rig type and which query the reply answers; the rest is the reply.  What
// the poll cycle takes of a reading holds a frequency only in a band of the
// band table, and nothing at all of a reading whose frequency lies in none.

#include "common/BandFrequencyTable.h"
#include "rig/RigDecoders.h"
#include "rig/RigSettings.h"

#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QStringList& types = zq::rigTypeNames();
    const int pick = data[0];
    const QString type = types[pick % types.size()];
    const bool afterFrequency = (pick & 0x80) != 0;
    const QByteArray reply(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const zq::RigReading r = zq::decodeReply(type, reply, afterFrequency, QStringLiteral("FA;"),
                                             QStringLiteral("MD0;"));
    // A decoded frequency is a number.
    if (r.frequency && !std::isfinite(*r.frequency))
        std::abort();
    if (r.mode && !(r.mode == QLatin1String("PH") || r.mode == QLatin1String("CW")
                    || r.mode == QLatin1String("AM") || r.mode == QLatin1String("FM")))
        std::abort();
    const zq::RigReading taken = zq::readingWithinBands(r);
    if (taken.frequency && !zq::frequencyInBand(*taken.frequency))
        std::abort();
    if (r.frequency && !taken.frequency && (taken.mode || taken.vfo))
        std::abort();
    return 0;
}
