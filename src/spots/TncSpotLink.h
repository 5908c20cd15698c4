#pragma once
// The TNC link: a packet TNC on a serial port whose received text is read
// on every intake tick, in bounded portions, and split into lines through
// the receive pane's duplicate filter; every new spot line is handed on
// with its fields.  The operator's lines and the TNC's command-mode
// character go out on the same port.
//
// The link never waits on the port: a read takes what has arrived, and a
// port that goes away (a USB adapter pulled) is reported as lost.

#include "spots/SpotIntake.h"
#include "spots/SpotSettings.h"

#include <QObject>
#include <QString>
#include <functional>

namespace zq {

class SerialPort;

class TncSpotLink : public QObject {
    Q_OBJECT
public:
    using Forward = std::function<void(const QString& frequency, const QString& call,
                                       const QString& line)>;

    // The most received characters taken into the line splitter per tick;
    // the rest waits for the next tick (a flood never makes a long tick).
    static constexpr qsizetype IntakePortion = 4096;
    // The most received characters kept waiting for later ticks; past it
    // the port's own buffer holds the rest.
    static constexpr qsizetype MaxWaitingInput = 64 * 1024;

    explicit TncSpotLink(QObject* parent = nullptr);
    ~TncSpotLink() override;

    // Received TNC text not yet split into lines.
    SpotStream StreamBuffer;
    // The text of the last read, cleared after use.
    QString TncInput;

    // Closes a port that is open, applies the settings (port number,
    // serial settings, DTR and RTS off, the handshaking, tested in the
    // order 1, 3, 4, 2, with the RTS line on for 3 and 4), opens the port
    // and turns on the power line ("R" RTS, "D" DTR, any case).  False when
    // the settings are refused or the port does not open.
    bool open(const TncSettings& settings);
    bool isOpen() const;
    void close();
    // A new session: the stream holds its one LF and nothing waits, so a
    // line cut by a close is never glued to what the next session sends.
    void reset();

    // One tick's read: what the port has received, at most IntakePortion
    // characters of it, goes into the stream.  True when the stream then
    // holds more than 2 characters (a split is due).
    bool ReadTNCInput();
    // Splits the stream's complete lines through `pane` (SplitSpotLines of
    // SpotIntake); returns the number of lines taken.
    int splitLines(SpotPane& pane, bool listDxOnly, const Forward& forward);

    // The operator's line and one CR (no LF); false when the port is not
    // open or the write fails.
    bool sendLine(const QString& text);
    // The TNC's command-mode character; false when the port is not open or
    // the write fails.
    bool sendCommandCharacter(char c);

    // Why the port may not be opened by this user, and the fix; empty when
    // permission was not the reason.
    QString permissionText() const;

    SerialPort* port() const { return port_; }

signals:
    // The open port went away.
    void lost();

private:
    SerialPort* port_ = nullptr;
    QString waitingInput_; // received (one character a byte), not yet taken
};

} // namespace zq
