#pragma once
// The CW keyer window "CW String Selections".  Its controls set up the CW
// keyer (CwKeyer): the function-key messages, the key-line port, the
// speed, the word space, the keying method, the parallel port address,
// the echo option, the F1 repeat and the timing method.  It shows the
// keyer's settings when it is made; every change of a control goes to the
// keyer at once; the keyer does the sending.

#include "common/WindowRegistry.h"
#include "keying/KeyerSettings.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zq {

class EntryBox;

class CWFrm : public QDialog, public UnloadStep, public LoadStep {
    Q_OBJECT
public:
    CWFrm();

    // Unloading leaves the CW keyer (the station's) as it is; only the
    // window's hook on it goes.
    void onUnload() override;

    // Text1..Text9 F1..F9 messages, Text10 key-line serial port, Text11 speed
    // (WPM), Text12 F10 message, Text13 F11 message, Text14 parallel port
    // address.  Index 0 is not used.
    std::array<EntryBox*, 15> Text{};
    EntryBox* txtSpace = nullptr;  // word-space adjustment, dot units
    EntryBox* txtCWLoop = nullptr; // F1 repeat delay, seconds
    QCheckBox* Check1 = nullptr;   // echo the sent text on the log window
    QGroupBox* Frame1 = nullptr;   // "Keying Options"
    QRadioButton* Option1 = nullptr; // RTS (1)
    QRadioButton* Option2 = nullptr; // DTR (2)
    QRadioButton* Option3 = nullptr; // Printer (3)
    QRadioButton* Option4 = nullptr; // None (0)
    QRadioButton* Option5 = nullptr; // WinKey (5)
    QGroupBox* Frame2 = nullptr;     // the timing options
    QRadioButton* optTimer = nullptr;
    QRadioButton* OptSleep = nullptr;
    QRadioButton* optLoop = nullptr;
    EntryBox* txtLoop = nullptr;     // loops per 60 ms
    QLabel* lblLoop = nullptr;
    QPushButton* cmdLoopFaster = nullptr; // "F"
    QPushButton* cmdLoopSlower = nullptr; // "S"
    QPushButton* cmdConfWinkey = nullptr;
    QLabel* Label23 = nullptr;       // "Sending!"
    QPushButton* Command1 = nullptr; // Done
    QPushButton* Command2 = nullptr; // Faster
    QPushButton* Command3 = nullptr; // Slower
    QPushButton* Command4 = nullptr; // &Test
    QPushButton* Command5 = nullptr; // Less
    QPushButton* Command6 = nullptr; // More
    QPushButton* Command7 = nullptr; // Send Code Practice

    // Passes of the Loop method's counting loop per 60 ms; 0 until calibrated.
    double LoopsPer60ms = 0;

    // The settings as the controls hold them.
    CwSettings currentSettings() const;

    // The speed box Text11 one word per minute up or down (Faster, Slower).
    void UpDown1_UpClick();
    void UpDown1_DownClick();

    // --- The dialog's own buttons and handlers --------------------------------
    void Command1_Click(); // Done: CW.txt and the two settings keys, then hide
    void Command4_Click(); // &Test: the F9 message
    void Command5_Click(); // Less
    void Command6_Click(); // More
    void Command7_Click(); // Send Code Practice
    // (Re)opens the key-line serial port of Text10 (CwKeyer::CWSetup).
    bool CWSetup();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void optTimer_Click();
    void OptSleep_Click();
    void optLoop_Click();
    void cmdLoopFaster_Click();
    void cmdLoopSlower_Click();
    void cmdConfWinkey_Click();
    void Text11_Change();
    void txtCWLoop_LostFocus();

private:
    void Form_Load() override;
    void CalibrateLoop();
    // The line and timing controls to the keyer.
    void pushSettings();
    void setKeyingMethod(uint8_t method);
    // The controls show the keyer's settings in force.
    void showSettings(const CwSettings& s);
    void enableLoopControls(bool on);
};

} // namespace zq
