#include "platform/SettingsStore.h"

#include "platform/Prompt.h"
#include "platform/QuotedText.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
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

// Tells the operator once why the store is not used, until it can be
// used again (then `why` is empty) or the reason changes.
void tellOnce(const QString& why, const QString& text)
{
    static QString said;
    if (why.isEmpty() || why == said) {
        said = why;
        return;
    }
    said = why;
    prompt().message(text, QStringLiteral("Settings Not Used"), MsgButtons::Ok, MsgIcon::Warning);
}

// Whether the store may be used; when not, the operator is told once
// while it stays so, and *error (when asked) gets the reason.
bool storeUsable(const Store& store, QString* error = nullptr)
{
    if (store.refused.isEmpty())
        return true;
    const QString why = refusal(store);
    if (error)
        *error = why;
    tellOnce(why,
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
                       .arg(store.refused, store.reason));
    return false;
}

// Every key of a store with its value, as QSettings reads them.
using KeyValues = QMap<QString, QVariant>;
KeyValues keyValues(const QSettings& settings)
{
    KeyValues all;
    for (const QString& key : settings.allKeys())
        all.insert(key, settings.value(key));
    return all;
}

// Whether a key's value read back is the one written: the same value, or
// one that QSettings writes as the same text (a double that is not a
// number comes back as the text "nan").
bool sameValue(const QVariant& written, const QVariant& read)
{
    if (written == read)
        return true;
    const QString text = written.toString();
    return !text.isEmpty() && text == read.toString();
}

// The first key that does not read back as written: one missing, one
// whose value differs, or one more; "" when all are as written.
QString firstKeyNotAsWritten(const KeyValues& written, const KeyValues& read)
{
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        if (!read.contains(it.key()) || !sameValue(it.value(), read.value(it.key())))
            return it.key();
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        if (!written.contains(it.key()))
            return it.key();
    return QString();
}

// Runs `use` on QSettings over a private copy of `bytes` in the temporary
// folder, in the store's own form, and returns the copy's bytes afterwards.
// When `expected` is given, the copy is read back afresh and must hold
// exactly those keys and values (QSettings reports success where its write
// failed, a full folder, say).  nullopt with the reason, which names what
// failed, when the copy cannot be made, kept or read back, or is not in
// that form; *copyFault tells whether the copy failed (else the file's
// content).  The store's own file is never opened by QSettings: it is read
// and written by the program's checked file layer alone.
std::optional<QByteArray> throughCopy(const QByteArray& bytes,
                                      const std::function<void(QSettings&)>& use,
                                      QString* error, bool* copyFault,
                                      const KeyValues* expected = nullptr)
{
    const QString temporary = QDir::toNativeSeparators(QDir::tempPath());
    *copyFault = false;
    auto copyFailed = [&](const QString& why) {
        *error = QStringLiteral("their working copy in the temporary folder %1 cannot be written (%2)")
                     .arg(temporary, why);
        *copyFault = true;
        return std::nullopt;
    };
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return copyFailed(scratch.errorString());
    // Why QSettings lost the copy: it says no more than that it failed, or
    // nothing at all.
    auto lost = [&](const QString& otherwise) {
        const qint64 room = QStorageInfo(scratch.path()).bytesAvailable();
        return room >= 0 && room < 2 * bytes.size() + 65536 ? QStringLiteral("the folder is full")
                                                            : otherwise;
    };
    const QString copy = scratch.filePath(QStringLiteral("settings.conf"));
    {
        QFile f(copy);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
            return copyFailed(f.errorString());
    }
    {
        QSettings settings(copy, QSettings::IniFormat);
        use(settings);
        settings.sync();
        switch (settings.status()) {
        case QSettings::NoError: break;
        case QSettings::AccessError: return copyFailed(lost(QStringLiteral("access refused")));
        case QSettings::FormatError:
            *error = QStringLiteral("it is not in the form of a settings file");
            return std::nullopt;
        }
    }
    if (expected) {
        const QSettings readBack(copy, QSettings::IniFormat);
        const QString key = firstKeyNotAsWritten(*expected, keyValues(readBack));
        if (readBack.status() != QSettings::NoError || !key.isEmpty()) {
            // A folder without room for the copy twice over failed it;
            // where there was room, a key of the file does not read back
            // as it was saved.
            if (readBack.status() != QSettings::NoError)
                return copyFailed(lost(QStringLiteral("it does not read back")));
            if (const QString why = lost(QString()); !why.isEmpty())
                return copyFailed(why);
            *error = QStringLiteral("it holds a key that does not read back as it was saved (%1)")
                         .arg(key);
            return std::nullopt;
        }
    }
    std::optional<QByteArray> written = readWholeFile(copy, error, kMaxStoreBytes);
    if (!written)
        return copyFailed(*error);
    return written;
}
} // namespace

QString GetSetting(const QString& key)
{
    const Store store = lookAtStore(settingsStoreFile());
    if (!storeUsable(store))
        return QString();
    if (store.bytes.isEmpty()) {
        tellOnce(QString(), QString());
        return QString();
    }
    QString value, why;
    bool copyFault = false;
    if (!throughCopy(
            store.bytes, [&](QSettings& s) { value = s.value(groupKey(key)).toString(); }, &why,
            &copyFault)
        && copyFault) {
        tellOnce(why, QStringLiteral("The settings cannot be read: %1.  The remembered settings "
                                     "(the CW timing, the address for the submission file) read as "
                                     "empty until they can be read; the settings file %2 is left "
                                     "as it is.")
                          .arg(why, QDir::toNativeSeparators(settingsStoreFile())));
        return QString();
    }
    tellOnce(QString(), QString());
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
    // The copy must read back with every key the file had and every key
    // saved, before it replaces the file.
    KeyValues expected;
    bool copyFault = false;
    const std::optional<QByteArray> bytes = throughCopy(
        store.bytes,
        [&](QSettings& s) {
            expected = keyValues(s);
            for (const auto& [key, value] : values) {
                s.setValue(groupKey(key), value);
                expected.insert(groupKey(key), value);
            }
        },
        &why, &copyFault, &expected);
    if (!bytes && copyFault)
        return fail(QStringLiteral("the settings are not saved: %1; the settings file %2 is left "
                                   "as it was")
                        .arg(why, shown));
    if (!bytes || !writeFileAtomically(file, *bytes, &why))
        return fail(QStringLiteral("the settings file %1 cannot be written: %2").arg(shown, why));
    tellOnce(QString(), QString());
    return true;
}

bool SaveSetting(const QString& key, const QString& value, QString* error)
{
    return SaveSettings({{key, value}}, error);
}

} // namespace zq
