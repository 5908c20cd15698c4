#pragma once
// The log of a working folder and what keeps a second copy of the program
// off it for a whole run: the log's own name, the lock on the working
// folder, the lock beside a log that is a link out of the folder, and the
// hold on the log file itself.  Each refusal tells the operator what is in
// use and why, and the start ends before any file of the contest is opened.

#include <QString>

#include <memory>

class QLockFile;

namespace zq {

// The log in the working folder, and the working folder's lock file.
inline constexpr char kLogFileName[] = "log.txt";
inline constexpr char kLockFileName[] = "zqlog.lock";

// The name of the lock file in the working folder.
QString workingFolderLockName();

// The lock file that keeps a second writer off the log of `workingFolder`
// where the working folder's own lock does not: "" when log.txt of the
// folder is no link out of it (the log is the folder's own file, locked
// with it).  Otherwise the log is the file at the end of the chain of
// links (*log, when asked), and its lock file is beside it: zqlog.lock
// when that file is the log.txt of its own folder, so the same lock as a
// copy started in that folder takes, else the file's name followed by
// ".zqlock".  Every copy whose log ends at one file finds one lock file.
QString linkedLogLockFile(const QString& workingFolder, QString* log = nullptr);

// Takes `lock` (the file workingFolderLockName() in `folder`) on the
// working folder for the whole run.  A lock held by a running copy refuses
// the start: the operator is told which folder is in use, and which lock
// file, of which user, names which process on which host, and false is
// returned.  A lock left by a copy that no longer runs is taken over (one
// of another user's too, a copy run through sudo, say, where the folder
// lets this user remove it), and so is a lock file that names no process
// and is over a minute old or dated in the future.  A folder that cannot
// hold a lock file at all (one the user may not write, say), a lock file
// that is no regular file (a pipe, or a link, which no copy makes, even
// one that leads nowhere), or a gone copy's lock that cannot be removed,
// refuses the start too, with the folder and the reason (and the lock
// file's owner): the log is never opened unlocked.
bool lockWorkingFolder(QLockFile& lock, const QString& folder);

// When log.txt of `folder` is a link out of the folder's own log, takes
// `lock` for the whole run on the file it leads to as well, with the lock
// file beside that file (linkedLogLockFile), so that two working folders
// whose logs are one file never both write it; `lock` stays empty when the
// working folder's lock covers the log.  Taken, refused and said as the
// working folder's lock is, with the log named; a log in a folder where
// no lock file can be made (one that the user may not write, where the
// log cannot be rewritten either) refuses the start.
bool lockLinkedLog(std::unique_ptr<QLockFile>& lock, const QString& folder);

// Holds log.txt of `folder` for the whole run by the file itself
// (holdFile), so that a copy whose log is the same file through any link,
// a hard link too, which no lock file beside it tells, never opens it: the
// operator is told that the log is open in another copy and false is
// returned.  A log that is not there yet is held once it is made.
bool holdLog(const QString& folder);

// All of the above for one run, in that order: the working folder's lock,
// the linked log's lock and the hold on the log.  The locks are let go when
// this goes.
class LogFileLock {
public:
    explicit LogFileLock(const QString& folder);
    ~LogFileLock();
    LogFileLock(const LogFileLock&) = delete;
    LogFileLock& operator=(const LogFileLock&) = delete;

    // False, with the operator told why, when another copy has the log or
    // it cannot be locked: the start ends there.
    bool take();

private:
    QString folder_;
    std::unique_ptr<QLockFile> folderLock_;
    std::unique_ptr<QLockFile> linkedLogLock_;
};

} // namespace zq
