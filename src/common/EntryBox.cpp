#include "common/EntryBox.h"

#include "common/CallCharacters.h"
#include "common/KeyCodes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace zq {

namespace {

// A blank or a line end (tab, CR, LF, no-break space and the like).
bool isEndBlank(QChar c)
{
    return c.isSpace();
}

// `text` without the blanks and line ends at its ends.
QStringView withoutEndBlanks(QStringView text)
{
    while (!text.isEmpty() && isEndBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isEndBlank(text.back()))
        text.chop(1);
    return text;
}

} // namespace

// Checks every change of the box's text: typed characters, pastes from
// the keyboard or the context menu, and drops all insert through the line
// edit and arrive here.  Only the inserted part is checked, against the
// text as it stood before the change, so a text set by code that the
// operator could not have typed still takes edits.  Text set by code
// clears the line edit's undo history; an empty history therefore marks a
// change by code, which is taken as it is.  A refused change is undone by
// the line edit, so the text before it stands.  Blanks and line ends that a
// paste or a drop puts at either end of the text are dropped in a box that
// drops them (typed keys are left to the key handler); a paste or a drop
// of which nothing is left is refused and reported.  The inserted letters
// are cased by the box's rule; when that changes the text, the line edit
// takes the cased text (as the text of one change: the undo history starts
// again there).
class EntryTextValidator final : public QValidator {
public:
    explicit EntryTextValidator(EntryBox& box) : QValidator(&box), box_(box) {}

    State validate(QString& input, int& cursor) const override
    {
        if (box_.isUndoAvailable()) {
            auto [from, to] = insertedSpan(box_.lastText_, input);
            // A paste or a drop, not a typed key nor a deletion.
            const bool pasted = !box_.typing_ && to > from;
            if (box_.endBlanksDropped_ && !box_.typing_)
                to = dropEndBlanks(input, cursor, from, to);
            if (pasted && box_.pasteTakenAsTyped()) {
                // A paste takes what typing the same characters would: the
                // characters the box refuses are left out, and the text is
                // cut to the typed limit.
                const qsizetype inserted = to - from;
                to = takeAsTyped(input, cursor, from, to);
                if (to == from) {
                    emit box_.pasteRefused();
                    return Invalid;
                }
                if (to - from < inserted)
                    emit box_.pasteCut();
            }
            bool refused = pasted && to == from;
            for (qsizetype i = from; i < to && !refused; ++i)
                refused = box_.refuses(input[i]);
            if (refused) {
                if (pasted)
                    emit box_.pasteRefused();
                return Invalid;
            }
            applyLetterCase(box_.letterCase(), input, from, to);
        }
        box_.lastText_ = input;
        return Acceptable;
    }

private:
    // Removes input[at, at + count), keeping the cursor on the character it
    // stood before.
    static void removeKeepingCursor(QString& input, int& cursor, qsizetype at, qsizetype count)
    {
        input.remove(at, count);
        if (cursor >= at + count)
            cursor -= static_cast<int>(count);
        else if (cursor > at)
            cursor = static_cast<int>(at);
    }

    // Removes from the inserted part input[from, to) the characters the box
    // refuses, then from its end what passes the typed limit, keeping the
    // cursor on the character it stood before; returns the part's new end.
    qsizetype takeAsTyped(QString& input, int& cursor, qsizetype from, qsizetype to) const
    {
        const auto remove = [&](qsizetype at, qsizetype count) {
            removeKeepingCursor(input, cursor, at, count);
            to -= count;
        };
        for (qsizetype i = from; i < to;) {
            if (box_.refuses(input[i]))
                remove(i, 1);
            else
                ++i;
        }
        const int limit = box_.typedLimit();
        if (limit > 0 && input.size() > limit)
            remove(to - std::min(input.size() - limit, to - from), std::min(input.size() - limit, to - from));
        return to;
    }

    // Drops the blanks and line ends of the inserted part input[from, to)
    // that stand at the start or the end of `input`, keeping the cursor on
    // the character it stood before; returns the part's new end.
    static qsizetype dropEndBlanks(QString& input, int& cursor, qsizetype from, qsizetype to)
    {
        const auto drop = [&](qsizetype at, qsizetype count) {
            removeKeepingCursor(input, cursor, at, count);
            to -= count;
        };
        if (to == input.size()) {
            qsizetype n = 0;
            while (n < to - from && isEndBlank(input[to - 1 - n]))
                ++n;
            drop(to - n, n);
        }
        if (from == 0) {
            qsizetype n = 0;
            while (n < to && isEndBlank(input[n]))
                ++n;
            drop(0, n);
        }
        return to;
    }

    // The part of `after` that the change put in place of `before`'s.
    static std::pair<qsizetype, qsizetype> insertedSpan(const QString& before, const QString& after)
    {
        const qsizetype shorter = std::min(before.size(), after.size());
        qsizetype head = 0;
        while (head < shorter && before[head] == after[head])
            ++head;
        qsizetype tail = 0;
        while (tail < shorter - head
               && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
            ++tail;
        return {head, after.size() - tail};
    }

    EntryBox& box_;
};

namespace {

QChar raised(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
}

QChar lowered(QChar c)
{
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
}

} // namespace

void applyLetterCase(LetterCase rule, QString& text, qsizetype from, qsizetype to)
{
    to = std::min(to, text.size());
    for (qsizetype i = std::max<qsizetype>(from, 0); i < to; ++i) {
        switch (rule) {
        case LetterCase::AsTheyCome:
            return;
        case LetterCase::Capitals:
            text[i] = raised(text[i]);
            break;
        case LetterCase::CodeThenName:
            if (i < 2)
                text[i] = raised(text[i]);
            else if (i == 2 && text[i] != u' ')
                text[1] = lowered(text[1]);
            break;
        }
    }
}

EntryBox::EntryBox(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new EntryTextValidator(*this));
    // Any change of the text ends an offer; offerText() marks it after.
    connect(this, &QLineEdit::textChanged, this, [this] { offered_ = false; });
}

void EntryBox::offerText()
{
    offered_ = !text().isEmpty();
    // Only the box with the focus shows the offer selected: a screen reader
    // reads a selection held by another box as the focused box's.  The
    // others select it when they get the focus, or at the first key.
    if (hasFocus())
        setSelection(0, static_cast<int>(text().size()));
    else
        deselect();
}

void EntryBox::selectOffered()
{
    if (offered_ && selectedText() != text())
        setSelection(0, static_cast<int>(text().size()));
}

void EntryBox::endOffer()
{
    selectOffered();
    offered_ = false;
}

bool EntryBox::refuses(QChar c) const
{
    const char16_t u = c.unicode();
    if (isControlCharacter(u))
        return true;
    if (u == u'"' && !quotesAllowed_)
        return true;
    if (characterFilter) {
        int code = u;
        characterFilter(code);
        if (code == 0)
            return true;
    }
    return false;
}

QString EntryBox::takenCharacters(QStringView text) const
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!refuses(c))
            out += c;
    return out;
}

QString EntryBox::takenAsTyped(QStringView text) const
{
    QString out = takenCharacters(text);
    if (endBlanksDropped_)
        out = withoutEndBlanks(out).toString();
    if (typedLimit_ > 0 && out.size() > typedLimit_) {
        out.truncate(typedLimit_);
        if (endBlanksDropped_)
            out = withoutEndBlanks(out).toString();
    }
    applyLetterCase(letterCase_, out, 0, out.size());
    return out;
}

bool EntryBox::fill(QStringView text)
{
    const QString taken = takenAsTyped(text);
    if (taken.isEmpty() && !text.isEmpty())
        return false;
    setText(taken);
    return true;
}

void EntryBox::setCallRule()
{
    characterFilter = CallCharacter;
    setCapitals(true);
    setEndBlanksDropped(true);
}

void EntryBox::keyPressEvent(QKeyEvent* e)
{
    // The operator's first key in the box finds offered text selected, and
    // ends the offer (a modifier held for the key does not).
    switch (e->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        break;
    default:
        selectOffered();
        offered_ = false;
    }
    int code = keyDownCode(e);
    if (onKeyDown && code != 0) {
        onKeyDown(code, shiftState(e));
        if (code == 0) {
            e->accept();
            return;
        }
    }
    // Ctrl+V and Shift+Insert paste through the line edit, whose inserts
    // the box checks like typed characters.
    if (isPasteKey(e)) {
        editAsOperator(e);
        return;
    }
    // Esc is the window's: an ordinary dialog closes on it.
    if (e->key() == Qt::Key_Escape) {
        e->ignore();
        return;
    }
    // The line edit's own editing commands edit the box.
    if (e->matches(QKeySequence::SelectAll) || e->matches(QKeySequence::Copy)
        || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo)) {
        editAsOperator(e);
        return;
    }
    int ascii = keyPressCode(e);
    if (ascii == 0) {
        editAsOperator(e);
        return;
    }
    if (onKeyPress)
        onKeyPress(ascii);
    if (ascii == 0 || (ascii == '"' && !quotesAllowed_)) {
        e->accept();
        return;
    }
    if (ascii == vk::Back) {
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        editAsOperator(&back);
        return;
    }
    if (ascii < 32) { // Enter and the other control characters type nothing
        e->accept();
        return;
    }
    if (typedLimit_ > 0 && text().size() - selectedText().size() >= typedLimit_) {
        e->accept();
        return;
    }
    typing_ = true;
    ++operatorEdits_;
    insert(QString(QChar(ascii)));
    --operatorEdits_;
    typing_ = false;
    e->accept();
}

void EntryBox::editAsOperator(QKeyEvent* e)
{
    ++operatorEdits_;
    QLineEdit::keyPressEvent(e);
    --operatorEdits_;
}

void EntryBox::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // The line edit keeps its selection when its window loses the keyboard;
    // offered text is selected again when the box gets the focus back.
    if (offered_)
        deselect();
    emit focusLost();
}

void EntryBox::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    selectOffered();
    emit focusGained();
}

void EntryBox::mousePressEvent(QMouseEvent* e)
{
    // A click places the caret where the operator wants it.
    offered_ = false;
    ++operatorEdits_;
    QLineEdit::mousePressEvent(e);
    --operatorEdits_;
}

} // namespace zq
