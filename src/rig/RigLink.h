#pragma once
// The link to the radio: its serial port, its poll cycle, the decoding of
// its replies by the rig type's driver (rig/RigDriver.h), and the check of
// what a reply says before the log takes it.  The rig dialog keeps the
// settings and shows what the link reports.
//
// RigPortLink, the base, owns the port and the driver and turns what goes
// wrong with the port into the signal `failed`.  RigLink, the polling
// layer, owns the poll timer: a tick alternates between a send phase
// (the driver's query) and a receive phase (what arrived, read by the
// driver), reports each reading with `polled` and hands frequency and mode
// to the active log window through Form1.  Nothing in a tick waits.
//
// What a reading may change:
//  - a frequency in no band of the band table is a garbled reply: the
//    whole reading is dropped, as an unreadable reply's is;
//  - a reading from a driver whose replies carry no check is taken only
//    when the previous poll read the same;
//  - the log window gets the last frequency that lay on one of its bands:
//    a radio on 2 m or 30 m leaves the log's band and frequency as the
//    last such reply left them (the dialog still shows where it is).

#include "rig/RigDriver.h"
#include "rig/RigSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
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
    // `settings` is the dialog's record, read where it stands at each use.
    RigPortLink(const RigSettings& settings, QObject* parent);
    ~RigPortLink() override;

    SerialPort* comComm1 = nullptr; // the rig's serial port

    // The driver of a rig type; kept while the type stays the same and
    // until the next `takeDriver`.
    RigDriver& driver(const QString& rigType);
    // Takes the type's driver afresh from the table (each Test does).
    RigDriver& takeDriver(const QString& rigType);

    // Closes the port, sets it up for the type and opens it: the lines
    // cleared before opening, the power line raised after, the opening
    // bytes sent.  False, with `failed(OpenFailed)` emitted, when a step
    // fails; a port that opened stays open.
    bool open(const QString& rigType);
    void close();
    bool isOpen() const;
    // Writes bytes; false when they could not be written.
    bool write(const QByteArray& bytes);

    // The port's own reason for the last failure, or a plain one.
    QString portFailure() const;

signals:
    void failed(zq::RigFailure failure);

protected:
    const RigSettings& settings_;

private:
    std::unique_ptr<RigDriver> driver_;
    QString driverType_;
    bool haveDriver_ = false;
};

// What the dialog needs of its settings at each receive phase.
struct RigPollOptions {
    bool convertToHex = false;    // "Convert to Hex" (the user-defined type's queries)
    bool modeByFrequency = false; // "Mode by:" "Frequency"
    bool useFrequency = true;     // "Use Frequency"
    bool useMode = true;          // "Mode by:" not "Don't Use"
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
    RigLink(const RigSettings& settings, QObject* parent);
    ~RigLink() override;

    QTimer* tmrGetData = nullptr; // the poll tick; running means "polling"

    // The poll cycle's state.
    float RigFrequency = 0; // MHz, 0 until a reply gave one in a band of the band table
    QString RigMode;
    QByteArray RigReply; // the reply of the receive phase, at most MaxReply bytes
    uint8_t AwaitingReply = 0;
    uint8_t AlternateQuery = 0;
    uint8_t KenwoodVfo = 10;

    // What one receive phase keeps of the radio's reply.
    static constexpr qsizetype MaxReply = 4096;
    // How long closing lets the closing bytes leave before the port closes.
    static constexpr int CloseDrainMs = 500;

    void setOptionsSource(std::function<RigPollOptions()> source) { options_ = std::move(source); }

    // The tick interval by polling rate, then the timer started.
    void StartPolling();
    void stopPolling();
    bool polling() const;
    // One tick: a send phase, or a receive phase when a query went out.
    void tmrGetData_Timer();
    // The mode of the sub-band RigFrequency lies in, when it lies in one.
    void ModeFromSubBand();
    // The end of the run: the closing bytes while polling, then the port
    // closed and polling stopped.
    void shutDown();

signals:
    // A receive phase read a reply (or the driver's own source).
    void polled(const zq::RigPollReport& report);

private:
    void sendPhase();
    void receivePhase();
    RigReading takeReading(const RigDriver& d, RigReading reading);

    std::function<RigPollOptions()> options_;
    bool inTick_ = false;
    // The last poll's reading of a driver whose replies carry no check.
    std::optional<RigReading> previous_;
    // The last RigFrequency on a band of the log window; 0 until one.
    float logFrequency_ = 0;
};

} // namespace zq
