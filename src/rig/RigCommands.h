#pragma once
// The set-frequency and set-mode commands of every radio family, built as
// the bytes that go over the line, and the pauses each family needs before
// its frequency command.  Pure functions: the rig dialog runs them in its
// timed command sequence.
//
// Digit fields: a frequency in whole hertz, in units of 1 Hz or of 10 Hz
// (rounded, ties to even), in decimal, left-padded with "0" to the width; a
// number with more digits keeps them all.  Byte commands are written as hex pairs
// first; one that would not be whole bytes (an odd number of hex digits, a
// pair that is not hex) is refused with the reason, never sent in part.

#include "common/Frequency.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace zq {

// What the commands read of the rig settings.
struct RigCommandContext {
    QString rigType;
    QString freqPoll; // the frequency-poll string (txtFreq): the Kenwood and
                      // FTdx9000 command heads, the Icom address
    QString modePoll; // the mode-poll string (txtMode): the FTdx9000 mode head
    uint8_t kenwoodVfo = 10;
};

enum class CommandForm {
    None,       // the family sends nothing
    Text,       // written as text, one byte per character
    Bytes,      // written as bytes
    PegasusFile // two lines in the Pegasus exchange file
};

struct RigCommand {
    CommandForm form = CommandForm::None;
    QByteArray bytes;    // what goes over the line (empty for None and PegasusFile)
    QString error;       // why the command cannot be sent; empty when it can
    // Pauses before the frequency command, in order, in ms; 0 stands for
    // one pass of pending events.
    QList<int> pausesMs;

    bool ok() const { return error.isEmpty(); }
};

// The pause before every mode command, once a mode is known.
constexpr int ModeCommandPauseMs = 99;
// The longest wait for the port's output to drain.
constexpr int OutputDrainLimitMs = 2000;

// The frequency as a digit field.
QString frequencyDigits(Hertz hz, int unitHz, int width);

// The set-frequency command of ctx.rigType for `hz`, with its pauses.
// Families without one give CommandForm::None and no pauses.
RigCommand buildFrequencyCommand(const RigCommandContext& ctx, Hertz hz);
// The set-mode command of ctx.rigType for `mode` ("CW", "USB", ...).  A mode
// the family's list lacks gives an empty command of the family's form;
// families without mode commands give CommandForm::None.
RigCommand buildModeCommand(const RigCommandContext& ctx, const QString& mode);

// PEGASUS.IN: the frequency in MHz, then the trimmed mode, each line ended
// by CR LF.
QByteArray pegasusInContent(Hertz hz, const QString& rigMode);

// A scanned frequency as the tuning panel shows it: up to five decimals, no
// trailing zeros, no zero before the point, a whole number keeps its point
// ("14.0005", ".5", "14.").
QString scanFrequencyText(Hertz hz);

} // namespace zq
