// Keys typed while the focus is anywhere in the log window but the entry
// row, in both windows, as a fast operator and a keyboard-only operator type
// them: a contact typed after a click on a list, after Tab or Shift+Tab to
// any control, after a right click on a contact or after a menu closed with
// Esc is logged whole, and no other line of log.txt changes; the buttons
// that act on the log still work by keyboard.

#include "support/LogWindowTestSupport.h"

#include "common/ModalShow.h"
#include "output/ContactEditDialog.h"
#include "platform/Prompt.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>

using namespace zq;
using namespace zq::test;

namespace {

class EntryRouteTest : public EntryWindowTest {
protected:
    void TearDown() override { setModalShowHandlerForTesting(nullptr); }

    static QWidget* focus() { return QApplication::focusWidget(); }

    // One key to the control that has the focus, the window's events
    // handled before it as between an operator's keys.
    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QApplication::processEvents();
        QTest::keyClick(focus(), key, mods);
    }

    static void typeKeys(const QString& keys)
    {
        for (QChar c : keys) {
            QApplication::processEvents();
            if (c == u'\r')
                QTest::keyClick(focus(), Qt::Key_Return);
            else
                QTest::keyClicks(focus(), QString(c));
        }
        QApplication::processEvents();
    }

    // The rest of a contact after its call, as typed in the variant, and
    // the line it is logged as.
    static QString exchange(const LogWindow& w)
    {
        return outOfState(w) ? QStringLiteral("  belh\r") : QStringLiteral(" ny\r");
    }
    static QString call(const LogWindow&) { return QStringLiteral("K0AAC"); }
    // The whole contact as typed.
    static QString contact(const LogWindow& w) { return call(w).toLower() + exchange(w); }
    static QByteArray logged(const LogWindow& w, const QString& call)
    {
        return outOfState(w) ? logLine(call, "599", "599", "", "Bellhaven", "", "2026/09/12",
                                       "18:30:00", "CW", "20")
                             : logLine(call, "599", "599", "NY", "", "Alderbrook", "2026/09/12",
                                       "18:30:00", "CW", "20");
    }
    static bool outOfState(const LogWindow& w)
    {
        return w.variant() == LogWindow::Variant::OutOfState;
    }

    static bool inRow(const LogWindow& w, const QWidget* c)
    {
        for (const QWidget* box : {w.txtCall, w.txtRSTR, w.txtCntry, w.txtSec, w.txtRSTS,
                                   w.txtPostConTime, w.txtPostConDate})
            if (c == box)
                return true;
        return false;
    }

    static std::string name(const QWidget* w)
    {
        return w ? w->objectName().toStdString() : std::string("(none)");
    }
};

} // namespace

// Tab or Shift+Tab from the call field to every control of the window in
// turn, the row empty: the contact typed there is logged whole, and the
// focus is back in the call field.  The walk goes round the whole chain.
TEST_F(EntryRouteTest, AContactTypedOnAnyControlReachedByTabIsLoggedWhole)
{
    for (uint8_t outOfState : {1, 0}) {
        for (bool back : {false, true}) {
            SCOPED_TRACE(std::string(outOfState ? "out-of-state" : "in-state")
                         + (back ? ", Shift+Tab" : ", Tab"));
            freshRun();
            LogWindow& w = openWithLists(outOfState);
            const Qt::KeyboardModifiers mods = back ? Qt::ShiftModifier : Qt::NoModifier;
            QSet<QWidget*> met;
            int typedOn = 0;
            for (int steps = 1; steps < 60; ++steps) {
                ASSERT_EQ(focus(), w.txtCall);
                for (int i = 0; i < steps; ++i)
                    press(Qt::Key_Tab, mods);
                QWidget* control = focus();
                ASSERT_NE(control, nullptr);
                if (inRow(w, control)) {
                    if (control == w.txtCall)
                        break; // round the chain
                    w.txtCall->setFocus();
                    continue;
                }
                if (met.contains(control))
                    break;
                met.insert(control);
                SCOPED_TRACE(name(control));
                const QByteArray before = logFile();
                const QString call = QStringLiteral("W5K") + QChar(u'A' + typedOn++);
                typeKeys(call.toLower() + exchange(w));
                EXPECT_EQ(logFile().toStdString(), QByteArray(before + logged(w, call)).toStdString());
                EXPECT_EQ(focus(), w.txtCall);
                w.txtCall->setFocus();
            }
            // The chain holds the contact list, the other lists and the spot
            // list; Tab out of the contact list reaches its two buttons.
            EXPECT_GE(typedOn, 6);
            for (const char* n : {"ListView1", "List1", "List2", "txtDX", "cmdDup"})
                EXPECT_TRUE(met.contains(w.findChild<QWidget*>(QLatin1String(n)))) << n;
            if (!back)
                for (const char* n : {"cmdEdit", "cmdDelete"})
                    EXPECT_TRUE(met.contains(w.findChild<QWidget*>(QLatin1String(n)))) << n;
        }
    }
}

// A click on a list in the middle of a contact: the rest of it, its Spaces
// and Enter included, goes on in the row from the box the operator left.
TEST_F(EntryRouteTest, AContactUnderWayGoesOnAfterAClickOnAList)
{
    enum How { Row, BelowTheRows, RightClick };
    struct Case {
        uint8_t outOfState;
        const char* list;
        How how;
        int typedBefore; // characters of the contact typed before the click
    };
    // Out of state "k0aac  belh\r", in state "k0aac ny\r".
    const Case cases[] = {
        {1, "ListView1", Row, 5},          {1, "ListView1", BelowTheRows, 6},
        {1, "List1", RightClick, 9},       {1, "List2", RightClick, 6},
        {1, "txtDX", BelowTheRows, 5},     {0, "ListView1", Row, 5},
        {0, "ListView1", BelowTheRows, 6}, {0, "List2", RightClick, 7},
        {0, "List3", RightClick, 5},       {0, "txtDX", RightClick, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outOfState ? "out-of-state " : "in-state ") + c.list + " after "
                     + std::to_string(c.typedBefore) + " characters");
        freshRun();
        LogWindow& w = openWithLists(c.outOfState);
        auto* view = w.findChild<QAbstractItemView*>(QLatin1String(c.list));
        ASSERT_TRUE(view && view->isVisible());
        const QByteArray before = logFile();
        const QString full = contact(w);
        const QString first = full.left(c.typedBefore);
        typeKeys(first);

        view->viewport()->repaint();
        QPoint at = view->visualRect(view->model()->index(0, 0)).center();
        if (c.how == BelowTheRows) {
            const QRect last =
                view->visualRect(view->model()->index(view->model()->rowCount() - 1, 0));
            ASSERT_LT(last.bottom() + 4, view->viewport()->height());
            at = QPoint(5, last.bottom() + 4);
        }
        QTest::mouseClick(view->viewport(), c.how == RightClick ? Qt::RightButton : Qt::LeftButton,
                          {}, at);
        ASSERT_EQ(focus(), view);

        // The list's own keys stay with it.
        const QString row = w.txtCall->text();
        press(Qt::Key_Down);
        press(Qt::Key_End);
        EXPECT_EQ(focus(), view);
        EXPECT_EQ(w.txtCall->text(), row);

        typeKeys(full.mid(first.size()));
        EXPECT_EQ(logFile().toStdString(), QByteArray(before + logged(w, call(w))).toStdString());
        EXPECT_EQ(focus(), w.txtCall);
    }
}

// A right click on a contact opens its edit dialog; Esc leaves it with the
// contact as it was, and the contact typed next (or the rest of the one
// under way) is logged whole.
TEST_F(EntryRouteTest, AfterARightClickOnAContactAndEscTheContactIsLoggedWhole)
{
    // In state the exchange also goes with two Spaces, through the report
    // received into the state field, where the lookup's text for the call
    // must give way to the state typed.
    const QString inStateTwoSpaces = QStringLiteral("  ny\r");
    for (uint8_t outOfState : {1, 0}) {
        for (bool callFirst : {false, true}) {
            for (bool twoSpaces : {false, true}) {
                if (outOfState && twoSpaces)
                    continue;
                SCOPED_TRACE(std::string(outOfState ? "out-of-state" : "in-state")
                             + (callFirst ? ", the call typed first" : ", the row empty")
                             + (twoSpaces ? ", two Spaces" : ""));
                freshRun();
                LogWindow& w = openWithLists(outOfState);
                const QByteArray before = logFile();
                const QString whole =
                    twoSpaces ? call(w).toLower() + inStateTwoSpaces : contact(w);
                const QString typedFirst = callFirst ? call(w).toLower() : QString();
                typeKeys(typedFirst);
                bool opened = false;
                setModalShowHandlerForTesting([&](QWidget& d) {
                    auto& dialog = static_cast<ContactEditDialog&>(d);
                    opened = true;
                    showActive(dialog);
                    // The operator reads it first (the wall clock, which
                    // times the contact, left where it was).
                    const QDateTime wall = env.clock().now().utc;
                    env.clock().advance(ReactionTime);
                    env.clock().setUtc(wall);
                    dialog.txtEditCall->setFocus();
                    QTest::keyClicks(dialog.txtEditCall, QStringLiteral("W1MOE"));
                    QTest::keyClick(dialog.txtEditCall, Qt::Key_Escape);
                    EXPECT_TRUE(dialog.isHidden());
                });
                clickContactRow(w.ListView1, 1, Qt::RightButton);
                EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }));
                setModalShowHandlerForTesting(nullptr);
                EXPECT_EQ(logFile().toStdString(), QByteArray(before).toStdString());
                showActive(w);
                QApplication::processEvents();
                typeKeys(whole.mid(typedFirst.size()));
                EXPECT_EQ(logFile().toStdString(),
                          QByteArray(before + logged(w, call(w))).toStdString());
            }
        }
    }
}

// A menu opened with Alt and closed with Esc, no choice made: the keys
// typed next go to the row (Space and Enter reopen nothing), the band
// stays, and the contact is logged whole.
TEST_F(EntryRouteTest, AMenuClosedWithEscGivesTheKeyboardBack)
{
    struct Case {
        uint8_t outOfState;
        Qt::Key menuKey;
        int typedBefore; // characters of the contact typed before the menu
    };
    // Out of state "k0aac  belh\r", in state "k0aac ny\r".
    const Case cases[] = {
        {1, Qt::Key_B, 0}, {1, Qt::Key_B, 5}, {1, Qt::Key_B, 7}, {1, Qt::Key_M, 9},
        {0, Qt::Key_B, 0}, {0, Qt::Key_B, 6}, {0, Qt::Key_M, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outOfState ? "out-of-state" : "in-state") + ", "
                     + std::to_string(c.typedBefore) + " characters first, menu "
                     + char(c.menuKey));
        freshRun();
        LogWindow& w = openWithLists(c.outOfState);
        const QByteArray before = logFile();
        const QString band = st.CurrentBand;
        const QString mode = st.CurrentMode;
        const QString full = contact(w);
        const QString first = full.left(c.typedBefore);
        typeKeys(first);
        QWidget* had = focus();

        press(c.menuKey, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_TRUE(qobject_cast<QMenu*>(menu));
        QTest::keyClick(menu, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // The test platform hands the activation to the closed menu; a
        // desktop leaves it with the window.
        showActive(w);
        EXPECT_EQ(focus(), had) << name(focus());
        EXPECT_FALSE(w.menuBar()->hasFocus());

        typeKeys(full.mid(first.size()));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(logFile().toStdString(), QByteArray(before + logged(w, call(w))).toStdString());
        EXPECT_EQ(st.CurrentBand, band);
        EXPECT_EQ(st.CurrentMode, mode);
    }
}

// Edit Contact and Delete Contact work by keyboard: a row chosen, Tab to
// the button, Space.
TEST_F(EntryRouteTest, EditAndDeleteStillWorkByKeyboard)
{
    for (uint8_t outOfState : {1, 0}) {
        SCOPED_TRACE(outOfState ? "out-of-state" : "in-state");
        freshRun();
        LogWindow& w = openWithLists(outOfState);

        clickContactRow(w.ListView1, 2);
        press(Qt::Key_Tab);
        ASSERT_EQ(focus(), w.cmdEdit);
        bool edited = false;
        setModalShowHandlerForTesting([&](QWidget& d) {
            auto& dialog = static_cast<ContactEditDialog&>(d);
            EXPECT_EQ(dialog.txtEditCall->text(), QStringLiteral("K2AA"));
            dialog.txtEditCk->setText(QStringLiteral("55"));
            dialog.cmdDone->click();
            edited = dialog.isHidden();
        });
        press(Qt::Key_Space);
        setModalShowHandlerForTesting(nullptr);
        EXPECT_TRUE(edited);
        EXPECT_EQ(ContactLog::instance()[2].LogRstReceived, QStringLiteral("55"));

        const int count = ContactLog::instance().ContactCount;
        clickContactRow(w.ListView1, 2);
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        ASSERT_EQ(focus(), w.cmdDelete);
        env.prompt().answerMessage(MsgAnswer::Yes);
        press(Qt::Key_Space);
        EXPECT_TRUE(env.prompt().messageTitles().contains(QStringLiteral("Are you sure?")));
        EXPECT_EQ(ContactLog::instance().ContactCount, count - 1);
        EXPECT_FALSE(logFile().contains("\"K2AA\""));
    }
}
