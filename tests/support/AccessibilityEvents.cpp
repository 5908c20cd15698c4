/*
 * Implements the spy and the accessible-tree helpers. Constructing an AccessibilityEvents makes it
 * the one current spy and registers the static record() as the text-box event sink. Each event
 * that then reaches the sink is copied into that spy's list, together with its interface's role,
 * name and description at that moment. Destruction unregisters the sink and clears the current
 * spy, so a newer spy replaces an older one, and destroying either stops all recording.
 */
#include "support/AccessibilityEvents.h"

#include "common/TextBoxAccessibility.h"

#include <QAbstractItemView>
#include <QAccessibleInterface>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace zq::test {

namespace {

// The spy that record() appends to; the sink is a plain static function with no object, so it
// reaches the live spy through this pointer.
AccessibilityEvents* current = nullptr;

} // namespace

bool waitForAccessibility()
{
    // Off xcb, or without the always-on variable, there is no bridge to wait for, so the current
    // state is returned at once.
    if (QGuiApplication::platformName() != QLatin1String("xcb")
        || !qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        return QAccessible::isActive();
    // The bridge finds the accessibility bus and switches on through the
    // event loop.
    return QTest::qWaitFor([] { return QAccessible::isActive(); }, 20000);
}

QStringList noticesShown(QWidget* owner)
{
    QStringList out;
    QAccessibleInterface* f = QAccessible::queryAccessibleInterface(owner);
    // A widget with no interface leaves f null, so the loop never runs and the list comes back
    // empty.
    for (int i = 0; f && i < f->childCount(); ++i) {
        QAccessibleInterface* c = f->child(i);
        if (c && c->role() == QAccessible::Notification && !c->state().invisible)
            out << c->text(QAccessible::Name);
    }
    return out;
}

QStringList focusedParts(QAbstractItemView* view)
{
    QStringList out;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    if (!list)
        return {QStringLiteral("no interface")};
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* cell = list->child(i);
        if (cell && cell->state().focused)
            out << cell->text(QAccessible::Name);
    }
    // The focus child is usually one of the cells already listed, so a focused row appears twice:
    // once by name and once with the prefix.
    if (QAccessibleInterface* child = list->focusChild(); child && child->state().focused)
        out << QStringLiteral("focus child ") + child->text(QAccessible::Name);
    return out;
}

QStringList focusRowOf(const QString& text)
{
    // Mirrors focusedParts for one focused row; for example, "Alpha" gives {"Alpha", "focus child
    // Alpha"}.
    return {text, QStringLiteral("focus child ") + text};
}

AccessibilityEvents::AccessibilityEvents()
{
    current = this;
    setTextBoxEventSinkForTesting(&AccessibilityEvents::record);
    // ADD_FAILURE marks the test failed but lets the constructor finish, so the sink is still set
    // and the destructor still unsets it.
    if (!QAccessible::isActive())
        ADD_FAILURE() << "Qt's accessibility is not active, so it tells no events: a test that listens "
                         "to them runs under tests/scripts/with_accessibility_bus.sh (its name in "
                         "ZQ_ACCESSIBILITY_TESTS_<area> of tests/CMakeLists.txt)";
}

AccessibilityEvents::~AccessibilityEvents()
{
    setTextBoxEventSinkForTesting(nullptr);
    current = nullptr;
}

QList<AccessibilityEvents::Event> AccessibilityEvents::of(QAccessible::Event type) const
{
    QList<Event> out;
    for (const Event& e : events_)
        if (e.type == type)
            out << e;
    return out;
}

void AccessibilityEvents::record(QAccessibleEvent* e)
{
    // Events that arrive while no spy lives are dropped.
    if (!current)
        return;
    // Role stays NoRole and the texts stay empty when the interface is missing or invalid; the
    // QPointer reads null once the object is destroyed.
    Event r{e->type(), e->object(), QAccessible::NoRole, {}, {}};
    QAccessibleInterface* face = e->accessibleInterface();
    if (face && face->isValid()) {
        r.role = face->role();
        r.name = face->text(QAccessible::Name);
        r.description = face->text(QAccessible::Description);
    }
    current->events_ << r;
}

} // namespace zq::test
