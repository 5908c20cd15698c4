// The per-user settings store on any bytes in its file: every key reads
// without a fault, and a save either fails with its reason or leaves a file
// from which the saved values read back as saved.

#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The store's file in a configuration folder of the target's own.
const QString& storeFile()
{
    static QTemporaryDir config;
    static const QString file = [] {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        QCoreApplication::setOrganizationName(QStringLiteral("Brelvox_Software"));
        QCoreApplication::setApplicationName(QStringLiteral("CarvoniaFuzz"));
        QDir().mkpath(config.path() + QStringLiteral("/Brelvox_Software"));
        return config.path() + QStringLiteral("/Brelvox_Software/CarvoniaFuzz.conf");
    }();
    return file;
}

void writeStore(const uint8_t* data, size_t size)
{
    const int fd = ::open(QFile::encodeName(storeFile()).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            std::abort();
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeStore(data, size);
    for (const char* key : {"UserCWSelection", "UserCWLoopOffset", "OWN_ADDRESS_Line1", ""})
        (void)zq::GetSetting(QString::fromLatin1(key));

    const QString kept = zq::GetSetting(QStringLiteral("UserCWLoopOffset"));
    const QString value = QStringLiteral("12 Elm St., \"Suite\" 4; #5 = [x] \\ \u00e9");
    QString why;
    if (!zq::SaveSettings({{QStringLiteral("OWN_ADDRESS_Line1"), value},
                           {QStringLiteral("UserCWSelection"), QStringLiteral("Sleep")}},
                          &why)) {
        if (why.isEmpty())
            std::abort(); // a failed save says why
        return 0;
    }
    if (zq::GetSetting(QStringLiteral("OWN_ADDRESS_Line1")) != value
        || zq::GetSetting(QStringLiteral("UserCWSelection")) != QStringLiteral("Sleep")
        || zq::GetSetting(QStringLiteral("UserCWLoopOffset")) != kept)
        std::abort();
    return 0;
}
