// An ADIF log (the ADI form) written back with the distance and the antenna
// azimuth of each contact: DISTANCE (km, one decimal) and ANT_AZ (degrees,
// one decimal) from MY_GRIDSQUARE (or --from) to GRIDSQUARE. Every other
// byte is copied as it was.

#include "qrb/adif_rewrite.h"
#include "qrb/modes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarbel::qrb {

namespace {

// A log is read whole; beyond this it is refused.
constexpr std::size_t kMaxLog = std::size_t(1) << 30;

QString error_text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The bytes of a whole log: a regular file mapped, anything else (a pipe)
// read into memory.
class LogBytes {
public:
    LogBytes() = default;
    LogBytes(const LogBytes &) = delete;
    LogBytes &operator=(const LogBytes &) = delete;
    ~LogBytes()
    {
        if (m_map)
            ::munmap(m_map, m_size);
    }
    std::string_view view() const
    {
        return m_map ? std::string_view(static_cast<const char *>(m_map), m_size) : std::string_view(m_read);
    }

    std::string m_read;
    void *m_map = nullptr;
    std::size_t m_size = 0;
};

// The whole log from a path or standard input ("-"). Refuses the run when
// standard output is the log itself: the copy would write over what it reads.
void read_log(const QString &path, LogBytes &log)
{
    const bool standardInput = path == u"-";
    const QString name = standardInput ? QStringLiteral("standard input") : quoted(path);
    int fd = STDIN_FILENO;
    if (!standardInput) {
        fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw Failure{"cannot read " + name + ": " + error_text(errno)};
    }
    struct CloseLater {
        int fd;
        bool own;
        ~CloseLater()
        {
            if (own)
                ::close(fd);
        }
    } closer{fd, !standardInput};

    struct stat in {}, out {};
    if (::fstat(fd, &in) != 0)
        throw Failure{"cannot read " + name + ": " + error_text(errno)};
    if (S_ISDIR(in.st_mode))
        throw Failure{"cannot read " + name + ": " + error_text(EISDIR)};
    if (S_ISREG(in.st_mode) && ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode)
        && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
        throw BadInput{"standard output is the log " + name
                       + " itself; write the result to another file"};
    if (S_ISREG(in.st_mode) && std::size_t(in.st_size) > kMaxLog)
        throw Failure{name + " is larger than 1 GiB"};
    if (S_ISREG(in.st_mode) && in.st_size > 0) {
        void *map = ::mmap(nullptr, std::size_t(in.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (map != MAP_FAILED) {
            ::madvise(map, std::size_t(in.st_size), MADV_SEQUENTIAL);
            log.m_map = map;
            log.m_size = std::size_t(in.st_size);
            return;
        }
    }

    // Read into a string that grows as a file of unknown size needs.
    std::string &bytes = log.m_read;
    bytes.resize(std::size_t(1) << 16);
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (bytes.size() > kMaxLog)
                throw Failure{name + " is larger than 1 GiB"};
            bytes.resize(std::min(bytes.size() * 2, kMaxLog + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw Failure{"cannot read " + name + ": " + error_text(errno)};
        }
        size += std::size_t(n);
    }
    if (size > kMaxLog)
        throw Failure{name + " is larger than 1 GiB"};
    bytes.resize(size);
}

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
    const long long left = c.noGrid + c.noOwnGrid + c.coarseGrid + c.badLocator + c.cutShort;
    if (left == 0)
        return;
    QStringList why;
    auto reason = [&](long long n, const char *text) {
        if (n)
            why << QStringLiteral("%1 %2").arg(n).arg(QLatin1String(text));
    };
    reason(c.noGrid, "without GRIDSQUARE");
    reason(c.noOwnGrid, "without MY_GRIDSQUARE (give --from LOCATOR)");
    reason(c.badLocator, "with a grid square that is no locator");
    reason(c.coarseGrid, "with a grid square of 2 characters (a field, too coarse for a beam)");
    reason(c.cutShort, "cut short at the end of the log");
    warn(QStringLiteral("%1 of %2 records left as they were: %3").arg(left).arg(c.records).arg(why.join(u", ")));
}

} // namespace

int run_adif(const Options &o, Output &out)
{
    o.expect_no_operands("--adif");
    AdifRewrite how;
    if (const std::optional<QString> text = o.value("--from"))
        how.from = read_locator(QStringLiteral("--from"), *text);
    how.overwrite = o.flag("--overwrite");
    how.fault = report_fault;
    LogBytes log;
    read_log(*o.value("--adif"), log);
    const AdifCounts counts = rewrite_adif(log.view(), out, how);
    report(counts);
    // Records without a locator are common in a log; a damaged log, or a
    // grid square that is none, is not, and a script should learn of it.
    return counts.badLocator + counts.cutShort > 0 ? kExitFailed : 0;
}

} // namespace quarbel::qrb
