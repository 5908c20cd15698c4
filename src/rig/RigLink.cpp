/*
 * Implements the rig's port layer and its poll cycle. RigPortLink keeps one driver per rig type
 * and opens the serial port in a fixed order: lines cleared, port opened, power line raised,
 * opening bytes sent. RigLink runs a repeating timer whose ticks alternate between sendPhase and
 * receivePhase, switched by AwaitingReply. receivePhase decodes through the driver and filters
 * unchecked replies through `agrees`; `report` then updates the held frequency and mode, the
 * lost/back state and the `reading` signal. start, stop, endPolling and shutDown all pass through
 * makeClean, and a second single-shot timer runs the command steps.
 */
#include "rig/RigLink.h"

#include "common/BandFrequencyTable.h"
#include "logstore/StationSettings.h"
#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "platform/SerialPort.h"

#include <QFile>
#include <QTimer>

namespace zq {

// ---------------------------------------------------------------------------
// The port

RigPortLink::RigPortLink(QObject* parent) : QObject(parent)
{
    // The port is a child of this object and is destroyed with it; the port's `lost` signal
    // becomes `failed(Lost)`.
    comComm1 = new SerialPort(this);
    comComm1->setObjectName(QStringLiteral("comComm1"));
    connect(comComm1, &SerialPort::lost, this, [this] { emit failed(RigFailure::Lost); });
}

RigPortLink::~RigPortLink() = default;

RigDriver& RigPortLink::driver(const QString& rigType)
{
    // The cached driver is replaced when the type changes, and a reference returned earlier does
    // not survive that replacement.
    if (!haveDriver_ || rigType != driverType_)
        return takeDriver(rigType);
    return *driver_;
}

RigDriver& RigPortLink::takeDriver(const QString& rigType)
{
    driver_ = rigDriverFor(rigType);
    driverType_ = rigType;
    haveDriver_ = true;
    return *driver_;
}

bool RigPortLink::open(const QString& rigType, RigSettings settings)
{
    // The settings are stored before opening, so reopen and the poll phases use them later.
    settings_ = std::move(settings);
    const bool ok = openPort(rigType);
    if (!ok)
        emit failed(RigFailure::OpenFailed);
    return ok;
}

bool RigPortLink::reopen(const QString& rigType)
{
    return openPort(rigType);
}

bool RigPortLink::openPort(const QString& rigType)
{
    const RigDriver& d = driver(rigType);
    // Closing first lets this be called on a port that is already open.
    comComm1->close();
    comComm1->setCommPort(settings_.PortNumber);
    // RTS handshaking is switched on here but never off; only shutDown sets it back to None.
    if (d.rtsHandshake())
        comComm1->setHandshaking(Handshaking::Rts); // and so for the rest of the run
    bool ok = comComm1->setSettings(settings_.PortSettings);
    if (ok) {
        // Both lines are lowered before opening. After a successful open, "R" raises RTS, "D"
        // raises DTR, and any other value raises neither.
        comComm1->setDTREnable(false);
        comComm1->setRTSEnable(false);
        ok = comComm1->open();
    }
    if (ok) {
        if (settings_.PowerLine == QLatin1String("R"))
            comComm1->setRTSEnable(true);
        else if (settings_.PowerLine == QLatin1String("D"))
            comComm1->setDTREnable(true);
        const QByteArray opening = d.openingBytes();
        if (!opening.isEmpty())
            ok = comComm1->output(opening);
    }
    return ok;
}

void RigPortLink::close()
{
    comComm1->close();
}

bool RigPortLink::isOpen() const
{
    return comComm1->isOpen();
}

QString RigPortLink::permissionText() const
{
    return comComm1->permissionText();
}

bool RigPortLink::outputPending() const
{
    return comComm1->outBufferCount() > 0;
}

qint64 RigPortLink::bytesWaiting() const
{
    return comComm1->bytesWaiting();
}

bool RigPortLink::rtsRaised() const
{
    return comComm1->rts();
}

bool RigPortLink::dtrRaised() const
{
    return comComm1->dtr();
}

bool RigPortLink::write(const QByteArray& bytes)
{
    return comComm1->output(bytes);
}

QString RigPortLink::portFailure() const
{
    if (!comComm1->isOpen())
        return QStringLiteral("The rig's serial port is not open.");
    const QString e = comComm1->errorString();
    // Falls back to a plain message when the port gives no error text.
    return e.isEmpty() ? QStringLiteral("The command could not be written to the rig's serial port.")
                       : e;
}

// ---------------------------------------------------------------------------
// The poll cycle

namespace {

bool sameReading(const RigReading& a, const RigReading& b)
{
    // The optionals are compared field by field, so a field set in one reading and unset in the
    // other makes them differ.
    return a.frequency == b.frequency && a.mode == b.mode && a.vfo == b.vfo;
}

bool emptyReading(const RigReading& r)
{
    return !r.frequency && !r.mode && !r.vfo;
}

RigLink::Clock& testClock()
{
    static RigLink::Clock clock;
    return clock;
}

// The file is a few hundred bytes; the bound keeps a stray file from
// being read whole.
constexpr qint64 MaxRigCntrlFile = 64 * 1024;

} // namespace

namespace {
RigLink* registeredRigLink = nullptr;
} // namespace

RigLink& RigLink::instance()
{
    // qFatal ends the program; the station must call setInstance before any use.
    if (!registeredRigLink)
        qFatal("The rig link was used before the station made it.");
    return *registeredRigLink;
}

void RigLink::setInstance(RigLink* link)
{
    registeredRigLink = link;
}

void RigLink::setClockForTesting(Clock clock)
{
    testClock() = std::move(clock);
}

std::chrono::steady_clock::time_point RigLink::now()
{
    // The test clock, when set, replaces the steady clock for every timestamp and age.
    return testClock() ? testClock()() : std::chrono::steady_clock::now();
}

RigLink::RigLink()
{
    setObjectName(QStringLiteral("RigLink"));
    tmrGetData = new QTimer(this);
    tmrGetData->setObjectName(QStringLiteral("tmrGetData"));
    // One second applies until StartPolling takes the interval from PollRate.
    tmrGetData->setInterval(1000);
    connect(tmrGetData, &QTimer::timeout, this, [this] { tmrGetData_Timer(); });
    stepTimer_ = new QTimer(this);
    stepTimer_->setSingleShot(true);
    // Precise timing keeps a command's pauses close to their length in milliseconds.
    stepTimer_->setTimerType(Qt::PreciseTimer);
    connect(stepTimer_, &QTimer::timeout, this, [this] { runCommandSteps(); });
    // A rig whose port went away (a USB adapter pulled) is lost at once;
    // polling goes on and each send phase tries the port again.
    connect(this, &RigPortLink::failed, this, [this](RigFailure f) {
        // The loss counts only while polling. With AwaitingReply at 0, the next tick is a send
        // phase, which reopens the port.
        if (f == RigFailure::Lost && running_) {
            AwaitingReply = 0;
            declareLost();
        }
    });
}

RigLink::~RigLink() = default;

const std::optional<RigCntrlRead>& RigLink::savedSettings()
{
    if (!savedRead_) {
        // The flag is set before the attempt, so a file that cannot be opened leaves saved_ empty
        // and is not tried again until shutDown clears the flag.
        savedRead_ = true;
        QFile f;
        if (openRegularFile(f, Folders::workingFile(QStringLiteral("RigCntrl.txt"))))
            saved_ = parseRigCntrl(f.read(MaxRigCntrlFile), RigSettings{},
                                   StationSettings::instance().RigType);
    }
    return saved_;
}

void RigLink::keepSavedSettings(const RigCntrlRead& saved)
{
    savedRead_ = true;
    saved_ = saved;
}

bool RigLink::startSaved()
{
    RigLinkSettings s;
    s.rigType = StationSettings::instance().RigType;
    if (const std::optional<RigCntrlRead>& saved = savedSettings()) {
        // The saved settings replace `s` whole, rig type included, and the port settings are
        // derived from their serial fields.
        s = rigLinkSettingsOf(*saved);
        s.serial.PortSettings = portSettingsOf(s.serial);
        StationSettings::instance().RigType = s.rigType;
    }
    return start(std::move(s));
}

void RigLink::makeClean()
{
    RigFrequency = 0;
    RigMode.clear();
    RigReply.clear();
    // 10 means no Kenwood IF reply has named a VFO yet.
    KenwoodVfo = 10;
    AwaitingReply = 0;
    AlternateQuery = 0;
    recent_.clear();
    uncounted_ = 0;
    lost_ = false;
}

bool RigLink::start(RigLinkSettings settings)
{
    // isNoRig decides which names open no port. start still reports success, and a running test
    // keeps its settings.
    if (isNoRig(settings.rigType)) {
        if (!running_) // a running test is not stopped, nor its settings changed
            config_ = std::move(settings);
        return true;
    }
    config_ = std::move(settings);
    settings_ = config_.serial;
    // The driver is taken afresh on every start, so a cached driver never outlives a new Test.
    const RigDriver& d = takeDriver(config_.rigType);
    alternates_ = d.alternates();
    bool ok = true;
    if (d.usesPort()) {
        ok = open(config_.rigType, config_.serial);
        // Only a port that failed to open ends polling. A port that opened but failed to send its
        // opening bytes keeps polling, while `ok` still reports false.
        if (!isOpen()) {
            endPolling();
            return false;
        }
    }
    makeClean();
    running_ = true;
    // The first send phase goes out at once instead of waiting one interval.
    tmrGetData_Timer();
    StartPolling();
    return ok;
}

void RigLink::endPolling()
{
    const bool was = running_;
    running_ = false;
    tmrGetData->stop();
    makeClean();
    // `stopped` is emitted only when polling was under way; the port is left as it is.
    if (was)
        emit stopped();
}

void RigLink::stop()
{
    running_ = false;
    tmrGetData->stop();
    close();
    makeClean();
    // Unlike endPolling, this always closes the port and always emits `stopped`.
    emit stopped();
}

void RigLink::StartPolling()
{
    // When the rate gives no interval, the timer keeps its current one.
    if (const std::optional<int> ms = pollIntervalMs(settings_.PollRate))
        tmrGetData->setInterval(*ms);
    tmrGetData->start();
}

void RigLink::stopPolling()
{
    tmrGetData->stop();
}

bool RigLink::polling() const
{
    return running_;
}

bool RigLink::ticking() const
{
    return tmrGetData->isActive();
}

int RigLink::tickIntervalMs() const
{
    return tmrGetData->interval();
}

void RigLink::setTickIntervalForTesting(int ms)
{
    tmrGetData->setInterval(ms);
    tmrGetData->start();
}

QString RigLink::rigName() const
{
    const QString& type = config_.rigType;
    const RigDriver& d = const_cast<RigLink*>(this)->driver(type);
    if (!d.usesPort())
        return type;
    return QStringLiteral("%1 on comm port %2").arg(type).arg(settings_.PortNumber);
}

void RigLink::tmrGetData_Timer()
{
    // A tick that arrives while one is still running (a message box of the
    // log window's band change runs its own event loop) waits for the next.
    if (inTick_)
        return;
    inTick_ = true;
    // sendPhase sets AwaitingReply to 1 and receivePhase sets it back to 0, so the ticks run send,
    // receive, send, and so on.
    if (AwaitingReply == 0)
        sendPhase();
    else
        receivePhase();
    inTick_ = false;
}

void RigLink::sendPhase()
{
    const QString& type = config_.rigType;
    const RigDriver& d = driver(type);
    // A port that cannot be reopened counts as a phase with no frequency.
    if (d.usesPort() && !comComm1->isOpen() && !reopen(type)) {
        countedNothing(); // a failed phase: the next tick tries again
        return;
    }
    // While earlier bytes are still queued, no new query is written, but the next tick still reads
    // whatever arrived.
    if (comComm1->outBufferCount() == 0) {
        const PollQuery q = d.query({settings_, AlternateQuery, config_.options.convertToHex});
        if (q.dropInputFirst)
            comComm1->discardInput();
        for (const QByteArray& w : q.writes) {
            // A failed write returns before AwaitingReply is set and before AlternateQuery flips,
            // so the next tick sends the same query again.
            if (!comComm1->output(w))
                return;
        }
        if (q.alternates)
            AlternateQuery = AlternateQuery == 0 ? 1 : 0;
    }
    AwaitingReply = 1;
    RigReply.clear();
}

bool RigLink::agrees(const RigReading& reading)
{
    // Nothing in the reply shows it arrived whole: a reading counts when
    // one of the two replies before it read the same.
    bool same = false;
    // For example, with readings X, Y, X after a clean start: the first X finds an empty memory
    // and does not count, Y matches nothing, and the second X matches the first and counts. Every
    // reading is remembered, whether it matched or not.
    for (const RigReading& r : recent_)
        same = same || sameReading(r, reading);
    recent_.push_back(reading);
    if (recent_.size() > 2)
        recent_.pop_front();
    return same;
}

void RigLink::receivePhase()
{
    const RigDriver& d = driver(config_.rigType);
    // Cleared first, so every early return below leaves the next tick a send phase.
    AwaitingReply = 0;
    if (d.usesPort()) {
        if (!comComm1->isOpen()) {
            countedNothing(); // a failed phase: the next tick sends again
            return;
        }
        RigReply = comComm1->input();
        // Only the last MaxReply bytes are kept.
        if (RigReply.size() > MaxReply)
            RigReply = RigReply.right(MaxReply);
    }
    // sendPhase has already flipped AlternateQuery, so its value here names the query that went
    // out.
    const bool frequencyPhase = d.readsFrequency(AlternateQuery);
    // A driver without a port (Pegasus) gets an empty reply and still reads its own source.
    if (d.usesPort() && RigReply.isEmpty()) {
        if (frequencyPhase)
            countedNothing(); // no reply: the last reading ages
        return;
    }
    RigReading r = d.read(RigReply, {settings_, AlternateQuery, config_.options.convertToHex});
    // Empty readings never reach `agrees` and never enter its memory.
    if (!d.repliesChecked() && !emptyReading(r) && !agrees(r))
        r = {}; // disagrees with the replies before it: nothing it says counts
    report(r, frequencyPhase);
    RigReply.clear();
}

void RigLink::report(const RigReading& r, bool frequencyPhase)
{
    const RigPollOptions& o = config_.options;
    // Each held value changes only when the reply gave that field.
    if (r.frequency)
        RigFrequency = *r.frequency;
    if (r.mode)
        RigMode = *r.mode;
    if (r.vfo)
        KenwoodVfo = *r.vfo;
    // The sub-band's mode overrides the reply's mode, but only when the reply gave a frequency and
    // the frequency lies in a sub-band.
    if (o.modeByFrequency && r.frequency)
        ModeFromSubBand();
    // `polled` is emitted for every reply read, even one that decoded to nothing.
    emit polled({RigFrequency, RigMode, RigReply});

    // The radio is found again by a frequency that counts, and said so
    // before the reading moves the log.
    if (r.frequency) {
        uncounted_ = 0;
        if (lost_) {
            lost_ = false;
            emit back(rigName());
        }
    } else if (frequencyPhase) {
        // A frequency-query reply without a frequency counts toward losing the radio; a mode reply
        // does not.
        countedNothing();
    }

    // This reply's frequency and mode, each handed on once.
    RigReport out;
    out.at = now();
    const int ticksPerFrequency = alternates_ ? 4 : 2;
    // With a 1000 ms tick, a type that polls frequency every phase gets at + 3000 ms (two ticks
    // per frequency plus one), and an alternating type gets at + 5000 ms.
    out.freshUntil = out.at + std::chrono::milliseconds(tmrGetData->interval() * (ticksPerFrequency + 1));
    out.frequencyAnswered = o.useFrequency && frequencyPhase;
    if (o.useFrequency && r.frequency)
        out.frequency = RigFrequency;
    // The mode is handed on when the reply gave one, or when mode by frequency applied to a reply
    // that gave a frequency. An empty mode is never handed on.
    if (o.useMode && (r.mode || (o.modeByFrequency && r.frequency)) && !RigMode.isEmpty())
        out.mode = RigMode;
    // Nothing is emitted when the reply passes on nothing.
    if (out.frequency || out.frequencyAnswered || out.mode)
        emit reading(out);
}

void RigLink::countedNothing()
{
    // With LostAfterPolls at 4, the fourth frequency reply in a row without a frequency declares
    // the radio lost.
    if (++uncounted_ >= LostAfterPolls)
        declareLost();
}

void RigLink::declareLost()
{
    // The count starts over even when the radio is already lost, but `lost` is emitted only on the
    // first loss.
    uncounted_ = 0;
    if (lost_)
        return;
    lost_ = true;
    emit lost(rigName());
}

void RigLink::ModeFromSubBand()
{
    if (const std::optional<QString> m = modeFromSubBand(singleMHz(RigFrequency)))
        RigMode = *m;
}

void RigLink::shutDown()
{
    cancelCommands();
    const QByteArray closing = driver(config_.rigType).closingBytes();
    // The closing bytes go out only while the poll timer runs, which means not while stopped or
    // paused by a command. Once accepted, they get CloseDrainMs to leave before the port closes.
    if (!closing.isEmpty() && tmrGetData->isActive()) {
        if (comComm1->output(closing))
            comComm1->drain(CloseDrainMs);
    }
    running_ = false;
    tmrGetData->stop();
    comComm1->close();
    // The only place in this file where the RTS handshaking set in openPort is cleared.
    comComm1->setHandshaking(Handshaking::None);
    makeClean();
    config_ = {};
    // The saved settings and the band plan are forgotten, so each is read again at the next need.
    saved_.reset();
    savedRead_ = false;
    bandPlan_ = {};
    bandPlanRead_ = false;
}

} // namespace zq
