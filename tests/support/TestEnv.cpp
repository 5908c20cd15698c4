/*
 * Builds and tears down the world of each test. resetProgramState puts the program-wide
 * singletons, keyers, rig link and testing hooks back to their start state. TestEnv wraps that
 * reset around temporary working and documents folders, a scripted prompt, a fake clock and a
 * Station. The constructor resets first, then points the current directory, the documents
 * override, the XDG configuration home and Folders at the temporary folders. The destructor resets
 * again before dropping the station, then restores the directory and the environment it changed.
 */
#include "support/TestEnv.h"

#include "platform/Folders.h"
#include "common/ModalShow.h"
#include "common/ProgramEnd.h"
#include "common/TwipsLayout.h"
#include "common/WindowRegistry.h"
#include "entry/CallChecks.h"
#include "entry/ContactIndex.h"
#include "entry/ContestTotals.h"
#include "entry/EntryState.h"
#include "entry/LogOnState.h"
#include "keying/CwKeyer.h"
#include "keying/CWFrm.h"
#include "keying/KeyingState.h"
#include "keying/VoiceKeyer.h"
#include "keying/MorseKeyer.h"
#include "platform/KeyingPorts.h"
#include "platform/WaveDevice.h"
#include "logstore/ContactLog.h"
#include "logstore/CountyTable.h"
#include "logstore/PositionTables.h"
#include "logstore/StationSettings.h"
#include "logstore/ArchiveRestore.h"
#include "rig/RigLink.h"
#include "rig/RigTuning.h"
#include "logstore/SectionTable.h"
#include "platform/Paths.h"
#include "platform/InnerLoop.h"
#include "platform/SafeFile.h"
#include "platform/WinKeyer.h"
#include "spots/SpotCountryLookup.h"
#include "spots/SpotStore.h"
#include "startup/SharedPrefs.h"
#include "startup/Station.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimeZone>
#include <QWidget>
#include <gtest/gtest.h>

#ifndef ZQ_SOURCE_DIR
// A build that does not define the source folder resolves data/ relative to the current directory.
// Once a TestEnv exists, that directory is the temporary working folder.
#define ZQ_SOURCE_DIR "."
#endif

namespace zq::test {

void resetProgramState()
{
    // Windows are unloaded and their deferred deletions flushed first, so no window is left
    // referring to the state reset below.
    WindowRegistry::unloadAll();
    // Posted events can only be sent when an application object exists. Without one, the flush is
    // skipped.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ContactLog::instance().reset();
    StationSettings::instance() = StationSettings{};
    CountyTable::instance() = CountyTable{};
    CountryTable::instance() = CountryTable{};
    StateTable::instance() = StateTable{};
    ContestTotals::instance() = ContestTotals{};
    MultiplierMatrix::instance() = MultiplierMatrix{};
    EntryState::instance() = EntryState{};
    // The index is invalidated in place rather than replaced by a new object, unlike the
    // singletons around it.
    ContactIndex::instance().invalidate();
    LogOnState::instance() = LogOnState{};
    SectionTable::instance() = SectionTable{};
    ContactListState::instance() = ContactListState{};
    KeyingState::instance() = KeyingState{};
    KeyHandOver::instance() = KeyHandOver{};
    // The keyers outlive their windows: each test starts them afresh.
    if (Station* station = Station::current()) {
        station->cwKeyer().close();
        station->cwKeyer().shutDownWinKeyer();
        station->voiceKeyer().close();
        station->voiceKeyer().closePrompt();
    }
    // wk_close runs whether or not a station exists.
    wk_close();
    // Keying: real key lines (tests that key install a recording one), and
    // a virtual clock, so a keyed message takes no real time.
    KeyingPorts::instance().releaseAll();
    KeyingPorts::setOpenerForTesting(nullptr);
    setKeyingClockForTesting(std::make_shared<VirtualKeyingClock>());
    // Folders is reset here, which is why LogWindowTest::freshRun saves and restores it.
    Folders::instance() = Folders{};
    SharedPrefs::instance() = SharedPrefs{};
    SpotStore::instance().clear();
    LookupState::instance() = LookupState{};
    setRigFrequencyChangerForTesting(nullptr);
    // The rig link outlives its windows too: each test starts it afresh
    // (the station of each test makes its own).
    if (Station* station = Station::current())
        station->rigLink().shutDown();
    RigLink::setClockForTesting(nullptr);
    setScreenTwipsForTesting(0, 0);
    setWorkAreaTwipsForTesting(0, 0);
    setFrameMarginsForTesting({}, false);
    setWriteFaultForTesting(nullptr);
    // A test never ends its own process or waits on a modal window.
    setProgramEndHandlerForTesting([] {});
    resetProgramEndForTesting();
    InnerLoop::resetForTesting();
    // A no-op handler replaces the showing of modal windows, so code that would wait on one
    // returns at once.
    setModalShowHandlerForTesting([](QWidget&) {});
}

void showActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    // Asked of the platform too: on an X server with no window manager
    // (the accessibility tests) no one else gives a window the focus.
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

TestEnv::TestEnv()
{
    // The reset runs before anything else, so a test starts clean even if the previous test left
    // state behind.
    resetProgramState();
    oldCwd_ = QDir::currentPath();
    // The previous directory is kept for the destructor. From here on, relative paths resolve into
    // the working folder.
    QDir::setCurrent(work_.path());
    setDocumentsFolderOverride(docs_.path());
    // The per-user settings store goes to a configuration folder of the
    // test's own.
    oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    // Whether the variable was set is recorded separately from its value, so an unset variable is
    // unset again rather than set to empty.
    hadConfigHome_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir()));
    auto& f = Folders::instance();
    f.WorkingDirectory = work_.path();
    f.WorkingDrive = QStringLiteral("/");
    f.UserDirectory = docs_.path() + QStringLiteral("/Brelvox Software/Carvonia");
    f.SharedDirectory = docs_.path() + QStringLiteral("/Brelvox Software/Shared");
    // The BACKUP and shared folders are created up front, and mkpath also creates their parents.
    QDir().mkpath(f.UserDirectory + QStringLiteral("/BACKUP"));
    QDir().mkpath(f.SharedDirectory);
    f.ProgramVersion = QStringLiteral("2.1");

    auto p = std::make_unique<ScriptedPrompt>();
    // Raw pointers are taken before ownership moves to setPrompt and setClock, so prompt() and
    // clock() can reach the installed objects.
    prompt_ = p.get();
    setPrompt(std::move(p));
    auto c = std::make_unique<FakeClock>(
        QDateTime(QDate(2026, 9, 12), QTime(18, 30, 0), Qt::UTC), -5 * 3600);
    clock_ = c.get();
    setClock(std::move(c));
    // The Station is made last, once the folders, prompt and clock are in place.
    station_ = std::make_unique<Station>();
}

TestEnv::~TestEnv()
{
    // The reset runs before station_ is released, so the station is still alive while its keyers
    // and rig link are closed.
    resetProgramState();
    station_.reset();
    setPrompt(nullptr);
    setClock(nullptr);
    setDocumentsFolderOverride(QString());
    if (hadConfigHome_)
        qputenv("XDG_CONFIG_HOME", oldConfigHome_);
    else
        qunsetenv("XDG_CONFIG_HOME");
    QDir::setCurrent(oldCwd_);
}

void TestEnv::restartStation()
{
    // The old station is destroyed before the new one is made, so the two never exist at once.
    station_.reset();
    station_ = std::make_unique<Station>();
}

QString TestEnv::configDir() const
{
    return docs_.path() + QStringLiteral("/config");
}

QString TestEnv::workPath(const QString& name) const
{
    return work_.path() + QLatin1Char('/') + name;
}

void TestEnv::writeWorkFile(const QString& name, const QByteArray& content) const
{
    QFile f(workPath(name));
    // A file that cannot be opened is left unwritten, and no error is reported.
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

QByteArray TestEnv::readWorkFile(const QString& name) const
{
    QFile f(workPath(name));
    // A missing or unreadable file reads back as an empty array.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void TestEnv::seedDataFile(const QString& name) const
{
    // QFile::copy does not overwrite an existing target, so seeding the same file twice keeps the
    // first copy.
    QFile::copy(QStringLiteral(ZQ_SOURCE_DIR "/data/") + name, workPath(name));
}

} // namespace zq::test
