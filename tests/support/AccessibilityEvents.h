#pragma once
// What a screen reader is told, as the program hands it to the platform's
// accessibility bridge (after its own sieve, common/TextBoxAccessibility.h):
// the accessibility events recorded while a spy lives, each with what its
// object is read as at that moment.  Qt hands on
// events only while accessibility is active, which Qt 6.4 becomes only
// through its AT-SPI bridge, as when a screen reader runs: a test with a spy
// runs under tests/scripts/with_accessibility_bus.sh (a virtual X server, a
// session bus with the AT-SPI bus, accessibility kept on), and fails
// elsewhere.

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QWidget;

namespace zq::test {

// Under that script, waits (a bounded time) until the bridge has switched
// accessibility on; true when it is on.  The test programs call it before
// their tests.
bool waitForAccessibility();

// The names of the notifications `owner` shows: its children of role
// Notification that are not invisible.
QStringList noticesShown(QWidget* owner);

// What of `view` reports the focused state to assistive tools: the names of
// its cells that do, then "focus child <name>" when its focus child does.
QStringList focusedParts(QAbstractItemView* view);
// What focusedParts gives for a view whose focus row is the item `text`.
QStringList focusRowOf(const QString& text);

class AccessibilityEvents {
public:
    struct Event {
        QAccessible::Event type;
        QPointer<QObject> object;
        QAccessible::Role role;
        QString name;        // the object's name when the event came
        QString description; // and its description
    };

    AccessibilityEvents();
    ~AccessibilityEvents();
    AccessibilityEvents(const AccessibilityEvents&) = delete;
    AccessibilityEvents& operator=(const AccessibilityEvents&) = delete;

    const QList<Event>& events() const { return events_; }
    void clear() { events_.clear(); }
    // The events of one type, in order.
    QList<Event> of(QAccessible::Event type) const;

private:
    static void record(QAccessibleEvent* e);

    QList<Event> events_;
};

} // namespace zq::test
