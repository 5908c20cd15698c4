// The lists of every window as the operator and assistive tools meet them:
// only the control that has the focus reports it (no row of a list it has
// left, however it left it), coming back the list's focus row is where it
// was and its keys move from there; and in the log windows, a contact typed
// while a list has the focus reaches the entry row, however the list got
// the focus.

#include "support/AccessibilityEvents.h"
#include "support/LogWindowTestSupport.h"

#include "common/Form1.h"
#include "common/ModalShow.h"
#include "logwindow/ContactListView.h"
#include "output/frmCountyChangeRover.h"
#include "output/frmCountyList.h"
#include "rig/RigControlfrm.h"
#include "spots/PacketSpotfrm.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>
#include <utility>

using namespace zq;
using namespace zq::test;

namespace {

class FocusRowTest : public EntryWindowTest {
protected:
    void TearDown() override { setModalShowHandlerForTesting(nullptr); }

    static QWidget* focus() { return QApplication::focusWidget(); }

    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(focus(), key, mods);
    }

    // Keys as typed: each goes to the control that has the focus then.
    static void typeKeys(const QString& keys)
    {
        for (QChar c : keys) {
            if (c == u'\r')
                press(Qt::Key_Return);
            else
                QTest::keyClicks(focus(), QString(c));
        }
    }

    static QString text(const QAbstractItemView* view, int row)
    {
        return view->model()->index(row, 0).data().toString();
    }
    // What the item of row `row` is read as: the contact list's row by its
    // contact, another list's by its first cell.
    static QString readAs(const QAbstractItemView* view, int row)
    {
        if (const auto* contacts = dynamic_cast<const ContactListView*>(view))
            return contacts->spokenRow(row);
        return text(view, row);
    }

    // Where the operator clicks row `row` of the list as it shows it.
    static QPoint rowPoint(QAbstractItemView* view, int row)
    {
        view->viewport()->repaint();
        return view->visualRect(view->model()->index(row, 0)).center();
    }

    static void clickRow(QAbstractItemView* view, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(view->viewport(), button, {}, rowPoint(view, row));
    }

    static bool reportsFocus(QWidget* control)
    {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(control);
        return i && i->state().focused;
    }

    // Shift+Tab round the window until the list has the focus.
    static void backTo(QAbstractItemView* view)
    {
        for (int i = 0; i < 20 && focus() != view; ++i)
            press(Qt::Key_Tab, Qt::ShiftModifier);
    }

    // The steps every list goes through: a current row given by `choose`,
    // the focus moved on (`leave`, unless the choice moved it already),
    // nothing of the list reporting the focus; the focus brought back
    // (`comeBack`, else Shift+Tab round), on row `back`.
    struct Steps {
        std::function<void()> choose;
        std::function<void()> leave = [] { press(Qt::Key_Tab); };
        std::function<void()> comeBack;
    };
    static void leaveAndComeBack(QAbstractItemView* view, const Steps& s, int back)
    {
        s.choose();
        if (focus() == view)
            s.leave();
        ASSERT_NE(focus(), view);
        if (focus()) // else another program has it
            EXPECT_TRUE(reportsFocus(focus())) << focus()->objectName().toStdString();
        EXPECT_EQ(focusedParts(view), QStringList());

        if (s.comeBack)
            s.comeBack();
        else
            backTo(view);
        ASSERT_EQ(focus(), view);
        EXPECT_EQ(focusedParts(view), focusRowOf(readAs(view, back)));
    }
};

} // namespace

// Each list of both log windows: a click on a row (which may move the focus
// to the entry row itself), the focus gone on, Shift+Tab round back to the
// list, and Down: the focus row moves on from the row clicked.
TEST_F(FocusRowTest, NoListOfTheLogWindowsReportsTheFocusItHasLeft)
{
    struct Case {
        uint8_t outOfState;
        const char* list;
        int row;
    };
    const Case cases[] = {
        {1, "ListView1", 1}, {1, "List1", 2}, {1, "List2", 0}, {1, "txtDX", 0},
        {0, "ListView1", 1}, {0, "List1", 0}, {0, "List2", 0}, {0, "List3", 2}, {0, "txtDX", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outOfState ? "out-of-state " : "in-state ") + c.list);
        freshRun();
        LogWindow& w = openWithLists(c.outOfState);
        auto* view = w.findChild<QAbstractItemView*>(QLatin1String(c.list));
        ASSERT_TRUE(view && view->isVisible());
        leaveAndComeBack(view, {.choose = [&] { clickRow(view, c.row); }}, c.row);
        press(Qt::Key_Down);
        EXPECT_EQ(focusedParts(view), focusRowOf(readAs(view, c.row + 1)));
    }
}

// The lists of the dialogs, each left as the operator leaves it: the rig
// types and the spot sources by Tab after a click, the rover's counties by
// a click (which removes the county and moves on to Done), the county list
// by another program becoming active; each one's keys then work from the
// row the focus comes back to.
TEST_F(FocusRowTest, NoListOfTheDialogsReportsTheFocusItHasLeft)
{
    LogWindow& w = open(1);

    {
        SCOPED_TRACE("rig types");
        RigControlfrm& rig = DefaultInstance<RigControlfrm>();
        showActive(rig);
        leaveAndComeBack(rig.List1, {.choose = [&] { clickRow(rig.List1, 3); }}, 3);
        press(Qt::Key_Down);
        EXPECT_EQ(focusedParts(rig.List1), focusRowOf(text(rig.List1, 4)));
        EXPECT_EQ(RigControlfrm::RigType(), text(rig.List1, 4));
        rig.hide();
    }
    {
        SCOPED_TRACE("spot sources");
        PacketSpotfrm& spotting = DefaultInstance<PacketSpotfrm>();
        showActive(spotting);
        leaveAndComeBack(spotting.List1, {.choose = [&] { clickRow(spotting.List1, 1); }}, 1);
        press(Qt::Key_Down);
        EXPECT_EQ(focusedParts(spotting.List1), focusRowOf(QStringLiteral("Telnet")));
        EXPECT_EQ(spotting.SpotSource, QStringLiteral("Telnet"));
        spotting.hide();
    }
    {
        SCOPED_TRACE("rover counties");
        frmCountyChangeRover& rover = DefaultInstance<frmCountyChangeRover>();
        showActive(rover);
        for (const char* county : {"carr", "ashc", "bellh"}) {
            rover.Text1->setFocus();
            rover.Text1->selectAll();
            QTest::keyClicks(rover.Text1, QLatin1String(county));
            QTest::keyClick(rover.Text1, Qt::Key_Return);
        }
        ASSERT_EQ(listEntries(rover.List1), QStringList({"Ashcombe", "Bellhaven", "Carrow"}));
        // The click removes Ashcombe and moves on to Done; back in the list
        // the focus stands on the county after it, and Down removes the next.
        leaveAndComeBack(rover.List1, {.choose = [&] { clickRow(rover.List1, 0); }}, 0);
        press(Qt::Key_Down);
        EXPECT_EQ(listEntries(rover.List1), QStringList({"Bellhaven"}));
        EXPECT_EQ(focus(), rover.Command1);
        EXPECT_EQ(focusedParts(rover.List1), QStringList());
        rover.hide();
    }
    {
        SCOPED_TRACE("county list");
        frmCountyList& counties = DefaultInstance<frmCountyList>();
        showActive(counties);
        QTreeWidget* view = counties.ListView1;
        ASSERT_EQ(focus(), view);
        leaveAndComeBack(view,
                         {.choose = [] { press(Qt::Key_Down); },
                          .leave = [] { QApplication::setActiveWindow(nullptr); },
                          .comeBack = [&] { showActive(counties); }},
                         1);
        // Down and Enter pick the county after it.
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        EXPECT_EQ(w.txtSec->text(), text(view, 2));
        EXPECT_TRUE(counties.isHidden());
    }
}

// However a list of the log window got the focus (a click beside its
// entries or with the right button, Shift+Tab, a double click on a spot
// that opened the band map), its own keys still move its focus row, and a
// contact typed then goes to the entry row and is logged.
TEST_F(FocusRowTest, AContactTypedWhileAListHasTheFocusIsLogged)
{
    enum How { BelowTheEntries, RightClick, ShiftTab, DoubleClick };
    struct Case {
        uint8_t outOfState;
        const char* list;
        How how;
    };
    const Case cases[] = {
        {1, "List1", RightClick},      {1, "List2", BelowTheEntries}, {1, "List2", ShiftTab},
        {1, "txtDX", BelowTheEntries}, {1, "txtDX", RightClick},      {1, "txtDX", DoubleClick},
        {0, "List1", BelowTheEntries}, {0, "List2", RightClick},      {0, "List3", ShiftTab},
        {0, "txtDX", BelowTheEntries}, {0, "txtDX", RightClick},      {0, "txtDX", DoubleClick},
    };
    const char* hows[] = {"below the entries", "right click", "Shift+Tab", "double click"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outOfState ? "out-of-state " : "in-state ") + c.list + ", "
                     + hows[c.how]);
        freshRun();
        LogWindow& w = openWithLists(c.outOfState);
        auto* view = w.findChild<QAbstractItemView*>(QLatin1String(c.list));
        ASSERT_TRUE(view && view->isVisible());
        int bandMaps = 0;
        setModalShowHandlerForTesting([&](QWidget& shown) {
            bandMaps += shown.objectName() == QLatin1String("SpectrumMap") ? 1 : 0;
        });
        QString call = QStringLiteral("W5KT");
        switch (c.how) {
        case BelowTheEntries: {
            const int rows = view->model()->rowCount();
            const QRect last = view->visualRect(view->model()->index(rows - 1, 0));
            ASSERT_LT(last.bottom() + 4, view->viewport()->height());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, last.bottom() + 4));
            break;
        }
        case RightClick:
            clickRow(view, 0, Qt::RightButton);
            break;
        case ShiftTab:
            backTo(view);
            break;
        case DoubleClick: {
            // The first click takes the spot's call; the contact goes on
            // from there.
            const QPoint at = rowPoint(view, 0);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
            QMouseEvent twice(QEvent::MouseButtonDblClick, at, view->viewport()->mapToGlobal(at),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &twice);
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
            EXPECT_EQ(bandMaps, 1);
            call = text(view, 0);
            EXPECT_EQ(w.txtCall->text(), call);
            break;
        }
        }
        ASSERT_EQ(focus(), view);

        // The list's own keys: Down moves the focus row; nothing is typed.
        const QByteArray before = logFile();
        const QString callBefore = w.txtCall->text();
        const int row = view->currentIndex().row();
        press(Qt::Key_Down);
        EXPECT_EQ(view->currentIndex().row(), row < 0 ? 0 : row + 1);
        EXPECT_EQ(focus(), view);
        EXPECT_EQ(w.txtCall->text(), callBefore);

        const QString exchange = c.outOfState ? QStringLiteral(" belh\r") : QStringLiteral("ny\r");
        typeKeys(c.how == DoubleClick ? QStringLiteral("599") + exchange.trimmed() + u'\r'
                                      : QStringLiteral("w5kt 599") + exchange);
        const QByteArray logged =
            c.outOfState ? logLine(call, "599", "599", "", "Bellhaven", "", "2026/09/12",
                                   "18:30:00", "CW", "20")
                         : logLine(call, "599", "599", "NY", "", "Alderbrook", "2026/09/12",
                                   "18:30:00", "CW", "20");
        EXPECT_EQ(logFile(), before + logged);
        EXPECT_EQ(focus(), w.txtCall);
    }
}
