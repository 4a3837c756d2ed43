// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/settings_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarbel {

namespace {

int close_keeping_errno(int fd)
{
    const int saved = errno;
    const int result = ::close(fd);
    errno = saved;
    return result;
}

bool write_all(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, p, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += written;
        left -= written;
    }
    return true;
}

// Write protection is the absence of write-permission bits.
bool remove_write_permission(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return false;
    return ::fchmod(fd, info.st_mode & 07777 & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Makes the rename itself durable. Not every file system can sync a folder;
// the file is in place either way.
void sync_folder(const QString &filePath)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(filePath).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void remove_stale_temporary(const QString &temporaryPath)
{
    if (temporaryPath.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(temporaryPath);
    struct stat info;
    if (::lstat(path.constData(), &info) != 0 || S_ISDIR(info.st_mode))
        return;
    // A leftover of ours is write-protected and has this one name; its
    // protection is lifted before it goes. A file with other names is
    // someone else's, planted here: its mode is not ours to change.
    if (S_ISREG(info.st_mode) && info.st_nlink == 1)
        ::chmod(path.constData(), (info.st_mode & 07777) | S_IWUSR);
    ::unlink(path.constData());
}

ReplaceResult replace_file(const QString &path, const QByteArray &bytes, const FileReplacement &how)
{
    ReplaceResult result;
    auto fail = [&result](ReplaceStep step) {
        result.failed = step;
        result.error = errno;
        return result;
    };
    if (path.isEmpty() || how.temporary_path.isEmpty()) {
        errno = EINVAL;
        return fail(ReplaceStep::Create);
    }
    const QByteArray temporary = QFile::encodeName(how.temporary_path);
    const QByteArray target = QFile::encodeName(path);

    remove_stale_temporary(how.temporary_path);
    // O_EXCL: whatever is still at the path (a stale file that could not be
    // removed, a link planted there meanwhile) is neither followed nor reused.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                          mode_t(how.create_mode));
    if (fd < 0) {
        struct stat info;
        if (errno == EEXIST && ::lstat(temporary.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            errno = EISDIR;
        return fail(ReplaceStep::Create);
    }
    // Protected before it is renamed, so the file is never writable in
    // between. The rename still replaces a protected file: only the folder's
    // permissions count for that.
    if (!write_all(fd, bytes) || (how.write_protect && !remove_write_permission(fd))
        || ::fsync(fd) != 0) {
        close_keeping_errno(fd);
        fail(ReplaceStep::Write);
        ::unlink(temporary.constData());
        return result;
    }
    if (::close(fd) != 0) {
        fail(ReplaceStep::Close);
        ::unlink(temporary.constData());
        return result;
    }
    if (!how.backup_path.isEmpty()) {
        const QByteArray backup = QFile::encodeName(how.backup_path);
        if (::link(target.constData(), backup.constData()) != 0
            && ::rename(target.constData(), backup.constData()) != 0 && errno != ENOENT) {
            fail(ReplaceStep::Backup);
            ::unlink(temporary.constData());
            return result;
        }
        result.backup_kept = true;
    }
    // One step from the old file to the new one. When it fails the new
    // content stays in the temporary file until the next save or start.
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(ReplaceStep::Rename);
    sync_folder(path);
    return result;
}

QString refused_settings_message(const QString &path, int error, qint64 limit, const QString &program,
                                 QString &backup)
{
    backup.clear();
    struct stat entry;
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return {};  // nothing there: a first start, no message
    QString why;
    switch (error) {
    case EFBIG:
        why = QStringLiteral("it is larger than %1 KiB").arg(limit / 1024);
        break;
    case EISDIR:
        why = QStringLiteral("it is a folder");
        break;
    case EINVAL:
        why = QStringLiteral("it is not a regular file");
        break;
    case ELOOP:
        why = QStringLiteral("it is a symbolic link that leads back to itself");
        break;
    case ENOENT:
        why = QStringLiteral("it is a symbolic link to nothing");
        break;
    default:
        why = QString::fromLocal8Bit(std::strerror(error)).toLower();
        break;
    }
    QString text = QStringLiteral("The settings file %1 was not read: %2.\n"
                                  "%3 starts with its default settings")
                       .arg(path, why, program);
    if (QFileInfo(path).isFile()) {
        backup = path + QStringLiteral(".bak");
        for (int n = 1; n < 100 && (QFileInfo::exists(backup) || QFileInfo(backup).isSymLink()); ++n)
            backup = path + QStringLiteral(".bak.%1").arg(n);
        text += QStringLiteral(" and keeps that file as %1 when it saves them.")
                    .arg(QFileInfo(backup).fileName());
    } else {
        text += u'.';
    }
    return text;
}

} // namespace quarbel
