// The contact list as the operator meets it with the mouse and the keys,
// in both windows: a contact typed after a click on the list reaches the
// entry row, only the control that has the focus reports it to assistive
// tools, a click chooses the contact drawn under the pointer, and the
// chosen contact stays chosen (or none is) however the rows are rebuilt.

#include "support/AccessibilityEvents.h"
#include "support/LogWindowTestSupport.h"

#include "common/ModalShow.h"
#include "output/ContactEditDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

using namespace zq;
using namespace zq::test;

namespace {

class ListChoiceTest : public EntryWindowTest {
protected:
    void TearDown() override { setModalShowHandlerForTesting(nullptr); }

    // Contacts K1AA, K2AA, ... n.
    void writeContacts(int n)
    {
        QByteArray data;
        for (int i = 1; i <= n; ++i)
            data += formatContactLine(contact(QStringLiteral("K%1AA").arg(i),
                                              i % 2 ? QStringLiteral("Alderbrook")
                                                    : QStringLiteral("Ashcombe"),
                                              QStringLiteral("CW")));
        env.writeWorkFile(QStringLiteral("log.txt"), data);
    }

    // The window of the variant, shown, active and drawn.
    LogWindow& openDrawn(uint8_t outOfState)
    {
        LogWindow& w = open(outOfState);
        QApplication::processEvents();
        return w;
    }

    static QWidget* focus() { return QApplication::focusWidget(); }

    // Keys as typed: each goes to the control that has the focus then.
    static void typeKeys(const QString& keys)
    {
        for (QChar c : keys) {
            if (c == u'\r')
                QTest::keyClick(focus(), Qt::Key_Return);
            else
                QTest::keyClicks(focus(), QString(c));
        }
    }

    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(focus(), key, mods);
    }

    // The contact number of the chosen row; 0 when none is chosen.
    static int chosen(const LogWindow& w)
    {
        const int row = w.ListView1->selectedRow();
        return row < 0 ? 0 : w.ListView1->text(row, 0).toInt();
    }

    static int rowOf(const LogWindow& w, int rec)
    {
        for (int r = 0; r < w.ListView1->rowCount(); ++r)
            if (w.ListView1->text(r, 0) == QString::number(rec))
                return r;
        return -1;
    }

    // The next contact typed into the row, as in the variant.
    static void logNextContact(LogWindow& w)
    {
        if (w.variant() == LogWindow::Variant::OutOfState)
            enterContact(w, QStringLiteral("W5KT"), QStringLiteral("599"), QString(),
                         QStringLiteral("Bellhaven"), QStringLiteral("599"));
        else
            enterContact(w, QStringLiteral("W5KT"), QStringLiteral("599"), QStringLiteral("NY"),
                         QString(), QStringLiteral("599"));
    }

    // Edit Contact (or `open`, another way to it): the call the dialog
    // opened with ("" when none opened); Done stores "55" as the report
    // received.
    static QString editToReport55(LogWindow& w, const std::function<void()>& open = {})
    {
        QString opened;
        setModalShowHandlerForTesting([&](QWidget& d) {
            auto& dialog = static_cast<ContactEditDialog&>(d);
            opened = dialog.txtEditCall->text();
            dialog.txtEditCk->setText(QStringLiteral("55"));
            dialog.cmdDone->click();
            EXPECT_TRUE(dialog.isHidden());
        });
        if (open) {
            // A click opens the dialog in its turn, after what waits already.
            open();
            QTest::qWaitFor([&] { return !opened.isEmpty(); });
        } else {
            w.cmdEdit->click();
        }
        setModalShowHandlerForTesting(nullptr);
        return opened;
    }

    // The contacts whose report received is "55".
    static std::vector<int> reportedAt55()
    {
        std::vector<int> out;
        const ContactLog& log = ContactLog::instance();
        for (int i = 1; i <= log.ContactCount; ++i)
            if (log[i].LogRstReceived == QStringLiteral("55"))
                out.push_back(i);
        return out;
    }

    static bool callBoxReportsFocus(const LogWindow& w)
    {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(w.txtCall);
        return box && box->state().focused;
    }
};

} // namespace

// However the list got the focus, a contact typed then goes to the entry
// row and is logged; the list's own keys keep choosing rows first.
TEST_F(ListChoiceTest, AContactTypedAfterTheListHasTheFocusIsLogged)
{
    struct Case {
        uint8_t outOfState;
        bool byClick; // else Shift+Tab from the call field
        const char* typed;
        QByteArray logged;
    };
    const Case cases[] = {
        {1, true, "w5kt  belh\r", logLine("W5KT", "599", "599", "", "Bellhaven", "", "2026/09/12", "18:30:00", "CW", "20")},
        {1, false, "w5kt  belh\r", logLine("W5KT", "599", "599", "", "Bellhaven", "", "2026/09/12", "18:30:00", "CW", "20")},
        {0, true, "w5kt ny\r", logLine("W5KT", "599", "599", "NY", "", "Alderbrook", "2026/09/12", "18:30:00", "CW", "20")},
        {0, false, "w5kt ny\r", logLine("W5KT", "599", "599", "NY", "", "Alderbrook", "2026/09/12", "18:30:00", "CW", "20")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outOfState ? "out-of-state" : "in-state")
                     + (c.byClick ? ", click" : ", Shift+Tab"));
        freshRun();
        writeContacts(3);
        LogWindow& w = openDrawn(c.outOfState);
        const QByteArray before = logFile();
        if (c.byClick) {
            clickContactRow(w.ListView1, 2);
        } else {
            press(Qt::Key_Tab, Qt::ShiftModifier);
        }
        ASSERT_EQ(focus(), w.ListView1);

        // The list's keys: the arrows choose rows (Ctrl with Home and End
        // the first and the last), Home, End, Space and Enter keep the
        // row chosen; nothing is typed or logged.
        const int first = c.byClick ? 2 : 3;
        ASSERT_EQ(chosen(w), first);
        press(Qt::Key_Down);
        EXPECT_EQ(chosen(w), first - 1);
        press(Qt::Key_Up);
        EXPECT_EQ(chosen(w), first);
        press(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(chosen(w), 1);
        press(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(chosen(w), 3);
        for (Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_Space, Qt::Key_Return})
            press(key);
        EXPECT_EQ(chosen(w), 3);
        EXPECT_EQ(focus(), w.ListView1);
        EXPECT_TRUE(w.txtCall->text().isEmpty());
        EXPECT_EQ(logFile(), before);

        typeKeys(QString::fromLatin1(c.typed));
        EXPECT_EQ(logFile(), before + c.logged);
        EXPECT_EQ(w.ListView1->text(0, 1), QStringLiteral("W5KT"));
        EXPECT_EQ(focus(), w.txtCall);
        EXPECT_EQ(chosen(w), 3); // still the contact chosen
    }
}

// Assistive tools asked where the focus is find the control that has it:
// no cell of the list reports the focused state once the focus has gone
// back to the call box, however it went; back in the list, its chosen row
// does, and the keys move from there.
TEST_F(ListChoiceTest, OnlyTheFocusedControlReportsTheFocus)
{
    struct Case {
        const char* how;
        std::function<void(LogWindow&)> back; // from the list to the call box
    };
    const Case cases[] = {
        {"typing a call", [](LogWindow& w) { typeKeys(QStringLiteral("w5")); (void)w; }},
        {"Tab past Edit and Delete",
         [](LogWindow&) {
             for (int i = 0; i < 3; ++i)
                 press(Qt::Key_Tab);
         }},
        {"a click in the call box", [](LogWindow& w) { QTest::mouseClick(w.txtCall, Qt::LeftButton); }},
    };
    for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(outOfState ? "out-of-state, " : "in-state, ") + c.how);
            freshRun();
            writeContacts(4);
            LogWindow& w = openDrawn(outOfState);
            clickContactRow(w.ListView1, 3);
            press(Qt::Key_Down); // contact 2
            ASSERT_EQ(focus(), w.ListView1);
            EXPECT_EQ(focusedParts(w.ListView1), focusRowOf(w.ListView1->spokenRow(2)));

            c.back(w);
            ASSERT_EQ(focus(), w.txtCall);
            EXPECT_TRUE(callBoxReportsFocus(w));
            EXPECT_EQ(focusedParts(w.ListView1), QStringList());
            EXPECT_EQ(chosen(w), 2);

            // Shift+Tab comes back round to the list, on the chosen row.
            w.txtCall->clear();
            for (int i = 0; i < 3 && focus() != w.ListView1; ++i)
                press(Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_EQ(focus(), w.ListView1);
            EXPECT_EQ(focusedParts(w.ListView1), focusRowOf(w.ListView1->spokenRow(2)));
            press(Qt::Key_Down);
            EXPECT_EQ(chosen(w), 1);
        }
    }
}

// A click acts on the contact drawn under the pointer when the button
// went down, also when the rows moved before the click was handled: a
// contact logged by an Enter handled first (the list not drawn again yet),
// or the call's previous contacts listed as the click takes the focus from
// the call box.  Edit Contact then opens that contact and Done stores over
// it; when that contact is no longer listed, none is chosen and Edit and
// Delete act on none.
TEST_F(ListChoiceTest, AClickChoosesTheContactDrawnUnderThePointer)
{
    struct Case {
        const char* what;
        int click; // the contact drawn under the pointer
        std::function<void(LogWindow&)> beforeTheClick; // after the rows were drawn
        int chosen;                                      // 0: none
        Qt::MouseButton button = Qt::LeftButton;         // the right one opens Edit
    };
    auto logged = [](LogWindow& w) { logNextContact(w); };
    const Case cases[] = {
        {"a contact logged", 2, logged, 2},
        {"a contact logged, a right click", 2, logged, 2, Qt::RightButton},
        {"the call's previous contacts listed", 3,
         [](LogWindow& w) {
             w.mnuListPrevious->setChecked(true);
             w.txtCall->setFocus();
             QTest::keyClicks(w.txtCall, QStringLiteral("k1aa"));
         },
         0},
    };
    for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(outOfState ? "out-of-state, " : "in-state, ") + c.what);
            freshRun();
            writeContacts(3);
            LogWindow& w = openDrawn(outOfState);
            const QString call = ContactLog::instance()[c.click].LogCall;
            const QPoint at = w.ListView1->rowRect(rowOf(w, c.click)).center();
            c.beforeTheClick(w);
            auto click = [&] { QTest::mouseClick(w.ListView1->viewport(), c.button, {}, at); };
            const QByteArray before = logFile();
            if (c.button == Qt::RightButton) {
                EXPECT_EQ(editToReport55(w, click), call);
                EXPECT_EQ(reportedAt55(), std::vector<int>{c.chosen});
                continue;
            }
            click();
            EXPECT_EQ(chosen(w), c.chosen);

            env.prompt().clear();
            if (c.chosen)
                env.prompt().answerMessage(MsgAnswer::No);
            w.cmdDelete->click();
            EXPECT_EQ(env.prompt().messageTitles().size(), c.chosen ? 1 : 0);
            EXPECT_EQ(editToReport55(w), c.chosen ? call : QString());
            EXPECT_EQ(reportedAt55(), c.chosen ? std::vector<int>{c.chosen} : std::vector<int>{});
            if (!c.chosen)
                EXPECT_EQ(logFile(), before);
        }
    }
}

// The chosen contact stays chosen however the list is rebuilt while it is
// listed, and Edit acts on it; once it is gone (no longer listed, or the
// log reloaded holds another contact under its number) none is chosen, and
// Edit and Delete act on none.
TEST_F(ListChoiceTest, TheChoiceFollowsItsContactAcrossRebuilds)
{
    struct Case {
        const char* what;
        int contacts;
        int click;
        std::function<void(LogWindow&)> rebuild;
        int chosen; // 0: none
    };
    const Case cases[] = {
        {"a contact logged", 4, 2, [](LogWindow& w) { logNextContact(w); }, 2},
        {"a contact logged after a sort", 4, 2,
         [](LogWindow& w) {
             QHeaderView* h = w.ListView1->header();
             QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                               QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
             logNextContact(w);
         },
         2},
        {"the list mode toggled", 25, 10, [](LogWindow& w) { w.cmdList->click(); }, 10},
        {"a reload (a band change)", 4, 2, [](LogWindow& w) { w.mnuBand40Ch->trigger(); }, 2},
        {"out of the last 20", 20, 1, [](LogWindow& w) { logNextContact(w); }, 0},
        {"an archive restored", 4, 2,
         [this](LogWindow& w) {
             // Contact 2 of the archive is another contact.
             const QString archive =
                 Folders::instance().UserDirectory + QStringLiteral("/BACKUP/K9XYZ2026-09-01.log");
             QFile f(archive);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(formatContactLine(contact(QStringLiteral("K1AA"), QStringLiteral("Alderbrook"),
                                               QStringLiteral("CW")))
                     + formatContactLine(contact(QStringLiteral("N9ZZ"), QStringLiteral("Carrow"),
                                                 QStringLiteral("CW"))));
             f.close();
             env.prompt().answerMessage(MsgAnswer::Ok);
             env.prompt().answerMessage(MsgAnswer::Yes);
             env.prompt().answerFile(archive);
             w.mnuRestore->trigger();
             ASSERT_EQ(ContactLog::instance().ContactCount, 2);
         },
         0},
    };
    for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(outOfState ? "out-of-state, " : "in-state, ") + c.what);
            freshRun();
            writeContacts(c.contacts);
            LogWindow& w = openDrawn(outOfState);
            clickContactRow(w.ListView1, c.click);
            ASSERT_EQ(chosen(w), c.click);
            const QString call = ContactLog::instance()[c.click].LogCall;

            c.rebuild(w);
            EXPECT_EQ(chosen(w), c.chosen);

            const QByteArray before = logFile();
            env.prompt().clear();
            if (c.chosen == 0) {
                w.cmdDelete->click();
                EXPECT_TRUE(env.prompt().messageTitles().isEmpty());
            }
            EXPECT_EQ(editToReport55(w), c.chosen ? call : QString());
            EXPECT_EQ(reportedAt55(), c.chosen ? std::vector<int>{c.chosen} : std::vector<int>{});
            if (!c.chosen)
                EXPECT_EQ(logFile(), before);
        }
    }
}
