#include "app/StartProgram.h"

#include "common/ButtonKeys.h"
#include "common/FocusRow.h"
#include "common/LogWindowLink.h"
#include "common/ScreenReader.h"
#include "common/OperatorChoice.h"
#include "common/ProgramEnd.h"
#include "common/TextBoxAccessibility.h"
#include "common/WindowFit.h"
#include "common/WindowRegistry.h"
#include "keying/CwKeyer.h"
#include "logwindow/LogWindow.h"
#include "platform/EndSignals.h"
#include "platform/ContestFiles.h"
#include "platform/InnerLoop.h"
#include "platform/LogFileLock.h"
#include "platform/KeyingPorts.h"
#include "platform/WaveDevice.h"
#include "platform/WinKeyer.h"
#include "startup/Station.h"
#include "startup/frmSplash.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace zq {

namespace {
// The station of this run, when startProgram made it.
std::unique_ptr<Station>& programStation()
{
    static std::unique_ptr<Station> station;
    return station;
}
} // namespace

bool startProgram()
{
    // The devices' services come first, before any window, once a run.
    if (!Station::current())
        programStation() = std::make_unique<Station>();
    installOperatorChoiceAccessibility();
    installEnterPressesFocusedButton();
    installFocusRowRule();
    fitPromptDialogsToScreen();
    frmSplash& splash = DefaultInstance<frmSplash>();
    splash.Form_Load();
    splash.show();
    splash.Command1->setFocus();
    return true;
}

namespace {
// The end came through endProgramInOrder (an end signal): the windows are
// left as Exit leaves the log window.
bool& endedInOrder()
{
    static bool inOrder = false;
    return inOrder;
}
} // namespace

void endProgramInOrder()
{
    static bool ending = false;
    if (ending)
        return;
    ending = true;
    endedInOrder() = true;
    // Flagged first: a handler that returns from a question writes nothing
    // from its answer, and a keying drain stops at once instead of keying on.
    flagProgramEnd();
    CwKeyer::instance().clearSendBuffer();
    // Every question, dialog, modal window, prompt hold and keyed message
    // is left as its Cancel would leave it, and none starts any more.
    InnerLoop::leaveAllForGood();
    // Quitting makes every running event loop return, the outermost last,
    // so the handlers below them return too; the rest runs after that.
    endProgram();
}

void stopTransmitting()
{
    // Nothing more is keyed or played: a keyed message was stopped with the
    // inner loops, what is left of its text goes, and every playback stops.
    CwKeyer::instance().clearSendBuffer();
    WaveDevice::stopAll();
    // The WinKeyer keys what it holds on its own: its buffer is cleared
    // before its link closes.
    if (WinKeyerLink::instance().isOpen())
        wk_clearbuf();
    // Every line raised goes down, every keying port is let go, and the
    // WinKeyer's link closes with its close bytes.
    KeyingPorts::instance().releaseAll();
}

void finishProgramEnd()
{
    stopTransmitting();
    // Work held for after a prompt hold and the hand-over of a "!" the
    // keyer reached were handed to the event loop before the end: they run
    // now, while their windows are still there, so the contact is logged.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // Whatever that work started keys nothing either.
    stopTransmitting();
    if (endedInOrder()) {
        QList<QPointer<LogWindow>> logWindows;
        for (bool outOfState : {false, true})
            if (ActiveLogWindow* w = LoadedLogWindow(outOfState))
                logWindows.append(&w->logWindow());
        WindowRegistry::unloadAll();
        // The log window ends as its Exit command does: the operating time
        // and preferences saved, no backup.
        for (const QPointer<LogWindow>& w : logWindows)
            if (w)
                w->saveOperatingTime();
    }
    // The unloaded windows go now, with whatever they still hold.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int runProgram(int argc, char** argv, const std::function<void()>& started)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brelvox_Software"));
    QApplication::setApplicationName(QStringLiteral("Carvonia"));
    QApplication::setQuitOnLastWindowClosed(false);
    followFocusForScreenReaders();
    keepMenusOpenAgainstLateAlt();
    // Before any window: every text box reads through our own interface.
    installTextBoxAccessibility();

    const QString folder = QDir::currentPath();
    LogFileLock logLock(folder);
    if (!logLock.take())
        return 1;
    // Only now: a refused copy leaves the running one's alone.  The
    // contest's files may be links into other folders, where their
    // rewrites make their temporary files.
    removeStaleTemporaryFilesOfContestFiles(folder);

    installEndSignalHandlers([](int) { endProgramInOrder(); });
    int code = 1;
    if (startProgram()) {
        if (started)
            QTimer::singleShot(0, &app, started);
        code = app.exec();
    }
    // Every end comes here: Exit, the close box, a signal, a failed start
    // or a window that ends the program.
    finishProgramEnd();
    // The services go last, after every window.
    programStation().reset();
    return code;
}

} // namespace zq
