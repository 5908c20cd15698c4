/*
 * Finds the program's files in a folder whatever the case of their names, gives the user's
 * documents folder, and compares folders by device and inode. matchInFolder does every lookup:
 * fileIn keeps the path it gives, and fileExistsIn also needs that lookup to have found an entry
 * that is a file. The documents folder is the process-wide override when one is set, else the XDG
 * location, else ~/Documents.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace zq {

namespace {
QString& documentsOverride()
{
    static QString path;
    return path;
}

QString matchInFolder(const QString& folder, const QString& name, bool* found)
{
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    *found = false;
    if (QFileInfo::exists(dir.filePath(name))) {
        *found = true;
        return dir.filePath(name);
    }
    // The exact spelling is tried first, so the usual case needs no listing; only then is each
    // entry, folders and hidden ones too, compared without case, and the first match in the
    // listing's order wins.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System
                                              | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0) {
            *found = true;
            return dir.filePath(e);
        }
    }
    return dir.filePath(name);
}
} // namespace

QString documentsFolder()
{
    QString path = documentsOverride();
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/Documents");
    // This runs on every call, for the override too.
    QDir().mkpath(path);
    return path;
}

void setDocumentsFolderOverride(const QString& path)
{
    documentsOverride() = path;
}

QString fileIn(const QString& folder, const QString& name)
{
    bool found = false;
    return matchInFolder(folder, name, &found);
}

bool fileExistsIn(const QString& folder, const QString& name)
{
    bool found = false;
    QString path = matchInFolder(folder, name, &found);
    return found && QFileInfo(path).isFile();
}

QString nativeSeparators(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

bool sameFolder(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return !a.isEmpty() && !b.isEmpty()
        && ::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

std::pair<QString, QString> folderAndName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Example: "/home/op/log.txt" gives "/home/op" and "log.txt"; "/log.txt", with its slash at 0,
    // gives "/" and "log.txt".
    return {slash > 0 ? path.left(slash) : QStringLiteral("/"), path.mid(slash + 1)};
}

} // namespace zq
