#include "logwindow/EntryRow.h"

#include "common/EntryBox.h"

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
    return keptFromRow(key) || (!cwTyping && hold(control, key));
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

bool EntryRow::takeKeysTypedAhead()
{
    if (takingKeysTypedAhead_)
        return false;
    takingKeysTypedAhead_ = true;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    takingKeysTypedAhead_ = false;
    return true;
}

void EntryRow::watchMenus(QMenuBar& bar)
{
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
    if (!lockTimer_) {
        lockTimer_ = new QTimer(this);
        lockTimer_->setSingleShot(true);
        connect(lockTimer_, &QTimer::timeout, this, [this] { putHeldKeys(); });
    }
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

bool EntryRow::hold(QWidget* control, const QKeyEvent& key)
{
    if (!lockRemaining_ || key.type() != QEvent::KeyPress)
        return false;
    if (!held_.empty() && !putting_) {
        // Keys typed on after the lock's end go in after the held ones.
        putHeldKeys();
    }
    if (held_.empty() && !(lockRemaining_().count() > 0 && forCallBox(control, key)))
        return false;
    held_.push_back(std::make_unique<QKeyEvent>(
        key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
        key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count(), key.device()));
    waitForLockEnd();
    return true;
}

void EntryRow::waitForLockEnd()
{
    // The lock is measured on the program's clock; the timer only looks
    // again, at most a tenth of a second later.
    const auto left = std::clamp(lockRemaining_(), std::chrono::milliseconds(1),
                                 std::chrono::milliseconds(100));
    if (!lockTimer_->isActive())
        lockTimer_->start(left);
}

void EntryRow::putHeldKeys()
{
    if (held_.empty() || putting_)
        return;
    if (lockRemaining_().count() > 0) {
        waitForLockEnd();
        return;
    }
    lockTimer_->stop();
    putting_ = true;
    if (releaseLock_)
        releaseLock_();
    std::deque<std::unique_ptr<QKeyEvent>> keys = std::move(held_);
    held_.clear();
    for (auto& key : keys) {
        if (!held_.empty()) {
            // A key put in found the next duplicate: the lock holds the rest.
            held_.push_back(std::move(key));
            continue;
        }
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != &window_)
            target = &window_;
        QCoreApplication::sendEvent(target, key.get());
    }
    putting_ = false;
    if (!held_.empty())
        waitForLockEnd();
}

} // namespace zq
