// A fast operator's keys in both windows, typed at 40 ms a key and typed
// ahead at 3 ms: a contact begun during the duplicate lock, a Space too
// many after the report sent, a right click on the contact list while keys
// are still on their way, a stray Alt or a menu left by any path, two Escs
// after a menu, a report pasted with blanks around it, and a station worked
// before typed again with its report run on.  Each checks that log.txt
// gains exactly the contacts typed and that no logged contact changes.

#include "support/LogWindowTestSupport.h"

#include "common/Form1.h"
#include "common/ModalShow.h"
#include "common/ProgramEnd.h"
#include "common/ScreenReader.h"
#include "entry/EntryState.h"
#include "output/ContactEditDialog.h"
#include "platform/Prompt.h"
#include "spots/PacketSpotfrm.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>

using namespace zq;
using namespace zq::test;

namespace {

// Makes a window the active one as soon as it is shown.
class ActivateWhenShown final : public QObject {
public:
    explicit ActivateWhenShown(QWidget& w) : w_(w) { w.installEventFilter(this); }
    ~ActivateWhenShown() override { w_.removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            QApplication::setActiveWindow(&w_);
            w_.activateWindow();
        }
        return false;
    }

private:
    QWidget& w_;
};

// Makes every message box the active window as it is shown, as a desktop
// does.
class ActivateMessageBoxes final : public QObject {
public:
    ActivateMessageBoxes() { qApp->installEventFilter(this); }
    ~ActivateMessageBoxes() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(o)) {
                QApplication::setActiveWindow(box);
                box->activateWindow();
            }
        }
        return false;
    }
};

class FastOperatorTest : public EntryWindowTest {
protected:
    void TearDown() override { setModalShowHandlerForTesting(nullptr); }

    static bool outOfState(const LogWindow& w)
    {
        return w.variant() == LogWindow::Variant::OutOfState;
    }
    static const char* windowName(uint8_t outOfState)
    {
        return outOfState ? "out-of-state" : "in-state";
    }

    // Where the platform delivers a key: the open menu, else the control
    // with the focus, else the window.
    static QWidget* keyTarget(QWidget& w)
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup;
        if (QWidget* f = QApplication::focusWidget())
            return f;
        return &w;
    }

    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
    };

    // The keys of `typed`: characters, "\r" for Enter, and in braces
    // {esc}, {alt}, {alt+x}, {right}, {down}.
    static std::vector<Key> keysOf(const QString& typed)
    {
        std::vector<Key> out;
        for (qsizetype i = 0; i < typed.size(); ++i) {
            const QChar c = typed.at(i);
            if (c == u'{') {
                const qsizetype end = typed.indexOf(u'}', i);
                const QString name = typed.mid(i + 1, end - i - 1);
                i = end;
                if (name == u"esc")
                    out.push_back({Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")});
                else if (name == u"alt")
                    out.push_back({Qt::Key_Alt, Qt::NoModifier, QString()});
                else if (name == u"right")
                    out.push_back({Qt::Key_Right, Qt::NoModifier, QString()});
                else if (name == u"down")
                    out.push_back({Qt::Key_Down, Qt::NoModifier, QString()});
                else if (name.startsWith(u"alt+"))
                    out.push_back({Qt::Key(Qt::Key_A + (name.at(4).toUpper().unicode() - u'A')),
                                   Qt::AltModifier, QString()});
                else
                    ADD_FAILURE() << "no key " << name.toStdString();
                continue;
            }
            if (c == u'\r')
                out.push_back({Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")});
            else if (c == u' ')
                out.push_back({Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")});
            else if (c.isDigit())
                out.push_back({Qt::Key(Qt::Key_0 + c.digitValue()), Qt::NoModifier, QString(c)});
            else
                out.push_back({Qt::Key(Qt::Key_A + (c.toUpper().unicode() - u'A')), Qt::NoModifier,
                               QString(c)});
        }
        return out;
    }

    // Types `typed` through the event loop, `gapMs` between keys: each key
    // to where the platform delivers it, then the test's clock and the
    // event loop moved on by the gap.
    void typeAt(QWidget& w, const QString& typed, int gapMs)
    {
        for (const Key& k : keysOf(typed)) {
            QApplication::processEvents();
            if (k.key == Qt::Key_Alt) {
                // Alt alone, pressed and let go.
                QTest::keyPress(keyTarget(w), Qt::Key_Alt, Qt::AltModifier);
                QTest::keyRelease(keyTarget(w), Qt::Key_Alt, Qt::NoModifier);
            } else {
                QTest::keyClick(keyTarget(w), k.key, k.mods);
            }
            env.clock().advance(std::chrono::milliseconds(gapMs));
            QTest::qWait(gapMs);
        }
        QApplication::processEvents();
    }

    // Keys typed ahead: queued behind what waits already, each delivered
    // when the program next looks, as the platform delivers it then (to
    // the window that is active by that time).
    static void queueKeys(QWidget& w, const QString& typed)
    {
        for (const Key& k : keysOf(typed)) {
            QMetaObject::invokeMethod(
                qApp, [&w, k] { QTest::keyClick(keyTarget(w), k.key, k.mods); },
                Qt::QueuedConnection);
        }
    }
    // A click of `button` on `control`, queued likewise.
    static void queueClick(QWidget& w, QWidget& control, QPoint at, Qt::MouseButton button)
    {
        const QPoint inWindow = control.mapTo(&w, at);
        const QPoint global = w.mapToGlobal(inWindow);
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(
                w.windowHandle(),
                new QMouseEvent(t, QPointF(inWindow), QPointF(global), button,
                                t == QEvent::MouseButtonPress ? button : Qt::NoButton,
                                Qt::NoModifier));
        }
    }

    // log.txt's lines past `before`, without their time (the test's clock
    // moves while they are typed).
    std::string linesAfter(const QByteArray& before) const
    {
        return newLines(before).join(u'\n').toStdString();
    }
    static std::string lines(const QStringList& l) { return l.join(u'\n').toStdString(); }
    QStringList newLines(const QByteArray& before) const
    {
        const QByteArray now = logFile();
        EXPECT_TRUE(now.startsWith(before)) << "a logged contact changed:\n" << now.toStdString();
        QStringList out;
        for (const QByteArray& l : now.mid(before.size()).split('\n'))
            if (!l.trimmed().isEmpty())
                out << withoutTime(QString::fromLatin1(l.trimmed()));
        return out;
    }
    static QString withoutTime(QString l)
    {
        static const QRegularExpression time(QStringLiteral("\"\\d\\d:\\d\\d:\\d\\d\""));
        return l.replace(time, QStringLiteral("\"time\""));
    }

    // The line of a 599 contact on CW (the county sent only in state), as
    // linesAfter gives it.
    static QString line(const QString& call, const QString& spc, const QString& county,
                        bool inState, const QString& rstR = QStringLiteral("599"),
                        const QString& band = QStringLiteral("20"))
    {
        return withoutTime(QString::fromLatin1(
            logLine(call, QStringLiteral("599"), rstR, spc, county,
                    inState ? QStringLiteral("Alderbrook") : QString(), QStringLiteral("2026/09/12"),
                    QStringLiteral("18:30:00"), QStringLiteral("CW"), band)
                .trimmed()));
    }
    // Ends each duplicate lock the keys met on the test's clock, until
    // log.txt has gained `count` lines (a bounded wait).
    void untilLogged(const QByteArray& before, int count)
    {
        for (int i = 0; i < 12 && newLines(before).size() < count; ++i) {
            env.clock().advance(std::chrono::seconds(3));
            (void)QTest::qWaitFor([&] { return newLines(before).size() >= count; }, 1000);
        }
        QApplication::processEvents();
    }
    // `typed` with each "~" the exchange of the variant typed after a call.
    static QString withExchange(const LogWindow& w, const char* typed)
    {
        return QString::fromLatin1(typed).replace(
            u'~', outOfState(w) ? QStringLiteral("  belh") : QStringLiteral(" ny"));
    }

    // A contact of the variant as typed, and as logged.
    static QString typedContact(const LogWindow& w, const QString& call)
    {
        return call.toLower() + (outOfState(w) ? QStringLiteral("  belh\r") : QStringLiteral(" ny\r"));
    }
    static QString loggedContact(const LogWindow& w, const QString& call)
    {
        return outOfState(w) ? line(call, QString(), QStringLiteral("Bellhaven"), false)
                             : line(call, QStringLiteral("NY"), QString(), true);
    }
};

} // namespace

// A duplicate refused, then the next contact typed 0.2, 1.5 or 2.5 seconds
// later, at 40 ms or 3 ms a key: the in-state lock holds its keys and puts
// them into the row, in order, when its 3 seconds are over; the contact is
// logged whole.
TEST_F(FastOperatorTest, TheDuplicateLockHoldsTheNextContactsKeys)
{
    for (uint8_t out : {0, 1}) {
        for (int afterMs : {200, 1500, 2500}) {
            for (int gapMs : {40, 3}) {
                SCOPED_TRACE(testing::Message() << windowName(out) << ", " << afterMs
                                                << " ms after the duplicate, " << gapMs
                                                << " ms a key");
                freshRun();
                LogWindow& w = openWithLists(out);
                const QByteArray before = logFile();
                typeAt(w, typedContact(w, "W1AW"), gapMs);
                // In state the call is refused as the call box is left.
                typeAt(w, out ? typedContact(w, "W1AW") : QStringLiteral("w1aw "), gapMs);
                ASSERT_TRUE(w.lblDialog->text().startsWith("Duplicate W1AW"))
                    << w.lblDialog->text().toStdString();
                ASSERT_EQ(linesAfter(before), lines(QStringList{loggedContact(w, "W1AW")}));

                env.clock().advance(std::chrono::milliseconds(afterMs));
                typeAt(w, typedContact(w, "K5AC"), gapMs);
                env.clock().advance(std::chrono::seconds(3));
                EXPECT_TRUE(QTest::qWaitFor([&] { return newLines(before).size() == 2; }));
                EXPECT_EQ(linesAfter(before), lines(QStringList{loggedContact(w, "W1AW"), loggedContact(w, "K5AC")}));
                EXPECT_EQ(w.txtCall->text(), QString());
                EXPECT_EQ(QApplication::focusWidget(), w.txtCall);
            }
        }
    }
}

// Space Space after the report sent, then Enter: the focus stays in the
// row, the contact is logged, the possible-duplicates switch is left alone,
// and the next contact is logged whole.
TEST_F(FastOperatorTest, ASpaceAfterTheReportSentKeepsTheFocusInTheRow)
{
    for (uint8_t out : {0, 1}) {
        for (int gapMs : {40, 3}) {
            SCOPED_TRACE(testing::Message() << windowName(out) << ", " << gapMs << " ms a key");
            freshRun();
            LogWindow& w = openWithLists(out);
            const QByteArray before = logFile();
            const QString switchText = w.cmdDup->text();
            // Out of state the county and the report sent: "belh 599  ";
            // in state the state, the report sent and two Spaces.
            typeAt(w, out ? QStringLiteral("w1spc  belh 599  \r") : QStringLiteral("w1spc ny 599  \r"),
                   gapMs);
            typeAt(w, typedContact(w, "K5NXT"), gapMs);
            EXPECT_EQ(linesAfter(before), lines(QStringList{loggedContact(w, "W1SPC"), loggedContact(w, "K5NXT")}));
            EXPECT_EQ(w.cmdDup->text(), switchText);
            EXPECT_EQ(QApplication::focusWidget(), w.txtCall);
        }
    }
}

// In post-contest mode Space in the report sent moves on to the time and
// the date; Space in the date, the last box, keeps the focus there.
TEST_F(FastOperatorTest, ASpaceMovesOnlyToABoxOfTheRow)
{
    for (uint8_t out : {0, 1}) {
        SCOPED_TRACE(windowName(out));
        freshRun();
        LogWindow& w = openWithLists(out);
        w.mnuPostContest->trigger();
        ASSERT_TRUE(w.txtPostConDate->isVisible());
        w.txtRSTS->setFocus();
        typeAt(w, QStringLiteral(" "), 40);
        EXPECT_EQ(QApplication::focusWidget(), w.txtPostConTime);
        typeAt(w, QStringLiteral(" "), 40);
        EXPECT_EQ(QApplication::focusWidget(), w.txtPostConDate);
        typeAt(w, QStringLiteral("  "), 40);
        EXPECT_EQ(QApplication::focusWidget(), w.txtPostConDate);
    }
}

// A right click on a logged contact while the rest of the contact under way
// is still on its way: the keys typed before the edit dialog is shown go to
// the row, the dialog opens with the contact as logged, and Esc leaves it.
TEST_F(FastOperatorTest, KeysTypedBeforeTheEditDialogIsShownGoToTheRow)
{
    for (uint8_t out : {0, 1}) {
        SCOPED_TRACE(windowName(out));
        freshRun();
        LogWindow& w = openWithLists(out);
        const QByteArray before = logFile();
        const QString whole = typedContact(w, "K0AAC");
        typeAt(w, whole.left(3), 40);

        // The click and the rest of the contact wait in the queue together.
        QString shownCall;
        bool opened = false;
        setModalShowHandlerForTesting([&](QWidget& d) {
            auto& dialog = static_cast<ContactEditDialog&>(d);
            opened = true;
            showActive(dialog);
            QApplication::processEvents();
            shownCall = dialog.txtEditCall->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        ContactListView* list = w.ListView1;
        list->viewport()->repaint();
        int row = -1;
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->text(r, 0) == QStringLiteral("1"))
                row = r;
        ASSERT_GE(row, 0);
        queueClick(w, *list->viewport(), list->rowRect(row).center(), Qt::RightButton);
        queueKeys(w, whole.mid(3));
        EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }));
        QApplication::processEvents();
        setModalShowHandlerForTesting(nullptr);
        EXPECT_EQ(shownCall, QStringLiteral("K1AA"));
        showActive(w);
        EXPECT_EQ(linesAfter(before), lines(QStringList{loggedContact(w, "K0AAC")}));
        EXPECT_EQ(ContactLog::instance()[1].LogCall, QStringLiteral("K1AA"));
    }
}

// A click on the band map strip opens the spotting window while the rest of
// the contact under way is still on its way: the keys typed before it is
// shown go to the row, and the contact is logged whole.
TEST_F(FastOperatorTest, KeysTypedBeforeTheSpottingWindowIsShownGoToTheRow)
{
    for (uint8_t out : {0, 1}) {
        SCOPED_TRACE(windowName(out));
        freshRun();
        LogWindow& w = openWithLists(out);
        PacketSpotfrm& spotting = DefaultInstance<PacketSpotfrm>();
        spotting.OptBand->setChecked(true);
        DefaultInstance<Form1>().PacketResize();
        showActive(w);
        w.txtCall->setFocus();
        ASSERT_TRUE(w.lblDX->isVisible());
        const QByteArray before = logFile();
        const QString whole = typedContact(w, "K0AAC");
        typeAt(w, whole.left(3), 40);

        // As a desktop does, the window shown becomes the active one.
        ActivateWhenShown activate(spotting);
        queueClick(w, *w.lblDX, QPoint(10, 5), Qt::LeftButton);
        queueKeys(w, whole.mid(3));
        EXPECT_TRUE(QTest::qWaitFor([&] { return spotting.isVisible(); }));
        QApplication::processEvents();
        EXPECT_EQ(linesAfter(before), lines(QStringList{loggedContact(w, "K0AAC")}));
        spotting.hide();
    }
}

// A stray Alt mid-contact, a menu left with Esc after moving along the bar,
// or a menu opened with the mouse and closed by a click elsewhere, then Alt:
// the contact's letters run no menu command; the contact is logged whole,
// the program runs on and no setting changes.
TEST_F(FastOperatorTest, NoMenuTakesTheLettersOfAContact)
{
    enum Before { AltAlone, AltFRightRightEsc, MouseMenuClickedAway };
    for (uint8_t out : {0, 1}) {
        for (Before how : {AltAlone, AltFRightRightEsc, MouseMenuClickedAway}) {
            for (int gapMs : {40, 3}) {
                SCOPED_TRACE(testing::Message() << windowName(out) << ", case " << how << ", "
                                                << gapMs << " ms a key");
                freshRun();
                LogWindow& w = openWithLists(out);
                const QByteArray before = logFile();
                const QString band = st.CurrentBand;
                const QString mode = st.CurrentMode;
                const bool listPrevious = st.ListPreviousFlag;
                env.prompt().clear();
                typeAt(w, QStringLiteral("w1alt"), gapMs);
                if (how == AltFRightRightEsc) {
                    typeAt(w, QStringLiteral("{alt+f}{right}{right}{esc}"), gapMs);
                } else if (how == MouseMenuClickedAway) {
                    QMenuBar* bar = w.menuBar();
                    QAction* file = bar->actions().value(0);
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
                    QApplication::processEvents();
                    ASSERT_TRUE(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
                    // A click on the window below the menu closes it.
                    QWidget* popup = QApplication::activePopupWidget();
                    const QPoint away = popup->mapFromGlobal(
                        w.mapToGlobal(QPoint(w.width() - 20, w.height() - 20)));
                    QTest::mouseClick(popup, Qt::LeftButton, {}, away);
                    QApplication::processEvents();
                    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
                    showActive(w);
                }
                typeAt(w, QStringLiteral("{alt}"), gapMs);
                const QString rest = out ? QStringLiteral("  belh\r") : QStringLiteral(" ny\r");
                typeAt(w, rest, gapMs);
                EXPECT_FALSE(programEnded());
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                EXPECT_TRUE(env.prompt().messageTexts().isEmpty());
                EXPECT_TRUE(env.prompt().callsOf(ScriptedPrompt::Kind::Input).empty());
                EXPECT_EQ(linesAfter(before), lines(QStringList{loggedContact(w, "W1ALT")}));
                EXPECT_EQ(st.CurrentBand, band);
                EXPECT_EQ(st.CurrentMode, mode);
                EXPECT_EQ(bool(st.ListPreviousFlag), listPrevious);
            }
        }
    }
}

// With no contact under way Alt alone still gives the menu bar the
// keyboard, for an operator who reaches the menus by keyboard.
TEST_F(FastOperatorTest, AltAloneReachesTheMenuBarWithTheRowEmpty)
{
    for (uint8_t out : {0, 1}) {
        SCOPED_TRACE(windowName(out));
        freshRun();
        LogWindow& w = openWithLists(out);
        typeAt(w, QStringLiteral("{alt}"), 40);
        EXPECT_NE(w.menuBar()->activeAction(), nullptr);
        typeAt(w, QStringLiteral("{esc}"), 40);
        showActive(w);
        EXPECT_EQ(w.menuBar()->activeAction(), nullptr);
    }
}

// Alt+letter still opens a menu mid-contact; File > Exit with a contact
// under way asks first, and No keeps the program and the contact.
TEST_F(FastOperatorTest, ExitWithAContactUnderWayAsksFirst)
{
    for (uint8_t out : {0, 1}) {
        SCOPED_TRACE(windowName(out));
        freshRun();
        LogWindow& w = openWithLists(out);
        const QByteArray before = logFile();
        typeAt(w, QStringLiteral("w1ext"), 40);
        env.prompt().clear();
        env.prompt().answerMessage(MsgAnswer::No);
        typeAt(w, QStringLiteral("{alt+f}"), 40);
        ASSERT_TRUE(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        typeAt(w, QStringLiteral("e"), 40);
        ASSERT_EQ(env.prompt().messageTexts().size(), 1);
        EXPECT_EQ(env.prompt().messageTexts().value(0),
                  QStringLiteral("The contact being entered is not logged yet.  Exit anyway?"));
        EXPECT_FALSE(programEnded());
        showActive(w);
        QApplication::processEvents();
        typeAt(w, out ? QStringLiteral("  belh\r") : QStringLiteral(" ny\r"), 40);
        EXPECT_EQ(linesAfter(before), lines(QStringList{loggedContact(w, "W1EXT")}));
    }
}

// Esc closes a menu, and the Esc after it (the one that leaves the menu bar
// on every desktop) clears nothing: the contact under way is logged whole.
TEST_F(FastOperatorTest, TheEscsThatLeaveAMenuLeaveTheContact)
{
    for (uint8_t out : {0, 1}) {
        for (const char* menuKeys : {"{alt+f}{esc}{esc}", "{alt+o}{down}{right}{esc}{esc}{esc}"}) {
            for (int gapMs : {40, 3}) {
                SCOPED_TRACE(testing::Message() << windowName(out) << ", " << menuKeys << ", "
                                                << gapMs << " ms a key");
                freshRun();
                LogWindow& w = openWithLists(out);
                const QByteArray before = logFile();
                typeAt(w, QStringLiteral("w1esc"), gapMs);
                typeAt(w, QString::fromLatin1(menuKeys), gapMs);
                showActive(w);
                EXPECT_EQ(w.txtCall->text(), QStringLiteral("W1ESC"));
                typeAt(w, out ? QStringLiteral("  belh\r") : QStringLiteral(" ny\r"), gapMs);
                EXPECT_EQ(linesAfter(before), lines(QStringList{loggedContact(w, "W1ESC")}));
                // An Esc typed on its own still clears the row.
                typeAt(w, QStringLiteral("k5clr{esc}"), gapMs);
                EXPECT_EQ(w.txtCall->text(), QString());
            }
        }
    }
}

// A report pasted with blanks and a line end around it is taken without
// them, in both report boxes of both windows.
TEST_F(FastOperatorTest, AReportPastedWithBlanksAroundItIsTaken)
{
    for (uint8_t out : {0, 1}) {
        SCOPED_TRACE(windowName(out));
        freshRun();
        LogWindow& w = openWithLists(out);
        for (EntryBox* box : {w.txtRSTR, w.txtRSTS}) {
            SCOPED_TRACE(box->objectName().toStdString());
            box->clear();
            QApplication::clipboard()->setText(QStringLiteral(" 57 \r\n"));
            box->setFocus();
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            QApplication::processEvents();
            EXPECT_EQ(box->text(), QStringLiteral("57"));
            EXPECT_NE(w.lblDialog->text(), QStringLiteral("Nothing pasted!"));
        }
    }
}

// A station worked before, typed again on another band with its report run
// on after the call: the report goes to the report received and the county
// (in state the state) typed replaces the one filled in from the earlier
// contact whole; typed ahead, the contacts after it are logged too.
TEST_F(FastOperatorTest, ARepeatStationWithItsReportRunOnIsLoggedWhole)
{
    struct Case {
        uint8_t out;
        const char* first;    // the earlier contact, on 20 m
        const char* again;    // typed again on 40 m
        const char* loggedSpc;
        const char* loggedCounty;
    };
    const Case cases[] = {
        {1, "k1tal  ashc\r", "k1tal57ashc\r", "", "Ashcombe"},
        {1, "k1tal  ashc\r", "k1tal57alde\r", "", "Alderbrook"},
        {1, "k1tal  belh\r", "k1tal57ashc\r", "", "Ashcombe"},
        {0, "k1tal ny\r", "k1tal57ny\r", "NY", ""},
        {0, "k1tal ny\r", "k1tal57nj\r", "NJ", ""},
        {0, "k5tal zq ashc\r", "k5tal57zq ashc\r", "ZQ", "Ashcombe"},
        {0, "k5tal zq belh\r", "k5tal57zq ashc\r", "ZQ", "Ashcombe"},
    };
    for (const Case& c : cases) {
        for (int gapMs : {40, 3}) {
            SCOPED_TRACE(testing::Message() << windowName(c.out) << " " << c.first << " then "
                                            << c.again << ", " << gapMs << " ms a key");
            freshRun();
            LogWindow& w = openWithLists(c.out);
            typeAt(w, QString::fromLatin1(c.first), gapMs);
            const QByteArray before = logFile();
            ASSERT_FALSE(before.isEmpty());
            find(w, "mnuBand40Ch")->trigger();
            w.txtCall->setFocus();
            QApplication::processEvents();
            const QString call = QString::fromLatin1(c.again).left(5).toUpper();
            // Typed on with two more contacts after it.
            typeAt(w, QString::fromLatin1(c.again) + typedContact(w, "K5TAP") + typedContact(w, "K6TAQ"),
                   gapMs);
            auto loggedOn40 = [&](const QString& k) {
                return c.out ? line(k, QString(), QStringLiteral("Bellhaven"), false, "599", "40")
                             : line(k, QStringLiteral("NY"), QString(), true, "599", "40");
            };
            EXPECT_EQ(linesAfter(before), lines(QStringList{line(call, QLatin1String(c.loggedSpc),
                                        QLatin1String(c.loggedCounty), !c.out, QStringLiteral("57"),
                                        QStringLiteral("40")),
                                   loggedOn40("K5TAP"), loggedOn40("K6TAQ")}));
        }
    }
}

// A duplicate refused while the rest of its row is typed on: the rest (its
// exchange, reports and Enter) goes with it, and every contact typed after
// it is logged whole.  A call begins a new contact; an exchange or a report
// does not.  Several duplicates in one burst, each starting the lock again.
TEST_F(FastOperatorTest, TheRestOfARefusedDuplicateGoesWithIt)
{
    struct Case {
        uint8_t out;
        const char* typed; // after W1AW was logged
        std::vector<std::array<const char*, 3>> logged; // call, state, county
    };
    const Case cases[] = {
        {0, "w1aw ct\rw5nex  az\r", {{"W5NEX", "AZ", ""}}},
        {0, "w1aw 599 ct 5\rk5ac ny\r", {{"K5AC", "NY", ""}}},
        {0, "w1aw ohio\rk5ac  ny\r", {{"K5AC", "NY", ""}}},
        {0, "k5aa ny\rw1aw ny\rk5ab oh\rw1aw ct 5\rk5aa ny\rve3bf on\rw1aw ct\rk5ac ny\r",
         {{"K5AA", "NY", ""}, {"K5AB", "OH", ""}, {"VE3BF", "ON", ""}, {"K5AC", "NY", ""}}},
        {1, "w1aw  belh\rw5nex  ashc\r", {{"W5NEX", "", "Ashcombe"}}},
        {1, "k5aa  belh\rw1aw  belh\rk5ab  ashc\rk5aa  belh\rk5ac  belh\r",
         {{"K5AA", "", "Bellhaven"}, {"K5AB", "", "Ashcombe"}, {"K5AC", "", "Bellhaven"}}},
    };
    for (const Case& c : cases) {
        for (int gapMs : {40, 3}) {
            SCOPED_TRACE(testing::Message() << windowName(c.out) << " " << c.typed << ", " << gapMs
                                            << " ms a key");
            freshRun();
            LogWindow& w = openWithLists(c.out);
            typeAt(w, typedContact(w, "W1AW"), gapMs);
            const QByteArray before = logFile();
            typeAt(w, QString::fromLatin1(c.typed), gapMs);
            QStringList expected;
            for (const auto& [call, spc, county] : c.logged)
                expected << line(call, spc, county, !c.out);
            untilLogged(before, static_cast<int>(expected.size()));
            EXPECT_EQ(linesAfter(before), lines(expected));
            EXPECT_EQ(w.txtCall->text(), QString());
        }
    }
}

// Menu commands typed while the row holds the keys of a contact act after
// them, on the row as those keys left it: a band chosen by the keyboard
// after a contact logs it on the old band; Clear clears the contact typed
// before it and not the next one.
TEST_F(FastOperatorTest, MenuCommandsWaitBehindTheKeysHeld)
{
    struct Case {
        const char* typed; // "~": the exchange of the variant
        std::vector<const char*> logged;
        const char* bandAfter;
    };
    const Case cases[] = {
        {"w1aw~\rk5ac~\r{alt+b}{down}{down}\rk5ad~\r", {"K5AC/20", "K5AD/40"}, "40"},
        {"w1aw~\rw9clr~{alt+c}k5nxt~\r", {"K5NXT/20"}, "20"},
    };
    for (uint8_t out : {0, 1}) {
        for (const Case& c : cases) {
            for (int gapMs : {40, 3}) {
                SCOPED_TRACE(testing::Message() << windowName(out) << " " << c.typed << ", "
                                                << gapMs << " ms a key");
                freshRun();
                LogWindow& w = openWithLists(out);
                typeAt(w, typedContact(w, "W1AW"), gapMs);
                const QByteArray before = logFile();
                typeAt(w, withExchange(w, c.typed), gapMs);
                QStringList expected;
                for (const char* l : c.logged) {
                    const QStringList callBand = QString::fromLatin1(l).split(u'/');
                    expected << (out ? line(callBand[0], QString(), QStringLiteral("Bellhaven"),
                                            false, "599", callBand[1])
                                     : line(callBand[0], QStringLiteral("NY"), QString(), true,
                                            "599", callBand[1]));
                }
                untilLogged(before, static_cast<int>(expected.size()));
                EXPECT_EQ(linesAfter(before), lines(expected));
                EXPECT_EQ(st.CurrentBand, QString::fromLatin1(c.bandAfter));
            }
        }
    }
}

// A click on the menu bar while the row holds a contact's keys waits
// behind them: the menu opens once the contact is logged.
TEST_F(FastOperatorTest, AClickWaitsBehindTheKeysHeld)
{
    for (uint8_t out : {0, 1}) {
        for (int gapMs : {40, 3}) {
            SCOPED_TRACE(testing::Message() << windowName(out) << ", " << gapMs << " ms a key");
            freshRun();
            LogWindow& w = openWithLists(out);
            typeAt(w, typedContact(w, "W1AW"), gapMs);
            const QByteArray before = logFile();
            typeAt(w, withExchange(w, "w1aw~\rk5ac~\r"), gapMs);
            QMenuBar* bar = w.menuBar();
            queueClick(w, *bar, bar->actionGeometry(bar->actions().value(0)).center(),
                       Qt::LeftButton);
            QStringList shownWith;
            bool shown = false;
            QObject::connect(w.mnuFile, &QMenu::aboutToShow, &w, [&] {
                shown = true;
                shownWith = newLines(before);
            });
            env.clock().advance(std::chrono::seconds(3));
            EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }));
            EXPECT_EQ(lines(shownWith), lines(QStringList{loggedContact(w, "K5AC")}));
            if (QWidget* popup = QApplication::activePopupWidget())
                QTest::keyClick(popup, Qt::Key_Escape);
            QObject::disconnect(w.mnuFile, &QMenu::aboutToShow, &w, nullptr);
            EXPECT_EQ(linesAfter(before), lines(QStringList{loggedContact(w, "K5AC")}));
        }
    }
}

// Ending while the row holds a contact's keys, by File > Exit typed after
// them or by the window's close button (Alt+F4 alike), asks first; No keeps
// the program and the contact, which its Enter then logs.
TEST_F(FastOperatorTest, EndingWithAContactHeldAsksFirst)
{
    for (uint8_t out : {0, 1}) {
        for (bool byMenu : {true, false}) {
            for (int gapMs : {40, 3}) {
                SCOPED_TRACE(testing::Message() << windowName(out) << (byMenu ? ", File > Exit" : ", close")
                                                << ", " << gapMs << " ms a key");
                freshRun();
                LogWindow& w = openWithLists(out);
                typeAt(w, typedContact(w, "W1AW"), gapMs);
                const QByteArray before = logFile();
                env.prompt().clear();
                env.prompt().answerMessage(MsgAnswer::No);
                typeAt(w, withExchange(w, byMenu ? "w1aw~\rk5ac~{alt+f}e" : "w1aw~\rk5ac~"), gapMs);
                if (!byMenu)
                    EXPECT_FALSE(w.close());
                env.clock().advance(std::chrono::seconds(3));
                EXPECT_TRUE(QTest::qWaitFor([&] { return !env.prompt().messageTexts().isEmpty(); }));
                EXPECT_EQ(env.prompt().messageTexts(),
                          QStringList{"The contact being entered is not logged yet.  Exit anyway?"});
                EXPECT_FALSE(programEnded());
                showActive(w);
                typeAt(w, QStringLiteral("\r"), gapMs);
                EXPECT_EQ(linesAfter(before), lines(QStringList{loggedContact(w, "K5AC")}));
            }
        }
    }
}

// Alt with a letter of no menu, mid-call, types nothing.
TEST_F(FastOperatorTest, AltWithALetterOfNoMenuTypesNothing)
{
    for (uint8_t out : {0, 1}) {
        for (int gapMs : {40, 3}) {
            SCOPED_TRACE(testing::Message() << windowName(out) << ", " << gapMs << " ms a key");
            freshRun();
            LogWindow& w = openWithLists(out);
            const QByteArray before = logFile();
            typeAt(w, withExchange(w, "w1a{alt+k}lt{alt+w}~\r"), gapMs);
            EXPECT_EQ(linesAfter(before), lines(QStringList{loggedContact(w, "W1ALT")}));
        }
    }
}

// A paste takes what typing the same characters would take, and says what
// it left out: a quote dropped, a call cut to the call box's limit, letters
// no state or country has refused.
TEST_F(FastOperatorTest, APasteTakesWhatTypingWould)
{
    struct Case {
        uint8_t out;
        const char* box;
        QString pasted;
        const char* taken;
        const char* said;
    };
    const Case cases[] = {
        {1, "txtCall", QStringLiteral("K5\"QT"), "K5QT", "Not all pasted!"},
        {0, "txtCall", QStringLiteral("K5\"QT"), "K5QT", "Not all pasted!"},
        {1, "txtCall", QStringLiteral("k5") + QString(498, u'a'), "K5AAAAAAAAAA", "Not all pasted!"},
        {0, "txtCall", QStringLiteral("k5") + QString(498, u'a'), "K5AAAAAAAAAA", "Not all pasted!"},
        {0, "txtCntry", QStringLiteral("\u00c3\u00df\u00e9"), "", "Nothing pasted!"},
        {1, "txtRSTR", QStringLiteral("5x9"), "59", "Not all pasted!"},
        {0, "txtRSTS", QStringLiteral("59999"), "599", "Not all pasted!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << windowName(c.out) << " " << c.box << " "
                                        << c.pasted.left(20).toStdString());
        freshRun();
        LogWindow& w = openWithLists(c.out);
        auto* box = find<EntryBox>(w, c.box);
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(box->text(), QString::fromLatin1(c.taken));
        EXPECT_EQ(w.lblDialog->text(), QString::fromLatin1(c.said));
    }
}

// A right click opens the edit dialog while the contact under way is typed
// on: the keys typed before the dialog could be read (within the reaction
// time after it is shown) go to the row, which logs the contact; the
// dialog takes only the Esc typed later, and the contact clicked stays as
// it was.
TEST_F(FastOperatorTest, KeysTypedBeforeTheEditDialogCouldBeReadGoToTheRow)
{
    for (uint8_t out : {0, 1}) {
        for (int gapMs : {40, 3}) {
            SCOPED_TRACE(testing::Message() << windowName(out) << ", " << gapMs << " ms a key");
            freshRun();
            LogWindow& w = openWithLists(out);
            const QByteArray before = logFile();
            // What fits in the reaction time at 40 ms a key is typed on.
            const QString first = out ? QStringLiteral("k0aac  ") : QStringLiteral("k0aac");
            const QString onward = out ? QStringLiteral("belh\r") : QStringLiteral(" ny\r");
            typeAt(w, first, gapMs);
            QString shownCall;
            bool opened = false;
            setModalShowHandlerForTesting([&](QWidget& d) {
                auto& dialog = static_cast<ContactEditDialog&>(d);
                showActive(dialog);
                typeAt(w, onward, gapMs);
                env.clock().advance(ReactionTime);
                shownCall = dialog.txtEditCall->text();
                typeAt(w, QStringLiteral("{esc}"), gapMs);
                opened = true;
            });
            clickContactRow(w.ListView1, 1, Qt::RightButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }));
            setModalShowHandlerForTesting(nullptr);
            EXPECT_EQ(shownCall, QStringLiteral("K1AA"));
            // Back in the log window, the keys go into the row in turn.
            showActive(w);
            EXPECT_TRUE(QTest::qWaitFor([&] { return newLines(before).size() == 1; }));
            EXPECT_EQ(linesAfter(before), lines(QStringList{loggedContact(w, "K0AAC")}));
            EXPECT_EQ(ContactLog::instance()[1].LogCall, QStringLiteral("K1AA"));
        }
    }
}

// File > Exit typed mid-contact, the question shown for real: the keys
// typed on before it could be read (the rest of the contact, its Enter
// too) answer nothing and go to the row; the "n" typed once it could be
// read answers No, and the contact is logged whole.
TEST_F(FastOperatorTest, NoQuestionTakesAKeyTypedBeforeItCouldBeRead)
{
    for (uint8_t out : {0, 1}) {
        // The keys of the rest typed on at once: none, all but the Enter,
        // all.
        for (int typedOn : {0, 1, 2}) {
            for (int gapMs : {40, 3}) {
                SCOPED_TRACE(testing::Message() << windowName(out) << ", typed on " << typedOn
                                                << ", " << gapMs << " ms a key");
                freshRun();
                LogWindow& w = openWithLists(out);
                const QByteArray before = logFile();
                // What fits in the reaction time at 40 ms a key is typed on.
                const QString first = out ? QStringLiteral("k0ext  ") : QStringLiteral("k0ext");
                const QString rest = out ? QStringLiteral("belh\r") : QStringLiteral(" ny\r");
                const qsizetype on = typedOn == 0 ? 0 : typedOn == 1 ? rest.size() - 1 : rest.size();
                typeAt(w, first, gapMs);
                env.prompt().clear();
                env.prompt().answerMessageAtTheBox();
                ActivateMessageBoxes activate;
                // All typed ahead: each key delivered when the program next
                // looks, with its own time on the test's clock.
                auto queueTyped = [&](const QString& typed) {
                    for (const Key& k : keysOf(typed)) {
                        QMetaObject::invokeMethod(
                            qApp,
                            [this, &w, k, gapMs] {
                                QTest::keyClick(keyTarget(w), k.key, k.mods);
                                env.clock().advance(std::chrono::milliseconds(gapMs));
                            },
                            Qt::QueuedConnection);
                    }
                };
                bool done = false;
                queueTyped(QStringLiteral("{alt+f}e") + rest.left(on));
                QMetaObject::invokeMethod(
                    qApp, [this] { env.clock().advance(ReactionTime); }, Qt::QueuedConnection);
                queueTyped(QStringLiteral("n"));
                QMetaObject::invokeMethod(qApp, [&done] { done = true; }, Qt::QueuedConnection);
                EXPECT_TRUE(QTest::qWaitFor([&] { return done && !QApplication::activeModalWidget(); }));
                EXPECT_EQ(env.prompt().messageTexts(),
                          QStringList{"The contact being entered is not logged yet.  Exit anyway?"});
                EXPECT_FALSE(programEnded());
                showActive(w);
                typeAt(w, rest.mid(on), gapMs);
                EXPECT_TRUE(QTest::qWaitFor([&] { return newLines(before).size() == 1; }));
                EXPECT_EQ(linesAfter(before), lines(QStringList{loggedContact(w, "K0EXT")}));
            }
        }
    }
}

// With a screen reader listening, the Alt of Alt+B can reach the window
// after B has opened the Band menu: the menu stays open and takes the
// operator's choice.  An Alt pressed in the open menu still closes it.
TEST_F(FastOperatorTest, AnAltHeldBackPastTheMenuItOpenedLeavesTheMenuOpen)
{
    keepMenusOpenAgainstLateAlt();
    for (uint8_t out : {0, 1}) {
        SCOPED_TRACE(windowName(out));
        freshRun();
        LogWindow& w = openWithLists(out);
        typeAt(w, QStringLiteral("{alt+b}"), 40);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        QCoreApplication::postEvent(w.windowHandle(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier));
        QCoreApplication::postEvent(w.windowHandle(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier));
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activePopupWidget(), menu);
        typeAt(w, QStringLiteral("{down}{down}\r"), 40);
        EXPECT_EQ(st.CurrentBand, QStringLiteral("40"));

        typeAt(w, QStringLiteral("{alt+b}"), 40);
        ASSERT_TRUE(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        typeAt(w, QStringLiteral("{alt}"), 40);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}
