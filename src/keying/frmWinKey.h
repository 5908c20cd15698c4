#pragma once
// The WinKeyer set-up window " WinKey Setup": the keyer's port, speed,
// weight, lead-in and tail, dit/dah ratio, pin configuration and key mode,
// kept in WK.txt in the user folder; Open, Close, Test and Stop.  The CW
// keyer (CwKeyer) owns the link and feeds it; this window sets the keyer
// up and shows the link's state.
//
// The window is loaded when the WinKeyer is chosen as the CW key line and
// stays loaded until program end; "&Done" only hides it.  Unloading closes
// the keyer.

#include "common/WindowRegistry.h"

#include <QDialog>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zq {

class EntryBox;

class frmWinKey : public QDialog, public UnloadStep, public LoadStep {
    Q_OBJECT
public:
    frmWinKey();
    void onUnload() override;

    EntryBox* txtWKComPort = nullptr;
    EntryBox* txtWKWPM = nullptr;
    EntryBox* txtWeight = nullptr;
    EntryBox* txtLeadIn = nullptr;
    EntryBox* txtTail = nullptr;
    EntryBox* txtRatio = nullptr;
    QGroupBox* framePin = nullptr;        // "Pin 5 Configuration"
    QRadioButton* optKey5Out3Off = nullptr; // 8
    QRadioButton* optKey5Off3Out = nullptr; // 4
    QRadioButton* optTone = nullptr;        // 6
    QRadioButton* optPTT = nullptr;         // 5
    QGroupBox* frameMode = nullptr;       // "Keyer Mode"
    QRadioButton* optBug = nullptr;         // 48
    QRadioButton* optIambicA = nullptr;     // 16
    QRadioButton* optIambicB = nullptr;     // 0
    QRadioButton* optUltimatic = nullptr;   // 32
    QLabel* lblOpenStatus = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* cmdOpenWinkey = nullptr;
    QPushButton* cmdCloseWinkey = nullptr;
    QPushButton* Command3 = nullptr; // "Test"
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdDone = nullptr;

    // "Open": connects to the keyer on WinKeyerPort and sends the settings.
    // The handshake runs on the event loop; the window shows its result
    // when it ends (a message box when no keyer answered).
    void cmdOpenWinkey_Click();
    // "Close": closes the keyer; the text still waiting is dropped.
    void cmdCloseWinkey_Click();

    // Sends the settings the window keeps to the keyer (when it is open).
    void SendWinKeySettings();
    // Key filter of the six boxes: digits and Backspace pass.
    static void DigitsOnly(int& KeyAscii);

    void txtWKComPort_LostFocus();
    void txtWKWPM_LostFocus();
    void txtWeight_LostFocus();
    void txtLeadIn_LostFocus();
    void txtTail_LostFocus();
    void txtRatio_LostFocus();
    // An option of either frame chosen (by the operator or by code).
    void pinOption_Click(uint8_t config);
    void modeOption_Click(uint8_t mode);

    void Command3_Click(); // "Test"
    void cmdStop_Click();
    void cmdDone_Click();

    // The status label's text for a result of the keyer's open; "" for a
    // code without one.
    static QString openResultText(long result);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load() override;
    void leadTailLostFocus(EntryBox* left);
    void selectOptions();
    void focusDone();
    // The keyer's open has ended with `result`.
    void showOpenResult(long result, uint8_t version);
    void showClosed(bool byClose);
};

} // namespace zq
