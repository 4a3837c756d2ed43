// SPDX-License-Identifier: GPL-3.0-or-later
#include "pivotrak/settings.h"

#include "formats/settings_file.h"
#include "formats/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quarbel {

namespace {

const QString file_name = QStringLiteral("Pivotrak.ini");

// A settings file is a few hundred bytes; more is no settings file.
constexpr qint64 maximum_settings_size = 64 * 1024;

// A line end inside a value would become a key of its own.
QString one_line(const QString &value)
{
    QString v = value;
    v.remove(u'\r');
    v.remove(u'\n');
    return v;
}

// These words must match the ones read_settings_lines() compares with. Hamlib leaves the switch
// and shares the final return, which also serves a value outside the enum.
const char *link_name(PivotrakSettings::Link link)
{
    switch (link) {
    case PivotrakSettings::Pst:
        return "PST";
    case PivotrakSettings::N1mm:
        return "N1MM";
    case PivotrakSettings::Hamlib:
        break;
    }
    return "HAMLIB";
}

// On failure `port` keeps its value. Callers rely on this and ignore the result, so a line such as
// PST_PORT=70000 leaves the port as it was.
bool read_port(const QString &text, int &port)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 1 || v > 65535)
        return false;
    port = v;
    return true;
}

// The keys of one listener: PREFIX, PREFIX_ADDRESS, PREFIX_PORT and the
// reply port's own key.
void listen_lines(QStringList &lines, const QString &prefix, const QString &reply_key, const ListenSettings &l)
{
    // The first listener gives N1MM_LISTEN, N1MM_LISTEN_ADDRESS, N1MM_LISTEN_PORT and
    // N1MM_STATUS_PORT. The last is passed in whole because it does not follow from the prefix.
    // read_listen() builds the same names and has to change along with this.
    lines << prefix + (l.on ? QStringLiteral("=1") : QStringLiteral("=0"))
          << prefix + QStringLiteral("_ADDRESS=") + one_line(l.address)
          << prefix + QStringLiteral("_PORT=%1").arg(l.port) << reply_key + QStringLiteral("=%1").arg(l.reply_port);
}

// The result tells whether the key belongs to this listener, not whether its value was accepted. A
// bad value for a known key still returns true and leaves the field alone.
bool read_listen(const QString &key, const QString &value, const QString &prefix, const QString &reply_key,
                 ListenSettings &l)
{
    if (key == prefix) {
        if (value == u"1" || value == u"0")
            l.on = value == u"1";
    } else if (key == prefix + QStringLiteral("_ADDRESS")) {
        // Stored without a check; RotorListener's constructor is where an address gets parsed and
        // a bad one reported.
        l.address = value;
    } else if (key == prefix + QStringLiteral("_PORT")) {
        read_port(value, l.port);
    } else if (key == reply_key) {
        read_port(value, l.reply_port);
    } else {
        return false;
    }
    return true;
}

// Shared by the writing and the reading side, so the two cannot come to differ in spelling.
const QString n1mm_listen_key = QStringLiteral("N1MM_LISTEN");
const QString n1mm_status_key = QStringLiteral("N1MM_STATUS_PORT");
const QString pst_listen_key = QStringLiteral("PST_LISTEN");
const QString pst_reply_key = QStringLiteral("PST_REPLY_PORT");

// A whole number within min..max, or false.
bool read_number(const QString &text, int min, int max, int &value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max)
        return false;
    value = v;
    return true;
}

bool folder_writable(const QString &folder)
{
    // Creating or renaming a file needs write and search permission on its folder, whatever the
    // permissions of a file already in it, so the folder is what gets tested.
    return !folder.isEmpty() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace

// Each key written here needs its branch in read_settings_lines(), or the setting is lost at the
// next load. Free text goes through one_line(); the numbers and link names cannot contain a line
// end.
QStringList settings_lines(const PivotrakSettings &s)
{
    QStringList lines{
        QStringLiteral("SERVER=") + one_line(s.server),
        QStringLiteral("LINK=") + QLatin1String(link_name(s.link)),
        QStringLiteral("HAMLIB_MODEL=%1").arg(s.hamlib.model),
        QStringLiteral("HAMLIB_PORT=") + one_line(s.hamlib.port),
        QStringLiteral("HAMLIB_SPEED=%1").arg(s.hamlib.speed),
        QStringLiteral("PST_HOST=") + one_line(s.pst_host),
        QStringLiteral("PST_PORT=%1").arg(s.pst_port),
        QStringLiteral("N1MM_HOST=") + one_line(s.n1mm_host),
        QStringLiteral("N1MM_PORT=%1").arg(s.n1mm_port),
        QStringLiteral("N1MM_ROTOR=") + one_line(s.n1mm_rotor),
        QStringLiteral("TURN_SETTLE_MS=%1").arg(s.settle_ms),
        QStringLiteral("ANTENNA_OFFSET=%1").arg(s.offset),
        QStringLiteral("DEAD_BAND=%1").arg(s.dead_band),
    };
    listen_lines(lines, n1mm_listen_key, n1mm_status_key, s.n1mm_listen);
    listen_lines(lines, pst_listen_key, pst_reply_key, s.pst_listen);
    return lines;
}

PivotrakSettings read_settings_lines(const QStringList &lines)
{
    // Starts from the defaults, and a line changes a field only when its value is acceptable. A
    // missing or bad line therefore costs that one setting, not the rest. When a key repeats, the
    // last acceptable value wins.
    PivotrakSettings s;
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines without an equals sign and those with nothing before it, such as the empty
        // string left after the file's final line end.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals);
        // The split is at the first equals sign, so N1MM_ROTOR=A=B gives the value A=B. Neither
        // side is trimmed, and keys must match exactly.
        const QString value = line.mid(equals + 1);
        bool ok = false;
        if (key == u"SERVER") {
            s.server = value;
        } else if (key == u"LINK") {
            if (value == u"HAMLIB")
                s.link = PivotrakSettings::Hamlib;
            else if (value == u"PST")
                s.link = PivotrakSettings::Pst;
            else if (value == u"N1MM")
                s.link = PivotrakSettings::N1mm;
        } else if (key == u"HAMLIB_MODEL") {
            const int v = value.toInt(&ok);
            if (ok && v > 0)
                s.hamlib.model = v;
        } else if (key == u"HAMLIB_PORT") {
            s.hamlib.port = value;
        } else if (key == u"HAMLIB_SPEED") {
            const int v = value.toInt(&ok);
            if (ok && v > 0)
                s.hamlib.speed = v;
        } else if (key == u"PST_HOST") {
            s.pst_host = value;
        } else if (key == u"PST_PORT") {
            read_port(value, s.pst_port);
        } else if (key == u"N1MM_HOST") {
            s.n1mm_host = value;
        } else if (key == u"N1MM_PORT") {
            read_port(value, s.n1mm_port);
        } else if (key == u"N1MM_ROTOR") {
            s.n1mm_rotor = value;
        } else if (key == u"TURN_SETTLE_MS") {
            read_number(value, PivotrakSettings::min_settle_ms, PivotrakSettings::max_settle_ms, s.settle_ms);
        } else if (key == u"ANTENNA_OFFSET") {
            // 360 is refused rather than turned into 0.
            read_number(value, 0, 359, s.offset);
        } else if (key == u"DEAD_BAND") {
            read_number(value, 0, PivotrakSettings::max_dead_band, s.dead_band);
        } else if (!read_listen(key, value, n1mm_listen_key, n1mm_status_key, s.n1mm_listen)) {
            // The second listener is tried only when the first does not know the key. Its result
            // is ignored, so unknown keys are skipped, and they disappear from the file at the
            // next save.
            read_listen(key, value, pst_listen_key, pst_reply_key, s.pst_listen);
        }
    }
    return s;
}

// `path` is where settings are saved and `read_path` where they are loaded from. They differ only
// while the program's folder is not writable and the user's folder has no settings file yet.
SettingsLocation settings_location(const QString &programFolder)
{
    SettingsLocation where;
    const QString beside = QDir(programFolder).filePath(file_name);
    where.path = beside;
    if (!folder_writable(programFolder)) {
        const QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        // If the user's folder cannot be found or made, the path beside the program stays, and the
        // trouble shows when saving fails.
        if (!user.isEmpty() && QDir().mkpath(user))
            where.path = QDir(user).filePath(file_name);
    }
    where.read_path = where.path;
    // A file beside the program then serves as the starting point. After the first save the user's
    // own copy exists and is read instead.
    if (where.path != beside && !QFileInfo::exists(where.path) && QFileInfo::exists(beside))
        where.read_path = beside;
    return where;
}

QString temporary_settings_path(const QString &path)
{
    // In the same folder as the target, so the final rename does not have to cross file systems.
    return path + QStringLiteral(".tmp");
}

PivotrakSettings load_settings(const QString &path, int *error)
{
    // Only a regular file of sane size is read; a pipe at the path cannot
    // hold up the start.
    const FileBytes file = read_regular_file(path, maximum_settings_size);
    if (error)
        *error = file.error;
    // The defaults come back on failure too, so only `error` tells an unreadable file from one
    // that holds default values.
    if (file.error != 0)
        return {};
    QStringList lines = QString::fromUtf8(file.bytes).split(u'\n');
    // Accepts files with CR LF line ends; without this a value would keep its CR and, for
    // instance, LINK would match no known name.
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return read_settings_lines(lines);
}

bool save_settings(const QString &path, const PivotrakSettings &settings, QString *error,
                   const QString &backup, bool *backupKept)
{
    const QByteArray bytes = (settings_lines(settings).join(u'\n') + u'\n').toUtf8();
    FileReplacement how;
    how.temporary_path = temporary_settings_path(path);
    how.create_mode = 0644;
    how.backup_path = backup;
    const ReplaceResult result = replace_file(path, bytes, how);
    // Set before the success test, so the caller learns of a backup even when a later step failed.
    if (backupKept)
        *backupKept = result.backup_kept;
    if (result.ok())
        return true;
    // The cases sharing a text are those the user need not tell apart; the system's own reason
    // follows in brackets. The three-argument arg() fills all places in one pass, so a path
    // containing %2 is shown as it is.
    if (error) {
        QString what;
        switch (result.failed) {
        case ReplaceStep::Create:
            what = QStringLiteral("the temporary file cannot be created");
            break;
        case ReplaceStep::Write:
        case ReplaceStep::Close:
            what = QStringLiteral("the temporary file cannot be written");
            break;
        case ReplaceStep::Backup:
            what = QStringLiteral("the file found there cannot be kept aside");
            break;
        case ReplaceStep::None:
        case ReplaceStep::Rename:
            what = QStringLiteral("the file cannot be replaced");
            break;
        }
        *error = QStringLiteral("Can't save the settings to %1: %2 (%3).")
                     .arg(path, what, QString::fromLocal8Bit(std::strerror(result.error)));
    }
    return false;
}

QString refused_settings_text(const QString &path, int error, QString &backup)
{
    // Passes on the same size limit that load_settings() applies, so the two must go on using one
    // constant.
    return refused_settings_message(path, error, maximum_settings_size, QStringLiteral("Pivotrak"), backup);
}

} // namespace quarbel
