// The text boxes as a screen reader reads them: every text query answered
// at once (the end of the text included, where Qt 6.4's own answer loops
// for ever) and correctly, the attribute run whole, and the rest read as
// Qt's own interface reads it.

#include "common/EntryBox.h"
#include "common/TextBoxAccessibility.h"
#include "support/ChildProcess.h"
#include "support/TextQueries.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace zq;
using zq::test::askEveryTextQuery;
using zq::test::finishesInChildProcess;
using zq::test::textQueryFaults;
using zq::test::withSampleText;

namespace {

QAccessibleTextInterface* textOf(QWidget* box)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    return face ? face->textInterface() : nullptr;
}

struct Read {
    QString text;
    int start, end;
};

Read at(QWidget* box, int offset, QAccessible::TextBoundaryType b)
{
    Read r{{}, 0, 0};
    r.text = textOf(box)->textAtOffset(offset, b, &r.start, &r.end);
    return r;
}

// A window with a call box holding "W1AW", its caret at the end, a pane
// and a rich text pane.
struct Boxes {
    QWidget window;
    EntryBox* call = new EntryBox(&window);
    QPlainTextEdit* pane = new QPlainTextEdit(&window);
    QTextEdit* rich = new QTextEdit(&window);
    Boxes()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(call);
        layout->addWidget(pane);
        layout->addWidget(rich);
        call->setObjectName(QStringLiteral("txtCall"));
        call->setText(QStringLiteral("W1AW"));
        call->setCursorPosition(4);
        pane->setPlainText(QStringLiteral("CQ TEST W1AW\nK2AB 599 NY"));
        pane->moveCursor(QTextCursor::End);
        rich->setPlainText(QStringLiteral("CQ TEST W1AW\nK2AB 599 NY"));
        rich->moveCursor(QTextCursor::End);
        window.show();
        QCoreApplication::processEvents();
    }
};

} // namespace

// The query a screen reader makes when the caret is after the last word
// (word navigation, a tool reading the word at the caret) answers, in every
// kind of box, and gives the word the caret follows.
TEST(TextBoxAccessibility, TheItemAtTheEndOfTheTextIsAnswered)
{
    Boxes boxes;
    for (QWidget* box : QList<QWidget*>{boxes.call, boxes.pane, boxes.rich}) {
        SCOPED_TRACE(box->metaObject()->className());
        ASSERT_TRUE(textOf(box));
        const int n = textOf(box)->characterCount();
        // In a copy of this process, so that a query that never ends fails
        // the test instead of hanging the suite.
        ASSERT_TRUE(finishesInChildProcess([&] {
            for (QAccessible::TextBoundaryType b : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                                    QAccessible::SentenceBoundary, QAccessible::LineBoundary})
                for (int offset : {n, -1, -2}) {
                    int start = 0, end = 0;
                    textOf(box)->textAtOffset(offset, b, &start, &end);
                    textOf(box)->textBeforeOffset(offset, b, &start, &end);
                    textOf(box)->textAfterOffset(offset, b, &start, &end);
                }
        }));
        ASSERT_TRUE(finishesInChildProcess([&] { askEveryTextQuery(box); }));
    }
    // It finishes: safe to ask here.
    const Read word = at(boxes.call, -2, QAccessible::WordBoundary);
    EXPECT_EQ(word.text, "W1AW");
    EXPECT_EQ(word.start, 0);
    EXPECT_EQ(word.end, 4);
    const Read character = at(boxes.call, 4, QAccessible::CharBoundary);
    EXPECT_EQ(character.text, "");
    EXPECT_EQ(character.start, 4);
    EXPECT_EQ(character.end, 4);
    EXPECT_EQ(at(boxes.pane, -1, QAccessible::WordBoundary).text, "NY");
    EXPECT_EQ(at(boxes.rich, -1, QAccessible::LineBoundary).text, "K2AB 599 NY");
    for (QWidget* box : QList<QWidget*>{boxes.call, boxes.pane, boxes.rich})
        EXPECT_TRUE(textQueryFaults(box).isEmpty()) << textQueryFaults(box).join('\n').toStdString();
}

// The items of a text, for each boundary and query, where it matters: the
// start, inside, the end and past it.
TEST(TextBoxAccessibility, TheItemsOfAText)
{
    using B = QAccessible::TextBoundaryType;
    struct Case {
        const char* text;
        B boundary;
        TextQuery query;
        int offset;
        TextItem want;
    };
    const TextQuery At = TextQuery::At, Before = TextQuery::Before, After = TextQuery::After;
    const Case cases[] = {
        // "W1AW 59": words W1AW, the blank, 59.
        {"W1AW 59", QAccessible::WordBoundary, At, 0, {0, 4}},
        {"W1AW 59", QAccessible::WordBoundary, At, 3, {0, 4}},
        {"W1AW 59", QAccessible::WordBoundary, At, 4, {4, 5}},
        {"W1AW 59", QAccessible::WordBoundary, At, 6, {5, 7}},
        {"W1AW 59", QAccessible::WordBoundary, At, 7, {5, 7}},  // the end: the word it closes
        {"W1AW 59", QAccessible::WordBoundary, At, -1, {5, 7}}, // -1 is the end
        {"W1AW 59", QAccessible::WordBoundary, At, 8, {-1, -1}}, // past the end
        {"W1AW 59", QAccessible::WordBoundary, Before, 7, {4, 5}},
        {"W1AW 59", QAccessible::WordBoundary, Before, 2, {0, 0}},
        {"W1AW 59", QAccessible::WordBoundary, After, 2, {4, 5}},
        {"W1AW 59", QAccessible::WordBoundary, After, 7, {7, 7}},
        {"W1AW 59", QAccessible::WordBoundary, After, 8, {-1, -1}},
        // Characters: none at the end; the one before it is the last.
        {"59", QAccessible::CharBoundary, At, 1, {1, 2}},
        {"59", QAccessible::CharBoundary, At, 2, {2, 2}},
        {"59", QAccessible::CharBoundary, Before, 2, {1, 2}},
        {"59", QAccessible::CharBoundary, After, 1, {2, 2}},
        {"59", QAccessible::CharBoundary, At, 3, {-1, -1}},
        // Sentences.
        {"CQ TEST. QRZ?", QAccessible::SentenceBoundary, At, 2, {0, 9}},
        {"CQ TEST. QRZ?", QAccessible::SentenceBoundary, At, 13, {9, 13}},
        {"CQ TEST. QRZ?", QAccessible::SentenceBoundary, Before, 13, {0, 9}},
        // Lines and paragraphs end with their line feed; after a last line
        // feed the end is an empty line.
        {"K2AB\nNY", QAccessible::LineBoundary, At, 4, {0, 5}},
        {"K2AB\nNY", QAccessible::LineBoundary, At, 7, {5, 7}},
        {"K2AB\nNY", QAccessible::ParagraphBoundary, Before, 7, {0, 5}},
        {"K2AB\nNY", QAccessible::ParagraphBoundary, After, 1, {5, 7}},
        {"K2AB\n", QAccessible::LineBoundary, At, 5, {5, 5}},
        {"K2AB\n", QAccessible::LineBoundary, Before, 5, {0, 5}},
        // No boundary: the whole text.
        {"W1AW 59", QAccessible::NoBoundary, At, 3, {0, 7}},
        // An empty box: an empty item at 0, nothing past it.
        {"", QAccessible::WordBoundary, At, 0, {0, 0}},
        {"", QAccessible::CharBoundary, Before, 0, {0, 0}},
        {"", QAccessible::LineBoundary, At, 1, {-1, -1}},
    };
    for (const Case& c : cases) {
        const TextItem got = textItem(QString::fromLatin1(c.text), c.boundary, c.query, c.offset);
        EXPECT_EQ(got, c.want) << '"' << c.text << "\" boundary " << int(c.boundary) << " query "
                               << int(c.query) << " at " << c.offset << ": " << got.start << '-' << got.end;
    }
}

// Every query at every offset, on boxes of each kind with texts of words,
// sentences, several lines, lines a pane wraps, accents and blanks at the
// ends.
TEST(TextBoxAccessibility, EveryQueryAtEveryOffsetOfEveryKindOfBox)
{
    Boxes boxes;
    boxes.pane->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    boxes.pane->setFixedWidth(120);
    boxes.rich->setFixedWidth(120);
    QCoreApplication::processEvents();
    const QStringList lines{
        QStringLiteral("W1AW"), QStringLiteral("W1AW 59 NY."), QStringLiteral(" 5NN  Québec "),
        QStringLiteral("Duplicate Unless Rover! W5ABC 2026/09/12 18:00:00 Rec# 1"), QString(),
    };
    const QStringList panes{
        QStringLiteral("CQ TEST. W1AW K2AB 599 NY... QRZ? 73 de K9XYZ on twenty metres and forty\nSecond line\n"),
        QStringLiteral("\n\nA line after blank lines"),
    };
    const auto ask = [](QWidget* box) {
        askEveryTextQuery(box);
        return QStringList();
    };
    ASSERT_TRUE(finishesInChildProcess([&] {
        for (const QString& text : lines)
            withSampleText(boxes.call, text, ask);
        for (QWidget* box : QList<QWidget*>{boxes.pane, boxes.rich})
            for (const QString& text : panes + lines)
                withSampleText(box, text, ask);
    }));
    for (const QString& text : lines)
        EXPECT_TRUE(withSampleText(boxes.call, text, textQueryFaults).isEmpty())
            << withSampleText(boxes.call, text, textQueryFaults).join('\n').toStdString();
    for (QWidget* box : QList<QWidget*>{boxes.pane, boxes.rich})
        for (const QString& text : panes + lines)
            EXPECT_TRUE(withSampleText(box, text, textQueryFaults).isEmpty())
                << withSampleText(box, text, textQueryFaults).join('\n').toStdString();
    // The wrapped pane's lines are the lines it shows.
    boxes.pane->setPlainText(panes[0]);
    QCoreApplication::processEvents();
    const Read first = at(boxes.pane, 0, QAccessible::LineBoundary);
    EXPECT_GT(first.end, 0);
    EXPECT_LT(first.end, panes[0].indexOf(QLatin1Char('\n')));
    EXPECT_EQ(at(boxes.pane, 0, QAccessible::ParagraphBoundary).end, panes[0].indexOf(QLatin1Char('\n')) + 1);
}

// A reader that reads a box run by run of its attributes reads all of it:
// the run is the whole text wherever it is asked (Qt's own runs end at the
// offset asked, and "W1AW" was read as "W1A").
TEST(TextBoxAccessibility, TheAttributeRunIsTheWholeText)
{
    Boxes boxes;
    boxes.call->setText(QStringLiteral("59"));
    for (QWidget* box : QList<QWidget*>{boxes.call, boxes.pane, boxes.rich}) {
        QAccessibleTextInterface* t = textOf(box);
        const int n = t->characterCount();
        for (int offset : {0, 1, n - 1, n, -1, -2}) {
            int start = -5, end = -5;
            EXPECT_EQ(t->attributes(offset, &start, &end), QString());
            EXPECT_EQ(start, 0) << box->metaObject()->className() << " at " << offset;
            EXPECT_EQ(end, n) << box->metaObject()->className() << " at " << offset;
        }
        int start = 0, end = 0;
        t->attributes(n + 1, &start, &end);
        EXPECT_EQ(start, -1);
        EXPECT_EQ(end, -1);
    }
}

namespace {

// One box of each configuration, made while `ours` says which interface
// text boxes get.
struct Configured {
    QWidget window;
    QList<QWidget*> boxes;
    explicit Configured(bool ours)
    {
        setTextBoxAccessibilityForTesting(ours);
        auto* layout = new QVBoxLayout(&window);
        auto add = [&](QWidget* w) {
            layout->addWidget(w);
            boxes << w;
        };
        auto* call = new QLineEdit(QStringLiteral("W1AW 59"));
        call->setAccessibleName(QStringLiteral("Call"));
        call->setToolTip(QStringLiteral("The station's call"));
        call->setSelection(1, 3);
        add(call);
        auto* empty = new QLineEdit;
        empty->setPlaceholderText(QStringLiteral("County"));
        add(empty);
        auto* shown = new QLineEdit(QStringLiteral("ZQ"));
        shown->setReadOnly(true);
        add(shown);
        auto* secret = new QLineEdit(QStringLiteral("pass"));
        secret->setEchoMode(QLineEdit::Password);
        add(secret);
        auto* pane = new QPlainTextEdit(QStringLiteral("CQ TEST\nW1AW"));
        pane->setAccessibleDescription(QStringLiteral("Text to send"));
        QTextCursor c = pane->textCursor();
        c.setPosition(3);
        c.setPosition(7, QTextCursor::KeepAnchor);
        pane->setTextCursor(c);
        add(pane);
        auto* help = new QPlainTextEdit(QStringLiteral("Help text"));
        help->setReadOnly(true);
        add(help);
        auto* rich = new QTextEdit;
        rich->setPlainText(QStringLiteral("K2AB\nNY"));
        add(rich);
        auto* richShown = new QTextEdit;
        richShown->setPlainText(QStringLiteral("read only"));
        richShown->setReadOnly(true);
        add(richShown);
        window.show();
        QCoreApplication::processEvents();
        setTextBoxAccessibilityForTesting(true);
    }
};

quint64 bits(const QAccessible::State& s)
{
    quint64 out = 0;
    static_assert(sizeof(s) <= sizeof(out));
    std::memcpy(&out, &s, sizeof(s));
    return out;
}

} // namespace

// Names, descriptions, roles, states, value, caret, selection and editing
// are as Qt's own interface gives them; so is the item at an offset inside
// a line's text.
TEST(TextBoxAccessibility, ReadsAsQtsOwnInterfaceDoes)
{
    Configured theirs(false);
    Configured ours(true);
    ASSERT_EQ(theirs.boxes.size(), ours.boxes.size());
    for (int i = 0; i < ours.boxes.size(); ++i) {
        QWidget* a = theirs.boxes[i];
        QWidget* b = ours.boxes[i];
        SCOPED_TRACE(std::string(b->metaObject()->className()) + " #" + std::to_string(i));
        QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(a);
        QAccessibleInterface* own = QAccessible::queryAccessibleInterface(b);
        ASSERT_TRUE(qt && own);
        ASSERT_NE(typeid(*qt), typeid(*own)); // ours, not Qt's
        EXPECT_EQ(own->role(), qt->role());
        for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                                    QAccessible::Help, QAccessible::Accelerator})
            EXPECT_EQ(own->text(t), qt->text(t)) << "text " << int(t);
        // (Which of the two windows has the focus is no matter here.)
        QAccessible::State qtState = qt->state(), ownState = own->state();
        qtState.focused = ownState.focused = false;
        qtState.active = ownState.active = false;
        EXPECT_EQ(bits(ownState), bits(qtState));
        EXPECT_EQ(own->childCount(), qt->childCount());
        EXPECT_EQ(own->relations().size(), qt->relations().size());
        EXPECT_EQ(own->valueInterface() == nullptr, qt->valueInterface() == nullptr);
        EXPECT_EQ(own->actionInterface() == nullptr, qt->actionInterface() == nullptr);
        ASSERT_TRUE(own->editableTextInterface() && qt->editableTextInterface());
        QAccessibleTextInterface* tq = qt->textInterface();
        QAccessibleTextInterface* to = own->textInterface();
        ASSERT_TRUE(tq && to);
        const int n = tq->characterCount();
        EXPECT_EQ(to->characterCount(), n);
        EXPECT_EQ(to->text(0, n), tq->text(0, n));
        EXPECT_EQ(to->text(1, 3), tq->text(1, 3));
        EXPECT_EQ(to->cursorPosition(), tq->cursorPosition());
        EXPECT_EQ(to->selectionCount(), tq->selectionCount());
        int qs = 0, qe = 0, os = 0, oe = 0;
        tq->selection(0, &qs, &qe);
        to->selection(0, &os, &oe);
        EXPECT_EQ(std::make_pair(os, oe), std::make_pair(qs, qe));
        if (qobject_cast<QLineEdit*>(a)) {
            // Inside the text, where Qt's own answer ends, the items agree.
            for (QAccessible::TextBoundaryType bt : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                                     QAccessible::SentenceBoundary, QAccessible::LineBoundary})
                for (int offset = 0; offset < n; ++offset) {
                    tq->textAtOffset(offset, bt, &qs, &qe);
                    to->textAtOffset(offset, bt, &os, &oe);
                    EXPECT_EQ(std::make_pair(os, oe), std::make_pair(qs, qe)) << "boundary " << int(bt) << " at "
                                                                              << offset;
                }
        }
        // Moving the caret and the selection, as both do it.
        for (QAccessibleTextInterface* t : {tq, to}) {
            t->setCursorPosition(1);
            t->setSelection(0, 0, 2);
        }
        EXPECT_EQ(to->cursorPosition(), tq->cursorPosition());
        tq->selection(0, &qs, &qe);
        to->selection(0, &os, &oe);
        EXPECT_EQ(std::make_pair(os, oe), std::make_pair(qs, qe));
        for (QAccessibleTextInterface* t : {tq, to})
            t->removeSelection(0);
        EXPECT_EQ(to->selectionCount(), tq->selectionCount());
        // Editing, where the box may be edited.
        if (!qt->state().readOnly && !qt->state().passwordEdit) {
            for (QAccessibleInterface* f : {qt, own}) {
                f->editableTextInterface()->insertText(0, QStringLiteral("AB"));
                f->editableTextInterface()->deleteText(0, 1);
                f->editableTextInterface()->replaceText(0, 1, QStringLiteral("Z"));
            }
            EXPECT_EQ(own->text(QAccessible::Value), qt->text(QAccessible::Value));
            for (QAccessibleInterface* f : {qt, own})
                f->setText(QAccessible::Value, QStringLiteral("K9XYZ"));
            EXPECT_EQ(own->text(QAccessible::Value), qt->text(QAccessible::Value));
        }
    }
}

// A character's rectangle lies in its box and is where the box finds that
// character again.
TEST(TextBoxAccessibility, ACharactersRectangleIsWhereTheBoxShowsIt)
{
    Boxes boxes;
    for (QWidget* box : QList<QWidget*>{boxes.call, boxes.pane, boxes.rich}) {
        QAccessibleTextInterface* t = textOf(box);
        const QRect shown(box->mapToGlobal(QPoint(0, 0)), box->size());
        int lastX = -1;
        for (int offset = 0; offset < 4; ++offset) {
            const QRect r = t->characterRect(offset);
            EXPECT_TRUE(shown.contains(r)) << box->metaObject()->className() << " at " << offset;
            EXPECT_GT(r.x(), lastX);
            lastX = r.x();
            EXPECT_EQ(t->offsetAtPoint(r.center() - QPoint(r.width() / 4, 0)), offset)
                << box->metaObject()->className() << " at " << offset;
        }
        EXPECT_EQ(t->characterRect(t->characterCount()), QRect());
    }
}

// What an assistive tool puts into an entry box meets the box's rule as a
// paste does: a double quote never enters a box whose text goes into a
// quoted file, letters are cased by the box's rule, and a read-only box is
// not changed.
TEST(TextBoxAccessibility, TextPutInByAToolMeetsTheBoxsRule)
{
    Boxes boxes;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(boxes.call);
    face->editableTextInterface()->insertText(4, QStringLiteral("\""));
    face->setText(QAccessible::Value, QStringLiteral("K2\"AB"));
    EXPECT_EQ(boxes.call->text(), "W1AW");
    boxes.call->setCapitals(true);
    face->editableTextInterface()->insertText(4, QStringLiteral("/p"));
    EXPECT_EQ(boxes.call->text(), "W1AW/P");
    boxes.pane->setReadOnly(true);
    QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(boxes.pane);
    pane->editableTextInterface()->deleteText(0, 3);
    EXPECT_EQ(boxes.pane->toPlainText(), "CQ TEST W1AW\nK2AB 599 NY");
}
