/*
 * Gives a band map's edges by band name, and five scale captions zoomed to the spots inside the
 * band. It also holds the helpers the map windows use: the three-decimal caption format, parsing a
 * caption back, a label's left edge along a scale line, an age colour, and a spot's details text.
 */
#include "spots/BandMapScale.h"

#include "common/BandFrequencyTable.h"
#include "entry/Clocks.h"
#include "spots/SpotStore.h"

#include <cmath>

namespace zq {

BandEdges bandMapEdges(const QString& band)
{
    // Only rows flagged for the band map match, and case is ignored. An unknown band gives a
    // default BandEdges.
    for (const BandRow& row : BandTable())
        if (row.bandMap && QString::compare(band, QLatin1String(row.band), Qt::CaseInsensitive) == 0)
            return {row.low, row.high};
    return {};
}

// Narrows the band the same way as the spectrum scale, in double. The edges shrink to 0.001 beyond
// the lowest and highest spot strictly inside, but only when at least two distinct frequencies are
// inside.
BandEdges bandMapZoom(const QString& band, const SpotStore& store)
{
    BandEdges e = bandMapEdges(band);
    double min = e.high;
    double max = e.low;
    for (int i = 1; i <= SpotStore::Newest; ++i) {
        const double f = store.SpotFrequency[i];
        if (e.low < f && f < e.high) {
            if (f < min)
                min = f;
            if (f > max)
                max = f;
        }
    }
    if (max > min) {
        e.low = min - 0.001;
        e.high = max + 0.001;
    }
    return e;
}

// Example: 0.0125 prints as 0.0125000000, which is a tie. trunc gives 12, which is even, so the
// text is .012. 1.5 gives 1.500 and -0.25 gives -.250.
QString threeDecimalText(double value)
{
    // Rounded to whole thousandths, halves to even, then written exactly.
    double thousandths = std::nearbyint(value * 1000.0);
    // value * 1000 can miss a half by one unit of the last place; a value
    // whose three-decimal rounding is a tie is decided on its decimal text.
    const QString exact = QString::number(value, 'f', 10);
    const qsizetype point = exact.indexOf(u'.');
    if (point >= 0 && exact.mid(point + 4) == QLatin1String("5000000")) {
        const double down = std::trunc(value * 1000.0);
        const double up = down + (value < 0 ? -1 : 1);
        thousandths = std::fmod(down, 2.0) == 0 ? down : up;
    }
    if (thousandths == 0)
        thousandths = 0; // no "-.000"
    QString text = QString::number(thousandths / 1000.0, 'f', 3);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

std::array<QString, 5> bandMapScaleCaptions(const QString& band, const SpotStore& store)
{
    const BandEdges e = bandMapZoom(band, store);
    std::array<QString, 5> captions;
    for (int i = 0; i <= 4; ++i)
        captions[static_cast<size_t>(i)] = threeDecimalText(e.low + i * (0.25 * (e.high - e.low)));
    return captions;
}

float scaleCaptionValue(const QString& caption)
{
    bool ok = false;
    const double v = caption.toDouble(&ok);
    // Text that is not a number, or is infinite, gives 0.
    return ok && std::isfinite(v) ? static_cast<float>(v) : 0.f;
}

// Maps f linearly from t0..t4 onto x1..x2 and centres a label of the given width there. Example:
// f=14.05, t0=14.0, t4=14.2, x1=360, x2=9120 and width 600 give 0.25*8760-300+360=2250.
double spotLabelLeft(float f, float t0, float t4, double x1, double x2, double width)
{
    return static_cast<double>((f - t0) / (t4 - t0)) * (x2 - x1) - width / 2 + x1;
}

// Under 10 minutes gives pale yellow, under 30 white, under an hour grey. An hour or more gives no
// colour. A negative age falls in the first case.
std::optional<QColor> spotAgeColour(qint64 ageSeconds)
{
    if (ageSeconds < 600)
        return QColor(255, 255, 128);
    if (ageSeconds < 1800)
        return QColor(255, 255, 255);
    if (ageSeconds < 3600)
        return QColor(192, 192, 192);
    return std::nullopt;
}

qint64 spotAgeSeconds(const QDateTime& arrival, const QDateTime& now)
{
    return arrival.secsTo(now);
}

QString spotDetailsText(const QString& call, float frequencyMHz, const QDateTime& arrival,
                        float utcOffsetHours)
{
    return call + QStringLiteral("  ") + threeDecimalText(frequencyMHz) + QStringLiteral("  ")
        + utcClockText(arrival, utcOffsetHours);
}

} // namespace zq
