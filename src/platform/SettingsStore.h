#pragma once
// The per-user settings store: values that outlive a log (the operator's
// address, keyer choices), kept in QSettings' INI form under the
// organisation "Brelvox_Software", group "Settings", in the application's
// own file <config>/<organisation>/<application>.conf (<config> is the XDG
// configuration folder).  An absent key reads as "".
//
// The file is read as every reader of outside input reads (a regular file
// only, never waited on) and written through the checked whole-file write
// of SafeFile, so a save keeps the file's mode and owner, and a file that
// the operator may not write is refused as every write refuses it.  Saves
// are kept one at a time by the lock file QSettings uses beside the file.
//
// QSettings works on a copy of the file in the temporary folder.  A save's
// copy is read back afresh before it replaces the file: it must hold every
// key the file had and every key saved, or the save fails naming what
// failed (the temporary folder, full, say) and the file stays as it was.  A
// read whose copy cannot be made reads "" and the operator is told once
// ("Settings Not Used").
//
// A store that cannot be used is not: a file in its place that is no
// regular file (a pipe, a device, a folder), one that cannot be read, or a
// lock file that is no regular file (a link too).  Then every key reads as
// "", nothing is saved, and the operator is told once, with the file and
// the reason ("Settings Not Used"), until the store can be used again.

#include <QList>
#include <QString>
#include <utility>

namespace zq {

QString GetSetting(const QString& key);
// Saves the keys with their values in one write.  False when the store
// could not be written, with the reason, which names the file (*error).
bool SaveSettings(const QList<std::pair<QString, QString>>& values, QString* error = nullptr);
bool SaveSetting(const QString& key, const QString& value, QString* error = nullptr);

} // namespace zq
