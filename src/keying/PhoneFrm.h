#pragma once
// The voice keyer window "Phone Wave Selections".  Its controls set up the
// voice keyer (VoiceKeyer): the wave files of F1..F9, the push-to-talk
// port and line, the F1 repeat pause and the parallel port address.  It
// shows the keyer's settings when it is made; every change of a control
// goes to the keyer at once; the keyer plays.

#include "common/WindowRegistry.h"
#include "keying/KeyerSettings.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zq {

class EntryBox;
struct VoiceSettings;

// Fits a voice window (designed for a 9600 x 7200 twip screen) to the
// screen, exactly centred, its fonts grown with the screen width.
void fitVoiceWindow(QWidget& form);

class PhoneFrm : public QDialog, public UnloadStep, public LoadStep {
    Q_OBJECT
public:
    PhoneFrm();

    // Unloading leaves the voice keyer (the station's) as it is, a message
    // under way too; only the window's hook on it goes.
    void onUnload() override;

    // Text1..Text9 wave files of F1..F9, Text10 serial PTT port ("0" none),
    // Text11 parallel port address.  Index 0 is not used.
    std::array<EntryBox*, 12> Text{};
    EntryBox* txtPHLoop = nullptr;   // F1 repeat pause, seconds
    QGroupBox* Frame1 = nullptr;     // the PTT line
    QRadioButton* Option1 = nullptr; // RTS (0)
    QRadioButton* Option2 = nullptr; // DTR (1)
    QRadioButton* Option3 = nullptr; // Parallel (2)
    // Command2..Command10 "Browse" for Text1..Text9; index 0 and 1 unused.
    std::array<QPushButton*, 11> Browse{};
    QPushButton* Command1 = nullptr;  // Done
    QPushButton* Command11 = nullptr; // Test

    // The settings as the controls hold them.
    PhoneSettings currentSettings() const;

    // Opens the serial PTT port of Text10 (VoiceKeyer::PhoneSetup).
    void PhoneSetup();

    void Command1_Click();              // Done
    void Browse_Click(int box);         // Command2..Command10: box 1..9
    void Command11_Click();             // Test
    void Text10_LostFocus();
    void txtPHLoop_LostFocus();

private:
    void Form_Load() override;
    // The controls to the keyer.
    void pushSettings();
    // The controls show the keyer's settings in force.
    void showSettings(const VoiceSettings& s);
};

} // namespace zq
