/*
 * Builds the set-frequency and set-mode commands of each supported radio family from the rig
 * settings. Each command is either Latin-1 text or bytes parsed from hex text. Also formats the
 * Pegasus exchange text and scan frequency text. buildFrequencyCommand and buildModeCommand pick a
 * branch by the exact rig type string. The helpers turn a frequency into a padded decimal digit
 * field, reverse its digit pairs for the families that need it, and take the Icom address from the
 * frequency-poll string. They refuse a command whose hex is not whole bytes or whose text is not
 * single-byte, reporting the reason in RigCommand::error instead of any bytes.
 */
#include "rig/RigCommands.h"

#include "rig/RigConversions.h"

#include <QHash>
#include <algorithm>

namespace zq {

namespace {

const QStringList& reversedYaesu()
{
    // These six families end their frequency hex with "0A" after reversed digit pairs, and share
    // their own mode table.
    static const QStringList names{
        QStringLiteral("Yaesu 757 GX II"), QStringLiteral("Yaesu 890"),
        QStringLiteral("Yaesu 920"),       QStringLiteral("Yaesu 990"),
        QStringLiteral("Yaesu 1000 D"),    QStringLiteral("Yaesu 1000")};
    return names;
}

bool isKenwoodText(const QString& t)
{
    // The families whose mode command is the text "MD<digit>;".
    return t == QLatin1String("Kenwood") || t == QLatin1String("Kenwood 2")
        || t == QLatin1String("Elecraft");
}

bool isIcomModeFamily(const QString& t)
{
    // Only these two take the Icom mode table. "Icom 735" gets a frequency command, but
    // buildModeCommand gives it CommandForm::None.
    return t == QLatin1String("Icom") || t == QLatin1String("Ten Tec Omni VI");
}

// The pairs of a digit field in reverse pair order ("01425000" ->
// "00504201"); an odd field keeps its lone first digit last.
QString reversedPairs(const QString& digits)
{
    QString out;
    qsizetype end = digits.size();
    while (end > 0) {
        // Trace for "12345": end 5 takes "45", end 3 takes "23", end 1 takes "1", giving "45231".
        const qsizetype start = std::max<qsizetype>(0, end - 2);
        out += digits.mid(start, end - start);
        end = start;
    }
    return out;
}

bool isHex(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

// A byte command from its hex text, refused when it is not whole bytes.
RigCommand bytesCommand(const QString& hex, const QString& what)
{
    RigCommand c;
    c.form = CommandForm::Bytes;
    // The form is Bytes even when the command is refused. An odd count is refused before any digit
    // is checked. An empty string passes both checks.
    if (hex.size() % 2 != 0) {
        c.error = QStringLiteral("The %1 does not fit the radio's command: it would not be whole "
                                 "bytes (%2).")
                      .arg(what, hex);
        return c;
    }
    for (QChar ch : hex) {
        if (!isHex(ch)) {
            c.error = QStringLiteral("The %1 is not hexadecimal (%2).").arg(what, hex);
            return c;
        }
    }
    c.bytes = HexToBytes(hex);
    return c;
}

// A text command; refused when a character is not one byte.
RigCommand textCommand(const QString& text)
{
    RigCommand c;
    c.form = CommandForm::Text;
    for (QChar ch : text) {
        // Every character must fit in one byte, so toLatin1 keeps the text unchanged.
        if (ch.unicode() > 0xFF) {
            c.error = QStringLiteral("The command \"%1\" holds a character that cannot be sent.")
                          .arg(text);
            return c;
        }
    }
    c.bytes = text.toLatin1();
    return c;
}

// The Icom address: characters 7 and 8 of the frequency-poll string.
std::optional<QString> icomAddress(const QString& freqPoll, QString* error)
{
    // mid gives fewer than two characters when the poll string is shorter than eight, and that is
    // refused. The error pointer must not be null.
    const QString a = freqPoll.mid(6, 2);
    if (a.size() == 2 && isHex(a[0]) && isHex(a[1]))
        return a;
    *error = QStringLiteral("The radio's address \"%1\" (characters 7 and 8 of the frequency "
                            "poll string) is not two hexadecimal digits.")
                 .arg(a);
    return std::nullopt;
}

} // namespace

QString frequencyDigits(Hertz hz, int unitHz, int width)
{
    // Any unitHz other than 10 is taken as 1 Hz. Example: 14,025,005 Hz in 10 Hz units is a tie
    // that rounds to even, 1,402,500, and width 8 gives "01402500".
    const Hertz units = unitHz == 10 ? roundHertz(hz, 10) / 10 : hz; // ties to even
    QString digits = QString::number(units);
    if (digits.startsWith(QLatin1Char('-')))
        return digits; // a negative value is refused by the caller
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    return digits;
}

RigCommand buildFrequencyCommand(const RigCommandContext& ctx, Hertz hz)
{
    const QString& t = ctx.rigType;
    RigCommand c;
    // Zero and negative frequencies are refused with form None and no pauses, before any family is
    // matched.
    if (hz <= 0) {
        c.error = QStringLiteral("The frequency is not a number above 0.");
        return c;
    }
    if (t == QLatin1String("Kenwood") || t == QLatin1String("Yaesu FTdx9000")) {
        // Example: with a freqPoll of "FA;" and 14,025,000 Hz, Kenwood gives "FA00014025000;" (11
        // digits) and the FTdx9000 gives "FA14025000;" (8 digits).
        const int width = t == QLatin1String("Kenwood") ? 11 : 8;
        c = textCommand(ctx.freqPoll.left(2) + frequencyDigits(hz, 1, width) + QLatin1Char(';'));
        c.pausesMs = {205};
    } else if (t == QLatin1String("Kenwood 2") || t == QLatin1String("Elecraft")) {
        // Only Kenwood 2 with kenwoodVfo set to 1 uses FB. The context's default of 10 selects FA.
        const QString head = t == QLatin1String("Kenwood 2") && ctx.kenwoodVfo == 1
                                 ? QStringLiteral("FB")
                                 : QStringLiteral("FA");
        c = textCommand(head + frequencyDigits(hz, 1, 11) + QLatin1Char(';'));
        // Elecraft gets three pauses: 205 ms, one pass of pending events, then 1000 ms.
        c.pausesMs = t == QLatin1String("Elecraft") ? QList<int>{205, 0, 1000} : QList<int>{205};
    } else if (t == QLatin1String("Icom") || t == QLatin1String("Icom 735")
               || t == QLatin1String("Ten Tec Omni VI")) {
        QString error;
        const std::optional<QString> address = icomAddress(ctx.freqPoll, &error);
        if (!address) {
            c.form = CommandForm::Bytes;
            c.error = error;
        } else {
            // Example: 14,025,000 Hz gives the digits "0014025000", reversed to "0050021400",
            // placed after "FEFE", the address and "E005", and before the closing "FD".
            c = bytesCommand(QStringLiteral("FEFE") + *address + QStringLiteral("E005")
                                 + reversedPairs(frequencyDigits(hz, 1, 10)) + QStringLiteral("FD"),
                             QStringLiteral("frequency %1 MHz").arg(mhzTextShort(hz)));
        }
        // The pauses are set after both paths, so a command refused for its address still carries
        // them.
        c.pausesMs = t == QLatin1String("Ten Tec Omni VI") ? QList<int>{140, 220} : QList<int>{140};
    } else if (t == QLatin1String("Ten Tec Fnt Pnl")) {
        if (hz > 2147483647) { // the radio's (signed) four bytes
            c.form = CommandForm::Bytes;
            c.error = QStringLiteral("The frequency %1 MHz does not fit the radio's command.")
                          .arg(mhzTextShort(hz));
            c.pausesMs = {205};
            return c;
        }
        // Example: 14,025,000 Hz is D60128 in hex, padded to "00D60128".
        QString hex = QString::number(hz, 16).toUpper();
        if (hex.size() < 8)
            hex.prepend(QString(8 - hex.size(), QLatin1Char('0')));
        c = bytesCommand(QStringLiteral("2A41") + hex + QStringLiteral("0D"),
                         QStringLiteral("frequency %1 MHz").arg(mhzTextShort(hz)));
        c.pausesMs = {205};
    } else if (t == QLatin1String("Ten Tec Orion")) {
        c = textCommand(QStringLiteral("*AF") + mhzTextShort(hz) + QLatin1Char('\r'));
        c.pausesMs = {205};
    } else if (t == QLatin1String("Ten Tec Pegasus")) {
        c.form = CommandForm::PegasusFile;
        c.pausesMs = {205};
    } else if (t == QLatin1String("Yaesu")) {
        // The frequency goes as ten-hertz digits followed by "01". At 1 GHz the field grows to
        // nine digits, an odd hex count that bytesCommand refuses.
        c = bytesCommand(frequencyDigits(hz, 10, 8) + QStringLiteral("01"),
                         QStringLiteral("frequency %1 MHz").arg(mhzTextShort(hz)));
        c.pausesMs = {205};
    } else if (reversedYaesu().contains(t)) {
        // Example: 14,025,000 Hz gives "01402500", reversed to "00254001", followed by "0A".
        c = bytesCommand(reversedPairs(frequencyDigits(hz, 10, 8)) + QStringLiteral("0A"),
                         QStringLiteral("frequency %1 MHz").arg(mhzTextShort(hz)));
        c.pausesMs = t == QLatin1String("Yaesu 1000") ? QList<int>{10} : QList<int>{205};
    }
    // A rig type matching no branch returns the default: form None, no bytes, no pauses.
    return c;
}

RigCommand buildModeCommand(const RigCommandContext& ctx, const QString& mode)
{
    const QString& t = ctx.rigType;
    if (isKenwoodText(t)) {
        static const QHash<QString, QString> table{
            {QStringLiteral("CW"), QStringLiteral("MD3;")},  {QStringLiteral("LSB"), QStringLiteral("MD1;")},
            {QStringLiteral("USB"), QStringLiteral("MD2;")}, {QStringLiteral("AM"), QStringLiteral("MD5;")},
            {QStringLiteral("FM"), QStringLiteral("MD4;")},  {QStringLiteral("RTTY"), QStringLiteral("MD6;")},
            {QStringLiteral("FSK"), QStringLiteral("MD6;")}};
        // An unlisted mode gives textCommand(""): Text form, no bytes and no error.
        return textCommand(table.value(mode));
    }
    if (isIcomModeFamily(t)) {
        static const QHash<QString, QString> table{
            {QStringLiteral("CW"), QStringLiteral("E00603FD")},
            {QStringLiteral("LSB"), QStringLiteral("E00600FD")},
            {QStringLiteral("USB"), QStringLiteral("E00601FD")},
            {QStringLiteral("AM"), QStringLiteral("E00602FD")},
            {QStringLiteral("RTTY"), QStringLiteral("E00604FD")},
            {QStringLiteral("FM"), QStringLiteral("E00605FD")},
            {QStringLiteral("CW-R"), QStringLiteral("E00607FD")},
            {QStringLiteral("RTTY-R"), QStringLiteral("E00608FD")}};
        QString error;
        // The address is checked before the mode, so a bad address is reported even for a mode
        // that has no command.
        const std::optional<QString> address = icomAddress(ctx.freqPoll, &error);
        if (!address) {
            RigCommand c;
            c.form = CommandForm::Bytes;
            c.error = error;
            return c;
        }
        const QString body = table.value(mode);
        // An unlisted mode gives an empty Bytes command without an error.
        if (body.isEmpty()) {
            RigCommand c;
            c.form = CommandForm::Bytes;
            return c;
        }
        return bytesCommand(QStringLiteral("FEFE") + *address + body, QStringLiteral("mode command"));
    }
    if (t == QLatin1String("Yaesu")) {
        static const QHash<QString, QString> table{
            {QStringLiteral("CW"), QStringLiteral("0200000007")},
            {QStringLiteral("LSB"), QStringLiteral("0000000007")},
            {QStringLiteral("USB"), QStringLiteral("0100000007")},
            {QStringLiteral("AM"), QStringLiteral("0400000007")},
            {QStringLiteral("DIG"), QStringLiteral("0A00000007")},
            {QStringLiteral("RTTY"), QStringLiteral("0A00000007")},
            {QStringLiteral("FM"), QStringLiteral("0800000007")},
            {QStringLiteral("PKT"), QStringLiteral("0C00000007")}};
        // An unlisted mode reaches bytesCommand as empty hex, which passes its checks and gives a
        // Bytes command with no error.
        return bytesCommand(table.value(mode), QStringLiteral("mode command"));
    }
    if (reversedYaesu().contains(t)) {
        static const QHash<QString, QString> table{
            {QStringLiteral("CW"), QStringLiteral("000000020C")},
            {QStringLiteral("CW-R"), QStringLiteral("000000030C")},
            {QStringLiteral("LSB"), QStringLiteral("000000000C")},
            {QStringLiteral("USB"), QStringLiteral("000000010C")},
            {QStringLiteral("AM"), QStringLiteral("000000040C")},
            {QStringLiteral("RTTY"), QStringLiteral("000000080C")},
            {QStringLiteral("FM"), QStringLiteral("000000060C")},
            {QStringLiteral("PKT"), QStringLiteral("0000000A0C")}};
        return bytesCommand(table.value(mode), QStringLiteral("mode command"));
    }
    if (t == QLatin1String("Yaesu FTdx9000")) {
        static const QHash<QString, QString> table{
            {QStringLiteral("CW"), QStringLiteral("3")},  {QStringLiteral("LSB"), QStringLiteral("1")},
            {QStringLiteral("USB"), QStringLiteral("2")}, {QStringLiteral("FM"), QStringLiteral("4")},
            {QStringLiteral("AM"), QStringLiteral("5")},  {QStringLiteral("RTTY"), QStringLiteral("6")},
            {QStringLiteral("CW-R"), QStringLiteral("7")}};
        const QString digit = table.value(mode);
        // The head is the first three characters of the mode-poll string. An unlisted mode gives
        // an empty Text command.
        return textCommand(digit.isEmpty() ? QString()
                                           : ctx.modePoll.left(3) + digit + QLatin1Char(';'));
    }
    // Families with no mode table, such as Icom 735 or the Ten Tec radios outside the Icom family,
    // give CommandForm::None.
    return {};
}

QByteArray pegasusInContent(Hertz hz, const QString& rigMode)
{
    // Line ends are written as CR LF whatever the platform.
    return (mhzTextShort(hz) + QStringLiteral("\r\n") + rigMode.trimmed() + QStringLiteral("\r\n"))
        .toUtf8();
}

QString scanFrequencyText(Hertz hz)
{
    QString text = mhzText(hz, 5, false); // five decimals, no zero before the point
    // Zeros are stripped only from the end, and the loop stops at the point. So 14,000,500 Hz
    // becomes "14.0005" and 14 MHz becomes "14.".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

} // namespace zq
