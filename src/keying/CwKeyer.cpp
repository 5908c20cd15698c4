#include "keying/CwKeyer.h"

#include "keying/CntyAbbCW.h"
#include "keying/KeyerSettings.h"
#include "keying/KeyingState.h"
#include "keying/MorseCode.h"
#include "platform/EventHold.h"
#include "platform/InnerLoop.h"
#include "platform/KeyingPorts.h"
#include "platform/Folders.h"
#include "platform/PortAccess.h"
#include "platform/QuotedText.h"
#include "platform/SafeFile.h"
#include "platform/SettingsStore.h"
#include "platform/WinKeyer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <cmath>

namespace zq {

namespace {

constexpr int kPaceMs = 10; // WinKeyer: between characters, and between status polls

const QString kInvalidPortText = QStringLiteral(
    "The port you have selected for CW keying is invalid.  Please select another or enter 0 "
    "for none.");

const QString kKeyLineBack = QStringLiteral("The CW key line works again.");

// The key line as the operator knows it: "serial port 1, RTS line".
QString keyLineName(uint8_t method, const CwLineSettings& line)
{
    if (method == 3)
        return QStringLiteral("parallel port %1").arg(line.parallelAddress.trimmed());
    return QStringLiteral("serial port %1, %2 line")
        .arg(line.serialPort.trimmed(), method == 2 ? QStringLiteral("DTR") : QStringLiteral("RTS"));
}

} // namespace

namespace {
CwKeyer* registeredCwKeyer = nullptr;
} // namespace

CwKeyer& CwKeyer::instance()
{
    if (!registeredCwKeyer)
        qFatal("The CW keyer was used before the station made it.");
    return *registeredCwKeyer;
}

void CwKeyer::setInstance(CwKeyer* keyer)
{
    registeredCwKeyer = keyer;
}

CwKeyer::~CwKeyer() = default;

CwKeyer::CwKeyer()
{
    tmrRepeat_ = new QTimer(this);
    tmrRepeat_->setInterval(0);
    // A coarse timer may fire 5 % early or late: seconds off the delay.
    tmrRepeat_->setTimerType(Qt::PreciseTimer);
    connect(tmrRepeat_, &QTimer::timeout, this, [this] { tmrRepeat_Timer(); });
    repeatLead_ = new QTimer(this);
    repeatLead_->setSingleShot(true);
    repeatLead_->setTimerType(Qt::PreciseTimer);
    connect(repeatLead_, &QTimer::timeout, this, [this] { startRepeat(0); });

    pumpTimer_ = new QTimer(this);
    pumpTimer_->setSingleShot(true);
    pumpTimer_->setTimerType(Qt::PreciseTimer);
    connect(pumpTimer_, &QTimer::timeout, this, [this] { pumpStep(); });
    connect(&WinKeyerLink::instance(), &WinKeyerLink::failed, this, [this] { onLinkFailed(); });
    connect(this, &CwKeyer::winKeyerTransmitEnded, this, &CwKeyer::onWinKeyerTransmitEnded);
}

MorseKeyer& CwKeyer::morse()
{
    // Made on first use, on the keying clock in force then; close() ends it.
    if (!keyer_) {
        keyer_ = new MorseKeyer(buffer_, this);
        keyer_->needLine = [this](const MorseSettings& s) { return lineForKeying(s); };
        keyer_->exclamation = [this] { logActiveContact(); };
        keyer_->characterDone = [this] { echoBuffer(); };
        keyer_->lineFailed = [this] { onLineFailed(); };
        pushSettings();
    }
    return *keyer_;
}

void CwKeyer::close()
{
    tmrRepeat_->stop();
    repeatLead_->stop();
    repeatAfterHandOver_ = false;
    if (keyer_) {
        MorseKeyer* k = keyer_;
        keyer_ = nullptr;
        k->abort();
        // A drain that the abort ends may still be on the stack.
        InnerLoop::deleteWhenOutermost(k);
    }
    KeyingPorts::instance().release(KeyingOwner::CwKeyLine);
    buffer_.clear();
    sendingBusy_ = false;
    repeatActive_ = false;
    // The next set-up starts from the design values.
    line_ = CwLineSettings{};
    messages_.fill(QString());
    repeatDelay_ = QStringLiteral("0");
    tmrRepeat_->setInterval(0);
    echo_ = true;
    invalidPortReported_ = false;
    sendFailed_ = false;
    lineFailed_ = false;
    keyLineLost_ = false;
}

// ---------------------------------------------------------------------------
// Set-up

void CwKeyer::setLineSettings(const CwLineSettings& s)
{
    line_ = s;
    pushSettings();
}

void CwKeyer::setKeyingMethod(uint8_t method)
{
    KeyingState::instance().CwKeyingMethod = method;
    pushSettings();
}

void CwKeyer::setSpeed(const QString& wpm)
{
    if (wpm == line_.wpm)
        return;
    line_.wpm = wpm;
    pushSettings();
    const KeyingState& ks = KeyingState::instance();
    const auto n = boxNumber(wpm);
    if (n && *n > 4 && *n < 100 && ks.WinKeyerOpen != 0 && ks.CwKeyingMethod == 5)
        wk_wpm(static_cast<uint8_t>(roundHalfEven(*n)));
    emit speedChanged(wpm);
}

void CwKeyer::speedUp()
{
    if (const auto t = steppedNumber(line_.wpm, 1))
        setSpeed(*t);
}

void CwKeyer::speedDown()
{
    if (const auto t = steppedNumber(line_.wpm, -1))
        setSpeed(*t);
}

bool CwKeyer::takeBackLastCharacter()
{
    if (buffer_.isEmpty())
        return false;
    buffer_.chop(1);
    return true;
}

void CwKeyer::setMessage(int box, const QString& text)
{
    if (box >= 1 && box < static_cast<int>(messages_.size()))
        messages_[static_cast<size_t>(box)] = text;
}

void CwKeyer::setRepeatDelay(const QString& seconds)
{
    repeatDelay_ = seconds;
}

void CwKeyer::applySettings(const CwSettingsRead& read)
{
    const CwSettings& s = read.settings;
    const int n = read.valuesRead;
    CwLineSettings line = line_;
    for (int i = cwline::Text1; i <= cwline::Text13 && i <= n; ++i) {
        if (i == cwline::Text10)
            line.serialPort = s.Text[10];
        else if (i == cwline::Text11)
            line.wpm = s.Text[11];
        else
            setMessage(i, s.Text[static_cast<size_t>(i)]);
    }
    if (n >= cwline::txtSpace)
        line.space = s.txtSpace;
    if (n >= cwline::CwKeyingMethod)
        KeyingState::instance().CwKeyingMethod = s.CwKeyingMethod;
    if (n >= cwline::Text14)
        line.parallelAddress = s.Text[14];
    if (n >= cwline::Check1)
        echo_ = s.Check1 != 0;
    if (n >= cwline::txtCWLoop)
        repeatDelay_ = s.txtCWLoop;
    if (read.complete)
        setRepeatIntervalMs(s.repeatIntervalMs);
    const bool speedChangedNow = line.wpm != line_.wpm;
    setLineSettings(line);
    if (speedChangedNow)
        emit speedChanged(line_.wpm);
}

CwSettings CwKeyer::settings() const
{
    CwSettings s;
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13})
        s.Text[static_cast<size_t>(i)] = messages_[static_cast<size_t>(i)];
    s.Text[10] = line_.serialPort;
    s.Text[11] = line_.wpm;
    s.Text[14] = line_.parallelAddress;
    s.txtSpace = line_.space;
    s.CwKeyingMethod = KeyingState::instance().CwKeyingMethod;
    s.Check1 = echo_ ? 1 : 0;
    s.txtCWLoop = repeatDelay_;
    s.repeatIntervalMs = repeatIntervalMs();
    return s;
}

void ReadCWSettings()
{
    // The timing method and the Loop method's calibration, from the
    // per-user settings; an absent key leaves "Timer" and no calibration.
    CwKeyer& keyer = CwKeyer::instance();
    CwLineSettings line = keyer.lineSettings();
    if (const auto n = boxNumber(GetSetting(QStringLiteral("UserCWLoopOffset"))))
        line.loopsPer60ms = *n;
    const QString timing = GetSetting(QStringLiteral("UserCWSelection"));
    if (timing == QLatin1String("Timer")) {
        line.timing = CwTiming::Timer;
    } else if (timing == QLatin1String("Sleep")) {
        line.timing = CwTiming::Sleep;
    } else if (timing == QLatin1String("Loop")) {
        line.timing = CwTiming::Loop;
        // Not calibrated yet: timed on this computer now.
        if (line.loopsPer60ms == 0)
            line.loopsPer60ms = MorseKeyer::calibrateLoop().value_or(kCalibrationPasses);
    }
    keyer.setLineSettings(line);

    const QString path = Folders::workingFile(QStringLiteral("cw.txt"));
    if (!QFileInfo(path).isFile())
        return;
    const auto content = readWholeFile(path, nullptr, kMaxSettingsFileBytes);
    if (!content)
        return;
    const CwSettingsRead read = parseCwSettings(*content);
    if (read.valuesRead > 0)
        keyer.applySettings(read);
}

void CwKeyer::setRepeatIntervalMs(int ms)
{
    tmrRepeat_->setInterval(ms);
}

int CwKeyer::repeatIntervalMs() const
{
    return tmrRepeat_->interval();
}

bool CwKeyer::repeatPending() const
{
    return tmrRepeat_->isActive() || repeatLead_->isActive();
}

bool CwKeyer::owesExclamation()
{
    return keyer_ && keyer_->owesExclamation();
}

void CwKeyer::pushSettings()
{
    if (!keyer_)
        return; // taken when the keyer is made
    MorseSettings s;
    s.method = KeyingState::instance().CwKeyingMethod;
    s.wpm = boxNumber(line_.wpm);
    s.space = boxNumber(line_.space);
    s.timing = line_.timing;
    s.loopsPer60ms = line_.loopsPer60ms;
    s.port = s.lineKind() == KeyLinePort::Kind::Parallel ? line_.parallelAddress : line_.serialPort;
    keyer_->setSettings(s);
}

// ---------------------------------------------------------------------------
// The key line

void CwKeyer::reportInvalidPort(const QString& permission)
{
    emit invalidPort(withPortPermission(kInvalidPortText, permission));
}

void CwKeyer::sayFailed(bool& lost, const QString& text)
{
    if (lost)
        return;
    lost = true;
    emit deviceFailed(text);
}

void CwKeyer::sayBack(bool& lost, const QString& text)
{
    if (!lost)
        return;
    lost = false;
    emit deviceBack(text);
}

void CwKeyer::onLineFailed()
{
    // The drain keys nothing more and is a failure; the repeat ends.
    lineFailed_ = true;
    repeatActive_ = false;
    tmrRepeat_->stop();
    repeatLead_->stop();
    sayFailed(keyLineLost_,
              QStringLiteral("The CW key line (%1) cannot be keyed: nothing was sent.")
                  .arg(keyLineName(KeyingState::instance().CwKeyingMethod, line_)));
}

void CwKeyer::logActiveContact()
{
    // While the program holds for a spoken prompt, right after it.
    QPointer<CwKeyer> self(this);
    EventHold::runAfter([self] {
        if (self)
            emit self->exclamationReached();
    });
}

bool CwKeyer::CWSetup()
{
    KeyingPorts& ports = KeyingPorts::instance();
    ports.release(KeyingOwner::CwKeyLine);
    const auto n = boxNumber(line_.serialPort);
    if (n && *n <= 0)
        return true; // no port wanted
    bool opened = false;
    QString permission;
    if (n && *n < 1e6) {
        const int port = static_cast<int>(roundHalfEven(*n));
        opened = ports.claimLine(KeyingOwner::CwKeyLine, KeyLinePort::serial(port), nullptr,
                                 &permission)
                 != nullptr;
    }
    if (!opened)
        reportInvalidPort(permission);
    return opened;
}

MorseKeyer::LineAnswer CwKeyer::lineForKeying(const MorseSettings& s)
{
    KeyingPorts& ports = KeyingPorts::instance();
    const KeyLinePort::Kind kind = s.lineKind();
    auto held = [&]() -> std::shared_ptr<KeyLine> {
        auto l = ports.line(KeyingOwner::CwKeyLine);
        if (l && l->port().kind == kind
            && (kind != KeyLinePort::Kind::Parallel
                || l->port().parallelAddress == line_.parallelAddress))
            return l;
        return nullptr;
    };
    if (auto l = held())
        return {l, false};
    if (invalidPortReported_)
        return {nullptr, true};

    if (kind == KeyLinePort::Kind::Serial) {
        const auto n = boxNumber(line_.serialPort);
        if (n && *n <= 0) {
            ports.release(KeyingOwner::CwKeyLine);
            return {nullptr, false}; // port "0": timed, no line
        }
        invalidPortReported_ = !CWSetup();
    } else {
        QString permission;
        const auto line = ports.claimLine(KeyingOwner::CwKeyLine,
                                          KeyLinePort::parallel(line_.parallelAddress), nullptr,
                                          &permission);
        if (!line) {
            invalidPortReported_ = true;
            reportInvalidPort(permission);
        }
    }
    // The operator may have put the port right while the set-up was shown.
    if (auto l = held())
        return {l, false};
    return {nullptr, true};
}

// ---------------------------------------------------------------------------
// Message keys and the send buffer

void CwKeyer::FKeyCW(int& KeyCode)
{
    KeyingState& ks = KeyingState::instance();
    buffer_.clear();
    // The repeat of the sending this one replaces waits for this one's end.
    repeatLead_->stop();
    if (ks.CwKeyingMethod != 0) {
        QString message;
        if (KeyCode >= 112 && KeyCode <= 120)
            message = messages_[static_cast<size_t>(KeyCode - 111)];
        else if (KeyCode == 124)
            message = messages_[12];
        else if (KeyCode == 122)
            message = messages_[13];
        if (KeyCode == 112) {
            const auto delay = boxNumber(repeatDelay_);
            if (!delay)
                return; // a failure: nothing sent, no events run
            if (*delay > 0) {
                repeatActive_ = true;
                if (tmrRepeat_->interval() <= 0)
                    tmrRepeat_->setInterval(repeatDelayMs(static_cast<int>(std::min(*delay, 1e9))));
            }
        }
        if (!message.isEmpty()) {
            buffer_ = ExpandCwMacros(message, ks);
            LoopThroughCWBuffer();
        }
    }
    QCoreApplication::processEvents();
}

void CwKeyer::tmrRepeat_Timer()
{
    tmrRepeat_->stop();
    int f1 = 112;
    FKeyCW(f1);
}

void CwKeyer::endRepeat()
{
    if (KeyingState::instance().WinKeyerOpen != 0)
        wk_clearbuf();
    buffer_.clear();
    repeatActive_ = false;
    tmrRepeat_->stop();
    repeatLead_->stop(); // it would start nothing now; not pending either
}

void CwKeyer::echoBuffer()
{
    // A drain whose line failed has sent nothing to echo.
    if (!echo_ || lineFailed_)
        return;
    emit rowMessage(buffer_.text(), Heard::Never);
}

void CwKeyer::startRepeat(double leadMs)
{
    if (!repeatActive_ || tmrRepeat_->interval() <= 0)
        return;
    const int lead = static_cast<int>(std::lround(leadMs));
    if (lead > 0)
        repeatLead_->start(lead);
    else
        tmrRepeat_->start();
}

void CwKeyer::onWinKeyerTransmitEnded(bool failed)
{
    // The delay runs from the hand-over of the message's last character.
    // A keyer that could not be reached is not tried again by the repeat.
    if (!repeatAfterHandOver_)
        return;
    repeatAfterHandOver_ = false;
    if (!failed)
        startRepeat(0);
}

bool CwKeyer::LastSendFailed() const
{
    if (KeyingState::instance().CwKeyingMethod == 5)
        return transmitFailed_;
    return sendFailed_;
}

void CwKeyer::LoopThroughCWBuffer()
{
    KeyingState& ks = KeyingState::instance();
    if (ks.CwKeyingMethod == 5) {
        if (buffer_.text().contains(u'!'))
            logActiveContact();
        // The keyer is fed from the event loop; the repeat's delay starts
        // once it has taken the whole text (winKeyerTransmitEnded).
        if (repeatActive_)
            repeatAfterHandOver_ = true;
        WKTransmit();
        return;
    }
    MorseKeyer& keyer = morse();
    QPointer<MorseKeyer> alive(&keyer);
    if (!keyer.draining()) {
        invalidPortReported_ = false;
        lineFailed_ = false;
    }
    sendingBusy_ = true;
    pushSettings();
    keyer.drain();
    if (!alive || keyer_ != alive) {
        // Closed while it keyed (the program ends).
        sendingBusy_ = false;
        return;
    }
    sendFailed_ = invalidPortReported_ || lineFailed_;
    // The drain is over with its last change of the key line; the key-up
    // that ends the message is still running.  A port that could not be
    // opened or a line that could not be keyed is not tried again by the
    // repeat.
    if (!sendFailed_)
        startRepeat(keyer.msUntilScheduleEnd());
    sendingBusy_ = false;
    if (lineFailed_)
        return; // said; nothing is echoed as sent
    if (echo_)
        emit rowMessage(ks.KeyboardCwMode == 1
                            ? QStringLiteral("Keyboard CW Mode is on.  Press F12 to exit.")
                            : QString(),
                        Heard::Always);
    // A line keyed again after it failed (said after the echo, which would
    // hide it).
    if (KeyingPorts::instance().line(KeyingOwner::CwKeyLine))
        sayBack(keyLineLost_, kKeyLineBack);
}

// ---------------------------------------------------------------------------
// The WinKeyer link and its pump

void CwKeyer::claimWinKeyerPort()
{
    // Another keyer taking a port closes the link, as its "Close" would.
    KeyingPorts::instance().claim(KeyingOwner::WinKeyer, [this] {
        WinKeyerLink& link = WinKeyerLink::instance();
        if (!link.isOpen() && !link.isBusyOpening())
            return;
        closeWinKeyer();
    });
}

void CwKeyer::openWinKeyer(std::function<void()> after)
{
    const int port = KeyingState::instance().WinKeyerPort;
    const uint64_t session = winKeyerSession_;
    // One serial port at a time serves keying: a CW key line and the voice
    // keyer's push-to-talk on serial ports give theirs up (the parallel
    // port is no serial port and stays).  An open or opening link keeps
    // its claim (the open then reports it is open already).
    WinKeyerLink& link = WinKeyerLink::instance();
    if (!link.isOpen() && !link.isBusyOpening())
        claimWinKeyerPort();
    QPointer<CwKeyer> self(this);
    wk_open(port, [self, session, port, after = std::move(after)](long result, uint8_t version) {
        if (!WinKeyerLink::instance().isOpen())
            KeyingPorts::instance().release(KeyingOwner::WinKeyer);
        if (!self || self->winKeyerSession_ != session)
            return;
        if (result != wkresult::AlreadyOpen && version == 0)
            emit self->winKeyerUnreachable(withPortPermission(
                QStringLiteral("Unable to establish connection with WinKey on com port ")
                    + QString::number(port)
                    + QStringLiteral(".  Please check to make sure that you have specified "
                                     "the correct port and that the Winkey device is "
                                     "properly connected."),
                result == wkresult::ComOpenFailed ? WinKeyerLink::instance().permissionText()
                                                  : QString()));
        // A handler may have shut the link down while it asked.
        if (!self || self->winKeyerSession_ != session)
            return;
        if (result != wkresult::AlreadyOpen && version > 0) {
            KeyingState::instance().WinKeyerOpen = version;
            self->sayBack(self->winKeyerLost_,
                          QStringLiteral("The WinKeyer on port %1 is back.").arg(port));
        }
        emit self->winKeyerOpened(result, version);
        if (self && self->winKeyerSession_ == session && after)
            after();
    });
}

void CwKeyer::closeWinKeyer()
{
    if (pumping_) {
        // The text that was waiting for the keyer goes with it.
        buffer_.clear();
        endTransmit(true);
    }
    wk_close();
    KeyingPorts::instance().release(KeyingOwner::WinKeyer);
    KeyingState::instance().WinKeyerOpen = 0;
    emit winKeyerClosed(true);
}

void CwKeyer::shutDownWinKeyer()
{
    ++winKeyerSession_;
    stopPump();
    opening_ = false;
    transmitFailed_ = false;
    repeatAfterHandOver_ = false;
    winKeyerLost_ = false;
    wk_close();
    KeyingPorts::instance().release(KeyingOwner::WinKeyer);
    KeyingState::instance().WinKeyerOpen = 0;
}

void CwKeyer::onLinkFailed()
{
    KeyingPorts::instance().release(KeyingOwner::WinKeyer);
    KeyingState& ks = KeyingState::instance();
    ks.WinKeyerOpen = 0;
    ks.WinKeyerStatus = 0;
    const bool sending = pumping_ || opening_;
    // Nothing repeats into a keyer that is gone.
    repeatActive_ = false;
    repeatAfterHandOver_ = false;
    tmrRepeat_->stop();
    repeatLead_->stop();
    sayFailed(winKeyerLost_,
              QStringLiteral("The WinKeyer on port %1 is lost: %2")
                  .arg(ks.WinKeyerPort)
                  .arg(sending ? QStringLiteral("the rest of the message was not sent.")
                               : QStringLiteral("check its cable.")));
    emit winKeyerClosed(false);
    if (pumping_ || opening_) {
        buffer_.clear();
        endTransmit(true);
    }
}

void CwKeyer::WKTransmit()
{
    if (opening_ || pumping_)
        return; // the running transmission takes the buffer as it stands
    transmitFailed_ = false;
    if (KeyingState::instance().WinKeyerOpen == 0) {
        opening_ = true;
        openWinKeyer([this] {
            if (!opening_)
                return;
            if (KeyingState::instance().WinKeyerOpen == 0) {
                buffer_.clear();
                endTransmit(true);
                return;
            }
            opening_ = false;
            pumping_ = true;
            pumpStep();
        });
        return;
    }
    pumping_ = true;
    pumpStep();
}

void CwKeyer::pumpStep()
{
    if (!pumping_)
        return;
    KeyingState& ks = KeyingState::instance();
    if (!WinKeyerLink::instance().isOpen()) {
        buffer_.clear();
        endTransmit(true);
        return;
    }
    if (buffer_.isEmpty()) {
        endTransmit(false); // every character handed over
        return;
    }
    ks.WinKeyerStatus = wk_getstatus();
    if (!pumping_)
        return; // reading found the link broken
    QChar c;
    if (ks.WinKeyerStatus < 5 && buffer_.takeFirst(&c)) {
        if (const auto byte = wkCharacterByte(c))
            wk_char(*byte);
    }
    if (pumping_)
        pumpTimer_->start(kPaceMs);
}

void CwKeyer::stopPump()
{
    pumping_ = false;
    pumpTimer_->stop();
}

void CwKeyer::endTransmit(bool failed)
{
    const bool running = pumping_ || opening_;
    stopPump();
    opening_ = false;
    if (!running)
        return;
    transmitFailed_ = failed;
    emit winKeyerTransmitEnded(failed);
}

int32_t CwKeyer::readWinKeyerStatus()
{
    KeyingState& ks = KeyingState::instance();
    ks.WinKeyerStatus = wk_getstatus();
    return ks.WinKeyerStatus;
}

void CwKeyer::winKeyerBackspace()
{
    wk_backspace();
}

void CwKeyer::stopWinKeyer()
{
    wk_clearbuf();
    buffer_.clear();
}

} // namespace zq
