// The rig link's frequency and mode commands.  Each command is a queue of
// steps run from the event loop: pauses are single-shot timers checked
// against the monotonic clock, drain waits re-check the port every
// millisecond, so the window keeps repainting and the other timers keep
// ticking while a command waits.  Nothing here spins or runs a nested
// event loop.

#include "rig/RigLink.h"

#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/SerialPort.h"
#include "rig/BandPlan.h"
#include "rig/RigCommands.h"
#include "rig/RigDecoders.h"

#include <QPointer>
#include <QTimer>

namespace zq {

namespace {

const QString kPegasus = QStringLiteral("Ten Tec Pegasus");

using SteadyClock = std::chrono::steady_clock;

long long elapsedUs(SteadyClock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - since)
        .count();
}

} // namespace

RigCommandContext RigLink::commandContext(const QString& rigType) const
{
    return {rigType, config_.serial.FreqPoll, config_.serial.ModePoll, KenwoodVfo};
}

void RigLink::ChangeFrequency(Hertz qChangeFreq)
{
    // Nothing while the test is off, or while another frequency is being set.
    if (!polling() || tuning_)
        return;
    const Hertz f = qChangeFreq; // the caller's value is never changed
    if (f <= 0)
        return;
    const QString t = config_.rigType;
    if (lost_) {
        emit message(QStringLiteral("Rig lost: %1; frequency not changed").arg(rigName()));
        return;
    }
    const RigCommand command = buildFrequencyCommand(commandContext(t), f);
    if (!command.ok()) {
        // Nothing of this change is sent; polling goes on.
        emit message(QStringLiteral("Error Changing Frequency: ") + command.error);
        return;
    }

    if (t != kPegasus) {
        if (!comComm1->isOpen()) {
            emit message(QStringLiteral("Error Changing Frequency: ") + portFailure());
            return; // polling goes on, trying the port again
        }
        comComm1->discardInput();
    }
    tmrGetData->stop();
    tuning_ = true;
    RigReply.clear();

    const bool idle = commandSteps_.empty();
    queueModeCommand(++lastJob_, t, f, QString());
    const int job = ++lastJob_;
    tuningJob_ = job;
    WaitForOutputDrain(job);
    for (int ms : command.pausesMs) {
        if (ms == 0)
            queueEventPass(job);
        else
            DelayMilliseconds(job, ms);
    }
    queueAction(job, [this, command, f] {
        if (command.form == CommandForm::PegasusFile) {
            WritePegasusFile(f);
            return true;
        }
        if (command.form == CommandForm::None || command.bytes.isEmpty())
            return true;
        if (comComm1->output(command.bytes))
            return true;
        emit message(QStringLiteral("Error Changing Frequency: ") + portFailure());
        return false;
    });
    WaitForOutputDrain(job);
    queueAction(job, [this] {
        resumePolling();
        return true;
    });
    if (idle)
        runCommandSteps();
}

void RigLink::resumePolling()
{
    // The poll cycle goes on in the phase it was in, unless the test was
    // ended meanwhile.
    if (!tuning_)
        return;
    tuning_ = false;
    if (polling())
        tmrGetData->start();
}

void RigLink::ChangeMode(Hertz qChangeFrequency, const QString& ModeToChangeTo)
{
    if (lost_ && !isNoRig(config_.rigType)) {
        emit message(QStringLiteral("Rig lost: %1; mode not changed").arg(rigName()));
        return;
    }
    const bool idle = commandSteps_.empty();
    queueModeCommand(++lastJob_, config_.rigType, qChangeFrequency, ModeToChangeTo);
    if (idle && !commandSteps_.empty())
        runCommandSteps();
}

void RigLink::sendTestCommand(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    const bool idle = commandSteps_.empty();
    queueAction(++lastJob_, [this, bytes] {
        write(bytes);
        return true;
    });
    if (idle)
        runCommandSteps();
}

void RigLink::queueModeCommand(int job, const QString& rigType, Hertz frequency, QString mode)
{
    if (isNoRig(rigType))
        return;
    if (mode.isEmpty())
        BandPlanMode(LoadBandPlan(), singleMHz(frequency), mode);
    if (mode.isEmpty()) {
        WaitForOutputDrain(job);
        return;
    }
    queueEventPass(job);
    WaitForOutputDrain(job);
    DelayMilliseconds(job, ModeCommandPauseMs);
    queueAction(job, [this, rigType, mode] {
        const RigCommand command = buildModeCommand(commandContext(rigType), mode);
        QString error = command.error;
        if (error.isEmpty() && command.form != CommandForm::None && !command.bytes.isEmpty()
            && !comComm1->output(command.bytes))
            error = portFailure();
        if (error.isEmpty())
            return true;
        emit message(QStringLiteral("Error Changing Mode: ") + error + QLatin1Char(' ') + mode);
        return false;
    });
    WaitForOutputDrain(job);
}

const BandPlanRows& RigLink::LoadBandPlan()
{
    // A missing or damaged file leaves the rows read so far (none when the
    // file cannot be read): frequency changes then set no mode.
    if (!bandPlanRead_) {
        bandPlanRead_ = true;
        readBandPlanFile(bandPlan_, true);
    }
    return bandPlan_;
}

void RigLink::WaitForOutputDrain(int job)
{
    commandSteps_.push_back({CommandStep::Kind::Drain, job, OutputDrainLimitMs, {}});
}

void RigLink::DelayMilliseconds(int job, int ms)
{
    // A pass of pending events on either side: the pause counts from after
    // what was waiting (the radio taking the last command) has run.
    queueEventPass(job);
    commandSteps_.push_back({CommandStep::Kind::Pause, job, ms, {}});
    queueEventPass(job);
}

void RigLink::queueEventPass(int job)
{
    commandSteps_.push_back({CommandStep::Kind::EventPass, job, 0, {}});
}

void RigLink::queueAction(int job, std::function<bool()> action)
{
    commandSteps_.push_back({CommandStep::Kind::Run, job, 0, std::move(action)});
}

void RigLink::runCommandSteps()
{
    if (stepsRunning_)
        return; // an action's message box let the event loop call back in
    stepsRunning_ = true;
    QPointer<RigLink> self(this);
    while (!commandSteps_.empty()) {
        CommandStep& s = commandSteps_.front();
        switch (s.kind) {
        case CommandStep::Kind::Pause: {
            if (!stepArmed_) {
                stepArmed_ = true;
                stepStarted_ = SteadyClock::now();
            }
            const long long leftUs = static_cast<long long>(s.ms) * 1000 - elapsedUs(stepStarted_);
            if (leftUs > 0) {
                stepTimer_->start(static_cast<int>((leftUs + 999) / 1000));
                stepsRunning_ = false;
                return;
            }
            break;
        }
        case CommandStep::Kind::EventPass:
            if (!stepArmed_) {
                stepArmed_ = true;
                stepTimer_->start(0);
                stepsRunning_ = false;
                return;
            }
            break;
        case CommandStep::Kind::Drain:
            if (!stepArmed_) {
                stepArmed_ = true;
                stepStarted_ = SteadyClock::now();
            }
            if (comComm1->outBufferCount() >= 1
                && elapsedUs(stepStarted_) < static_cast<long long>(s.ms) * 1000) {
                stepTimer_->start(1);
                stepsRunning_ = false;
                return;
            }
            break;
        case CommandStep::Kind::Run: {
            const int job = s.job;
            const std::function<bool()> action = std::move(s.run);
            commandSteps_.pop_front();
            stepArmed_ = false;
            const bool goOn = action();
            if (!self)
                return;
            if (!goOn) {
                std::erase_if(commandSteps_, [job](const CommandStep& x) { return x.job == job; });
                if (job == tuningJob_)
                    resumePolling(); // a frequency command that failed: polling goes on
            }
            continue;
        }
        }
        commandSteps_.pop_front();
        stepArmed_ = false;
    }
    stepsRunning_ = false;
}

void RigLink::cancelCommands()
{
    commandSteps_.clear();
    tuning_ = false;
    stepTimer_->stop();
    stepArmed_ = false;
}

void RigLink::WritePegasusFile(Hertz frequency)
{
    // Replaced whole, so the control program never reads half a command;
    // a failure is not reported.
    writeFileAtomically(fileIn(pegasusFolder(), QStringLiteral("PEGASUS.IN")),
                        pegasusInContent(frequency, RigMode));
}

} // namespace zq
