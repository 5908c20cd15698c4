/*
 * Loads a band plan of quoted values into fixed, 1-based row arrays, looks up the plan's mode for
 * a frequency, and formats a frequency in MHz for display. readBandPlanFile reads the working file
 * and hands its bytes to readBandPlan, which fills BandPlanRows. BandPlanMode then scans those
 * rows and consults the band table.
 */
#include "rig/BandPlan.h"

#include "common/BandFrequencyTable.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/QuotedText.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QLocale>
#include <cmath>

namespace zq {

void BandPlanRows::clear()
{
    // The arrays hold Capacity + 1 entries. Readers store rows from index 1, so index 0 is cleared
    // here but never filled.
    for (int i = 0; i <= Capacity; ++i) {
        SegmentBand[i].clear();
        SegmentClass[i].clear();
        SegmentMode[i].clear();
        SegmentLowerMHz[i] = 0;
        SegmentUpperMHz[i] = 0;
    }
    BandPlanRowCount = 0;
}

BandPlanReadResult readBandPlan(const QByteArray& content, BandPlanRows& rows, bool extraOnly)
{
    rows.clear();
    BandPlanReadResult result;
    QuotedValueStream in(content);
    // The first value is the plan's date. Without it the result keeps its default status and there
    // are no rows.
    if (!in.nextText(&result.date))
        return result;
    result.status = BandPlanRead::Complete;
    while (!in.atEnd()) {
        QString band, cls, mode;
        QuotedValue lower, upper;
        float lo = 0, hi = 0;
        // Each record is five values: band, class, mode, lower edge and upper edge in MHz. A short
        // or unparsable record stops the read with BadRecord, and the rows stored before it are
        // kept.
        if (!in.nextText(&band) || !in.nextText(&cls) || !in.nextText(&mode) || !in.next(&lower)
            || !in.next(&upper) || !parseSingle(lower, &lo) || !parseSingle(upper, &hi)) {
            result.status = BandPlanRead::BadRecord;
            return result;
        }
        if (extraOnly && cls != QLatin1String("E"))
            continue;
        // The capacity check comes after the class filter, so rows skipped by extraOnly do not
        // count toward Capacity.
        if (rows.rowCount() >= BandPlanRows::Capacity) {
            result.status = BandPlanRead::TooManyRows;
            return result;
        }
        // Rows are 1-based: the first stored row goes to index 1.
        const int i = rows.rowCount() + 1;
        rows.SegmentBand[i] = band;
        rows.SegmentClass[i] = cls;
        rows.SegmentMode[i] = mode;
        rows.SegmentLowerMHz[i] = lo;
        rows.SegmentUpperMHz[i] = hi;
        rows.BandPlanRowCount += 1.0f;
    }
    return result;
}

BandPlanReadResult readBandPlanFile(BandPlanRows& rows, bool extraOnly)
{
    rows.clear();
    const QString path = Folders::workingFile(QStringLiteral("BandPlan.txt"));
    QFile f;
    if (!openRegularFile(f, path) || f.size() > MaxBandPlanFileBytes)
        return {};
    // Reading one byte past the limit catches a file that grew after the size check.
    const QByteArray content = f.read(MaxBandPlanFileBytes + 1);
    if (content.size() > MaxBandPlanFileBytes)
        return {};
    return readBandPlan(content, rows, extraOnly);
}

void BandPlanMode(const BandPlanRows& rows, float frequencyMHz, QString& mode)
{
    QString band;
    const int n = std::min(rows.rowCount(), BandPlanRows::Capacity);
    for (int i = 1; i <= n; ++i) {
        // Both edges are exclusive, so a frequency exactly on an edge matches nothing. The first
        // matching row wins. With no match, band stays empty and mode keeps the caller's value.
        if (rows.SegmentLowerMHz[i] < frequencyMHz && frequencyMHz < rows.SegmentUpperMHz[i]) {
            band = rows.SegmentBand[i];
            mode = rows.SegmentMode[i];
            break;
        }
    }
    // The band table says where the plan leaves the mode alone (160) and
    // which sideband phone takes; a band it does not know takes USB.
    const BandRow* row = bandRow(band);
    if (row && row->planKeepsMode)
        mode.clear();
    else if (mode == QLatin1String("PH"))
        mode = row && row->lowerSideband ? QStringLiteral("LSB") : QStringLiteral("USB");
}

QString formatPlanFrequency(double mhz)
{
    if (!std::isfinite(mhz))
        return {};
    const QLocale loc;
    const bool negative = mhz < 0;
    // Whole thousandths, so 14.3499999 (a single-precision edge) shows 14.350.
    const long long thousandths = std::llround(std::fabs(mhz) * 1000.0);
    // Example: 1234.5 MHz gives 1234500 thousandths, whole part "1234", grouped "1,234" in an
    // English locale, and the result "1,234.500".
    const QString whole = QString::number(thousandths / 1000);
    QString grouped;
    // A whole part of 0 is left out, so 0.25 shows as ".250".
    if (whole != QLatin1String("0")) {
        for (qsizetype i = 0; i < whole.size(); ++i) {
            // A separator goes before each digit that has a multiple of three digits left,
            // counting itself. For "1234" that is only before index 1.
            if (i > 0 && (whole.size() - i) % 3 == 0)
                grouped += loc.groupSeparator();
            grouped += whole[i];
        }
    }
    const QString frac = QStringLiteral("%1").arg(thousandths % 1000, 3, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + grouped + loc.decimalPoint() + frac;
}

} // namespace zq
