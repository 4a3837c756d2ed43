#include "shell/config.h"

#include "formats/settings_file.h"

#include "geodesy/degrees.h"
#include "geodesy/numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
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

void call(const std::function<void()> &action)
{
    if (action)
        action();
}

// A latitude or longitude value: hemisphere letter and degrees in either
// decimal mark.
std::optional<long double> degree_value(const QString &value, QChar separator)
{
    QString text = VeriDec(value, separator);
    text.remove(0, 1);
    return parse_decimal(text, separator);
}

// The letter sets the hemisphere flag (`positive` for N or E, `negative` for S
// or W; any other letter leaves it), so that a station the program wrote is
// read back as the same place; the value keeps its own sign, so "E-74.042"
// still reads as 74.042 west.
// A number beyond `limit` degrees (90 for a latitude, 180 for a longitude)
// is no place on Earth and is refused like one that does not read, so that
// it reaches neither the status line nor the next save.
void read_degree_line(const QString &value, long double &target, bool &flag, char16_t positive,
                      char16_t negative, long double limit, ModuleState &state, QChar separator,
                      const ConfigurationActions &actions)
{
    const auto number = degree_value(value, separator);
    if (number && std::fabs(*number) <= limit) {
        target = *number;
        if (value.startsWith(QChar(positive)))
            flag = true;
        else if (value.startsWith(QChar(negative)))
            flag = false;
    } else {
        state.local_locator.clear();
        call(actions.beep);
    }
}

bool folder_writable(const QString &folder)
{
    return !folder.isEmpty()
           && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace

void read_configuration(const QStringList &lines, ModuleState &state, QChar separator,
                        const ConfigurationActions &actions)
{
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;  // no key; the header line is one of these
        const QString key = line.left(equals + 1);
        const QString value = line.mid(equals + 1);

        if (key == u"LANGUAGE=") {
            if (value == u"ENGLISH")
                state.language = QStringLiteral("E");
            else if (value == u"FRENCH")
                state.language = QStringLiteral("F");
        } else if (key == u"QRA_LOCATOR=") {
            state.local_locator = value.toUpper();
        } else if (key == u"PIVOTRAKPATH=") {
            state.pivotrak_path = value;
            state.pivotrak_path_named = true;
        } else if (key == u"LATTITUDE=") {
            read_degree_line(value, state.local_position.latitude, state.local_position.north, u'N',
                             u'S', 90, state, separator, actions);
        } else if (key == u"LONGITUDE=") {
            read_degree_line(value, state.local_position.longitude, state.local_position.east, u'E',
                             u'W', 180, state, separator, actions);
        } else if (key == u"UNIT=") {
            if (value == u"KM")
                call(actions.unit_km);
            else if (value == u"MILE")
                call(actions.unit_mile);
        } else if (key.startsWith(u"PERSO")) {
            // PERSO2_PATHNAME= and PERSO2= both name list 2.
            const QChar digit = key.size() > 5 ? key[5] : QChar();
            const int n = digit >= u'0' && digit <= u'9' ? digit.unicode() - u'0' : 0;
            if (n >= 1 && n <= 3) {
                state.list_paths[n] = value;
                if (actions.load_list)
                    actions.load_list(n);
            }
        } else if (key == u"UTC=") {
            call(value == u"Y" ? actions.time_utc : actions.time_local);
        }
    }
}

QStringList configuration_lines(const ModuleState &state, const ConfigurationChoices &choices,
                                QChar separator)
{
    const Coordinates &position = state.local_position;
    QStringList lines;
    lines << QStringLiteral("[QUARBEL") + state.version_text + QStringLiteral(" DX]");
    lines << (choices.french ? QStringLiteral("LANGUAGE=FRENCH") : QStringLiteral("LANGUAGE=ENGLISH"));
    lines << QStringLiteral("QRA_LOCATOR=") + state.local_locator.toUpper();
    // The value goes out as held: a signed longitude after start-up keeps its
    // minus sign behind the letter (E-74.042).
    lines << QStringLiteral("LATTITUDE=") + QChar(position.north ? u'N' : u'S')
                 + format_degrees(position.latitude, separator);
    lines << QStringLiteral("LONGITUDE=") + QChar(position.east ? u'E' : u'W')
                 + format_degrees(position.longitude, separator);
    // A path holding a line end would end its line early and the rest would be
    // read back as other settings; such a path is not kept.
    auto storable = [](const QString &path) {
        return !path.isEmpty() && !path.contains(u'\r') && !path.contains(u'\n')
               && !path.contains(QChar(0));
    };
    // The companion beside the program, taken because the settings named no
    // path, is found there again: it is not written. A path emptied where a
    // companion lies is written empty, so that it stays empty.
    if (state.pivotrak_path.isEmpty()) {
        if (!state.pivotrak_companion.isEmpty())
            lines << QStringLiteral("PIVOTRAKPATH=");
    } else if (storable(state.pivotrak_path)
               && (state.pivotrak_path_named || state.pivotrak_path != state.pivotrak_companion)) {
        lines << QStringLiteral("PIVOTRAKPATH=") + state.pivotrak_path;
    }
    for (int n = 1; n <= 3; ++n)
        if (storable(state.list_paths[n]))
            lines << QStringLiteral("PERSO%1_PATHNAME=").arg(n) + state.list_paths[n];
    lines << (choices.mile ? QStringLiteral("UNIT=MILE") : QStringLiteral("UNIT=KM"));
    if (choices.utc)
        lines << QStringLiteral("UTC=Y");
    return lines;
}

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

bool save_configuration_file(ModuleState &state, const QStringList &lines, TextEncoding encoding)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    const QByteArray bytes = encode_text(text, encoding);

    if (state.temporary_path.isEmpty() || state.configuration_path.isEmpty())
        return false;
    FileReplacement how;
    how.temporary_path = state.temporary_path;
    how.write_protect = true;
    // The file start-up refused is kept before the new one takes its place.
    how.backup_path = state.configuration_backup_path;
    const ReplaceResult result = replace_file(state.configuration_path, bytes, how);
    if (result.backup_kept)
        state.configuration_backup_path.clear();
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

void remove_stale_temporary_file(const ModuleState &state)
{
    if (!state.temporary_path.isEmpty())
        remove_stale_temporary(state.temporary_path);
}

void init_configuration_paths(ModuleState &state, const QString &programDirectory)
{
    QString directory = programDirectory;
    while (directory.size() > 1 && directory.endsWith(u'/'))
        directory.chop(1);
    state.program_directory = directory;

    QString folder = directory;
    if (!folder_writable(folder)) {
        const QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        if (!user.isEmpty() && QDir().mkpath(user))
            folder = user;
    }
    const QDir dir(folder);
    state.configuration_path = dir.filePath(fileName);
    state.temporary_path = dir.filePath(temporaryName);
    state.configuration_read_path = state.configuration_path;

    auto is_file = [](const QString &path) {
        const QFileInfo info(path);  // follows links
        return info.exists() && !info.isDir();
    };
    state.configuration_existed = is_file(state.configuration_path);
    // Settings left beside a copy whose folder became read-only are read from
    // there until the first save writes the user's own file.
    const QString besideProgram = QDir(directory).filePath(fileName);
    if (!state.configuration_existed && folder != directory && is_file(besideProgram)) {
        state.configuration_read_path = besideProgram;
        state.configuration_existed = true;
    }
}

} // namespace quarbel
