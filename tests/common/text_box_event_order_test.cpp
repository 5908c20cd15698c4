// What a screen reader hears of the text boxes, in order: a box's focus
// before any change in it, no change of a box without the focus, and no
// focus event for a box the focus has already left.  A reader that hears of
// a change in a box before its focus takes the change for a silent move of
// the focus and never names the box.

#include "common/TextBoxAccessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace zq;

namespace {

struct Heard {
    QAccessible::Event type;
    QObject* object;
};

QList<Heard> heard;

void hear(QAccessibleEvent* e)
{
    heard << Heard{e->type(), e->object()};
}

bool isChange(QAccessible::Event t)
{
    return t == QAccessible::TextCaretMoved || t == QAccessible::TextSelectionChanged
        || t == QAccessible::TextInserted || t == QAccessible::TextRemoved || t == QAccessible::TextUpdated;
}

// Runs `handler` when `box` gets (`in`) or loses the focus.
class OnFocus : public QObject {
public:
    OnFocus(QWidget* box, QEvent::Type type, std::function<void()> handler)
        : QObject(box), type_(type), handler_(std::move(handler))
    {
        box->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == type_)
            handler_();
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> handler_;
};

// A row of three boxes (call, report, county) and a button, shown and
// active, the focus in the call box, the events heard from then on.
class TextBoxEventOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        for (QLineEdit* b : {&call, &report, &county})
            layout->addWidget(b);
        layout->addWidget(&button);
        call.setAccessibleName(QStringLiteral("Call"));
        report.setAccessibleName(QStringLiteral("RS(T) R"));
        county.setAccessibleName(QStringLiteral("County"));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        call.setFocus();
        QApplication::processEvents();
        heard.clear();
        setTextBoxEventSinkForTesting(&hear);
    }
    void TearDown() override { setTextBoxEventSinkForTesting(nullptr); }

    // The events heard of `box`, in order.
    static QList<QAccessible::Event> of(QObject* box)
    {
        QList<QAccessible::Event> out;
        for (const Heard& h : heard)
            if (h.object == box)
                out << h.type;
        return out;
    }
    static int focusEvents(QObject* box) { return int(of(box).count(QAccessible::Focus)); }

    // The box is heard to get the focus once, before any change in it.
    static void expectFocusFirst(QObject* box)
    {
        const QList<QAccessible::Event> events = of(box);
        ASSERT_FALSE(events.isEmpty());
        EXPECT_EQ(events.first(), QAccessible::Focus);
        EXPECT_EQ(events.count(QAccessible::Focus), 1);
    }

    QWidget window;
    QLineEdit call, report, county;
    QPushButton button{QStringLiteral("Log")};
};

TEST_F(TextBoxEventOrderTest, ABoxFilledAsTheFocusLeavesTheOneBeforeIsHeardFocusedFirst)
{
    // The call box's leave handler fills the report box, which then has the
    // focus but whose focus event has not gone out yet.
    new OnFocus(&call, QEvent::FocusOut, [this] {
        report.setText(QStringLiteral("59"));
        report.selectAll();
    });
    call.setText(QStringLiteral("K2XYZ"));
    heard.clear();
    QTest::keyClick(&call, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &report);
    expectFocusFirst(&report);
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(),
                            [&](const Heard& h) { return h.object == &report && isChange(h.type); }));
}

TEST_F(TextBoxEventOrderTest, ABoxSelectedAsItTakesTheFocusIsHeardFocusedFirst)
{
    county.setText(QStringLiteral("ZQAlderbrook"));
    report.setFocus();
    heard.clear();
    QTest::keyClick(&report, Qt::Key_Tab); // Tab selects the county box's text
    ASSERT_EQ(QApplication::focusWidget(), &county);
    ASSERT_TRUE(county.hasSelectedText());
    expectFocusFirst(&county);
}

TEST_F(TextBoxEventOrderTest, ABoxChangedWithoutTheFocusIsHeardOnlyOnceItHasIt)
{
    // A contact logged: the row cleared while the focus is on the button,
    // then the call box focused for the next one.
    call.setText(QStringLiteral("K2XYZ"));
    button.setFocus();
    heard.clear();
    call.clear();
    report.setText(QStringLiteral("59"));
    EXPECT_TRUE(of(&call).isEmpty());
    EXPECT_TRUE(of(&report).isEmpty());
    call.setFocus();
    expectFocusFirst(&call);
    // Once it has the focus, a change is heard as it happens.
    call.insert(QStringLiteral("K"));
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(),
                            [&](const Heard& h) { return h.object == &call && isChange(h.type); }));
    EXPECT_EQ(focusEvents(&call), 1);
}

TEST_F(TextBoxEventOrderTest, AFocusMovedOnByAFocusHandlerEndsOnTheBoxThatHasIt)
{
    // The county box, when it is no county to give, passes the focus on.
    new OnFocus(&county, QEvent::FocusIn, [this] { button.setFocus(); });
    report.setFocus();
    heard.clear();
    QTest::keyClick(&report, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &button);
    EXPECT_EQ(focusEvents(&county), 0);
    QList<QObject*> focused;
    for (const Heard& h : heard)
        if (h.type == QAccessible::Focus)
            focused << h.object;
    ASSERT_FALSE(focused.isEmpty());
    EXPECT_EQ(focused.last(), &button);
}

TEST_F(TextBoxEventOrderTest, TheFocusComingBackIsHeardAgain)
{
    // The same box focused again after the focus went to another box.
    report.setFocus();
    call.setFocus();
    report.setFocus();
    EXPECT_EQ(focusEvents(&report), 2);
    EXPECT_EQ(focusEvents(&call), 1);
}

} // namespace
