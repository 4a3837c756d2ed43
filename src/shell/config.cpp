// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/config.h"

#include "formats/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarbel {

namespace {

// A real Quarbel.ini holds a few hundred bytes. Anything much larger is not
// ours; refusing it keeps start-up quick and its memory small.
constexpr qint64 maximumFileSize = 1024 * 1024;

const QString fileName = QStringLiteral("Quarbel.ini");
const QString temporaryName = QStringLiteral("Quarbel.~in");

bool folder_writable(const QString &folder)
{
    return !folder.isEmpty()
           && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace

ConfigurationFile read_configuration_file(const QString &path)
{
    ConfigurationFile file;
    if (path.isEmpty())
        return file;
    // Only a regular file of sane size is read; a pipe at the path cannot
    // hold up start-up.
    const FileBytes read = read_regular_file(path, maximumFileSize);
    if (read.error != 0) {
        file.error = read.error;
        return file;
    }
    const QByteArray &bytes = read.bytes;

    const DecodedText decoded = decode_text(bytes);
    file.read = true;
    file.lines = split_lines(decoded.text, false);
    file.encoding = decoded.encoding;
    return file;
}

bool save_configuration_file(SettingsPaths &files, const QStringList &lines, TextEncoding encoding)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    const QByteArray bytes = encode_text(text, encoding);

    if (files.temporary_path.isEmpty() || files.configuration_path.isEmpty())
        return false;
    FileReplacement how;
    how.temporary_path = files.temporary_path;
    how.write_protect = true;
    // The file start-up refused is kept before the new one takes its place.
    how.backup_path = files.configuration_backup_path;
    const ReplaceResult result = replace_file(files.configuration_path, bytes, how);
    if (result.backup_kept)
        files.configuration_backup_path.clear();
    return result.ok();
}

QString refused_configuration_message(const QString &path, int error, QString &backup)
{
    return refused_settings_message(path, error, maximumFileSize, QStringLiteral("Quarbel"), backup);
}

QString companion_rotator_program(const QString &programDirectory)
{
    if (programDirectory.isEmpty())
        return {};
    const QFileInfo program(QDir(programDirectory).filePath(QStringLiteral("Pivotrak")));
    return program.isFile() && program.isExecutable() ? program.absoluteFilePath() : QString();
}

void remove_stale_temporary_file(const SettingsPaths &files)
{
    if (!files.temporary_path.isEmpty())
        remove_stale_temporary(files.temporary_path);
}

void init_configuration_paths(SettingsPaths &files, const QString &programDirectory)
{
    QString directory = programDirectory;
    while (directory.size() > 1 && directory.endsWith(u'/'))
        directory.chop(1);
    files.program_directory = directory;

    QString folder = directory;
    if (!folder_writable(folder)) {
        const QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        if (!user.isEmpty() && QDir().mkpath(user))
            folder = user;
    }
    const QDir dir(folder);
    files.configuration_path = dir.filePath(fileName);
    files.temporary_path = dir.filePath(temporaryName);
    files.configuration_read_path = files.configuration_path;

    auto is_file = [](const QString &path) {
        const QFileInfo info(path);  // follows links
        return info.exists() && !info.isDir();
    };
    files.configuration_existed = is_file(files.configuration_path);
    // Settings left beside a copy whose folder became read-only are read from
    // there until the first save writes the user's own file.
    const QString besideProgram = QDir(directory).filePath(fileName);
    if (!files.configuration_existed && folder != directory && is_file(besideProgram)) {
        files.configuration_read_path = besideProgram;
        files.configuration_existed = true;
    }
}

} // namespace quarbel
