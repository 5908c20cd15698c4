#pragma once
// The CW keyer: the one service that sends CW.  It owns the software Morse
// keyer and its key line, the WinKeyer link and the pump that feeds it,
// the message keys' expansion into the send buffer, and the F1 repeat.
// The CW keyer window and the WinKeyer window set it up and show its
// state; the log windows and code practice call it to send.
//
// Everything runs on the user-interface thread (the Morse keyer's own
// keying thread aside).  The keyer starts closed: no line, no link; it
// opens what it needs when it first keys, and close() gives it all up.
//
// The keyer keeps its own state (the send buffer, the busy and repeat
// flags) and calls no window: what it has for the windows goes out as
// signals (the row's messages, a "!" reached, a key line or WinKeyer
// failed and back, a port or keyer that cannot be opened), which the log
// window and the keyer windows connect to.

#include "common/ScreenReader.h"
#include "keying/KeyerSettings.h"
#include "keying/KeyingState.h"
#include "keying/MorseKeyer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

namespace zq {

// The key line and timing of the software keyer, as the operator set them.
struct CwLineSettings {
    QString serialPort = QStringLiteral("0");       // serial port number, "0" none
    QString parallelAddress = QStringLiteral("&H378");
    QString wpm = QStringLiteral("13");
    QString space = QStringLiteral("0");            // word-space adjustment, dot units
    CwTiming timing = CwTiming::Timer;
    double loopsPer60ms = 0;                        // Loop method calibration
};

class CwKeyer : public QObject {
    Q_OBJECT
public:
    // The station makes the keyer and registers it (setInstance); windows
    // and the log windows reach it here.
    CwKeyer();
    ~CwKeyer() override;
    static CwKeyer& instance();
    static void setInstance(CwKeyer* keyer);

    // --- Set-up --------------------------------------------------------------
    // The key line and timing; the keyer asks for its line again when the
    // port changed.
    void setLineSettings(const CwLineSettings& s);
    const CwLineSettings& lineSettings() const { return line_; }
    // CwKeyingMethod: 0 None, 1 RTS, 2 DTR, 3 parallel port, 5 WinKeyer.
    void setKeyingMethod(uint8_t method);
    // The speed in words per minute as typed; a WinKeyer that is open takes
    // a new speed of 5 to 99 at once.
    void setSpeed(const QString& wpm);
    QString speed() const { return line_.wpm; }
    // One word per minute faster or slower (a speed that is no number
    // stays); speedChanged tells the new text.
    void speedUp();
    void speedDown();
    // The messages by the CW window's box numbers: 1..9 F1..F9, 12 F10,
    // 13 F11.
    void setMessage(int box, const QString& text);
    // The F1 repeat's delay in seconds as typed, and its interval.
    void setRepeatDelay(const QString& seconds);
    void setRepeatIntervalMs(int ms);
    int repeatIntervalMs() const;
    // Echo the sent text on the active log window.
    void setEcho(bool on) { echo_ = on; }
    // The values a read of CW.txt gave (the first valuesRead of them, in
    // file order; the repeat interval only from a complete read); the rest
    // stay as they are.
    void applySettings(const CwSettingsRead& read);
    // The settings in force, in CW.txt's terms.
    CwSettings settings() const;

    // --- The send buffer and the flags the log windows read --------------
    // CwSendBuffer: the text waiting to be keyed, first character next.
    QString sendBuffer() const { return buffer_.text(); }
    bool sendBufferEmpty() const { return buffer_.isEmpty(); }
    // Replaced, added to, or emptied (a drain then stops after the
    // character being keyed).
    void setSendBuffer(const QString& text) { buffer_ = text; }
    void appendToSendBuffer(const QString& text) { buffer_ += text; }
    void clearSendBuffer() { buffer_.clear(); }
    // Takes back the last character not yet keyed; false when none waits.
    bool takeBackLastCharacter();
    // CwSendingBusy: true while LoopThroughCWBuffer drains the buffer
    // through the software keyer (never for the WinKeyer).
    bool sendingBusy() const { return sendingBusy_; }
    // CwRepeatActive: true while the F1 message repeats.
    bool repeatActive() const { return repeatActive_; }

    // --- Sending -------------------------------------------------------------
    // Sends the CW message of a key code: 112..120 F1..F9, 124 F10, 122 F11
    // (the code itself is not changed).  F1 starts the automatic repeat when
    // a repeat delay is set.
    void FKeyCW(int& KeyCode);
    // Keys CwSendBuffer until it is empty and keyed, with the event loop
    // running: characters appended meanwhile are keyed by the same run, an
    // emptied buffer ends it after the current character, and a "!" logs the
    // contact of the active log window; it returns with the key-up that ends
    // the text, whose time the next text keeps.  With the WinKeyer the
    // buffer is handed to it instead.  The F1 repeat's delay starts at the
    // end of the sending (on the WinKeyer, once it has taken the text).
    void LoopThroughCWBuffer();
    // True when the last LoopThroughCWBuffer could not reach its key line
    // (a port that cannot be opened, a WinKeyer that does not answer) and
    // dropped the text.  With the WinKeyer, known once it has taken the
    // text or dropped it (winKeyerTransmitting() false).
    bool LastSendFailed() const;
    // Any key of the log window ends the automatic repeat: what waits to
    // be sent is dropped (on the WinKeyer too) and the repeat's delay stops.
    void endRepeat();
    // True while the F1 repeat's delay runs (or waits for the end of the
    // sending before it).
    bool repeatPending() const;
    // True while a "!" the keying thread has reached waits to be logged.
    bool owesExclamation();

    // (Re)opens the key-line serial port; a port that cannot be opened is
    // told (invalidPort).  True when the port is open or none is wanted.
    bool CWSetup();

    // Stops keying at once, ends the repeat and releases the key line.
    void close();

    // --- The WinKeyer --------------------------------------------------------
    // Connects to the keyer on WinKeyerPort.  The handshake runs on the
    // event loop; winKeyerOpened tells its result (after
    // winKeyerUnreachable when no keyer answered), then `after` runs.
    void openWinKeyer(std::function<void()> after = {});
    // Closes the keyer; the text still waiting is dropped.
    void closeWinKeyer();
    // Feeds CwSendBuffer to the keyer, opening it first when closed (a
    // failed open drops the text).  One character goes out per 10 ms while
    // the keyer's status is below 5; the feeding runs on the event loop, so
    // this returns at once.  Text appended meanwhile goes out with the rest;
    // a call while the feeding runs adds nothing.
    void WKTransmit();
    // True while WKTransmit is opening the keyer or feeding it.
    bool winKeyerTransmitting() const { return opening_ || pumping_; }
    // Drops what the keyer still holds and what waits to be sent.
    void stopWinKeyer();
    // Reads the keyer's status into WinKeyerStatus (above 0 while it sends;
    // 0 when the link is not open) and returns it.
    int32_t readWinKeyerStatus();
    // Takes back the last character the keyer still holds.
    void winKeyerBackspace();
    // Closes the link for good (the WinKeyer window unloads): an open that
    // is still running reports nothing.
    void shutDownWinKeyer();

signals:
    // The speed changed (by setSpeed, speedUp or speedDown).
    void speedChanged(const QString& wpm);
    // A message for the active log window's row (the echo of the text
    // being sent, `heard` by a screen reader as it says).
    void rowMessage(const QString& text, Heard heard);
    // The stream has reached a "!": the active log window logs its contact.
    void exclamationReached();
    // A key line or the WinKeyer failed (`text` says which and how): told
    // once, until it works again (deviceBack).  What was waiting to be
    // sent is dropped and the repeat ends.
    void deviceFailed(const QString& text);
    void deviceBack(const QString& text);
    // The key-line port cannot be opened (`text`, the operator's words).
    // The keyer goes on once the handlers return (a window shown modally
    // meanwhile may have put the port right).
    void invalidPort(const QString& text);
    // No WinKeyer answered an open (`text`, the operator's words).
    void winKeyerUnreachable(const QString& text);
    // An open of the WinKeyer ended with `result` (wkresult); `version` is
    // the keyer's version, 0 when none answered.  Emitted before the
    // settings the WinKeyer window keeps are sent.
    void winKeyerOpened(long result, uint8_t version);
    // The link was closed (`byClose`: by closeWinKeyer) or lost.
    void winKeyerClosed(bool byClose);
    // A transmission of WKTransmit has ended: the keyer has taken every
    // character, or the text was dropped (failed).
    void winKeyerTransmitEnded(bool failed);

private:
    MorseKeyer& morse();
    void pushSettings();
    MorseKeyer::LineAnswer lineForKeying(const MorseSettings& s);
    void reportInvalidPort(const QString& permission = {});
    void echoBuffer();
    void logActiveContact();
    void onLineFailed();
    void sayFailed(bool& lost, const QString& text);
    void sayBack(bool& lost, const QString& text);
    void tmrRepeat_Timer();
    // Starts the F1 repeat's delay `leadMs` from now: the rest of the
    // sending (the key-up that ends the message) runs first.
    void startRepeat(double leadMs);
    void onWinKeyerTransmitEnded(bool failed);
    void pumpStep();
    void stopPump();
    void endTransmit(bool failed);
    void onLinkFailed();
    void claimWinKeyerPort();

    CwLineSettings line_;
    SendBuffer buffer_;
    bool sendingBusy_ = false;
    bool repeatActive_ = false;
    std::array<QString, 14> messages_{};
    QString repeatDelay_ = QStringLiteral("0");
    bool echo_ = true;

    QPointer<MorseKeyer> keyer_;
    QTimer* tmrRepeat_ = nullptr;      // repeats the F1 message
    QTimer* repeatLead_ = nullptr;     // the end of sending, before the delay
    bool invalidPortReported_ = false; // in the running drain
    bool sendFailed_ = false;          // software keying: the last drain
    bool lineFailed_ = false;          // the key line refused, in the running drain
    bool keyLineLost_ = false;         // told, and not keyed since
    bool winKeyerLost_ = false;        // told, and not open since
    bool repeatAfterHandOver_ = false; // the WinKeyer is taking an F1 message

    QTimer* pumpTimer_ = nullptr;
    bool pumping_ = false;
    bool opening_ = false;
    bool transmitFailed_ = false;
    uint64_t winKeyerSession_ = 0; // a shut-down ends the opens before it
};

// Reads cw.txt (found without regard to case) from the working folder into
// the CW keyer.  A missing file, a short file or an unusable value ends the
// reading silently; what was read is taken.
void ReadCWSettings();

} // namespace zq
