/*
 * Exercises and checks the accessibility text interface of a window's text boxes. textBoxesOf
 * collects the line, plain and rich edits in a window. askEveryTextQuery calls each query at each
 * boundary over offsets reaching past both ends of the text, without judging the answers.
 * textQueryFaults compares every answer against the text that the interface itself reports and
 * returns one message per fault. withSampleText swaps a sample into a box around such a check,
 * then restores the box's text and caret, with the box's signals blocked throughout.
 */
#include "support/TextQueries.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QWidget>

namespace zq::test {

namespace {

// The result of one query: the returned text, plus the start and end offsets written through its
// out-parameters.
struct Answer {
    QString text;
    int start = 0;
    int end = 0;
};

using Ask = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;

// how is a member pointer to textAtOffset, textBeforeOffset or textAfterOffset. All three share
// this signature, so one helper serves them.
Answer ask(QAccessibleTextInterface* t, Ask how, int offset, QAccessible::TextBoundaryType b)
{
    Answer a;
    a.text = (t->*how)(offset, b, &a.start, &a.end);
    return a;
}

// Every boundary type that is checked, paired with the label used in fault messages.
const QList<std::pair<QAccessible::TextBoundaryType, const char*>> Boundaries{
    {QAccessible::CharBoundary, "character"}, {QAccessible::WordBoundary, "word"},
    {QAccessible::SentenceBoundary, "sentence"}, {QAccessible::LineBoundary, "line"},
    {QAccessible::ParagraphBoundary, "paragraph"}, {QAccessible::NoBoundary, "no boundary"},
};

QString name(const QWidget* box)
{
    // Falls back to the class name when the box has no object name.
    return box->objectName().isEmpty() ? QString::fromLatin1(box->metaObject()->className()) : box->objectName();
}

QString show(const Answer& a)
{
    return QStringLiteral("\"%1\" %2-%3").arg(a.text).arg(a.start).arg(a.end);
}

bool isTextBox(const QWidget* w)
{
    // qobject_cast also matches subclasses, so a QTextBrowser counts as a QTextEdit here.
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QTextEdit*>(w);
}

} // namespace

QList<QWidget*> textBoxesOf(QWidget& window)
{
    QList<QWidget*> out;
    // The window itself counts when it is a text box. findChildren searches recursively but never
    // returns the window itself.
    if (isTextBox(&window))
        out << &window;
    for (QWidget* w : window.findChildren<QWidget*>())
        if (isTextBox(w))
            out << w;
    return out;
}

void askEveryTextQuery(QWidget* box)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    QAccessibleTextInterface* t = face ? face->textInterface() : nullptr;
    // A widget without a text interface is skipped silently here, while textQueryFaults reports
    // it.
    if (!t)
        return;
    const int n = t->characterCount();
    // Offsets run from -3 to n + 2; with n = 4 that is 10 offsets for each query and boundary. The
    // answers are discarded.
    for (const auto& [b, what] : Boundaries)
        for (int offset = -3; offset <= n + 2; ++offset)
            for (Ask how : {&QAccessibleTextInterface::textAtOffset, &QAccessibleTextInterface::textBeforeOffset,
                            &QAccessibleTextInterface::textAfterOffset})
                ask(t, how, offset, b);
    int start = 0, end = 0;
    // The attribute query is asked over the same range of offsets.
    for (int offset = -3; offset <= n + 2; ++offset)
        t->attributes(offset, &start, &end);
}

QStringList textQueryFaults(QWidget* box)
{
    QStringList out;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    QAccessibleTextInterface* t = face ? face->textInterface() : nullptr;
    if (!t)
        return {name(box) + QStringLiteral(" has no text interface")};
    const auto* line = qobject_cast<const QLineEdit*>(box);
    // A box in any echo mode other than Normal returns no faults at all.
    if (line && line->echoMode() != QLineEdit::Normal)
        return {}; // a password box gives no text
    const int n = t->characterCount();
    const QString text = t->text(0, n);
    // n comes from characterCount and the text from text(0, n). A mismatch between them is
    // reported, but checking continues.
    if (text.size() != n)
        out << QStringLiteral("%1: %2 characters counted, \"%3\" read").arg(name(box)).arg(n).arg(text);

    for (const auto& [b, what] : Boundaries) {
        // what is captured by copy through an init-capture, because structured bindings cannot be
        // captured directly before C++20.
        const auto fault = [&, what = what](const char* query, int offset, const Answer& a, const char* why) {
            out << QStringLiteral("%1: %2 %3 %4 gives %5: %6")
                       .arg(name(box), QLatin1String(what), QLatin1String(query))
                       .arg(offset)
                       .arg(show(a), QLatin1String(why));
        };
        const auto own = [&](const Answer& a) {
            // An answer is its own when its range lies within 0..n, is not reversed, and its text
            // equals that slice of the full text. For example, in "AB CD" the word at 3 is 3-5,
            // "CD".
            return 0 <= a.start && a.start <= a.end && a.end <= n && a.text == text.mid(a.start, a.end - a.start);
        };
        int covered = 0; // the items at the offsets cover the text up to here
        Answer piece;    // the last of them
        for (int offset = 0; offset <= n; ++offset) {
            const Answer at = ask(t, &QAccessibleTextInterface::textAtOffset, offset, b);
            if (!own(at)) {
                fault("at", offset, at, "not an item of the text");
                // An answer outside the text skips every remaining check at this offset, including
                // the before and after queries.
                continue;
            }
            if (offset < n && !(at.start <= offset && offset < at.end))
                fault("at", offset, at, "does not hold the offset");
            if (offset == n && at.end != n)
                fault("at", offset, at, "not the end of the text");
            // At the end: no character, and no line after a last line
            // feed; else the item the end closes.
            const bool lines = b == QAccessible::LineBoundary || b == QAccessible::ParagraphBoundary;
            // At the end, a character boundary, or a line boundary after a trailing line feed,
            // must give an empty item starting at n. Any other boundary must give the last item,
            // which starts before n, unless the text is empty.
            const bool noneAtEnd = b == QAccessible::CharBoundary || (lines && text.endsWith(QChar::LineFeed));
            if (offset == n && noneAtEnd && at.start != n)
                fault("at", offset, at, "an item after the end");
            if (offset == n && !noneAtEnd && n > 0 && at.start == n)
                fault("at", offset, at, "not the item the end closes");
            // covered is the first offset not yet inside a piece seen so far. For words in "AB
            // CD": 0 gives 0-2 and covered becomes 2; 1 must repeat 0-2; 2 gives the gap 2-3, so
            // covered is 3; 3 gives 3-5, so covered is 5, which equals n.
            if (offset < n && offset == covered) {
                if (at.start != covered)
                    fault("at", offset, at, "overlaps the piece before it");
                // qMax with covered + 1 keeps covered advancing even when an item ends at its own
                // start.
                covered = qMax(covered + 1, at.end);
                piece = at;
            } else if (offset < n && (at.start != piece.start || at.end != piece.end)) {
                fault("at", offset, at, "not the piece that holds the offsets before it");
            }
            // What the item is.
            const QString item = at.text;
            if (!item.isEmpty()) {
                // A first unit that is a surrogate allows two units, since a character outside the
                // basic plane takes a surrogate pair.
                if (b == QAccessible::CharBoundary && item.size() != 1 && !item[0].isSurrogate())
                    fault("at", offset, at, "more than one character");
                if (b == QAccessible::WordBoundary) {
                    // A word ("W1AW", "28.475") starts and ends with a letter
                    // or digit; what lies between words has none.
                    bool wordy = false;
                    // wordy ends up true if any unit of the item is a letter or a digit.
                    for (QChar c : item)
                        wordy = wordy || c.isLetterOrNumber();
                    if (wordy && !(item.front().isLetterOrNumber() && item.back().isLetterOrNumber()))
                        fault("at", offset, at, "a word with blanks or punctuation at an end");
                }
                // A line feed may only be the last unit of a line item. An earlier one means the
                // item spans two lines.
                if ((b == QAccessible::LineBoundary || b == QAccessible::ParagraphBoundary)
                    && item.indexOf(QChar::LineFeed) >= 0 && item.indexOf(QChar::LineFeed) != item.size() - 1)
                    fault("at", offset, at, "runs past a line feed");
                // With no boundary, any non-empty item must be the whole text.
                if (b == QAccessible::NoBoundary && (at.start != 0 || at.end != n))
                    fault("at", offset, at, "not the whole text");
            }
            const Answer before = ask(t, &QAccessibleTextInterface::textBeforeOffset, offset, b);
            // before must end where at starts. An empty before is allowed only when at starts at
            // offset 0.
            if (!own(before) || before.end != at.start || (before.start == before.end && at.start != 0))
                fault("before", offset, before, "does not end where the item at the offset starts");
            const Answer after = ask(t, &QAccessibleTextInterface::textAfterOffset, offset, b);
            // after must start where at ends. An empty after is allowed only when at reaches n.
            if (!own(after) || after.start != at.end || (after.start == after.end && at.end != n))
                fault("after", offset, after, "does not start where the item at the offset ends");
        }
        // A covered count short of n means the pieces left part of the text unreached.
        if (covered != n)
            out << QStringLiteral("%1: the %2 items cover %3 of %4 characters")
                       .arg(name(box), QLatin1String(what)).arg(covered).arg(n);
        // -1 is the end, -2 the caret; past the end and below -2 refused.
        const Answer end = ask(t, &QAccessibleTextInterface::textAtOffset, n, b);
        const Answer minusOne = ask(t, &QAccessibleTextInterface::textAtOffset, -1, b);
        // The answers are compared field by field, because Answer has no equality operator.
        if (minusOne.text != end.text || minusOne.start != end.start || minusOne.end != end.end)
            fault("at", -1, minusOne, "not the item at the end");
        // The caret is read from cursorPosition at the time of the check, so -2 is compared
        // against wherever the box's caret sits then.
        const Answer caret = ask(t, &QAccessibleTextInterface::textAtOffset, t->cursorPosition(), b);
        const Answer minusTwo = ask(t, &QAccessibleTextInterface::textAtOffset, -2, b);
        if (minusTwo.text != caret.text || minusTwo.start != caret.start || minusTwo.end != caret.end)
            fault("at", -2, minusTwo, "not the item at the caret");
        for (int offset : {n + 1, n + 2, -3})
            for (Ask how : {&QAccessibleTextInterface::textAtOffset, &QAccessibleTextInterface::textBeforeOffset,
                            &QAccessibleTextInterface::textAfterOffset}) {
                const Answer a = ask(t, how, offset, b);
                // A refused query must give empty text, with start and end both set to -1.
                if (!a.text.isEmpty() || a.start != -1 || a.end != -1)
                    fault("past the text", offset, a, "not refused");
            }
    }
    // The attributes: one run, the whole text, wherever asked.
    for (int offset = -1; offset <= n; ++offset) {
        // Starting the out-parameters at -5 means that a call which leaves them unset fails the
        // 0-n check.
        int start = -5, end = -5;
        t->attributes(offset, &start, &end);
        if (start != 0 || end != n)
            out << QStringLiteral("%1: the attributes at %2 run %3-%4, not 0-%5")
                       .arg(name(box)).arg(offset).arg(start).arg(end).arg(n);
    }
    return out;
}

QStringList withSampleText(QWidget* box, const QString& sample, QStringList (*check)(QWidget*))
{
    // Signals stay blocked for the whole swap and restore, so the window's handlers never see the
    // sample text.
    const QSignalBlocker quiet(box);
    QStringList out;
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        // The text and caret are saved first, because setText moves the caret to the end.
        const QString own = line->text();
        const int caret = line->cursorPosition();
        line->setText(sample);
        out = check(box);
        line->setText(own);
        line->setCursorPosition(caret);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        const QString own = plain->toPlainText();
        const int caret = plain->textCursor().position();
        plain->setPlainText(sample);
        out = check(box);
        plain->setPlainText(own);
        // The caret is restored through a copy of the text cursor, since setPlainText resets it.
        QTextCursor c = plain->textCursor();
        c.setPosition(caret);
        plain->setTextCursor(c);
    } else if (auto* rich = qobject_cast<QTextEdit*>(box)) {
        // The rich box is saved as HTML so that its formatting comes back. The sample itself goes
        // in as plain text.
        const QString own = rich->toHtml();
        const int caret = rich->textCursor().position();
        rich->setPlainText(sample);
        out = check(box);
        rich->setHtml(own);
        QTextCursor c = rich->textCursor();
        c.setPosition(caret);
        rich->setTextCursor(c);
    }
    // A widget of any other kind is not checked, and the result is an empty list.
    return out;
}

} // namespace zq::test
