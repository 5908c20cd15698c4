#pragma once
// The band table: every fact the program knows about a band, one row per
// band.  Its users read it here and keep no copy of their own:
//  - the frequency-to-band lookup (the log window's band of the next
//    contact, the rig link's check of a decoded frequency), by the rows'
//    lookup edges, tested in table order;
//  - the seven bands the log window operates (menu item and handler), in
//    the order of its band ring;
//  - the log window's band map and the band map window, by the band's
//    edges;
//  - the mode by sub-band, by the CW/phone split;
//  - the Cabrillo file's frequency field;
//  - the rate graph's legend (its order and colours);
//  - the tuning panel's band buttons (caption and frequency);
//  - the mode the band plan's phone segments tune to, and the band on which
//    the band plan leaves the radio's mode alone.

#include <QString>
#include <QStringView>
#include <optional>
#include <span>

namespace zq {

struct BandRow {
    const char* band;  // the band code
    float lower;       // MHz, lookup edges, both exclusive
    float upper;
    bool logWindow;    // the log window has the band (menu item and handler)
    double low;        // the band's edges in MHz (band maps, sub-bands); 0 when none
    double high;
    bool bandMap;      // the log window's band map draws it
    bool allBands;     // the band map window draws it
    double split;      // CW below, phone above; `high` when all CW, 0 when no sub-bands
    const char* cabrillo; // the Cabrillo frequency field, "" when none
    int graph;         // place in the rate graph's legend, -1 when drawn as "Other"
    unsigned graphRgb; // its colour there, 0xRRGGBB
    const char* tuneCaption; // the tuning panel's button for the band, "" when none
    const char* tuneMHz;     // the frequency that button tunes to, as its text
    bool planKeepsMode;      // the band plan never changes the radio's mode here
    bool lowerSideband;      // the band plan's phone segments tune to LSB, else USB
};

// The rows in the order the lookup tests them; they do not overlap.  The
// 10 GHz row carries its own code, so a microwave frequency is never taken
// for the 10-metre band.  The 60-metre row has no lookup edges (0, 0): no
// frequency is looked up to it; the tuning panel and the band plan use it.
std::span<const BandRow> BandTable();

// The row of a band code (exact text), or nullptr.
const BandRow* bandRow(QStringView band);

// The band code of a frequency in MHz (compared in single precision, both
// bounds exclusive), or "" when no row holds it.
QString bandForFrequency(float frequencyMHz);

// True when a band of the table holds the frequency.  0 (no frequency),
// negative values, NaN and frequencies between the bands lie in none.
bool frequencyInBand(float frequencyMHz);

// True when the frequency lies in a band the log window has: only such a
// frequency can be stored with a contact's band.
bool frequencyInLogWindowBand(float frequencyMHz);

// The log window's bands (menu item and handler), in ring order: "160",
// "80", "40", "20", "15", "10", "6".
constexpr int LogWindowBandCount = 7;
std::span<const BandRow* const> LogWindowBands();

// The mode of the sub-band a frequency lies in ("CW" or "PH", edges
// excluded, compared in single precision); nullopt outside every sub-band.
std::optional<QString> modeFromSubBand(float mhz);

// The rate graph's legend, left to right: the bands it names (by their
// `graph` place), then "Other" for every other band.
struct GraphLegendEntry {
    const char* caption;
    unsigned rgb; // 0xRRGGBB
};
constexpr int GraphLegendCount = 7;
std::span<const GraphLegendEntry> GraphLegend();

// A band's place in the rate graph's legend (exact text); "Other"'s place
// for every band the legend does not name.
int graphLegendIndex(QStringView band);

// The rows the tuning panel has a band button for, lowest frequency first.
constexpr int TuningBandCount = 16;
std::span<const BandRow* const> TuningBands();

} // namespace zq
