/*
 * Builds the contact list's column headers and one row of cells per contact, read from the
 * ContactLog singleton. The headers and contactRow must list columns in the same order, because
 * spokenContactRow finds cells by their header's position. firstListedContact sets where the shown
 * range starts.
 */
#include "entry/ContactListRows.h"

#include "entry/LogTimes.h"
#include "logstore/ContactLog.h"

namespace zq {

QStringList contactListHeaders(bool inState, bool rover)
{
    if (!inState)
        return {QStringLiteral("Rec#"), QStringLiteral("Call"), QStringLiteral("Rec"),
                QStringLiteral("County"), QStringLiteral("Snt"), QStringLiteral("Date/Time"),
                QStringLiteral("Mo"), QStringLiteral("Bnd")};
    QStringList h{QStringLiteral("Rec#"), QStringLiteral("Call"), QStringLiteral("Rec"),
                  QStringLiteral("SPC"), QStringLiteral("County"), QStringLiteral("Snt"),
                  QStringLiteral("Date/Time"), QStringLiteral("Mo"), QStringLiteral("Bnd")};
    // Only the in-state headers get "County Sent"; contactRow likewise adds that cell only when
    // both inState and rover are set.
    if (rover)
        h.append(QStringLiteral("County Sent"));
    return h;
}

QString dateTimeCell(const QString& logDate, const QString& logTime)
{
    return monthDayText(logDate) + QLatin1Char(' ') + hourMinuteText(logTime);
}

QStringList contactRow(int contact, bool inState, bool rover)
{
    const ContactRecord& r = ContactLog::instance()[contact];
    // The first cell is the contact's number in the log, the same index used to read the record.
    QStringList row{QString::number(contact), r.LogCall, r.LogRstReceived};
    if (inState)
        row.append(r.LogSpc);
    row << r.LogCounty << r.LogRstSent << dateTimeCell(r.LogDate, r.LogTime) << r.LogMode << r.LogBand;
    if (inState && rover)
        row.append(r.LogCountySent);
    return row;
}

int firstListedContact(int contactCount, bool listAll)
{
    // Up to 19 contacts all show; with 50, the list starts at 31 and shows 31..50, which is 20
    // contacts.
    if (listAll || contactCount < 20)
        return 1;
    return contactCount - 19;
}

QString spokenContactRow(const QStringList& headers, const QStringList& cells)
{
    // Always read in this order, whatever the list's column order; "said" is the spoken lead-in.
    static const struct {
        const char* header;
        const char* said;
    } parts[] = {{"Call", ""}, {"Bnd", "Band "}, {"Mo", "Mode "}, {"Date/Time", ""}};
    QStringList out;
    for (const auto& p : parts) {
        const auto column = headers.indexOf(QLatin1String(p.header));
        // A header the list lacks, or a row shorter than the headers, skips that part.
        if (column < 0 || column >= cells.size())
            continue;
        const QString cell = cells[column].trimmed();
        if (!cell.isEmpty())
            out << QLatin1String(p.said) + cell;
    }
    return out.join(QStringLiteral(", "));
}

} // namespace zq
