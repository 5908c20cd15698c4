#include "keying/VoiceKeyer.h"

#include "keying/MorseCode.h"
#include "platform/ComPorts.h"
#include "platform/EventHold.h"
#include "platform/Folders.h"
#include "platform/KeyingPorts.h"
#include "platform/PortAccess.h"
#include "platform/QuotedText.h"
#include "platform/SafeFile.h"
#include "platform/WaveDevice.h"

#include <QFileInfo>
#include <QTimer>

namespace zq {

namespace {

const QString kInvalidPttPort = QStringLiteral(
    "The port you have selected for Phone keying is invalid.  Please select another or enter 0 "
    "for none.");
const QString kSoundBack = QStringLiteral("The sound output works again.");

} // namespace

std::optional<double> phoneBoxNumber(const QString& text)
{
    if (const auto n = boxNumber(text.trimmed()))
        return n;
    if (const auto h = parsePortAddress(text.trimmed()))
        return static_cast<double>(*h);
    return std::nullopt;
}

namespace {
VoiceKeyer* registeredVoiceKeyer = nullptr;
} // namespace

VoiceKeyer& VoiceKeyer::instance()
{
    if (!registeredVoiceKeyer)
        qFatal("The voice keyer was used before the station made it.");
    return *registeredVoiceKeyer;
}

void VoiceKeyer::setInstance(VoiceKeyer* keyer)
{
    registeredVoiceKeyer = keyer;
}

VoiceKeyer::~VoiceKeyer() = default;

VoiceKeyer::VoiceKeyer()
{
    tmrRepeat_ = new QTimer(this);
    tmrRepeat_->setInterval(0);
    connect(tmrRepeat_, &QTimer::timeout, this, [this] { tmrRepeat_Timer(); });
}

WaveDevice& VoiceKeyer::device()
{
    // Made on first use; close() ends it.
    if (!device_) {
        device_ = new WaveDevice(this);
        device_->setPlaybackMargin(PttPlaybackMargin);
        watchOutput(*device_);
        // The device's end releases PTT.  Queued: a Close that a new
        // message's key sends ends the last playback, and by then the new
        // one plays, so PTT stays keyed.
        connect(device_, &WaveDevice::playbackEnded, this, [this] { playbackEnded(); },
                Qt::QueuedConnection);
    }
    return *device_;
}

WaveDevice& VoiceKeyer::promptDevice()
{
    if (!prompt_) {
        prompt_ = new WaveDevice(this);
        watchOutput(*prompt_);
        connect(prompt_, &WaveDevice::playbackEnded, this, &VoiceKeyer::promptEnded);
    }
    return *prompt_;
}

void VoiceKeyer::watchOutput(WaveDevice& device)
{
    // Both devices play through the one sound output.
    connect(&device, &WaveDevice::outputFailed, this, &VoiceKeyer::soundFailed);
    connect(&device, &WaveDevice::playbackHeard, this, &VoiceKeyer::soundWorks);
}

void VoiceKeyer::soundFailed(const QString& reason)
{
    // Nothing repeats into an output that fails; PTT drops with the end of
    // the playback it ended (or the end of the key that played nothing).
    endRepeat();
    if (soundLost_)
        return;
    soundLost_ = true;
    emit deviceFailed(reason);
}

void VoiceKeyer::soundWorks()
{
    if (!soundLost_)
        return;
    soundLost_ = false;
    emit deviceBack(kSoundBack);
}

void VoiceKeyer::applySettings(const PhoneSettingsRead& read)
{
    const PhoneSettings& s = read.settings;
    const int n = read.valuesRead;
    VoiceSettings v = settings_;
    for (int i = waveline::Text1; i <= waveline::Text9 && i <= n; ++i)
        v.files[static_cast<size_t>(i)] = s.Text[static_cast<size_t>(i)];
    if (n >= waveline::Text10)
        v.pttPort = s.Text[10];
    if (n >= waveline::PttLine && s.PttLine >= 0 && s.PttLine <= 2)
        v.pttLine = s.PttLine;
    if (n >= waveline::txtPHLoop) {
        v.repeatPause = s.txtPHLoop;
        setRepeatIntervalMs(s.repeatIntervalMs);
    }
    if (n >= waveline::Text11)
        v.parallelAddress = s.Text[11];
    settings_ = v;
}

WaveSettingsLoad LoadWaveSettings()
{
    const QString path = Folders::workingFile(QStringLiteral("wave2.txt"));
    if (!QFileInfo(path).isFile())
        return WaveSettingsLoad::Missing;
    const auto content = readWholeFile(path, nullptr, kMaxSettingsFileBytes);
    if (!content)
        return WaveSettingsLoad::Failed;
    const PhoneSettingsRead read = parsePhoneSettings(*content);
    VoiceKeyer::instance().applySettings(read);
    return read.complete ? WaveSettingsLoad::Ok : WaveSettingsLoad::Failed;
}

void VoiceKeyer::setRepeatIntervalMs(int ms)
{
    tmrRepeat_->setInterval(ms);
}

int VoiceKeyer::repeatIntervalMs() const
{
    return tmrRepeat_->interval();
}

bool VoiceKeyer::repeatPending() const
{
    return tmrRepeat_->isActive();
}

bool VoiceKeyer::isPlaying() const
{
    return device_ && device_->isPlaying();
}

QString VoiceKeyer::fileName() const
{
    return device_ ? device_->FileName : QString();
}

void VoiceKeyer::stop()
{
    if (device_)
        device_->Command(QStringLiteral("Stop"));
}

void VoiceKeyer::endRepeat()
{
    repeatActive_ = false;
    tmrRepeat_->stop();
}

void VoiceKeyer::close()
{
    awaitingEnd_ = false;
    repeatActive_ = false;
    soundLost_ = false;
    pttLost_ = false;
    tmrRepeat_->stop();
    releasePtt();
    KeyingPorts::instance().release(KeyingOwner::Ptt);
    KeyingPorts::instance().release(KeyingOwner::PttParallel);
    if (device_) {
        WaveDevice* d = device_;
        device_ = nullptr;
        d->Command(QStringLiteral("Close"));
        d->deleteLater();
    }
    // The next set-up starts from the design values.
    settings_ = VoiceSettings{};
    tmrRepeat_->setInterval(0);
}

// ---------------------------------------------------------------------------
// Playing a message

void VoiceKeyer::releasePtt()
{
    // The lines raised at keying, whatever the settings say now; a line
    // another keyer took meanwhile was dropped when it was closed.
    std::vector<Raised> raised;
    raised.swap(raised_);
    for (const Raised& r : raised)
        r.line->up(r.signal);
}

void VoiceKeyer::remember(const std::shared_ptr<KeyLine>& line, KeySignal s)
{
    for (const Raised& r : raised_)
        if (r.line == line && r.signal == s)
            return;
    raised_.push_back({line, s});
}

void VoiceKeyer::awaitEnd()
{
    awaitingEnd_ = true;
    // A playback that did not start ends now, from the event loop.
    if (!device().isPlaying())
        QMetaObject::invokeMethod(this, [this] { playbackEnded(); }, Qt::QueuedConnection);
}

void VoiceKeyer::FKeyPhone(int& KeyCode)
{
    if (KeyCode < 112 || KeyCode > 120)
        return;
    WaveDevice& dev = device();
    dev.Command(QStringLiteral("Close"));
    if (KeyCode == 112) {
        const auto pause = phoneBoxNumber(settings_.repeatPause);
        if (!pause)
            return; // a failure: F1 plays nothing
        if (*pause > 0)
            repeatActive_ = true;
    }
    dev.FileName = settings_.files[static_cast<size_t>(KeyCode - 111)];
    if (dev.FileName.trimmed().isEmpty())
        return; // the end of the stopped message releases PTT

    const auto port = phoneBoxNumber(settings_.pttPort);
    if (!port)
        return; // a failure: no key plays
    KeyingPorts& ports = KeyingPorts::instance();
    auto keyFailed = [this] {
        // Nothing may stay keyed: drop what was raised, and end as a
        // playback would.
        releasePtt();
        awaitEnd();
    };
    // A PTT line whose device refuses the change: the message is not sent,
    // the repeat ends, and it is said (once, until a line keys again).
    auto lineRefused = [this, &keyFailed](const QString& line) {
        endRepeat();
        keyFailed();
        if (!pttLost_) {
            pttLost_ = true;
            emit deviceFailed(
                QStringLiteral("The PTT line (%1) cannot be keyed: the message was not sent.")
                    .arg(line));
        }
    };
    if (*port > 0) {
        if (!ports.line(KeyingOwner::Ptt))
            PhoneSetup();
        if (auto line = ports.line(KeyingOwner::Ptt)) {
            const KeySignal s = settings_.pttLine == 1 ? KeySignal::Dtr : KeySignal::Rts;
            if (!line->down(s)) {
                lineRefused(QStringLiteral("serial port %1, %2 line")
                                .arg(line->port().serialPort)
                                .arg(s == KeySignal::Dtr ? QStringLiteral("DTR")
                                                         : QStringLiteral("RTS")));
                return;
            }
            remember(line, s);
        }
    }
    if (settings_.pttLine == 2) {
        const QString address = settings_.parallelAddress.trimmed();
        if (!parsePortAddress(address)) {
            keyFailed();
            return;
        }
        auto line = ports.line(KeyingOwner::PttParallel);
        if (!line || line->port().parallelAddress != address)
            line = ports.claimLine(KeyingOwner::PttParallel, KeyLinePort::parallel(address));
        if (!line) {
            keyFailed();
            return;
        }
        if (!line->down(KeySignal::Rts)) {
            lineRefused(QStringLiteral("parallel port %1").arg(address));
            return;
        }
        remember(line, KeySignal::Rts);
    }
    if (pttLost_ && !raised_.empty()) {
        pttLost_ = false;
        emit deviceBack(QStringLiteral("The PTT line works again."));
    }
    dev.Command(QStringLiteral("Open"));
    dev.Command(QStringLiteral("Play"));
    awaitEnd();
}

void VoiceKeyer::playbackEnded()
{
    if (!awaitingEnd_ || isPlaying())
        return;
    awaitingEnd_ = false;
    releasePtt();
    if (repeatActive_ && tmrRepeat_->interval() > 0)
        tmrRepeat_->start();
}

void VoiceKeyer::tmrRepeat_Timer()
{
    tmrRepeat_->stop();
    int f1 = 112;
    FKeyPhone(f1);
}

// ---------------------------------------------------------------------------
// The PTT port

void VoiceKeyer::reportInvalidPort(const QString& permission)
{
    emit invalidPort(withPortPermission(kInvalidPttPort, permission));
}

void VoiceKeyer::PhoneSetup()
{
    const auto n = phoneBoxNumber(settings_.pttPort);
    if (n && *n <= 0)
        return; // no port wanted; an open PTT port stays open
    // Claiming closes a serial CW key line and the WinKeyer, whatever their
    // port, and the keyer's own serial port; a parallel line stays.
    bool opened = false;
    QString permission;
    if (n && *n < 1e6) {
        const int port = static_cast<int>(roundHalfEven(*n));
        opened = KeyingPorts::instance().claimLine(KeyingOwner::Ptt, KeyLinePort::serial(port),
                                                   nullptr, &permission)
            != nullptr;
    }
    if (!opened) {
        KeyingPorts::instance().release(KeyingOwner::Ptt);
        reportInvalidPort(permission);
    }
}

// ---------------------------------------------------------------------------
// Voice navigation's prompts

void VoiceKeyer::playPrompt(const QString& path)
{
    WaveDevice& dev = promptDevice();
    dev.Command(QStringLiteral("Close"));
    dev.FileName = path;
    if (dev.FileName.trimmed().isEmpty())
        return;
    dev.Command(QStringLiteral("Open"));
    dev.Command(QStringLiteral("Play"));
}

bool VoiceKeyer::promptPlaying() const
{
    return prompt_ && prompt_->isPlaying();
}

QString VoiceKeyer::promptFileName() const
{
    return prompt_ ? prompt_->FileName : QString();
}

std::chrono::milliseconds VoiceKeyer::promptLength() const
{
    return prompt_ ? prompt_->fileLength() : std::chrono::milliseconds(0);
}

void VoiceKeyer::waitForPromptEnd(std::chrono::milliseconds limit)
{
    if (!promptPlaying())
        return;
    EventHold::waitFor(prompt_, &WaveDevice::playbackEnded, limit);
}

void VoiceKeyer::stopPrompt()
{
    if (prompt_)
        prompt_->Command(QStringLiteral("Close"));
}

void VoiceKeyer::closePrompt()
{
    if (prompt_) {
        WaveDevice* d = prompt_;
        prompt_ = nullptr;
        d->Command(QStringLiteral("Close"));
        d->deleteLater();
    }
}

} // namespace zq
