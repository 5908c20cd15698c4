// What the entry row's boxes take, through the real window in both
// windows: Ctrl+A selects a box's text so that the next key replaces it; a
// call pasted with blanks or a line end around it is taken without them; a
// paste of which a box takes nothing says so in the row; the exchange of
// an earlier contact comes into the row as the boxes take it.

#include "support/LogWindowTestSupport.h"

#include <QClipboard>
#include <QLabel>

using namespace zq;
using namespace zq::test;

namespace {

using EntryRuleTest = EntryWindowTest;

const char* windowName(uint8_t outOfState)
{
    return outOfState ? "out-of-state" : "in-state";
}

void pasteInto(EntryBox* box, const QString& text)
{
    QApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

} // namespace

// In each box of the row, Ctrl+A selects the whole text and the next key
// typed replaces it.
TEST_F(EntryRuleTest, CtrlASelectsTheTextOfEveryBoxOfTheRow)
{
    struct Box {
        const char* name;
        EntryBox* LogWindow::*field;
        bool inStateOnly;
        const char* key;      // typed after Ctrl+A
        const char* replaced; // the box's text afterwards
    };
    const Box boxes[] = {
        {"call", &LogWindow::txtCall, false, "W", "W"},
        {"report received", &LogWindow::txtRSTR, false, "4", "4"},
        {"state", &LogWindow::txtCntry, true, "N", "N"},
        {"county", &LogWindow::txtSec, false, "W", "Wyeth"}, // the last county with W
        {"report sent", &LogWindow::txtRSTS, false, "4", "4"},
    };
    for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(windowName(outOfState));
        freshRun();
        LogWindow& w = open(outOfState);
        type(w.txtCall, QStringLiteral("K0AAC"));
        type(w.txtRSTR, QStringLiteral("579"));
        if (!outOfState)
            type(w.txtCntry, QStringLiteral("ZQ"));
        type(w.txtSec, QStringLiteral("ashc"));
        type(w.txtRSTS, QStringLiteral("559"));
        for (const Box& b : boxes) {
            if (b.inStateOnly && outOfState)
                continue;
            SCOPED_TRACE(b.name);
            EntryBox* box = w.*b.field;
            // The in-state county keeps the focus only while the state is the
            // home state.
            if (!outOfState && box == w.txtSec)
                w.txtCntry->setText(QStringLiteral("ZQ"));
            box->setFocus();
            box->end(false);
            const QString before = box->text();
            ASSERT_FALSE(before.isEmpty());
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(box->selectedText(), before);
            QTest::keyClicks(box, QLatin1String(b.key));
            EXPECT_EQ(box->text(), QLatin1String(b.replaced));
            EXPECT_EQ(QApplication::focusWidget(), box);
        }
    }
}

// A call copied from a web page or a terminal comes with a blank or a line
// end: pasted, the call alone is taken and logged.
TEST_F(EntryRuleTest, ACallPastedWithABlankOrALineEndIsTakenAndLogged)
{
    for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
        for (const char* clip : {"K1ABC ", "K1ABC\n", "K1ABC\r\n", "\tk1abc\r\n"}) {
            SCOPED_TRACE(std::string(windowName(outOfState)) + " " + clip);
            env.writeWorkFile("log.txt", {});
            freshRun();
            LogWindow& w = open(outOfState);
            env.prompt().clear();
            pasteInto(w.txtCall, QString::fromLatin1(clip));
            EXPECT_EQ(w.txtCall->text(), QStringLiteral("K1ABC"));
            EXPECT_NE(w.lblDialog->text(), QStringLiteral("Nothing pasted!"));
            type(w.txtRSTR, QStringLiteral("599"));
            if (outOfState)
                type(w.txtSec, QStringLiteral("aldb"));
            else
                type(w.txtCntry, QStringLiteral("ny"));
            type(w.txtRSTS, QStringLiteral("599"));
            QTest::keyClick(w.txtRSTS, Qt::Key_Return);
            ASSERT_EQ(ContactLog::instance().ContactCount, 1);
            EXPECT_TRUE(logFile().startsWith("\"K1ABC\",\"599\",\"599\","))
                << logFile().toStdString();
        }
    }
}

// A paste of which a box takes nothing leaves the box as it was and says
// so in the row, with a beep.
TEST_F(EntryRuleTest, APasteOfWhichNothingIsTakenSaysSo)
{
    struct Case {
        const char* name;
        EntryBox* LogWindow::*field;
        const char* held;
        const char* clipboard;
    };
    const Case cases[] = {
        {"call, a quote and a blank only", &LogWindow::txtCall, "W9", "\" "},
        {"call, a line end only", &LogWindow::txtCall, "W9", "\r\n"},
        {"report received, letters only", &LogWindow::txtRSTR, "5", "NN"},
        {"county, a line end only", &LogWindow::txtSec, "Ash", "\n"},
    };
    for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(windowName(outOfState));
        freshRun();
        LogWindow& w = open(outOfState);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EntryBox* box = w.*c.field;
            if (!outOfState && box == w.txtSec)
                w.txtCntry->setText(QStringLiteral("ZQ"));
            box->setText(QLatin1String(c.held));
            box->end(false);
            w.lblDialog->clear();
            env.prompt().clear();
            pasteInto(box, QString::fromLatin1(c.clipboard));
            EXPECT_EQ(box->text(), QLatin1String(c.held));
            EXPECT_EQ(w.lblDialog->text(), QStringLiteral("Nothing pasted!"));
            EXPECT_EQ(env.prompt().beeps(), 1);
        }
    }
}

// A log written by hand holds a tab after the county and the state in lower
// case: recalled (out-of-state), or typed again and left, the call brings
// the earlier contact's exchange into the row as the boxes take it, and the
// contact is logged.
TEST_F(EntryRuleTest, TheExchangeOfAnEarlierContactMeetsTheBoxesRule)
{
    enum class Way { Recall, Typed };
    for (uint8_t outOfState : {uint8_t(1), uint8_t(0)}) {
        for (Way way : {Way::Recall, Way::Typed}) {
            // The in-state recall fills the state from the call's country
            // lookup first (the test's table knows no such call).
            if (!outOfState && way == Way::Recall)
                continue;
            SCOPED_TRACE(std::string(windowName(outOfState))
                         + (way == Way::Recall ? " recalled" : " typed"));
            ContactRecord r = contact("W5ABC", "Ashcombe\t", "CW", "40");
            if (!outOfState)
                r.LogSpc = QStringLiteral("zq"); // in capitals in the row
            env.writeWorkFile(QStringLiteral("log.txt"), formatContactLine(r));
            freshRun();
            LogWindow& w = open(outOfState);
            if (way == Way::Recall) {
                w.mnuRecall->trigger();
            } else {
                type(w.txtCall, QStringLiteral("W5ABC"));
                // The test's country table has no such call: the operator
                // wipes the lookup's "Not Found".
                w.txtCntry->clear();
                QTest::keyClick(w.txtCall, Qt::Key_Space);
            }
            EXPECT_EQ(w.txtCall->text(), QStringLiteral("W5ABC"));
            EXPECT_EQ(w.txtSec->text(), QStringLiteral("Ashcombe"));
            if (!outOfState)
                EXPECT_EQ(w.txtCntry->text(), QStringLiteral("ZQ"));
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, Qt::Key_Return);
            ASSERT_EQ(ContactLog::instance().ContactCount, 2) << w.lblDialog->text().toStdString();
            const ContactRecord& logged = ContactLog::instance()[2];
            EXPECT_EQ(logged.LogCall, QStringLiteral("W5ABC"));
            EXPECT_EQ(logged.LogCounty, QStringLiteral("Ashcombe"));
            if (!outOfState)
                EXPECT_EQ(logged.LogSpc, QStringLiteral("ZQ"));
        }
    }
}
