#pragma once
// The rows of the contact list ListView1: one row per contact, newest on
// top, the first cell the contact number.

#include <QString>
#include <QStringList>

namespace zq {

// Column headers of the list (the in-state rover list adds "County Sent").
QStringList contactListHeaders(bool inState, bool rover);
// Cells of contact i: out of state Rec#, Call, Rec, County, Snt, Date/Time,
// Mo, Bnd; in state Rec#, Call, Rec, SPC, County, Snt, Date/Time, Mo, Bnd
// and, for a rover, County Sent.
QStringList contactRow(int contact, bool inState, bool rover);
// "mm/dd hh:nn" from the stored date and time.
QString dateTimeCell(const QString& logDate, const QString& logTime);
// A row of the list as a screen reader says it, from the list's headers
// and the row's cells: the call, band, mode and date/time ("K2XYZ, Band 20,
// Mode PH, 12/12 10:00"); a column the list lacks, or an empty cell, is
// left out.
QString spokenContactRow(const QStringList& headers, const QStringList& cells);
// The oldest contact the list shows: 1 with every contact listed, else the
// first of the newest 20.
int firstListedContact(int contactCount, bool listAll);

} // namespace zq
