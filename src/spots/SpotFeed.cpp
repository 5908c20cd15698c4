/*
 * The station's spot feed: it owns the TNC, Telnet and AGW Packet Engine links, a timer whose tick
 * pulls input from the chosen source, and the receive pane's text. Incoming text is split into
 * lines that are appended to pane_, and each spot found goes through ForwardSpot to the spot()
 * signal. up() and lose() keep per-link flags so that linkLost is sent only for a link that was
 * up, and linkBack only after such a loss. closePort shuts every link with a pane notice, while
 * closeAll resets the session silently. One feed is registered with setInstance and reached
 * through instance().
 */
#include "spots/SpotFeed.h"

#include "platform/AgwEngine.h"
#include "spots/AgwSpotLink.h"
#include "spots/TncSpotLink.h"

#include <QTimer>
#include <algorithm>

namespace zq {

namespace {

// The feed instance() returns; null until setInstance is called, which does not take ownership.
SpotFeed* registeredFeed = nullptr;

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

} // namespace

SpotFeed& SpotFeed::instance()
{
    // qFatal aborts the program, so callers never get a null reference.
    if (!registeredFeed)
        qFatal("The spot feed was used before the station made it.");
    return *registeredFeed;
}

void SpotFeed::setInstance(SpotFeed* feed)
{
    registeredFeed = feed;
}

SpotFeed::SpotFeed(const PackSpotRead& settings, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , tnc_(new TncSpotLink(this))
    , agwEngine_(new AgwEngine(this))
    , agw_(std::make_unique<AgwSpotLink>())
    , timer_(new QTimer(this))
{
    // A TNC whose port went away (a USB adapter pulled) shows as a closed
    // port, as after Close Port.
    connect(tnc_, &TncSpotLink::lost, this, [this] {
        // When the TNC is not the chosen source, its lost port is closed quietly, with no pane
        // notice and no loss signal.
        if (isSource("TNC"))
            lose(Tnc);
        else
            tnc_->close();
    });
    telnet_ = new TelnetLink(
        {[this](const QString& chunk) {
             // Telnet chunks may split lines; telnetIntake_ joins them, appends whole lines to
             // pane_ and forwards any spots.
             telnetIntake_.take(
                 chunk, pane_, listDxOnly_,
                 [this](const QString& f, const QString& c, const QString& l) {
                     ForwardSpot(f, c, l);
                 },
                 [this] { emit paneChanged(); });
         },
         [this](int number) {
             // Reported once per connection, never after our own close.
             const bool wasUp = up_[Telnet];
             up_[Telnet] = false;
             pane_.appendOnNewLine(winsockErrorText(number));
             closePort();
             emit telnetFailed(number);
             if (wasUp) {
                 lostTold_[Telnet] = true;
                 emit linkLost(linkName(Telnet));
             }
         },
         [this] { up(Telnet); }},
        this);
    connect(agwEngine_, &AgwEngine::registered, this, [this](bool ok) {
        // A registration answer is ignored when none is awaited or the source has changed since it
        // was asked for.
        if (!agwAwaiting_ || !isSource("AGW Packet Engine"))
            return;
        agwAwaiting_ = false;
        if (ok) {
            // The tick starts only after a successful registration; a refusal leaves the intake
            // stopped.
            startIntake();
            up(Agw);
        }
        emit agwRegistered(ok);
    });
    connect(agwEngine_, &AgwEngine::linkLost, this, [this] {
        if (isSource("AGW Packet Engine"))
            lose(Agw);
    });
    timer_->setObjectName(QStringLiteral("SpotFeedTick"));
    timer_->setInterval(TickMs);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
}

SpotFeed::~SpotFeed() = default;

bool SpotFeed::isSource(const char* name) const
{
    return source_.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------
// The intake

void SpotFeed::startIntake()
{
    timer_->start();
}

void SpotFeed::stopIntake()
{
    timer_->stop();
}

bool SpotFeed::intakeRunning() const
{
    return timer_->isActive();
}

void SpotFeed::tick()
{
    // A tick that begins while another is still running returns at once, so the pane and link
    // state are never worked on twice over.
    if (busy_ > 0)
        return;
    ++busy_;
    if (isSource("TNC") && tnc_->ReadTNCInput()) {
        const int taken = tnc_->splitLines(
            pane_, listDxOnly_,
            [this](const QString& f, const QString& c, const QString& l) { ForwardSpot(f, c, l); });
        if (taken > 0)
            emit paneChanged();
    }
    if (isSource("AGW Packet Engine")) {
        AgwSpotEvents events;
        events.forward = [this](const QString& f, const QString& c, const QString& l) {
            ForwardSpot(f, c, l);
        };
        events.paneChanged = [this] { emit paneChanged(); };
        events.connected = [this](const QString& call) { emit agwConnected(call); };
        events.disconnected = [this](const QString& call) { emit agwDisconnected(call); };
        agw_->PollAGWFrames(*agwEngine_, pane_, listDxOnly_, events);
    }
    // The counter counts ticks since the last spot. ForwardSpot sets it back to 0, so with
    // BandMapRefreshTicks at N, the refresh fires on the (N+1)th quiet tick.
    labelUpdateTimeCounter_ += 1;
    if (labelUpdateTimeCounter_ > BandMapRefreshTicks) {
        labelUpdateTimeCounter_ = 0;
        emit bandMapRefreshDue();
    }
    --busy_;
}

void SpotFeed::ForwardSpot(const QString& frequency, const QString& call, const QString& line)
{
    labelUpdateTimeCounter_ = 0;
    // The first three characters are dropped, and min keeps mid() inside short lines. For example,
    // "ab cdef" gives "cdef", and a two-character line gives an empty string.
    emit spot(frequency, call, trimBlanks(QStringView(line).mid(std::min<qsizetype>(3, line.size()))));
}

// ---------------------------------------------------------------------------
// The TNC link

bool SpotFeed::openTnc(const TncSettings& settings)
{
    // The port is recorded before opening, so linkName shows it even if the open fails.
    tncPort_ = settings.CommPortNumber;
    up_[Tnc] = tnc_->open(settings);
    if (up_[Tnc])
        up(Tnc);
    return up_[Tnc];
}

bool SpotFeed::tncOpen() const
{
    return tnc_->isOpen();
}

void SpotFeed::closeTnc()
{
    up_[Tnc] = false;
    tnc_->close();
}

void SpotFeed::resetTnc()
{
    tnc_->reset();
}

QString SpotFeed::tncPermissionText() const
{
    return tnc_->permissionText();
}

bool SpotFeed::sendTncLine(const QString& text)
{
    return tnc_->sendLine(text);
}

bool SpotFeed::sendTncCommandCharacter(char c)
{
    return tnc_->sendCommandCharacter(c);
}

// ---------------------------------------------------------------------------
// The Telnet link

QString SpotFeed::connectTelnet(const QString& host, const QString& portText)
{
    // A fresh connection must not join a partial line left over from the last one.
    telnetIntake_.reset();
    up_[Telnet] = false;
    // This feeds linkName; " host " with "7300" becomes "host:7300".
    telnetTarget_ = host.trimmed() + u':' + portText.trimmed();
    return telnet_->connectTo(host, portText);
}

bool SpotFeed::telnetConnected() const
{
    return telnet_->isConnected();
}

bool SpotFeed::sendTelnetLine(const QString& text)
{
    return telnet_->sendLine(text);
}

void SpotFeed::closeTelnet()
{
    up_[Telnet] = false;
    telnet_->close();
}

// ---------------------------------------------------------------------------
// The AGW Packet Engine link

bool SpotFeed::startAgw(const QString& ownCall, const QString& caption)
{
    if (!agw_->startRegistration(*agwEngine_, ownCall, AgwSpotLink::registrationTitle(caption)))
        return false;
    // The registered() handler acts only while this flag is set.
    agwAwaiting_ = true; // answered through registered()
    return true;
}

bool SpotFeed::sendAgwText(const QString& text)
{
    return agw_->sendText(text, *agwEngine_);
}

const QString& SpotFeed::connectedCall() const
{
    return agw_->ConnectedCall;
}

bool SpotFeed::closeAgw()
{
    agwAwaiting_ = false;
    up_[Agw] = false;
    // When a station is connected, a 'd' frame is sent to it before the engine closes, and the
    // return value tells the caller that a disconnect happened.
    const bool connected = !agw_->ConnectedCall.isEmpty();
    if (connected) {
        agwEngine_->putData(agw_->ConnectedCall, QString(), 'd');
        agw_->ConnectedCall.clear();
    }
    agwEngine_->close();
    return connected;
}

void SpotFeed::dropAgw()
{
    up_[Agw] = false;
    agwEngine_->close();
}

void SpotFeed::closePort()
{
    hold();
    // The notice follows a blank line, whatever the pane last ended with.
    pane_.append(kCrLf2 + QStringLiteral("** Port Closed **"));
    emit paneChanged();
    // Every link is closed whatever the source. Only the AGW teardown depends on it, and its
    // result goes to portClosed.
    closeTnc();
    closeTelnet();
    const bool disconnected = isSource("AGW Packet Engine") && closeAgw();
    stopIntake();
    release();
    emit portClosed(disconnected);
}

void SpotFeed::closeAll()
{
    // Unlike closePort, this adds no pane notice and emits no signals.
    agwAwaiting_ = false;
    up_[Tnc] = up_[Telnet] = up_[Agw] = false;
    if (!agw_->ConnectedCall.isEmpty())
        agwEngine_->putData(agw_->ConnectedCall, QString(), 'd');
    if (isSource("AGW Packet Engine"))
        agwEngine_->close();
    timer_->stop();
    tnc_->close();
    telnet_->close();
    // The next session starts as new: no station connected, no part of a
    // line kept, the band map count from 0.
    *agw_ = AgwSpotLink{};
    labelUpdateTimeCounter_ = 0;
}

// ---------------------------------------------------------------------------
// Losses

QString SpotFeed::linkName(Link link) const
{
    switch (link) {
    case Tnc: return QStringLiteral("TNC on port %1").arg(tncPort_);
    case Telnet: return QStringLiteral("Telnet cluster %1").arg(telnetTarget_);
    default: return QStringLiteral("AGW Packet Engine");
    }
}

void SpotFeed::lose(Link link)
{
    // Read before closePort clears the flag: a link that never came up closes without linkLost.
    const bool wasUp = up_[link];
    closePort();
    if (!wasUp)
        return;
    lostTold_[link] = true;
    emit linkLost(linkName(link));
}

void SpotFeed::up(Link link)
{
    up_[link] = true;
    // The first successful open stays silent; linkBack follows only a reported loss.
    if (!lostTold_[link])
        return;
    lostTold_[link] = false;
    emit linkBack(linkName(link));
}

} // namespace zq
