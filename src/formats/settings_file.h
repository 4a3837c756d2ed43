// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace quarbel {

// The settings files of Quarbel and Pivotrak are replaced and refused the
// same way; this is that one way.

// How a file is replaced. The new content goes into a temporary file made
// afresh beside it (never one found there, never through a link), is flushed
// to disk and then takes the file's place in one rename, so that the path
// always holds the old content or the new one, whole.
struct FileReplacement {
    QString temporary_path;       // in the same folder as the file
    unsigned create_mode = 0666;  // before the umask
    // The new file is left without write permission.
    bool write_protect = false;
    // When set, the file found at the path is first kept under this name (a
    // hard link, so the path never lacks a complete file); if it cannot be
    // kept, nothing is replaced.
    QString backup_path;
};

enum class ReplaceStep { None, Create, Write, Close, Backup, Rename };

struct ReplaceResult {
    ReplaceStep failed = ReplaceStep::None;  // the step that failed
    int error = 0;                           // its errno (EISDIR: a folder holds the temporary name)
    bool backup_kept = false;
    bool ok() const { return failed == ReplaceStep::None; }
};

// A temporary file left behind by an earlier save is removed first. When a
// step before the rename fails the file is untouched and the temporary file
// gone; when the rename fails the new content stays in the temporary file.
ReplaceResult replace_file(const QString &path, const QByteArray &bytes, const FileReplacement &how);

// Removes what a save killed before its rename left at the temporary path:
// a file or a link, never what a link leads to; a folder stays.
void remove_stale_temporary(const QString &temporaryPath);

// Something is at the path that start-up could not read as settings
// (`error` as read_regular_file gives it, `limit` the size it allows): the
// sentence that says so, naming the file, why, and what `program` does
// instead. When it is a regular file, `backup` is set to the free name it is
// to be kept under at the first save (NAME.bak, else NAME.bak.1 ...);
// otherwise it is emptied. Empty text when nothing is at the path.
QString refused_settings_message(const QString &path, int error, qint64 limit, const QString &program,
                                 QString &backup);

} // namespace quarbel
