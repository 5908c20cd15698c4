#include "common/FocusRow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSignalBlocker>

#include <unordered_map>

namespace zq {

namespace {

// True when the focus is in a view showing the rows and choice of `rows`
// (a table and its headers, two views of one list), or in a control inside
// such a view (an editor of one of its cells).
bool focusShows(const QItemSelectionModel& rows)
{
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w);
            view && view->selectionModel() == &rows)
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

class FocusRowRule;

// The focus row of one view; a child of the view, it lives as long as the
// view.
class ViewFocusRow final : public QObject {
public:
    ViewFocusRow(QAbstractItemView& view, FocusRowRule& rule);
    ~ViewFocusRow() override;
    ViewFocusRow(const ViewFocusRow&) = delete;
    ViewFocusRow& operator=(const ViewFocusRow&) = delete;

    // Without the focus, the view holds no current item.
    void giveUpUnlessFocused();
    // With the focus back, the current item is the chosen one, else the
    // one left.
    void comeBack();

private:
    // Watches the selection model the view uses now (a new model brings a
    // new one): an item made current while the view has no focus goes.
    void follow();

    QAbstractItemView& view_;
    QPointer<FocusRowRule> rule_;
    QPointer<QItemSelectionModel> watched_;
    QPersistentModelIndex left_;
};

// Sees the focus and show events of every item view of the program.
class FocusRowRule final : public QObject {
public:
    using QObject::QObject;

    void forget(const QAbstractItemView* view) { rows_.erase(view); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        if (type != QEvent::FocusIn && type != QEvent::FocusOut && type != QEvent::Show
            && type != QEvent::ChildAdded)
            return false;
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        if (!view || view->window()->windowType() == Qt::Popup)
            return false;
        ViewFocusRow& row = rowOf(*view);
        switch (type) {
        case QEvent::FocusIn:
            row.comeBack();
            break;
        case QEvent::ChildAdded:
            // Perhaps a selection model, still being made: it is watched
            // from the next turn of the event loop.
            if (!static_cast<QChildEvent*>(e)->child()->isWidgetType())
                QMetaObject::invokeMethod(
                    &row, [&row] { row.giveUpUnlessFocused(); }, Qt::QueuedConnection);
            break;
        default:
            row.giveUpUnlessFocused();
            break;
        }
        return false;
    }

private:
    ViewFocusRow& rowOf(QAbstractItemView& view)
    {
        auto it = rows_.find(&view);
        if (it != rows_.end())
            return *it->second;
        auto* row = new ViewFocusRow(view, *this);
        rows_.emplace(&view, row);
        row->setParent(&view); // known before the view hears of its new child
        return *row;
    }

    std::unordered_map<const QAbstractItemView*, ViewFocusRow*> rows_;
};

ViewFocusRow::ViewFocusRow(QAbstractItemView& view, FocusRowRule& rule)
    : view_(view), rule_(&rule)
{
    follow();
}

ViewFocusRow::~ViewFocusRow()
{
    // Deleted with its view, which is no longer a view by then.
    if (rule_)
        rule_->forget(&view_);
}

void ViewFocusRow::follow()
{
    QItemSelectionModel* rows = view_.selectionModel();
    if (rows == watched_)
        return;
    if (watched_)
        disconnect(watched_, nullptr, this, nullptr);
    watched_ = rows;
    if (rows)
        connect(rows, &QItemSelectionModel::currentChanged, this, [this] { giveUpUnlessFocused(); },
                Qt::QueuedConnection);
}

void ViewFocusRow::giveUpUnlessFocused()
{
    follow();
    QItemSelectionModel* rows = view_.selectionModel();
    if (!rows || !rows->currentIndex().isValid() || focusShows(*rows))
        return;
    left_ = rows->currentIndex();
    {
        // Not a change of the choice: nobody is told.
        const QSignalBlocker quiet(rows);
        rows->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    view_.viewport()->update();
}

void ViewFocusRow::comeBack()
{
    follow();
    QItemSelectionModel* rows = view_.selectionModel();
    if (!rows || rows->currentIndex().isValid())
        return;
    QModelIndex back = left_.isValid() && left_.model() == rows->model() ? QModelIndex(left_)
                                                                          : QModelIndex();
    left_ = QPersistentModelIndex();
    if (!back.isValid() || !rows->isSelected(back)) {
        const QModelIndexList chosen = rows->selectedIndexes();
        if (!chosen.isEmpty())
            back = chosen.first();
    }
    if (!back.isValid())
        return;
    // The rows stay where they are shown: a click that brought the focus
    // lands where it was aimed.
    const bool scrolls = view_.hasAutoScroll();
    view_.setAutoScroll(false);
    rows->setCurrentIndex(back, QItemSelectionModel::NoUpdate);
    view_.setAutoScroll(scrolls);
}

} // namespace

void installFocusRowRule()
{
    static QPointer<FocusRowRule> rule;
    if (rule || !QApplication::instance())
        return;
    rule = new FocusRowRule(QApplication::instance());
    QApplication::instance()->installEventFilter(rule);
}

} // namespace zq
