#include "spots/SpotFeed.h"

#include "platform/AgwEngine.h"
#include "spots/AgwSpotLink.h"
#include "spots/TncSpotLink.h"

#include <QTimer>
#include <algorithm>

namespace zq {

SpotFeed::SpotFeed(QObject* parent)
    : QObject(parent)
    , tnc_(new TncSpotLink(this))
    , agwEngine_(new AgwEngine(this))
    , agw_(std::make_unique<AgwSpotLink>())
    , timer_(new QTimer(this))
{
    connect(tnc_, &TncSpotLink::lost, this, &SpotFeed::tncLost);
    telnet_ = new TelnetLink(
        {[this](const QString& chunk) {
             telnetIntake_.take(
                 chunk, pane_, listDxOnly_,
                 [this](const QString& f, const QString& c, const QString& l) { forward(f, c, l); },
                 [this] { emit paneChanged(); });
         },
         [this](int number) { emit telnetFailed(number); }},
        this);
    connect(agwEngine_, &AgwEngine::registered, this, [this](bool ok) {
        if (!agwAwaiting_ || !isSource("AGW Packet Engine"))
            return;
        agwAwaiting_ = false;
        if (ok)
            startIntake();
        emit agwRegistered(ok);
    });
    connect(agwEngine_, &AgwEngine::linkLost, this, &SpotFeed::agwLinkLost);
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
    if (busy_ > 0)
        return;
    ++busy_;
    if (isSource("TNC") && tnc_->ReadTNCInput()) {
        const int taken = tnc_->splitLines(
            pane_, listDxOnly_,
            [this](const QString& f, const QString& c, const QString& l) { forward(f, c, l); });
        if (taken > 0)
            emit paneChanged();
    }
    if (isSource("AGW Packet Engine")) {
        AgwSpotEvents events;
        events.forward = [this](const QString& f, const QString& c, const QString& l) {
            forward(f, c, l);
        };
        events.paneChanged = [this] { emit paneChanged(); };
        events.connected = [this](const QString& call) { emit agwConnected(call); };
        events.disconnected = [this](const QString& call) { emit agwDisconnected(call); };
        agw_->poll(*agwEngine_, pane_, listDxOnly_, events);
    }
    labelUpdateTimeCounter_ += 1;
    if (labelUpdateTimeCounter_ > BandMapRefreshTicks) {
        labelUpdateTimeCounter_ = 0;
        emit bandMapRefreshDue();
    }
    --busy_;
}

void SpotFeed::forward(const QString& frequency, const QString& call, const QString& line)
{
    labelUpdateTimeCounter_ = 0;
    emit spot(frequency, call, trimBlanks(QStringView(line).mid(std::min<qsizetype>(3, line.size()))));
}

// ---------------------------------------------------------------------------
// The TNC link

bool SpotFeed::openTnc(const TncSettings& settings)
{
    return tnc_->open(settings);
}

bool SpotFeed::tncOpen() const
{
    return tnc_->isOpen();
}

void SpotFeed::closeTnc()
{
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
    telnetIntake_.reset();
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
    telnet_->close();
}

// ---------------------------------------------------------------------------
// The AGW Packet Engine link

bool SpotFeed::startAgw(const QString& ownCall, const QString& caption)
{
    if (!agw_->startRegistration(*agwEngine_, ownCall, AgwSpotLink::registrationTitle(caption)))
        return false;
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
    agwEngine_->close();
}

void SpotFeed::closeAll()
{
    if (!agw_->ConnectedCall.isEmpty())
        agwEngine_->putData(agw_->ConnectedCall, QString(), 'd');
    if (isSource("AGW Packet Engine"))
        agwEngine_->close();
    timer_->stop();
    tnc_->close();
    telnet_->close();
}

} // namespace zq
