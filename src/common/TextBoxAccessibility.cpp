#include "common/TextBoxAccessibility.h"

#include "common/EntryBox.h"
#include "common/ScreenReader.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QValidator>

namespace zq {

namespace {

// The edges of the items of `text`: 0, where each item ends, and the
// length, ascending, each once ({0} for an empty text).
QList<int> boundaryEdges(const QString& text, QTextBoundaryFinder::BoundaryType type)
{
    const int n = int(text.size());
    QList<int> edges{0};
    if (n == 0)
        return edges;
    QTextBoundaryFinder finder(type, text);
    finder.toStart();
    // Each step moves on by at least one character and the finder gives
    // -1 once it is at the end, so this ends after at most n steps.
    for (qsizetype p = finder.toNextBoundary(); p > 0 && p < n; p = finder.toNextBoundary()) {
        if (finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))
            edges << int(p);
    }
    edges << n;
    return edges;
}

// The edges of the paragraphs: after each line feed.
QList<int> paragraphEdges(const QString& text)
{
    const int n = int(text.size());
    QList<int> edges{0};
    for (int i = 0; i < n; ++i)
        if (text[i] == QChar::LineFeed && i + 1 < n)
            edges << i + 1;
    if (n > 0)
        edges << n;
    return edges;
}

// The item of `query` among the items that `edges` cut a text of length
// `n` into.  `noneAtEnd`: at the end of the text there is no item (as
// there is no character after the last one).
TextItem itemAmong(const QList<int>& edges, int n, bool noneAtEnd, TextQuery query, int offset)
{
    if (offset == -1)
        offset = n;
    if (offset < 0 || offset > n)
        return {};
    const int items = int(edges.size()) - 1; // 0 for an empty text
    // The index of the item at the offset; `items` stands for the empty item
    // at the end.
    int at = items;
    if (offset < n || (!noneAtEnd && items > 0)) {
        at = 0;
        while (at + 1 < items && edges[at + 1] <= offset)
            ++at;
    }
    const auto item = [&](int i) -> TextItem {
        if (i < 0)
            return {0, 0};
        if (i >= items)
            return {n, n};
        return {edges[i], edges[i + 1]};
    };
    switch (query) {
    case TextQuery::At:
        return item(at);
    case TextQuery::Before:
        return item(at - 1);
    case TextQuery::After:
        return at >= items ? TextItem{n, n} : item(at + 1);
    }
    return {};
}

QTextBoundaryFinder::BoundaryType finderType(QAccessible::TextBoundaryType boundary)
{
    switch (boundary) {
    case QAccessible::WordBoundary:
        return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
        return QTextBoundaryFinder::Sentence;
    default:
        return QTextBoundaryFinder::Grapheme;
    }
}

// The item of a text whose lines are given by `lines` (the edges of its
// laid out lines).
TextItem textItemWithLines(const QString& text, const QList<int>& lines,
                           QAccessible::TextBoundaryType boundary, TextQuery query, int offset)
{
    const int n = int(text.size());
    // After a last line feed the caret is on an empty line of its own.
    const bool emptyLastLine = text.endsWith(QChar::LineFeed);
    switch (boundary) {
    case QAccessible::LineBoundary:
        return itemAmong(lines, n, emptyLastLine, query, offset);
    case QAccessible::ParagraphBoundary:
        return itemAmong(paragraphEdges(text), n, emptyLastLine, query, offset);
    case QAccessible::NoBoundary:
        return itemAmong(n > 0 ? QList<int>{0, n} : QList<int>{0}, n, false, query, offset);
    case QAccessible::CharBoundary:
        return itemAmong(boundaryEdges(text, QTextBoundaryFinder::Grapheme), n, true, query, offset);
    default:
        return itemAmong(boundaryEdges(text, finderType(boundary)), n, false, query, offset);
    }
}

// The box kinds the interface serves.
enum class Kind { Line, Plain, Rich };

class TextBoxAccessible final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
public:
    TextBoxAccessible(QWidget* box, Kind kind) : QAccessibleWidget(box, QAccessible::EditableText), kind_(kind)
    {
        if (kind == Kind::Line) {
            addControllingSignal(QStringLiteral("textChanged(const QString&)"));
            addControllingSignal(QStringLiteral("returnPressed()"));
        }
    }

    // --- the box as a whole ---

    QString text(QAccessible::Text t) const override
    {
        QString s;
        if (t == QAccessible::Value) {
            if (QLineEdit* l = line()) {
                if (l->echoMode() == QLineEdit::Normal)
                    s = l->text();
                else if (l->echoMode() != QLineEdit::NoEcho)
                    s = QString(l->text().size(), QLatin1Char('*'));
            } else {
                return document()->toPlainText();
            }
        }
        if (t == QAccessible::Description) {
            // A hint in the tool tip is read only while it applies.
            s = widget()->accessibleDescription();
            if (s.isEmpty())
                s = toolTipAsRead(*widget());
        }
        if (s.isEmpty() && t != QAccessible::Description)
            s = QAccessibleWidget::text(t);
        if (s.isEmpty() && t == QAccessible::Description && line())
            s = line()->placeholderText();
        return s;
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        putText(text, 0, int(text.size()));
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectableText = true;
        if (QLineEdit* l = line()) {
            s.editable = true;
            if (l->isReadOnly())
                s.readOnly = true;
            if (l->echoMode() != QLineEdit::Normal)
                s.passwordEdit = true;
        } else {
            s.multiLine = true;
            if (readOnly())
                s.readOnly = true;
            else
                s.editable = true;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // --- text ---

    int characterCount() const override { return int(plainText().size()); }

    QString text(int startOffset, int endOffset) const override
    {
        if (hidden() || startOffset > endOffset)
            return {};
        return plainText().mid(startOffset, endOffset - startOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        return answer(TextQuery::At, offset, boundary, startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        return answer(TextQuery::Before, offset, boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        return answer(TextQuery::After, offset, boundary, startOffset, endOffset);
    }

    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        const int n = characterCount();
        if (offset == -2)
            offset = cursorPosition();
        if (offset == -1)
            offset = n;
        if (offset < 0 || offset > n) {
            *startOffset = *endOffset = -1;
            return {};
        }
        // One run, the whole text: a reader that reads a box run by run
        // reads all of it.
        *startOffset = 0;
        *endOffset = n;
        return {};
    }

    int cursorPosition() const override
    {
        if (QLineEdit* l = line())
            return l->cursorPosition();
        return textCursor().position();
    }

    void setCursorPosition(int position) override
    {
        if (QLineEdit* l = line()) {
            l->setCursorPosition(position);
            return;
        }
        QTextCursor c = textCursor();
        c.setPosition(qBound(0, position, characterCount()));
        setTextCursor(c);
    }

    int selectionCount() const override
    {
        if (QLineEdit* l = line())
            return l->hasSelectedText() ? 1 : 0;
        return textCursor().hasSelection() ? 1 : 0;
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0)
            return;
        if (QLineEdit* l = line()) {
            *startOffset = l->selectionStart();
            *endOffset = *startOffset + int(l->selectedText().size());
            return;
        }
        const QTextCursor c = textCursor();
        if (!c.hasSelection())
            return;
        *startOffset = c.selectionStart();
        *endOffset = c.selectionEnd();
    }

    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        if (QLineEdit* l = line()) {
            l->deselect();
            return;
        }
        QTextCursor c = textCursor();
        c.clearSelection();
        setTextCursor(c);
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        if (QLineEdit* l = line()) {
            l->setSelection(startOffset, endOffset - startOffset);
            return;
        }
        const int n = characterCount();
        QTextCursor c = textCursor();
        c.setPosition(qBound(0, startOffset, n));
        c.setPosition(qBound(0, endOffset, n), QTextCursor::KeepAnchor);
        setTextCursor(c);
    }

    QRect characterRect(int offset) const override
    {
        const QString ch = text(offset, offset + 1);
        if (ch.isEmpty() || offset < 0)
            return {};
        QWidget* w = widget();
        if (QLineEdit* l = line()) {
            // Measured from the caret, which the box places: the middle of
            // the rectangle it gives for the caret.
            const QRect caret = l->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            const QFontMetrics fm(l->font());
            const QString shown = l->text();
            const int x = caret.center().x() + fm.horizontalAdvance(shown.left(offset))
                - fm.horizontalAdvance(shown.left(l->cursorPosition()));
            const int width = fm.horizontalAdvance(ch);
            if (width == 0)
                return {};
            const QRect r(x, caret.y(), width, caret.height());
            return QRect(w->mapToGlobal(r.topLeft()), r.size());
        }
        QTextCursor c(document());
        c.setPosition(offset);
        const QRect caret = caretRect(c);
        const int width = QFontMetrics(c.charFormat().font()).horizontalAdvance(ch);
        const QRect r(caret.x(), caret.y(), width, caret.height());
        return QRect(viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        if (QLineEdit* l = line())
            return l->cursorPositionAt(l->mapFromGlobal(point));
        const QPoint p = viewport()->mapFromGlobal(point);
        if (!viewport()->rect().contains(p))
            return -1;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget()))
            return plain->cursorForPosition(p).position();
        return static_cast<QTextEdit*>(widget())->cursorForPosition(p).position();
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        if (QLineEdit* l = line()) {
            l->setCursorPosition(endIndex);
            l->setCursorPosition(startIndex);
            return;
        }
        setCursorPosition(endIndex);
        setCursorPosition(startIndex);
    }

    // --- editing by the assistive tool ---

    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }

    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }

    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        QString t = plainText();
        if (readOnly() || startOffset < 0 || startOffset > endOffset || endOffset > t.size())
            return;
        if (line()) {
            putText(t.replace(startOffset, endOffset - startOffset, text), startOffset,
                    startOffset + int(text.size()));
            return;
        }
        QTextCursor c = textCursor();
        c.setPosition(startOffset);
        c.setPosition(endOffset, QTextCursor::KeepAnchor);
        c.insertText(text);
    }

private:
    QLineEdit* line() const { return kind_ == Kind::Line ? static_cast<QLineEdit*>(widget()) : nullptr; }

    QTextDocument* document() const
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget()))
            return plain->document();
        return static_cast<QTextEdit*>(widget())->document();
    }
    QWidget* viewport() const
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget()))
            return plain->viewport();
        return static_cast<QTextEdit*>(widget())->viewport();
    }
    QTextCursor textCursor() const
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget()))
            return plain->textCursor();
        return static_cast<QTextEdit*>(widget())->textCursor();
    }
    void setTextCursor(const QTextCursor& c) const
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget()))
            plain->setTextCursor(c);
        else
            static_cast<QTextEdit*>(widget())->setTextCursor(c);
    }
    QRect caretRect(const QTextCursor& c) const
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget()))
            return plain->cursorRect(c);
        return static_cast<QTextEdit*>(widget())->cursorRect(c);
    }
    bool readOnly() const
    {
        if (QLineEdit* l = line())
            return l->isReadOnly();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget()))
            return plain->isReadOnly();
        return static_cast<QTextEdit*>(widget())->isReadOnly();
    }

    // A box that shows no text as it stands (a password box) gives none.
    bool hidden() const { return line() && line()->echoMode() != QLineEdit::Normal; }

    // The text as the text queries count it: a pane's paragraphs end in a
    // line feed.
    QString plainText() const
    {
        if (QLineEdit* l = line())
            return l->text();
        QString t = document()->toRawText();
        t.replace(QChar(QChar::ParagraphSeparator), QChar::LineFeed);
        return t;
    }

    // The edges of the lines a pane lays its text out in; a paragraph not
    // laid out yet is one line.
    QList<int> lineEdges(int n) const
    {
        QList<int> edges{0};
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
            if (const QTextLayout* layout = b.layout()) {
                for (int i = 1; i < layout->lineCount(); ++i) {
                    const int at = b.position() + layout->lineAt(i).textStart();
                    if (at > edges.last() && at < n)
                        edges << at;
                }
            }
            const int next = b.position() + b.length();
            if (next > edges.last() && next < n)
                edges << next;
        }
        if (n > 0)
            edges << n;
        return edges;
    }

    QString answer(TextQuery query, int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                   int* endOffset) const
    {
        if (hidden()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        if (offset == -2)
            offset = cursorPosition();
        const QString t = plainText();
        const QList<int> lines = line() ? paragraphEdges(t) : lineEdges(int(t.size()));
        const TextItem item = textItemWithLines(t, lines, boundary, query, offset);
        *startOffset = item.start;
        *endOffset = item.end;
        if (item.start < 0)
            return {};
        return t.mid(item.start, item.end - item.start);
    }

    // `text`, whose characters `from` to `to` the assistive tool puts in,
    // as the box's text: refused by a read-only box; an entry box takes
    // them as it takes a paste (refused whole if it refuses one of them,
    // letters cased by its rule), another line only what its validator
    // accepts.
    void putText(const QString& text, int from, int to)
    {
        if (readOnly())
            return;
        if (auto* entry = qobject_cast<EntryBox*>(widget())) {
            QString taken = text;
            for (int i = from; i < to; ++i)
                if (entry->refuses(taken[i]))
                    return;
            applyLetterCase(entry->letterCase(), taken, from, to);
            entry->setText(taken);
            return;
        }
        if (QLineEdit* l = line()) {
            QString checked = text;
            if (const QValidator* v = l->validator()) {
                int pos = 0;
                if (v->validate(checked, pos) != QValidator::Acceptable)
                    return;
            }
            l->setText(checked);
            return;
        }
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget()))
            plain->setPlainText(text);
        else
            static_cast<QTextEdit*>(widget())->setText(text);
    }

    Kind kind_;
};

// Asked for each class of an object from the most derived one on: a text
// box of any class is ours.
QAccessibleInterface* textBoxFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* box = static_cast<QWidget*>(object);
    if (qobject_cast<QLineEdit*>(box))
        return new TextBoxAccessible(box, Kind::Line);
    if (qobject_cast<QPlainTextEdit*>(box))
        return new TextBoxAccessible(box, Kind::Plain);
    if (qobject_cast<QTextEdit*>(box))
        return new TextBoxAccessible(box, Kind::Rich);
    return nullptr;
}

// The order in which a screen reader hears of a text box: its focus
// first, then what changes in it.  A box is often filled, cleared or
// selected just before its focus event goes out (by the handler of the box
// the focus leaves, or by the box itself as it takes the focus).  A reader
// that hears of a caret move or a text change in a box that is focused by
// the time it reads the event takes it for a silent move of the focus and
// then drops the focus event as one for the box it is in already: the box
// is never named.  So, for text boxes:
// - a change in a box that has the focus but whose focus event has not gone
//   out yet sends the focus event first (Qt's own, following, is dropped);
// - a change in a box without the focus is not told (the box is read whole
//   when it gets the focus);
// - a focus event for a box that no longer has the focus (sent after a
//   focus handler moved the focus on), or for the box whose focus was told
//   already, is dropped.
// What is read on request only (readOnRequestOnly), and the changes the
// program makes in an entry box, are not told at all.
class FocusFirst {
public:
    static void install()
    {
        previous_ = QAccessible::installUpdateHandler(&FocusFirst::handle);
        // Once the focus has left the program's windows, the focus coming
        // back is told again.
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
            if (!now)
                told_ = nullptr;
        });
    }

private:
    static bool isTextBox(QObject* o)
    {
        return qobject_cast<QLineEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o);
    }

    static bool isTextChange(QAccessible::Event t)
    {
        switch (t) {
        case QAccessible::TextCaretMoved:
        case QAccessible::TextSelectionChanged:
        case QAccessible::TextInserted:
        case QAccessible::TextRemoved:
        case QAccessible::TextUpdated:
        case QAccessible::TextAttributeChanged:
        case QAccessible::TextColumnChanged:
            return true;
        default:
            return false;
        }
    }

    static void pass(QAccessibleEvent* e)
    {
        if (sink_) {
            sink_(e);
            return;
        }
        if (previous_) {
            previous_(e);
            return;
        }
        // Qt hands an event to the platform's bridge when no handler is
        // installed.
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(e);
        QAccessible::installUpdateHandler(&FocusFirst::handle);
    }

public:
    static inline QAccessible::UpdateHandler sink_ = nullptr;

private:
    static void handle(QAccessibleEvent* e)
    {
        QObject* o = e->object();
        if (!o || !o->isWidgetType()) {
            pass(e);
            return;
        }
        auto* w = static_cast<QWidget*>(o);
        if (readOnRequestOnly(*e))
            return;
        // An entry box tells the changes the operator makes in it; those the
        // program makes (a completion offered, a default report selected,
        // the row emptied) are read with the box.
        if (auto* entry = qobject_cast<EntryBox*>(w); entry && isTextChange(e->type())
            && !entry->editedByOperator())
            return;
        QWidget* focus = QApplication::focusWidget();
        if (e->type() == QAccessible::Focus) {
            if (isTextBox(w) && focus && (w != focus || w == told_))
                return;
            told_ = w;
            pass(e);
            return;
        }
        if (isTextBox(w) && isTextChange(e->type())) {
            if (w != focus)
                return;
            if (told_ != w && w->isActiveWindow()) {
                told_ = w;
                QAccessibleEvent first(w, QAccessible::Focus);
                pass(&first);
            }
        }
        pass(e);
    }

    // The widget whose focus event went out last.
    static inline QPointer<QWidget> told_;
    static inline QAccessible::UpdateHandler previous_ = nullptr;
};

} // namespace

namespace {
bool installed = false;
}

void installTextBoxAccessibility()
{
    if (installed || !QApplication::instance())
        return;
    installed = true;
    QAccessible::installFactory(&textBoxFactory);
    static bool ordered = false;
    if (!ordered) {
        ordered = true;
        FocusFirst::install();
    }
}

void setTextBoxAccessibilityForTesting(bool on)
{
    if (on) {
        installTextBoxAccessibility();
    } else if (installed) {
        QAccessible::removeFactory(&textBoxFactory);
        installed = false;
    }
}

void setTextBoxEventSinkForTesting(QAccessible::UpdateHandler sink)
{
    FocusFirst::sink_ = sink;
}

TextItem textItem(const QString& text, QAccessible::TextBoundaryType boundary, TextQuery query, int offset)
{
    return textItemWithLines(text, paragraphEdges(text), boundary, query, offset);
}

} // namespace zq
