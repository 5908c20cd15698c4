#pragma once
// The rig interface " Rig Interface Setup": the operator chooses the radio
// type and its serial settings, starts and ends a test, and keeps the
// settings with Done.  The radio's port, its poll cycle and the commands
// to the radio belong to the rig link (RigLink::instance()), to which the
// window hands the settings at Test and Done and its boxes as they change,
// and whose readings it shows; polling goes on while it is hidden.  It is
// left with Done only (no close button, Esc does nothing).

#include "common/WindowRegistry.h"
#include "common/ControlArray.h"
#include "rig/RigLink.h"
#include "rig/RigSettings.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <cstdint>
#include <chrono>
#include <deque>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace zq {

class EntryBox;
class LineControl;

class RigControlfrm : public QDialog, public LoadStep {
    Q_OBJECT
public:
    RigControlfrm();
    ~RigControlfrm() override;

    // --- Controls ---------------------------------------------------------
    QLabel* Label1 = nullptr;     // "Select Rig:"
    QListWidget* List1 = nullptr; // the rig types
    QLabel* Label4 = nullptr;
    EntryBox* txtFreq = nullptr; // frequency-poll string
    QLabel* Label3 = nullptr;
    EntryBox* txtMode = nullptr; // mode-poll string

    QGroupBox* fraBaud = nullptr;
    QRadioButton *optBaud12 = nullptr, *optBaud24 = nullptr, *optBaud48 = nullptr,
                 *optBaud96 = nullptr, *optBaud144 = nullptr, *optBaud192 = nullptr,
                 *optBaud288 = nullptr, *optBaud384 = nullptr, *optBaud560 = nullptr;
    QGroupBox* fraParity = nullptr;
    QRadioButton *optParityOdd = nullptr, *optParityNone = nullptr, *optParityEven = nullptr;
    QGroupBox* fraData = nullptr;
    QRadioButton *optData7 = nullptr, *optData8 = nullptr;
    QGroupBox* fraStop = nullptr;
    QRadioButton *optStop1 = nullptr, *optStop2 = nullptr;
    QGroupBox* fraPort = nullptr;
    ControlArray<QRadioButton> optComm; // 0..9: ports 1..10
    QGroupBox* fraPower = nullptr;
    QRadioButton *optPowerNone = nullptr, *optPowerRTS = nullptr, *optPowerDTR = nullptr;
    QGroupBox* fraPoll = nullptr;
    QRadioButton *optPollFast = nullptr, *optPollMed = nullptr, *optPollSlow = nullptr,
                 *optReallySlow = nullptr;

    QGroupBox* Frame1 = nullptr; // "Mode by:"
    QRadioButton *OptRig = nullptr, *OptFreq = nullptr, *OptDont = nullptr;
    QCheckBox* chkFrequency = nullptr; // "Use Frequency"
    QCheckBox* chkConvToHex = nullptr; // "Convert to Hex"
    QCheckBox* ChkConvHex = nullptr;   // "Convert from Hex"

    QPushButton* Command1 = nullptr; // "Test"
    QPushButton* Command2 = nullptr; // "End Test"
    QPushButton* cmdDone = nullptr;  // "&Done"
    QPushButton* Command3 = nullptr; // "Change Frequency"
    QPushButton* Command4 = nullptr; // "Copy unprocessed data to clipboard"

    QLabel* Label2 = nullptr; // "Polling Rig"
    QLabel *Label7 = nullptr, *lblFreq = nullptr;
    QLabel *Label5 = nullptr, *lblMode = nullptr, *Label9 = nullptr;
    QLabel *Label6 = nullptr, *lblUnProcess = nullptr;
    QLabel* Label10 = nullptr; // the Icom note
    QLabel *Label8 = nullptr, *Label11 = nullptr, *Label12 = nullptr;
    LineControl* Line1 = nullptr;

    // --- State ------------------------------------------------------------
    ::zq::RigSettings RigSettings;
    uint8_t LoadingRigSettings = 0;

    // --- Procedures --------------------------------------------------------
    // Test: captures the settings, opens the port and starts polling.
    void Command1_Click();
    // End Test: stops polling and closes the port.
    void Command2_Click();
    // Done: tests when a rig is chosen, saves QSOpref.txt and RigCntrl.txt,
    // hides the window.  A failed save of RigCntrl.txt is reported and the
    // window stays.
    void cmdDone_Click();
    // Change Frequency: the command test dialog, while polling.
    void Command3_Click();
    // Copies lblUnProcess to the clipboard.
    void Command4_Click();
    void OptRig_Click();
    void OptFreq_Click();
    void OptDont_Click();
    void List1_Click();
    void txtFreq_Change();
    void txtMode_Change();
    void chkConvToHex_Click();
    void LoadRigSettings();
    bool SaveRigSettings();

    // The port could not be opened: the beep and the message, then, when
    // the window is hidden, the window shown modally until Done hides it.
    void showPortFailure();


    // The program-wide rig type (kept with the station settings).
    static QString& RigType();

private:
    void buildControls();
    void Form_Load() override;
    void captureSettings();
    // The settings as Test hands them to the link, and the boxes.
    RigLinkSettings linkSettings() const;
    RigPollOptions pollOptions() const;
    void showPoll(const RigPollReport& report);
    void selectByText(const QList<QPair<QRadioButton*, QString>>& group, const QString& text);
    QList<QPair<QRadioButton*, QString>> baudButtons() const;
    QList<QPair<QRadioButton*, QString>> parityButtons() const;
    QList<QPair<QRadioButton*, QString>> dataButtons() const;
    QList<QPair<QRadioButton*, QString>> stopButtons() const;
    QList<QPair<QRadioButton*, QString>> powerButtons() const;
    QList<QPair<QRadioButton*, QString>> pollButtons() const;
};

} // namespace zq
