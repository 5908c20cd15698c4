/*
 * Builds each rig type's driver from one fixed table of families. Each row pairs an exact type
 * name with a function that composes the send phase's writes, a function that decodes the reply,
 * and flag bits for the port's setup and the poll cycle. rigDriverFor looks the name up and wraps
 * the row in a FamilyDriver, which answers the RigDriver questions from the flags and forwards
 * query and read to the row's functions. A name not in the table gets an UnknownDriver, and a test
 * factory, when set, is asked first. decodeReply reaches the same decode functions by name without
 * building a driver.
 */
#include "rig/RigDriver.h"

#include "rig/RigConversions.h"

#include <array>

namespace zq {

namespace {

QByteArray text(const QString& x)
{
    // The poll strings go out as their Latin-1 encoding, one byte per character.
    return x.toLatin1();
}

// --- What each family's send phase writes ----------------------------------

// Frequency and mode queries as text in one send phase.
PollQuery kenwoodQuery(const RigPollContext& c)
{
    // Both queries go out in the same send phase and an empty poll is skipped; `alternates` stays
    // false, so the link never flips AlternateQuery for these families.
    PollQuery q;
    if (!c.settings.FreqPoll.isEmpty())
        q.writes << text(c.settings.FreqPoll);
    if (!c.settings.ModePoll.isEmpty())
        q.writes << text(c.settings.ModePoll);
    return q;
}

PollQuery icomQuery(const RigPollContext& c)
{
    PollQuery q;
    // With `alternates` set, sendPhase flips AlternateQuery after writing. A phase with
    // AlternateQuery 0 sends the frequency poll and the next one sends the mode poll.
    q.alternates = true;
    const QByteArray b = pollBytes(c.alternateQuery == 0 ? c.settings.FreqPoll : c.settings.ModePoll,
                                   6, 17);
    // When pollBytes gives nothing, this phase writes nothing, yet it still counts as alternating,
    // so the next phase sends the other poll.
    if (!b.isEmpty())
        q.writes << b;
    return q;
}

PollQuery yaesuQuery(const RigPollContext& c)
{
    PollQuery q;
    // sendPhase discards waiting input before writing, so bytes left from an earlier reply do not
    // precede this query's answer.
    q.dropInputFirst = true;
    // Only the frequency poll is sent. The reply is one block that readYaesu and the other Yaesu
    // readers decode for both frequency and mode, so ModePoll is never written here.
    const QByteArray b = pollBytes(c.settings.FreqPoll, 5, 14);
    if (!b.isEmpty())
        q.writes << b;
    return q;
}

PollQuery ftdx9000Query(const RigPollContext& c)
{
    PollQuery q;
    q.alternates = true;
    const QString& poll = c.alternateQuery == 0 ? c.settings.FreqPoll : c.settings.ModePoll;
    // A poll shorter than two characters sends nothing this phase.
    if (poll.size() >= 2)
        q.writes << text(poll);
    return q;
}

PollQuery tenTecPanelQuery(const RigPollContext& c)
{
    PollQuery q;
    q.alternates = true;
    q.dropInputFirst = true;
    const QByteArray b = pollBytes(c.alternateQuery == 0 ? c.settings.FreqPoll : c.settings.ModePoll,
                                   3, 7);
    if (!b.isEmpty())
        q.writes << b;
    return q;
}

PollQuery orionQuery(const RigPollContext& c)
{
    PollQuery q;
    if (!c.settings.FreqPoll.isEmpty())
        q.writes << text(c.settings.FreqPoll) + '\r';
    if (!c.settings.ModePoll.isEmpty())
        q.writes << text(c.settings.ModePoll) + '\r';
    return q;
}

PollQuery otherQuery(const RigPollContext& c)
{
    PollQuery q;
    for (const QString& poll : {c.settings.FreqPoll, c.settings.ModePoll}) {
        if (poll.isEmpty())
            continue;
        // With "Convert to Hex", the poll is read as spaced hex and a string that yields no bytes
        // is skipped. Replies to "Other" are never decoded (readNothing).
        const QByteArray b = c.convertToHex ? SpacedHexToBytes(poll) : text(poll);
        if (!b.isEmpty())
            q.writes << b;
    }
    return q;
}

PollQuery noQuery(const RigPollContext&)
{
    // The Pegasus type writes nothing; its reading comes from PEGASUS.OUT in FamilyDriver::read.
    return {};
}

// --- How each family's reply is read ----------------------------------------

using Decode = RigReading (*)(QByteArrayView, bool afterFrequencyQuery, const QString& freqPoll,
                              const QString& modePoll);

RigReading readKenwood(QByteArrayView r, bool, const QString& fp, const QString&)
{
    // merge lets the mode decoder's fields win over any the frequency decoder set, because later
    // fields take precedence.
    RigReading out = DecodeKenwoodFrequency(r, fp);
    out.merge(DecodeKenwoodMode(r));
    return out;
}
RigReading readKenwoodIF(QByteArrayView r, bool, const QString&, const QString&)
{
    return DecodeKenwoodIF(r);
}
RigReading readIcom(QByteArrayView r, bool f, const QString&, const QString&)
{
    // `f` is true in the receive phase that follows the frequency query (see FamilyDriver::read).
    return f ? DecodeIcomFrequency(r, false) : DecodeIcomMode(r);
}
RigReading readIcom735(QByteArrayView r, bool f, const QString&, const QString&)
{
    return f ? DecodeIcomFrequency(r, true) : DecodeIcomMode(r);
}
RigReading readYaesu(QByteArrayView r, bool, const QString&, const QString&)
{
    return DecodeYaesuFrequencyMode(r);
}
RigReading readYaesu757(QByteArrayView r, bool, const QString&, const QString&)
{
    return DecodeYaesu757Status(r);
}
RigReading readYaesu890(QByteArrayView r, bool, const QString&, const QString&)
{
    return DecodeYaesu890Status(r);
}
RigReading readYaesu920(QByteArrayView r, bool, const QString&, const QString&)
{
    return DecodeYaesu920Status(r);
}
RigReading readYaesu990(QByteArrayView r, bool, const QString&, const QString&)
{
    return DecodeYaesu990Status(r);
}
RigReading readYaesu1000(QByteArrayView r, bool, const QString&, const QString&)
{
    return DecodeYaesu1000Status(r);
}
RigReading readFTdx9000(QByteArrayView r, bool, const QString& fp, const QString& mp)
{
    return DecodeFTdx9000Reply(r, fp, mp);
}
RigReading readTenTecPanel(QByteArrayView r, bool f, const QString&, const QString&)
{
    return f ? DecodeTenTecPanelFrequency(r) : DecodeTenTecPanelMode(r);
}
RigReading readOrion(QByteArrayView r, bool, const QString&, const QString&)
{
    RigReading out = DecodeOrionFrequency(r);
    out.merge(DecodeOrionMode(r));
    return out;
}
RigReading readNothing(QByteArrayView, bool, const QString&, const QString&)
{
    return {};
}

// --- The table ---------------------------------------------------------------

enum Flags : unsigned {
    // Bit flags, combined with `|` in the table rows.
    Plain = 0,
    YaesuBytes = 1, // five zero bytes on opening, 00 00 00 00 80 before closing
    OrionOpen = 2,  // "X" and a carriage return on opening
    Rts = 4,        // RTS handshaking
    Unchecked = 8,  // fixed-position binary replies without a check
    NoPort = 16,    // reached through files, not the serial port
    Alternating = 32, // frequency and mode queries in turn
};

struct RigFamily {
    const char* name;
    PollQuery (*query)(const RigPollContext&);
    Decode decode;
    unsigned flags;
};

// Lookup is by exact name, and the names are distinct, so row order does not change which row is
// found. "Yaesu 1000 D" reads with the 990 decoder.
constexpr std::array<RigFamily, 18> Families{{
    {"Elecraft", kenwoodQuery, readKenwood, Plain},
    {"Icom", icomQuery, readIcom, Alternating},
    {"Icom 735", icomQuery, readIcom735, Alternating},
    {"Kenwood", kenwoodQuery, readKenwood, Plain},
    {"Kenwood 2", kenwoodQuery, readKenwoodIF, Plain},
    {"Ten Tec Omni VI", icomQuery, readIcom, Alternating},
    {"Ten Tec Orion", orionQuery, readOrion, OrionOpen | Rts},
    {"Ten Tec Fnt Pnl", tenTecPanelQuery, readTenTecPanel, Rts | Alternating},
    {"Ten Tec Pegasus", noQuery, readNothing, NoPort},
    {"Yaesu", yaesuQuery, readYaesu, YaesuBytes | Unchecked},
    {"Yaesu 757 GX II", yaesuQuery, readYaesu757, YaesuBytes | Unchecked},
    {"Yaesu 890", yaesuQuery, readYaesu890, YaesuBytes | Unchecked},
    {"Yaesu 920", yaesuQuery, readYaesu920, YaesuBytes | Unchecked},
    {"Yaesu 990", yaesuQuery, readYaesu990, YaesuBytes | Unchecked},
    {"Yaesu 1000 D", yaesuQuery, readYaesu990, YaesuBytes | Unchecked},
    {"Yaesu 1000", yaesuQuery, readYaesu1000, YaesuBytes | Unchecked},
    {"Yaesu FTdx9000", ftdx9000Query, readFTdx9000, Alternating},
    {"Other", otherQuery, readNothing, Plain},
}};

const RigFamily* familyOf(const QString& rigType)
{
    // A linear, case-sensitive comparison; null when no row matches.
    for (const RigFamily& f : Families)
        if (rigType == QLatin1String(f.name))
            return &f;
    return nullptr;
}

// A row of the table as a driver.
class FamilyDriver final : public RigDriver {
public:
    // f_ refers to a row of the namespace-scope constexpr array, whose static storage outlives
    // every driver.
    explicit FamilyDriver(const RigFamily& f) : f_(f) {}
    bool usesPort() const override { return !(f_.flags & NoPort); }
    bool rtsHandshake() const override { return f_.flags & Rts; }
    QByteArray openingBytes() const override
    {
        if (f_.flags & YaesuBytes)
            return QByteArray(5, '\0');
        if (f_.flags & OrionOpen)
            return QByteArrayLiteral("X\r");
        return {};
    }
    QByteArray closingBytes() const override
    {
        // The length argument is needed because the data starts with zero bytes, and a plain
        // C-string constructor would stop at the first one.
        return f_.flags & YaesuBytes ? QByteArray("\0\0\0\0\x80", 5) : QByteArray();
    }
    PollQuery query(const RigPollContext& c) const override { return f_.query(c); }
    RigReading read(QByteArrayView reply, const RigPollContext& c) const override
    {
        // For the Pegasus type the port's reply is ignored and the file is read instead.
        if (f_.flags & NoPort)
            return ReadPegasusFile();
        // sendPhase flips AlternateQuery after sending, so it is 1 in the receive phase after the
        // frequency query. For example, the phase sends FreqPoll with 0 and moves to 1, and the
        // read then decodes it as a frequency reply.
        return f_.decode(reply, c.alternateQuery == 1, c.settings.FreqPoll, c.settings.ModePoll);
    }
    bool repliesChecked() const override { return !(f_.flags & Unchecked); }
    bool alternates() const override { return f_.flags & Alternating; }
    bool readsFrequency(uint8_t alternateQuery) const override
    {
        // "Other" decodes nothing and has a port, so its phases never count toward losing the
        // radio. Pegasus also uses readNothing, but it has NoPort and still answers the frequency
        // query.
        if (f_.decode == readNothing && !(f_.flags & NoPort))
            return false;
        // A non-alternating type answers the frequency query in every receive phase; an
        // alternating type answers it only after the frequency query (1).
        return !alternates() || alternateQuery == 1;
    }

private:
    const RigFamily& f_;
};

// A name the table does not hold: nothing is sent or read.  A name that
// begins like the Yaesu five-byte types still gets their opening and
// closing bytes, as those go by the name alone.
class UnknownDriver final : public RigDriver {
public:
    explicit UnknownDriver(bool yaesuBytes) : yaesuBytes_(yaesuBytes) {}
    QByteArray openingBytes() const override
    {
        return yaesuBytes_ ? QByteArray(5, '\0') : QByteArray();
    }
    QByteArray closingBytes() const override
    {
        return yaesuBytes_ ? QByteArray("\0\0\0\0\x80", 5) : QByteArray();
    }
    PollQuery query(const RigPollContext&) const override { return {}; }
    RigReading read(QByteArrayView, const RigPollContext&) const override { return {}; }
    // It never answers the frequency query, so an unknown type is never declared lost.
    bool readsFrequency(uint8_t) const override { return false; }

private:
    bool yaesuBytes_;
};

std::function<std::unique_ptr<RigDriver>(const QString&)>& testFactory()
{
    // A function-local static, created on first use and empty until setRigDriverFactoryForTesting
    // fills it.
    static std::function<std::unique_ptr<RigDriver>(const QString&)> f;
    return f;
}

} // namespace

std::unique_ptr<RigDriver> rigDriverFor(const QString& rigType)
{
    if (testFactory()) {
        // A factory that returns nullptr leaves the name to the table.
        if (std::unique_ptr<RigDriver> d = testFactory()(rigType))
            return d;
    }
    if (const RigFamily* f = familyOf(rigType))
        return std::make_unique<FamilyDriver>(*f);
    // The fallback keeps the result non-null for every name.
    return std::make_unique<UnknownDriver>(isYaesuFiveByte(rigType));
}

RigReading decodeReply(const QString& rigType, QByteArrayView reply, bool afterFrequencyQuery,
                       const QString& freqPoll, const QString& modePoll)
{
    const RigFamily* f = familyOf(rigType);
    // Unlike FamilyDriver::read, this gives an empty reading for Pegasus instead of reading its
    // file, and also for names not in the table.
    if (!f || (f->flags & NoPort))
        return {};
    return f->decode(reply, afterFrequencyQuery, freqPoll, modePoll);
}

void setRigDriverFactoryForTesting(std::function<std::unique_ptr<RigDriver>(const QString&)> f)
{
    testFactory() = std::move(f);
}

} // namespace zq
