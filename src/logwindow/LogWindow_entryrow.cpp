// The entry row of the log window, the window's side: what the row's keys
// show (RowSide answers the row, EntryRow and EntryRowKeys.cpp), the call
// field's checks when it is changed, entered and left, and the country
// lookup of the in-state window with its bearing and distance.

#include "logwindow/Infrm.h"
#include "logwindow/LogWindow.h"
#include "logwindow/EntryRow.h"

#include "common/EntryBox.h"
#include "common/KeyCodes.h"
#include "common/WindowRegistry.h"
#include "entry/CallChecks.h"
#include "entry/Clocks.h"
#include "entry/CountryLookup.h"
#include "entry/EntryState.h"
#include "entry/LogOnState.h"
#include "entry/TextCompare.h"
#include "keying/BlindFrm.h"
#include "keying/KeyingState.h"
#include "logstore/ContactLog.h"
#include "logstore/CountyTable.h"
#include "logstore/PositionTables.h"
#include "logstore/StationSettings.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

#include <QPushButton>
#include <QTreeWidget>

namespace zq {

namespace {

void voicePrompt(const char* name, int level)
{
    // The prompt is spoken only when VoiceNavigationLevel is at least the level given. The call
    // box uses level 1, and the other boxes use level 2.
    if (StationSettings::instance().VoiceNavigationLevel >= level)
        DefaultInstance<BlindFrm>().BlindKeyPhone(QString::fromLatin1(name));
}

} // namespace

// What the entry row asks of the log window as it handles its keys.
class LogWindow::RowSide final : public QObject, public EntryRow::Window {
public:
    // The window is the QObject parent, so the RowSide allocated in wireOperatorKeys is deleted
    // together with the window.
    explicit RowSide(LogWindow& w) : QObject(&w), w_(w) {}

    bool inState() const override { return w_.variant() == LogWindow::Variant::InState; }
    void logContact() override { w_.Mains(); }
    void callKeyArrives(bool shortCall) override
    {
        // Each key in the call box resets the duplicate label font to 9 points. A call shorter
        // than needed also clears the continent, bearing and distance labels.
        w_.setDupeFontSize(9);
        if (shortCall) {
            w_.Label19->clear();
            w_.Label22->clear();
            w_.Label23->clear();
        }
    }
    void callKeyStatus(const QString& call, int k) override
    {
        const bool outOfState = !inState();
        const bool loggedOn = LogOnState::instance().LoggedOnFlag == 1;
        // The message is blanked for calls shorter than 3 characters while logged on. The
        // exception is Return in the out-of-state window.
        if (call.size() < 3 && loggedOn && !(outOfState && k == vk::Return))
            w_.showRowMessage(QStringLiteral(" "));
        if (!loggedOn) {
            // While not logged on, every key in the call box beeps and shows the reminder. The
            // reminder is heard only when it is new.
            w_.showRowMessage(QStringLiteral("Click Log \"Time On\"!"), Heard::WhenNew);
            prompt().beep();
        }
    }
    void callCharacterTyped(int k) override
    {
        w_.ShowPossibleDupes(k);
        // The in-state duplicate lock ends at the call's first key after it.
        w_.afterCallKeyPress();
    }
    void countryCompleted(int row) override
    {
        const CountryTable& countries = CountryTable::instance();
        // The completed row is used as an index into the parallel continent, latitude and
        // longitude arrays of the country table.
        const auto r = static_cast<size_t>(row);
        w_.Label19->setText(countries.CountryContinent[r]);
        w_.ShowBearingDistance(countries.CountryLatitude[r], countries.CountryLongitude[r]);
    }
    void pasteRefused() override
    {
        prompt().beep();
        w_.showRowMessage(QStringLiteral("Nothing pasted!"));
    }
    void pasteCut() override
    {
        prompt().beep();
        w_.showRowMessage(QStringLiteral("Not all pasted!"));
    }
    void callFocused() override
    {
        w_.cmdEdit->hide();
        w_.cmdDelete->hide();
        voicePrompt("Call", 1);
        const int rows = w_.ListView1->rowCount();
        // The list is refreshed only with an empty call box and fewer than 18 rows than there are
        // contacts. This happens, for example, after DupCheck2 has replaced the list with one
        // call's earlier contacts.
        if (w_.txtCall->text().isEmpty() && rows < ContactLog::instance().ContactCount && rows < 18)
            w_.RefreshContactList();
    }
    void callLeft() override { w_.DupCheck2(); }
    void boxFocused(EntryRow::Box box, bool countyWanted) override
    {
        switch (box) {
        case EntryRow::ReportReceived: voicePrompt("SerNum", 2); break;
        case EntryRow::ReportSent: voicePrompt("RstSnt", 2); break;
        case EntryRow::StateOrCountry: voicePrompt("SPC", 2); break;
        case EntryRow::County:
            // The "County" caption says whether a county is wanted.
            if (inState())
                w_.lblStation(4)->setEnabled(countyWanted);
            voicePrompt("County", 2);
            break;
        default: break;
        }
    }

private:
    LogWindow& w_;
};


// ---------------------------------------------------------------------------
// Wiring: every key hook and focus handler of the entry row is installed
// here, once.

void LogWindow::wireOperatorKeys()
{
    entryRow_->wireKeys(*new RowSide(*this));

    connect(txtCall, &QLineEdit::textChanged, this, [this] { txtCall_Change(); });
    connect(txtRSTS, &QLineEdit::textChanged, this, [this] { txtRSTS_Change(); });
    connect(txtCntry, &QLineEdit::textChanged, this, [this] { txtCntry_Change(); });

    wirePostContestFields();
    installKeyPreview();
}

// ---------------------------------------------------------------------------
// The row's state

bool LogWindow::entryRowEmpty() const
{
    return entryRow_->empty();
}

void LogWindow::logKeyedContact()
{
    // Nothing is logged while the call box is empty.
    if (!txtCall->text().isEmpty())
        Mains();
}

// ---------------------------------------------------------------------------
// Changes and focus

void LogWindow::txtCall_Change()
{
    // The CW macros read the call from KeyingState, so it is updated on every change before the
    // country lookup runs.
    KeyingState::instance().CwMacroCall = txtCall->text();
    LookupCallCountry();
}

void LogWindow::txtRSTS_Change()
{
    KeyingState::instance().CwMacroRst = txtRSTS->text();
}

// ---------------------------------------------------------------------------
// State, province or country

namespace {

bool namesNoNewCountry(const QString& text)
{
    // A state, province or country text matching one of these names, in any letter case, never
    // gets the "New" mark.
    for (const char* name : {"Not Found", "Hawaii", "Alaska", "Canada", "USA"})
        if (sameText(text, QString::fromLatin1(name)))
            return true;
    return false;
}

} // namespace

void LogWindow::showStatePosition(const QString& text)
{
    const StateTable& states = StateTable::instance();
    // A zero index means the text names no state, and the continent and bearing labels keep their
    // text.
    if (const int i = stateIndex(text, states)) {
        Label19->setText(QStringLiteral("NA"));
        const auto n = static_cast<size_t>(i);
        ShowBearingDistance(states.StateLatitude[n], states.StateLongitude[n]);
    }
}

void LogWindow::txtCntry_Change()
{
    showStatePosition(txtCntry->text());
    // This window names no countries: the "New" mark stays hidden.
    Label3->hide();
}

void Infrm::txtCntry_Change()
{
    const QString text = txtCntry->text();
    // The county caption is enabled only when the typed state is the home state.
    lblStation(4)->setEnabled(sameText(text, StationSettings::instance().HomeStateCode));
    showStatePosition(text);
    // The "New" mark needs more than two characters, a name outside the list above, and no entry
    // in List1. For example, "Japan" absent from List1 shows the mark, while "USA" never does.
    Label3->setVisible(text.size() > 2 && !namesNoNewCountry(text) && findListEntry(List1, text) < 0);
}

void Infrm::LookupCallCountry()
{
    using Kind = CountryLookupResult::Kind;
    const CountryLookupResult r = lookupCallCountry(txtCall->text(), CountryTable::instance());
    // A found call fills the field, continent and position. A home-area call leaves the field as
    // it is. A not-found call writes the lookup's text. Every case except NoCall then offers the
    // looked-up country to the row.
    switch (r.kind) {
    case Kind::NoCall:
        break;
    case Kind::Found:
        entryRow().putLookedUpCountry(r.fieldText);
        Label19->setText(r.continent);
        if (r.hasPosition) {
            ShowBearingDistance(r.latitude, r.longitude);
        } else {
            Label22->clear();
            Label23->clear();
        }
        break;
    case Kind::HomeArea:
    case Kind::NotFound:
        if (r.kind == Kind::NotFound)
            entryRow().putLookedUpCountry(r.fieldText);
        Label22->clear();
        Label23->clear();
        Label19->setText(r.continent);
        break;
    }
    if (r.kind != Kind::NoCall)
        entryRow().offerLookedUpCountry();
    // When the field reads "Not Found", all three labels end up empty, including a continent set
    // above.
    if (txtCntry->text() == QLatin1String("Not Found")) {
        Label22->clear();
        Label23->clear();
        Label19->clear();
    }
}

void LogWindow::ShowBearingDistance(float latitude, float longitude)
{
    const StationSettings& st = StationSettings::instance();
    // Bearing and distance are measured from the station's own latitude and longitude in the
    // settings.
    const BearingDistance bd =
        bearingDistance(st.OwnLatitude, st.OwnLongitude, latitude, longitude);
    Label22->setText(bd.bearing);
    Label23->setText(bd.distance);
}

// ---------------------------------------------------------------------------
// Clearing the row

void LogWindow::ClearEntry()
{
    emptyEntryRow();
    // Unlike emptyEntryRow, this also resets the duplicate label, the dialog colour and the
    // message, and then puts the focus back in the call box.
    setDupeColoured(false);
    setDialogRed(false);
    lblDupe->clear();
    showRowMessage(QString());
    txtCall->setFocus();
}

void LogWindow::mnuClear_Click()
{
    ClearEntry();
}

} // namespace zq
