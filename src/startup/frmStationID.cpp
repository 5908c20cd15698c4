/*
 * The station set-up dialog, shown before any log window. Form_Load reads the preference file,
 * offers a new UTC offset, and loads the country and state tables, reporting each failure on its
 * own. It then sets the option groups and fills the twelve entry fields from StationSettings.
 * Done, run by its button or by Enter in every field but the country, stores the fields into
 * StationSettings, writes the preference file, copies nine fields to the shared preferences, opens
 * the log window and unloads the dialog. The done_ flag keeps Done, the close and the UTC field's
 * check from running after Done or the close has begun.
 */
#include "startup/frmStationID.h"

#include "common/EntryBox.h"
#include "common/KeyCodes.h"
#include "common/NamedControls.h"
#include "common/OperatorChoice.h"
#include "common/ProgramEnd.h"
#include "common/ScreenReader.h"
#include "common/TwipsLayout.h"
#include "common/WindowFit.h"
#include "common/WindowRegistry.h"
#include "entry/TypeAhead.h"
#include "keying/KeyingState.h"
#include "keying/VoiceKeyer.h"
#include "keying/frmWinKey.h"
#include "logstore/CountyTable.h"
#include "logstore/PositionTables.h"
#include "logstore/PrefFile.h"
#include "logstore/StationSettings.h"
#include "common/LogWindowLink.h"
#include "platform/Prompt.h"
#include "platform/QuotedText.h"
#include "startup/SharedPrefs.h"
#include "startup/Station.h"
#include "startup/UtcOffsetCheck.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <iterator>

namespace zq {

namespace {

// Captions of the optState options, indexes 0..49.
const char* const kStateCodes[frmStationID::StateOptionCount] = {
    "AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "IA", "ID",
    "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT",
    "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OR", "PA", "RI", "SC",
    "SD", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY", "ZQ"};

// The state QSO parties this program can log.
bool stateAvailable(const QString& code)
{
    // Every other state option is built disabled, so only ZQ can be picked.
    return code == QLatin1String("ZQ");
}

// index is the slot in Label and Text; top is the box's top in twips, and its label sits 30 twips
// lower; the last three fields are built hidden.
struct FieldDesign {
    int index;
    const char* caption;
    double top;
    bool visible;
};

// Entry fields in tab order, each with its label.
const FieldDesign kFields[] = {
    {1, "Please Enter your Call Sign:", 240, true},
    {5, "Your State / Province:", 640, true},
    {8, "Your County:", 1040, true},
    {6, "Hours added for UTC:", 1440, true},
    {2, "Your Country:", 1840, true},
    {3, "Your Longitude:", 2240, true},
    {4, "Your Latitude:", 2640, true},
    {7, "Your Continent:", 3040, true},
    {9, "Your ARRL Section:", 3440, true},
    {10, "Your Name:", 3840, false},
    {11, "Your Category:", 4240, false},
    {12, "Your City:", 4640, false},
};

// A number as the set-up fields take it: decimal, optional minus, fitting
// a single-precision value.
bool fieldNumber(const QString& text, float* out = nullptr)
{
    float f = 0;
    // The text is trimmed first, so spaces around a number do not make it fail; with no out
    // pointer the call only checks the text.
    if (!parseSingle(QuotedValue{text.trimmed(), true}, &f))
        return false;
    if (out)
        *out = f;
    return true;
}

void setBold(QWidget* w, bool bold)
{
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

} // namespace

frmStationID::frmStationID()
{
    setObjectName(QStringLiteral("frmStationID"));
    setWindowTitle(QStringLiteral(" Setup Information"));
    // A plain top-level widget: announced as what it is, not as a filler.
    readAsWindow(*this, WindowRole::Dialog);
    buildControls();
}

void frmStationID::buildControls()
{
    EntryBox* previous = nullptr;
    // Tab moves in the order of kFields, not of the indexes: 1, 5, 8, 6, 2, 3, 4, 7, 9, then the
    // hidden 10 to 12.
    for (const FieldDesign& d : kFields) {
        QLabel* label = makeNamedLabel(this, QStringLiteral("Label%1").arg(d.index),
                                       QString::fromLatin1(d.caption), 240, d.top + 30, 2520, 255);
        label->setVisible(d.visible);
        Label[d.index] = label;

        EntryBox* box = makeNamedBox(this, QStringLiteral("Text%1").arg(d.index), QString(), 2880,
                                     d.top, 1800);
        box->setVisible(d.visible);
        Text[d.index] = box;
        if (previous)
            setTabOrder(previous, box);
        previous = box;
    }
    Text[6]->setTypedLimit(7);

    // Enter runs Done in every field but the country; then the field's filter.
    for (int i : {1, 5, 7, 9, 10, 11, 12}) {
        // doneOnEnter runs first and turns Enter into 0, so the later filter never sees it and no
        // character is typed.
        Text[i]->onKeyPress = [this](int& k) {
            doneOnEnter(k);
            Cap3(k);
        };
        Text[i]->setCapitals(true);
    }
    for (int i : {3, 4, 6}) {
        Text[i]->onKeyPress = [this](int& k) {
            doneOnEnter(k);
            NumBerr(k);
        };
        // The numeric fields also get NumBerr as their character filter, not only as part of the
        // key handler.
        Text[i]->characterFilter = NumBerr;
    }
    // The county and country fields have their own handlers below.
    Text[8]->onKeyPress = [this](int& k) { Text8_KeyPress(k); };
    Text[2]->onKeyPress = [this](int& k) { Text2_KeyPress(k); };
    // The filter watches the UTC field's focus loss for the number check.
    Text[6]->installEventFilter(this);

    Frame1 = makeNamedFrame(this, QStringLiteral("Frame1"), QStringLiteral("Are you in Carvonia?"),
                            4740, 240, 2955, 720);
    Option1 = makeNamedOption(Frame1, QStringLiteral("Option1"), QStringLiteral("Yes"), 240, 330,
                              960);
    Option2 = makeNamedOption(Frame1, QStringLiteral("Option2"), QStringLiteral("No"), 1320, 330,
                              960);
    Frame2 = makeNamedFrame(this, QStringLiteral("Frame2"),
                            QStringLiteral("Are you operating as a Rover?"), 4740, 1080, 2955, 720);
    Option4 = makeNamedOption(Frame2, QStringLiteral("Option4"), QStringLiteral("Yes"), 240, 330,
                              960);
    Option3 = makeNamedOption(Frame2, QStringLiteral("Option3"), QStringLiteral("No"), 1320, 330,
                              960);
    // The rover choice starts at No; Form_Load sets it again from the settings.
    Option3->setChecked(true);
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Option1_Click();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Option2_Click();
    });

    Frame3 = makeNamedFrame(this, QStringLiteral("Frame3"),
                            QStringLiteral("Please select the state QSO party:"), 240, 3960, 7260,
                            1800);
    for (int i = 0; i < StateOptionCount; ++i) {
        const QString code = QString::fromLatin1(kStateCodes[i]);
        // Ten options per row, 705 twips apart and rows 290 apart; e.g. index 23 (MO) is column 3
        // of row 2, at left 2275 and top 880.
        auto* o = makeNamedOption(Frame3, QStringLiteral("optState%1").arg(i), code,
                                  160 + (i % 10) * 705, 300 + (i / 10) * 290, 630);
        o->setProperty("index", i);
        o->setEnabled(stateAvailable(code));
        onOperatorChoice(o, this, [this, i] { optState_Click(i); });
        optState[i] = o;
    }

    Command1 = new QPushButton(QStringLiteral("Done"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeControl(*Command1, 5520, 2640, 1320, 420);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    resize(twipsToPixelsX(7740), twipsToPixelsY(6240));
}

void frmStationID::reportLoadFailure()
{
    // The same message serves every failure of Form_Load, so it does not say which file failed.
    prompt().message(QStringLiteral("Error opening file"), QStringLiteral("Error opeining file"),
                     MsgButtons::Ok);
}

// Each step stands on its own: a file that is missing or damaged leaves its
// own values at their defaults and the later steps still run.
void frmStationID::Form_Load()
{
    ResizeFormToScreen(*this);

    // A first run has no preferences yet: the defaults stand, silently.
    if (ReadPrefFile() == PrefReadResult::Failed)
        reportLoadFailure();

    // This runs before the fields are filled, so an offset accepted in its prompt is the one Text6
    // shows below.
    CheckUTCOffset();

    if (LoadCountryTable() == TableLoad::Failed)
        reportLoadFailure();

    // Unlike the country table, any result but Ok from the state table is reported.
    if (LoadStateTable() != TableLoad::Ok)
        reportLoadFailure();

    showStateChoice();

    const StationSettings& s = StationSettings::instance();
    // An out-of-state station gets No and the rover choice disabled; the rover options are then
    // set from RoverFlag regardless.
    setOptionValue(s.OutOfStateFlag != 0 ? *Option2 : *Option1, true);
    enableRoverChoice(s.OutOfStateFlag == 0);
    if (s.RoverFlag == 1)
        setOptionValue(*Option4, true);
    else
        setOptionValue(*Option3, true);

    // The keyers' settings, read by the station as the program started: a
    // damaged wave2.txt is said here.  The WinKeyer as the CW key line
    // loads its window, which holds the WinKeyer's own settings.
    if (const Station* station = Station::current();
        station && station->waveSettingsLoad() == WaveSettingsLoad::Failed)
        reportLoadFailure();
    if (KeyingState::instance().CwKeyingMethod == 5)
        DefaultInstance<frmWinKey>();

    Text[1]->setText(s.OwnCall);
    Text[5]->setText(s.OwnSpc);
    // bareNumber turns the stored offset back into field text.
    Text[6]->setText(bareNumber(s.UtcOffsetHours));
    Text[2]->setText(s.OwnCountry);
    Text[3]->setText(bareNumber(s.OwnLongitude));
    Text[4]->setText(bareNumber(s.OwnLatitude));
    Text[7]->setText(s.OwnContinent);
    Text[8]->setText(s.OwnCounty);
    Text[9]->setText(s.OwnArrlSection);
    Text[10]->setText(s.OwnName);
    Text[11]->setText(s.OwnCategory);
    Text[12]->setText(s.OwnCity);
}

void frmStationID::showStateChoice()
{
    const QString home = StationSettings::instance().HomeStateCode;
    for (QRadioButton* o : optState) {
        // The match ignores case; when HomeStateCode matches no caption, every option ends
        // unchecked and plain.
        const bool chosen = o->text().compare(home, Qt::CaseInsensitive) == 0;
        setOptionValue(*o, chosen);
        setBold(o, chosen);
    }
}

void frmStationID::Cap3(int& keyAscii)
{
    // Lower case becomes upper by the fixed ASCII distance; e.g. 'q' (113) becomes 'Q' (81).
    if (keyAscii != vk::Tab && keyAscii >= 'a' && keyAscii <= 'z')
        keyAscii -= 'a' - 'A';
}

void frmStationID::NumBerr(int& keyAscii)
{
    // Backspace passes, so the field can still be edited.
    if (keyAscii == vk::Back)
        return;
    // The ASCII range '-' to '9' passes the minus, the point, '/' and the digits; any other key
    // becomes 0 and is not typed.
    if (keyAscii >= '-' && keyAscii <= '9')
        return;
    keyAscii = 0;
}

void frmStationID::doneOnEnter(int& keyAscii)
{
    if (keyAscii != vk::Return)
        return;
    // Enter is zeroed before Done runs, so it is not inserted into the field.
    keyAscii = 0;
    Command1_Click();
}

void frmStationID::Text8_KeyPress(int& keyAscii)
{
    doneOnEnter(keyAscii);
    EntryBox* box = Text[8];
    const QString text = box->text();
    const int caret = caretOf(*box);
    // The key is upper-cased when the field is empty, the caret is at its start, or the text ends
    // in a space; typing "ash" at the end gives "Ash".
    if (text.isEmpty() || caret == 0 || text.endsWith(QLatin1Char(' ')))
        UpperKey(keyAscii);
}

void frmStationID::Text2_KeyPress(int& keyAscii)
{
    // The country completes as typed; the text after the caret stays when
    // nothing is completed.
    const CountryTable& t = CountryTable::instance();
    const int row = TypeAheadComplete(*Text[2], keyAscii, t.CountryName, t.CountryCount,
                                      {false, false, false});
    // A row of 0 means nothing was completed; otherwise the country's longitude, latitude and
    // continent fill their fields.
    if (row == 0)
        return;
    const auto i = static_cast<size_t>(row);
    Text[3]->setText(bareNumber(t.CountryLongitude[i]));
    Text[4]->setText(bareNumber(t.CountryLatitude[i]));
    Text[7]->setText(t.CountryContinent[i]);
}

void frmStationID::Text6_LostFocus()
{
    if (fieldNumber(Text[6]->text()))
        return;
    prompt().beep();
    // The focus goes back through a zero-time timer, so it runs only after the focus change under
    // way has finished.
    QTimer::singleShot(0, Text[6], [box = Text[6]] { box->setFocus(Qt::OtherFocusReason); });
}

bool frmStationID::eventFilter(QObject* watched, QEvent* event)
{
    // After Done or the close has begun, leaving the UTC field is not checked.
    if (watched == Text[6] && event->type() == QEvent::FocusOut && !done_) {
        // Only a move to another control of the dialog counts as leaving.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Text6_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void frmStationID::enableRoverChoice(bool enabled)
{
    Frame2->setEnabled(enabled);
    Option4->setEnabled(enabled);
    Option3->setEnabled(enabled);
}

void frmStationID::Option1_Click()
{
    enableRoverChoice(true);
}

void frmStationID::Option2_Click()
{
    // No forces the rover answer to No before the group is disabled, so an out-of-state station is
    // never stored as a rover.
    setOptionValue(*Option4, false);
    setOptionValue(*Option3, true);
    enableRoverChoice(false);
}

void frmStationID::optState_Click(int index)
{
    // Only the bold face changes here; which option is checked is left to the radio buttons.
    for (QRadioButton* o : optState)
        setBold(o, false);
    setBold(optState[index], true);
}

void frmStationID::Command1_Click()
{
    if (done_)
        return;
    done_ = true;

    // An unreadable number becomes "0" in its field, so the stored setting and the shared text
    // below agree.
    for (int i : {6, 3, 4}) {
        if (!fieldNumber(Text[i]->text()))
            Text[i]->setText(QStringLiteral("0"));
    }

    StationSettings& s = StationSettings::instance();
    // The home state is always stored as ZQ, whatever option is bold.
    s.HomeStateCode = QStringLiteral("ZQ");
    s.OutOfStateFlag = Option1->isChecked() ? 0 : 1;
    s.RoverFlag = Option4->isChecked() ? 1 : 0;

    s.OwnCall = Text[1]->text();
    s.OwnSpc = Text[5]->text();
    s.OwnCounty = Text[8]->text();
    // After the replacement above this parse succeeds, so the offset is the field's number or 0.
    fieldNumber(Text[6]->text(), &s.UtcOffsetHours);
    s.OwnCountry = Text[2]->text();
    fieldNumber(Text[3]->text(), &s.OwnLongitude);
    fieldNumber(Text[4]->text(), &s.OwnLatitude);
    s.OwnContinent = Text[7]->text();
    s.OwnArrlSection = Text[9]->text();
    s.OwnName = Text[10]->text();
    s.OwnCategory = Text[11]->text();
    s.OwnCity = Text[12]->text();

    WritePrefFile();

    const struct {
        const char* key;
        int box;
    } shared[] = {{"OWN_CALL", 1},      {"OWN_SPC", 5},       {"OWN_UTC", 6},
                  {"OWN_COUNTY", 8},    {"OWN_COUNTRY", 2},   {"OWN_LONGITUDE", 3},
                  {"OWN_LATITUDE", 4},  {"OWN_CONTINENT", 7}, {"OWN_ARRL_SECTION", 9}};
    // Every key is written with 0 as the third argument except the last, which gets 1.
    const int last = static_cast<int>(std::size(shared)) - 1;
    for (int i = 0; i <= last; ++i) {
        QString key = QString::fromLatin1(shared[i].key);
        SetSharedPref(key, Text[shared[i].box]->text(), i == last ? 1 : 0);
    }

    // The log window is shown before the dialog unloads itself.
    ShowLogWindow();
    WindowRegistry::unload<frmStationID>();
}

// Closing the dialog without Done ends the program: no log window can open
// without a station, and nothing is written.
void frmStationID::closeEvent(QCloseEvent* e)
{
    e->accept();
    if (done_)
        return;
    // done_ is set before endProgram, so a second close event while the program ends does not end
    // it again.
    done_ = true;
    endProgram();
}

} // namespace zq
