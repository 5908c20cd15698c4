#include "common/ScreenReader.h"

#include <QAccessible>
#include <QApplication>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace zq {

namespace {

// Puts `face` in the place of the interface the accessibility layer holds
// for its widget, one made already (by a change announced while the widget
// was built) included.
void replaceFace(QWidget& w, QAccessibleInterface* face)
{
    if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(&w))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessible::registerAccessibleInterface(face);
}

} // namespace

// Notifications over `owner`: objects of role Notification that draw
// nothing and let the mouse through.  Orca reads such an object, with its
// name, when it is shown; it reads neither an alert object that is shown
// nor a description as Qt 6.4 passes a changed one on.  Each message is
// shown by an object of its own, the one least recently used of a few:
// Orca skips the showing of an object shown again before it read the first
// showing (as a duplicate event), and reads the name an object has when it
// comes to the event.  A message stays shown until the next: hidden at
// once, it would be gone before Orca reads it.
class NoticeBoard {
public:
    NoticeBoard(QWidget& owner, const QString& name)
    {
        for (QWidget*& notice : notices_) {
            notice = new QWidget(&owner);
            notice->setObjectName(name);
            notice->setAttribute(Qt::WA_TransparentForMouseEvents);
            notice->setGeometry(owner.rect());
            notice->hide();
            replaceFace(*notice, new QAccessibleWidget(notice, QAccessible::Notification));
        }
    }

    void say(const QString& text)
    {
        clear();
        next_ = (next_ + 1) % kNotices;
        QWidget* notice = notices_[next_];
        notice->setAccessibleName(text);
        notice->show();
        shown_ = notice;
    }

    void clear()
    {
        if (shown_)
            shown_->hide();
        shown_ = nullptr;
    }

    void fit(const QRect& r)
    {
        for (QWidget* notice : notices_)
            notice->setGeometry(r);
    }

private:
    static constexpr int kNotices = 8;
    QWidget* notices_[kNotices] = {};
    QWidget* shown_ = nullptr;
    int next_ = 0;
};

namespace {

// A caption as read: its white space simplified, without the dots that
// lead to the figure and a closing colon ("Total Score......" -> "Total
// Score").
QString plainCaption(const QString& text)
{
    QString s = text.simplified();
    while (!s.isEmpty() && (s.back() == u'.' || s.back() == u':' || s.back() == u' '))
        s.chop(1);
    return s;
}

// A figure read with its caption.  Its text (what it shows, with its unit)
// is its value and its text to read; its name is the caption followed by
// that text, or, when quiet, the caption alone.
class FigureFace final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    FigureFace(QLabel* figure, QLabel* caption, const QString& fixedCaption, FigureChanges changes,
               const QLabel* unit)
        : QAccessibleWidget(figure, QAccessible::StaticText), caption_(caption), fixed_(fixedCaption),
          quiet_(changes == FigureChanges::Quiet), unit_(unit)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shown();
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const QString caption = plainCaption(caption_ ? caption_->text() : fixed_);
        const QString figure = shown();
        if (quiet_ || figure.isEmpty())
            return caption;
        return caption.isEmpty() ? figure : caption + u' ' + figure;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text to read, without a caret or a selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = *end = 0;
        return {};
    }

private:
    QString shown() const
    {
        QString s = static_cast<const QLabel*>(widget())->text().simplified();
        if (unit_ && !unit_->text().trimmed().isEmpty())
            s += u' ' + unit_->text().simplified();
        return s;
    }

    QPointer<QLabel> caption_;
    QString fixed_;
    bool quiet_ = false;
    QPointer<const QLabel> unit_;
};

void readFigure(QLabel& figure, QLabel* caption, const QString& fixedCaption, FigureChanges changes,
                const QLabel* unit)
{
    if (caption)
        caption->setBuddy(&figure); // the figure's labelling relation
    // A label with a name of its own announces no change of its text.
    figure.setAccessibleName(changes == FigureChanges::Quiet
                                 ? plainCaption(caption ? caption->text() : fixedCaption)
                                 : QString());
    replaceFace(figure, new FigureFace(&figure, caption, fixedCaption, changes, unit));
}

// Follows the showing and hiding of a message beside a box.
class MessageTie final : public QObject {
public:
    MessageTie(QLabel& message, QWidget& box)
        : QObject(&message), message_(message), box_(&box),
          board_(message, message.objectName() + QStringLiteral("Notice"))
    {
        message.installEventFilter(this);
        if (!message.isHidden())
            apply(true);
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == &message_ && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
            apply(e->type() == QEvent::ShowToParent);
        else if (watched == &message_ && e->type() == QEvent::Resize)
            board_.fit(message_.rect());
        return false;
    }

private:
    void apply(bool shown)
    {
        if (!box_ || shown == applied_)
            return;
        applied_ = shown;
        if (!shown) {
            board_.clear();
            return;
        }
        // Heard with the name of its box: "Mode: Invalid!".
        // The name a reader reads for the box (its own, or its label's).
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box_);
        const QString boxName = face ? face->text(QAccessible::Name) : box_->accessibleName();
        const QString said = message_.text().simplified();
        board_.say(boxName.isEmpty() ? said : boxName + QStringLiteral(": ") + said);
    }

    QLabel& message_;
    QPointer<QWidget> box_;
    NoticeBoard board_;
    bool applied_ = false;
};

} // namespace

void readAsWindow(QWidget& window, WindowRole role)
{
    replaceFace(window, new QAccessibleWidget(&window, role == WindowRole::Dialog ? QAccessible::Dialog
                                                                                 : QAccessible::Window));
}

void readFigureWithCaption(QLabel& figure, QLabel& caption, FigureChanges changes)
{
    readFigure(figure, &caption, QString(), changes, nullptr);
}

void readFigureWithCaption(QLabel& figure, const QString& caption, FigureChanges changes,
                           const QLabel* unit)
{
    readFigure(figure, nullptr, caption, changes, unit);
}

void tieMessageToBox(QLabel& message, QWidget& box)
{
    new MessageTie(message, box);
}

StatusLineReader::StatusLineReader(QLabel& line)
    : QObject(&line), line_(line),
      board_(std::make_unique<NoticeBoard>(line, line.objectName() + QStringLiteral("Notice")))
{
    line.installEventFilter(this);
}

StatusLineReader::~StatusLineReader() = default;

void StatusLineReader::show(const QString& text, Heard heard)
{
    const bool same = line_.text() == text;
    line_.setText(text);
    if (heard == Heard::WhenNew && same)
        return;
    const QString said = heard == Heard::Never ? QString() : text.simplified();
    if (said.isEmpty())
        board_->clear();
    else
        board_->say(said);
}

bool StatusLineReader::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == &line_ && e->type() == QEvent::Resize)
        board_->fit(line_.rect());
    return false;
}

void StatusLineReader::notify(const QString& text)
{
    board_->say(text.simplified());
}

namespace {

// The texts announced inside one owner in the current step, heard at its
// end through one notification object.
class Announcement final : public QObject {
public:
    explicit Announcement(QWidget& owner)
        : QObject(&owner), owner_(owner), board_(owner, owner.objectName() + QStringLiteral("Announcement"))
    {
        setObjectName(QStringLiteral("zqAnnouncement"));
        owner.installEventFilter(this);
    }

    void add(const QString& text)
    {
        const QString t = text.simplified();
        if (t.isEmpty() || pending_.contains(t))
            return;
        pending_ << t;
        if (pending_.size() == 1)
            QMetaObject::invokeMethod(this, [this] { say(); }, Qt::QueuedConnection);
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == &owner_ && e->type() == QEvent::Resize)
            board_.fit(owner_.rect());
        return false;
    }

private:
    void say()
    {
        const QString text = pending_.join(QStringLiteral(", "));
        pending_.clear();
        if (owner_.isVisible())
            board_.say(text);
    }

    QWidget& owner_;
    NoticeBoard board_;
    QStringList pending_;
};

const char* const kToolTipUnread = "zqToolTipUnread";

} // namespace

void announce(QWidget& owner, const QString& text)
{
    auto* a = owner.findChild<Announcement*>(QStringLiteral("zqAnnouncement"),
                                             Qt::FindDirectChildrenOnly);
    if (!a)
        a = new Announcement(owner);
    a->add(text);
}

void readToolTip(QWidget& box, bool read)
{
    box.setProperty(kToolTipUnread, !read);
}

QString toolTipAsRead(const QWidget& box)
{
    return box.property(kToolTipUnread).toBool() ? QString() : box.toolTip();
}

namespace {

// Has `box`, which has the focus, heard by its name and text at the end of
// this step ("Call", "RS(T) R: 59").
void announceFocusedBox(QWidget& box)
{
    QPointer<QWidget> p(&box);
    QMetaObject::invokeMethod(
        &box,
        [p] {
            if (!p || !p->hasFocus())
                return;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(p.data());
            if (!face)
                return;
            const QString name = face->text(QAccessible::Name);
            const QString value = face->text(QAccessible::Value);
            announce(*p->window(), value.isEmpty() ? name : name + QStringLiteral(": ") + value);
        },
        Qt::QueuedConnection);
}

// Qt sends the focus event of a box once the focus change is over; when a
// focus handler moves the focus on (a box that passes it to the next one,
// a duplicate that sends it back to the call box), the event of the inner
// move goes first and the stale one of the outer move last, and a screen
// reader keeps that one.  At the end of such a step the box that has the
// focus is announced once more, so the last focus event names it.
class FocusFollower final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(watched))
                nameMenu(*menu);
        if (e->type() == QEvent::FocusIn && QAccessible::isActive())
            if (auto* bar = qobject_cast<QMenuBar*>(watched)) {
                QPointer<QMenuBar> b(bar);
                QTimer::singleShot(0, this, [b] {
                    if (b)
                        announceOpenMenu(*b);
                });
            }
        if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut)
            return false;
        if (!QAccessible::isActive() || !watched->isWidgetType())
            return false;
        if (++changes_ == 1) {
            left_ = e->type() == QEvent::FocusOut ? static_cast<QWidget*>(watched) : nullptr;
            QMetaObject::invokeMethod(this, [this] { endOfStep(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void announce(QWidget* w)
    {
        QAccessibleEvent focus(w, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }

    // A menu is read by its title, without its access-key marks.
    static void nameMenu(QMenu& menu)
    {
        if (menu.accessibleName().isEmpty())
            menu.setAccessibleName(QString(menu.title()).remove(QLatin1Char('&')));
    }

    // A menu opened from the menu bar by the keyboard (Alt+letter) makes its
    // first item current before the menu bar takes the focus, and a screen
    // reader follows the later event: once the step is over, the menu is
    // heard by its title ("File menu") and its item with the focus is
    // announced again ("New").
    static void announceOpenMenu(QMenuBar& bar)
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->activeAction() || !bar.activeAction())
            return;
        const int item = menu->actions().indexOf(menu->activeAction());
        if (item < 0)
            return;
        // The bar's own item would be passed over for the item after it.
        zq::announce(*bar.window(), QString(bar.activeAction()->text()).remove(QLatin1Char('&'))
                                    + QStringLiteral(" menu"));
        QPointer<QMenu> m(menu);
        QMetaObject::invokeMethod(
            menu,
            [m, item] {
                if (!m || !m->isVisible())
                    return;
                QAccessibleEvent inMenu(m.data(), QAccessible::Focus);
                inMenu.setChild(item);
                QAccessible::updateAccessibility(&inMenu);
            },
            Qt::QueuedConnection);
    }

    void endOfStep()
    {
        // One change is a focus out and a focus in; more is a nested move.
        const bool nested = changes_ > 2;
        changes_ = 0;
        if (!nested)
            return;
        QWidget* w = QApplication::focusWidget();
        if (!w)
            return;
        announce(w);
        if (w == left_)
            announceFocusedBox(*w);
    }

    int changes_ = 0;
    QPointer<QWidget> left_; // the widget the step's first change left
};

} // namespace

void followFocusForScreenReaders()
{
    static FocusFollower* follower = nullptr;
    if (follower || !qApp)
        return;
    follower = new FocusFollower;
    follower->setParent(qApp);
    qApp->installEventFilter(follower);
}

namespace {

class LateAltFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !watched->isWindowType())
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Alt && key != Qt::Key_Meta)
            return false;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->windowHandle() != watched;
    }
};

} // namespace

void keepMenusOpenAgainstLateAlt()
{
    static LateAltFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new LateAltFilter(qApp);
    qApp->installEventFilter(filter);
}

bool readOnRequestOnly(const QAccessibleEvent& e)
{
    QObject* o = e.object();
    if (!o || !o->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(o);
    switch (e.type()) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
    case QAccessible::ValueChanged:
    case QAccessible::StateChanged:
    case QAccessible::TextUpdated:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        return !w->isVisible() || (qobject_cast<QLabel*>(w) && !w->hasFocus());
    case QAccessible::TableModelChanged:
        // The rows of a list the operator is not in (the contacts, the
        // counties worked and to go, the spots) are read when it is entered.
        return !w->hasFocus();
    default:
        return false;
    }
}

QString workedItemName(const QString& item, bool worked)
{
    return item + (worked ? QStringLiteral(", worked") : QStringLiteral(", not worked"));
}

} // namespace zq
