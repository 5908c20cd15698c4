#pragma once
// The link to the radio: its serial port, its poll cycle, the decoding of
// its replies by the rig type's driver (rig/RigDriver.h), and the check of
// what a reply says before it counts.  The rig dialog keeps the settings,
// hands the link a copy of them at each Test and shows what the link
// reports.
//
// RigPortLink, the base, owns the port and the driver and turns what goes
// wrong with the port into the signal `failed`.  RigLink, the polling
// layer, owns the poll timer: a tick alternates between a send phase
// (the driver's query) and a receive phase (what arrived, read by the
// driver).  Nothing in a tick waits.
//
// What a receive phase hands on (`reading`) is what this phase's reply
// said and nothing else: a reply that decodes to nothing hands nothing on,
// and no reading is handed on twice.
//  - a frequency in no band of the band table is a garbled reply: the
//    whole reading is dropped, as an unreadable reply's is;
//  - a reading from a driver whose replies carry no check counts only when
//    it agrees with one of the two readings before it, so the radio's moves
//    are followed while at most every other reply is bad.
// The radio is lost (`lost`, once) when its port goes away or when
// LostAfterPolls receive phases in a row count nothing; the link keeps
// polling (reopening a port that went away) and says `back` with the first
// reading that counts again.  Start and stop leave the link clean: no
// reading, no agreement memory, nothing lost.

#include "rig/BandPlan.h"
#include "rig/RigDriver.h"
#include "rig/RigSettings.h"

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
    explicit RigPortLink(QObject* parent);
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

// What the link needs of the dialog's settings at each phase and command.
struct RigPollOptions {
    bool convertToHex = false;    // "Convert to Hex" (the user-defined type's queries)
    bool modeByFrequency = false; // "Mode by:" "Frequency"
    bool useFrequency = true;     // "Use Frequency"
    bool useMode = true;          // "Mode by:" not "Don't Use"
    QString freqBox, modeBox;     // the poll-string boxes, as the commands read them
};

// One receive phase as the dialog shows it.
struct RigPollReport {
    float frequency = 0; // MHz, 0 until a reply gave one
    QString mode;
    QByteArray reply; // the unprocessed reply
};

class RigLink : public RigPortLink {
    Q_OBJECT
public:
    explicit RigLink(QObject* parent);
    ~RigLink() override;

    // The last reading that counted: MHz (0 until one did) and mode; what
    // the dialog shows.
    float frequency() const { return RigFrequency; }
    QString mode() const { return RigMode; }
    // "Mode by:" changed: the mode read so far no longer counts.
    void forgetMode() { RigMode.clear(); }

    // What one receive phase keeps of the radio's reply.
    static constexpr qsizetype MaxReply = 4096;
    // How long closing lets the closing bytes leave before the port closes.
    static constexpr int CloseDrainMs = 500;
    // Receive phases in a row that count nothing before the radio is lost.
    static constexpr int LostAfterPolls = 4;

    void setOptionsSource(std::function<RigPollOptions()> source) { options_ = std::move(source); }

    // Test: `settings` taken, the link made clean, the first send phase,
    // then the timer started at the interval of the polling rate.
    void start(RigSettings settings);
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
    // closed and polling stopped.
    void shutDown();
    // The rig as the operator's messages name it: "Kenwood on comm port 3".
    QString rigName() const;

    // --- Commands to the radio --------------------------------------------
    // The band plan whose mode a frequency change sets (the dialog's rows).
    void setBandPlan(const BandPlanRows* rows) { bandPlan_ = rows; }
    // Tunes the radio to `mhz` after setting the band plan's mode; nothing
    // while polling is off or another frequency is being set.  The command
    // goes out as a timed sequence on the event loop (the pauses never
    // block the window); the poll timer waits until it has been sent, and
    // polling goes on after it whether it was sent or not.
    void changeFrequency(float mhz);
    // Sets `mode`, or the band plan's mode at `mhz` when it is empty.  A
    // mode change asked for while a command is under way follows it.
    void changeMode(float mhz, const QString& mode);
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
    // What this receive phase's reply said, as "Use Frequency" and "Mode
    // by:" let it through; each reading once.
    void reading(const zq::RigReading& reading);
    // The radio no longer answers (`rig` names type and port), and answers
    // again.
    void lost(const QString& rig);
    void back(const QString& rig);
    // End Test: the link holds no reading.
    void stopped();

private:
    void sendPhase();
    void receivePhase();
    RigReading takeReading(const RigDriver& d, RigReading reading);
    void takeAccepted(const RigReading& r, const RigPollOptions& o);
    void countedNothing();
    void declareLost();
    void makeClean();

    // One step of a command: a pause, one pass of pending events, a wait for
    // the port's output to drain, or an action.  Steps of one command share
    // a job number; an action that fails drops the rest of its job.
    struct CommandStep {
        enum class Kind { Pause, EventPass, Drain, Run } kind;
        int job = 0;
        int ms = 0;
        std::function<bool()> run;
    };
    void queueModeCommand(int job, const QString& rigType, float frequency, QString mode);
    void WaitForOutputDrain(int job);
    void DelayMilliseconds(int job, int ms);
    void queueEventPass(int job);
    void queueAction(int job, std::function<bool()> action);
    void runCommandSteps();
    void resumePolling();
    void writePegasusFile(float frequency);

    QTimer* tmrGetData = nullptr; // the poll tick
    // The poll cycle's phase.
    uint8_t AwaitingReply = 0;
    uint8_t AlternateQuery = 0;

    std::deque<CommandStep> commandSteps_;
    QTimer* stepTimer_ = nullptr;
    bool stepArmed_ = false;    // the front step's wait has begun
    bool stepsRunning_ = false; // runCommandSteps is on the stack
    std::chrono::steady_clock::time_point stepStarted_{};
    int lastJob_ = 0;
    bool tuning_ = false; // a frequency command is under way: the poll timer waits for it
    int tuningJob_ = 0;
    const BandPlanRows* bandPlan_ = nullptr;

    float RigFrequency = 0; // MHz, the last reading's; 0 until one counted
    QString RigMode;
    QByteArray RigReply; // the reply of the receive phase, at most MaxReply bytes
    uint8_t KenwoodVfo = 10; // Kenwood IF: the VFO in use; 10 until a reply said

    std::function<RigPollOptions()> options_;
    bool inTick_ = false;
    // The readings of the last replies of a driver whose replies carry no
    // check, newest last (at most two).
    std::deque<RigReading> recent_;
    int uncounted_ = 0; // receive phases in a row that counted nothing
    bool lost_ = false;
    bool running_ = false; // from start to stop (a command to the radio pauses the timer)
};

} // namespace zq
