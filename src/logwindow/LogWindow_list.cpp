// The contact list's commands: choosing a row to edit or delete, the
// list-mode button, the column sort and the copy to the clipboard.

#include "logwindow/LogWindow.h"
#include "logwindow/EntryRow.h"

#include "common/EntryBox.h"
#include "common/KeyCodes.h"
#include "common/ModalShow.h"
#include "common/ProgramEnd.h"
#include "common/ScreenReader.h"
#include "common/WindowRegistry.h"
#include "entry/EntryState.h"
#include "logstore/ContactLog.h"
#include "logstore/LogFileStore.h"
#include "logstore/ArchiveRestore.h"
#include "output/ZQEditInfrm.h"
#include "output/ZQEditOut.h"
#include "platform/Prompt.h"

#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>

namespace zq {

namespace {

bool leavesByTab(const QKeyEvent& e)
{
    return (e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab)
        && !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Mouse, key and focus events of the list, handed to the window's handlers.
class ContactListEvents final : public QObject {
public:
    ContactListEvents(QAbstractItemView& list, std::function<void()> click,
                      std::function<void(int button)> mouseUp, std::function<void()> lostFocus)
        : QObject(&list), list_(&list), viewport_(list.viewport()), click_(std::move(click)),
          mouseUp_(std::move(mouseUp)), lostFocus_(std::move(lostFocus))
    {
        list.installEventFilter(this);
        viewport_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == list_ && e->type() == QEvent::FocusOut) {
            lostFocus_();
        } else if (watched == list_ && e->type() == QEvent::KeyPress && leavesByTab(*static_cast<QKeyEvent*>(e))) {
            // Leaving shows the buttons that act on the chosen row; they
            // stand before the next stop is looked for, so Tab reaches them.
            lostFocus_();
        } else if (watched == viewport_ && e->type() == QEvent::MouseButtonRelease) {
            const auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton)
                click_();
            mouseUp_(mouseButtonCode(m->button()));
        }
        return false;
    }

private:
    QObject* list_;
    QObject* viewport_;
    std::function<void()> click_;
    std::function<void(int)> mouseUp_;
    std::function<void()> lostFocus_;
};

} // namespace

void LogWindow::wireContactList()
{
    ListView1->header()->setSectionsClickable(true);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int logicalIndex) { ListView1_ColumnClick(logicalIndex + 1); });
    new ContactListEvents(
        *ListView1, [this] { ListView1_Click(); },
        [this](int button) { ListView1_MouseUp(button, 0, 0, 0); },
        [this] { ListView1_LostFocus(); });
}

void LogWindow::showEditAndDelete()
{
    if (ListView1->rowCount() == 0)
        return;
    // The buttons are read with the contact they act on.
    const int row = ListView1->selectedRow();
    const QString contact = row >= 0 ? ListView1->spokenRow(row) : QString();
    cmdEdit->setAccessibleDescription(contact);
    cmdDelete->setAccessibleDescription(contact);
    cmdEdit->show();
    cmdDelete->show();
}

void LogWindow::ListView1_Click()
{
    showEditAndDelete();
}

void LogWindow::ListView1_LostFocus()
{
    showEditAndDelete();
}

void LogWindow::ListView1_MouseUp(int button, int, float, float)
{
    if (button != 2 || ListView1->rowCount() == 0)
        return;
    const int row = ListView1->selectedRow();
    if (row < 0)
        return;
    const float record = ListView1->text(row, 0).toFloat();
    // Keys the operator typed before the dialog is shown are the row's: they
    // go there first (the list has the focus, so they go on to the row), and
    // the dialog takes only keys typed once it is there.  The contact is the
    // one clicked.
    entryRow_->inTurn([this, record] {
        if (programEnded() || record > ContactLog::instance().ContactCount)
            return;
        editContact(record);
    });
}

void LogWindow::cmdEdit_Click()
{
    // Without a chosen row there is no contact to edit.
    const int row = ListView1->selectedRow();
    if (row < 0)
        return;
    editContact(ListView1->text(row, 0).toFloat());
}

void LogWindow::editContact(float record)
{
    ContactListState::instance().EditRecordNumber = record;
    // The keys typed before the dialog could be read are the row's.
    bool saved = false;
    if (variant() == Variant::OutOfState) {
        ZQEditOut& dialog = DefaultInstance<ZQEditOut>();
        EarlyKeys early(dialog);
        showModal(dialog);
        saved = dialog.saved();
    } else {
        ZQEditInfrm& dialog = DefaultInstance<ZQEditInfrm>();
        EarlyKeys early(dialog);
        showModal(dialog);
        saved = dialog.saved();
    }
    if (variant() == Variant::OutOfState)
        WindowRegistry::unload<ZQEditOut>();
    else
        WindowRegistry::unload<ZQEditInfrm>();
    if (programEnded())
        return;
    cmdEdit->hide();
    cmdDelete->hide();
    ListView1->endChoice(); // edited: the next contact is chosen afresh
    // A failed rewrite is reported by the log store, which reads the log
    // back from the unchanged file; the reload then shows what it holds.
    const bool written = RewriteLogFile();
    if (!ReloadLog())
        return;
    // A saved edit is heard with the contact as it stands now, as a
    // deletion is.
    if (saved && written) {
        QString said = QStringLiteral("Contact %1").arg(record);
        for (int row = 0; row < ListView1->rowCount(); ++row)
            if (ListView1->text(row, 0).toFloat() == record)
                said = ListView1->spokenRow(row);
        announce(*this, said + QStringLiteral(" saved"));
    }
    // Back to the row: the box left while a contact is under way, else the
    // call box for the next one.
    entryRow_->returnBox()->setFocus();
}

void LogWindow::cmdDelete_Click()
{
    // Without a chosen row (or once the chosen contact is no longer
    // listed) there is nothing to delete and nothing to ask.
    if (ListView1->selectedRow() < 0) {
        cmdEdit->hide();
        cmdDelete->hide();
        return;
    }
    // The question is heard with the contact it is about.
    announce(*this, QStringLiteral("Delete ")
                        + ListView1->spokenRow(ListView1->selectedRow()) + QLatin1Char('?'));
    const MsgAnswer answer = prompt().message(QStringLiteral("Are you sure?"),
                                              QStringLiteral("Are you sure?"), MsgButtons::YesNo,
                                              MsgIcon::None);
    cmdEdit->hide();
    cmdDelete->hide();
    if (answer != MsgAnswer::Yes)
        return;
    // The chosen contact as it stands after the question.
    const int row = ListView1->selectedRow();
    if (row < 0)
        return;
    const int contact = ListView1->text(row, 0).toInt();
    const QString deleted = ListView1->spokenRow(row);
    ListView1->endChoice();
    // A failed rewrite is reported by the log store and leaves memory equal
    // to the unchanged file; the reload shows it.
    const bool gone = DeleteContact(contact);
    if (!ReloadLog())
        return;
    if (gone)
        announce(*this, deleted + QStringLiteral(" deleted"));
    // A message box on the way takes the focus from the list, and the list
    // shows the two buttons again when it loses the focus.
    cmdDelete->hide();
    cmdEdit->hide();
    // Back to the row: the box left while a contact is under way, else the
    // call box for the next one.
    entryRow_->returnBox()->setFocus();
}

void LogWindow::cmdList_Click()
{
    EntryState& s = EntryState::instance();
    if (s.ListAllContactsFlag == 0) {
        cmdList->setText(QStringLiteral("All"));
        s.ListAllContactsFlag = 1;
    } else {
        cmdList->setText(QStringLiteral("Last 20"));
        s.ListAllContactsFlag = 0;
    }
    RefreshContactList();
    txtCall->setFocus();
}

void LogWindow::ListView1_ColumnClick(int columnHeaderIndex)
{
    const int column = columnHeaderIndex - 1;
    if (column < 0 || column >= ListView1->columnCount())
        return;
    ListView1->rows().reorder(contactListSortOrder(ListView1->rows().allRows(), column));
}

void LogWindow::mnuCopyListtoClipboard_Click()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear();
    QStringList headers;
    for (int c = 0; c < ListView1->columnCount(); ++c)
        headers << ListView1->rows().headerText(c);
    clipboard->setText(contactListClipboardText(headers, ListView1->rows().allRows()));
}

} // namespace zq
