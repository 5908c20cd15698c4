#pragma once
// The spot feed: the one service that owns the spot links (a packet TNC on
// a serial port, a Telnet cluster, the AGW Packet Engine), the intake tick
// of 333 ms, the assembly of received text into lines and the receive pane,
// which is the memory of the repeat filter.  Every new spot line is handed
// on once (ForwardSpot), as `spot`; the band maps and the spot list take
// spots from there.  The station makes the feed with the settings read from
// PackSpot.txt and owns it; the spotting window edits those settings,
// chooses the source, opens and closes the links, reports what goes wrong
// and shows the pane, and hands the settings back at Done.  A link that was
// up and goes away (a TNC pulled, a Telnet drop, an AGW engine gone) closes
// the port as Close Port does and is told once as `linkLost`, whatever
// window is open, and as `linkBack` when it is up again.
//
// Nothing here waits on a device: the tick takes what a port has received,
// in bounded portions, and never runs inside another tick or inside a link's
// opening or closing (hold() .. release(); a message box runs the event
// loop, timers included).

#include "spots/SpotIntake.h"
#include "spots/SpotSettings.h"
#include "spots/TelnetLink.h"

#include <QObject>
#include <QString>
#include <memory>

class QTimer;

namespace zq {

class AgwEngine;
class AgwSpotLink;
class TncSpotLink;

class SpotFeed : public QObject {
    Q_OBJECT
public:
    static constexpr int TickMs = 333;
    // Ticks without a spot after which the band map labels are refreshed.
    static constexpr int BandMapRefreshTicks = 360;

    explicit SpotFeed(const PackSpotRead& settings = {}, QObject* parent = nullptr);
    ~SpotFeed() override;

    // The feed the station made and registered (setInstance); windows reach
    // it here.
    static SpotFeed& instance();
    static void setInstance(SpotFeed* feed);

    // The saved settings: read from PackSpot.txt at start, handed back by
    // the spotting window's Done.
    const PackSpotRead& settings() const { return settings_; }
    void setSettings(const PackSpotRead& settings) { settings_ = settings; }

    // The source whose link the tick reads: "None", "TNC", "Telnet" or
    // "AGW Packet Engine" (any case).
    void setSource(const QString& source) { source_ = source; }
    bool isSource(const char* name) const;
    // While true only spot lines reach the pane.
    void setListDxOnly(bool dxOnly) { listDxOnly_ = dxOnly; }

    // The receive pane (cleaned link text, CR LF kept), the repeat filter's
    // memory.
    SpotPane& pane() { return pane_; }
    const SpotPane& pane() const { return pane_; }

    // The intake tick.
    void startIntake();
    void stopIntake();
    bool intakeRunning() const;
    // One tick as the timer runs it: the TNC's received text split into
    // lines, or the AGW engine's waiting frames taken; every 361st tick
    // without a spot asks for the band map labels.
    void tick();
    // No tick runs between hold() and its release() (a link's opening or
    // closing, a report with a message box).
    void hold() { ++busy_; }
    void release() { --busy_; }

    // The TNC link.  openTnc closes a port that is open and opens it with
    // the settings; false when that fails (permissionText says why, when
    // permission was the reason).
    bool openTnc(const TncSettings& settings);
    bool tncOpen() const;
    void closeTnc();
    // A new session: no line cut by a close is glued to the next one.
    void resetTnc();
    QString tncPermissionText() const;
    bool sendTncLine(const QString& text);
    bool sendTncCommandCharacter(char c);

    // The Telnet link.  connectTelnet starts connecting in the background
    // and returns the connect notice's "host:port", or an empty text when
    // host or port cannot be used (telnetFailed(380) has been emitted).
    QString connectTelnet(const QString& host, const QString& portText);
    bool telnetConnected() const;
    // The line and CR LF; false when not connected.
    bool sendTelnetLine(const QString& text);
    void closeTelnet();

    // Close Port's work on the links: "** Port Closed **" in the pane, the
    // TNC port and the socket closed, the AGW engine left (a disconnect frame
    // to a connected station first), the tick stopped; portClosed follows.
    void closePort();

    // The AGW Packet Engine link.  startAgw registers the call (false, with
    // nothing sent, when the call is not usable); the answer comes as
    // agwRegistered.
    bool startAgw(const QString& ownCall, const QString& caption);
    // The send box's line: a link command or text for the connected station;
    // false when a ":C" lacks a usable call.
    bool sendAgwText(const QString& text);
    // The station connected through the engine; empty while monitoring.
    const QString& connectedCall() const;
    // Close Port for the engine: a disconnect frame to a connected station
    // (true when there was one), the engine closed, no answer awaited.
    bool closeAgw();
    // The engine closed, nothing sent.
    void dropAgw();

    // Unload: every link closed, the tick stopped, a connected station
    // forgotten.
    void closeAll();

    // One spot line handed on: the frequency (kHz text) and call of its
    // columns and the line from its fourth character on, blanks trimmed,
    // go out as `spot`; the band map refresh count starts again.
    void ForwardSpot(const QString& frequency, const QString& call, const QString& line);

signals:
    // A new spot: the frequency (kHz text) and call of its columns, and the
    // line from its fourth character on, blanks trimmed.
    void spot(const QString& frequency, const QString& call, const QString& record);
    // The links appended to the pane.
    void paneChanged();
    // The Telnet link failed (a socket error number), once per connection;
    // its text is in the pane and the port is closed.
    void telnetFailed(int number);
    // Close Port ran (asked for, or after a failure or loss); true when a
    // station connected through the AGW engine was disconnected.
    void portClosed(bool stationDisconnected);
    // A link that was up went away (`link` names it: "TNC on port 1",
    // "Telnet cluster host:port", "AGW Packet Engine"); the port is closed.
    void linkLost(const QString& link);
    // The same link is up again after its loss was told.
    void linkBack(const QString& link);
    // The engine answered the registration startAgw asked for.
    void agwRegistered(bool ok);
    void agwLinkLost();
    void agwConnected(const QString& call);
    void agwDisconnected(const QString& call);
    // Ticks went by without a spot: the band map labels are due a refresh.
    void bandMapRefreshDue();

private:
    enum Link { Tnc, Telnet, Agw, LinkCount };
    void lose(Link link);
    void up(Link link);
    QString linkName(Link link) const;

    PackSpotRead settings_;
    SpotPane pane_;
    QString source_;
    bool listDxOnly_ = false;
    TncSpotLink* tnc_ = nullptr;
    TelnetLink* telnet_ = nullptr;
    TelnetIntake telnetIntake_;
    AgwEngine* agwEngine_ = nullptr;
    std::unique_ptr<AgwSpotLink> agw_;
    bool agwAwaiting_ = false;
    QTimer* timer_ = nullptr;
    // Ticks since the last spot (or the last refresh).
    float labelUpdateTimeCounter_ = 0;
    int busy_ = 0;
    // The TNC's port and the Telnet target of the link last opened, and
    // whether each link is up and whether its loss was told.
    int tncPort_ = 0;
    QString telnetTarget_;
    bool up_[LinkCount] = {};
    bool lostTold_[LinkCount] = {};
};

} // namespace zq
