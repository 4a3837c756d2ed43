// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings_lines.h"
#include "core/state.h"
#include "formats/textfile.h"

#include <QString>
#include <QStringList>

namespace quarbel {

// Quarbel.ini on disk: where it lies, how it is read and how it is replaced.
// The lines themselves are read and written in core/settings_lines.h.

struct ConfigurationFile {
    bool read = false;  // false: missing, not a regular file, unreadable or too large
    int error = 0;      // errno of what stopped the read (EFBIG: too large); 0 when read
    QStringList lines;
    TextEncoding encoding = TextEncoding::Plain8Bit;  // to write the file back the same way
};

// Anything at the path that is not a readable regular file of sane size gives
// no lines; the program then starts with its defaults.
ConfigurationFile read_configuration_file(const QString &path);

// Something is at the path that start-up could not read as settings (a file
// too large or unreadable, a folder, a pipe, a link that leads nowhere):
// the text of the one box start-up shows, naming the file and why. When it is
// a regular file, `backup` is set to the free name it is kept under at the
// first save (Quarbel.ini.bak, else Quarbel.ini.bak.1 ...); otherwise it is
// emptied. Empty text when nothing is at the path.
QString refused_configuration_message(const QString &path, int error, QString &backup);

// Writes the lines, each ending in CR LF, to files.temporary_path and puts
// that file in place of files.configuration_path in one rename, leaving it
// write-protected. False when the temporary file cannot be made or written
// (the configuration file is then untouched) or when the rename fails (the
// new settings then stay in the temporary file). The caller says it
// could not. When files.configuration_backup_path is set, the file
// found at the path is first kept under that name (a hard link, so the path
// never lacks a complete file) and the name is then emptied.
bool save_configuration_file(SettingsPaths &files, const QStringList &lines, TextEncoding encoding);

// Sets program_directory, configuration_path, temporary_path and
// configuration_existed. The two files lie in the program directory, or in
// the user's configuration folder when the program directory cannot be
// written (a copy installed in a system folder).
void init_configuration_paths(SettingsPaths &files, const QString &programDirectory);

// The rotator program installed or built beside this one (Pivotrak in the
// program's own folder), when it is there and may be run; else empty.
QString companion_rotator_program(const QString &programDirectory);

// Removes the temporary file a save left behind when the program was killed
// in the middle of it (the configuration file itself is whole either way).
void remove_stale_temporary_file(const SettingsPaths &files);

} // namespace quarbel
