#include "rig/RigLink.h"

#include "common/BandFrequencyTable.h"
#include "common/Form1.h"
#include "common/WindowRegistry.h"
#include "logstore/StationSettings.h"
#include "platform/SerialPort.h"

#include <QTimer>

namespace zq {

// ---------------------------------------------------------------------------
// The port

RigPortLink::RigPortLink(const RigSettings& settings, QObject* parent)
    : QObject(parent), settings_(settings)
{
    comComm1 = new SerialPort(this);
    comComm1->setObjectName(QStringLiteral("comComm1"));
    connect(comComm1, &SerialPort::lost, this, [this] { emit failed(RigFailure::Lost); });
}

RigPortLink::~RigPortLink() = default;

RigDriver& RigPortLink::driver(const QString& rigType)
{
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

bool RigPortLink::open(const QString& rigType)
{
    const RigDriver& d = driver(rigType);
    comComm1->close();
    comComm1->setCommPort(settings_.PortNumber);
    if (d.rtsHandshake())
        comComm1->setHandshaking(Handshaking::Rts); // and so for the rest of the run
    bool ok = comComm1->setSettings(settings_.PortSettings);
    if (ok) {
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
    if (!ok)
        emit failed(RigFailure::OpenFailed);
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

bool RigPortLink::write(const QByteArray& bytes)
{
    return comComm1->output(bytes);
}

QString RigPortLink::portFailure() const
{
    if (!comComm1->isOpen())
        return QStringLiteral("The rig's serial port is not open.");
    const QString e = comComm1->errorString();
    return e.isEmpty() ? QStringLiteral("The command could not be written to the rig's serial port.")
                       : e;
}

// ---------------------------------------------------------------------------
// The poll cycle

namespace {

bool sameReading(const RigReading& a, const RigReading& b)
{
    return a.frequency == b.frequency && a.mode == b.mode && a.vfo == b.vfo;
}

bool emptyReading(const RigReading& r)
{
    return !r.frequency && !r.mode && !r.vfo;
}

} // namespace

RigLink::RigLink(const RigSettings& settings, QObject* parent) : RigPortLink(settings, parent)
{
    tmrGetData = new QTimer(this);
    tmrGetData->setObjectName(QStringLiteral("tmrGetData"));
    tmrGetData->setInterval(1000);
    connect(tmrGetData, &QTimer::timeout, this, [this] { tmrGetData_Timer(); });
    // A rig whose port went away (a USB adapter pulled) polls no more.
    connect(this, &RigPortLink::failed, this, [this](RigFailure f) {
        if (f == RigFailure::Lost)
            tmrGetData->stop();
    });
}

RigLink::~RigLink() = default;

void RigLink::StartPolling()
{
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
    return tmrGetData->isActive();
}

void RigLink::tmrGetData_Timer()
{
    // A tick that arrives while one is still running (a message box of the
    // log window's band change runs its own event loop) waits for the next.
    if (inTick_)
        return;
    inTick_ = true;
    if (AwaitingReply == 0)
        sendPhase();
    else
        receivePhase();
    inTick_ = false;
}

void RigLink::sendPhase()
{
    const RigDriver& d = driver(StationSettings::instance().RigType);
    if (d.usesPort() && !comComm1->isOpen())
        return; // a failed phase: the next tick tries again
    if (comComm1->outBufferCount() == 0) {
        const RigPollOptions o = options_ ? options_() : RigPollOptions{};
        const PollQuery q = d.query({settings_, AlternateQuery, o.convertToHex});
        if (q.dropInputFirst)
            comComm1->discardInput();
        for (const QByteArray& w : q.writes) {
            if (!comComm1->output(w))
                return;
        }
        if (q.alternates)
            AlternateQuery = AlternateQuery == 0 ? 1 : 0;
    }
    AwaitingReply = 1;
    RigReply.clear();
}

RigReading RigLink::takeReading(const RigDriver& d, RigReading reading)
{
    reading = readingWithinBands(reading);
    if (d.repliesChecked())
        return reading;
    // Nothing in the reply shows it arrived whole: only the same reading
    // twice in a row is taken.
    const bool agrees = previous_ && !emptyReading(reading) && sameReading(*previous_, reading);
    if (emptyReading(reading))
        previous_.reset();
    else
        previous_ = reading;
    return agrees ? reading : RigReading{};
}

void RigLink::receivePhase()
{
    const RigDriver& d = driver(StationSettings::instance().RigType);
    if (d.usesPort()) {
        if (!comComm1->isOpen())
            return; // a failed phase: the next tick reads again
        RigReply = comComm1->input();
        if (RigReply.size() > MaxReply)
            RigReply = RigReply.right(MaxReply);
    }
    if (!d.usesPort() || !RigReply.isEmpty()) {
        const RigPollOptions o = options_ ? options_() : RigPollOptions{};
        const RigReading r
            = takeReading(d, d.read(RigReply, {settings_, AlternateQuery, o.convertToHex}));
        if (r.frequency) {
            RigFrequency = *r.frequency;
            if (frequencyInLogWindowBand(RigFrequency))
                logFrequency_ = RigFrequency;
        }
        if (r.mode)
            RigMode = *r.mode;
        if (r.vfo)
            KenwoodVfo = *r.vfo;
        if (o.modeByFrequency)
            ModeFromSubBand();
        emit polled({RigFrequency, RigMode, RigReply});
        // No frequency is known until a reply gave one on a band of the log
        // window: a contact never gets 0, or a frequency off its band.
        if (o.useFrequency && logFrequency_ > 0) {
            float mhz = logFrequency_;
            DefaultInstance<Form1>().BandFreqConversion(mhz);
        }
        if (o.useMode)
            DefaultInstance<Form1>().ModeSelection(RigMode);
    } else {
        previous_.reset(); // an empty reply breaks a row of equal readings
    }
    RigReply.clear();
    AwaitingReply = 0;
}

void RigLink::ModeFromSubBand()
{
    if (const std::optional<QString> m = modeFromSubBand(RigFrequency))
        RigMode = *m;
}

void RigLink::shutDown()
{
    const QByteArray closing = driver(StationSettings::instance().RigType).closingBytes();
    if (!closing.isEmpty() && tmrGetData->isActive()) {
        if (comComm1->output(closing))
            comComm1->drain(CloseDrainMs);
    }
    tmrGetData->stop();
    comComm1->close();
}

} // namespace zq
