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

// What the log window's status line made heard, in order: each showing of
// its notice, with the text it is read by.
class RowHeard final : public QObject {
public:
    RowHeard() { qApp->installEventFilter(this); }
    ~RowHeard() override { qApp->removeEventFilter(this); }

    QStringList said;

    // What was heard since the last call.
    QStringList take()
    {
        QCoreApplication::processEvents();
        QStringList out;
        out.swap(said);
        return out;
    }
    int count(const QString& text) const { return static_cast<int>(said.count(text)); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && watched->objectName() == QLatin1String("lblDialogNotice"))
            said << static_cast<QWidget*>(watched)->accessibleName();
        return false;
    }
};

} // namespace zq::test
