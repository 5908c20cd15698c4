// The contest loop of the log window, shared by both variants: the checks
// and duplicate searches of the logging step, storing a contact, the
// contact list, the county lists, the totals and rates, log-on and the
// clocks.  The decisions are made in src/entry; this file shows them.

#include "logwindow/LogWindow.h"
#include "logwindow/EntryRow.h"

#include "common/EntryBox.h"
#include "common/ScreenReader.h"
#include "common/SortedListBox.h"
#include "common/WindowRegistry.h"
#include "entry/Clocks.h"
#include "entry/ContactListRows.h"
#include "entry/ContactStore.h"
#include "entry/DupeChecks.h"
#include "entry/EntryChecks.h"
#include "entry/EntryState.h"
#include "entry/LogOnState.h"
#include "entry/LogTimes.h"
#include "entry/Multipliers.h"
#include "entry/Scoring.h"
#include "entry/TextCompare.h"
#include "keying/BlindFrm.h"
#include "keying/PhoneFrm.h"
#include "logstore/ContactLog.h"
#include "logstore/CountyTable.h"
#include "logstore/LogFileStore.h"
#include "logstore/PrefFile.h"
#include "logstore/StationSettings.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace zq {

namespace {

// The teal background that the dialog label has when it is not red, and that the duplicate label
// has while its list is shown coloured.
const QColor kStatusColour(0, 192, 192);
const QColor kRed(255, 0, 0);

// Auto-fill is switched on first, because a QLabel does not paint its palette's Window colour
// without it.
void setBackground(QLabel* l, const QColor& c)
{
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    l->setPalette(p);
}

// The uncoloured duplicate label takes the application's button colour, so it looks like the
// window around it.
QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

} // namespace

// ---------------------------------------------------------------------------
// County lists

int LogWindow::findListEntry(const QListWidget* list, const QString& text)
{
    // Scans the list from the top and compares each item with sameText. Returns the first matching
    // row, or -1 when none matches, including on an empty list.
    for (int i = 0; i < list->count(); ++i)
        if (sameText(list->item(i)->text(), text))
            return i;
    return -1;
}

void LogWindow::wireCountyLists()
{
    // Both the worked list (List2) and the to-go list route a clicked county's text to
    // countyListClicked.
    for (QListWidget* list : {List2, countiesToGoList()}) {
        connect(list, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { countyListClicked(item->text()); });
    }
}

void LogWindow::fillCounty(const QString& county)
{
    entryRow_->fillCounty(county);
}

void LogWindow::countyListClicked(const QString& county)
{
    // Only the in-state variant passes the home state code. The out-of-state variant passes null.
    entryRow_->chooseCounty(county, variant() == Variant::InState
                                        ? &StationSettings::instance().HomeStateCode
                                        : nullptr);
}

// ---------------------------------------------------------------------------
// Status line and colours

void LogWindow::showRowMessage(const QString& text, Heard heard)
{
    rowMessages_->show(text, heard);
}

void LogWindow::setDialogRed(bool red)
{
    setBackground(lblDialog, red ? kRed : kStatusColour);
}

void LogWindow::setDupeColoured(bool coloured)
{
    setBackground(lblDupe, coloured ? kStatusColour : buttonFace());
}

void LogWindow::setDupeFontSize(double points)
{
    // The size is scaled by the screen width in twips and the form size setting. For example, a
    // width of 19200 twips, 9 points and 100 percent gives 19200 * 9 / 9600 * 100 / 100 = 18
    // points.
    const double scaled = screenTwips(this).width() * points / 9600
        * StationSettings::instance().FormSizePercent / 100;
    // A size that is not positive leaves the current font as it is.
    if (scaled <= 0)
        return;
    QFont f = lblDupe->font();
    f.setPointSizeF(scaled);
    lblDupe->setFont(f);
}

// ---------------------------------------------------------------------------
// The checks of the logging step

void LogWindow::CheckRequiredFields()
{
    EntryState& es = EntryState::instance();
    // The flag is cleared before the checks run. Each failure beeps, shows its message, sets the
    // flag and moves the focus. When several fields fail, the last failure's message and focus are
    // the ones that remain.
    es.MissingFieldFlag = 0;
    const EntryTexts row{txtCall->text(), txtRSTR->text(), txtCntry->text(), txtSec->text(),
                         txtRSTS->text()};
    for (const EntryFailure& f : requiredFieldFailures(row, variant() == Variant::InState,
                                                       StationSettings::instance().HomeStateCode)) {
        prompt().beep();
        showRowMessage(f.message);
        es.MissingFieldFlag = 1;
        switch (f.focus) {
        case EntryField::Sec: txtSec->setFocus(); break;
        case EntryField::RstR: txtRSTR->setFocus(); break;
        case EntryField::Call: txtCall->setFocus(); break;
        case EntryField::Cntry: txtCntry->setFocus(); break;
        default: break;
        }
    }
}

void LogWindow::CheckCounty()
{
    EntryState& es = EntryState::instance();
    // The county counts as invalid until the table gives a name for it. A null name means the text
    // matched nothing, and focus goes back to the county box.
    es.InvalidCountyFlag = 1;
    const QString name = tableCountyName(txtSec->text());
    if (!name.isNull()) {
        // A completion keeps the case the operator typed ("WAKEman"); the
        // contact is stored with the table's spelling.
        if (txtSec->text() != name)
            entryRow_->putCounty(name);
        es.InvalidCountyFlag = 0;
        return;
    }
    prompt().beep();
    showRowMessage(invalidCountyMessage(txtSec->text()));
    txtSec->setFocus();
}

void LogWindow::FinalDupeCheck()
{
    EntryState& es = EntryState::instance();
    const StationSettings& st = StationSettings::instance();
    const bool inState = variant() == Variant::InState;
    // The exchange found in the earlier contact is offered to the row first. If a duplicate is
    // then reported, that report empties the row anyway.
    es.DuplicateFlag = 0;
    const FinalDupeResult r = findFinalDuplicate(
        {txtCall->text(), txtSec->text(), txtCntry->text()},
        {st.CurrentBand, st.CurrentMode, st.OwnCounty, st.HomeStateCode, inState});
    showFilledExchange(r.entry, r.countyFilled, r.spcFilled);
    reportFinalDuplicate(r);
}

void LogWindow::reportFinalDuplicate(const FinalDupeResult& r)
{
    // A duplicateOf of 0 means no earlier contact matched, so nothing is shown and the flag stays
    // 0.
    if (r.duplicateOf == 0)
        return;
    EntryState& es = EntryState::instance();
    const StationSettings& st = StationSettings::instance();
    showRowMessage(r.message);
    setDialogRed(true);
    setDupeColoured(false);
    lblDupe->setText(QString());
    prompt().beep();
    BlindFrm& blind = DefaultInstance<BlindFrm>();
    blind.BlindKeyPhone(QStringLiteral("Dupe"));
    // With voice navigation off, the row is emptied at once, without waiting for the spoken
    // "Dupe".
    if (st.VoiceNavigationLevel != 0) {
        // The row is cleared once the spoken "Dupe" has ended (bounded).
        blind.waitForPromptEnd();
    }
    // The flag stops storeCheckedContact from storing the contact. Both the local wall time and a
    // steady clock reading of the duplicate are kept.
    es.DuplicateFlag = 1;
    es.DuplicateTime = clock().now().local;
    es.DuplicateSteadyTime = clock().steadyNow();

    txtCall->setFocus();
    emptyEntryRow();
}

void LogWindow::showFilledExchange(const DupeEntry& entry, bool countyFilled, bool spcFilled)
{
    entryRow_->offerExchange(countyFilled ? std::optional<QString>(entry.county) : std::nullopt,
                             spcFilled ? std::optional<QString>(entry.spc) : std::nullopt);
}

void LogWindow::DupCheck2()
{
    EntryState& es = EntryState::instance();
    const StationSettings& st = StationSettings::instance();
    const bool inState = variant() == Variant::InState;
    // Only the in-state variant clears an earlier duplicate flag here. In the out-of-state variant
    // the flag keeps its value until FinalDupeCheck runs.
    if (inState)
        es.DuplicateFlag = 0;
    const bool listPrevious = mnuListPrevious->isChecked();
    // With "list previous" checked, the contact list is emptied and then refilled with only the
    // contacts that dupCheck2 lists for this call.
    if (listPrevious)
        ListView1->rows().clear();
    const DupCheck2Result r = dupCheck2(
        {txtCall->text(), txtSec->text(), txtCntry->text()},
        {st.CurrentBand, st.CurrentMode, st.OwnCounty, st.HomeStateCode, inState}, listPrevious);
    for (int i : r.listedContacts)
        ListView1->rows().appendRow(contactRow(i, inState, st.RoverFlag == 1));
    showFilledExchange(r.entry, r.countyFilled, r.spcFilled);
    // The result says how many beeps to sound. The message and the red and uncoloured labels are
    // shown only when there is at least one beep.
    for (int b = 0; b < r.beeps; ++b)
        prompt().beep();
    if (r.beeps > 0) {
        showRowMessage(r.message);
        setDialogRed(true);
        setDupeColoured(false);
        if (inState)
            lblDupe->setText(QString());
    }
    // The scan ran the final check already; its duplicate is reported as
    // FinalDupeCheck reports one.
    if (r.finalCheckRan)
        reportFinalDuplicate(r.finalCheck);
}

void LogWindow::ShowPossibleDupes(int k)
{
    const StationSettings& st = StationSettings::instance();
    const bool inState = variant() == Variant::InState;
    // The labels are reset before the search, so a call that matches nothing leaves the duplicate
    // label empty and uncoloured.
    setDialogRed(false);
    setDupeColoured(false);
    lblDupe->setText(QString());
    const PossibleDupesResult r = possibleDupes(
        txtCall->text(), k, {st.CurrentBand, st.CurrentMode, st.OwnCounty, st.HomeStateCode, inState},
        EntryState::instance().PartialDupeDisplayFlag == 1, LogOnState::instance().LoggedOnFlag == 1);
    lblDupe->setText(r.list);
    setDupeColoured(r.listColoured);
    if (r.beep)
        prompt().beep();
    if (r.setDialog)
        showRowMessage(r.dialog, Heard::WhenNew);
}

void LogWindow::cmdDup_Click()
{
    EntryState& es = EntryState::instance();
    setDupeColoured(false);
    // Toggles the partial-duplicate display between 1 and 0. The button caption is copied into its
    // accessible description, so a screen reader hears On or Off.
    if (es.PartialDupeDisplayFlag == 1) {
        es.PartialDupeDisplayFlag = 0;
        cmdDup->setText(QStringLiteral("Off"));
    } else {
        es.PartialDupeDisplayFlag = 1;
        cmdDup->setText(QStringLiteral("On"));
    }
    cmdDup->setAccessibleDescription(cmdDup->text());
    txtCall->setFocus();
}

// ---------------------------------------------------------------------------
// Pieces of Mains

void LogWindow::logOnIfNeeded()
{
    if (LogOnState::instance().LoggedOnFlag == 0)
        cmdLogOn_Click();
}

bool LogWindow::checkPostContestFields()
{
    // A hidden time box means the contact is not post-contest, so there is nothing to check.
    if (txtPostConTime->isHidden())
        return true;
    const PostContestResult r = checkPostContest(txtPostConDate->text(), txtPostConTime->text());
    // A normalised date or time is written back into its box, so the contact is stored with that
    // text.
    if (r.dateChanged)
        txtPostConDate->setText(r.date);
    if (r.timeChanged)
        txtPostConTime->setText(r.time);
    if (r.ok)
        return true;
    showRowMessage(r.message);
    prompt().beep();
    return false;
}

void LogWindow::expandCountyAbbreviation()
{
    QString copy = txtSec->text();
    const QString name = CountyNameFromAbbreviation(copy);
    // An empty name means the text was not an abbreviation, and the county box keeps what was
    // typed.
    if (!name.isEmpty())
        entryRow_->putCounty(name);
}

bool LogWindow::checksPassed()
{
    const EntryState& es = EntryState::instance();
    // Includes the duplicate flag, so a duplicate is never stored. rowChecksPassed below leaves
    // that flag out.
    return es.MissingFieldFlag == 0 && es.InvalidSectionFlag == 0 && es.InvalidCountyFlag == 0
        && es.DuplicateFlag == 0;
}

bool LogWindow::rowChecksPassed()
{
    const EntryState& es = EntryState::instance();
    // A duplicate passes this check. storeCheckedContact uses it so that a duplicate still clears
    // the row.
    return es.MissingFieldFlag == 0 && es.InvalidSectionFlag == 0 && es.InvalidCountyFlag == 0;
}

bool LogWindow::storeEnteredContact()
{
    const StationSettings& st = StationSettings::instance();
    NewContact c;
    c.call = txtCall->text();
    c.rstSent = txtRSTS->text();
    c.rstReceived = txtRSTR->text();
    c.county = txtSec->text();
    c.inState = variant() == Variant::InState;
    c.spc = txtCntry->text();
    // The county sent is always the station's own county from the settings, not a box of the row.
    c.countySent = st.OwnCounty;
    c.postContest = !txtPostConTime->isHidden();
    c.postContestDate = txtPostConDate->text();
    c.postContestTime = txtPostConTime->text();
    return storeAndReport(makeContactRecord(c));
}

bool LogWindow::storeAndReport(const ContactRecord& rec)
{
    // The room check comes before storeContact, which can still report LogFull itself. Either way
    // the contact is not stored and the row is left as it was.
    if (!ContactLogHasRoom()) {
        showRowMessage(logFullMessage());
        return false;
    }
    switch (storeContact(rec, AppendLogFile)) {
    case StoreOutcome::Stored:
        return true;
    case StoreOutcome::LogFull:
        showRowMessage(logFullMessage());
        return false;
    case StoreOutcome::AppendFailed:
        showRowMessage(QStringLiteral("Not logged: log.txt could not be written!"));
        setDialogRed(true);
        return false;
    }
    // An outcome outside the three listed values is treated as not stored.
    return false;
}

void LogWindow::resetStatusAfterStore()
{
    showRowMessage(QString());
    setDialogRed(false);
    lblDupe->setText(QString());
    setDupeColoured(false);
}

void LogWindow::emptyEntryRow()
{
    entryRow_->clear();
    // Label19, Label22 and Label23 hold the continent, bearing and distance of the last lookup.
    // They are cleared together with the row.
    for (QLabel* l : {Label19, Label22, Label23})
        l->clear();
    afterRowCleared();
}

void LogWindow::clearEnteredRow()
{
    emptyEntryRow();
    txtCall->setFocus();
}

// No event is processed from the Enter that logs a contact until the row
// is emptied and the step has ended: keys the operator types meanwhile,
// however long the write of log.txt takes, wait in the queue and go to the
// next contact in the order typed, and a second Enter never runs inside
// this one.
bool LogWindow::storeCheckedContact(const std::function<void()>& showStored)
{
    bool stored = false;
    bool storeFailed = false;
    // The call is read before the row is cleared, so the announcement can still name it.
    const QString call = txtCall->text();
    if (checksPassed()) {
        dropStaleRigFrequency();
        if (storeEnteredContact()) {
            stored = true;
            resetStatusAfterStore();
            showStored();
            UpdateTotals();
        } else {
            storeFailed = true;
        }
    }
    // A duplicate clears the row too; a contact that could not be stored
    // stays in it.
    if (rowChecksPassed() && !storeFailed)
        clearEnteredRow();
    if (stored)
        announceLogged(call);
    // CurrentFrequencyText is kept only when the store failed, so a retry of the same contact
    // still has it.
    finishMains(storeFailed);
    return stored;
}

// What a sighted operator sees change when a contact is logged (the new
// row of the list, the score) is heard after the call box that takes the
// next call: "W1AW logged, Total Score 288".
void LogWindow::announceLogged(const QString& call)
{
    QString said = call + QStringLiteral(" logged");
    // The score label's accessible name is added only when it is not empty. Otherwise only "<call>
    // logged" is said.
    if (QAccessibleInterface* score = QAccessible::queryAccessibleInterface(lblTotScore)) {
        const QString name = score->text(QAccessible::Name);
        if (!name.isEmpty())
            said += QStringLiteral(", ") + name;
    }
    rowMessages_->notify(said);
}

void LogWindow::finishMains(bool keepFrequency)
{
    lblDupe->setText(QString());
    setDupeColoured(false);
    UpdateRates();
    if (!keepFrequency)
        EntryState::instance().CurrentFrequencyText.clear();
}

// ---------------------------------------------------------------------------
// Contact list

bool LogWindow::listHoldsContactsUpTo(int last, int first) const
{
    const int rows = ListView1->rowCount();
    // The list must be known to be in order, and its row count must equal the range. For example,
    // with last 25 and first 6 there must be 20 rows, the top row numbered 25 and the bottom row
    // 6.
    if (!listInOrder_ || rows != last - first + 1 || rows == 0)
        return false;
    return ListView1->text(0, 0).toInt() == last && ListView1->text(rows - 1, 0).toInt() == first;
}

void LogWindow::RefreshContactList()
{
    const int count = ContactLog::instance().ContactCount;
    const bool inState = variant() == Variant::InState;
    const bool rover = StationSettings::instance().RoverFlag == 1;
    const bool all = EntryState::instance().ListAllContactsFlag == 1;
    // The first contact listed is worked out for the count now and for one contact fewer. Each row
    // gap between those two values is one old row to drop off the bottom.
    const int first = firstListedContact(count, all);
    // After one new contact the list usually holds the rows before it: then
    // only the newest row goes on top (and the oldest off in the last-20
    // mode).  Rows of the newest contact itself are always made afresh.
    const int firstBefore = firstListedContact(count - 1, all);
    // For example, if first is 7 for 26 contacts and firstBefore is 6 for 25, one row goes off the
    // bottom and contact 26 goes on top. When both values are equal, no row is removed.
    if (count > 1 && listHoldsContactsUpTo(count - 1, firstBefore)) {
        for (int i = firstBefore; i < first; ++i)
            ListView1->rows().removeLastRow();
        ListView1->rows().prependRow(contactRow(count, inState, rover));
        listInOrder_ = true;
        return;
    }
    std::vector<QStringList> rows;
    // The std::max(0, …) keeps the reserve from going negative when there are no contacts.
    rows.reserve(static_cast<size_t>(std::max(0, count - first + 1)));
    // Rows are built newest first, so the top row is always the highest contact number.
    for (int i = count; i >= first; --i)
        rows.push_back(contactRow(i, inState, rover));
    ListView1->rows().setRows(std::move(rows));
    listInOrder_ = true;
}

void LogWindow::mnuListPrevious_Click()
{
    StationSettings& st = StationSettings::instance();
    // The flag is set to 0 and then set to 1 only when the menu item becomes checked. The
    // preference file is written on every toggle.
    st.ListPreviousFlag = 0;
    if (mnuListPrevious->isChecked()) {
        mnuListPrevious->setChecked(false);
    } else {
        mnuListPrevious->setChecked(true);
        st.ListPreviousFlag = 1;
    }
    WritePrefFile();
}

// ---------------------------------------------------------------------------
// Counties worked and to go

void LogWindow::RebuildCountyLists()
{
    CountyLists lists;
    // Builds both lists again from scratch. UpdateCountyLists below changes them for one new
    // contact only.
    lists.rebuild();
    QListWidget* toGo = countiesToGoList();
    fillSortedListBox(*toGo, lists.toGo);
    fillSortedListBox(*List2, lists.worked);
    const bool inState = variant() == Variant::InState;
    workedCountiesCaption()->setText(lists.workedCaption(inState));
    countiesToGoCaption()->setText(lists.toGoCaption(inState));
}

void LogWindow::UpdateCountyLists()
{
    const ContactLog& log = ContactLog::instance();
    const QString county = log[log.ContactCount].LogCounty;
    // A contact with no county changes neither list nor caption.
    if (county.isEmpty())
        return;
    if (findListEntry(List2, county) < 0)
        addSortedEntry(*List2, county);
    QListWidget* toGo = countiesToGoList();
    const int row = findListEntry(toGo, county);
    // takeItem removes the item but does not free it, so it is deleted here.
    if (row >= 0)
        delete toGo->takeItem(row);
    const bool inState = variant() == Variant::InState;
    workedCountiesCaption()->setText(CountyLists::workedCountiesText(List2->count(), inState));
    countiesToGoCaption()->setText(CountyLists::countiesToGoText(toGo->count(), inState));
}

// ---------------------------------------------------------------------------
// Totals, score and rates

void LogWindow::UpdateTotals()
{
    // The number of worked counties is taken from List2, so that list must be up to date before
    // the totals are shown.
    const TotalsText t = totalsText(ContestTotals::instance(), List2->count(), stateMultipliers(),
                                    variant() == Variant::InState);
    lblTotCon->setText(t.phone);
    cwTotalLabel()->setText(t.cw);
    Label27->setText(t.digital);
    lblTotSec->setText(t.multipliers);
    lblTotScore->setText(t.score);
}

void LogWindow::UpdateRates()
{
    const auto r = rateMeters(utcWallNow(StationSettings::instance().UtcOffsetHours));
    // When rateMeters gives nothing, both rate labels keep their last values.
    if (!r)
        return;
    lblAQSO60->setText(QString::number(r->perHour60));
    lblAQSO20->setText(QString::number(r->perHour20));
}

// ---------------------------------------------------------------------------
// Log on, clocks and operating time

void LogWindow::cmdLogOn_Click()
{
    LogOnState& s = LogOnState::instance();
    StationSettings& st = StationSettings::instance();
    if (s.LoggedOnFlag == 0) {
        // Logging on starts a new period. Logging off copies OperatingSeconds into
        // AccumulatedOperatingSeconds and writes the preferences. Timer2 then counts on from that
        // total in the next period.
        s.startPeriod();
        s.LoggedOnFlag = 1;
        cmdLogOn->setText(QStringLiteral("&Log \"Time Off\""));
        showRowMessage(QStringLiteral(" "));
        announce(*this, QStringLiteral("Time On"));
    } else {
        s.LoggedOnFlag = 0;
        cmdLogOn->setText(QStringLiteral("&Log \"Time On\""));
        announce(*this, QStringLiteral("Time Off"));
        st.AccumulatedOperatingSeconds = s.OperatingSeconds;
        showRowMessage(loggedOffMessage(clock().now().runLocal, st.UtcOffsetHours));
        WritePrefFile();
    }
    txtCall->setFocus();
}

void LogWindow::Timer2_Timer()
{
    const StationSettings& st = StationSettings::instance();
    const WallTime now = clock().now();
    lblutctime->setText(utcClockText(now.runLocal, st.UtcOffsetHours));
    lblCurTime->setText(localClockText(now.local));
    Label16->setText(amPmText(now.local));
    LogOnState& s = LogOnState::instance();
    // The operating time is recomputed from the accumulated total and shown only while logged on.
    // While logged off, the last value stays on the label.
    if (s.LoggedOnFlag == 1) {
        s.OperatingSeconds = static_cast<float>(s.operatingSecondsNow(st.AccumulatedOperatingSeconds));
        lblttrack->setText(operatingTimeText(s.OperatingSeconds));
    }
}

} // namespace zq
