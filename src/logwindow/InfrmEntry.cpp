// Logging a contact in the in-state window: the exchange is the other
// station's state, province or country, plus its county when it is in the
// home state.  Also the state and province grid, the DX list and the
// duplicate lock of the call field.

#include "logwindow/Infrm.h"
#include "logwindow/EntryRow.h"

#include "common/EntryBox.h"
#include "common/ScreenReader.h"
#include "common/SortedListBox.h"
#include "entry/Clocks.h"
#include "entry/ContestTotals.h"
#include "entry/EntryChecks.h"
#include "entry/EntryState.h"
#include "entry/Multipliers.h"
#include "entry/TextCompare.h"
#include "keying/KeyingState.h"
#include "logstore/ContactLog.h"
#include "logstore/StationSettings.h"
#include "logwindow/Form6.h"
#include "logstore/SectionTable.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

#include <QEvent>
#include <QListWidget>

namespace zq {

// Logging step of the in-state window. The checks run in a fixed order, and each leaves its
// verdict in an EntryState flag or the row before storeCheckedContact is called. Nothing is stored
// here directly: the lambda passed to storeCheckedContact reads the newest record back as
// ContactLog[ContactCount] and updates the county lists, the contact list, the DX list or the
// state grid from it.
void Infrm::Mains()
{
    // If the post-contest fields fail their check, the step ends before any field or flag is
    // touched.
    if (!checkPostContestFields())
        return;
    const StationSettings& st = StationSettings::instance();
    EntryState& es = EntryState::instance();
    // Only a home-state station has a county.
    if (!sameText(txtCntry->text(), st.HomeStateCode))
        entryRow().dropCounty();
    logOnIfNeeded();
    CheckRequiredFields();
    // Cleared first so a failure left by the previous entry cannot block this one; CheckSection
    // and the unusable-exchange test below set it back to 1.
    es.InvalidSectionFlag = 0;
    // Only a two-letter exchange is looked up in the section table. For example, "OH" goes to
    // CheckSection, while a longer country name skips it and meets only the unusable-exchange
    // test.
    if (txtCntry->text().size() == 2)
        CheckSection();
    if (isUnusableExchange(txtCntry->text())) {
        // One letter, or the lookup's "Not Found", is no state, province
        // or country to log.
        prompt().beep();
        showRowMessage(needCountryMessage());
        es.InvalidSectionFlag = 1;
        txtCntry->setFocus();
    }
    expandCountyAbbreviation();
    FinalDupeCheck();
    // Cleared like the section flag, so only this entry's CheckCounty can set it; an empty county
    // box skips the check.
    es.InvalidCountyFlag = 0;
    if (!txtSec->text().isEmpty())
        CheckCounty();

    // Filled inside the callback and read after storeCheckedContact returns, so the rover hand-off
    // works on the same record the displays were updated from.
    ContactRecord justStored;
    const bool stored = storeCheckedContact([this, &justStored] {
        justStored = ContactLog::instance()[ContactLog::instance().ContactCount];
        if (!justStored.LogCounty.isEmpty())
            UpdateCountyLists();
        RefreshContactList();
        // A stored exchange longer than two letters is a country and goes to the DX list, and only
        // while Label3 is shown; a two-letter one marks the state grid instead. For example, "OH"
        // paints a grid label, while a five-letter country joins List1.
        if (!Label3->isHidden() && justStored.LogSpc.size() > 2)
            UpdateDXList();
        if (justStored.LogSpc.size() == 2)
            MarkStateWorked();
    });
    // Rover re-logging happens only when the contact was stored; a refused entry hands nothing on.
    if (stored)
        roverHandOff(justStored);
}

// Starts by assuming the two-letter exchange is invalid. Any nonzero index from the section table
// counts as found: the flag is cleared, and an empty continent field gets "NA". Otherwise the
// beep, the message and the focus send the operator back to the exchange box.
void Infrm::CheckSection()
{
    EntryState& es = EntryState::instance();
    es.InvalidSectionFlag = 1;
    if (SectionTable::instance().indexOf(txtCntry->text()) != 0) {
        es.InvalidSectionFlag = 0;
        if (Label19->text().isEmpty())
            Label19->setText(QStringLiteral("NA"));
        return;
    }
    prompt().beep();
    showRowMessage(invalidSectionMessage());
    txtCntry->setFocus();
}

// The keys typed for the call box while the lock runs are held by the row
// until it is over (EntryRow::hold), so the lock has ended when a key gets
// here.
void Infrm::ReleaseDupeLock()
{
    EntryState::instance().DuplicateFlag = 0;
}

void Infrm::afterCallKeyPress()
{
    // A key that gets here while the duplicate flag is 1 means the lock has run its course, so the
    // flag is cleared for the next entry.
    if (EntryState::instance().DuplicateFlag == 1)
        ReleaseDupeLock();
}

void Infrm::afterRowCleared()
{
    lblStation(4)->setEnabled(false);
}

int Infrm::stateMultipliers() const
{
    // The multiplier total of this window is the count of cells the shared multiplier matrix holds
    // as worked.
    return MultiplierMatrix::instance().MultiplierCellCount;
}

// ---------------------------------------------------------------------------
// State and province grid

void Infrm::paintGridLabel(int index, bool worked)
{
    // An index with no label in the grid paints nothing.
    if (ClickLabel* l = Label10(index)) {
        const StationSettings& st = StationSettings::instance();
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Form6::colorFromStored(worked ? st.WorkedColor : st.RemainingColor));
        l->setPalette(p);
        // What the colour shows, read too.
        l->setAccessibleName(workedItemName(l->text(), worked));
    }
}

void Infrm::MarkStateWorked()
{
    const ContactLog& log = ContactLog::instance();
    // markStateWorked looks up the newest contact's exchange in the section codes and returns its
    // grid row. A row of 0 means nothing was marked, so no label changes colour.
    const int row = markStateWorked(MultiplierMatrix::instance(), log[log.ContactCount].LogSpc,
                                    SectionTable::instance().SectionCode);
    if (row != 0)
        paintGridLabel(row, true);
}

void Infrm::RebuildStateMatrix()
{
    rebuildStateMatrix(MultiplierMatrix::instance(), SectionTable::instance().SectionCode);
}

void Infrm::RecolourStateGrid()
{
    MultiplierMatrix& m = MultiplierMatrix::instance();
    // Walks grid rows 1 to EntryCount and paints only the worked ones. recountCells then brings
    // the multiplier cell count in line with the matrix.
    for (int i = 1; i <= SectionTable::EntryCount; ++i)
        if (rowWorked(m, i))
            paintGridLabel(i, true);
    recountCells(m);
}

void Infrm::RebuildDXList()
{
    fillSortedListBox(*List1, rebuildDxList());
    lblStation(5)->setText(dxCaption(List1->count()));
}

void Infrm::UpdateDXList()
{
    const ContactLog& log = ContactLog::instance();
    const QString& country = log[log.ContactCount].LogSpc;
    // A country already listed is not added again, so the count in the caption stays right.
    if (findListEntry(List1, country) >= 0)
        return;
    addSortedEntry(*List1, country);
    lblStation(5)->setText(dxCaption(List1->count()));
}

void Infrm::wireStateGrid()
{
    // The index is copied into each click lambda. Mouse moves reach eventFilter through the
    // installed filter, because a label has no move signal of its own.
    for (const auto& [index, label] : Label10) {
        const int i = index;
        connect(label, &ClickLabel::clicked, this, [this, i] { Label10_Click(i); });
        label->setMouseTracking(true);
        label->installEventFilter(this);
    }
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
}

bool Infrm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseMove) {
        // Finds which grid label the move happened over by comparing pointers, then shows that
        // label's totals.
        for (const auto& [index, label] : Label10) {
            if (label == watched) {
                Label10_MouseMove(index);
                break;
            }
        }
    }
    // Always passed on, so the base filter still sees the surface's moves and can clear the hint.
    return LogWindow::eventFilter(watched, e);
}

void Infrm::Label10_Click(int index)
{
    entryRow().putState(Label10(index)->text());
}

void Infrm::Label10_MouseMove(int index)
{
    const ContactLog& log = ContactLog::instance();
    const QString code = Label10(index)->text();
    // Counts every logged contact whose exchange matches the label's code, ignoring case. Three
    // matches show the section's name followed by "    Total =3".
    int n = 0;
    for (int i = 1; i <= log.ContactCount; ++i)
        if (sameText(log[i].LogSpc, code))
            ++n;
    setDupeFontSize(8);
    lblDupe->setText(QStringLiteral("  ") + SectionTable::instance().SectionName[static_cast<size_t>(index)]
                     + QStringLiteral("    Total =") + QString::number(n));
}

void Infrm::List1_Click()
{
    if (QListWidgetItem* item = List1->currentItem()) {
        entryRow().chooseStateOrCountry(item->text());
    }
}

void Infrm::Label25_Change()
{
    // Upper-cased because the CW macros send the own county from this value.
    KeyingState::instance().CwMacroCounty = Label25->text().toUpper();
}

} // namespace zq
