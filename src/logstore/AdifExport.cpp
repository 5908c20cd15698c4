/*
 * Exports the in-memory contest log as an ADIF file. ExportADIF asks for a power value and a
 * comment, then reads and parses the country table file into an AdifCountryTable, and only then
 * asks where to write. formatAdif builds a Latin-1 header and one record per contact, and the
 * result is written atomically. Each record's country, state, continent and DXCC number come from
 * adifContactValues, which works from the contact's LogSpc, call and county. Each failure is
 * reported in a message box after making the working folder current, and it ends the export.
 */
#include "logstore/AdifExport.h"

#include "common/ProgramEnd.h"
#include "platform/Folders.h"
#include "logstore/StationSettings.h"
#include "platform/Clock.h"
#include "platform/ContestFiles.h"
#include "platform/Prompt.h"
#include "platform/QuotedText.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace zq {

namespace {

const QString kCountryFile = QStringLiteral("ADIFCnt.txt");
const QString kFailureTitle = QStringLiteral("Unable to write file.");
const QLatin1String kLineEnd("\r\n");

// Removes trailing spaces only, not tabs or other white space; for example "59  " becomes "59".
QString rightTrimmed(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

// A call from the United States begins with A, K, N or W.
bool usCall(const QString& call)
{
    // An empty call is never taken as one from the United States.
    if (call.isEmpty())
        return false;
    const QChar c = call[0];
    return c == u'A' || c == u'K' || c == u'N' || c == u'W';
}

void reportFailure(const QString& description)
{
    Folders::makeWorkingFolderCurrent();
    prompt().beep();
    prompt().message(description, kFailureTitle, MsgButtons::Ok);
}

} // namespace

// Every row is kept in order in rows, but lookups go through first_, which keeps the first number
// seen for a name. A later row with the same name never changes what dxccOf returns.
void AdifCountryTable::add(const QString& name, int dxcc)
{
    rows.append({name, dxcc});
    if (!first_.contains(name))
        first_.insert(name, dxcc);
}

int AdifCountryTable::dxccOf(const QString& country) const
{
    // White space around the country is ignored. A country not in the table gives 0, which
    // formatAdifRecord treats as no DXCC item.
    return first_.value(country.trimmed(), 0);
}

std::optional<AdifCountryTable> parseAdifCountryTable(const QByteArray& content, QString* error)
{
    AdifCountryTable table;
    QuotedValueStream in(content);
    int row = 0;
    while (!in.atEnd()) {
        ++row;
        // The row is counted before it is read, so the error is raised only when data remains
        // after Capacity rows.
        if (row > AdifCountryTable::Capacity) {
            if (error)
                *error = QStringLiteral("%1 holds more than %2 rows; the export was stopped.")
                             .arg(kCountryFile)
                             .arg(AdifCountryTable::Capacity);
            return std::nullopt;
        }
        QuotedValue name;
        QuotedValue number;
        double value = 0;
        // Each row is a name followed by a number. The number must be whole and fit a signed
        // 16-bit value, so 291 passes, while 2.5 or 40000 fails the whole table.
        if (!in.next(&name) || !in.next(&number) || !parseNumber(number, &value)
            || value != std::floor(value) || value < std::numeric_limits<int16_t>::min()
            || value > std::numeric_limits<int16_t>::max()) {
            if (error)
                *error = QStringLiteral("%1: row %2 cannot be read.").arg(kCountryFile).arg(row);
            return std::nullopt;
        }
        table.add(name.text, static_cast<int>(value));
    }
    return table;
}

AdifContactValues adifContactValues(const ContactRecord& c, const QString& homeStateCode,
                                    const AdifCountryTable& table)
{
    AdifContactValues v;
    const qsizetype spcLength = c.LogSpc.size();
    // With a two-letter LogSpc, a US call makes it a state, with HI and AK given their own
    // countries. Any other call is taken as Canadian, leaving state and continent empty; for
    // example a VE call with "ON" gives country Canada and no state.
    if (spcLength == 2) {
        if (usCall(c.LogCall)) {
            v.country = QStringLiteral("USA");
            v.continent = QStringLiteral("NA");
            v.state = c.LogSpc;
            if (v.state == u"HI")
                v.country = QStringLiteral("Hawaii");
            else if (v.state == u"AK")
                v.country = QStringLiteral("Alaska");
        } else {
            v.country = QStringLiteral("Canada");
        }
    }
    // A longer LogSpc is the country name itself, and the state stays empty.
    if (spcLength > 2)
        v.country = c.LogSpc;
    // An empty or one-character LogSpc takes the home state code as the state.
    if (spcLength < 2)
        v.state = homeStateCode;
    // This also cuts a home state code longer than two characters to its first two.
    if (v.state.size() > 2)
        v.state = v.state.left(2);
    // A county overrides any country set above, so the DXCC lookup then uses "USA"; the state is
    // left as chosen above.
    if (!c.LogCounty.isEmpty()) {
        v.country = QStringLiteral("USA");
        v.continent = QStringLiteral("NA");
    }
    v.dxcc = table.dxccOf(v.country);
    return v;
}

QString adifDateText(const QString& logDate)
{
    // Both slash and dash separators are accepted, with or without leading zeros. Text matching
    // neither gives an empty string, and the record then has no Qso_Date.
    const QString t = logDate.trimmed();
    for (const char* format : {"yyyy/M/d", "yyyy-M-d"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d.toString(QStringLiteral("yyyyMMdd"));
    }
    return QString();
}

QString adifTimeText(const QString& logTime)
{
    QString t = logTime.trimmed();
    // The colon is dropped and the seconds are cut off. "14:05:30" becomes "14"+"05" = "1405", and
    // "9:05" becomes "905", padded to "0905". An empty time becomes "0000".
    const qsizetype colon = t.indexOf(u':');
    if (colon >= 0)
        t = t.left(colon) + t.mid(colon + 1, 2);
    t = t.left(4);
    while (t.size() < 4)
        t.prepend(u'0');
    return t;
}

QString adifItem(const QString& name, const QString& value, const QString& type)
{
    // The length counts QChars. For example adifItem("Band", "20M") gives "<Band:3>20M", and a
    // type adds ":d" after the length.
    QString item = QLatin1Char('<') + name + QLatin1Char(':') + QString::number(value.size());
    if (!type.isEmpty())
        item += QLatin1Char(':') + type;
    return item + QLatin1Char('>') + value;
}

QByteArray formatAdifHeader(const AdifExportOptions& o)
{
    QString h;
    h += QStringLiteral("Exported from Brelvox's ") + o.homeStateCode
         + QStringLiteral(" State QSO Party Logging Program ") + o.programVersion + kLineEnd;
    h += QStringLiteral("Log exported on: ") + o.exportedOn + kLineEnd;
    h += kLineEnd;
    // <EOH> ends the header, with a blank line before and after it.
    h += QStringLiteral("<EOH>") + kLineEnd;
    h += kLineEnd;
    // One byte per character, so every item's length is also its byte count.
    return h.toLatin1();
}

QByteArray formatAdifRecord(const ContactRecord& c, const AdifExportOptions& o,
                            const AdifCountryTable& table)
{
    // Call, date, band and mode share the first line, which ends after the mode; the remaining
    // items follow on the next line. If the mode is empty, no line end separates the two groups.
    const AdifContactValues v = adifContactValues(c, o.homeStateCode, table);
    const QString blank = QStringLiteral(" ");
    QString r;

    if (!c.LogCall.isEmpty())
        r += adifItem(QStringLiteral("Call"), c.LogCall) + blank;
    const QString date = adifDateText(c.LogDate);
    if (!date.isEmpty())
        r += adifItem(QStringLiteral("Qso_Date"), date, QStringLiteral("d")) + blank;
    if (!c.LogBand.isEmpty())
        r += adifItem(QStringLiteral("Band"), c.LogBand + QLatin1Char('M')) + blank;
    if (!c.LogMode.isEmpty()) {
        QString mode = c.LogMode.toUpper();
        // PH is written as SSB; every other mode is written upper-cased as stored.
        if (mode == u"PH")
            mode = QStringLiteral("SSB");
        r += adifItem(QStringLiteral("Mode"), mode) + kLineEnd;
    }

    if (!o.power.isEmpty())
        r += adifItem(QStringLiteral("Tx_Pwr"), rightTrimmed(o.power)) + blank;
    // A frequency outside the contact's band (a log written before the
    // band and frequency were kept together) is no true pair: left out.
    const QString frequency = frequencyTextOnBand(c.LogFrequency, c.LogBand);
    if (!frequency.isEmpty())
        r += adifItem(QStringLiteral("Freq"), frequency.trimmed()) + blank;
    const QString time = adifTimeText(c.LogTime);
    // An empty time has already become "0000", so it still passes this test.
    if (time.compare(QLatin1String("0000")) >= 0)
        r += adifItem(QStringLiteral("Time_On"), time) + blank;
    // Written only when the table knows the country; a lookup result of 0 leaves it out.
    if (v.dxcc > 0)
        r += adifItem(QStringLiteral("DXCC"), QString::number(v.dxcc)) + blank;
    if (!v.state.isEmpty())
        r += adifItem(QStringLiteral("State"), v.state) + blank;
    // The value joins the state and the county with a comma, so the state is repeated here even
    // when it is empty.
    if (!c.LogCounty.isEmpty())
        r += adifItem(QStringLiteral("Cnty"), v.state + QLatin1Char(',') + c.LogCounty) + blank;
    if (!v.continent.isEmpty())
        r += adifItem(QStringLiteral("Cont"), v.continent) + blank;
    if (!c.LogRstReceived.isEmpty())
        r += adifItem(QStringLiteral("RST_Rcvd"), rightTrimmed(c.LogRstReceived)) + blank;
    if (!c.LogRstSent.isEmpty())
        r += adifItem(QStringLiteral("RST_Sent"), rightTrimmed(c.LogRstSent)) + blank;
    if (!o.comment.isEmpty())
        r += adifItem(QStringLiteral("Comment"), o.comment) + kLineEnd;

    // Each record ends with <eor> and a blank line.
    r += QStringLiteral("<eor>") + kLineEnd + kLineEnd;
    // Characters outside Latin-1 become '?', so each byte count still matches its item length.
    return r.toLatin1();
}

QByteArray formatAdif(const ContactLog& log, int count, const AdifExportOptions& options,
                      const AdifCountryTable& table)
{
    QByteArray out = formatAdifHeader(options);
    // Slots are numbered from 1, and the count is held to Capacity. Through the const log, a slot
    // never written reads as an empty record.
    for (int i = 1; i <= count && i <= ContactLog::Capacity; ++i)
        out += formatAdifRecord(log[i], options, table);
    return out;
}

QString generalDateText(const QDateTime& local)
{
    // Gives the short date followed by the long time, with the time-zone letters removed: a run of
    // 't' not touching other letters, together with the white space before it.
    const QLocale locale = QLocale::system();
    // The long time form without its time-zone name.
    static const QRegularExpression zone(QStringLiteral("\\s*(?<![A-Za-z])t+(?![A-Za-z])"));
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(zone);
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(local.time(), timeFormat.trimmed());
}

QString findAdifCountryFile()
{
    return Folders::findDataFile(kCountryFile);
}

void ExportADIF()
{
    const StationSettings& s = StationSettings::instance();
    const Folders& folders = Folders::instance();

    AdifExportOptions options;
    options.homeStateCode = s.HomeStateCode;
    options.programVersion = folders.ProgramVersion;
    options.power = prompt().input(
        QStringLiteral("Please enter the power value that you would like to record.  This is an "
                       "optional value that will be included in each QSO record and displayed "
                       "in Logvane's power output column."),
        QStringLiteral("Please enter your transmitter output power."), QStringLiteral("100"));
    options.comment = prompt().input(
        QStringLiteral("Please enter a comment that you would like to appear on each QSO record.  "
                       "This is an optional description that will be displayed in Logvane's "
                       "Comments column."),
        QStringLiteral("Please enter a comment."),
        s.HomeStateCode + QStringLiteral(" State QSO Party Contest"));
    // A question left because the program ends: nothing is exported.
    if (programEnded())
        return;

    // The country table is found, read and parsed before the operator picks a file. A missing or
    // bad table therefore ends the export before any file dialog.
    Folders::makeWorkingFolderCurrent();
    const QString tablePath = findAdifCountryFile();
    if (tablePath.isEmpty()) {
        reportFailure(QStringLiteral("File not found: %1").arg(kCountryFile));
        return;
    }
    QString error;
    const auto content = readWholeFile(tablePath, &error);
    if (!content) {
        reportFailure(QStringLiteral("%1: %2").arg(kCountryFile, error));
        return;
    }
    const auto table = parseAdifCountryTable(*content, &error);
    if (!table) {
        reportFailure(error);
        return;
    }

    // The proposed name is the home state code with ".adi", in the user folder.
    const QString proposed =
        folders.UserDirectory + QLatin1Char('/') + s.HomeStateCode + QStringLiteral(".adi");
    const QString chosen =
        chooseFileToWrite(QString(), proposed, QStringLiteral("ADIF Files (*.adi)"));
    if (chosen.isEmpty()) { // Cancel ends the export silently; a refused file has been said
        Folders::makeWorkingFolderCurrent();
        return;
    }

    Folders::makeWorkingFolderCurrent();
    const QString path = QFileInfo(chosen).absoluteFilePath();
    // The stamp is local time, taken just before the records are formatted.
    options.exportedOn = generalDateText(clock().now().local);
    const QByteArray data =
        formatAdif(ContactLog::instance(), ContactLog::instance().ContactCount, options, *table);
    // The failure message names the path in the platform's native form.
    if (!writeFileAtomically(path, data, &error)) {
        reportFailure(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), error));
        return;
    }

    Folders::makeWorkingFolderCurrent();
    prompt().message(QStringLiteral("The file was successfully written to the directory:\n\n")
                         + QDir::toNativeSeparators(path) + QLatin1Char('.'),
                     QStringLiteral("File Written Successfully."), MsgButtons::Ok);
}

} // namespace zq
