// Text the program puts into a box for the operator to keep or type over:
// the first character the operator types there replaces it, however the
// box is reached and whatever the line edit did to its selection while the
// focus was elsewhere; once the operator has clicked or typed in the box,
// or the text has changed, typing edits the text as usual.

#include "common/EntryBox.h"
#include "support/TestEnv.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace zq;

namespace {

struct Window {
    QWidget window;
    EntryBox* other = new EntryBox(&window); // has the focus when the text is offered
    EntryBox* box = new EntryBox(&window);
    QWidget* dialog = nullptr;

    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(box);
        zq::test::showActive(window);
        other->setFocus();
        QApplication::processEvents();
    }
    // Another window takes the activation and gives it back.
    void awayAndBack()
    {
        QWidget away;
        zq::test::showActive(away);
        away.hide();
        zq::test::showActive(window);
    }
};

} // namespace

TEST(EntryBoxOffer, TheFirstCharacterTypedReplacesOfferedText)
{
    struct Case {
        const char* what;
        // Done after the text is offered and before "ny" is typed into the
        // box, which has the focus at the end.
        std::function<void(Window&)> then;
        const char* after;
    };
    const Case cases[] = {
        {"focus set by code", [](Window& w) { w.box->setFocus(); }, "NY"},
        {"selection lost while another box had the focus, then focus set by code",
         [](Window& w) {
             w.box->deselect();
             w.box->setFocus();
         },
         "NY"},
        {"reached by Tab, left by Tab, reached again by code",
         [](Window& w) {
             QTest::keyClick(w.other, Qt::Key_Tab);
             QTest::keyClick(w.box, Qt::Key_Backtab);
             w.box->setFocus();
         },
         "NY"},
        {"another window active while the box had the focus",
         [](Window& w) {
             w.box->setFocus();
             w.awayAndBack();
             w.box->deselect();
         },
         "NY"},
        {"another window active, then focus set by code",
         [](Window& w) {
             w.awayAndBack();
             w.box->setFocus();
         },
         "NY"},
        // The operator has chosen where to type.
        {"End pressed in the box",
         [](Window& w) {
             w.box->setFocus();
             QTest::keyClick(w.box, Qt::Key_End);
         },
         "Not FoundNY"},
        {"clicked in the box",
         [](Window& w) {
             QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(2, w.box->height() / 2));
         },
         "NYNot Found"},
        // Text changed since: no longer the text offered.
        {"text set again by code",
         [](Window& w) {
             w.box->setText(QStringLiteral("Ohio"));
             w.box->setFocus();
         },
         "OhioNY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window w;
        w.box->setText(QStringLiteral("Not Found"));
        w.box->offerText();
        EXPECT_TRUE(w.box->textOffered());
        c.then(w);
        ASSERT_TRUE(w.box->hasFocus());
        QTest::keyClicks(w.box, QStringLiteral("NY"));
        EXPECT_EQ(w.box->text(), QLatin1String(c.after));
        EXPECT_FALSE(w.box->textOffered());
    }
}

// A screen reader reads a selection held by a box without the focus as the
// focused box's ("59 selected" in the county box): offered text is selected
// only in the box with the focus, and typed over there as ever.
TEST(EntryBoxOffer, OnlyTheBoxWithTheFocusShowsItsOfferSelected)
{
    const auto selections = [](EntryBox* b) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(b);
        return face && face->textInterface() ? face->textInterface()->selectionCount() : -1;
    };
    Window w;
    w.other->setText(QStringLiteral("59"));
    w.other->offerText(); // the box with the focus
    w.box->setText(QStringLiteral("59"));
    w.box->offerText(); // a box beside it
    EXPECT_EQ(w.other->selectedText(), QStringLiteral("59"));
    EXPECT_FALSE(w.box->hasSelectedText());
    EXPECT_EQ(selections(w.box), 0);

    QTest::keyClick(w.other, Qt::Key_Tab);
    ASSERT_TRUE(w.box->hasFocus());
    EXPECT_EQ(w.box->selectedText(), QStringLiteral("59"));
    EXPECT_FALSE(w.other->hasSelectedText()) << "left with its offer";
    EXPECT_EQ(selections(w.other), 0);

    // Another window active: the box keeps no selection while it has none.
    QWidget away;
    zq::test::showActive(away);
    EXPECT_FALSE(w.box->hasSelectedText());
    away.hide();
    zq::test::showActive(w.window);
    ASSERT_TRUE(w.box->hasFocus());
    EXPECT_EQ(w.box->selectedText(), QStringLiteral("59"));

    QTest::keyClicks(w.box, QStringLiteral("57"));
    QTest::keyClicks(w.other, QStringLiteral("5"));
    EXPECT_EQ(w.box->text(), QStringLiteral("57"));
    EXPECT_EQ(w.other->text(), QStringLiteral("5")) << "still offered when typed into";
}
