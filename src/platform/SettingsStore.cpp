#include "platform/SettingsStore.h"

#include "platform/Prompt.h"
#include "platform/QuotedText.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace zq {

namespace {
const QString kGroup = QStringLiteral("Settings");

// Far more than the few keys of the store ever take.
constexpr qint64 kMaxStoreBytes = 1024 * 1024;

// How long a save waits for another one to end (a save takes
// milliseconds; a lock left by a process that is gone is taken over).
constexpr int kLockWaitMs = 2000;

QString groupKey(const QString& key)
{
    return kGroup + QLatin1Char('/') + key;
}

QString settingsStoreFile()
{
    // As QSettings names an application's per-user file.
    QString organisation = QCoreApplication::organizationName();
    if (organisation.isEmpty())
        organisation = QStringLiteral("Unknown Organization");
    const QString application = QCoreApplication::applicationName();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + organisation
        + (application.isEmpty() ? QString() : QLatin1Char('/') + application)
        + QStringLiteral(".conf");
}

// What a look at the store finds: its content (empty when there is no
// file yet), or the file refused and why.
struct Store {
    QString refused;  // the file refused, as the operator is told; "" when usable
    bool notRegular = false;
    QString reason;   // why it cannot be read
    QByteArray bytes;
};

// Looked at before anything opens the file or the lock file: the lock is
// made with O_EXCL, which never goes through a link, so a link there is
// never a lock that goes away, and a pipe there would hold its reader.
Store lookAtStore(const QString& file)
{
    Store store;
    const QString lock = file + QStringLiteral(".lock");
    struct stat st {};
    if (::lstat(QFile::encodeName(lock).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        store.refused = QDir::toNativeSeparators(lock);
        store.notRegular = true;
        return store;
    }
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) {
        if (errno == ENOENT)
            return store; // none yet
    } else if (!S_ISREG(st.st_mode)) {
        store.refused = QDir::toNativeSeparators(file);
        store.notRegular = true;
        return store;
    }
    std::optional<QByteArray> bytes = readWholeFile(file, &store.reason, kMaxStoreBytes);
    if (!bytes)
        store.refused = QDir::toNativeSeparators(file);
    else
        store.bytes = std::move(*bytes);
    return store;
}

// What a store that cannot be used says of itself: "the settings file X
// is not a regular file", "... cannot be read (reason)".
QString refusal(const Store& store)
{
    return store.notRegular
        ? QStringLiteral("the settings file %1 is not a regular file").arg(store.refused)
        : QStringLiteral("the settings file %1 cannot be read (%2)")
              .arg(store.refused, store.reason);
}

// Whether the store may be used; when not, the operator is told once
// while it stays so, and *error (when asked) gets the reason.
bool storeUsable(const Store& store, QString* error = nullptr)
{
    static QString said;
    if (store.refused.isEmpty()) {
        said.clear();
        return true;
    }
    const QString why = refusal(store);
    if (error)
        *error = why;
    if (why != said) {
        said = why;
        prompt().message(
            store.notRegular
                ? QStringLiteral("The settings file %1 is not a regular file, so it is not "
                                 "opened.  The remembered settings (the CW timing, the address "
                                 "for the submission file) read as empty and are not saved until "
                                 "it is removed or replaced by a regular file.")
                      .arg(store.refused)
                : QStringLiteral("The settings file %1 cannot be read (%2), so it is not used.  "
                                 "The remembered settings (the CW timing, the address for the "
                                 "submission file) read as empty and are not saved until it can "
                                 "be read.")
                      .arg(store.refused, store.reason),
            QStringLiteral("Settings Not Used"), MsgButtons::Ok, MsgIcon::Warning);
    }
    return false;
}

// Runs `use` on QSettings over a private copy of `bytes`, in the store's
// own form, and returns the copy's bytes afterwards; nullopt (with the
// reason) when the copy cannot be made or kept, or is not in that form.
// The store's own file is never opened by QSettings: it is read and
// written by the program's checked file layer alone.
std::optional<QByteArray> throughCopy(const QByteArray& bytes,
                                      const std::function<void(QSettings&)>& use, QString* error)
{
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        *error = scratch.errorString();
        return std::nullopt;
    }
    const QString copy = scratch.filePath(QStringLiteral("settings.conf"));
    {
        QFile f(copy);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
            *error = f.errorString();
            return std::nullopt;
        }
    }
    {
        QSettings settings(copy, QSettings::IniFormat);
        use(settings);
        settings.sync();
        switch (settings.status()) {
        case QSettings::NoError: break;
        case QSettings::AccessError:
            *error = QStringLiteral("its copy in %1 could not be written")
                         .arg(QDir::toNativeSeparators(scratch.path()));
            return std::nullopt;
        case QSettings::FormatError:
            *error = QStringLiteral("it is not in the form of a settings file");
            return std::nullopt;
        }
    }
    return readWholeFile(copy, error, kMaxStoreBytes);
}
} // namespace

QString GetSetting(const QString& key)
{
    const Store store = lookAtStore(settingsStoreFile());
    if (!storeUsable(store) || store.bytes.isEmpty())
        return QString();
    QString value, ignored;
    throughCopy(
        store.bytes, [&](QSettings& s) { value = s.value(groupKey(key)).toString(); }, &ignored);
    return value;
}

bool SaveSettings(const QList<std::pair<QString, QString>>& values, QString* error)
{
    QString why;
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString file = settingsStoreFile();
    const QString shown = QDir::toNativeSeparators(file);
    if (!storeUsable(lookAtStore(file), &why))
        return fail(why);
    if (!QDir().mkpath(QFileInfo(file).path()))
        return fail(QStringLiteral("the folder of the settings file %1 cannot be made").arg(shown));
    // One save at a time, the file read under the lock.
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return fail(QStringLiteral("the settings file %1 is being saved by another program (its "
                                   "lock file %1.lock is held)")
                        .arg(shown));
    const Store store = lookAtStore(file);
    if (!storeUsable(store, &why))
        return fail(why);
    const std::optional<QByteArray> bytes = throughCopy(
        store.bytes,
        [&](QSettings& s) {
            for (const auto& [key, value] : values)
                s.setValue(groupKey(key), value);
        },
        &why);
    if (!bytes || !writeFileAtomically(file, *bytes, &why))
        return fail(QStringLiteral("the settings file %1 cannot be written: %2").arg(shown, why));
    return true;
}

bool SaveSetting(const QString& key, const QString& value, QString* error)
{
    return SaveSettings({{key, value}}, error);
}

} // namespace zq
