#pragma once
// What the program announces to screen readers through common/ScreenReader's
// announce(): each showing of an announcement object, with the text it is
// read by, in order.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QWidget>

namespace zq::test {

class Announcements final : public QObject {
public:
    Announcements() { qApp->installEventFilter(this); }
    ~Announcements() override { qApp->removeEventFilter(this); }

    // What was announced since the last call, once the step's queued
    // announcements have gone out.
    QStringList take()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QStringList out;
        out.swap(said_);
        return out;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && watched->isWidgetType()
            && watched->objectName().endsWith(QLatin1String("Announcement")))
            said_ << static_cast<QWidget*>(watched)->accessibleName();
        return false;
    }

private:
    QStringList said_;
};

} // namespace zq::test
