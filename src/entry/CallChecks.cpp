/*
 * Answers the call field's questions from the characters of the call alone: the default signal
 * report for a mode, the Canadian province from the first three characters through a fixed prefix
 * table, whether a digit typed at the end of the call goes on into the report received, and
 * whether a word typed after a duplicate starts a new call. The functions share no state;
 * KeyHandOver is a process-wide holder of a key passed between fields.
 */
#include "entry/CallChecks.h"

#include <algorithm>
#include <array>

namespace zq {

namespace {

// One row of the prefix table: a three-character call prefix and the province code returned for
// it.
struct ProvincePrefix {
    const char* prefix;
    const char* code;
};

// Tested in this order.
constexpr std::array<ProvincePrefix, 13> kProvinces{{
    {"VE9", "MR"}, {"VE1", "MR"}, {"VE2", "QC"}, {"VE3", "ON"}, {"VE4", "MB"},
    {"VE5", "SK"}, {"VE6", "AB"}, {"VE7", "BC"}, {"VE8", "NT"}, {"VY1", "NT"},
    {"VO1", "NL"}, {"VO2", "NL"}, {"VY2", "MR"},
}};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

KeyHandOver& KeyHandOver::instance()
{
    // Function-local static, built on the first call; every caller gets the same object.
    static KeyHandOver k;
    return k;
}

QString defaultReport(const QString& mode)
{
    // Case-insensitive, so "ph" and "Ph" also get "59".
    if (QString::compare(mode, QLatin1String("PH"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("59");
    return QStringLiteral("599");
}

QString canadianProvince(const QString& call)
{
    // A call of 0 to 2 characters cannot hold a three-character prefix.
    if (call.size() <= 2)
        return QString();
    // "ve3abc" gives "ve3", which matches "VE3" and returns "ON".
    const QString first = call.left(3);
    for (const ProvincePrefix& p : kProvinces)
        if (QString::compare(first, QLatin1String(p.prefix), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(p.code);
    return QString();
}

bool digitTypesThrough(const QString& call, int caret, int key)
{
    // Only a digit key with the caret after the last character qualifies.
    if (key < '0' || key > '9' || call.size() <= 2 || caret != call.size())
        return false;
    int digits = 0;
    qsizetype lastDigit = -1;
    // Starts at index 1, so the first character is never checked.
    for (qsizetype i = 1; i < call.size(); ++i) {
        const QChar c = call.at(i);
        if (c < u'0')
            return false;
        if (isDigit(c)) {
            ++digits;
            lastDigit = i;
        }
    }
    // "VE3ABC": digit at 2, last index 5, so true; "VE3": the digit is the last character, so
    // false.
    return digits > 0 && lastDigit != call.size() - 1;
}

bool callHasDistrictFive(const QString& call)
{
    return call.contains(u'5');
}

std::optional<bool> beginsACall(QStringView typed, bool ended)
{
    const QStringView first = typed.left(3);
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // Two leading digits mean a report, never a call.
    if (first.size() >= 2 && isDigit(first.at(0)) && isDigit(first.at(1)))
        return false;
    const bool digit = std::any_of(first.begin(), first.end(), isDigit);
    const bool letter = std::any_of(first.begin(), first.end(), [](QChar c) { return c.isLetter(); });
    if (digit && letter)
        return true;
    // "K2" gives true at once; "AB" unended gives nullopt; "ABC" or an ended "AB" gives false.
    if (ended || first.size() == 3)
        return false;
    return std::nullopt;
}

} // namespace zq
