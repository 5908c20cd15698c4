#pragma once
// Radio frequencies as whole hertz.  A frequency typed or read as MHz text
// ("14.025", "147.9999") is parsed once into hertz here, and every later
// step (the band lookup, the radio's command bytes, the text a contact
// stores) works on that integer, so no value drifts through floating point.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace zq {

using Hertz = std::int64_t;

// MHz text to hertz: blanks around it allowed, digits with at most one
// point (".5" and "14." included), no sign, no exponent, no group
// separators; digits beyond the hertz are rounded half up.  nullopt for
// anything else, or a value beyond a million MHz.
std::optional<Hertz> hertzFromMHzText(QStringView text);

// Hertz as MHz text with `decimals` decimals (0 to 6), rounded half away
// from zero on the exact value; a value below 1 MHz has no zero before the
// point when `zeroBeforePoint` is false (".500").
QString mhzText(Hertz hz, int decimals, bool zeroBeforePoint = true);
// Hertz as MHz text with every decimal it needs and no trailing zeros:
// 14250000 -> "14.25", 1270000000 -> "1270".
QString mhzTextShort(Hertz hz);

// Hertz rounded to a multiple of `unit`, ties to the even multiple.
Hertz roundHertz(Hertz hz, Hertz unit);

// The single-precision MHz value the band table compares with.
float singleMHz(Hertz hz);
// A single-precision MHz value (a spot's stored frequency) as the hertz of
// the shortest decimal that gives it back: 147.9999f -> 147999900.
std::optional<Hertz> hertzFromSingle(float mhz);

} // namespace zq
