// The focus row rule on its own, for lists however they are made: a row
// made current by code while the list has no focus (also after the list
// got a new model) is not reported as focused, and is where the focus
// stands when it comes; a table's headers, which share its choice, never
// take the focus row from the table that has the focus.

#include "common/FocusRow.h"
#include "support/AccessibilityEvents.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QStringListModel>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using zq::test::focusedParts;
using zq::test::focusRowOf;

namespace {

const QStringList kRows{"Alpha", "Bravo", "Charlie", "Delta"};

} // namespace

TEST(FocusRow, ARowMadeCurrentByCodeWaitsForTheFocus)
{
    zq::installFocusRowRule();
    struct Case {
        const char* what;
        std::function<QAbstractItemView*(QWidget&)> make;
        // Makes row 2 current by code, once the list is shown.
        std::function<void(QAbstractItemView*)> current;
    };
    const Case cases[] = {
        {"a list box",
         [](QWidget& window) {
             auto* list = new QListWidget(&window);
             list->addItems(kRows);
             return static_cast<QAbstractItemView*>(list);
         },
         [](QAbstractItemView* list) { static_cast<QListWidget*>(list)->setCurrentRow(2); }},
        {"a list given a new model once shown",
         [](QWidget& window) {
             auto* list = new QListView(&window);
             list->setModel(new QStringListModel(QStringList{"Old"}, list));
             return static_cast<QAbstractItemView*>(list);
         },
         [](QAbstractItemView* list) {
             list->setModel(new QStringListModel(kRows, list));
             list->setCurrentIndex(list->model()->index(2, 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setLayout(new QVBoxLayout);
        auto* box = new QLineEdit(&window);
        window.layout()->addWidget(box);
        box->setFocus();
        QAbstractItemView* list = c.make(window);
        window.layout()->addWidget(list);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        c.current(list);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(focusedParts(list), QStringList());

        QTest::keyClick(box, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), list);
        EXPECT_EQ(focusedParts(list), focusRowOf("Charlie"));
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(focusedParts(list), focusRowOf("Delta"));
    }
}

TEST(FocusRow, TheHeadersOfATableLeaveItsFocusRowAlone)
{
    zq::installFocusRowRule();
    QWidget window;
    window.setLayout(new QVBoxLayout);
    auto* box = new QLineEdit(&window);
    auto* table = new QTableWidget(4, 2, &window);
    for (int r = 0; r < kRows.size(); ++r)
        table->setItem(r, 0, new QTableWidgetItem(kRows[r]));
    window.layout()->addWidget(box);
    window.layout()->addWidget(table);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    table->setFocus(Qt::TabFocusReason);
    table->setCurrentCell(1, 0);
    QTest::keyClick(table, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(focusedParts(table), focusRowOf("Charlie"));

    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(focusedParts(table), QStringList());
    table->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(focusedParts(table), focusRowOf("Charlie"));
}
