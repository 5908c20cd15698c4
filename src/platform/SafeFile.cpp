#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace zq {

namespace {
std::function<bool(const QString&)>& faultHook()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}

bool injectedFault(const QString& path, QString* error)
{
    auto& hook = faultHook();
    if (hook && hook(path)) {
        if (error)
            *error = QStringLiteral("No space left on device");
        return true;
    }
    return false;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}
} // namespace

void setWriteFaultForTesting(std::function<bool(const QString&)> fails)
{
    faultHook() = std::move(fails);
}

namespace {
std::function<void(WriteStep)>& stepHook()
{
    static std::function<void(WriteStep)> hook;
    return hook;
}

void writeStep(WriteStep step)
{
    if (auto& hook = stepHook())
        hook(step);
}
} // namespace

void setWriteStepHookForTesting(std::function<void(WriteStep)> hook)
{
    stepHook() = std::move(hook);
}

namespace {

// The mode a new file gets: what the process's umask leaves of rw-rw-rw-.
mode_t newFileMode()
{
    static const mode_t mode = [] {
        const mode_t mask = ::umask(022);
        ::umask(mask);
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

// Writes all of data to fd; false with errno set on failure.
bool writeAll(int fd, const QByteArray& data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        written += n;
    }
    return true;
}

// Makes a rename in `folder` durable.  A file system that cannot sync a
// folder (EINVAL) has nothing more to do.
bool syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

// The bytes of a path: its folder ("." for a bare name) and its last name.
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The kernel's own bound on the links of one path.
constexpr int kMaxLinks = 40;

// Follows `path` through every link to the file a write replaces; a
// relative link is read from the folder of the link that holds it.  The
// end need not exist yet.  False with errno set (ELOOP past kMaxLinks).
bool followLinks(QByteArray* path)
{
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path->constData(), &st) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(st.st_mode))
            return true;
        if (hops == kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        QByteArray target(st.st_size > 0 ? qsizetype(st.st_size) + 1 : 256, '\0');
        for (;;) {
            const ssize_t n = ::readlink(path->constData(), target.data(), size_t(target.size()));
            if (n < 0)
                return false;
            if (n < target.size()) {
                target.truncate(n);
                break;
            }
            target.resize(target.size() * 2);
        }
        *path = target.startsWith('/') ? target : folderOf(*path) + '/' + target;
    }
}

// The reason a reader or a writer refuses an existing file that is not a
// regular one.
QString notRegularReason(const struct stat& st)
{
    return S_ISDIR(st.st_mode) ? QString::fromLocal8Bit(strerror(EISDIR))
                               : QStringLiteral("Not a regular file");
}

// Whether this process may replace the existing file `st` at `path`, as an
// append to it would be allowed: a regular file that the kernel lets it
// open for writing, with at least one write permission bit set.  A file
// with none (chmod a-w) is read-only for every user, root included.
bool mayReplace(const QByteArray& path, const struct stat& st, QString* error)
{
    if (!S_ISREG(st.st_mode)) {
        setError(error, notRegularReason(st));
        return false;
    }
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0) {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        setError(error, QString::fromLocal8Bit(strerror(EACCES)));
        return false;
    }
    return true;
}

// Temporary files are named "." + the target's name + kTempMark + six
// characters of mkostemp(3), cut so that the name stays within the folder's
// limit for one name.
constexpr char kTempMark[] = ".zqtmp.";
constexpr qsizetype kTempMarkLength = sizeof kTempMark - 1;
constexpr qsizetype kUniqueLength = 6;

// The name of every temporary file of a write of `name` in `folder` up to
// its six unique characters.
QByteArray temporaryStem(const QByteArray& folder, const QByteArray& name)
{
    long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;
    const qsizetype room = qsizetype(limit) - 1 - kTempMarkLength - kUniqueLength;
    qsizetype keep = std::clamp<qsizetype>(room, 0, name.size());
    // A cut name ends on a whole UTF-8 character.
    while (keep > 0 && keep < name.size() && (uchar(name[keep]) & 0xC0) == 0x80)
        --keep;
    return '.' + name.left(keep) + kTempMark;
}

QByteArray temporaryTemplate(const QByteArray& folder, const QByteArray& name)
{
    return folder + '/' + temporaryStem(folder, name) + QByteArray(kUniqueLength, 'X');
}

// Whether `name` is a temporary file's name with the stem `stem`, letter
// case and all: a name in other letters is another file's.
bool isTemporaryNameOf(const QByteArray& name, const QByteArray& stem)
{
    if (name.size() != stem.size() + kUniqueLength || !name.startsWith(stem))
        return false;
    for (qsizetype i = stem.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Gives the temporary file the owner and group of the file it replaces, as
// far as this process may: root keeps both, a member of the file's group
// keeps the group.
void keepOwner(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), old.st_gid);
}

// Makes the temporary file of a write of `name` in `folder` (*temp gets its
// path) and locks it at once, so that the clean-up of stale temporary files
// passes over it until the write is done.  One that the clean-up took in
// between (it holds the lock, or has removed the file) is left to it and
// another is made.  -1 with errno set on failure.
int makeTemporaryFile(const QByteArray& folder, const QByteArray& name, QByteArray* temp)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = temporaryTemplate(folder, name);
        const int fd = ::mkostemp(temp->data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        writeStep(WriteStep::TemporaryMade);
        // On a file system without locks nothing can take it either.
        const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        struct stat st {};
        if (!taken && ::fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// An open file descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// A file held for the run (holdFile): the path it is asked for by, and the
// open file that holds the lock, -1 while none is there.
struct HeldFile {
    QByteArray path; // absolute, as asked for (links not followed)
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
};

std::vector<HeldFile>& heldFiles()
{
    static std::vector<HeldFile> held;
    return held;
}

QByteArray holdKey(const QString& path)
{
    return QFile::encodeName(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

HeldFile* heldFileOf(const QString& path)
{
    if (heldFiles().empty())
        return nullptr;
    const QByteArray key = holdKey(path);
    for (HeldFile& h : heldFiles())
        if (h.path == key)
            return &h;
    return nullptr;
}

bool isHeld(const HeldFile& held, const struct stat& st)
{
    return held.fd >= 0 && held.dev == st.st_dev && held.ino == st.st_ino;
}

// The file open on `fd` (locked, or on a file system without locks, not)
// becomes the held file; the one held before is let go.
void takeOver(HeldFile& held, int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    if (held.fd >= 0)
        ::close(held.fd);
    held.fd = fd;
    held.dev = st.st_dev;
    held.ino = st.st_ino;
}

const char kReplacedReason[] = "another program has put another file in its place since this "
                               "program opened it; nothing was written.  Start the program again "
                               "to open the file as it is now";

// Whether a write to the held file may go to the file `st` at its place
// now (none when null): only the held file itself, or nothing.
bool mayWriteHeld(const HeldFile& held, const struct stat* st, QString* error)
{
    if (!st || isHeld(held, *st))
        return true;
    setError(error, QString::fromLatin1(kReplacedReason));
    return false;
}

// Opens the regular file `path` (a link followed) for reading, looked at
// before the open and without waiting on what was opened (a pipe put in
// its place meanwhile); -1 with the reason on failure.
int openRegularNoWait(const QByteArray& path, QString* error)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        setError(error, notRegularReason(st));
        return -1;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        setError(error, S_ISREG(st.st_mode) ? QString::fromLocal8Bit(strerror(errno))
                                            : notRegularReason(st));
        ::close(fd);
        return -1;
    }
    return fd;
}

// Takes `held` over to the file now at `path`.
FileHold takeHold(HeldFile& held, const QString& path, QString* error)
{
    QByteArray target = QFile::encodeName(path);
    if (!followLinks(&target)) {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        return FileHold::Failed;
    }
    struct stat st {};
    if (::stat(target.constData(), &st) != 0) {
        // Nothing there: the file that a write makes is held.
        if (errno == ENOENT)
            return FileHold::Held;
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        return FileHold::Failed;
    }
    if (isHeld(held, st))
        return FileHold::Held;
    const int fd = openRegularNoWait(target, error);
    if (fd < 0)
        return FileHold::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return FileHold::InUse;
    }
    takeOver(held, fd);
    return FileHold::Held;
}

} // namespace

FileHold holdFile(const QString& path, QString* error)
{
    HeldFile* held = heldFileOf(path);
    if (!held) {
        heldFiles().push_back(HeldFile{holdKey(path)});
        held = &heldFiles().back();
    }
    return takeHold(*held, path, error);
}

FileHold holdFileAgain(const QString& path, QString* error)
{
    HeldFile* held = heldFileOf(path);
    return held ? takeHold(*held, path, error) : FileHold::NotHeld;
}

void releaseFile(const QString& path)
{
    std::vector<HeldFile>& held = heldFiles();
    const QByteArray key = holdKey(path);
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (it->path == key) {
            if (it->fd >= 0)
                ::close(it->fd);
            held.erase(it);
            return;
        }
    }
}

bool openRegularFile(QFile& file, const QString& path, QString* error, QIODevice::OpenMode extra)
{
    // Looked at before the open (opening a device can change its lines),
    // and opened without waiting (on a pipe put in its place meanwhile).
    const int fd = openRegularNoWait(QFile::encodeName(path), error);
    if (fd < 0)
        return false;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        ::close(fd);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle)) {
        setError(error, file.errorString());
        ::close(fd);
        return false;
    }
    return true;
}

QString resolvedWriteTarget(const QString& path)
{
    QByteArray target = QFile::encodeName(path);
    if (!target.startsWith('/'))
        target = QFile::encodeName(QDir::currentPath()) + '/' + target;
    followLinks(&target);
    return QFile::decodeName(target);
}

// Each step is checked by hand rather than through QSaveFile: Qt 6.4's
// QSaveFile::commit() reports success after its final flush of a small
// file failed (a full disk), and then renames the short file over the
// target.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    // A link is followed to the end of its chain: the file it names is
    // replaced, every link stays.
    QByteArray target = QFile::encodeName(path);
    if (!followLinks(&target)) {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    HeldFile* held = heldFileOf(path);
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (held && !mayWriteHeld(*held, replacing ? &old : nullptr, error))
        return false;
    if (replacing && !mayReplace(target, old, error))
        return false;
    const QByteArray folder = folderOf(target);
    QByteArray temp;

    auto fail = [&]() {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        ::unlink(temp.constData());
        return false;
    };

    // Locked from here until it has its target's name: the start-up
    // clean-up of stale temporary files passes over it.
    Descriptor fd(makeTemporaryFile(folder, nameOf(target), &temp));
    if (fd.get() < 0) {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if (replacing)
        keepOwner(fd.get(), old); // before the mode: a change of owner clears set-id bits
    if (::fchmod(fd.get(), replacing ? mode_t(old.st_mode & 07777) : newFileMode()) != 0)
        return fail();
    if (auto& hook = faultHook(); hook && hook(path)) {
        errno = ENOSPC;
        return fail();
    }
    if (!writeAll(fd.get(), data) || ::fsync(fd.get()) != 0)
        return fail();
    // The lock stays with a second descriptor through the rename; the
    // close of the written one is checked.
    Descriptor lock(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    if (lock.get() < 0 || ::close(fd.release()) != 0)
        return fail();
    writeStep(WriteStep::BeforeRename);
    if (held) {
        // Looked at again: another program may have put a file in place
        // of the held one while this was written.
        struct stat now {};
        const bool there = ::stat(target.constData(), &now) == 0;
        if (!mayWriteHeld(*held, there ? &now : nullptr, error)) {
            ::unlink(temp.constData());
            return false;
        }
    }
    if (::rename(temp.constData(), target.constData()) != 0)
        return fail();
    // The lock goes over to the file now in the held file's place.
    if (held)
        takeOver(*held, lock.release());
    if (!syncFolder(folder)) {
        // The new content is in place but may not survive a power cut.
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    return true;
}

// Opens the file `target` (the end of its links) to append to it, making
// it when it is not there; *made says whether this open made it.
int openToAppend(const QByteArray& target, bool* made)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(target.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) {
            *made = false;
            return fd;
        }
        fd = ::open(target.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) {
            *made = fd >= 0;
            return fd;
        }
    }
    errno = EAGAIN;
    return -1;
}

bool appendAndSync(const QString& path, const QByteArray& data, QString* error, qint64 keep)
{
    if (injectedFault(path, error))
        return false;
    QByteArray native = QFile::encodeName(path);
    if (!followLinks(&native)) {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    struct stat old {};
    if (::stat(native.constData(), &old) == 0 && !mayReplace(native, old, error))
        return false;
    bool made = false;
    Descriptor file(openToAppend(native, &made));
    if (file.get() < 0) {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    const int fd = file.get();
    if (HeldFile* held = heldFileOf(path)) {
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) {
            setError(error, QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        if (made) {
            // Made here in place of a held file that is gone: held from now.
            const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (lock >= 0) {
                (void)::flock(lock, LOCK_EX | LOCK_NB);
                takeOver(*held, lock);
            }
        } else if (!mayWriteHeld(*held, &opened, error)) {
            return false;
        }
    }
    off_t before = ::lseek(fd, 0, SEEK_END);
    bool ok = before >= 0;
    if (ok && keep >= 0 && keep < before) {
        ok = ::ftruncate(fd, off_t(keep)) == 0;
        if (ok)
            before = off_t(keep);
    }
    if (ok && (!writeAll(fd, data) || ::fsync(fd) != 0))
        ok = false;
    if (!ok) {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        if (before >= 0) {
            // Take back whatever part of the line reached the file.
            (void)::ftruncate(fd, before);
            (void)::fsync(fd);
        }
    }
    return ok;
}

int removeStaleTemporaryFiles(const QString& folder, const QStringList& names)
{
    const QByteArray dirName = QFile::encodeName(folder);
    QList<QByteArray> stems;
    for (const QString& n : names)
        stems << temporaryStem(dirName, QFile::encodeName(n));
    DIR* dir = ::opendir(dirName.constData());
    if (!dir)
        return 0;
    const uid_t user = ::geteuid();
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (std::none_of(stems.cbegin(), stems.cend(),
                         [&](const QByteArray& stem) { return isTemporaryNameOf(name, stem); }))
            continue;
        const Descriptor fd(::openat(::dirfd(dir), name.constData(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() < 0)
            continue;
        // Only a file of this user's, whose writer does not hold its lock
        // (a write under way), and only while it is still the file of that
        // name (a write that ended meanwhile has renamed it).
        struct stat st {}, named {};
        if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == user
            && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0
            && ::fstatat(::dirfd(dir), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == st.st_dev && named.st_ino == st.st_ino
            && ::unlinkat(::dirfd(dir), name.constData(), 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool copyFileAtomically(const QString& src, const QString& dst, QString* error)
{
    QFile in;
    if (!openRegularFile(in, src, error))
        return false;
    QByteArray data = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        setError(error, in.errorString());
        return false;
    }
    return writeFileAtomically(dst, data, error);
}

QString uniqueBackupPath(const QString& path, const QByteArray& content)
{
    QFileInfo info(path);
    auto sameOrFree = [&](const QString& p) {
        if (!QFileInfo::exists(p))
            return true;
        QFile f;
        if (!openRegularFile(f, p))
            return false;
        return f.readAll() == content;
    };
    if (sameOrFree(path))
        return path;
    const QString dir = info.path();
    const QString stem = info.completeBaseName();
    const QString ext = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    for (int n = 2;; ++n) {
        QString candidate = dir + QLatin1Char('/') + stem + QLatin1Char('-') + QString::number(n) + ext;
        if (sameOrFree(candidate))
            return candidate;
    }
}

} // namespace zq
