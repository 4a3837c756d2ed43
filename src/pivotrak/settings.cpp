/*
 * Turns the settings into KEY=value lines and back, and decides which file holds them. Reading is
 * lenient: what is missing or invalid leaves the default in place, so loading has no error to
 * report. Saving is strict: the text goes to a temporary file that then replaces the real one, and
 * a failure comes back as a sentence for the user.
 */
#include "pivotrak/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quarbel {

namespace {

const QString file_name = QStringLiteral("Pivotrak.ini");

// A line end inside a value would become a key of its own.
QString one_line(const QString &value)
{
    QString v = value;
    v.remove(u'\r');
    v.remove(u'\n');
    return v;
}

// Hamlib shares the final return, so an unexpected value is written as HAMLIB too.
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

// Leaves port untouched unless the text is a number from 1 to 65535, so the caller's default
// survives a bad line.
bool read_port(const QString &text, int &port)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 1 || v > 65535)
        return false;
    port = v;
    return true;
}

// Creating a file in a folder takes both write and search permission, hence the two flags.
bool folder_writable(const QString &folder)
{
    return !folder.isEmpty() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace

// The keys must match those in read_settings_lines; a key it does not know is lost at the next
// load.
QStringList settings_lines(const PivotrakSettings &s)
{
    return {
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
    };
}

// Lines without a key and unknown keys are skipped, and of two lines with the same key the later
// valid one wins. Only the first equals sign splits, so a value may contain more of them.
PivotrakSettings read_settings_lines(const QStringList &lines)
{
    PivotrakSettings s;
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals);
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
        }
    }
    return s;
}

// Prefers the program's folder and falls back to the user's configuration folder. If that cannot
// be created either, the path stays beside the program and a later save reports the error.
SettingsLocation settings_location(const QString &programFolder)
{
    SettingsLocation where;
    const QString beside = QDir(programFolder).filePath(file_name);
    where.path = beside;
    if (!folder_writable(programFolder)) {
        const QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        if (!user.isEmpty() && QDir().mkpath(user))
            where.path = QDir(user).filePath(file_name);
    }
    where.read_path = where.path;
    // With a read-only program folder and no user file yet, the file beside the program is read
    // while saves go to the user's folder.
    if (where.path != beside && !QFileInfo::exists(where.path) && QFileInfo::exists(beside))
        where.read_path = beside;
    return where;
}

PivotrakSettings load_settings(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A settings file is a few hundred bytes; more is no settings file.
    const QByteArray bytes = file.read(64 * 1024);
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    // Without this a file with CRLF line ends would give values such as PST plus a carriage
    // return, which match no link name.
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return read_settings_lines(lines);
}

// The temporary file lies in the same folder as the target, because a rename cannot cross file
// systems. Until the rename, the existing settings file is untouched, so a failure on the way
// leaves the old settings readable.
bool save_settings(const QString &path, const PivotrakSettings &settings, QString *error)
{
    auto fail = [&](const QString &what, int code) {
        if (error)
            *error = QStringLiteral("Can't save the settings to %1: %2 (%3).")
                         .arg(path, what, QString::fromLocal8Bit(std::strerror(code)));
        return false;
    };
    const QByteArray bytes = (settings_lines(settings).join(u'\n') + u'\n').toUtf8();
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(QStringLiteral("the temporary file cannot be created"), errno);
    // One write may take only part of the bytes, so the loop goes on from where the last one
    // ended, and repeats a call that a signal interrupted.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Kept first, because close and unlink can overwrite errno.
            const int e = errno;
            ::close(fd);
            ::unlink(temporary.constData());
            return fail(QStringLiteral("the temporary file cannot be written"), e);
        }
        done += n;
    }
    // The content must reach the disk before the rename; otherwise a power cut could leave the new
    // name on an incomplete file.
    if (::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(QStringLiteral("the temporary file cannot be written"), e);
    }
    ::close(fd);
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int e = errno;
        ::unlink(temporary.constData());
        return fail(QStringLiteral("the file cannot be replaced"), e);
    }
    // The rename itself made durable; not every file system can sync a folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // The new file is already in place here, so a failure to open or sync the folder does not
    // count as a failed save.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace quarbel
