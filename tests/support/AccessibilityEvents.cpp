#include "support/AccessibilityEvents.h"

#include <QAbstractItemView>
#include <QAccessibleInterface>
#include <QWidget>

// The switch that makes Qt's accessibility active belongs to Qt's platform
// layer, which has no public header; these declarations reach it by its
// exported names.
class QPlatformAccessibility {
public:
    void setActive(bool active);
};
class QPlatformIntegration {
public:
    QPlatformAccessibility* accessibility() const;
};
class QGuiApplicationPrivate {
public:
    static QPlatformIntegration* platform_integration;
};

namespace zq::test {

namespace {

AccessibilityEvents* current = nullptr;

void setAccessibilityActive(bool active)
{
    if (QPlatformIntegration* p = QGuiApplicationPrivate::platform_integration)
        if (QPlatformAccessibility* a = p->accessibility())
            a->setActive(active);
}

} // namespace

QStringList alertsShown(QWidget* line)
{
    QStringList out;
    QAccessibleInterface* f = QAccessible::queryAccessibleInterface(line);
    for (int i = 0; f && i < f->childCount(); ++i) {
        QAccessibleInterface* c = f->child(i);
        if (c && c->role() == QAccessible::AlertMessage && !c->state().invisible)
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
    if (QAccessibleInterface* child = list->focusChild(); child && child->state().focused)
        out << QStringLiteral("focus child ") + child->text(QAccessible::Name);
    return out;
}

QStringList focusRowOf(const QString& text)
{
    return {text, QStringLiteral("focus child ") + text};
}

AccessibilityEvents::AccessibilityEvents()
{
    current = this;
    previous_ = QAccessible::installUpdateHandler(&AccessibilityEvents::record);
    setAccessibilityActive(true);
}

AccessibilityEvents::~AccessibilityEvents()
{
    setAccessibilityActive(false);
    QAccessible::installUpdateHandler(previous_);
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
    if (!current)
        return;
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
