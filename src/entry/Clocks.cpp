/*
 * Turns times into the log window's clock texts and the operating-time display, and gives the
 * bounded waits. Operating time is whole seconds added to an accumulated total, either from two
 * wall-clock moments or from the monotonic clock; the text formatter splits it into hours, minutes
 * and seconds. The duplicate lock counts down from a monotonic time point, and holdWhile polls a
 * caller's condition until it clears or a limit passes.
 */
#include "entry/Clocks.h"

#include "entry/LogTimes.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <thread>

namespace zq {

namespace {

// Truncates to an integer; below 10 it pads a leading zero, otherwise it keeps the last two
// digits, so 123 gives "23".
QString twoDigits(double v)
{
    if (v < 10)
        return QLatin1Char('0') + QString::number(static_cast<qint64>(v));
    const QString s = QString::number(static_cast<qint64>(v));
    return s.right(2);
}

} // namespace

QString operatingTimeText(double s)
{
    // With s = 3725: h = 1, m = floor(62.08 - 60) = 2, x = 3725 - 3720 = 5, giving "01:02:05".
    const double h = std::floor(s / 3600);
    const double m = std::floor(s / 60 - 60 * std::floor(s / 3600));
    const double x = s - 60 * std::floor(s / 60);
    return twoDigits(h) + QLatin1Char(':') + twoDigits(m) + QLatin1Char(':') + twoDigits(x);
}

double operatingSeconds(double accumulated, const QDateTime& logOnTime, const QDateTime& now)
{
    // Whole seconds between the two moments, as a calendar difference.
    const qint64 from = logOnTime.toSecsSinceEpoch();
    const qint64 to = now.toSecsSinceEpoch();
    // fabs keeps the total non-negative.
    return std::fabs(accumulated + static_cast<double>(to - from));
}

double operatingSeconds(double accumulated, std::chrono::steady_clock::time_point logOn,
                        int logOnMsec, std::chrono::steady_clock::time_point now)
{
    using namespace std::chrono;
    const qint64 gone = duration_cast<milliseconds>(now - logOn).count();
    // Adding the log-on milliseconds makes the count step when the wall clock's second would: with
    // logOnMsec 800, 1300 ms gone gives 2100 / 1000 = 2. A negative span counts 0.
    const qint64 seconds = gone < 0 ? 0 : (gone + std::clamp(logOnMsec, 0, 999)) / 1000;
    return std::fabs(accumulated + static_cast<double>(seconds));
}

QString utcClockText(const QDateTime& local, float utcOffsetHours)
{
    return utcWallTime(local, utcOffsetHours).toString(QStringLiteral("HH:mm:ss"));
}

QString localClockText(const QDateTime& local)
{
    const QTime t = local.time();
    // Hour 0 shows 12 and hour 13 shows 1.
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QString::number(h) + t.toString(QStringLiteral(":mm:ss"));
}

QString amPmText(const QDateTime& local)
{
    return local.time().hour() < 12 ? QLocale().amText() : QLocale().pmText();
}

QString loggedOffMessage(const QDateTime& local, float utcOffsetHours)
{
    // The local date and time are relabelled as UTC, so addSecs shifts them without any time-zone
    // conversion. lround rounds halves away from zero: -4.5 hours becomes -5.
    const QDateTime wall(local.date(), local.time(), Qt::UTC);
    const QDateTime utc = wall.addSecs(std::lround(static_cast<double>(utcOffsetHours)) * 3600);
    return QStringLiteral("Logged Off at ") + QLocale().toString(utc.date(), QLocale::ShortFormat)
        + QLatin1Char(' ') + utc.toString(QStringLiteral("HH:mm:ss"));
}

std::chrono::milliseconds dupeLockRemaining(std::chrono::steady_clock::time_point duplicateAt,
                                            std::chrono::steady_clock::time_point now)
{
    // Remaining = duplicateAt + 3000 ms - now: 1200 ms after the duplicate leaves 1800. The clamp
    // gives 0 once the lock is over and caps a now before duplicateAt at 3000.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(duplicateAt + DupeLockLength - now);
    return std::clamp(left, std::chrono::milliseconds(0), DupeLockLength);
}

bool holdWhile(const std::function<bool()>& busy, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // busy() is polled every 10 ms and the deadline is checked only while it stays true, so a
    // clear condition returns true at once.
    while (busy()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace zq
