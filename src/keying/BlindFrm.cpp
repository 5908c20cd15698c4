/*
 * Builds the voice navigation settings dialog and plays its spoken prompts through VoiceKeyer.
 * Choosing an option plays that option's prompt. Form_Load checks the option for the stored
 * VoiceNavigationLevel and plays its prompt as if it had been clicked. Done maps the checked
 * option back to level 0, 1 or 2 and writes the preference file. waitForPromptEnd lets Call Only
 * play two prompts one after the other, holding for no longer than promptWaitLimit.
 */
#include "keying/BlindFrm.h"

#include "common/DoneOnly.h"
#include "platform/Folders.h"
#include "common/NamedControls.h"
#include "common/OperatorChoice.h"
#include "common/TwipsLayout.h"
#include "keying/PhoneFrm.h"
#include "keying/VoiceKeyer.h"
#include "logstore/PrefFile.h"
#include "logstore/StationSettings.h"
#include "platform/WaveDevice.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace zq {

std::chrono::milliseconds promptWaitLimit(std::chrono::milliseconds promptLength)
{
    // A negative length counts as zero, so an unknown length gets only the margins. For example,
    // 1500 ms gives 1500 + PlaybackMargin + 250, capped at 6000.
    const auto length = std::max(promptLength, std::chrono::milliseconds(0));
    return std::min(length + PlaybackMargin + PromptWaitMargin, PromptWaitCap);
}

BlindFrm::BlindFrm()
{
    setObjectName(QStringLiteral("BlindFrm"));
    setWindowTitle(QStringLiteral("Voice Navigation Settings"));
    makeDoneOnly(*this);
    // The window size is given in twips and converted to pixels on each axis.
    resize(twipsToPixelsX(6000), twipsToPixelsY(4200));

    QLabel* heading = makeNamedLabel(this, QStringLiteral("Label1"),
                                     QStringLiteral("To Enable Voice Navigation:"), 240, 120, 5400,
                                     255);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    QLabel* howTo = makeNamedLabel(
        this, QStringLiteral("Label2"),
        QStringLiteral("Choose one of the options below.  Select Off to turn the navigation "
                       "function off, Call to indicate the Call field only and All Data Fields to "
                       "provide verbal prompts through all the data fields."),
        240, 420, 5500, 900);
    howTo->setWordWrap(true);
    Frame1 = makeNamedFrame(this, QStringLiteral("Frame1"),
                            QStringLiteral("Choose your preferred option:"), 240, 1380, 5500, 800);
    Option1 = makeNamedOption(Frame1, QStringLiteral("Option1"), QStringLiteral("Off"), 240, 360,
                              1200);
    Option2 = makeNamedOption(Frame1, QStringLiteral("Option2"), QStringLiteral("Call Only"), 1560,
                              360, 1600);
    Option3 = makeNamedOption(Frame1, QStringLiteral("Option3"), QStringLiteral("All Data Fields"),
                              3300, 360, 2000);
    QLabel* note = makeNamedLabel(
        this, QStringLiteral("Label3"),
        QStringLiteral("The navigation wave files (NavEn, NavDis, Call, RstSnt, SerNum, County, "
                       "SPC and Dupe) must be added to this program's working directory."),
        240, 2280, 5500, 720);
    note->setWordWrap(true);
    Label7 = makeNamedLabel(this, QStringLiteral("Label7"), QString(), 240, 3060, 5500, 500);
    Label7->setWordWrap(true);
    Command1 = makeNamedButton(this, QStringLiteral("Command1"), QStringLiteral("Done"), 2400, 3660,
                               1200);


    // Each option's handler plays its prompt; the stored level is only written by Done.
    onOperatorChoice(Option1, this, [this] { Option1_Click(); });
    onOperatorChoice(Option2, this, [this] { Option2_Click(); });
    onOperatorChoice(Option3, this, [this] { Option3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void BlindFrm::Form_Load()
{
    // Gives the window the same fit as the voice keyer's window.
    fitVoiceWindow(*this); // as the voice keyer's window

    Label7->setText(QStringLiteral("Put the audio wave files in this program's working directory: ")
                    + QDir::toNativeSeparators(Folders::instance().WorkingDirectory));

    // The stored level's option, announced as if clicked.
    setOptionValue(*Option1, false);
    // All three options are cleared first, so only the stored level's option ends up checked. A
    // level other than 0, 1 or 2 leaves none checked and plays no prompt.
    setOptionValue(*Option2, false);
    setOptionValue(*Option3, false);
    switch (StationSettings::instance().VoiceNavigationLevel) {
    // The handler is called directly, so the level's prompt plays on load as it would on a click.
    case 0: Option1->setChecked(true); Option1_Click(); break;
    case 1: Option2->setChecked(true); Option2_Click(); break;
    case 2: Option3->setChecked(true); Option3_Click(); break;
    default: break;
    }
}

void BlindFrm::BlindKeyPhone(const QString& Name)
{
    VoiceKeyer::instance().playPrompt(Folders::workingFile(Name + QStringLiteral(".wav")));
}

void BlindFrm::waitForPromptEnd()
{
    VoiceKeyer& voice = VoiceKeyer::instance();
    // With no prompt playing there is nothing to wait for, so the program is not held.
    if (!voice.promptPlaying())
        return;
    // The program holds until the device says the prompt has been heard:
    // keys typed meanwhile take effect afterwards, in order, and the
    // program's timers (a CW repeat, a spot tick) wait; the sound plays on.
    voice.waitForPromptEnd(promptWaitLimit(voice.promptLength()));
}

void BlindFrm::Option1_Click()
{
    BlindKeyPhone(QStringLiteral("NavDis"));
}

void BlindFrm::Option2_Click()
{
    BlindKeyPhone(QStringLiteral("NavEn"));
    // BlindKeyPhone cuts off the prompt before it, so without this wait "Call" would cut "NavEn"
    // short.
    waitForPromptEnd();
    BlindKeyPhone(QStringLiteral("Call"));
}

void BlindFrm::Option3_Click()
{
    BlindKeyPhone(QStringLiteral("NavEn"));
}

void BlindFrm::Command1_Click()
{
    StationSettings& st = StationSettings::instance();
    // If neither Call Only nor All Data Fields is checked, the level reads as Off (0).
    st.VoiceNavigationLevel = Option2->isChecked() ? 1 : Option3->isChecked() ? 2 : 0;
    hide();
    // The preference file is written after the level is stored, so it holds the new choice.
    WritePrefFile();
}

void BlindFrm::onUnload()
{
    // The prompt device is closed when the window unloads.
    VoiceKeyer::instance().closePrompt();
}

} // namespace zq
