#include "logwindow/EntryRow.h"

#include "common/EntryBox.h"
#include "entry/CallChecks.h"
#include "platform/Clock.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace zq {

namespace {

struct BoxMade {
    const char* name;
    int typedLimit;
};

// The row's boxes in tab order, as EntryRow::Box counts them.
constexpr std::array<BoxMade, EntryRow::BoxCount> kBoxes{{
    {"txtCall", 12},
    {"txtRSTR", 8},
    {"txtCntry", 30},
    {"txtSec", 20},
    {"txtRSTS", 3},
    {"txtPostConTime", 5},
    {"txtPostConDate", 10},
}};

// The order in which clearing empties the contact's boxes.
constexpr std::array<EntryRow::Box, EntryRow::ContactBoxCount> kClearingOrder{
    EntryRow::ReportSent, EntryRow::StateOrCountry, EntryRow::Call, EntryRow::ReportReceived,
    EntryRow::County};

bool withCommandModifier(const QKeyEvent& e)
{
    return (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

// A character of a contact: a letter, a digit, a sign; no blank.
bool isCharacter(const QKeyEvent& e)
{
    const QString text = e.text();
    return text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace();
}

// Alt (without Ctrl) with a letter or a digit: a menu's letter.
bool altLetter(const QKeyEvent& e)
{
    const auto command = e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return command == Qt::AltModifier
        && ((e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z) || (e.key() >= Qt::Key_0 && e.key() <= Qt::Key_9));
}

bool isSpaceOrEnter(const QKeyEvent& e)
{
    return e.key() == Qt::Key_Space || e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}

// A control that takes typed text of its own.
bool takesText(const QWidget& w)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(&w))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w)
        || qobject_cast<const QTextEdit*>(&w) || qobject_cast<const QPlainTextEdit*>(&w);
}

} // namespace

EntryRow::EntryRow(QWidget& window, const std::function<EntryBox*(const char*, int)>& make)
    : QObject(&window), window_(window)
{
    for (int i = 0; i < BoxCount; ++i)
        boxes_[i] = make(kBoxes[i].name, kBoxes[i].typedLimit);
    for (int i = 1; i < BoxCount; ++i)
        QWidget::setTabOrder(boxes_[i - 1], boxes_[i]);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (holds(now))
            left_ = now;
    });
    waitTimer_ = new QTimer(this);
    waitTimer_->setSingleShot(true);
    connect(waitTimer_, &QTimer::timeout, this, [this] { release(); });
}

bool EntryRow::holds(const QObject* control) const
{
    return control && std::find(boxes_.begin(), boxes_.end(), control) != boxes_.end();
}

bool EntryRow::empty() const
{
    const auto row = contactBoxes();
    return std::all_of(row.begin(), row.end(), [](const EntryBox* b) { return b->text().isEmpty(); });
}

void EntryRow::clear()
{
    for (Box b : kClearingOrder)
        boxes_[b]->clear();
}

EntryBox* EntryRow::returnBox() const
{
    if (!empty() && left_ && left_->isVisible() && left_->isEnabled())
        return static_cast<EntryBox*>(left_.data());
    return boxes_[Call];
}

EntryBox* EntryRow::nextShownBox(const EntryBox* box) const
{
    const auto at = std::find(boxes_.begin(), boxes_.end(), box);
    for (auto it = at == boxes_.end() ? at : at + 1; it != boxes_.end(); ++it)
        if ((*it)->isVisible() && (*it)->isEnabled())
            return *it;
    return nullptr;
}

// ---------------------------------------------------------------------------
// What the window puts into the row

bool EntryRow::fillFromSpot(const QString& call)
{
    return boxes_[Call]->fill(call);
}

bool EntryRow::recall(const QString& call, const QString& lastReportReceived)
{
    // As the call box takes the operator's call: a log written by hand or
    // by an older copy may hold characters that no call has.  A call of
    // which the box takes nothing is no call to recall.
    if (!boxes_[Call]->fill(call))
        return false;
    // Leaving the call box fills the exchange from the call's earlier
    // contacts, warns of a duplicate and fills the default reports.
    boxes_[County]->setFocus();
    boxes_[County]->selectAll();
    bool numeric = false;
    const double number = lastReportReceived.trimmed().toDouble(&numeric);
    if (numeric)
        boxes_[ReportReceived]->fill(QString::number(number + 1, 'g', 15));
    return true;
}

void EntryRow::fillCounty(const QString& county)
{
    boxes_[County]->fill(county);
}

void EntryRow::chooseCounty(const QString& county, const QString* homeState)
{
    boxes_[County]->fill(county);
    if (homeState) {
        boxes_[StateOrCountry]->setText(*homeState);
        boxes_[County]->setFocus();
    } else {
        boxes_[Call]->setFocus();
    }
}

void EntryRow::offerExchange(const std::optional<QString>& county,
                             const std::optional<QString>& stateOrCountry)
{
    // As the boxes take the operator's text: a log written by hand may
    // hold what no box takes.
    if (county) {
        boxes_[County]->fill(*county);
        boxes_[County]->offerText();
    }
    if (stateOrCountry) {
        boxes_[StateOrCountry]->fill(*stateOrCountry);
        boxes_[StateOrCountry]->offerText();
    }
}

void EntryRow::putLookedUpCountry(const QString& text)
{
    boxes_[StateOrCountry]->setText(text);
}

void EntryRow::offerLookedUpCountry()
{
    boxes_[StateOrCountry]->offerText();
}

void EntryRow::putState(const QString& code)
{
    boxes_[StateOrCountry]->setText(code);
}

void EntryRow::chooseStateOrCountry(const QString& text)
{
    boxes_[StateOrCountry]->setText(text);
    boxes_[StateOrCountry]->setFocus();
}

void EntryRow::putCounty(const QString& name)
{
    boxes_[County]->setText(name);
}

void EntryRow::dropCounty()
{
    boxes_[County]->clear();
}

bool EntryRow::takeBeforeWindow(QWidget* control, const QKeyEvent& key, bool cwTyping)
{
    if (delivering(&key))
        return false;
    if (keptFromRow(key))
        return true;
    if (cwTyping)
        return false;
    // While the row holds keys no shortcut runs ahead of them: the key comes
    // as a key press and waits in turn.
    if (key.type() == QEvent::ShortcutOverride)
        return !held_.empty() || rest_ != Rest::None;
    return hold(control, key);
}

bool EntryRow::keptFromRow(const QKeyEvent& key)
{
    const bool altAlone = key.key() == Qt::Key_Alt
        && (key.modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    // The menu bar takes Alt alone as it is announced, before it is pressed.
    if (key.type() == QEvent::ShortcutOverride)
        return altAlone && !empty();
    if (key.type() != QEvent::KeyPress)
        return false;
    const bool esc = key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier;
    if (menuClosedByEsc_) {
        menuClosedByEsc_ = false;
        if (esc)
            return true;
    }
    // Alt with a letter of no menu (a menu's letter runs as a shortcut and
    // never comes as a key press) types nothing.
    if (altLetter(key) && held_.empty() && rest_ == Rest::None)
        return true;
    return altAlone && !empty();
}

bool EntryRow::route(QWidget* control, const QKeyEvent& key)
{
    if (control == &window_) {
        // A key sent to the window itself: the control with the focus, if
        // any, is where the operator is.
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->window() == &window_)
            control = focus;
    }
    if (!control || holds(control) || takesText(*control) || withCommandModifier(key))
        return false;
    const bool list = qobject_cast<const QAbstractItemView*>(control) != nullptr;
    if (!isCharacter(key) && !(list && isSpaceOrEnter(key) && !empty()))
        return false;
    EntryBox* box = returnBox();
    box->setFocus(Qt::OtherFocusReason);
    // A box may pass the focus on as it gets it (the in-state county).
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != &window_)
        target = box;
    if (handOn_)
        handOn_(*target, key);
    return true;
}

void EntryRow::watchMenus(QMenuBar& bar)
{
    bar_ = &bar;
    for (QAction* a : bar.actions()) {
        if (QMenu* menu = a->menu()) {
            // Esc hides the menu, then puts the bar into its keyboard mode
            // with the focus: look once that is done.
            connect(menu, &QMenu::aboutToHide, this, [this, bar = QPointer<QMenuBar>(&bar)] {
                QMetaObject::invokeMethod(
                    this,
                    [this, bar] {
                        if (bar)
                            leaveMenuBar(*bar);
                    },
                    Qt::QueuedConnection);
            });
        }
    }
}

void EntryRow::leaveMenuBar(QMenuBar& bar)
{
    // A choice, a click elsewhere or a move to the next menu leaves the bar
    // without the focus or with a menu open.
    if (!bar.hasFocus() || QApplication::activePopupWidget())
        return;
    // The bar's own way out of its keyboard mode: the focus goes back to
    // the control that had it before.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    if (handOn_)
        handOn_(bar, esc);
    menuClosedByEsc_ = true;
    if (bar.hasFocus() || !QApplication::focusWidget())
        returnBox()->setFocus(Qt::MenuBarFocusReason);
}

void EntryRow::setDuplicateLock(std::function<std::chrono::milliseconds()> remaining,
                                std::function<void()> release)
{
    lockRemaining_ = std::move(remaining);
    releaseLock_ = std::move(release);
}

bool EntryRow::lockRunning() const
{
    return lockRemaining_ && lockRemaining_().count() > 0;
}

bool EntryRow::forCallBox(QWidget* control, const QKeyEvent& key) const
{
    if (withCommandModifier(key) || key.key() == Qt::Key_Escape || key.text().isEmpty())
        return false;
    const QChar c = key.text().at(0);
    if (c == u'\'' || c == u'"')
        return false; // the window drops them
    if (control == &window_) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->window() == &window_)
            control = focus;
    }
    if (control == boxes_[Call])
        return true;
    // A character typed off the row goes into the call box while the row
    // is empty.
    return control && control != &window_ && !holds(control) && !takesText(*control)
        && isCharacter(key) && returnBox() == boxes_[Call];
}

namespace {
bool typedForARow(const QKeyEvent& k);
} // namespace

bool EntryRow::hold(QWidget* control, const QKeyEvent& key)
{
    if (key.type() != QEvent::KeyPress)
        return false;
    // The rest of a duplicate is typed on at once: a first key after the
    // lock is over is the operator's anew, and so is a key of no row (Esc,
    // a command, a function key).
    if (held_.empty() && rest_ == Rest::Deciding
        && (!lockRunning() || !typedForARow(key))) {
        rest_ = Rest::None;
        watchClicks();
    }
    if (held_.empty() && rest_ == Rest::None && !(lockRunning() && forCallBox(control, key)))
        return false;
    held_.push_back({std::unique_ptr<QEvent>(key.clone()), {}, clock().steadyNow()});
    release();
    return true;
}

void EntryRow::takeEarlyKey(const QKeyEvent& key)
{
    // It waits in turn until the log window is the operator's again (its
    // boxes handle their keys and focus only there).
    held_.push_back({std::unique_ptr<QEvent>(key.clone()), {}, clock().steadyNow(), true});
    release();
}

void EntryRow::inTurn(std::function<void()> act)
{
    // Posted: the keys and clicks already waiting for the program come
    // first, as they came first.
    QMetaObject::invokeMethod(
        this,
        [this, act = std::move(act)]() mutable {
            held_.push_back({nullptr, std::move(act), clock().steadyNow()});
            release();
        },
        Qt::QueuedConnection);
}

bool EntryRow::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease
        && t != QEvent::MouseButtonDblClick)
        return false;
    if (watched != window_.windowHandle() || delivering(e))
        return false;
    if (held_.empty()) {
        // A click ends the rest of a duplicate: what is typed after it is
        // the operator's anew.
        rest_ = Rest::None;
        watchClicks();
        return false;
    }
    held_.push_back({std::unique_ptr<QEvent>(e->clone()), {}, clock().steadyNow()});
    release();
    return true;
}

bool EntryRow::delivering(const QEvent* e) const
{
    return std::find(delivering_.begin(), delivering_.end(), e) != delivering_.end();
}

void EntryRow::watchClicks()
{
    const bool watch = !held_.empty() || rest_ != Rest::None;
    if (watch == watchingClicks_)
        return;
    watchingClicks_ = watch;
    if (watch)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void EntryRow::waitToRelease()
{
    // The lock and a pause are measured on the program's clock; the timer
    // only looks again, at most a tenth of a second later.
    const auto left = std::clamp(lockRemaining_ ? lockRemaining_() : std::chrono::milliseconds(100),
                                 std::chrono::milliseconds(1), std::chrono::milliseconds(100));
    if (!waitTimer_->isActive())
        waitTimer_->start(left);
}

void EntryRow::release()
{
    while (!held_.empty() && acting_ == 0) {
        if (lockRunning()) {
            waitToRelease();
            break;
        }
        if (releaseLock_)
            releaseLock_();
        if (rest_ != Rest::None && !settleRest()) {
            waitToRelease();
            break;
        }
        if (held_.empty())
            break;
        if (held_.front().early && QApplication::activeWindow() != &window_) {
            waitToRelease();
            break;
        }
        Waiting next = std::move(held_.front());
        held_.pop_front();
        deliver(next);
    }
    watchClicks();
}

void EntryRow::startRestOfDuplicate()
{
    rest_ = Rest::Deciding;
    restLastKey_.reset();
    watchClicks();
}

namespace {

// Keys typed longer apart than this after a duplicate are not one row's.
constexpr std::chrono::milliseconds kRestPause{1000};

const QKeyEvent* keyOf(const QEvent* e)
{
    return e && e->type() == QEvent::KeyPress ? static_cast<const QKeyEvent*>(e) : nullptr;
}

bool isEnter(const QKeyEvent& k)
{
    return k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter;
}

// A key typed for a box of a row: a character, a blank, Tab, Backspace or
// Enter, with no command modifier.
bool typedForARow(const QKeyEvent& k)
{
    if (withCommandModifier(k))
        return false;
    return isCharacter(k) || isSpaceOrEnter(k) || k.key() == Qt::Key_Tab
        || k.key() == Qt::Key_Backspace;
}

} // namespace

bool EntryRow::settleRest()
{
    while (rest_ != Rest::None && !held_.empty()) {
        if (rest_ == Rest::Dropping) {
            const Waiting& w = held_.front();
            const QKeyEvent* key = keyOf(w.event.get());
            // A pause, a click or a key of no row (Esc, a command) ends the
            // rest; it goes on.
            if (!key || !typedForARow(*key) || (restLastKey_ && w.at - *restLastKey_ > kRestPause)) {
                rest_ = Rest::None;
                break;
            }
            restLastKey_ = w.at;
            if (isEnter(*key))
                rest_ = Rest::None;
            held_.pop_front();
            continue;
        }
        // The first word typed on: a call begins a new contact, anything
        // else is the duplicate's exchange.
        QString word;
        std::optional<bool> call;
        bool ended = false;
        bool rowKeyEnded = false;
        auto last = restLastKey_;
        size_t i = 0;
        for (; i < held_.size(); ++i) {
            const Waiting& w = held_[i];
            const QKeyEvent* key = keyOf(w.event.get());
            if (key && last && w.at - *last > kRestPause) {
                // A pause: what came before it was the duplicate's; what
                // comes after is the operator's anew.
                held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(i));
                rest_ = Rest::None;
                return true;
            }
            if (key)
                last = w.at;
            if (key && !withCommandModifier(*key) && key->key() == Qt::Key_Backspace) {
                word.chop(1);
                continue;
            }
            if (key && !withCommandModifier(*key) && isCharacter(*key)) {
                word += key->text();
                call = beginsACall(word, false);
                if (call)
                    break;
                continue;
            }
            ended = true;
            rowKeyEnded = key && typedForARow(*key);
            break;
        }
        if (!call) {
            if (!ended) {
                if (last && clock().steadyNow() - *last > kRestPause) {
                    held_.clear();
                    rest_ = Rest::None;
                    return true;
                }
                return false;
            }
            // Ended by a blank, Tab or Enter: an empty word is the rest's
            // too; ended by anything else (Esc, a command, a click), the
            // rest is over.
            call = word.isEmpty() ? std::optional<bool>(!rowKeyEnded) : beginsACall(word, true);
        }
        rest_ = *call ? Rest::None : Rest::Dropping;
    }
    return true;
}

void EntryRow::deliver(Waiting& w)
{
    if (w.act) {
        ++acting_;
        w.act();
        --acting_;
        return;
    }
    QEvent* e = w.event.get();
    delivering_.push_back(e);
    if (const QKeyEvent* key = keyOf(e)) {
        if (altLetter(*key)) {
            runMnemonic(*key);
        } else {
            // Where the platform delivers a key now: the open menu, else the
            // control with the focus, else the window.
            QWidget* target = QApplication::activePopupWidget();
            if (!target) {
                target = QApplication::focusWidget();
                if (!target || target->window() != &window_)
                    target = window_.focusWidget();
                if (!target)
                    target = &window_;
            }
            QCoreApplication::sendEvent(target, e);
        }
    } else if (QWindow* handle = window_.windowHandle()) {
        QCoreApplication::sendEvent(handle, e);
    }
    delivering_.pop_back();
}

void EntryRow::runMnemonic(const QKeyEvent& key)
{
    if (!bar_)
        return;
    const QKeySequence typed(QKeyCombination(Qt::AltModifier, Qt::Key(key.key())));
    for (QAction* a : bar_->actions()) {
        if (!a->isVisible() || !a->isEnabled() || QKeySequence::mnemonic(a->text()) != typed)
            continue;
        QMenu* menu = a->menu();
        if (!menu) {
            a->trigger();
            return;
        }
        // As the letter opens it: the menu with its first command lit.
        bar_->setActiveAction(a);
        for (QAction* item : menu->actions()) {
            if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
                menu->setActiveAction(item);
                break;
            }
        }
        return;
    }
}

} // namespace zq
