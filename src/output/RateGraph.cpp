/*
 * Turns the log into the rate graph and draws it. computeRateGraph reads each contact's date and
 * time as seconds and sorts the readable ones. It then runs fixed passes over the column arrays:
 * columns, bridging, smoothing, scale ends, ribbon and labels, each reading what the one before
 * wrote. ratePointAt reads a finished graph at a time label; drawRateGraph paints it in pixels
 * worked out from a frame in twips.
 */
#include "output/RateGraph.h"

#include "entry/LogTimes.h"
#include "logstore/ContactLog.h"

#include <QDate>
#include <QPainter>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace zq {

namespace {

constexpr int64_t SecondsPerDay = 86400;
constexpr int CountWindowSeconds = 600; // the ten minutes of one rate
constexpr int BridgeColumns = 15;
constexpr int SmoothColumns = 7;

struct Timed {
    int64_t moment;
    int band; // legend index
};

// Seconds since the start of Julian day 0; for example 12:30:15 adds 45015 to its day times 86400.
// A date or time that cannot be read drops the contact from the graph.
std::optional<int64_t> momentOf(const ContactRecord& c)
{
    const auto d = parseLogDate(c.LogDate);
    if (!d)
        return std::nullopt;
    const auto t = parseLogTime(c.LogTime);
    if (!t)
        return std::nullopt;
    return d->toJulianDay() * SecondsPerDay + t->msecsSinceStartOfDay() / 1000;
}

QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// Labels show hours and minutes only; with a span of 1000 s, label 1 falls at start + (2000 + 14)
// / 28 = start + 71 s.
void setTimeLabels(RateGraph& g, int64_t start, int64_t span)
{
    for (int k = 0; k < RateGraph::TimeLabels; ++k) {
        // start + k x span / 14, to the nearest second, halves up.
        const int64_t m = start + (2 * k * span + 14) / 28;
        const int64_t day = m / SecondsPerDay;
        const int64_t sod = m % SecondsPerDay;
        const QDate d = QDate::fromJulianDay(day);
        g.lblTime[k] = twoDigits(int(sod / 3600)) + QLatin1Char(':') + twoDigits(int(sod / 60 % 60));
        g.lblDate[k] = twoDigits(d.month()) + QLatin1Char('/') + twoDigits(d.day());
    }
}

} // namespace

// Takes the float's shortest fixed digits and rounds on its second decimal: 11.25 gives "11.3",
// 9.96 carries to "10.0", 5 gives "5.0" and -0.04 gives "0.0". A minus sign is kept only before a
// nonzero digit. Infinities and NaN fall back to QString::number.
QString formatRate(float value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string s(buf, r.ptr);
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        s.erase(0, 1);
    }
    std::string whole = s, frac;
    if (const auto dot = s.find('.'); dot != std::string::npos) {
        whole = s.substr(0, dot);
        frac = s.substr(dot + 1);
    }
    frac.resize(std::max<size_t>(frac.size(), 2), '0');
    // Keep one decimal; the next digit decides, halves away from zero.
    std::string digits = whole + frac.substr(0, 1);
    if (frac[1] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0)
            ++digits[i];
        else
            digits.insert(digits.begin(), '1');
    }
    std::string out = digits.substr(0, digits.size() - 1) + '.' + digits.back();
    if (negative && out.find_first_not_of("0.") != std::string::npos)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

int bandLegendIndex(QStringView band)
{
    return graphLegendIndex(band);
}

RateGraph computeRateGraph(const ContactLog& log, int count, const BandColours& bands,
                           QRgb background)
{
    RateGraph g;
    count = std::clamp(count, 0, ContactLog::Capacity);
    std::vector<Timed> contacts;
    contacts.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i)
        if (const auto m = momentOf(log[i]))
            contacts.push_back({*m, bandLegendIndex(log[i].LogBand)});
    if (static_cast<int>(contacts.size()) < RateGraph::MinimumContacts)
        return g;
    std::stable_sort(contacts.begin(), contacts.end(),
                     [](const Timed& a, const Timed& b) { return a.moment < b.moment; });

    g.ColumnRate.assign(RateGraph::ArraySize, 0.0f);
    g.SmoothedRate.assign(RateGraph::ArraySize, 0.0f);
    g.ColumnBandColor.assign(RateGraph::ArraySize, background);
    g.ColumnBand.assign(RateGraph::ArraySize, -1);
    auto& rate = g.ColumnRate;
    auto& smooth = g.SmoothedRate;
    auto& colour = g.ColumnBandColor;

    const int64_t start = contacts.front().moment;
    const int64_t span = contacts.back().moment - start;
    setTimeLabels(g, start, span);
    // All contacts fall in one second: the 15 labels are set to that moment and no column is
    // filled.
    if (span == 0) {
        g.outcome = RateGraph::Outcome::SameSecond;
        return g;
    }

    // Contacts into their columns.
    const double colspan = static_cast<double>(span) / RateGraph::Columns;
    // Column 1 holds the first contact; smooth[1] is set here because neither bridging (from
    // column 2) nor smoothing (from 7) writes it, and its 6 always moves RateMin and RateMax off
    // their starting values.
    rate[1] = 6;
    smooth[1] = 6;
    size_t first = 0; // earliest contact less than ten minutes before contact i
    for (size_t i = 0; i < contacts.size(); ++i) {
        const int64_t t = contacts[i].moment;
        // n counts the contacts of the 599 seconds up to contact i: with contacts at 0, 300 and
        // 700 s, the one at 700 drops the one at 0 and gets n = 2, rate 12.
        while (t - contacts[first].moment >= CountWindowSeconds)
            ++first;
        const int n = static_cast<int>(i - first + 1);
        int x = 1;
        // Column x is (t - start) / (span / 1500) rounded, so the last contact lands on 1500;
        // later contacts in the same column overwrite its rate and band.
        if (i > 0)
            x = static_cast<int>(std::nearbyint(static_cast<double>(t - start) / colspan));
        if (x < 0 || x >= RateGraph::ArraySize)
            continue; // cannot happen in time order; guards the arrays
        rate[x] = 6.0f * static_cast<float>(n);
        colour[x] = bands[static_cast<size_t>(contacts[i].band)];
        g.ColumnBand[static_cast<size_t>(x)] = contacts[i].band;
    }

    // Bridging of short gaps.
    for (int x = 2; x <= RateGraph::Columns; ++x) {
        if (rate[x] != 0) {
            smooth[x] = rate[x];
            continue;
        }
        int next = 0;
        for (int c = x + 1; c <= x + BridgeColumns; ++c) {
            if (rate[c] > 0) {
                next = c;
                break;
            }
        }
        if (next == 0)
            continue;
        const float from = rate[x - 1];
        const float slope = (rate[next] - from) / static_cast<float>(next - x);
        for (int k = x; k < next; ++k) {
            smooth[k] = from + static_cast<float>(k - x) * slope;
            rate[k] = smooth[k];
        }
    }

    // Smoothing over seven columns, of those above 0.
    for (int x = SmoothColumns; x <= RateGraph::Columns; ++x) {
        float sum = 0;
        int n = 0;
        for (int c = x - SmoothColumns + 1; c <= x; ++c) {
            if (rate[c] > 0) {
                sum += rate[c];
                ++n;
            }
        }
        if (n > 0)
            smooth[x] = sum / static_cast<float>(n);
    }

    // Scale ends.
    for (int x = 1; x <= RateGraph::Columns; ++x) {
        g.RateMin = std::min(g.RateMin, smooth[x]);
        g.RateMax = std::max(g.RateMax, smooth[x]);
    }

    // Ribbon: a column without its own band takes the one to its left in
    // the same run of columns above 0.
    QRgb carried = qRgb(0, 0, 0);
    int carriedBand = -1;
    for (int x = 1; x <= RateGraph::Columns; ++x) {
        int& band = g.ColumnBand[static_cast<size_t>(x)];
        if (smooth[x] > 0) {
            if (colour[x] == background)
                colour[x] = carried;
            else
                carried = colour[x];
            if (band < 0)
                band = carriedBand;
            else
                carriedBand = band;
        } else {
            carried = background;
            carriedBand = -1;
        }
    }

    // Rate labels.
    const float step = (g.RateMax - g.RateMin) / 16.0f;
    g.lblY[0] = formatRate(g.RateMin);
    for (int i = 1; i <= 15; ++i)
        g.lblY[i] = formatRate(g.RateMin + static_cast<float>(i) * step);
    g.lblY[16] = formatRate(g.RateMax);

    g.outcome = g.RateMax == g.RateMin ? RateGraph::Outcome::FlatRate : RateGraph::Outcome::Drawn;
    return g;
}

// Label k maps to column round(k x 1500 / 14): label 7 reads column 750, label 1 column 107, and
// label 0 column 0 raised to 1.
RatePoint ratePointAt(const RateGraph& g, int k)
{
    if (!g.rateLabelsSet() || k < 0 || k >= RateGraph::TimeLabels)
        return {};
    // Label k stands at k / 14 of the time axis.
    const int x = std::clamp(static_cast<int>(std::lround(k * double(RateGraph::Columns) / (RateGraph::TimeLabels - 1))),
                             1, RateGraph::Columns);
    return {g.SmoothedRate[static_cast<size_t>(x)], g.ColumnBand[static_cast<size_t>(x)]};
}

void drawRateGraph(QImage& picture, const RateGraph& g, const RateGraphFrame& f)
{
    if (g.outcome != RateGraph::Outcome::Drawn || picture.isNull())
        return;
    const double columnWidth = (f.right - f.left) / RateGraph::Columns;
    const double h = f.base - f.top;
    // The curve's range fills 99.5% of the frame height and valueY lifts it by 0.25%, so RateMin
    // sits 0.25% of h above the base and RateMax 0.25% below the top.
    const double vertical =
        h / (static_cast<double>(g.RateMax) - static_cast<double>(g.RateMin)) * 0.995;
    auto px = [&](double twips) { return static_cast<int>(std::lround(twips / f.twipsPerPixelX)); };
    auto py = [&](double twips) { return static_cast<int>(std::lround(twips / f.twipsPerPixelY)); };
    auto columnX = [&](int c) { return px(f.left + 10 + (c - 2) * columnWidth); };
    auto valueY = [&](float v) {
        return py(f.base - (static_cast<double>(v) - g.RateMin) * vertical - 0.0025 * h);
    };
    const int ribbonTop = py(f.ribbonTop);
    const int ribbonBottom = py(f.ribbonBottom);

    QPainter p(&picture);
    p.setPen(QPen(QColor(0, 0, 255), 1));
    int prevX = columnX(0);
    int prevY = valueY(g.SmoothedRate[0]);
    for (int x = 1; x <= RateGraph::Columns; ++x) {
        const int cx = columnX(x);
        const int cy = valueY(g.SmoothedRate[static_cast<size_t>(x)]);
        p.drawLine(cx, cy, prevX, prevY);
        // Each segment joins column x to the one before; the ribbon under it takes column x's
        // colour and is drawn whenever either end is above 0.
        if (g.SmoothedRate[static_cast<size_t>(x)] > 0 || g.SmoothedRate[static_cast<size_t>(x) - 1] > 0)
            p.fillRect(QRect(QPoint(std::min(cx, prevX), std::min(ribbonTop, ribbonBottom)),
                             QPoint(std::max(cx, prevX), std::max(ribbonTop, ribbonBottom))),
                       QColor(g.ColumnBandColor[static_cast<size_t>(x)]));
        prevX = cx;
        prevY = cy;
    }
}

} // namespace zq
