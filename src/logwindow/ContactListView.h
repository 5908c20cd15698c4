#pragma once
// The log window's contact list: a report-style list of text rows, newest
// on top. Its rows live in its own model, a double-ended queue of cell
// texts, and the view lays out rows of one fixed height, so adding the
// newest row on top (and dropping the oldest) costs the same whatever the
// number of rows listed.
//
// The row the operator chooses is held by what it shows (its contact
// number and cells), not by its place: it stays chosen however the rows
// are rebuilt while it is listed, and a click chooses the row drawn under
// the pointer, even when the rows moved after they were drawn.

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace zq {

class ContactListModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The columns with their header texts, all left-aligned.
    void setHeaders(const QStringList& headers);
    void setHeaderAlignment(int column, Qt::Alignment alignment);
    QString headerText(int column) const;

    // The cell's text; empty past the row's last cell or the last row.
    QString text(int row, int column) const;
    // Every row's cells, top row first.
    std::vector<QStringList> allRows() const;

    void setRows(std::vector<QStringList> rows);
    void prependRow(QStringList cells);
    void appendRow(QStringList cells);
    void removeLastRow();
    void clear();
    // Puts the rows in the order given (order[k] is the row that comes
    // k-th); a selected row stays selected.
    void reorder(const std::vector<int>& order);

    // True while the rows are being changed (the views follow the change).
    bool changing() const { return changing_ > 0; }
    // The row whose cells are `cells`, or -1.
    int rowOf(const QStringList& cells) const;
    QStringList cells(int row) const;

private:
    // Marks the rows as changing while it lives.
    class Change;

    int changing_ = 0;
    QStringList headers_;
    std::vector<Qt::Alignment> alignments_;
    std::deque<QStringList> rows_;
};

class ContactListView final : public QTableView {
public:
    explicit ContactListView(QWidget* parent = nullptr);

    ContactListModel& rows() { return model_; }
    const ContactListModel& rows() const { return model_; }

    int rowCount() const { return model_.rowCount(); }
    int columnCount() const { return model_.columnCount(); }
    QString text(int row, int column) const { return model_.text(row, column); }
    QHeaderView* header() const { return horizontalHeader(); }
    // The selected row, or -1.
    int selectedRow() const;
    // Where the row is shown, in viewport coordinates (after scrolling it
    // into view).
    QRect rowRect(int row);
    // No row stays chosen (a command has acted on it).
    void endChoice();
    // The row as a screen reader says it: call, band, mode, date/time.
    QString spokenRow(int row) const;

protected:
    void changeEvent(QEvent* e) override;
    // Reached with Tab or Shift+Tab while no row is chosen, the list chooses
    // the row its focus stands on, so the keys act on the row they show.
    // (Its focus row comes and goes with the focus as in every item view,
    // common/FocusRow.h: coming back, it stands on the chosen row.)
    // The row the focus stands on is read by its contact when the list
    // gets the focus and at every key that moves it (the focus of the list's
    // item for that row), and heard again at a key that would move it past
    // an end.
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    // Each drawing notes the rows drawn; scrolling moves them along.
    void paintEvent(QPaintEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void hideEvent(QHideEvent* e) override;
    // The mouse acts on the row drawn under the pointer (a double click
    // away from the pressed row comes back as a press).
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // A row as it was last drawn: its place in the viewport and its cells.
    struct DrawnRow {
        int top = 0;
        int bottom = 0; // exclusive
        QStringList cells;
    };

    void fitRowHeight();
    // Assistive tools are told, at the end of this step, that the focus
    // stands on the list's item of the focus row.
    void tellFocusRow();
    // The same now.
    void tellFocusRowNow();
    // The contact of the focus row is heard at the end of this step.
    void sayFocusRow();
    // The operator's choice, kept when the selection changes other than
    // by a change of the rows.
    void noteChoice();
    // After a change of the rows: the chosen row selected again.
    void followChoice();
    // The row now listed that was drawn at `p`.
    struct RowDrawnAt {
        enum Kind {
            AsDrawn,   // the rows at p are as drawn (or were never drawn)
            Moved,     // the row drawn at p is listed at `row` now
            Gone,      // the row drawn at p is no longer listed
            NoneDrawn, // no row was drawn at p
        } kind = AsDrawn;
        int row = -1;
    };
    RowDrawnAt rowDrawnAt(QPoint p) const;
    // Hands a mouse event to `base` at the place of the row drawn under
    // the pointer.
    void passAtDrawnRow(QMouseEvent* e, const std::function<void(QMouseEvent*)>& base);

    ContactListModel model_;
    // The cells of the chosen row; empty when none is chosen.
    QStringList chosen_;
    std::vector<DrawnRow> drawn_;
    bool drawnOnce_ = false;
    bool sayPending_ = false;
    bool tellPending_ = false;
    // A key is being handled: its move is told when the key is done.
    bool inKey_ = false;
};

} // namespace zq
