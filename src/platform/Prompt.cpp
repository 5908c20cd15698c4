/*
 * Shows message boxes, text prompts, file dialogs and colour dialogs through one replaceable
 * Prompt. prompt() makes a QtPrompt on first use unless setPrompt has put another in place, such
 * as ScriptedPrompt, which records each call and answers from queues. Each Qt dialog goes through
 * runDialog, which runs it under an InnerLoop of its parent and an EarlyKeys filter that hands
 * keys typed in its first moments to the early-key taker. The message box on show is kept in
 * shownBox so that withdrawQuestion can close it from outside, and setDialogRoom replaces the
 * screen area that dialogs are placed within.
 */
#include "platform/Prompt.h"

#include "platform/Clock.h"
#include "platform/InnerLoop.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

namespace zq {

namespace {
std::unique_ptr<Prompt>& slot()
{
    static std::unique_ptr<Prompt> p;
    return p;
}

// The next scripted answer, or `fallback` when none is left.
template <class T>
T takeNext(std::deque<T>& answers, T fallback)
{
    if (answers.empty())
        return fallback;
    T a = std::move(answers.front());
    answers.pop_front();
    return a;
}
} // namespace

Prompt& prompt()
{
    auto& p = slot();
    // Made on first use; after setPrompt(nullptr) the next call makes a fresh QtPrompt.
    if (!p)
        p = std::make_unique<QtPrompt>();
    return *p;
}

std::unique_ptr<Prompt> setPrompt(std::unique_ptr<Prompt> p)
{
    // The replaced prompt is handed back so that the caller can put it back later with another
    // setPrompt.
    auto old = std::move(slot());
    slot() = std::move(p);
    return old;
}

namespace {

std::function<QRect(const QWidget&)>& roomSource()
{
    static std::function<QRect(const QWidget&)> room;
    return room;
}

QRect roomFor(const QWidget& dialog)
{
    // An installed room source wins over the screen. With neither the dialog's screen nor a
    // primary screen, the room is an invalid rectangle, which placeInRoom and inputDialog take as
    // no limit.
    if (roomSource())
        return roomSource()(dialog);
    const QScreen* s = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

// Centred over its parent window, or in the room without one, and moved
// inside the room where that falls outside.
void placeInRoom(QDialog& dialog)
{
    const QRect room = roomFor(dialog);
    if (!room.isValid())
        return;
    dialog.adjustSize();
    QRect r(QPoint(0, 0), dialog.size());
    const QWidget* parent = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    r.moveCenter(parent && parent->isVisible() ? parent->geometry().center() : room.center());
    // Clamped so that the right edge stays in the room, then the left. With room left 0 and right
    // 1919, a 400-wide dialog centred at x 1900 would start at 1700, and is pulled to 1919 - 400 +
    // 1 = 1520. A dialog wider than the room starts at the room's left edge.
    r.moveLeft(std::max(room.left(), std::min(r.left(), room.right() - r.width() + 1)));
    r.moveTop(std::max(room.top(), std::min(r.top(), room.bottom() - r.height() + 1)));
    dialog.move(r.topLeft());
}

std::function<bool(const QKeyEvent&)>& earlyKeyTaker()
{
    static std::function<bool(const QKeyEvent&)> taker;
    return taker;
}

QPointer<QMessageBox>& shownBox()
{
    static QPointer<QMessageBox> box;
    return box;
}

// Runs a dialog as an inner loop of its parent window: what exec returned,
// or nothing when the dialog was left from outside or never shown because
// the program ends.  The keys typed before it could be read are not its.
std::optional<int> runDialog(QDialog& dialog, const std::function<void()>& leave)
{
    EarlyKeys early(dialog);
    InnerLoop loop(dialog.parentWidget(), leave);
    // Checked before exec so that a dialog whose loop was already left is never shown. It is
    // checked again after, so that the result of a dialog closed from outside is not taken as the
    // operator's.
    if (loop.left())
        return std::nullopt;
    const int result = dialog.exec();
    if (loop.left())
        return std::nullopt;
    return result;
}

MsgAnswer closeAnswer(MsgButtons buttons)
{
    // The answer of a box left without one of its buttons: Ok for the Ok box, No for Yes/No, and
    // Cancel for each set that has a Cancel.
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
    }
}

} // namespace

void setEarlyKeyTaker(std::function<bool(const QKeyEvent&)> taker)
{
    earlyKeyTaker() = std::move(taker);
}

EarlyKeys::EarlyKeys(QWidget& window) : QObject(&window), window_(&window)
{
    // The window's own filter sees its Show event, which arms the watch when the window is shown
    // later; a window that is already visible is armed at once, from now.
    window.installEventFilter(this);
    if (window.isVisible()) {
        shownAt_ = clock().steadyNow();
        arm(true);
    }
}

EarlyKeys::~EarlyKeys()
{
    arm(false);
}

void EarlyKeys::arm(bool on)
{
    if (on == armed_)
        return;
    // The guard keeps the application-wide filter installed once while armed and removed once when
    // disarmed, so the destructor can disarm whatever the state.
    armed_ = on;
    // Keys go to the control with the focus: while armed, every event is
    // looked at for the window's keys.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool EarlyKeys::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == window_ && e->type() == QEvent::Show) {
        shownAt_ = clock().steadyNow();
        arm(true);
        return false;
    }
    if (!armed_)
        return false;
    const QEvent::Type t = e->type();
    if (t != QEvent::KeyPress && t != QEvent::ShortcutOverride && t != QEvent::KeyRelease)
        return false;
    // Each show restarts the reaction time. The first key after ReactionTime, or after the window
    // has gone, disarms the watch until the next show and is handled as usual.
    if (!window_ || clock().steadyNow() - shownAt_ >= ReactionTime) {
        arm(false);
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    // Keys of other windows pass untouched, and so does every key when no taker is set.
    if (!w || w->window() != window_ || !earlyKeyTaker())
        return false;
    // Read before it could be seen: no shortcut of the window runs, and the
    // key goes where it was typed.
    if (t == QEvent::KeyPress && !earlyKeyTaker()(*static_cast<QKeyEvent*>(e)))
        return false;
    // A press that the taker took is eaten, and so is every ShortcutOverride and release in this
    // window while armed; a press that the taker declines still reaches its widget.
    e->accept();
    return true;
}

void withdrawQuestion(MsgAnswer answer)
{
    QMessageBox* box = shownBox();
    // shownBox is a QPointer, so a box destroyed meanwhile reads as none and nothing is done.
    if (!box)
        return;
    switch (answer) {
    case MsgAnswer::Ok: box->done(QMessageBox::Ok); break;
    case MsgAnswer::Yes: box->done(QMessageBox::Yes); break;
    case MsgAnswer::No: box->done(QMessageBox::No); break;
    case MsgAnswer::Retry: box->done(QMessageBox::Retry); break;
    case MsgAnswer::Cancel: box->done(QMessageBox::Cancel); break;
    }
}

void setDialogRoom(std::function<QRect(const QWidget& dialog)> room)
{
    roomSource() = std::move(room);
}

MsgAnswer QtPrompt::message(const QString& text, const QString& title, MsgButtons buttons,
                            MsgIcon icon)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MsgButtons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    }
    // The previous box is saved and put back after. With one box shown over another,
    // withdrawQuestion closes the top one, then the one below once the top has gone.
    QPointer<QMessageBox> before = shownBox();
    shownBox() = &box;
    // When the loop is left from outside, the box is closed as with Cancel; runDialog then gives
    // nothing, and closeAnswer picks the answer.
    const std::optional<int> pressed = runDialog(box, [&box] { box.done(QMessageBox::Cancel); });
    shownBox() = before;
    if (!pressed)
        return closeAnswer(buttons);
    switch (*pressed) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return closeAnswer(buttons);
    }
}

std::unique_ptr<QInputDialog> QtPrompt::inputDialog(QWidget* parent, const QString& promptText,
                                                    const QString& title,
                                                    const QString& defaultAnswer)
{
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setWindowTitle(title);
    dialog->setLabelText(promptText);
    dialog->setTextValue(defaultAnswer);
    dialog->setInputMode(QInputDialog::TextInput);
    // The answer box is read by the box's short title; the question, often
    // a paragraph, is read as its description.
    if (auto* box = dialog->findChild<QLineEdit*>()) {
        box->setAccessibleName(title);
        box->setAccessibleDescription(promptText);
    }
    if (auto* label = dialog->findChild<QLabel*>()) {
        // A prompt wider than the room wraps; a short one stays one line.
        const QRect room = roomFor(*dialog);
        QMargins m;
        if (dialog->layout())
            m = dialog->layout()->contentsMargins();
        label->setWordWrap(true);
        // Example: a room 1000 wide with margins of 11 on each side lets the label be 978 wide;
        // the limit is never under 80.
        if (room.isValid())
            label->setMaximumWidth(std::max(80, room.width() - m.left() - m.right()));
    }
    placeInRoom(*dialog);
    // The caller owns the dialog and reads its textValue before destroying it.
    return dialog;
}

QString QtPrompt::input(const QString& promptText, const QString& title,
                        const QString& defaultAnswer)
{
    auto dialog = inputDialog(QApplication::activeWindow(), promptText, title, defaultAnswer);
    QInputDialog* d = dialog.get();
    // runDialog gives an optional; an empty one, from a loop left from outside, compares unequal
    // to Accepted, so it also gives "".
    if (runDialog(*d, [d] { d->reject(); }) != QDialog::Accepted)
        return QString();
    return d->textValue();
}

namespace {
QString runFileDialog(QFileDialog& dialog)
{
    if (runDialog(dialog, [&dialog] { dialog.reject(); }) != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}
} // namespace

QString QtPrompt::openFile(const QString& title, const QString& initialPath, const QString& filter)
{
    QFileDialog dialog(QApplication::activeWindow(), title, initialPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile accepts only a path that is there, while saveFile's AnyFile takes a new name
    // too.
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog);
}

QString QtPrompt::saveFile(const QString& title, const QString& initialPath, const QString& filter,
                           bool confirmOverwrite)
{
    QFileDialog dialog(QApplication::activeWindow(), title, initialPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return runFileDialog(dialog);
}

std::optional<QColor> QtPrompt::chooseColor(const QColor& initial, const QString& title)
{
    QColorDialog dialog(initial, QApplication::activeWindow());
    dialog.setWindowTitle(title);
    if (runDialog(dialog, [&dialog] { dialog.reject(); }) != QDialog::Accepted)
        return std::nullopt;
    const QColor c = dialog.selectedColor();
    if (!c.isValid())
        return std::nullopt;
    return c;
}

void QtPrompt::beep()
{
    QApplication::beep();
}

std::vector<ScriptedPrompt::Call> ScriptedPrompt::callsOf(Kind k) const
{
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.kind == k)
            out.push_back(c);
    return out;
}

int ScriptedPrompt::beeps() const
{
    return static_cast<int>(callsOf(Kind::Beep).size());
}

QStringList ScriptedPrompt::messageTexts() const
{
    QStringList out;
    for (const auto& c : callsOf(Kind::Message))
        out << c.text;
    return out;
}

QStringList ScriptedPrompt::messageTitles() const
{
    QStringList out;
    for (const auto& c : callsOf(Kind::Message))
        out << c.title;
    return out;
}

void ScriptedPrompt::clear()
{
    calls_.clear();
    messages_.clear();
    inputs_.clear();
    files_.clear();
    colors_.clear();
}

MsgAnswer ScriptedPrompt::message(const QString& text, const QString& title, MsgButtons buttons,
                                  MsgIcon icon)
{
    // Each call is recorded in order, whether or not an answer is scripted for it.
    calls_.push_back({Kind::Message, text, title, QString(), buttons, QString(), false});
    MsgAnswer first = MsgAnswer::Ok;
    if (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel)
        first = MsgAnswer::Yes;
    else if (buttons == MsgButtons::RetryCancel)
        first = MsgAnswer::Retry;
    // messages_ holds optional answers. With none left, the box's first button answers: Yes for
    // Yes/No and Yes/No/Cancel, Retry for Retry/Cancel, and Ok for the rest. A scripted empty
    // entry shows the real box through a QtPrompt.
    const std::optional<MsgAnswer> scripted = takeNext(messages_, std::optional<MsgAnswer>(first));
    if (!scripted)
        return QtPrompt().message(text, title, buttons, icon);
    return *scripted;
}

QString ScriptedPrompt::input(const QString& promptText, const QString& title,
                              const QString& defaultAnswer)
{
    calls_.push_back({Kind::Input, promptText, title, defaultAnswer, MsgButtons::Ok, QString(), false});
    // An empty queue and a scripted empty entry both answer "", as a cancelled prompt does.
    return takeNext(inputs_, std::optional<QString>()).value_or(QString());
}

QString ScriptedPrompt::openFile(const QString& title, const QString& initialPath,
                                 const QString& filter)
{
    // The initial path is recorded where a message keeps its text, and the filter in its own
    // field. openFile and saveFile take answers from the one queue files_, in call order.
    calls_.push_back({Kind::OpenFile, initialPath, title, QString(), MsgButtons::Ok, filter, false});
    return takeNext(files_, QString());
}

QString ScriptedPrompt::saveFile(const QString& title, const QString& initialPath,
                                 const QString& filter, bool confirmOverwrite)
{
    calls_.push_back(
        {Kind::SaveFile, initialPath, title, QString(), MsgButtons::Ok, filter, confirmOverwrite});
    return takeNext(files_, QString());
}

std::optional<QColor> ScriptedPrompt::chooseColor(const QColor& initial, const QString& title)
{
    // The initial colour is recorded as its name, in the form "#rrggbb"; with no colour left in
    // the queue, the answer is nothing, as from a cancel.
    calls_.push_back({Kind::Color, initial.name(), title, QString(), MsgButtons::Ok, QString(), false});
    return takeNext(colors_, std::optional<QColor>());
}

void ScriptedPrompt::beep()
{
    calls_.push_back({Kind::Beep, QString(), QString(), QString(), MsgButtons::Ok, QString(), false});
}

} // namespace zq
