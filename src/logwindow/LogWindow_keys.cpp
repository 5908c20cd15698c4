// The log window's keys for the whole window, whatever control has the
// focus: Ctrl shortcuts to the tool windows, the function keys of the voice
// and CW keyers, the CW speed on the arrow keys, keyboard-CW mode on F12,
// Esc, and the quote characters, which are dropped.  Any key ends an
// automatic repeat of the F1 message.  A key the handlers leave at a
// control outside the entry row is offered to the row's route.

#include "logwindow/LogWindow.h"
#include "logwindow/EntryRow.h"

#include "common/EntryBox.h"
#include "common/EventOnItsWay.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "common/KeyCodes.h"
#include "common/ModalShow.h"
#include "common/WindowRegistry.h"
#include "entry/TextCompare.h"
#include "keying/CWFrm.h"
#include "keying/CwKeyer.h"
#include "keying/KeyingState.h"
#include "keying/PhoneFrm.h"
#include "keying/VoiceKeyer.h"
#include "logstore/CountyTable.h"
#include "logstore/StationSettings.h"
#include "rig/frmRigTune.h"
#include "spots/PacketSpotfrm.h"

#include <QMenuBar>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace zq {

namespace {

const QColor kKeyboardCwColour(255, 255, 192);

bool isMode(const char* mode)
{
    return sameText(StationSettings::instance().CurrentMode, QString::fromLatin1(mode));
}

// Shows a modeless tool window in its normal state.
void showInNormalState(QWidget& w)
{
    w.setWindowState(w.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    w.show();
}

} // namespace

// Passes each key event to the window's handlers before the control that
// has the focus; a key or character they consume goes no further.  Qt
// delivers a key and its character as one event, so a key pressed with Ctrl
// consumes its own character and nothing after it.
//
// The filter watches the window and its controls.  A key its control does
// not take travels on up to the window, where the filter sees the same event
// again: it was handled at its control and is let through, whatever the
// handlers did to the focus meanwhile (a message box or a modal window takes
// it away, and it comes back later).  A key sent to the window itself is
// handled there.
//
// A key the window's handlers leave at a control outside the entry row
// (or at the window itself) is offered to the entry row's route (`toRow`),
// which takes the characters of a contact there, however the control got
// the focus.
class LogWindowKeyPreview final : public QObject {
public:
    LogWindowKeyPreview(LogWindow* w, std::function<bool(QWidget*, const QKeyEvent&)> toRow)
        : QObject(w), window_(w), toRow_(std::move(toRow))
    {
    }

    // Sends `key` (seen by the handlers already) to `control`: it passes
    // this preview at the control and on its way up unhandled.
    void handOn(QWidget& control, const QKeyEvent& key)
    {
        QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                       key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                       key.isAutoRepeat(), key.count(), key.device());
        const QEvent* before = handedOn_;
        handedOn_ = &copy;
        QCoreApplication::sendEvent(&control, &copy);
        handedOn_ = before;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::ShortcutOverride) {
            if (!watched->isWidgetType()
                || !window_->entryRow().takeBeforeWindow(static_cast<QWidget*>(watched),
                                                         *static_cast<QKeyEvent*>(e), typingCw()))
                return false;
            e->accept();
            return true;
        }
        if (e->type() != QEvent::KeyPress || e == handedOn_)
            return false;
        if (handled_.is(e) && isAbove(watched, handled_.at())) {
            // On its way up from the control that had it: its last stop is
            // the window.
            if (watched == window_)
                handled_.forget();
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(e);
        // The row's keys kept from the menus, and those the duplicate lock
        // holds (keyboard CW takes typed keys at once).
        if (watched->isWidgetType()
            && window_->entryRow().takeBeforeWindow(static_cast<QWidget*>(watched), *key,
                                                    typingCw())) {
            e->accept();
            return true;
        }
        bool consumed = handle(key);
        if (!consumed && watched->isWidgetType())
            consumed = toRow_(static_cast<QWidget*>(watched), *key);
        if (consumed)
            e->accept();
        else if (watched != window_)
            handled_.remember(e, watched); // for the rest of its way up
        return consumed;
    }

private:
    static bool typingCw()
    {
        return KeyingState::instance().KeyboardCwMode == 1 && isMode("CW");
    }

    // Runs the window's handlers; true when they consumed the key.
    bool handle(QKeyEvent* ke)
    {
        int code = keyDownCode(ke);
        int shift = shiftState(ke);
        const int pressed = code;
        window_->Form_KeyDown(code, shift);
        bool consumed = pressed != 0 && code == 0;
        // A paste key or select all is the field's editing command, not a
        // character the Ctrl handling could consume.
        if (!consumed && !isBoxEditingKey(ke)) {
            int ascii = keyPressCode(ke);
            if (ascii != 0) {
                window_->Form_KeyPress(ascii);
                consumed = ascii == 0;
            }
        }
        window_->CtrlKeyHandled = 0;
        return consumed;
    }

    // True when `w` is a parent widget, near or far, of `control`.
    static bool isAbove(const QObject* w, const QObject* control)
    {
        for (const QObject* p = control ? control->parent() : nullptr; p; p = p->parent())
            if (p == w)
                return true;
        return false;
    }

    LogWindow* window_;
    std::function<bool(QWidget*, const QKeyEvent&)> toRow_;
    // The event handled at a control, while it may still be on its way up.
    EventOnItsWay handled_{this};
    // The key being handed on to a control.
    const QEvent* handedOn_ = nullptr;
};

void LogWindow::installKeyPreview()
{
    auto* preview = new LogWindowKeyPreview(this, [this](QWidget* control, const QKeyEvent& key) {
        return entryRow_->route(control, key);
    });
    keyPreview_ = preview;
    installEventFilter(preview);
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->window() == this && child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(preview);
    }
    entryRow_->setHandOn([this](QWidget& control, const QKeyEvent& key) { handKeyOn(control, key); });
    entryRow_->watchMenus(*menuBar());
    // Keys typed before a question or a window over this one could be read
    // are the row's.
    setEarlyKeyTaker([self = QPointer<LogWindow>(this)](const QKeyEvent& key) {
        if (!self || !self->isVisible())
            return false;
        self->entryRow_->takeEarlyKey(key);
        return true;
    });
}

void LogWindow::handKeyOn(QWidget& control, const QKeyEvent& key)
{
    keyPreview_->handOn(control, key);
}

void LogWindow::Form_KeyDown(int& keyCode, int& shift)
{
    KeyingState& ks = KeyingState::instance();

    // Ctrl shortcuts.
    if (shift == shiftmask::Ctrl) {
        // Ctrl itself (or another modifier) types no character to consume.
        if (keyCode != vk::Control && keyCode != vk::Shift && keyCode != vk::Menu)
            CtrlKeyHandled = 1;
        QDir::setCurrent(Folders::instance().WorkingDirectory);
        bool opened = true;
        switch (keyCode) {
        case 'B': mnuSpectrumMap_Click(); break;
        case 'C':
        case 'S': showInNormalState(DefaultInstance<CWFrm>()); break;
        case 'D': showInNormalState(DefaultInstance<PacketSpotfrm>()); break;
        case 'F': mnuPrivileges_Click(); break;
        case 'G':
            showModal(DefaultInstance<frmRigTune>());
            WindowRegistry::unload<frmRigTune>();
            break;
        case 'P': showInNormalState(DefaultInstance<PhoneFrm>()); break;
        case 'R': mnuRigInterface_Click(); break;
        default: opened = false; break;
        }
        if (opened) {
            keyCode = 0;
            CtrlKeyHandled = 0; // the consumed key brings no character
            return;
        }
    }

    // Any other key ends an automatic repeat.
    if (CwKeyer::instance().repeatActive())
        CwKeyer::instance().endRepeat();
    if (VoiceKeyer::instance().repeatActive())
        VoiceKeyer::instance().endRepeat();

    if (isMode("PH")) {
        if (keyCode == vk::F10)
            keyCode = 0;
        else if (keyCode >= vk::F1 && keyCode <= vk::F9)
            VoiceKeyer::instance().FKeyPhone(keyCode);
        return;
    }
    if (!isMode("CW") || ks.CwKeyingMethod == 0)
        return;

    if (keyCode == vk::Down || keyCode == vk::Up) {
        CwKeyer& cw = CwKeyer::instance();
        if (keyCode == vk::Down)
            cw.speedDown();
        else
            cw.speedUp();
        showRowMessage(cw.speed() + QStringLiteral(" WPM"));
        keyCode = 0;
        return;
    }
    if (keyCode < vk::F1 || keyCode > vk::F12)
        return;
    if (keyCode == vk::F10)
        keyCode = 124;
    if (keyCode != vk::F12) {
        CwKeyer::instance().FKeyCW(keyCode);
        return;
    }

    // F12: keyboard-CW mode on or off.
    lblDialog->setAutoFillBackground(true);
    QPalette p = lblDialog->palette();
    if (ks.KeyboardCwMode == 0) {
        ks.KeyboardCwMode = 1;
        showRowMessage(variant() == Variant::OutOfState
                           ? QStringLiteral("Keyboard CW mode is ON!  Press F12 to exit.")
                           : QStringLiteral("Press F12 to exit keyboard CW mode."));
        p.setColor(QPalette::Window, kKeyboardCwColour);
        lblDialog->setPalette(p);
    } else {
        ks.KeyboardCwMode = 0;
        showRowMessage(QString());
        setDialogRed(false);
    }
}

void LogWindow::Form_KeyPress(int& keyAscii)
{
    KeyingState& ks = KeyingState::instance();
    CwKeyer& cw = CwKeyer::instance();

    if (CtrlKeyHandled == 1) {
        CtrlKeyHandled = 0;
        keyAscii = 0;
        return;
    }
    if (keyAscii == vk::Escape && isMode("PH")) {
        VoiceKeyer& voice = VoiceKeyer::instance();
        if (voice.isPlaying()) {
            voice.stop();
            keyAscii = 0;
            return;
        }
    }
    if (keyAscii == '\'' || keyAscii == '"') {
        keyAscii = 0;
        return;
    }
    if (keyAscii == vk::Escape && ks.CwKeyingMethod == 5 && ks.WinKeyerOpen != 0) {
        if (cw.readWinKeyerStatus() > 0) {
            cw.stopWinKeyer();
            keyAscii = 0;
            return;
        }
    }
    if (keyAscii == vk::Escape) {
        if (!cw.sendingBusy())
            ClearEntry();
        else
            cw.clearSendBuffer(); // keying stops after the current character
        keyAscii = 0;
        return;
    }
    if (ks.WinKeyerOpen != 0)
        cw.readWinKeyerStatus();
    if (keyAscii == vk::Back && ks.KeyboardCwMode == 1 && ks.WinKeyerStatus > 0) {
        cw.winKeyerBackspace();
        keyAscii = 0;
        return;
    }
    if (keyAscii == vk::Back && cw.sendingBusy() && ks.KeyboardCwMode == 1
        && cw.takeBackLastCharacter()) {
        keyAscii = 0;
        return;
    }
    if (isMode("CW") && ks.KeyboardCwMode == 1) {
        UpperKey(keyAscii);
        if (keyAscii != 0)
            cw.appendToSendBuffer(QString(QChar(keyAscii)));
        keyAscii = 0;
        if (!cw.sendingBusy())
            cw.LoopThroughCWBuffer();
    }
}

} // namespace zq
