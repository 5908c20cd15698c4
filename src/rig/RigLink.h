#pragma once
// The link to the radio: its serial port, its poll cycle, the decoding of
// its replies by the rig type's driver (rig/RigDriver.h), the check of what
// a reply says before it counts, and the commands to the radio.  It is one
// object for the whole run (RigLink::instance()), owned by no window: it
// runs on a settings value (RigLinkSettings) read once from RigCntrl.txt
// and handed again by the rig dialog at Test and Done, reads no window's
// controls, and tells what happens only through its signals, which the log
// window and the rig dialog connect to.
//
// RigPortLink, the base, owns the port and the driver and turns what goes
// wrong with the port into the signal `failed`.  RigLink, the polling
// layer, owns the poll timer: a tick alternates between a send phase
// (the driver's query) and a receive phase (what arrived, read by the
// driver).  Nothing in a tick waits.
//
// What a receive phase hands on (`reading`) is what this phase's reply
// said and nothing else, stamped with the moment the reply was read and
// the moment after which it is too old to log (one poll of the frequency
// plus the reply wait); no reading is handed on twice.
//  - a reply that decodes to a frequency is a reading whatever its band
//    (off the log's bands, in no band, 0); only a reply that does not
//    decode is garbled;
//  - a reply that answers the frequency query but gives no frequency (its
//    frequency garbled, a binary reply that disagrees) says so, and the log
//    then has no frequency until a reply gives one again;
//  - a reading from a driver whose replies carry no check counts only when
//    it agrees with one of the two readings before it, so the radio's moves
//    are followed while at most every other reply is bad.
// Frequency and mode count each on their own: the radio is lost (`lost`,
// once) when its port goes away or when LostAfterPolls replies in a row to
// the frequency query give no frequency that counts, whatever the mode
// replies say; the link keeps polling (reopening a port that went away)
// and says `back` with the first frequency that counts again.  Start and
// stop leave the link clean: no reading, no agreement memory, nothing lost.

#include "rig/BandPlan.h"
#include "rig/RigCommands.h"
#include "rig/RigDriver.h"
#include "rig/RigSettings.h"

#include "common/Frequency.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace zq {

class SerialPort;

// What goes wrong with the port.
enum class RigFailure {
    OpenFailed, // the port could not be opened, set or sent its opening bytes
    Lost,       // the device went away; the port is closed already
};

class RigPortLink : public QObject {
    Q_OBJECT
public:
    explicit RigPortLink(QObject* parent = nullptr);
    ~RigPortLink() override;

    // The driver of a rig type; kept while the type stays the same and
    // until the next `takeDriver`.
    RigDriver& driver(const QString& rigType);
    // Takes the type's driver afresh from the table (each Test does).
    RigDriver& takeDriver(const QString& rigType);

    // Takes `settings` (the dialog's, as Test found them; kept until the
    // next open or start), closes the port, sets it up for the type and
    // opens it: the lines cleared before opening, the power line raised
    // after, the opening bytes sent.  False, with `failed(OpenFailed)`
    // emitted, when a step fails; a port that opened stays open.
    bool open(const QString& rigType, RigSettings settings);
    // The same without `failed`: a port that went away, tried again.
    bool reopen(const QString& rigType);
    void close();
    bool isOpen() const;

    // The port's own reason for the last failure, or a plain one.
    QString portFailure() const;
    // What the system said of the device's permissions when it could not
    // be opened, or nothing.
    QString permissionText() const;

    // The port as it stands, for the tests of what goes out on the line
    // and when (nothing else reads these).
    bool outputPending() const;  // written bytes not yet sent
    qint64 bytesWaiting() const; // reply bytes not yet read
    bool rtsRaised() const;      // the power lines as the port holds them
    bool dtrRaised() const;

signals:
    void failed(zq::RigFailure failure);

protected:
    // Writes bytes; false when they could not be written.
    bool write(const QByteArray& bytes);

    RigSettings settings_; // as the last open or start took them
    SerialPort* comComm1 = nullptr; // the rig's serial port

private:
    bool openPort(const QString& rigType);

    std::unique_ptr<RigDriver> driver_;
    QString driverType_;
    bool haveDriver_ = false;
};

// One receive phase as the dialog shows it.
struct RigPollReport {
    Hertz frequency = 0; // 0 until a reply gave one
    QString mode;
    QByteArray reply; // the unprocessed reply
};

// What one reply said, as "Use Frequency" and "Mode by:" let it through.
struct RigReport {
    using Time = std::chrono::steady_clock::time_point;
    std::optional<Hertz> frequency;
    // The reply answers the frequency query: when it gives no frequency,
    // the log has none until a reply gives one.
    bool frequencyAnswered = false;
    std::optional<QString> mode;
    Time at{};         // when the reply was read
    Time freshUntil{}; // the frequency may be logged up to this moment
};

class RigLink : public RigPortLink {
    Q_OBJECT
public:
    // The station makes the one link of the run and registers it
    // (setInstance); windows and the log window reach it through instance().
    RigLink();
    ~RigLink() override;
    static RigLink& instance();
    static void setInstance(RigLink* link);

    // The monotonic clock the readings are stamped with and their age is
    // judged by; tests set their own (nullptr restores the system's).
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static void setClockForTesting(Clock clock);
    static std::chrono::steady_clock::time_point now();

    // RigCntrl.txt as read at the first need (nullopt when it cannot be
    // read), or as the rig dialog last saved it.
    const std::optional<RigCntrlRead>& savedSettings();
    void keepSavedSettings(const RigCntrlRead& saved);
    // The start of the run: the saved settings have the last word on the
    // rig type (the station's RigType becomes theirs), and polling starts
    // when they name a rig.  False when its port could not be opened.
    bool startSaved();

    // The settings the link runs on.
    const RigLinkSettings& settings() const { return config_; }
    // The dialog's boxes, applied from the next phase or command on.
    void setOptions(const RigPollOptions& options) { config_.options = options; }

    // The last reading that counted (0 until one did) and mode; what the
    // dialog shows.
    Hertz frequency() const { return RigFrequency; }
    QString mode() const { return RigMode; }
    // "Mode by:" changed: the mode read so far no longer counts.
    void forgetMode() { RigMode.clear(); }

    // What one receive phase keeps of the radio's reply.
    static constexpr qsizetype MaxReply = 4096;
    // How long closing lets the closing bytes leave before the port closes.
    static constexpr int CloseDrainMs = 500;
    // Replies in a row to the frequency query without a frequency that
    // counts before the radio is lost.
    static constexpr int LostAfterPolls = 4;

    // Test: `settings` taken, the port opened, the link made clean, the
    // first send phase, then the timer started at the interval of the
    // polling rate.  "None" only takes the settings, and only while not
    // polling.  False when the port could not be opened or set up: polling
    // then stops, unless the port opened and only a later step failed.
    bool start(RigLinkSettings settings);
    // End Test: polling stopped, the port closed, the link made clean;
    // `stopped` is emitted.
    void stop();
    // The tick interval by polling rate, then the timer started; the poll
    // cycle goes on where it was (after a command to the radio).
    void StartPolling();
    void stopPolling();
    // From start to stop: Test has started the link (a command to the
    // radio pauses the timer, not the polling).
    bool polling() const;
    // True from `lost` until `back` (or a start or stop).
    bool isLost() const { return lost_; }
    // The poll timer runs: polling, and not paused by a command.
    bool ticking() const;
    // The poll timer's interval, ms.
    int tickIntervalMs() const;
    // A query went out: the next tick is a receive phase.
    bool awaitingReply() const { return AwaitingReply != 0; }
    // Tests that drive the ticks themselves: the poll timer restarted at
    // `ms` (so slow that only the test's own ticks poll).
    void setTickIntervalForTesting(int ms);
    // One tick: a send phase, or a receive phase when a query went out.
    void tmrGetData_Timer();
    // The mode of the sub-band RigFrequency lies in, when it lies in one.
    void ModeFromSubBand();
    // The end of the run: the closing bytes while polling, then the port
    // closed, polling stopped and the settings forgotten (read again at the
    // next need).
    void shutDown();
    // The rig as the operator's messages name it: "Kenwood on comm port 3".
    QString rigName() const;

    // --- Commands to the radio --------------------------------------------
    // The Extra-class rows of BandPlan.txt whose mode a frequency change
    // sets, read at the first need of the run.
    const BandPlanRows& LoadBandPlan();
    // Tunes the radio to `hz` after setting the band plan's mode; nothing
    // while polling is off or another frequency is being set, and refused
    // (`message`) while the radio is lost.  The command goes out as a timed
    // sequence on the event loop (the pauses never block the window); the
    // poll timer waits until it has been sent, and polling goes on after it
    // whether it was sent or not.
    void ChangeFrequency(Hertz hz);
    // Sets `mode`, or the band plan's mode at `hz` when it is empty.  A
    // mode change asked for while a command is under way follows it.
    void ChangeMode(Hertz hz, const QString& ModeToChangeTo);
    // The command test's bytes, written as they stand once the commands
    // under way have gone out; nothing is read back, polling goes on, and
    // a port that cannot take them sends nothing and says nothing.
    void sendTestCommand(const QByteArray& bytes);
    // True while a command sequence is under way or waiting to start.
    bool commandPending() const { return !commandSteps_.empty(); }
    // Drops every command step not yet run.
    void cancelCommands();

signals:
    // A receive phase read a reply (or the driver's own source); what the
    // dialog shows.
    void polled(const zq::RigPollReport& report);
    // What this receive phase's reply said; each reading once.
    void reading(const zq::RigReport& report);
    // The radio no longer answers (`rig` names type and port), and answers
    // again (said before the reading that brought it back).
    void lost(const QString& rig);
    void back(const QString& rig);
    // End Test: the link holds no reading.
    void stopped();
    // A command to the radio refused or failed, for the operator's status
    // line.
    void message(const QString& text);

private:
    void sendPhase();
    void receivePhase();
    bool agrees(const RigReading& reading);
    void report(const RigReading& r, bool frequencyPhase);
    void countedNothing();
    void declareLost();
    void makeClean();
    void endPolling();
    RigCommandContext commandContext(const QString& rigType) const;

    // One step of a command: a pause, one pass of pending events, a wait for
    // the port's output to drain, or an action.  Steps of one command share
    // a job number; an action that fails drops the rest of its job.
    struct CommandStep {
        enum class Kind { Pause, EventPass, Drain, Run } kind;
        int job = 0;
        int ms = 0;
        std::function<bool()> run;
    };
    void queueModeCommand(int job, const QString& rigType, Hertz frequency, QString mode);
    void WaitForOutputDrain(int job);
    void DelayMilliseconds(int job, int ms);
    void queueEventPass(int job);
    void queueAction(int job, std::function<bool()> action);
    void runCommandSteps();
    void resumePolling();
    void WritePegasusFile(Hertz frequency);

    QTimer* tmrGetData = nullptr; // the poll tick
    // The poll cycle's phase.
    uint8_t AwaitingReply = 0;
    uint8_t AlternateQuery = 0;
    bool alternates_ = false; // the type asks frequency and mode in turn

    std::deque<CommandStep> commandSteps_;
    QTimer* stepTimer_ = nullptr;
    bool stepArmed_ = false;    // the front step's wait has begun
    bool stepsRunning_ = false; // runCommandSteps is on the stack
    std::chrono::steady_clock::time_point stepStarted_{};
    int lastJob_ = 0;
    bool tuning_ = false; // a frequency command is under way: the poll timer waits for it
    int tuningJob_ = 0;
    BandPlanRows bandPlan_;
    bool bandPlanRead_ = false;

    RigLinkSettings config_;
    std::optional<RigCntrlRead> saved_;
    bool savedRead_ = false;

    Hertz RigFrequency = 0; // the last reading's; 0 until one counted
    QString RigMode;
    QByteArray RigReply; // the reply of the receive phase, at most MaxReply bytes
    uint8_t KenwoodVfo = 10; // Kenwood IF: the VFO in use; 10 until a reply said

    bool inTick_ = false;
    // The readings of the last replies of a driver whose replies carry no
    // check, newest last (at most two).
    std::deque<RigReading> recent_;
    int uncounted_ = 0; // frequency replies in a row that counted nothing
    bool lost_ = false;
    bool running_ = false; // from start to stop (a command to the radio pauses the timer)
};

} // namespace zq
