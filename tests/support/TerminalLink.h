#pragma once
// A link of a fake's own to its pseudo-terminal, in a folder of its own,
// for the program to open in place of the terminal's device.  A
// pseudo-terminal's number is handed to the next one made, by any process:
// once the link is removed a reopen finds no device, never another test's
// fake.  The serial port's lock file is named after the link.  Where no
// link can be made the terminal's own device stands in.
//
// Qt Core only (benchmarks use the fakes too).

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <atomic>

namespace zq::test {

class TerminalLink {
public:
    TerminalLink() = default;

    // Links `terminal` as "<prefix><pid>-<n>".
    void make(const QString& terminal, const char* prefix)
    {
        static std::atomic<int> made{0};
        terminal_ = terminal;
        path_ = dir_.filePath(QStringLiteral("%1%2-%3")
                                  .arg(QLatin1String(prefix))
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(++made));
        if (!dir_.isValid() || !QFile::link(terminal_, path_))
            path_ = terminal_;
    }

    QString path() const { return path_; }

    void remove()
    {
        if (path_ != terminal_)
            QFile::remove(path_);
    }

private:
    QTemporaryDir dir_;
    QString terminal_;
    QString path_;
};

} // namespace zq::test
