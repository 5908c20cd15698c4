/*
 * Decodes radio replies into RigReading values: a frequency in hertz, a mode text (mostly "PH" or
 * "CW") and, for the Kenwood IF answer only, a VFO digit. Each Decode function takes a raw reply
 * and fills only the fields it could read; a short reply, a missing marker or non-digits leave a
 * field empty rather than failing. Shared helpers read decimal runs, hex runs of BytesToHex text
 * and CI-V frames. merge combines readings field by field. The Pegasus part reads PEGASUS.OUT from
 * the home folder and takes its first two fields as MHz text and mode.
 */
#include "rig/RigDecoders.h"

#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "rig/RigConversions.h"

#include <QDir>
#include <QFile>
#include <cmath>

namespace zq {

// Only fields the later reading filled overwrite, so separate frequency and mode replies can be
// combined in either order without erasing each other.
void RigReading::merge(const RigReading& later)
{
    if (later.frequency)
        frequency = later.frequency;
    if (later.mode)
        mode = later.mode;
    if (later.vfo)
        vfo = later.vfo;
}

namespace {

const QString PH = QStringLiteral("PH");
const QString CW = QStringLiteral("CW");

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The most digits of hertz an Orion answer may hold.
constexpr qsizetype MaxOrionDigits = 11;

// A run of decimal digits as a number; nullopt when empty, not all digits
// or longer than a hertz count can be.
std::optional<Hertz> digitsValue(QByteArrayView s)
{
    // More than 15 characters is refused before the loop, so the value stays below 10^15.
    if (s.isEmpty() || s.size() > 15)
        return std::nullopt;
    Hertz v = 0;
    for (char c : s) {
        if (!isDigit(c))
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::optional<Hertz> digitsValue(const QString& s)
{
    // Characters outside Latin-1 convert to '?', which then fails the digit test.
    return digitsValue(QByteArrayView(s.toLatin1()));
}

// Rounded to five decimals of MHz (10 Hz), ties to even.
Hertz round5(Hertz hz)
{
    return roundHertz(hz, 10);
}

std::optional<uint64_t> hexRun(const QString& hex, qsizetype from, qsizetype count)
{
    // A run that would pass the end of the text gives nullopt instead of a shorter run.
    if (from < 0 || from + count > hex.size())
        return std::nullopt;
    bool ok = false;
    const uint64_t v = hex.mid(from, count).toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    return v;
}

QByteArray latin1Marker(const QString& poll, qsizetype n)
{
    // An empty marker means the poll string is too short; callers then skip that search.
    if (poll.size() < n)
        return {};
    return poll.left(n).toLatin1();
}

// Kenwood's 11 digits of hertz at `from`.
std::optional<Hertz> kenwoodHz(QByteArrayView reply, qsizetype from)
{
    // Callers must guarantee 11 bytes from `from`; e.g. "FA00014074000;" gives 14,074,000 Hz.
    const std::optional<Hertz> hz = digitsValue(reply.sliced(from, 11));
    if (!hz)
        return std::nullopt;
    return round5(*hz);
}

// The mode digit of the Yaesu status blocks (hex digit 16, the low half of
// byte 8): 0, 1 and 3-7 phone, 2 CW; others none.
std::optional<QString> yaesuStatusMode(QByteArrayView reply)
{
    if (reply.size() < 8)
        return std::nullopt;
    // Example: byte 0x32 has low nibble 2, so CW; nibbles 8 to 15 give no mode.
    const int d = static_cast<uchar>(reply[7]) % 16;
    if (d == 2)
        return CW;
    if (d <= 7)
        return PH;
    return std::nullopt;
}

// `hzPerUnit`: the hertz of one unit of the run (10 or 1).
RigReading yaesuStatus(QByteArrayView reply, qsizetype hexFrom, qsizetype hexCount, Hertz hzPerUnit)
{
    RigReading r;
    if (reply.size() < 5)
        return r;
    // Only the first eight bytes become hex (16 digits), and positions count hex digits, two per
    // byte. With 5 to 7 bytes the run may pass the end and leave the frequency empty. Example: run
    // "155CC0" is 1,400,000 units, times 10 Hz gives 14,000,000 Hz.
    const QString hex = BytesToHex(reply.first(std::min<qsizetype>(reply.size(), 8)));
    if (const auto v = hexRun(hex, hexFrom, hexCount))
        r.frequency = round5(static_cast<Hertz>(*v) * hzPerUnit);
    r.mode = yaesuStatusMode(reply);
    return r;
}

} // namespace

RigReading DecodeKenwoodFrequency(QByteArrayView reply, const QString& freqPoll)
{
    RigReading r;
    // The marker is the poll's first two characters; the size test below guarantees its 11 digits.
    if (freqPoll.size() < 3)
        return r;
    const QByteArray marker = latin1Marker(freqPoll, 2);
    const qsizetype p = reply.indexOf(marker);
    if (p < 0 || reply.size() <= p + 13)
        return r;
    r.frequency = kenwoodHz(reply, p + 2);
    return r;
}

RigReading DecodeKenwoodMode(QByteArrayView reply)
{
    RigReading r;
    const qsizetype p = reply.indexOf(QByteArrayView("MD"));
    if (p < 0 || reply.size() <= p + 2)
        return r;
    const char c = reply[p + 2];
    // Only '3' and '7' are CW; any other character, even a non-digit, reads as phone.
    r.mode = (c == '3' || c == '7') ? CW : PH;
    return r;
}

RigReading DecodeKenwoodIF(QByteArrayView reply)
{
    RigReading r;
    const qsizetype p = reply.indexOf(QByteArrayView("IF"));
    // IF layout after the marker: 11 frequency digits at p+2, the mode at p+29, the VFO at p+30.
    // The mode is set even for a non-digit (as PH), but the VFO only when both it and the mode are
    // digits.
    if (p < 0 || reply.size() <= p + 13)
        return r;
    r.frequency = kenwoodHz(reply, p + 2);
    if (!r.frequency || reply.size() <= p + 29)
        return r;
    const char mode = reply[p + 29];
    r.mode = mode == '3' ? CW : PH;
    if (!isDigit(mode) || reply.size() <= p + 30 || !isDigit(reply[p + 30]))
        return r;
    r.vfo = static_cast<uint8_t>(reply[p + 30] - '0');
    return r;
}

RigReading DecodeFTdx9000Reply(QByteArrayView reply, const QString& freqPoll,
                               const QString& modePoll)
{
    RigReading r;
    const QByteArray fMarker = latin1Marker(freqPoll, 2);
    if (!fMarker.isEmpty()) {
        const qsizetype p = reply.indexOf(fMarker);
        if (p >= 0 && reply.size() > p + 8) {
            // At most eight digits follow the two-character marker, e.g. "FA14074000;" gives
            // 14,074,000 Hz.
            const qsizetype n = std::min<qsizetype>(8, reply.size() - (p + 2));
            if (const auto hz = digitsValue(reply.sliced(p + 2, n)))
                r.frequency = round5(*hz);
        }
    }
    // The mode marker is the mode poll's first three characters; the byte after it decides: '3' is
    // CW, else PH.
    const QByteArray mMarker = latin1Marker(modePoll, 3);
    if (!mMarker.isEmpty()) {
        const qsizetype p = reply.indexOf(mMarker);
        if (p >= 0 && reply.size() > p + 3)
            r.mode = reply[p + 3] == '3' ? CW : PH;
    }
    return r;
}

RigReading DecodeOrionFrequency(QByteArrayView reply)
{
    RigReading r;
    const qsizetype p = reply.indexOf(QByteArrayView("@AF"));
    if (p < 0)
        return r;
    // The digits run from "@AF" to the next carriage return, e.g. "@AF14074000\r" gives 14,074,000
    // Hz; an empty run fails in digitsValue.
    const qsizetype cr = reply.indexOf('\r', p + 3);
    // At most the 11 digits of hertz a Kenwood answer holds: a longer run
    // is no frequency.
    if (cr < 0 || cr - (p + 3) > MaxOrionDigits)
        return r;
    if (const auto hz = digitsValue(reply.sliced(p + 3, cr - (p + 3))))
        r.frequency = round5(*hz);
    return r;
}

RigReading DecodeOrionMode(QByteArrayView reply)
{
    RigReading r;
    const qsizetype p = reply.indexOf(QByteArrayView("@RMM"));
    // A non-digit after "@RMM" sets no mode, unlike the Kenwood decoders.
    if (p < 0 || reply.size() <= p + 4 || !isDigit(reply[p + 4]))
        return r;
    const char c = reply[p + 4];
    r.mode = (c == '2' || c == '3') ? CW : PH;
    return r;
}

namespace {

// Scans CI-V frames for the awaited command.  Frequency: each complete
// frame's data bytes, least significant first, become digits most
// significant first, in front of those already collected.  Mode: the first
// data byte's two digits.
struct CivScan {
    QString digits;
    std::optional<QString> modeCode;
};

// After FE FE, i += 2 plus the loop's ++i skips the two address bytes, so the next byte read is
// the command. A frame not closed by FD is dropped. Example frequency frame FE FE E0 94 03 00 40
// 07 14 00 FD: each data byte is put in front, giving "0014074000". In modeOnly the first data
// byte is returned at once, without waiting for FD.
CivScan scanCiv(QByteArrayView reply, uchar command, bool modeOnly)
{
    enum class St { Empty, GotFirstFE, GotSecondFE, WaitForFD };
    CivScan out;
    QString frame; // digits of the frame being read
    St st = St::Empty;
    for (qsizetype i = 0; i < reply.size(); ++i) {
        const uchar b = static_cast<uchar>(reply[i]);
        switch (st) {
        case St::Empty:
            if (b == 0xFE)
                st = St::GotFirstFE;
            break;
        case St::GotFirstFE:
            if (b == 0xFE) {
                if (i + 2 >= reply.size())
                    return out; // the addresses are not there
                i += 2;
                st = St::GotSecondFE;
            } else {
                st = St::Empty;
            }
            break;
        case St::GotSecondFE:
            if (b == command) {
                frame.clear();
                st = St::WaitForFD;
            } else {
                st = St::Empty;
            }
            break;
        case St::WaitForFD:
            if (b == 0xFD) {
                out.digits = frame + out.digits;
                st = St::Empty;
            } else if (modeOnly) {
                out.modeCode = BytesToHex(reply.sliced(i, 1));
                return out;
            } else {
                frame = BytesToHex(reply.sliced(i, 1)) + frame;
            }
            break;
        }
    }
    return out;
}

} // namespace

RigReading DecodeIcomFrequency(QByteArrayView reply, bool fourByteFrequency)
{
    RigReading r;
    const CivScan scan = scanCiv(reply, 0x03, false);
    // Five data bytes (four for the four-byte reading), all decimal.
    const qsizetype need = fourByteFrequency ? 8 : 10;
    const QString digits = scan.digits.left(10);
    const std::optional<Hertz> n = digitsValue(digits);
    if (scan.digits.size() < need || !n)
        return r;
    // The point stands after the fourth digit (IcomDigitsToMHz): ten digits
    // are hertz, fewer are read in larger units.
    Hertz hz = *n;
    // Each missing digit below ten multiplies by ten: "0014074000" needs none and is 14,074,000
    // Hz.
    for (qsizetype i = digits.size(); i < 10; ++i)
        hz *= 10;
    // With exactly eight digits the value was multiplied by 100 above, so rounding to 100 and
    // dividing by 100 gives back the eight-digit value.
    if (fourByteFrequency)
        hz = roundHertz(hz, 100) / 100;
    r.frequency = hz;
    return r;
}

RigReading DecodeIcomMode(QByteArrayView reply)
{
    RigReading r;
    const CivScan scan = scanCiv(reply, 0x04, true);
    if (scan.modeCode)
        r.mode = *scan.modeCode == QLatin1String("03") ? CW : PH;
    return r;
}

RigReading DecodeYaesuFrequencyMode(QByteArrayView reply)
{
    RigReading r;
    if (reply.size() < 5)
        return r;
    // Byte 4's hex digits are read as a decimal number, so 0x82 gives 82 (CW); a hex letter in it
    // fails and leaves the reply unread.
    const std::optional<Hertz> m = digitsValue(BytesToHex(reply.sliced(4, 1)));
    if (!m)
        return r;
    // Eight digits in units of 10 Hz (BcdDigitsToMHz).
    const std::optional<Hertz> tens = digitsValue(BytesToHex(reply.first(4)));
    if (!tens)
        return r;
    // Bytes 0 to 3 as decimal digits in tens of hertz: 01 40 74 00 gives "01407400", 14,074,000
    // Hz.
    r.frequency = *tens * 10;
    const int mode = static_cast<int>(*m);
    if (mode == 0 || mode == 1 || mode == 4 || mode == 8 || mode == 84 || mode == 88)
        r.mode = PH;
    else if (mode == 2 || mode == 3 || mode == 82 || mode == 83)
        r.mode = CW;
    return r;
}

RigReading DecodeYaesu757Status(QByteArrayView reply)
{
    RigReading r;
    if (reply.size() < 10)
        return r;
    // Bytes 8 down to 5 in that order: 01 40 74 00 in bytes 8..5 gives "01407400", times 10 is
    // 14,074,000 Hz.
    const QString digits = BytesToHex(reply.sliced(8, 1)) + BytesToHex(reply.sliced(7, 1))
                           + BytesToHex(reply.sliced(6, 1)) + BytesToHex(reply.sliced(5, 1));
    const std::optional<Hertz> v = digitsValue(digits);
    if (!v)
        return r;
    r.frequency = *v * 10;
    // The mode pair read as a number from its start: a letter ends it.
    const QString pair = BytesToHex(reply.sliced(9, 1));
    // Example: pair "1F" gives 1 (phone); a pair starting with a letter gives 0, also phone.
    int code = 0;
    for (QChar c : pair) {
        if (!c.isDigit())
            break;
        code = code * 10 + c.digitValue();
    }
    switch (code) {
    case 0:
    case 1: r.mode = PH; break;
    case 2:
    case 3: r.mode = CW; break;
    case 4: r.mode = QStringLiteral("AM"); break;
    case 5: r.mode = QStringLiteral("FM"); break;
    default: break;
    }
    return r;
}

RigReading DecodeYaesu890Status(QByteArrayView reply)
{
    return yaesuStatus(reply, 4, 6, 10);
}

RigReading DecodeYaesu1000Status(QByteArrayView reply)
{
    return yaesuStatus(reply, 3, 6, 10);
}

RigReading DecodeYaesu990Status(QByteArrayView reply)
{
    return yaesuStatus(reply, 2, 6, 10);
}

RigReading DecodeYaesu920Status(QByteArrayView reply)
{
    // The frequency is read from hex digits 2 to 9 (bytes 1 to 4) in single hertz; the shared mode
    // is replaced: low nibble 1 of byte 7 is CW, else PH.
    RigReading r = yaesuStatus(reply, 2, 8, 1);
    r.mode.reset();
    if (reply.size() >= 8)
        r.mode = static_cast<uchar>(reply[7]) % 16 == 1 ? CW : PH;
    return r;
}

RigReading DecodeTenTecPanelFrequency(QByteArrayView reply)
{
    RigReading r;
    if (reply.size() < 5)
        return r;
    Hertz hz = 0;
    // Bytes 1 to 4 form a big-endian binary count: 00 D6 C0 90 gives 14,074,000 Hz.
    for (qsizetype i = 1; i <= 4; ++i)
        hz = hz * 256 + static_cast<uchar>(reply[i]);
    r.frequency = round5(hz);
    return r;
}

RigReading DecodeTenTecPanelMode(QByteArrayView reply)
{
    RigReading r;
    if (reply.size() < 3)
        return r;
    // Low nibble 3 is CW, 0 to 2 and 4 are phone, 5 to 15 give no mode.
    const int d = static_cast<uchar>(reply[1]) % 16;
    if (d == 3)
        r.mode = CW;
    else if (d <= 4)
        r.mode = PH;
    return r;
}

namespace {

// One field of a sequential file: blanks skipped, a quoted text to its
// closing quote, else up to the next comma or line break; the separator
// taken.  False at the end of the data.
bool nextField(QByteArrayView in, qsizetype& pos, QByteArray* field, bool* quoted)
{
    // Blanks, then line breaks, then blanks again are skipped, so empty lines between fields are
    // passed over.
    while (pos < in.size() && (in[pos] == ' ' || in[pos] == '\t'))
        ++pos;
    // A line break before anything else of a field separates nothing.
    while (pos < in.size() && (in[pos] == '\r' || in[pos] == '\n'))
        ++pos;
    while (pos < in.size() && (in[pos] == ' ' || in[pos] == '\t'))
        ++pos;
    if (pos >= in.size())
        return false;
    field->clear();
    *quoted = in[pos] == '"';
    if (*quoted) {
        // An unclosed quote takes the rest of the data; text between a closing quote and the
        // separator is discarded.
        const qsizetype close = in.indexOf('"', pos + 1);
        const qsizetype end = close < 0 ? in.size() : close;
        *field = in.sliced(pos + 1, end - pos - 1).toByteArray();
        pos = close < 0 ? in.size() : close + 1;
        while (pos < in.size() && in[pos] != ',' && in[pos] != '\r' && in[pos] != '\n')
            ++pos;
    } else {
        qsizetype end = pos;
        while (end < in.size() && in[end] != ',' && in[end] != '\r' && in[end] != '\n')
            ++end;
        *field = in.sliced(pos, end - pos).toByteArray().trimmed();
        pos = end;
    }
    // A comma, CR, CR LF or LF is consumed, so the next call starts at the following field.
    if (pos < in.size() && in[pos] == ',')
        ++pos;
    else if (pos < in.size() && in[pos] == '\r') {
        ++pos;
        if (pos < in.size() && in[pos] == '\n')
            ++pos;
    } else if (pos < in.size() && in[pos] == '\n')
        ++pos;
    return true;
}

} // namespace

RigReading parsePegasusOut(QByteArrayView content)
{
    RigReading r;
    // Input past MaxPegasusFile is ignored, keeping the scan bounded.
    const QByteArrayView in = content.first(std::min(content.size(), MaxPegasusFile));
    qsizetype pos = 0;
    QByteArray field;
    bool quoted = false;
    if (!nextField(in, pos, &field, &quoted))
        return r;
    const std::optional<Hertz> hz = hertzFromMHzText(QString::fromLatin1(field));
    if (!hz)
        return r;
    r.frequency = *hz;
    if (!nextField(in, pos, &field, &quoted))
        return r;
    QString mode = QString::fromLatin1(field);
    // Any non-empty mode other than "CW" becomes PH; an empty second field still sets the mode, to
    // an empty text, which merge then copies.
    if (!mode.isEmpty() && mode != CW)
        mode = PH;
    r.mode = mode;
    return r;
}

QString pegasusFolder()
{
    return QDir::homePath() + QStringLiteral("/Pegasus");
}

RigReading ReadPegasusFile()
{
    QFile f;
    // A file that cannot be opened gives an empty reading.
    if (!openRegularFile(f, fileIn(pegasusFolder(), QStringLiteral("PEGASUS.OUT"))))
        return {};
    return parsePegasusOut(f.read(MaxPegasusFile));
}

} // namespace zq
