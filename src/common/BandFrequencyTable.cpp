/*
 * Answers every band question from one constant row table. Lookups scan the rows in table order.
 * The derived lists (the log window's bands, the legend, the tuning buttons) are built once, on
 * their first call, into static arrays of pointers into that table, so they can never disagree
 * with it. Frequency lookups compare floats against exclusive edges; the sub-band check casts the
 * double edges to float.
 */
#include "common/BandFrequencyTable.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace zq {

namespace {

// Seven rows set logWindow, sixteen have a non-empty tuneMHz, and graph places 0 to 5 fill the
// legend ahead of "Other". The derived arrays are sized by LogWindowBandCount, TuningBandCount and
// GraphLegendCount, and rows beyond those sizes are not placed.
constexpr std::array<BandRow, 20> Rows{{
    // band, lookup edges; log window; band edges; band map, band map window; CW/phone split;
    // Cabrillo; rate graph place and colour; tuning button and MHz; band plan keeps the
    // mode, phone on LSB
    {"160", 1.7999f, 2.0001f, true, 1.8, 2, true, true, 0, " 1800", 0, 0xFFFFFF, "160", "1.9", true, true},
    {"80", 3.4999f, 4.0001f, true, 3.5, 4, true, true, 3.6, " 3500", 1, 0x0000FF, "80", "3.75", false, true},
    {"40", 6.9999f, 7.3001f, true, 7, 7.3, true, true, 7.125, " 7000", 2, 0xFF0000, "40", "7.15", false, true},
    {"20", 13.9999f, 14.3501f, true, 14, 14.35, true, true, 14.15, "14000", 3, 0x00FF00, "20", "14.175", false, false},
    {"15", 20.9999f, 21.4501f, true, 21, 21.45, true, true, 21.2, "21000", 4, 0x80FFFF, "15", "21.225", false, false},
    {"10", 27.9999f, 29.7001f, true, 28, 29.7, true, true, 28.3, "28000", 5, 0xFF00FF, "10", "28.5", false, false},
    {"6", 49.9999f, 54.0001f, true, 50, 54, true, true, 50.1, "   50", -1, 0, "6", "52", false, false},
    {"2", 143.9999f, 148.0001f, false, 144, 148, true, true, 144.1, "", -1, 0, "2", "146", false, false},
    {"1.25", 218.9999f, 225.0001f, false, 219, 225, true, false, 0, "", -1, 0, "1.25", "223.5", false, false},
    {"440", 419.9999f, 450.0001f, false, 420, 450, true, false, 0, "", -1, 0, "70", "435", false, false},
    {"902", 901.9999f, 928.0001f, false, 0, 0, false, false, 0, "", -1, 0, "33", "915", false, false},
    {"1.24", 1239.9999f, 1300.0001f, false, 0, 0, false, false, 0, "", -1, 0, "23", "1270", false, false},
    {"2.3", 2300.0f, 2450.0f, false, 0, 0, false, false, 0, "", -1, 0, "", "", false, false},
    {"3.3", 3300.0f, 3500.0f, false, 0, 0, false, false, 0, "", -1, 0, "", "", false, false},
    {"5.6", 5650.0f, 5925.0f, false, 0, 0, false, false, 0, "", -1, 0, "", "", false, false},
    {"10G", 10000.0f, 10500.0f, false, 0, 0, false, false, 0, "", -1, 0, "", "", false, false},
    {"30", 10.0999f, 10.1501f, false, 10.1, 10.15, false, true, 10.15, "", -1, 0, "30", "10.13", false, false},
    {"17", 18.0679f, 18.1681f, false, 18.068, 18.168, false, true, 18.11, "", -1, 0, "17", "18.118", false, false},
    {"12", 24.8899f, 24.9901f, false, 24.89, 24.99, false, true, 24.93, "", -1, 0, "12", "24.94", false, false},
    {"60", 0.0f, 0.0f, false, 0, 0, false, false, 0, "", -1, 0, "60", "5.368", false, true},
}};

// "Other": every band the legend does not name.
constexpr GraphLegendEntry OtherBands{"Other", 0xFFFF00};

} // namespace

std::span<const BandRow> BandTable()
{
    return Rows;
}

const BandRow* bandRow(QStringView band)
{
    for (const BandRow& row : Rows)
        if (band == QLatin1String(row.band))
            return &row;
    return nullptr;
}

QString bandForFrequency(float frequencyMHz)
{
    QString found;
    // The scan does not stop at a match, so the last matching row wins. For example, 14.2 lies
    // only inside "20" (13.9999 to 14.3501). The 60-metre row's 0, 0 edges can hold no value,
    // since no f has 0 < f < 0.
    for (const BandRow& row : Rows)
        if (row.lower < frequencyMHz && row.upper > frequencyMHz)
            found = QString::fromLatin1(row.band);
    return found;
}

bool frequencyInBand(float frequencyMHz)
{
    return !bandForFrequency(frequencyMHz).isEmpty();
}

bool frequencyInLogWindowBand(float frequencyMHz)
{
    // An unmatched frequency gives "", and bandRow("") finds no row, so the answer is false.
    const BandRow* row = bandRow(bandForFrequency(frequencyMHz));
    return row && row->logWindow;
}

std::span<const BandRow* const> LogWindowBands()
{
    // The lambda runs once, on the first call, and later calls return the same array.
    static const std::array<const BandRow*, LogWindowBandCount> bands = [] {
        std::array<const BandRow*, LogWindowBandCount> out{};
        size_t n = 0;
        for (const BandRow& row : Rows)
            if (row.logWindow && n < out.size())
                out[n++] = &row;
        return out;
    }();
    return bands;
}

std::optional<QString> modeFromSubBand(float mhz)
{
    for (const BandRow& row : Rows) {
        // A split of 0 means the band has no sub-bands. When split equals high (for example 10.15
        // on "30"), the phone range is empty and only CW can match.
        if (row.split == 0)
            continue;
        const float low = static_cast<float>(row.low);
        const float split = static_cast<float>(row.split);
        const float high = static_cast<float>(row.high);
        // Example: 14.2 is not below the split of 14.15 but is below 14.35, so it gives "PH". A
        // frequency exactly on the split matches neither test and falls through to the next row.
        if (mhz > low && mhz < split)
            return QStringLiteral("CW");
        if (mhz > split && mhz < high)
            return QStringLiteral("PH");
    }
    return std::nullopt;
}

std::span<const GraphLegendEntry> GraphLegend()
{
    static const std::array<GraphLegendEntry, GraphLegendCount> legend = [] {
        std::array<GraphLegendEntry, GraphLegendCount> out{};
        for (const BandRow& row : Rows)
            if (row.graph >= 0 && row.graph < GraphLegendCount - 1)
                out[static_cast<size_t>(row.graph)] = {row.band, row.graphRgb};
        out[GraphLegendCount - 1] = OtherBands;
        return out;
    }();
    return legend;
}

int graphLegendIndex(QStringView band)
{
    const BandRow* row = bandRow(band);
    // Example: "2" has graph -1, so it takes place 6, "Other"'s slot.
    return row && row->graph >= 0 ? row->graph : GraphLegendCount - 1;
}

std::span<const BandRow* const> TuningBands()
{
    static const std::array<const BandRow*, TuningBandCount> bands = [] {
        std::array<const BandRow*, TuningBandCount> out{};
        size_t n = 0;
        for (const BandRow& row : Rows)
            if (*row.tuneMHz && n < out.size())
                out[n++] = &row;
        std::sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n),
                  [](const BandRow* a, const BandRow* b) {
                      // The buttons are sorted by numeric value, not by text. As text, "146" would
                      // come before "18.118".
                      return std::atof(a->tuneMHz) < std::atof(b->tuneMHz);
                  });
        return out;
    }();
    return bands;
}

} // namespace zq
