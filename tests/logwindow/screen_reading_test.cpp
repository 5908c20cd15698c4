// What a screen reader reads of what the log window and its pictures show
// by colour, by position or by bare figures, through QAccessible: the state
// grid, the county map's hot spots and the rate graph follow the log as
// contacts are logged, edited and deleted; the score figures, the station
// strip and the clocks are read with their captions, the clocks without a
// name that changes every second; the duplicates button by what it
// switches; every message of the entry row is heard as it is shown, as a
// notification of its own, once; a contact typed and logged tells assistive
// tools only what the operator does and hears.

#include "support/AccessibilityEvents.h"
#include "support/KeyingTestSupport.h"
#include "support/LogWindowTestSupport.h"

#include "common/ModalShow.h"
#include "common/ScreenReader.h"
#include "keying/CWFrm.h"
#include "keying/KeyingState.h"
#include "logstore/LogFileStore.h"
#include "logstore/PositionTables.h"
#include "output/CountyMapZQ.h"
#include "output/GraphQSO.h"
#include "output/ZQEditInfrm.h"
#include "platform/Prompt.h"
#include "platform/SafeFile.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QMap>
#include <iostream>
#include <QRegularExpression>
#include <chrono>
#include <functional>

using namespace zq;
using namespace zq::test;

namespace {

QString readName(QObject* o)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(o);
    return face ? face->text(QAccessible::Name) : QString();
}

class ScreenReadingTest : public EntryWindowTest {
protected:
    // Seven 20 m contacts with New York, four minutes apart from 18:00 UTC.
    void writeSevenContacts()
    {
        QByteArray data;
        for (int i = 0; i < 7; ++i)
            data += logLine(QStringLiteral("K2A%1").arg(QChar(u'A' + i)), "599", "599", "NY", "",
                            "Alderbrook", "2026/09/12", QStringLiteral("18:%1:00").arg(4 * i, 2, 10, QChar(u'0')),
                            "CW", "20");
        env.writeWorkFile(QStringLiteral("log.txt"), data);
    }

    static QStringList gridNames(Infrm& in, const QStringList& codes)
    {
        QStringList out;
        for (const QString& code : codes)
            for (const auto& [index, label] : in.Label10)
                if (label->text() == code)
                    out << readName(label);
        return out;
    }

    // The names of the county map's hot spots of `counties`, the map opened
    // from the window's menu.
    static QStringList mapNames(LogWindow& w, const QStringList& counties)
    {
        QStringList out;
        setModalShowHandlerForTesting([&](QWidget& d) {
            auto& map = static_cast<CountyMapZQ&>(d);
            map.Timer1_Timer();
            for (const QString& county : counties)
                for (const auto& [index, spot] : map.lblCounty)
                    if (spot->toolTip() == county)
                        out << readName(spot);
        });
        w.mnuMap->trigger();
        setModalShowHandlerForTesting(nullptr);
        return out;
    }

    // The names of the rate graph's first and last time labels.
    static QStringList graphEnds(LogWindow& w)
    {
        QStringList out;
        setModalShowHandlerForTesting([&](QWidget& d) {
            auto& graph = static_cast<GraphQSO&>(d);
            out << readName(graph.lblTime(0)) << readName(graph.lblTime(RateGraph::TimeLabels - 1));
        });
        w.mnuGraph->trigger();
        setModalShowHandlerForTesting(nullptr);
        return out;
    }
};

TEST_F(ScreenReadingTest, GridMapAndGraphFollowTheLogAsContactsAreLoggedEditedAndDeleted)
{
    writeSevenContacts();
    st.CurrentBand = QStringLiteral("40");
    auto& in = static_cast<Infrm&>(open(0));
    const QStringList codes{"ZQ", "CT", "NY"};
    const QStringList counties{"Ashcombe", "Blackwater"};
    const QString first = QStringLiteral("18:00 09/12: 6.0 QSOs per hour on 20 m");

    struct Step {
        const char* what;
        std::function<void()> act;
        QStringList grid, map;
        QString lastTimeLabel; // a pattern
    };
    const Step steps[] = {
        {"as loaded", [] {},
         {"ZQ, not worked", "CT, not worked", "NY, worked"},
         {"Ashcombe, not worked", "Blackwater, not worked"},
         R"(^18:24 09/12: \d+\.\d QSOs per hour on 20 m$)"},
        {"a home-state contact logged on 40 m",
         [&] { enterContact(in, "W5ZQ", "59", "ZQ", "Ashcombe", "599"); },
         {"ZQ, worked", "CT, not worked", "NY, worked"},
         {"Ashcombe, worked", "Blackwater, not worked"},
         R"(^18:30 09/12: \d+\.\d QSOs per hour on 40 m$)"},
        {"edited into a Connecticut contact on 15 m",
         [&] {
             clickContactRow(in.ListView1, 8);
             setModalShowHandlerForTesting([](QWidget& d) {
                 auto& edit = static_cast<ZQEditInfrm&>(d);
                 edit.txtEditPre->setText(QStringLiteral("CT"));
                 edit.txtEditSec->clear();
                 edit.Text1->setText(QStringLiteral("15"));
                 edit.cmdDone->click();
             });
             in.cmdEdit->click();
             setModalShowHandlerForTesting(nullptr);
             ASSERT_EQ(ContactLog::instance()[8].LogSpc, QStringLiteral("CT"));
         },
         {"ZQ, not worked", "CT, worked", "NY, worked"},
         {"Ashcombe, not worked", "Blackwater, not worked"},
         R"(^18:30 09/12: \d+\.\d QSOs per hour on 15 m$)"},
        {"deleted",
         [&] {
             clickContactRow(in.ListView1, 8);
             env.prompt().answerMessage(MsgAnswer::Yes);
             in.cmdDelete->click();
             ASSERT_EQ(ContactLog::instance().ContactCount, 7);
         },
         {"ZQ, not worked", "CT, not worked", "NY, worked"},
         {"Ashcombe, not worked", "Blackwater, not worked"},
         R"(^18:24 09/12: \d+\.\d QSOs per hour on 20 m$)"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(gridNames(in, codes), s.grid);
        EXPECT_EQ(mapNames(in, counties), s.map);
        const QStringList ends = graphEnds(in);
        ASSERT_EQ(ends.size(), 2);
        EXPECT_EQ(ends[0], first);
        EXPECT_TRUE(QRegularExpression(s.lastTimeLabel).match(ends[1]).hasMatch()) << ends[1].toStdString();
    }
}

TEST_F(ScreenReadingTest, ScoresAndClocksAreReadWithTheirCaptionsAndTheClocksQuietly)
{
    for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(outOfState ? "out-of-state" : "in-state");
        freshRun();
        writeSevenContacts();
        LogWindow& w = open(outOfState);
        enterContact(w, "W5ZQ", "59", outOfState ? "" : "ZQ", "Ashcombe", "599");
        ASSERT_EQ(ContactLog::instance().ContactCount, 8);

        // Each figure of the score panel: its caption, then its figure.
        int figures = 0;
        for (QLabel* l : w.findChildren<QLabel*>()) {
            auto* figure = qobject_cast<QLabel*>(l->buddy());
            if (!figure || figure->parentWidget() != l->parentWidget() || figure == w.lblttrack
                || figure == w.lblutctime || figure == w.lblDupe)
                continue;
            ++figures;
            QString caption = l->text().simplified();
            caption.remove(QRegularExpression(QStringLiteral("[ .]+$")));
            const QString shown = figure->text().simplified();
            EXPECT_EQ(readName(figure), shown.isEmpty() ? caption : caption + u' ' + shown)
                << figure->objectName().toStdString();
        }
        EXPECT_EQ(figures, 12); // the score panel's 7 and the strip's 5
        EXPECT_EQ(readName(w.lblTotScore), QStringLiteral("Total Score ") + w.lblTotScore->text());
        EXPECT_FALSE(w.lblTotScore->text().isEmpty());

        // The clocks a second apart: the same names, the figures in their text.
        // (Logging the contact logged the operator on.)
        const QList<QLabel*> clocks{w.lblttrack, w.lblCurTime, w.lblutctime};
        QStringList names, shown;
        for (int second = 0; second < 2; ++second) {
            env.clock().advance(std::chrono::seconds(1));
            QMetaObject::invokeMethod(w.Timer2, "timeout", Qt::DirectConnection); // a tick
            QStringList now;
            for (QLabel* c : clocks) {
                if (second == 0)
                    names << readName(c);
                else
                    EXPECT_EQ(readName(c), names[clocks.indexOf(c)]) << c->objectName().toStdString();
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(c);
                QString value = c->text();
                if (c == w.lblCurTime)
                    value += u' ' + w.Label16->text();
                EXPECT_EQ(face->text(QAccessible::Value), value);
                now << value;
            }
            if (second == 1)
                EXPECT_NE(now, shown); // the clocks did move on
            shown = now;
        }
        const QString operating = outOfState ? QStringLiteral("Operating Time") : QStringLiteral("Oper Time");
        EXPECT_EQ(names, QStringList({operating, "Local Time", "UTC"}));

        // The duplicates button is read by what it switches, its state as
        // its description.
        QAccessibleInterface* dup = QAccessible::queryAccessibleInterface(w.cmdDup);
        EXPECT_EQ(dup->text(QAccessible::Name), QStringLiteral("Switch Possible Duplicates display"));
        for (const char* state : {"Off", "On"}) {
            w.cmdDup->click();
            EXPECT_EQ(w.cmdDup->text(), QLatin1String(state));
            EXPECT_EQ(dup->text(QAccessible::Description), QLatin1String(state));
        }
    }
}

// A label shown in the window is read by a name (flat review reads it so):
// none is nameless, whether it shows text or only a colour.
TEST_F(ScreenReadingTest, EveryShownLabelHasAName)
{
    for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(outOfState ? "out-of-state" : "in-state");
        freshRun();
        writeSevenContacts();
        LogWindow& w = open(outOfState);
        enterContact(w, "W5ZQ", "59", outOfState ? "" : "ZQ", "Ashcombe", "599");
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->isVisible())
                EXPECT_FALSE(readName(l).isEmpty()) << l->objectName().toStdString();
    }
}

// --- Messages of the entry row ---------------------------------------------

QAccessibleInterface* face(QObject* o)
{
    return QAccessible::queryAccessibleInterface(o);
}

QString description(QObject* o)
{
    QAccessibleInterface* f = face(o);
    return f ? f->text(QAccessible::Description) : QString();
}

// The notifications shown with the text `said`, as the events told them.
int noticesTold(const AccessibilityEvents& spy, const QString& said)
{
    int n = 0;
    for (const auto& e : spy.of(QAccessible::ObjectShow))
        if (e.role == QAccessible::Notification && e.name == said)
            ++n;
    return n;
}

class RowMessageTest : public ScreenReadingTest {
protected:
    KeyingState& ks = KeyingState::instance();
    RecordedKeying rec; // key lines of the CW keyer

    // W5ABC, a home-state station, and K2NY, each worked on 20 m CW at
    // 18:00 from Alderbrook.
    void writeTwoContacts()
    {
        env.writeWorkFile(QStringLiteral("log.txt"),
                          logLine("W5ABC", "599", "599", "ZQ", "Alderbrook", "Alderbrook",
                                  "2026/09/12", "18:00:00")
                              + logLine("K2NY", "599", "599", "NY", "", "Alderbrook",
                                        "2026/09/12", "18:00:00"));
    }

    // A fresh run with the window of the variant open, the CW keyer keying
    // on a recorded line, logged on when asked.
    LogWindow& openWith(uint8_t outOfState, bool loggedOn)
    {
        freshRun();
        writeTwoContacts();
        ks.CwKeyingMethod = 1;
        LogWindow& w = open(outOfState);
        rec.install();
        DefaultInstance<CWFrm>().Text[10]->setText(QStringLiteral("1"));
        if (loggedOn) {
            QTest::mouseClick(w.cmdLogOn, Qt::LeftButton);
            w.txtCall->setFocus();
        }
        env.prompt().clear();
        return w;
    }

    // The row typed field by field, without the Enter.
    static void typeRow(LogWindow& w, const char* call, const char* rstR, const char* cntry,
                        const char* county, const char* rstS)
    {
        type(w.txtCall, QLatin1String(call));
        type(w.txtRSTR, QLatin1String(rstR));
        if (w.variant() == LogWindow::Variant::InState)
            type(w.txtCntry, QLatin1String(cntry));
        if (*county)
            type(w.txtSec, QLatin1String(county));
        type(w.txtRSTS, QLatin1String(rstS));
    }
};

TEST_F(RowMessageTest, EveryMessageOfTheEntryRowIsHeardWhereTheFocusIs)
{
    struct Case {
        const char* what;
        std::function<void(LogWindow&)> act;
        const char* out; // the message in Outfrm; nullptr: not a case there
        const char* in;  // and in Infrm
        const char* focus; // the box with the focus afterwards
        bool loggedOn = true;
    };
    const Case cases[] = {
        {"a key while logged off", [](LogWindow& w) { QTest::keyClicks(w.txtCall, "W"); },
         "Click Log \"Time On\"!", "Click Log \"Time On\"!", "txtCall", false},
        {"a letter third", [](LogWindow& w) { QTest::keyClicks(w.txtCall, "WAB"); },
         "The second or third character is not numeric!",
         "The second or third character is not numeric!", "txtCall"},
        {"a call typed that was worked", [](LogWindow& w) { QTest::keyClicks(w.txtCall, "W5AB"); },
         "Possible Duplicate!", "Possible Duplicate!", "txtCall"},
        {"leaving the call box with a call worked on this band and mode",
         [](LogWindow& w) {
             type(w.txtCall, QStringLiteral("W5ABC"));
             QTest::keyClick(w.txtCall, Qt::Key_Space);
         },
         "Duplicate Unless Rover!  W5ABC  2026/09/12  18:00:00   Rec#  1",
         "Dupe if not rover!  W5ABC  09/12  18:00:00   Rec#  1", "txtRSTR"},
        {"leaving the call box with another state's duplicate",
         [](LogWindow& w) {
             type(w.txtCall, QStringLiteral("K2NY"));
             QTest::keyClick(w.txtCall, Qt::Key_Space);
         },
         nullptr, "Duplicate K2NY 09/12 18:00:00  Rec#  2", "txtCall"},
        {"a duplicate refused at Enter",
         [](LogWindow& w) { enterContact(w, "W5ABC", "599", "ZQ", "Alderbrook", "599"); },
         "Duplicate W5ABC  2026/09/12  18:00:00   Rec#  1", "Duplicate W5ABC 09/12 18:00:00  Rec#  1",
         "txtCall"},
        {"a duplicate logged by a CW message",
         [](LogWindow& w) {
             CWFrm& cw = DefaultInstance<CWFrm>();
             cw.Text[3]->setText(QStringLiteral("TU!"));
             cw.Check1->setChecked(false); // no echo to end the message with the sending
             typeRow(w, "W5ABC", "599", "ZQ", "Alderbrook", "599");
             QTest::keyClick(w.txtRSTS, Qt::Key_F3);
             QCoreApplication::processEvents();
         },
         "Duplicate W5ABC  2026/09/12  18:00:00   Rec#  1", "Duplicate W5ABC 09/12 18:00:00  Rec#  1",
         "txtCall"},
        {"a county not in the table",
         [](LogWindow& w) { enterContact(w, "W6XYZ", "599", "ZQ", "Nowhere", "599"); },
         "Nowhere is not a valid county!", "Nowhere is not a valid county!", "txtSec"},
        {"no county", [](LogWindow& w) { enterContact(w, "W6XYZ", "599", "ZQ", "", "599"); },
         " is not a valid county!", "Need County!", "txtSec"},
        {"no report received", [](LogWindow& w) { enterContact(w, "W6XYZ", "", "ZQ", "Alderbrook", "599"); },
         "Need Serial!", "Need Serial!", "txtRSTR"},
        {"a call too short", [](LogWindow& w) { enterContact(w, "W6", "599", "ZQ", "Alderbrook", "599"); },
         "Need Call Sign!", "Need Call Sign!", "txtCall"},
        {"no such state", [](LogWindow& w) { enterContact(w, "DL1AB", "59", "XX", "", "599"); }, nullptr,
         "Invald Section!", "txtCntry"},
        {"one letter for a state", [](LogWindow& w) { enterContact(w, "OH2XX", "59", "G", "", "599"); },
         nullptr, "Need Country!", "txtCntry"},
        {"a post-contest date that is no date",
         [](LogWindow& w) {
             w.mnuPostContest->trigger();
             typeRow(w, "W6XYZ", "599", "ZQ", "Alderbrook", "599");
             type(w.txtPostConTime, QStringLiteral("1830"));
             type(w.txtPostConDate, QStringLiteral("2026/2/30"));
             QTest::keyClick(w.txtPostConDate, Qt::Key_Return);
         },
         "Invalid date format!", "Invalid date format!", "txtPostConDate"},
        {"log.txt that cannot be written",
         [](LogWindow& w) {
             setWriteFaultForTesting(
                 [](const QString& path) { return path.endsWith(QStringLiteral("log.txt")); });
             enterContact(w, "W6XYZ", "599", "ZQ", "Alderbrook", "599");
             setWriteFaultForTesting(nullptr);
         },
         "Not logged: log.txt could not be written!", "Not logged: log.txt could not be written!",
         "txtRSTS"},
        {"the CW speed lowered", [](LogWindow& w) { QTest::keyClick(w.txtCall, Qt::Key_Down); },
         "12 WPM", "12 WPM", "txtCall"},
        {"keyboard CW switched on", [](LogWindow& w) { QTest::keyClick(w.txtCall, Qt::Key_F12); },
         "Keyboard CW mode is ON!  Press F12 to exit.", "Press F12 to exit keyboard CW mode.", "txtCall"},
    };
    for (const Case& c : cases) {
        for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
            const char* message = outOfState ? c.out : c.in;
            if (!message)
                continue;
            SCOPED_TRACE(std::string(c.what) + (outOfState ? " (Outfrm)" : " (Infrm)"));
            LogWindow& w = openWith(outOfState, c.loggedOn);
            AccessibilityEvents spy;
            c.act(w);

            // The screen shows the message as before.
            const QString shown = QString::fromUtf8(message);
            EXPECT_EQ(w.lblDialog->text(), shown);
            const QString said = shown.simplified();
            // A notification with the message was shown at that moment and
            // stands; no box is described by it.
            EXPECT_EQ(noticesTold(spy, said), 1);
            EXPECT_EQ(noticesShown(w.lblDialog), QStringList{said});
            QWidget* box = QApplication::focusWidget();
            ASSERT_TRUE(box);
            EXPECT_EQ(box->objectName(), QLatin1String(c.focus));
            EXPECT_EQ(description(box), toolTipAsRead(*box));
            EXPECT_TRUE(spy.of(QAccessible::DescriptionChanged).isEmpty());

            // Cleared (Esc), the message is no longer read anywhere.
            spy.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_TRUE(w.lblDialog->text().isEmpty());
            EXPECT_TRUE(noticesShown(w.lblDialog).isEmpty());
            EXPECT_FALSE(spy.of(QAccessible::ObjectHide).isEmpty());
        }
    }
}

TEST_F(RowMessageTest, ANoteOnEveryKeyIsHeardOnceAndTheSentCWNotAtAll)
{
    LogWindow& w = openWith(1, true);
    AccessibilityEvents spy;
    const QString possible = QStringLiteral("Possible Duplicate!");
    // Shown again on every key while calls still match: heard once.
    QTest::keyClicks(w.txtCall, "W5AB");
    QTest::keyClicks(w.txtCall, "C");
    EXPECT_EQ(w.lblDialog->text(), possible);
    EXPECT_EQ(noticesTold(spy, possible), 1);

    // The warning on leaving the call box is heard once.
    QTest::keyClick(w.txtCall, Qt::Key_Space);
    QCoreApplication::processEvents();
    const QString warning = QStringLiteral("Duplicate Unless Rover! W5ABC 2026/09/12 18:00:00 Rec# 1");
    EXPECT_EQ(noticesTold(spy, warning), 1);

    // The CW being sent, echoed in the status line, is not heard, and the
    // warning it replaced is no longer shown to assistive tools.
    spy.clear();
    DefaultInstance<CWFrm>().Text[1]->setText(QStringLiteral("TEST"));
    QTest::keyClick(w.txtRSTR, Qt::Key_F1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.lblDialog->text().isEmpty());
    for (const auto& e : spy.of(QAccessible::ObjectShow))
        EXPECT_NE(e.role, QAccessible::Notification) << e.name.toStdString();
    EXPECT_TRUE(noticesShown(w.lblDialog).isEmpty());
}

// A contact typed key by key and logged, as a fast operator types it:
// assistive tools are told the focus once per move, the characters typed,
// and the one notice of the contact logged; no change of a label, nothing
// of what the program itself puts into the boxes (the county completed, a
// report offered), nothing twice.
TEST_F(RowMessageTest, AContactTypedAndLoggedTellsOnlyWhatTheOperatorDoesAndHears)
{
    for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(outOfState ? "Outfrm" : "Infrm");
        LogWindow& w = openWith(outOfState, true);
        QCoreApplication::processEvents(); // what logging on announces
        const int before = ContactLog::instance().ContactCount;
        AccessibilityEvents spy;
        const auto keys = [](const char* text) {
            QTest::keyClicks(QApplication::focusWidget(), QLatin1String(text));
        };
        const auto press = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
        keys("K3CC");
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        int typed = 8;
        if (!outOfState) {
            keys("ZQ");
            press(Qt::Key_Tab);
            typed += 2;
        }
        keys("ALDB");
        press(Qt::Key_Tab);
        press(Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(ContactLog::instance().ContactCount, before + 1);

        QMap<QAccessible::Event, int> kinds;
        QStringList focused;
        for (const auto& e : spy.events()) {
            ++kinds[e.type];
            if (e.type == QAccessible::Focus)
                focused << e.name;
        }
        const int moves = outOfState ? 4 : 5; // Tab to each box, then back to the call box
        EXPECT_EQ(kinds.value(QAccessible::Focus), moves) << focused.join(u'|').toStdString();
        for (int i = 1; i < focused.size(); ++i)
            EXPECT_NE(focused[i], focused[i - 1]) << focused.join(u'|').toStdString();
        // The county's last letter is typed over the completion offered (the
        // operator's key replaces it); the completions themselves are untold.
        EXPECT_LE(kinds.value(QAccessible::TextSelectionChanged), 1);
        EXPECT_LE(kinds.value(QAccessible::TextRemoved), 1);
        EXPECT_EQ(kinds.value(QAccessible::TableModelChanged), 0);
        EXPECT_EQ(kinds.value(QAccessible::StateChanged), 0);
        EXPECT_LE(kinds.value(QAccessible::TextInserted), typed);
        EXPECT_LE(kinds.value(QAccessible::TextCaretMoved), typed);
        // No label (score, totals, rates, the recent call) tells its change.
        EXPECT_EQ(kinds.value(QAccessible::NameChanged), 0);
        EXPECT_EQ(kinds.value(QAccessible::ValueChanged), 0);
        EXPECT_EQ(kinds.value(QAccessible::DescriptionChanged), 0);
        EXPECT_EQ(kinds.value(QAccessible::TextUpdated), 0);
        int notices = 0;
        for (const auto& e : spy.of(QAccessible::ObjectShow))
            if (e.role == QAccessible::Notification) {
                ++notices;
                EXPECT_TRUE(e.name.startsWith(QLatin1String("K3CC logged, Total Score"))) << e.name.toStdString();
            }
        EXPECT_EQ(notices, 1);
        std::cout << (outOfState ? "Outfrm" : "Infrm") << ": " << spy.events().size()
                  << " accessibility events for a contact of " << typed + (outOfState ? 4 : 5)
                  << " keys" << std::endl;
    }
}

TEST_F(ScreenReadingTest, TheStationStripIsReadWithItsCaptions)
{
    for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(outOfState ? "out-of-state" : "in-state");
        freshRun();
        env.seedDataFile(QStringLiteral("arrlpre2.txt"));
        ASSERT_EQ(LoadCountryTable(), TableLoad::Ok);
        st.OwnLatitude = 40.2f;
        st.OwnLongitude = 89.6f;
        LogWindow& w = open(outOfState);
        type(w.txtCall, QStringLiteral("DL1AB")); // looked up in the in-state window

        struct Reading {
            QLabel* figure;
            QString caption;
        };
        const std::vector<Reading> strip{
            {w.Label24, "Band"},
            {w.Label30, "Mode"},
            {w.Label2, "Own Call"},
            {w.Label25, outOfState ? QStringLiteral("Own State / Province / Country")
                                   : QStringLiteral("Own County")},
            {w.Label19, outOfState ? QStringLiteral("Continent") : QStringLiteral("Con")},
            {w.Label22, "Bearing"},
            {w.Label23, "Miles"},
        };
        for (const Reading& r : strip) {
            const QString shown = r.figure->text().simplified();
            EXPECT_EQ(readName(r.figure), shown.isEmpty() ? r.caption : r.caption + u' ' + shown)
                << r.figure->objectName().toStdString();
        }
        EXPECT_EQ(readName(w.Label24), "Band 20");
        EXPECT_EQ(readName(w.Label30), "Mode CW");
        EXPECT_EQ(readName(w.Label2), "Own Call K9XYZ");
        EXPECT_EQ(readName(w.Label25), outOfState ? QStringLiteral("Own State / Province / Country IL")
                                                  : QStringLiteral("Own County Alderbrook"));
        if (!outOfState) {
            EXPECT_EQ(readName(w.Label19), "Con EU");
            EXPECT_FALSE(w.Label22->text().trimmed().isEmpty());
            EXPECT_FALSE(w.Label23->text().trimmed().isEmpty());
        }

        // A new band and mode are heard as notifications, not as changes of
        // the labels' names, which are read on request.
        AccessibilityEvents spy;
        w.mnuBand40Ch->trigger();
        QCoreApplication::processEvents();
        QTest::mouseClick(w.Label30, Qt::LeftButton);
        QCoreApplication::processEvents();
        QStringList told;
        for (const auto& e : spy.events())
            if (e.type == QAccessible::NameChanged && (e.object == w.Label24 || e.object == w.Label30))
                told << e.name;
        EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
        EXPECT_EQ(noticesTold(spy, "Band 40"), 1);
        EXPECT_EQ(noticesTold(spy, "Mode PH"), 1);
        EXPECT_EQ(readName(w.Label24), "Band 40");
        EXPECT_EQ(readName(w.Label30), "Mode PH");

        // The caption over the report sent is described as what its box
        // holds; the in-state exchange box's caption keeps its own.
        QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(w.lblStation(1));
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->text(QAccessible::Name),
                  outOfState ? QStringLiteral("RS(T) S") : QStringLiteral("St / Prv / Country"));
        EXPECT_EQ(caption->text(QAccessible::Description),
                  outOfState ? QStringLiteral("RS(T) sent") : QStringLiteral("State / Province / Country"));
        EXPECT_FALSE(description(w.txtRSTS).contains("State / Province / Country"));
    }
}

} // namespace
