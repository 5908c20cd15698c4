#pragma once
// The voice keyer window "Phone Wave Selections".  Its controls set up the
// voice keyer (VoiceKeyer): the wave files of F1..F9, the push-to-talk
// port and line, the F1 repeat pause and the parallel port address.  Every
// change of a control goes to the keyer at once; the keyer plays.

#include "common/WindowRegistry.h"
#include "keying/KeyerSettings.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zq {

class EntryBox;

// Fits a voice window (designed for a 9600 x 7200 twip screen) to the
// screen, exactly centred, its fonts grown with the screen width.
void fitVoiceWindow(QWidget& form);

class PhoneFrm : public QDialog, public UnloadStep, public LoadStep {
    Q_OBJECT
public:
    PhoneFrm();

    // Unloading closes the voice keyer: PTT released, then the wave device.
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

    // Takes the values a read of wave2.txt gave, in file order (the first
    // valuesRead of them).  A PTT line value other than 0, 1 or 2 leaves the
    // choice as it was.
    void applySettings(const PhoneSettingsRead& read);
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
};

enum class WaveSettingsLoad {
    Ok,      // all 13 values taken
    Missing, // no wave2.txt: the voice keyer keeps its design values
    Failed,  // unreadable, short or a bad value: the values before it were taken
};

// Reads wave2.txt from the working folder into the voice keyer's controls,
// creating the window without showing it when the file exists.
WaveSettingsLoad LoadWaveSettings();

} // namespace zq
