#pragma once
// The spotting window " DX Spotting Setup": the operator chooses where DX
// spots come from (none, a packet TNC on a serial port, a Telnet cluster
// or the AGW Packet Engine), sets that link up, opens and closes it, reads
// what the cluster sends in the receive pane and types text back.  It also
// chooses how the log window shows spots (band map or list).
//
// The window stays loaded while hidden: Done hides it and the link keeps
// running.  Every load takes the saved settings (PackSpot.txt as the
// station read it, or as Done saved it since) and, unless the saved source
// is "None", opens the link at once; Done hands the settings it saved back
// to the feed.
//
// The links, the intake tick, line assembly, the repeat filter and the
// receive pane's text belong to the station's spot feed (spots/SpotFeed.h),
// which the window sets up and whose pane it shows; the window neither
// makes nor ticks it.  The feed hands each spot to the log window.

#include "common/WindowRegistry.h"
#include "common/ControlArray.h"
#include "spots/SpotSettings.h"

#include <QDialog>
#include <QListWidget>
#include <QRadioButton>
#include <QString>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zq {

class EntryBox;
class LineControl;
class SpotFeed;

class PacketSpotfrm : public QDialog, public UnloadStep, public LoadStep {
    Q_OBJECT
public:
    PacketSpotfrm();
    ~PacketSpotfrm() override;

    // --- Controls ---------------------------------------------------------
    QLabel* Label1 = nullptr;     // "Select Option:"
    QListWidget* List1 = nullptr; // the spot source
    QPushButton* Command1 = nullptr; // "Open Port"
    QPushButton* Command2 = nullptr; // "Close Port"
    QPushButton* cmdDone = nullptr;  // "&Done"
    QPushButton* Command3 = nullptr; // "&Spot Last"
    QLabel* Label4 = nullptr;        // "Listening": shown while a link is open or opening
    QPlainTextEdit* txtUnProcessed = nullptr; // the receive pane (shows paneText())
    QLabel* Label6 = nullptr;                 // send prompt
    QLineEdit* txtSent = nullptr;             // send box
    QLabel* Label2 = nullptr;
    EntryBox* txtHex = nullptr; // the TNC's command-mode character, two hex digits
    QLabel* Label7 = nullptr;
    EntryBox* txtTelnetHost = nullptr;
    QLabel* Label3 = nullptr;
    EntryBox* txtTelnetPort = nullptr;
    QGroupBox* Frame2 = nullptr; // "Main Form Display"
    QRadioButton* OptBand = nullptr;
    QRadioButton* OptList = nullptr;
    QCheckBox* chkDX = nullptr;        // "List DX Only (also controls main form)"
    QCheckBox* chkConvToHex = nullptr; // kept in the file, never enabled
    QGroupBox* fraPort = nullptr;
    ControlArray<QRadioButton> optComm; // 0..9: ports 1..10
    QGroupBox* fraBaud = nullptr;
    QRadioButton *optBaud12 = nullptr, *optBaud24 = nullptr, *optBaud48 = nullptr,
                 *optBaud96 = nullptr, *optBaud144 = nullptr, *optBaud192 = nullptr;
    QGroupBox* fraParity = nullptr;
    QRadioButton *optParityOdd = nullptr, *optParityNone = nullptr, *optParityEven = nullptr;
    QGroupBox* fraData = nullptr;
    QRadioButton *optData7 = nullptr, *optData8 = nullptr;
    QGroupBox* fraStop = nullptr;
    QRadioButton *optStop1 = nullptr, *optStop2 = nullptr;
    QGroupBox* fraPower = nullptr;
    QRadioButton *optPowerNone = nullptr, *optPowerRTS = nullptr, *optPowerDTR = nullptr;
    QGroupBox* Frame1 = nullptr; // "Handshaking"
    QRadioButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr, *Option4 = nullptr;
    LineControl* Line1 = nullptr;

    // The station's spot feed: the links, the intake tick and the pane's
    // text.
    SpotFeed& feed() { return *feed_; }

    // --- State ------------------------------------------------------------
    QString SpotSource; // "None", "TNC", "Telnet", "AGW Packet Engine"; empty until chosen
    uint8_t LoadingSettings = 0;
    ::zq::TncSettings TncSettings;

    // --- Procedures --------------------------------------------------------
    void List1_Click();
    void Command1_Click(); // Open Port
    void Command2_Click(); // Close Port
    void cmdDone_Click();
    void Command3_Click(); // Spot Last
    void Form_Activate();
    void Form_Unload();
    void Form_KeyDown(int& KeyCode, int Shift);
    void txtSent_KeyPress(int& KeyAscii);

    void DisableSpotControls();
    void EnableTNCControls();
    void EnableTelnetControls();
    void EnableAGWControls();
    void ShowSpottingHelp();

    void CollectTNCSettings();
    // The saved settings into the members and controls (the feed's).
    void ReadSpotSettings();
    // Writes PackSpot.txt whole or not at all and hands the settings to the
    // feed; a failure is reported and the old file stays.  False on failure.
    bool WriteSpotSettings();

    // The feed's pane bounded and shown, the caret on its last line.
    void TrimSpotDisplay();

    void OpenTNCPort();

    // The Telnet link: the connect notice, and a failure reported (the
    // feed has put its text in the pane and closed the port).
    void ConnectTelnet();
    void Winsock1_Error(int Number);
    void SendTelnetText();

    // The AGW Packet Engine link: registration (answered within 2 s without
    // waiting here) and link commands and text.
    void ConnectAGW();
    void SendAGWText();
    void txtSent_Change();

    // The receive pane's text exactly as held (CR LF kept).
    const QString& paneText() const;
    // The text of the source chosen in List1; empty while none is.
    QString sourceText() const;

    void onUnload() override;

public slots:
    // Esc does not close the window; the close box unloads it.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildControls();
    void Form_Load() override;
    void serialOptionClick();
    bool isSource(const char* name) const;
    void setOption(QRadioButton* button, bool value);
    // The pane: replace, append, and show what it holds.
    void paneReplace(const QString& text);
    void paneAppend(const QString& text);
    // A notice of the window or a link, on a line of its own.
    void paneNotice(const QString& text);
    void showPane(qsizetype caret);
    bool handleKey(QObject* target, QKeyEvent* e);

    void onAgwRegistered(bool ok);

    SpotFeed* feed_ = nullptr;
    QString shownPane_;    // the pane text the widget shows
    int pickedRow_ = -1;   // the source row last selected in List1
};

} // namespace zq
