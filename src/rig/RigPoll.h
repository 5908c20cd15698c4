#pragma once
// The poll cycle's pieces: the query of one send phase, the poll strings
// read as bytes, the tick interval of each polling rate.  What each rig
// family sends is its driver's (rig/RigDriver.h).

#include "common/Frequency.h"
#include "rig/RigSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace zq {

struct PollQuery {
    QList<QByteArray> writes;   // in order, each one write
    bool alternates = false;    // the type alternates frequency and mode queries
    bool dropInputFirst = false; // fixed-position replies: drop stale input first
};

// The first n pairs of a poll string written as hex pairs at every third
// character, a last pair cut short read as one hex digit ("3F 41 0" gives
// 3F 41 00); empty when the string has fewer than `minChars` characters
// (each family sets its own: 17 for six bytes, 14 for five, 7 for three)
// or a pair is not hex.
QByteArray pollBytes(const QString& poll, int n, int minChars);

// The tick interval of a polling rate letter: F 50, M 250, S 1000,
// R 5000 ms; nullopt for any other letter.
std::optional<int> pollIntervalMs(const QString& pollRate);

// The frequency as the dialog shows it: integer digits without leading
// zeros, a point, five decimals (0.5 -> ".50000").
QString formatRigFrequency(Hertz hz);

} // namespace zq
