/*
 * Holds the list of rig types and each type's defaults, and reads and writes RigCntrl.txt as
 * fourteen values, one per line. parseRigCntrl fills a copy of the start record in file order and
 * counts the values it read. rigLinkSettingsOf trusts the check-box values only when all fourteen
 * were read. formatRigCntrl writes the same order, padding the fixed-width fields.
 */
#include "rig/RigSettings.h"

#include "platform/QuotedText.h"

#include <cmath>

namespace zq {

const QStringList& rigTypeNames()
{
    static const QStringList names = {
        QStringLiteral("None"),         QStringLiteral("Elecraft"),
        QStringLiteral("Icom"),         QStringLiteral("Icom 735"),
        QStringLiteral("Kenwood"),      QStringLiteral("Kenwood 2"),
        QStringLiteral("Ten Tec Omni VI"), QStringLiteral("Ten Tec Orion"),
        QStringLiteral("Ten Tec Fnt Pnl"), QStringLiteral("Ten Tec Pegasus"),
        QStringLiteral("Yaesu"),        QStringLiteral("Yaesu 757 GX II"),
        QStringLiteral("Yaesu 890"),    QStringLiteral("Yaesu 920"),
        QStringLiteral("Yaesu 990"),    QStringLiteral("Yaesu 1000 D"),
        QStringLiteral("Yaesu 1000"),   QStringLiteral("Yaesu FTdx9000"),
        QStringLiteral("Other")};
    return names;
}

std::optional<RigTypeDefaults> rigTypeDefaults(const QString& name)
{
    // Built once, on the first call. The five Yaesu types that share one status query are appended
    // after the others, so the table's order differs from rigTypeNames; lookup goes by name, so
    // the order does not matter.
    static const QList<RigTypeDefaults> table = [] {
        const QString yaesuStatus = QStringLiteral("00 00 00 02 10");
        QList<RigTypeDefaults> t = {
            {"Elecraft", "4800", "8", "2", "N", "FA;", "MD;", 0, false},
            {"Icom", "1200", "8", "1", "N", "FE FE 64 E0 03 FD", "FE FE 64 E0 04 FD", 1, true},
            {"Icom 735", "1200", "8", "1", "N", "FE FE 64 E0 03 FD", "FE FE 64 E0 04 FD", 1, true},
            {"Kenwood", "4800", "8", "2", "N", "FA;", "MD;", 0, false},
            {"Kenwood 2", "4800", "8", "2", "N", "IF;", "", 0, false},
            {"Ten Tec Omni VI", "1200", "8", "1", "N", "FE FE 04 E0 03 FD", "FE FE 04 E0 04 FD", 1, false},
            {"Ten Tec Orion", "56000", "8", "1", "N", "?AF", "?RMM", 0, false},
            {"Ten Tec Fnt Pnl", "56000", "8", "1", "N", "3F 41 0D", "3F 4D 0D", 1, false},
            {"Yaesu", "4800", "8", "2", "N", "00 00 00 00 03", "", 1, false},
            {"Yaesu 757 GX II", "4800", "8", "2", "N", "00 00 00 00 10", "", 1, false},
            {"Yaesu FTdx9000", "4800", "", "", "", "FA;", "MD0;", 0, false},
            {"Other", "", "", "", "", "", "", 0, false},
        };
        for (const char* n : {"Yaesu 890", "Yaesu 920", "Yaesu 990", "Yaesu 1000 D", "Yaesu 1000"})
            t.append({n, "4800", "8", "2", "N", yaesuStatus, "", 1, false});
        return t;
    }();
    // Exact, case-sensitive match, so "None", "Ten Tec Pegasus" and any misspelled name fall
    // through to nullopt.
    for (const RigTypeDefaults& d : table) {
        if (d.name == name)
            return d;
    }
    return std::nullopt;
}

bool isYaesuFiveByte(const QString& rigType)
{
    // "Yaesu 890" gives true, "Yaesu FTdx9000" false; a name only containing "Yaesu" further in
    // gives false.
    return rigType.startsWith(QLatin1String("Yaesu")) && rigType != QLatin1String("Yaesu FTdx9000");
}

bool isNoRig(const QString& rigType)
{
    return rigType.isEmpty() || rigType == QLatin1String("None");
}

QString fixedWidth(const QString& text, int width)
{
    // Cut first, then pad: ("56000 ", 5) gives "56000" and ("", 1) gives one blank.
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

QString portSettingsOf(const RigSettings& s)
{
    QString baud = s.BaudRate;
    // Drops the blanks padding the five-character baud, so "4800 " with N, 8, 2 gives
    // "4800,N,8,2".
    while (baud.endsWith(QLatin1Char(' ')))
        baud.chop(1);
    return baud + QLatin1Char(',') + s.Parity + QLatin1Char(',') + s.DataBits + QLatin1Char(',')
           + s.StopBits;
}

RigCntrlRead parseRigCntrl(const QByteArray& content, const RigSettings& start,
                           const QString& rigType)
{
    RigCntrlRead r;
    r.settings = start;
    r.RigType = rigType;
    RigSettings& s = r.settings;
    QuotedValueStream in(content);
    QuotedValue v;
    // On a missing value it returns false without touching the field or the count, so the start
    // record's value stays.
    auto text = [&](QString& into, int width) {
        if (!in.next(&v))
            return false;
        into = width > 0 ? fixedWidth(v.text, width) : v.text;
        ++r.valuesRead;
        return true;
    };
    // A value out of lo..hi or not whole fails like a missing one and is not counted.
    auto number = [&](int* into, double lo, double hi) {
        if (!in.next(&v) || !parseWholeNumber(v, lo, hi, into))
            return false;
        ++r.valuesRead;
        return true;
    };

    // Each early return leaves valuesRead saying how far the file got; a three-line file gives 3,
    // and the rest keeps the start values.
    if (!text(s.BaudRate, 5) || !text(s.Parity, 1) || !text(s.DataBits, 1)
        || !text(s.StopBits, 1) || !text(s.ModePoll, 0) || !text(s.FreqPoll, 0)
        || !text(s.PortSettings, 0))
        return r;
    int port = 0;
    // The 0..255 range keeps the narrowing to uint8_t lossless.
    if (!number(&port, 0, 255))
        return r;
    s.PortNumber = static_cast<uint8_t>(port);
    // The rig type passed in is replaced only once value 11 is read.
    if (!text(s.PowerLine, 1) || !text(s.PollRate, 1) || !text(r.RigType, 0))
        return r;
    // The && chain stops at the first bad value; the result itself is dropped because valuesRead
    // already records progress.
    number(&r.ConvToHex, -32768, 32767) && number(&r.UseFrequency, -32768, 32767)
        && number(&r.ModeBy, -32768, 32767);
    return r;
}

QByteArray formatRigCntrl(const RigSettings& s, const QString& rigType, int convToHex,
                          int useFrequency, int modeBy)
{
    QByteArray out;
    // Same order and widths as parseRigCntrl reads back; the poll strings and PortSettings are
    // written whole.
    for (const QString& t : {fixedWidth(s.BaudRate, 5), fixedWidth(s.Parity, 1),
                             fixedWidth(s.DataBits, 1), fixedWidth(s.StopBits, 1), s.ModePoll,
                             s.FreqPoll, s.PortSettings})
        out += recordLine({quotedText(t)});
    // Unquoted, as parseRigCntrl reads it as a whole number.
    out += recordLine({QString::number(s.PortNumber)});
    out += recordLine({quotedText(fixedWidth(s.PowerLine, 1))});
    out += recordLine({quotedText(fixedWidth(s.PollRate, 1))});
    out += recordLine({quotedText(rigType)});
    out += recordLine({QString::number(convToHex)});
    out += recordLine({QString::number(useFrequency)});
    out += recordLine({QString::number(modeBy)});
    return out;
}

RigLinkSettings rigLinkSettingsOf(const RigCntrlRead& read)
{
    RigLinkSettings s{read.RigType, read.settings, {}};
    // A short file leaves the RigPollOptions defaults. ConvToHex and UseFrequency count only at
    // exactly 1; ModeBy 2 sets mode by frequency, 3 turns mode off, and 1 keeps mode on without
    // frequency.
    if (read.complete()) {
        s.options.convertToHex = read.ConvToHex == 1;
        s.options.useFrequency = read.UseFrequency == 1;
        s.options.modeByFrequency = read.ModeBy == 2;
        s.options.useMode = read.ModeBy != 3;
    }
    return s;
}

} // namespace zq
