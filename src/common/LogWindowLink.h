#pragma once
// The log window as the floors below it reach it.  The log window's base
// class implements ActiveLogWindow; Form1 hands out the active variant
// through it, so a tool window reaches the log window without knowing its
// variants.  The functions at the end reach the log window through the
// hooks it registers (logwindow/LogWindowLink.cpp): only it knows its two
// variants and the station settings that choose between them.

#include "common/Frequency.h"
#include "common/ScreenReader.h"

class QLabel;
class QListWidget;
class QString;

namespace zq {

class CommonDialog;
class EntryBox;
class LogWindow;

class ActiveLogWindow {
public:
    // Runs the start sequence once; later calls do nothing.
    virtual void load() = 0;

    // The procedures Form1 forwards.
    virtual void BandFreqConversion(Hertz frequencyValue) = 0;
    virtual void ModeSelection(QString& strMode) = 0;
    virtual void PacketResize() = 0;
    virtual void DisplayBandMapLabels() = 0;
    virtual void BandMapSpots(QString& qDXSpotCall, QString& qDXSpotFreq,
                              QString& qDXSpotRecord) = 0;

    // Logs the contact of the entry row.
    virtual void Mains() = 0;
    // The Delete button: deletes the contact chosen in the list.
    virtual void cmdDelete_Click() = 0;
    // A CW message has reached its "!": the entry row's contact is logged
    // when a call is typed, and the "!" counts as the row's Enter.
    virtual void logKeyedContact() = 0;
    // A spot's call into txtCall as the field takes typed keys.
    virtual void enterSpotCall(const QString& call) = 0;

    // A county chosen in the county list window into txtSec, as the field
    // takes the operator's text.
    virtual void fillCounty(const QString& county) = 0;

    // The controls other windows read or focus.
    virtual EntryBox& callBox() = 0;             // txtCall
    virtual QLabel& totalScoreLabel() = 0;       // lblTotScore
    virtual QListWidget& workedCountyList() = 0; // List2
    virtual CommonDialog& fileDialog() = 0;      // cdbFile

    // Shows a message of the entry row in its status line (lblDialog), heard
    // by a screen reader as `heard` says.
    virtual void showRowMessage(const QString& text, Heard heard = Heard::Always) = 0;

    // The window itself, for the log window's own code.
    virtual LogWindow& logWindow() = 0;

protected:
    ~ActiveLogWindow() = default;
};

// Shows the log window variant that OutOfStateFlag chooses: Outfrm when it
// is 1, Infrm otherwise.
void ShowLogWindow();

// The variant Form1 forwards to: Outfrm when OutOfStateFlag is not 0, Infrm
// otherwise; created and loaded on first use.
ActiveLogWindow& ForwardedLogWindow();

// Outfrm (outOfState) or Infrm when that window is loaded, else nullptr;
// nothing is created.
ActiveLogWindow* LoadedLogWindow(bool outOfState);

// Outfrm (outOfState) or Infrm, created when it does not exist; its start
// sequence is not run.
ActiveLogWindow& LogWindowVariant(bool outOfState);

// Form1.SavePref: writes the station preferences (QSOpref.txt) at once,
// without reaching a log window.
void SaveStationPreferences();

// How the functions above reach the log window: it registers these when the
// program starts (logwindow/LogWindowLink.cpp).
struct LogWindowHooks {
    void (*show)() = nullptr;
    ActiveLogWindow& (*forwarded)() = nullptr;
    ActiveLogWindow* (*loaded)(bool outOfState) = nullptr;
    ActiveLogWindow& (*variant)(bool outOfState) = nullptr;
    void (*savePreferences)() = nullptr;
};
void registerLogWindow(const LogWindowHooks& hooks);

} // namespace zq
