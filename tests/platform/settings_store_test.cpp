// The per-user settings store: its file under the XDG configuration
// folder, and a file in its place that could hold QSettings in its open
// for good (a pipe, a link as the lock file) refused before anything waits
// on it: keys read as "", nothing is saved, the operator is told once.

#include "platform/SettingsStore.h"
#include "support/FullDisk.h"
#include "support/TestEnv.h"
#include "support/WatchedFifo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace zq;
using namespace zq::test;

namespace {

// Runs `release` on a thread of its own once five seconds have passed,
// unless it is destroyed first: whatever a refused file could hold is let
// go, so a store that waits on it fails its test instead of hanging.
class Watchdog {
public:
    explicit Watchdog(std::function<void()> release)
        : thread_([this, release = std::move(release)] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!wake_.wait_for(lock, std::chrono::seconds(5), [this] { return stop_; })) {
                  released_ = true;
                  release();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    bool released()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return released_;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool released_ = false;
    std::thread thread_;
};

} // namespace

TEST(SettingsStore, KeysAreKeptInTheApplicationsFileUnderTheConfigurationFolder)
{
    TestEnv env;
    const QString file = env.configDir() + QStringLiteral("/Brelvox_Software/CarvoniaTests.conf");
    EXPECT_EQ(GetSetting(QStringLiteral("UserCWSelection")), QString());
    EXPECT_TRUE(SaveSetting(QStringLiteral("UserCWSelection"), QStringLiteral("Sleep")));
    EXPECT_EQ(GetSetting(QStringLiteral("UserCWSelection")), QStringLiteral("Sleep"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    EXPECT_TRUE(f.readAll().contains("UserCWSelection=Sleep"));
    EXPECT_TRUE(env.prompt().messageTitles().isEmpty());
}

// In the store's place: a pipe (QSettings would wait in its open for a
// writer), a link as the lock file that a save makes (the lock would wait
// for it to go for good), a folder.  Each is refused unopened, said once
// with its path, and left as it was; once it is gone the store works
// again.
TEST(SettingsStore, AFileInTheStoresPlaceThatIsNoRegularFileIsRefusedUnopened)
{
    enum class Kind { Pipe, LinkAsLock, Folder };
    for (const Kind kind : {Kind::Pipe, Kind::LinkAsLock, Kind::Folder}) {
        SCOPED_TRACE(int(kind));
        TestEnv env;
        const QString folder = env.configDir() + QStringLiteral("/Brelvox_Software");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/CarvoniaTests.conf");
        const QString lock = file + QStringLiteral(".lock");
        const QString refused = kind == Kind::LinkAsLock ? lock : file;

        std::optional<WatchedFifo> pipe;
        std::optional<Watchdog> watchdog;
        switch (kind) {
        case Kind::Pipe:
            pipe.emplace(file);
            ASSERT_TRUE(pipe->ok());
            break;
        case Kind::LinkAsLock:
            ASSERT_TRUE(QFile::link(folder + QStringLiteral("/nowhere"), lock));
            watchdog.emplace([lock] { QFile::remove(lock); });
            break;
        case Kind::Folder: ASSERT_TRUE(QDir().mkdir(file)); break;
        }

        EXPECT_EQ(GetSetting(QStringLiteral("UserCWSelection")), QString());
        EXPECT_FALSE(SaveSetting(QStringLiteral("UserCWSelection"), QStringLiteral("Sleep")));
        EXPECT_EQ(GetSetting(QStringLiteral("UserCWSelection")), QString());
        EXPECT_FALSE(pipe && pipe->readerWasReleased()) << "the store waited on the pipe";
        EXPECT_FALSE(watchdog && watchdog->released()) << "the store waited on the lock";
        EXPECT_EQ(env.prompt().messageTitles(), QStringList{QStringLiteral("Settings Not Used")});
        EXPECT_TRUE(env.prompt().messageTexts().value(0).contains(
            QDir::toNativeSeparators(refused) + QStringLiteral(" is not a regular file")))
            << env.prompt().messageTexts().value(0).toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(refused).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, kind == Kind::Pipe          ? S_IFIFO
                                           : kind == Kind::LinkAsLock ? S_IFLNK
                                                                      : S_IFDIR);
        watchdog.reset();
        pipe.reset();

        ASSERT_TRUE(kind == Kind::Folder ? QDir().rmdir(file) : QFile::remove(refused));
        EXPECT_TRUE(SaveSetting(QStringLiteral("UserCWSelection"), QStringLiteral("Sleep")));
        EXPECT_EQ(GetSetting(QStringLiteral("UserCWSelection")), QStringLiteral("Sleep"));
        EXPECT_EQ(env.prompt().messageTitles().size(), 1);
    }
}

// A save keeps the file's mode (special bits too) and its other keys; a
// file with no write permission at all (read-only for every user, root
// included) is not replaced: the save fails with the file and the reason,
// and the file keeps its mode and content.  Mode 000 reads for root only;
// for any other user it is a store that cannot be read, said once.
TEST(SettingsStore, ASaveKeepsTheFilesModeAndAReadOnlyFileIsNotReplaced)
{
    const bool root = ::geteuid() == 0;
    struct Case {
        mode_t mode;
        bool saved;
    };
    for (const Case c : {Case{0640, true}, Case{01640, true}, Case{0444, false}, Case{0, false}}) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode);
        TestEnv env;
        const QString folder = env.configDir() + QStringLiteral("/Brelvox_Software");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/CarvoniaTests.conf");
        const QByteArray content("[Settings]\nUserAddressName=Pat\nUserCWSelection=Loop\n");
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
        const bool readable = root || (c.mode & S_IRUSR);

        EXPECT_EQ(GetSetting(QStringLiteral("UserCWSelection")),
                  readable ? QStringLiteral("Loop") : QString());
        QString error;
        EXPECT_EQ(SaveSetting(QStringLiteral("UserCWSelection"), QStringLiteral("Sleep"), &error),
                  c.saved);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        if (c.saved) {
            EXPECT_EQ(GetSetting(QStringLiteral("UserCWSelection")), QStringLiteral("Sleep"));
            EXPECT_EQ(GetSetting(QStringLiteral("UserAddressName")), QStringLiteral("Pat"));
            EXPECT_TRUE(env.prompt().messageTitles().isEmpty());
            continue;
        }
        const QString shown = QDir::toNativeSeparators(file);
        const QString denied = QString::fromLocal8Bit(strerror(EACCES));
        EXPECT_EQ(error, readable ? QStringLiteral("the settings file %1 cannot be written: %2").arg(shown, denied)
                                  : QStringLiteral("the settings file %1 cannot be read (%2)").arg(shown, denied));
        EXPECT_EQ(env.prompt().messageTitles(),
                  readable ? QStringList() : QStringList{QStringLiteral("Settings Not Used")});
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), content);
    }
}

// The temporary folder, where the store's working copy is made, is full (a
// small tmpfs): with no room at all, or room for the copy but not for the
// one QSettings writes of it (which it then reports as failed, or, with a
// page more, as done while it is left empty).  A save fails naming that folder and leaves
// the settings file as it was; a read that cannot be done reads "" and says
// so once; once there is room again both work.
TEST(SettingsStore, AFullTemporaryFolderFailsTheSaveAndLeavesTheFileWhole)
{
    int ran = 0;
    for (const qint64 leaveFree : {0, 4096, 8192}) {
        SCOPED_TRACE(leaveFree);
        TestEnv env;
        const QString folder = env.configDir() + QStringLiteral("/Brelvox_Software");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/CarvoniaTests.conf");
        QByteArray content("[Settings]\nUserAddressName=Pat\nUserCWSelection=Loop\n");
        for (int i = 0; content.size() < 3200; ++i)
            content += "Remembered" + QByteArray::number(i) + "=" + QByteArray(40, 'a' + i % 26) + "\n";
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const auto onTmpfs = inSmallTmpfs(64, [&](const QString& temporary) -> std::string {
            qputenv("TMPDIR", QFile::encodeName(temporary));
            fillDisk(temporary, leaveFree);
            std::string failed;
            auto check = [&](bool ok, const std::string& what) {
                if (!ok)
                    failed += what + "; ";
            };
            const QString shownTemporary = QDir::toNativeSeparators(temporary);
            QString error;
            check(!SaveSetting(QStringLiteral("UserCWSelection"), QStringLiteral("Sleep"), &error),
                  "the save is reported as done");
            check(error.contains(QStringLiteral("temporary folder ") + shownTemporary)
                      && error.contains(QDir::toNativeSeparators(file) + QStringLiteral(" is left as it was")),
                  "the reason does not name the temporary folder: " + error.toStdString());
            QFile f(file);
            check(f.open(QIODevice::ReadOnly) && f.readAll() == content, "the settings file changed");
            f.close();

            const QString read = GetSetting(QStringLiteral("UserAddressName"));
            (void)GetSetting(QStringLiteral("UserCWSelection"));
            const QStringList titles = env.prompt().messageTitles();
            if (leaveFree == 0) {
                check(read.isEmpty(), "a read without room gives " + read.toStdString());
                check(titles == QStringList{QStringLiteral("Settings Not Used")},
                      "not said once: " + titles.join(QLatin1Char('|')).toStdString());
                check(env.prompt().messageTexts().value(0).contains(shownTemporary),
                      "the message does not name the temporary folder");
            } else {
                check(read == QStringLiteral("Pat"), "a read with room for its copy gives " + read.toStdString());
                check(titles.isEmpty(), "a message: " + titles.join(QLatin1Char('|')).toStdString());
            }

            QFile::remove(temporary + QStringLiteral("/filler"));
            check(SaveSetting(QStringLiteral("UserCWSelection"), QStringLiteral("Sleep")),
                  "no save with room again");
            check(GetSetting(QStringLiteral("UserCWSelection")) == QStringLiteral("Sleep")
                      && GetSetting(QStringLiteral("UserAddressName")) == QStringLiteral("Pat")
                      && GetSetting(QStringLiteral("Remembered3")) == QString(40, QLatin1Char('d')),
                  "the keys do not read back after a save with room");
            return failed;
        });
        if (!onTmpfs)
            continue;
        ++ran;
        EXPECT_EQ(*onTmpfs, "");
    }
    if (ran == 0)
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (root only)";
}
