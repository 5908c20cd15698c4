// The set-frequency and set-mode commands built from arbitrary poll strings
// (they come from RigCntrl.txt and the rig dialog's boxes), frequencies and
// modes, and the typed-number reader of the tuning windows.  A command is
// either refused with a reason and no bytes, or sent whole.
//
// Input: byte 0 picks the rig type, bytes 1-4 are the frequency in hertz
// (a signed 32-bit number), the rest is split at '\n' into frequency poll
// string, mode poll string, (unused), mode and a typed number.

#include "rig/RigCommands.h"
#include "rig/RigSettings.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const QStringList& types = zq::rigTypeNames();
    zq::RigCommandContext ctx;
    ctx.rigType = data[0] < types.size() ? types[data[0]] : QStringLiteral("Unknown");
    int32_t hz32 = 0;
    std::memcpy(&hz32, data + 1, sizeof hz32);
    const zq::Hertz hz = hz32;
    const QByteArray rest(reinterpret_cast<const char*>(data + 5), static_cast<qsizetype>(size - 5));
    const QList<QByteArray> parts = rest.split('\n');
    auto part = [&](int i) { return i < parts.size() ? QString::fromUtf8(parts[i]) : QString(); };
    ctx.freqPoll = part(0);
    ctx.modePoll = part(1);
    ctx.kenwoodVfo = data[0] & 1 ? 1 : 10;

    const zq::RigCommand f = zq::buildFrequencyCommand(ctx, hz);
    if (!f.ok() && !f.bytes.isEmpty())
        std::abort(); // a refused command sends nothing
    if (f.ok() && !(hz > 0))
        std::abort();
    if (f.ok() && f.form == zq::CommandForm::Bytes && f.bytes.isEmpty())
        std::abort();
    for (int ms : f.pausesMs) {
        if (ms < 0 || ms > 1000)
            std::abort();
    }

    const zq::RigCommand m = zq::buildModeCommand(ctx, part(3));
    if (!m.ok() && !m.bytes.isEmpty())
        std::abort();

    if (const std::optional<zq::Hertz> v = zq::hertzFromMHzText(part(4))) {
        if (*v < 0)
            std::abort();
        (void)zq::mhzTextShort(*v + 10);
        (void)zq::scanFrequencyText(*v);
    }
    (void)zq::pegasusInContent(hz, part(3));
    return 0;
}
