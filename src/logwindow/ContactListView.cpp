#include "logwindow/ContactListView.h"

#include "common/ScreenReader.h"
#include "entry/ContactListRows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>

#include <algorithm>

namespace zq {

class ContactListModel::Change {
public:
    explicit Change(ContactListModel& m) : m_(m) { ++m_.changing_; }
    ~Change() { --m_.changing_; }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

private:
    ContactListModel& m_;
};

int ContactListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ContactListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant ContactListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return text(index.row(), index.column());
}

QVariant ContactListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size())
        return {};
    if (role == Qt::DisplayRole)
        return headers_[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignments_[static_cast<size_t>(section)]);
    return {};
}

Qt::ItemFlags ContactListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ContactListModel::setHeaders(const QStringList& headers)
{
    const Change change(*this);
    beginResetModel();
    headers_ = headers;
    alignments_.assign(static_cast<size_t>(headers.size()), Qt::AlignLeft | Qt::AlignVCenter);
    endResetModel();
}

void ContactListModel::setHeaderAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= headers_.size())
        return;
    alignments_[static_cast<size_t>(column)] = alignment;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString ContactListModel::headerText(int column) const
{
    return column >= 0 && column < headers_.size() ? headers_[column] : QString();
}

QString ContactListModel::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    const QStringList& cells = rows_[static_cast<size_t>(row)];
    return column < cells.size() ? cells[column] : QString();
}

QStringList ContactListModel::cells(int row) const
{
    return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)] : QStringList();
}

int ContactListModel::rowOf(const QStringList& cells) const
{
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r] == cells)
            return static_cast<int>(r);
    return -1;
}

std::vector<QStringList> ContactListModel::allRows() const
{
    return {rows_.begin(), rows_.end()};
}

void ContactListModel::setRows(std::vector<QStringList> rows)
{
    const Change change(*this);
    beginResetModel();
    rows_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endResetModel();
}

void ContactListModel::prependRow(QStringList cells)
{
    const Change change(*this);
    beginInsertRows({}, 0, 0);
    rows_.push_front(std::move(cells));
    endInsertRows();
}

void ContactListModel::appendRow(QStringList cells)
{
    const Change change(*this);
    const int at = rowCount();
    beginInsertRows({}, at, at);
    rows_.push_back(std::move(cells));
    endInsertRows();
}

void ContactListModel::removeLastRow()
{
    const Change change(*this);
    if (rows_.empty())
        return;
    const int last = rowCount() - 1;
    beginRemoveRows({}, last, last);
    rows_.pop_back();
    endRemoveRows();
}

void ContactListModel::clear()
{
    const Change change(*this);
    if (rows_.empty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void ContactListModel::reorder(const std::vector<int>& order)
{
    const Change change(*this);
    if (order.size() != rows_.size())
        return;
    emit layoutAboutToBeChanged();
    std::deque<QStringList> sorted;
    std::vector<int> newRowOf(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        sorted.push_back(std::move(rows_[static_cast<size_t>(order[k])]));
        newRowOf[static_cast<size_t>(order[k])] = static_cast<int>(k);
    }
    rows_ = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& i : before)
        after << index(newRowOf[static_cast<size_t>(i.row())], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// ---------------------------------------------------------------------------
// The list as a screen reader reads it: a list of contacts, each row one
// item read by its contact ("K2XYZ, Band 20, Mode PH, 12/12 10:00"), not a
// table of cells read one by one.

namespace {

class ContactRowFace final : public QAccessibleInterface {
public:
    ContactRowFace(ContactListView* view, int row) : view_(view), row_(row) {}

    bool isValid() const override { return view_ && row_ < view_->rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? view_->spokenRow(row_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QModelIndex first = view_->model()->index(row_, 0);
        const QModelIndex last = view_->model()->index(row_, view_->columnCount() - 1);
        const QRect r = view_->visualRect(first).united(view_->visualRect(last));
        return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = view_->selectedRow() == row_;
        s.focused = view_->hasFocus() && view_->currentIndex().row() == row_;
        const QRect shown = view_->viewport()->rect();
        const QRect r = view_->visualRect(view_->model()->index(row_, 0));
        if (!shown.intersects(r))
            s.offscreen = true;
        return s;
    }
    int row() const { return row_; }
    const ContactListView* view() const { return view_; }

private:
    QPointer<ContactListView> view_;
    int row_;
};

class ContactListFace final : public QAccessibleWidget {
public:
    explicit ContactListFace(ContactListView* view) : QAccessibleWidget(view, QAccessible::List) {}
    ~ContactListFace() override
    {
        for (QAccessible::Id id : rows_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return view()->rowCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= view()->rowCount())
            return nullptr;
        // One item per place in the list, read as the row now there.
        while (static_cast<int>(rows_.size()) <= index)
            rows_.push_back(QAccessible::registerAccessibleInterface(
                new ContactRowFace(view(), static_cast<int>(rows_.size()))));
        return QAccessible::accessibleInterface(rows_[static_cast<size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (size_t i = 0; i < rows_.size(); ++i)
            if (QAccessible::accessibleInterface(rows_[i]) == child)
                return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint p = view()->viewport()->mapFromGlobal(QPoint(x, y));
        return child(view()->rowAt(p.y()));
    }
    QAccessibleInterface* focusChild() const override
    {
        if (!view()->hasFocus() || !view()->currentIndex().isValid())
            return nullptr;
        return child(view()->currentIndex().row());
    }

private:
    ContactListView* view() const { return static_cast<ContactListView*>(widget()); }

    mutable std::vector<QAccessible::Id> rows_;
};

} // namespace

ContactListView::ContactListView(QWidget* parent) : QTableView(parent), model_(this)
{
    if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(this))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessible::registerAccessibleInterface(new ContactListFace(this));
    setModel(&model_);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* h = horizontalHeader();
    h->setHighlightSections(false);
    h->setStretchLastSection(false);
    h->setMinimumSectionSize(0);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setSectionResizeMode(QHeaderView::Interactive);
    fitRowHeight();

    // Made after the view's own reactions to the model (setModel), so the
    // choice is followed once the selection has taken in a change.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { noteChoice(); });
    auto follow = [this] { followChoice(); };
    connect(&model_, &QAbstractItemModel::rowsInserted, this, follow);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(&model_, &QAbstractItemModel::modelReset, this, follow);
    connect(&model_, &QAbstractItemModel::layoutChanged, this, follow);
}

int ContactListView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QRect ContactListView::rowRect(int row)
{
    const QModelIndex i = model_.index(row, 0);
    // Rows just added count for the scrolling: the scroll bars take in the
    // model's rows now, not when the view's own layout runs.
    updateGeometries();
    scrollTo(i);
    return visualRect(i);
}

void ContactListView::endChoice()
{
    chosen_.clear();
    clearSelection();
}

void ContactListView::noteChoice()
{
    if (model_.changing())
        return;
    const int row = selectedRow();
    chosen_ = row >= 0 ? model_.cells(row) : QStringList();
}

void ContactListView::followChoice()
{
    if (chosen_.isEmpty())
        return;
    const int selected = selectedRow();
    if (selected >= 0 && model_.cells(selected) == chosen_)
        return;
    // Rebuilt: the chosen row is selected wherever it stands now.  While it
    // is not listed no row is selected; it is chosen again when it is.
    const int row = model_.rowOf(chosen_);
    if (row < 0) {
        if (selected >= 0)
            selectionModel()->clearSelection();
        return;
    }
    const QModelIndex at = model_.index(row, 0);
    selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (hasFocus())
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
}

void ContactListView::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        fitRowHeight();
}

void ContactListView::focusInEvent(QFocusEvent* e)
{
    QTableView::focusInEvent(e);
    tellFocusRow();
    const bool byKeyboard = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    if (!byKeyboard)
        return;
    // The focus stands on the top row at least.
    if (!currentIndex().isValid() && rowCount() > 0)
        selectionModel()->setCurrentIndex(model_.index(0, 0), QItemSelectionModel::NoUpdate);
    if (selectedRow() < 0 && currentIndex().isValid())
        selectRow(currentIndex().row());
}

void ContactListView::keyPressEvent(QKeyEvent* e)
{
    const QModelIndex before = currentIndex();
    inKey_ = true;
    QTableView::keyPressEvent(e);
    inKey_ = false;
    // Each key's move is told at once, not at the end of the turn: keys
    // that arrive together (a loaded machine) are each heard.
    if (currentIndex().row() != before.row()) {
        tellFocusRowNow();
        return;
    }
    // At an end the key moves nothing and the view says nothing: the row is
    // heard again, so the operator knows the end is reached.
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        sayFocusRow();
        break;
    default:
        break;
    }
}

void ContactListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The table's own event names a cell; the list's item is the row.
    QAbstractItemView::currentChanged(current, previous);
    if (current.isValid() && current.row() != previous.row() && hasFocus() && !inKey_)
        tellFocusRow();
}

void ContactListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // The row with the focus is the one chosen; its focus event says so.
    QAbstractItemView::selectionChanged(selected, deselected);
}

void ContactListView::tellFocusRow()
{
    if (tellPending_)
        return;
    tellPending_ = true;
    // At the end of the step: after the list's own focus event when the
    // list has just got the focus, and once for all the moves of one key.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (tellPending_)
                tellFocusRowNow();
        },
        Qt::QueuedConnection);
}

void ContactListView::tellFocusRowNow()
{
    tellPending_ = false;
    if (!hasFocus() || !currentIndex().isValid() || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(currentIndex().row());
    QAccessible::updateAccessibility(&focus);
}

void ContactListView::sayFocusRow()
{
    if (sayPending_)
        return;
    sayPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            sayPending_ = false;
            if (!hasFocus())
                return;
            const int row = currentIndex().isValid() ? currentIndex().row() : selectedRow();
            if (row >= 0)
                announce(*this, spokenRow(row));
        },
        Qt::QueuedConnection);
}

QString ContactListView::spokenRow(int row) const
{
    QStringList headers;
    for (int c = 0; c < columnCount(); ++c)
        headers << model_.headerText(c);
    return spokenContactRow(headers, model_.cells(row));
}

void ContactListView::paintEvent(QPaintEvent* e)
{
    QTableView::paintEvent(e);
    drawn_.clear();
    const int height = viewport()->height();
    for (int row = std::max(0, rowAt(0)); row < rowCount(); ++row) {
        const int top = rowViewportPosition(row);
        if (top >= height)
            break;
        drawn_.push_back({top, top + rowHeight(row), model_.cells(row)});
    }
    drawnOnce_ = true;
}

void ContactListView::scrollContentsBy(int dx, int dy)
{
    const int before = verticalOffset();
    QTableView::scrollContentsBy(dx, dy);
    // The drawing moves with the scroll; what comes into view is drawn next.
    const int moved = before - verticalOffset();
    for (DrawnRow& d : drawn_) {
        d.top += moved;
        d.bottom += moved;
    }
}

void ContactListView::hideEvent(QHideEvent* e)
{
    QTableView::hideEvent(e);
    // Nothing is shown; the list is drawn again before it can be clicked.
    drawn_.clear();
    drawnOnce_ = false;
}

ContactListView::RowDrawnAt ContactListView::rowDrawnAt(QPoint p) const
{
    // The drawing covers the viewport; a drag goes on beyond it.
    if (!drawnOnce_ || !viewport()->rect().contains(p))
        return {};
    for (const DrawnRow& d : drawn_) {
        if (p.y() < d.top || p.y() >= d.bottom)
            continue;
        const int now = rowAt(p.y());
        if (now >= 0 && model_.cells(now) == d.cells)
            return {RowDrawnAt::AsDrawn, now};
        const int row = model_.rowOf(d.cells);
        return row >= 0 ? RowDrawnAt{RowDrawnAt::Moved, row} : RowDrawnAt{RowDrawnAt::Gone, -1};
    }
    return rowAt(p.y()) < 0 ? RowDrawnAt{} : RowDrawnAt{RowDrawnAt::NoneDrawn, -1};
}

void ContactListView::passAtDrawnRow(QMouseEvent* e, const std::function<void(QMouseEvent*)>& base)
{
    const QPoint p = e->position().toPoint();
    const RowDrawnAt drawn = rowDrawnAt(p);
    if (drawn.kind == RowDrawnAt::AsDrawn) {
        base(e);
        return;
    }
    // The rows moved since they were drawn (a contact logged, the rows
    // rebuilt as the click took the focus): the event goes to where the
    // row drawn under the pointer stands now, or below the last row when
    // none was drawn there or it is no longer listed.
    QPoint at(p.x(), verticalHeader()->length() - verticalOffset() + 1);
    if (drawn.kind == RowDrawnAt::Moved)
        at.setY(rowViewportPosition(drawn.row) + rowHeight(drawn.row) / 2);
    else if (drawn.kind == RowDrawnAt::Gone && e->type() == QEvent::MouseButtonPress)
        clearSelection(); // the click chooses none
    QMouseEvent moved(e->type(), QPointF(at), e->globalPosition(), e->button(), e->buttons(),
                      e->modifiers(), e->pointingDevice());
    base(&moved);
    e->setAccepted(moved.isAccepted());
}

void ContactListView::mousePressEvent(QMouseEvent* e)
{
    passAtDrawnRow(e, [this](QMouseEvent* m) { QTableView::mousePressEvent(m); });
}

void ContactListView::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() == Qt::NoButton) {
        QTableView::mouseMoveEvent(e);
        return;
    }
    passAtDrawnRow(e, [this](QMouseEvent* m) { QTableView::mouseMoveEvent(m); });
}

void ContactListView::mouseReleaseEvent(QMouseEvent* e)
{
    passAtDrawnRow(e, [this](QMouseEvent* m) { QTableView::mouseReleaseEvent(m); });
}

void ContactListView::fitRowHeight()
{
    // One line of the list's font with the margins of a list item.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

} // namespace zq
