// What a screen reader is told beyond the entry row's boxes and messages,
// in both windows: the contact the list's focus row stands on, as the list
// is entered and at each key, the end of the list included; the contact a
// delete asks about and deletes; Log "Time On" and "Time Off", a band and
// a mode change, once each, whatever made them; the county box's hint only
// while it applies.

#include "support/AccessibilityEvents.h"
#include "support/Announcements.h"
#include "support/LogWindowTestSupport.h"

#include "common/ModalShow.h"
#include "common/ScreenReader.h"
#include "entry/ContactListRows.h"
#include "logwindow/ClickLabel.h"
#include "output/ContactEditDialog.h"
#include "platform/Prompt.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>

using namespace zq;
using namespace zq::test;

namespace {

class SpokenNoticesTest : public LogWindowTest {
protected:
    Announcements heard;

    // What was announced since the last call, one line.
    std::string said() { return heard.take().join(QStringLiteral(" | ")).toStdString(); }

    // A fresh run whose log holds K1AA ... K4AA on 20 m, CW and PH in
    // turn, opened in the window of `outOfState`.
    LogWindow& openWithContacts(uint8_t outOfState)
    {
        freshRun();
        QByteArray data;
        for (int i = 1; i <= 4; ++i)
            data += formatContactLine(contact(QStringLiteral("K%1AA").arg(i),
                                              QStringLiteral("Alderbrook"),
                                              i % 2 ? QStringLiteral("PH") : QStringLiteral("CW")));
        env.writeWorkFile(QStringLiteral("log.txt"), data);
        return open(outOfState);
    }

    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    }

    // What the contact list's item with the focus is read as.
    static std::string focusedItem(LogWindow& w)
    {
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(w.ListView1)->focusChild();
        return item ? item->text(QAccessible::Name).toStdString() : std::string("(none)");
    }
};


// An edit saved with Done is heard with the contact as it now stands, as a
// deletion is; an edit left with Esc is not heard.
TEST_F(SpokenNoticesTest, ASavedEditIsHeardWithItsContact)
{
    for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(outOfState ? "out-of-state" : "in-state");
        LogWindow& w = openWithContacts(outOfState);
        heard.take();
        clickContactRow(w.ListView1, 2);
        setModalShowHandlerForTesting([](QWidget& d) {
            auto& edit = static_cast<ContactEditDialog&>(d);
            edit.Text1->setText(QStringLiteral("40"));
            edit.cmdDone->click();
        });
        w.cmdEdit->click();
        EXPECT_EQ(said(), "K2AA, Band 40, Mode CW, 09/12 18:00 saved");
        clickContactRow(w.ListView1, 2);
        setModalShowHandlerForTesting([](QWidget& d) { d.hide(); });
        w.cmdEdit->click();
        setModalShowHandlerForTesting(nullptr);
        EXPECT_EQ(said(), "");
    }
}

// The same on the accessibility bus: one focus event for each move, of a
// list item named by its contact, even for moves a key apart.
class ContactListReadingTest : public SpokenNoticesTest {};

} // namespace

TEST(SpokenContactRow, CallBandModeAndTimeFromTheListsColumns)
{
    const QStringList out = contactListHeaders(false, false);
    const QStringList in = contactListHeaders(true, true);
    struct Case {
        QStringList headers, cells;
        const char* said;
    };
    const Case cases[] = {
        {out, {"3", "K2XYZ", "59", "Alderbrook", "59", "12/12 10:00", "PH", "20"},
         "K2XYZ, Band 20, Mode PH, 12/12 10:00"},
        {in, {"1", "W1AW", "59", "NY", "", "59", "12/12 10:00", "CW", "40", "ZQAshcombe"},
         "W1AW, Band 40, Mode CW, 12/12 10:00"},
        // A cell left empty, a row shorter than the headers.
        {out, {"2", "K2XYZ", "59", "", "59", "", "PH"}, "K2XYZ, Mode PH"},
        {out, {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spokenContactRow(c.headers, c.cells), QLatin1String(c.said));
}

// Shift+Tab from the call box into the list, Ctrl+End, Down at the end, Tab to
// Delete Contact, Space and Yes: each heard with the contact.
TEST_F(SpokenNoticesTest, TheListNamesItsContactAtEachKeyAndTheDeleteItDoes)
{
    for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(outOfState ? "out-of-state" : "in-state");
        LogWindow& w = openWithContacts(outOfState);
        w.txtCall->setFocus();
        heard.take();

        // Each move is read as the focus of the list's item for the row; a
        // key at an end, which moves nothing, is heard with the row again.
        press(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), w.ListView1);
        EXPECT_EQ(focusedItem(w), "K4AA, Band 20, Mode CW, 09/12 18:00");
        press(Qt::Key_Down);
        EXPECT_EQ(focusedItem(w), "K3AA, Band 20, Mode PH, 09/12 18:00");
        press(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(focusedItem(w), "K1AA, Band 20, Mode PH, 09/12 18:00");
        EXPECT_EQ(said(), "");
        press(Qt::Key_Down); // at the end: nothing moves, the row is heard again
        EXPECT_EQ(said(), "K1AA, Band 20, Mode PH, 09/12 18:00");
        press(Qt::Key_PageDown);
        EXPECT_EQ(said(), "K1AA, Band 20, Mode PH, 09/12 18:00");
        press(Qt::Key_Up);
        EXPECT_EQ(focusedItem(w), "K2AA, Band 20, Mode CW, 09/12 18:00");
        EXPECT_EQ(said(), "");
        press(Qt::Key_Down);
        heard.take();

        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w.cmdDelete);
        EXPECT_EQ(w.cmdDelete->accessibleDescription(), "K1AA, Band 20, Mode PH, 09/12 18:00");
        EXPECT_EQ(w.cmdDelete->text(), QStringLiteral("Delete Contact")); // as shown
        env.prompt().answerMessage(MsgAnswer::Yes);
        press(Qt::Key_Space);
        EXPECT_EQ(env.prompt().messageTexts().last(), QStringLiteral("Are you sure?"));
        EXPECT_EQ(said(), "Delete K1AA, Band 20, Mode PH, 09/12 18:00?, "
                                            "K1AA, Band 20, Mode PH, 09/12 18:00 deleted");
        EXPECT_EQ(ContactLog::instance().ContactCount, 3);

        // No: nothing is deleted, and nothing is said to be.
        press(Qt::Key_Tab, Qt::ShiftModifier);
        heard.take();
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w.cmdDelete);
        env.prompt().answerMessage(MsgAnswer::No);
        press(Qt::Key_Space);
        EXPECT_EQ(said(), "Delete K4AA, Band 20, Mode CW, 09/12 18:00?");
        EXPECT_EQ(ContactLog::instance().ContactCount, 3);
    }
}

// Each change is heard once, from every path that makes it; a step that
// changes band and mode together is heard as one notice.
TEST_F(SpokenNoticesTest, TimeOnBandAndModeAreHeardOnceFromEveryPath)
{
    for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(outOfState ? "out-of-state" : "in-state");
        freshRun();
        st.CurrentBand = QStringLiteral("20");
        st.CurrentMode = QStringLiteral("PH");
        LogWindow& w = open(outOfState);
        heard.take();

        const QString timeOn = w.cmdLogOn->text();
        w.cmdLogOn->click();
        EXPECT_EQ(said(), "Time On");
        w.cmdLogOn->click();
        EXPECT_EQ(said(), "Time Off");
        EXPECT_EQ(w.cmdLogOn->text(), timeOn);

        w.mnuBand40Ch->trigger();
        EXPECT_EQ(said(), "Band 40");
        QTest::mouseClick(w.Label24, Qt::LeftButton);
        EXPECT_EQ(said(), "Band 20");
        w.mnu160->trigger();
        EXPECT_EQ(said(), "Mode CW");
        QTest::mouseClick(w.Label30, Qt::LeftButton);
        EXPECT_EQ(said(), "Mode PH");

        // The rig: a frequency on another band and its mode.
        const Hertz f = 7025000;
        QString mode = QStringLiteral("CW");
        w.BandFreqConversion(f);
        w.ModeSelection(mode);
        EXPECT_EQ(said(), "Band 40, Mode CW");
        // Nothing changed: nothing heard.
        w.BandFreqConversion(f);
        w.ModeSelection(mode);
        EXPECT_EQ(said(), "");
    }
}

TEST_F(SpokenNoticesTest, TheCountyBoxHintIsReadOnlyWhileTheStateBoxHoldsNoHomeState)
{
    LogWindow& w = open(0);
    const QString tip = w.txtSec->toolTip();
    ASSERT_TRUE(tip.contains(QStringLiteral("to enable the County field")));
    const auto description = [&] {
        return QAccessible::queryAccessibleInterface(w.txtSec)->text(QAccessible::Description);
    };
    const auto state = [&](const char* text) {
        w.txtCntry->setText(QLatin1String(text));
        return description();
    };
    EXPECT_EQ(state(""), tip);
    EXPECT_EQ(state("NY"), tip);
    EXPECT_EQ(state("ZQ"), QString());
    EXPECT_EQ(state("zq"), QString());
    EXPECT_EQ(toolTipAsRead(*w.txtSec), QString());
    EXPECT_EQ(w.txtSec->toolTip(), tip) << "the tool tip is shown as ever";
    EXPECT_EQ(state("N"), tip);
}

TEST_F(ContactListReadingTest, EachMoveIsOneFocusEventOfTheContactsItem)
{
    for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(outOfState ? "out-of-state" : "in-state");
        LogWindow& w = openWithContacts(outOfState);
        w.txtCall->setFocus();
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w.ListView1);
        heard.take();
        // Keys a turn apart, then keys handled in one turn (a loaded
        // machine hands them over together), back up the list.
        for (bool oneTurn : {false, true}) {
            SCOPED_TRACE(oneTurn ? "keys in one turn" : "keys a turn apart");
            const Qt::Key key = oneTurn ? Qt::Key_Up : Qt::Key_Down;
            AccessibilityEvents spy;
            for (int i = 0; i < 3; ++i) {
                press(key);
                if (!oneTurn)
                    QCoreApplication::processEvents();
            }
            QCoreApplication::processEvents();
            QStringList told;
            for (const auto& e : spy.of(QAccessible::Focus)) {
                told << e.name
                        + (e.role == QAccessible::ListItem ? QString() : QStringLiteral(" (not an item)"));
            }
            const QStringList down = {"K3AA, Band 20, Mode PH, 09/12 18:00",
                                      "K2AA, Band 20, Mode CW, 09/12 18:00",
                                      "K1AA, Band 20, Mode PH, 09/12 18:00"};
            const QStringList up = {"K2AA, Band 20, Mode CW, 09/12 18:00",
                                    "K3AA, Band 20, Mode PH, 09/12 18:00",
                                    "K4AA, Band 20, Mode CW, 09/12 18:00"};
            EXPECT_EQ(told, oneTurn ? up : down);
            EXPECT_EQ(said(), "");
            // Where-am-I reads the item with the focus: the contact.
            EXPECT_EQ(focusedItem(w), (oneTurn ? up : down).last().toStdString());
        }
    }
}
