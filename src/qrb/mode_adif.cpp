// SPDX-License-Identifier: GPL-3.0-or-later
// An ADIF log (the ADI form) written back with the distance and the antenna
// azimuth of each contact: DISTANCE (km, one decimal) and ANT_AZ (degrees,
// one decimal) from MY_GRIDSQUARE (or --from) to GRIDSQUARE. Every other
// byte is copied as it was.

#include "qrb/adif_rewrite.h"
#include "qrb/modes.h"
#include "qrb/qt_text.h"

#include <QStringList>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quarbel::qrb {

namespace {

QString error_text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The log from a path or standard input ("-"), read a block at a time: a
// log of any size, from a file or a pipe.
class LogInput {
public:
    // Refuses the run when standard output is the log itself and is to be
    // written (`toStandardOutput`): the copy would write over what it reads.
    LogInput(const QString &path, bool toStandardOutput)
        : m_name(path == u"-" ? QStringLiteral("standard input") : quoted(path))
    {
        if (path != u"-") {
            m_fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
            if (m_fd < 0)
                throw Failure{"cannot read " + m_name + ": " + error_text(errno)};
            m_own = true;
        }
        struct stat in {}, out {};
        if (::fstat(m_fd, &in) != 0)
            throw Failure{"cannot read " + m_name + ": " + error_text(errno)};
        if (S_ISDIR(in.st_mode))
            throw Failure{"cannot read " + m_name + ": " + error_text(EISDIR)};
        if (toStandardOutput && S_ISREG(in.st_mode) && ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode)
            && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
            throw BadInput{"standard output is the log " + m_name
                           + " itself; write the result to another file, or give --output"};
        if (S_ISREG(in.st_mode))
            ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    LogInput(const LogInput &) = delete;
    LogInput &operator=(const LogInput &) = delete;
    ~LogInput()
    {
        if (m_own)
            ::close(m_fd);
    }

    std::size_t read(char *buffer, std::size_t capacity)
    {
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, capacity);
            if (n >= 0)
                return std::size_t(n);
            if (errno != EINTR)
                throw Failure{"cannot read " + m_name + ": " + error_text(errno)};
        }
    }

private:
    QString m_name;
    int m_fd = STDIN_FILENO;
    bool m_own = false;
};

// The new file's name while it is written, for the signal handler to
// remove it when the run is stopped.
char g_partPath[PATH_MAX + 32];

extern "C" void remove_part_and_stop(int signal)
{
    ::unlink(g_partPath);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// --output FILE: the result goes to a new file beside FILE, renamed over it
// once complete, so that FILE (which may be the log itself) is either as it
// was or the whole result, never half of it. A FILE that is no regular file
// (a device, a pipe) is written directly.
class OutputFile {
public:
    explicit OutputFile(const QString &path) : m_name(quoted(path))
    {
        std::string target = path.toLocal8Bit().toStdString();
        struct stat st {};
        // A link is followed: the file it names is replaced, the link kept.
        if (char *real = ::realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
        const bool exists = ::stat(target.c_str(), &st) == 0;
        if (exists && S_ISDIR(st.st_mode))
            throw Failure{"cannot write " + m_name + ": " + error_text(EISDIR)};
        if (exists && !S_ISREG(st.st_mode)) {
            const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                throw Failure{"cannot write " + m_name + ": " + error_text(errno)};
            open_stream(fd);
            return;
        }
        const std::size_t slash = target.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
        m_target = target;
        m_part = (slash == std::string::npos ? std::string() : folder) + '.' + base + ".qrb-XXXXXX";
        if (m_part.size() >= sizeof g_partPath)
            throw Failure{"cannot write " + m_name + ": " + error_text(ENAMETOOLONG)};
        const int fd = ::mkostemp(m_part.data(), O_CLOEXEC);  // exclusive, 0600
        if (fd < 0)
            throw Failure{"cannot write " + m_name + ": " + error_text(errno)};
        std::memcpy(g_partPath, m_part.c_str(), m_part.size() + 1);
        for (const int signal : kStopSignals)
            ::signal(signal, remove_part_and_stop);
        // The log keeps its permissions; a new file gets what the umask allows.
        mode_t mode = st.st_mode & 07777;
        if (!exists) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd, mode);
        open_stream(fd);
    }
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile()
    {
        if (m_file)
            std::fclose(m_file);
        if (!m_part.empty())
            remove_part();
    }

    Output &output() { return *m_output; }

    // Writes out and puts the new file in place; throws when anything was lost.
    void finish()
    {
        const bool written = m_output->finish();
        int error = m_output->errno_value();
        if (written && !m_part.empty() && ::fsync(::fileno(m_file)) != 0)
            error = errno;
        std::FILE *file = std::exchange(m_file, nullptr);
        if (std::fclose(file) != 0 && error == 0)
            error = errno;
        if (!written || error != 0)
            throw Failure{"cannot write " + m_name + ": " + error_text(error ? error : EIO)};
        if (m_part.empty())
            return;
        if (::rename(m_part.c_str(), m_target.c_str()) != 0)
            throw Failure{"cannot write " + m_name + ": " + error_text(errno)};
        m_part.clear();
        for (const int signal : kStopSignals)
            ::signal(signal, SIG_DFL);
    }

private:
    void open_stream(int fd)
    {
        m_file = ::fdopen(fd, "w");
        if (!m_file) {
            const int error = errno;
            ::close(fd);
            throw Failure{"cannot write " + m_name + ": " + error_text(error)};
        }
        m_output.emplace(m_file, m_buffer, sizeof m_buffer);
    }

    void remove_part()
    {
        ::unlink(m_part.c_str());
        for (const int signal : kStopSignals)
            ::signal(signal, SIG_DFL);
    }

    QString m_name;
    std::string m_target, m_part;  // m_part empty once renamed, or for a file written directly
    std::FILE *m_file = nullptr;
    char m_buffer[1 << 16];
    std::optional<Output> m_output;
};

// One line a damaged record, as it is met, naming it by its number.
void report_fault(const AdifFault &fault)
{
    QString why;
    switch (fault.kind) {
    case AdifFault::Kind::NotALocator:
        why = QStringLiteral("%1 %2 is no locator of 2, 4, 6 or 8 characters")
                  .arg(QLatin1String(fault.name.data(), qsizetype(fault.name.size())),
                       quoted(QString::fromUtf8(fault.text.data(), qsizetype(fault.text.size()))));
        break;
    case AdifFault::Kind::PastTheEnd:
        why = quoted(QString::fromUtf8(fault.text.data(), qsizetype(fault.text.size())))
              + " runs past the end of the log";
        break;
    case AdifFault::Kind::NoEndOfRecord:
        why = QStringLiteral("the log ends before its <EOR>");
        break;
    }
    warn(QStringLiteral("record %1: %2").arg(fault.record).arg(why));
}

void report(const AdifCounts &c)
{
    const long long left = c.noGrid + c.noOwnGrid + c.coarseGrid + c.badLocator + c.cutShort + c.tooLong;
    if (left == 0)
        return;
    QStringList why;
    auto reason = [&](long long n, const QString &text) {
        if (n)
            why << QStringLiteral("%1 %2").arg(n).arg(text);
    };
    reason(c.noGrid, QStringLiteral("without GRIDSQUARE"));
    reason(c.noOwnGrid, QStringLiteral("without MY_GRIDSQUARE (give --from LOCATOR)"));
    reason(c.badLocator, QStringLiteral("with a grid square that is no locator"));
    reason(c.coarseGrid, QStringLiteral("with a grid square of 2 characters (a field, too coarse for a beam)"));
    reason(c.cutShort, QStringLiteral("cut short at the end of the log"));
    reason(c.tooLong, QStringLiteral("longer than %1 MiB, as no record should be").arg(kAdifMaxRecord >> 20));
    warn(QStringLiteral("%1 of %2 records left as they were: %3").arg(left).arg(c.records).arg(why.join(u", ")));
}

} // namespace

int run_adif(const Options &o, Output &out)
{
    o.expect_no_operands("--adif");
    AdifRewrite how;
    if (const std::optional<QString> text = value_of(o, "--from"))
        how.from = read_locator(QStringLiteral("--from"), *text);
    how.overwrite = o.flag("--overwrite");
    how.fault = report_fault;
    const std::optional<QString> outputPath = value_of(o, "--output");
    LogInput log(*value_of(o, "--adif"), !outputPath);
    std::optional<OutputFile> file;
    if (outputPath)
        file.emplace(*outputPath);
    const AdifCounts counts = rewrite_adif([&log](char *buffer, std::size_t capacity) { return log.read(buffer, capacity); },
                                           file ? file->output() : out, how);
    if (file)
        file->finish();
    report(counts);
    // Records without a locator are common in a log; a damaged log, or a
    // grid square that is none, is not, and a script should learn of it.
    return counts.badLocator + counts.cutShort > 0 ? kExitFailed : 0;
}

} // namespace quarbel::qrb
