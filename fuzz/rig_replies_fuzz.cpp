// The radios' reply decoders on arbitrary bytes.  The first byte picks the
// rig type and which query the reply answers; the rest is the reply.  A
// decoded frequency is whole hertz that the log's text and the band lookup
// take whatever its band.

#include "common/BandFrequencyTable.h"
#include "common/Frequency.h"
#include "rig/RigDecoders.h"
#include "rig/RigSettings.h"

#include <QByteArray>
#include <QString>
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
    // A decoded frequency is hertz a radio can hold (at most 11 digits),
    // and its text reads back as the same value rounded to the kilohertz.
    if (r.frequency && (*r.frequency < 0 || *r.frequency > 99999999999))
        std::abort();
    if (r.frequency) {
        const std::optional<zq::Hertz> back = zq::hertzFromMHzText(zq::mhzText(*r.frequency, 6));
        if (back != *r.frequency)
            std::abort();
        (void)zq::bandForFrequency(zq::singleMHz(*r.frequency));
    }
    if (r.mode && !(r.mode == QLatin1String("PH") || r.mode == QLatin1String("CW")
                    || r.mode == QLatin1String("AM") || r.mode == QLatin1String("FM")))
        std::abort();
    return 0;
}
