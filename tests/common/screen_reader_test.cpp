// What a screen reader reads, through QAccessible: a refusal shown beside
// a box and a status line's message are heard as notifications, a fresh one
// for each message, and never as a box's description; a figure is read
// with its caption, loudly or quietly; a plain top-level widget is read as
// a window or a dialog.

#include "common/EntryBox.h"
#include "common/NamedControls.h"
#include "common/ScreenReader.h"
#include "support/AccessibilityEvents.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zq;

namespace {

QAccessibleInterface* face(QObject* o)
{
    return QAccessible::queryAccessibleInterface(o);
}

QString read(QObject* o, QAccessible::Text t)
{
    QAccessibleInterface* f = face(o);
    return f ? f->text(t) : QString();
}

// The notification objects shown inside `owner`, by name.
QList<QWidget*> noticeObjects(QWidget* owner)
{
    QList<QWidget*> out;
    for (QWidget* w : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QAccessibleInterface* f = face(w);
        if (f && f->role() == QAccessible::Notification && w->isVisible())
            out << w;
    }
    return out;
}

TEST(ScreenReader, AMessageBesideABoxIsHeardWithTheBoxOnceAsItIsShown)
{
    QWidget window;
    EntryBox* box = makeNamedBox(&window, "Text1", {}, 720, 600, 1575);
    box->setAccessibleName(QStringLiteral("County"));
    box->setAccessibleDescription(QStringLiteral("Type the county."));
    QLabel* invalid = makeNamedLabel(&window, "Label2", "   Invalid!", 2400, 600, 735, 255);
    invalid->hide();
    tieMessageToBox(*invalid, *box);
    window.show();
    EXPECT_TRUE(zq::test::noticesShown(invalid).isEmpty());

    // Shown and hidden again, as a failed and then a passed check do: a
    // notification each time, the box's own description untouched.
    QWidget* before = nullptr;
    for (int round = 0; round < 2; ++round) {
        invalid->show();
        EXPECT_EQ(zq::test::noticesShown(invalid), QStringList{QStringLiteral("County: Invalid!")});
        invalid->show(); // shown twice, still heard once
        const QList<QWidget*> shown = noticeObjects(invalid);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_NE(shown.first(), before); // a fresh object each time
        before = shown.first();
        EXPECT_EQ(read(box, QAccessible::Description), QStringLiteral("Type the county."));
        invalid->hide();
        EXPECT_TRUE(zq::test::noticesShown(invalid).isEmpty());
    }
}

TEST(ScreenReader, EachStatusLineMessageIsAFreshNotificationAndNoDescription)
{
    QWidget window;
    EntryBox* county = makeNamedBox(&window, "txtSec", {}, 720, 600, 1575);
    QLabel* line = makeNamedLabel(&window, "lblDialog", {}, 0, 1400, 4000, 255);
    StatusLineReader reader(*line);
    window.show();
    county->setFocus();

    // The same message twice (a second refusal): two objects, one at a time.
    QList<QWidget*> objects;
    for (int i = 0; i < 2; ++i) {
        reader.show(QStringLiteral("  Need County!"));
        EXPECT_EQ(line->text(), QStringLiteral("  Need County!"));
        EXPECT_EQ(zq::test::noticesShown(line), QStringList{QStringLiteral("Need County!")});
        objects << noticeObjects(line);
    }
    ASSERT_EQ(objects.size(), 2);
    EXPECT_NE(objects[0], objects[1]);
    EXPECT_TRUE(read(county, QAccessible::Description).isEmpty());
    // Repeated on every key: heard once.
    reader.show(QStringLiteral("  Need County!"), Heard::WhenNew);
    EXPECT_EQ(noticeObjects(line), QList<QWidget*>{objects[1]});

    // Shown without being heard, or blank: nothing is heard.
    for (Heard heard : {Heard::Never, Heard::Always}) {
        reader.show(QStringLiteral("Need County!"));
        reader.show(heard == Heard::Never ? QStringLiteral("CQ TEST") : QStringLiteral(" "), heard);
        EXPECT_TRUE(zq::test::noticesShown(line).isEmpty());
    }
    reader.notify(QStringLiteral("K2XYZ logged"));
    EXPECT_EQ(zq::test::noticesShown(line), QStringList{QStringLiteral("K2XYZ logged")});
}

TEST(ScreenReader, AFigureIsReadWithItsCaption)
{
    QWidget window;
    QLabel* caption = makeNamedLabel(&window, "Label7", "Total Score..................", 0, 0, 900, 255);
    QLabel* score = makeNamedLabel(&window, "lblTotScore", "288", 1000, 0, 600, 255);
    QLabel* utcCaption = makeNamedLabel(&window, "Label11", "UTC", 1000, 400, 400, 255);
    QLabel* utc = makeNamedLabel(&window, "lblutctime", "18:30:00", 0, 400, 900, 255);
    QLabel* amPm = makeNamedLabel(&window, "Label16", "PM", 1000, 800, 400, 255);
    QLabel* local = makeNamedLabel(&window, "lblCurTime", "1:30:00", 0, 800, 900, 255);
    // Asked for before it is tied, as a change announced while a window is
    // built asks for it.
    ASSERT_EQ(read(score, QAccessible::Name), QStringLiteral("288"));
    readFigureWithCaption(*score, *caption);
    readFigureWithCaption(*utc, *utcCaption, FigureChanges::Quiet);
    readFigureWithCaption(*local, QStringLiteral("Local Time"), FigureChanges::Quiet, amPm);

    struct Reading {
        QLabel* figure;
        QString name, value;
    };
    auto check = [&](const std::vector<Reading>& readings) {
        for (const Reading& r : readings) {
            SCOPED_TRACE(r.figure->objectName().toStdString());
            EXPECT_EQ(read(r.figure, QAccessible::Name), r.name);
            EXPECT_EQ(read(r.figure, QAccessible::Value), r.value);
            QAccessibleTextInterface* text = face(r.figure)->textInterface();
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text(0, text->characterCount()), r.value);
            EXPECT_EQ(face(r.figure)->role(), QAccessible::StaticText);
        }
    };
    check({{score, "Total Score 288", "288"},
           {utc, "UTC", "18:30:00"},
           {local, "Local Time", "1:30:00 PM"}});
    // A second later, and with a new score: the clocks keep their names.
    score->setText("290");
    utc->setText("18:30:01");
    local->setText("1:30:01");
    check({{score, "Total Score 290", "290"},
           {utc, "UTC", "18:30:01"},
           {local, "Local Time", "1:30:01 PM"}});
    // An empty figure is read by its caption.
    score->clear();
    EXPECT_EQ(read(score, QAccessible::Name), QStringLiteral("Total Score"));

    // The caption labels its figure.
    for (auto [figure, label] : {std::pair{score, caption}, std::pair{utc, utcCaption}}) {
        const auto labels = face(figure)->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0].first->object(), label);
    }
    // A quiet figure has a name of its own: the label announces no change of
    // its text.
    EXPECT_EQ(utc->accessibleName(), QStringLiteral("UTC"));
    EXPECT_TRUE(score->accessibleName().isEmpty());
}

TEST(ScreenReader, APlainTopLevelWidgetIsReadAsAWindowOrADialog)
{
    for (auto [role, expected] : {std::pair{WindowRole::Window, QAccessible::Window},
                                  std::pair{WindowRole::Dialog, QAccessible::Dialog}}) {
        QWidget window;
        window.setWindowTitle(QStringLiteral(" Setup Information"));
        ASSERT_EQ(face(&window)->role(), QAccessible::Client); // read as a filler
        readAsWindow(window, role);
        EXPECT_EQ(face(&window)->role(), expected);
        EXPECT_EQ(read(&window, QAccessible::Name).trimmed(), QStringLiteral("Setup Information"));
        QLabel* inside = makeNamedLabel(&window, "Label1", "Call", 0, 0, 900, 255);
        EXPECT_EQ(face(&window)->indexOfChild(face(inside)), 0);
    }
}

} // namespace
