// The working folder's lock as a copy of the program takes it when it
// starts: refused while held, taken over when left by a copy that is gone,
// and refused with the reason when the lock file is no lock at all.
#include "platform/LogFileLock.h"
#include "support/TestEnv.h"
#include "support/WatchedFifo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace zq;

// The lock itself, in this process: a held lock refuses a second taker
// with the message, and a lock file that names no process (its copy died
// before writing it) is taken over once it is old or dated in the future,
// but not while it may be a start in progress.
TEST(WorkingFolderLock, HeldLockRefusesAndAnOldLockThatNamesNoProcessIsTakenOver)
{
    test::TestEnv env;
    const QString folder = env.workDir();
    const QString path = env.workPath(workingFolderLockName());
    {
        QLockFile first(path);
        ASSERT_TRUE(lockWorkingFolder(first, folder));
        QLockFile second(path);
        EXPECT_FALSE(lockWorkingFolder(second, folder));
        EXPECT_EQ(env.prompt().messageTitles(), QStringList{QStringLiteral("Log Already Open")});
        EXPECT_TRUE(env.prompt().messageTexts().value(0).contains(folder));
    }
    EXPECT_FALSE(QFileInfo::exists(path));

    struct Case {
        int ageSeconds;
        bool taken;
    };
    // Just made (a start in progress), old, and dated in the future.
    for (const Case c : {Case{0, false}, Case{300, true}, Case{-3600, true}}) {
        SCOPED_TRACE(c.ageSeconds);
        env.prompt().clear();
        QFile empty(path);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        ASSERT_TRUE(empty.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds),
                                      QFileDevice::FileModificationTime));
        empty.close();
        QLockFile lock(path);
        EXPECT_EQ(lockWorkingFolder(lock, folder), c.taken);
        EXPECT_EQ(env.prompt().messageTitles().size(), c.taken ? 0 : 1);
        lock.unlock();
        QFile::remove(path);
    }
}

// A lock file that is a pipe (made by another program): the start is
// refused with the reason, without waiting on the pipe.
TEST(WorkingFolderLock, ALockFileThatIsAPipeIsRefusedUnread)
{
    test::TestEnv env;
    const QString path = env.workPath(workingFolderLockName());
    test::WatchedFifo pipe(path);
    ASSERT_TRUE(pipe.ok());
    QLockFile lock(path);
    EXPECT_FALSE(lockWorkingFolder(lock, env.workDir()));
    EXPECT_FALSE(pipe.readerWasReleased()) << "the lock waited on the pipe";
    EXPECT_EQ(env.prompt().messageTitles(), QStringList{QStringLiteral("Working Folder Not Locked")});
    EXPECT_TRUE(env.prompt().messageTexts().value(0).contains(
        QDir::toNativeSeparators(path) + QStringLiteral(" is not a regular file")))
        << env.prompt().messageTexts().value(0).toStdString();
}

// A lock held by a copy that runs, in another user's name or on another
// host: "Log Already Open" says which lock file, whose it is, and which
// process on which host it names.  The live copy of this host is this
// test's own process; the file is user nobody's where the test may give
// it away, its own user's otherwise.
TEST(WorkingFolderLock, ALiveCopysLockIsSaidWithItsFileOwnerAndHost)
{
    test::TestEnv env;
    const QString path = env.workPath(workingFolderLockName());
    const QString app = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    struct Case {
        const char* what;
        QString host;
    };
    const Case cases[] = {{"this host", QSysInfo::machineHostName()},
                          {"another host", QStringLiteral("shack-pc.example.org")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.prompt().clear();
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(qint64(::getpid())) + '\n' + app.toUtf8() + '\n'
                    + c.host.toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
                    + QSysInfo::bootUniqueId() + '\n');
        }
        if (::geteuid() == 0)
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        const passwd* owner = ::getpwuid(QFileInfo(path).ownerId());
        ASSERT_NE(owner, nullptr);

        QLockFile lock(path);
        EXPECT_FALSE(lockWorkingFolder(lock, env.workDir()));
        ASSERT_EQ(env.prompt().messageTitles(), QStringList{QStringLiteral("Log Already Open")});
        const QString text = env.prompt().messageTexts().value(0);
        for (const QString& named :
             {QStringLiteral("open in another copy"),
              QStringLiteral("Its lock file %1, of user %2, names process %3 (%4) on host %5.")
                  .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(owner->pw_name))
                  .arg(::getpid())
                  .arg(app, c.host)})
            EXPECT_TRUE(text.contains(named)) << named.toStdString() << "\n" << text.toStdString();
        ASSERT_TRUE(QFile::remove(path));
    }
}

// A link named as the lock file, one that leads nowhere: no copy makes
// one, so it is no running copy's lock; the start is refused with the file
// and where it leads, the link is left as it is, and no copy is said to
// have the log open.
TEST(WorkingFolderLock, ALinkNamedAsTheLockIsRefusedAsNoLock)
{
    test::TestEnv env;
    const QString path = env.workPath(workingFolderLockName());
    const QString nowhere = env.workPath(QStringLiteral("gone.lock"));
    ASSERT_TRUE(QFile::link(nowhere, path));
    QLockFile lock(path);
    EXPECT_FALSE(lockWorkingFolder(lock, env.workDir()));
    EXPECT_EQ(env.prompt().messageTitles(), QStringList{QStringLiteral("Working Folder Not Locked")});
    EXPECT_TRUE(env.prompt().messageTexts().value(0).contains(
        QDir::toNativeSeparators(path) + QStringLiteral(" is not a regular file: it is a link to ")
        + QDir::toNativeSeparators(nowhere)))
        << env.prompt().messageTexts().value(0).toStdString();
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), nowhere);
}
