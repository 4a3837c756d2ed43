// An ADIF log (the ADI form) written back with the distance and the antenna
// azimuth of each contact: DISTANCE (km, one decimal) and ANT_AZ (degrees,
// one decimal) from MY_GRIDSQUARE (or --from) to GRIDSQUARE. Every other
// byte is copied as it was.

#include "qrb/adif.h"
#include "qrb/modes.h"

#include "geodesy/beam.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarbel::qrb {

namespace {

using adif::Tag;
using adif::TagKind;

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

// What is done with each record; the counts are reported at the end.
struct Counts {
    long long records = 0;
    long long filled = 0;
    long long alreadyThere = 0;
    long long noGrid = 0;       // no GRIDSQUARE
    long long noOwnGrid = 0;    // no MY_GRIDSQUARE and no --from
    long long badLocator = 0;   // one that is no locator of 4, 6 or 8 characters
    long long cutShort = 0;     // the last record, without <EOR> or with a field past the end
};

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Two locators alike but for the case of their letters.
bool same_locator(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20))
            return false;
    return true;
}

class LogWriter {
public:
    // `from`: the station for records without MY_GRIDSQUARE, and its text.
    LogWriter(std::string_view log, Output &out, std::optional<Station> from, std::string fromText,
              bool overwrite)
        : m_log(log), m_out(out), m_from(std::move(from)), m_fromText(std::move(fromText)),
          m_overwrite(overwrite)
    {
    }

    Counts run()
    {
        std::size_t pos = header_end();
        copy_to(pos);
        // Records: fields up to <EOR>; the bytes between them are copied.
        Fields fields;
        Tag tag;
        while (adif::next_tag(m_log, pos, tag)) {
            pos = tag.end;
            if (tag.kind == TagKind::EndOfRecord) {
                ++m_counts.records;
                write_record(tag, fields);
                fields = {};
            } else if (tag.kind == TagKind::Field) {
                fields.any = true;
                if (tag.cutShort)
                    fields.cutShort = true;
                note(fields, tag);
            }
        }
        if (fields.any) {  // a last record without its end
            ++m_counts.records;
            ++m_counts.cutShort;
        }
        copy_to(m_log.size());
        return m_counts;
    }

private:
    struct Fields {
        bool any = false;
        bool cutShort = false;
        std::optional<Tag> grid, ownGrid, distance, azimuth;
    };

    // The header, when the log has one: everything up to <EOH>, if <EOH>
    // comes before the first <EOR>.
    std::size_t header_end() const
    {
        Tag tag;
        std::size_t pos = 0;
        while (adif::next_tag(m_log, pos, tag)) {
            if (tag.kind == TagKind::EndOfHeader)
                return tag.end;
            if (tag.kind == TagKind::EndOfRecord)
                return 0;
            pos = tag.end;
        }
        return 0;
    }

    static void note(Fields &fields, const Tag &tag)
    {
        auto keep = [&](std::optional<Tag> &slot) {
            if (!slot)
                slot = tag;
        };
        switch (tag.name.size()) {
        case 10:
            if (adif::name_is(tag.name, "GRIDSQUARE"))
                keep(fields.grid);
            break;
        case 13:
            if (adif::name_is(tag.name, "MY_GRIDSQUARE"))
                keep(fields.ownGrid);
            break;
        case 8:
            if (adif::name_is(tag.name, "DISTANCE"))
                keep(fields.distance);
            break;
        case 6:
            if (adif::name_is(tag.name, "ANT_AZ"))
                keep(fields.azimuth);
            break;
        default:
            break;
        }
    }

    std::string_view data(const Tag &tag) const
    {
        return m_log.substr(tag.dataBegin, tag.end - tag.dataBegin);
    }

    void copy_to(std::size_t end)
    {
        if (end > m_copied)
            m_out.write(m_log.substr(m_copied, end - m_copied));
        m_copied = std::max(m_copied, end);
    }

    // "<NAME:LENGTH[:TYPE]>value", the name (and type) as the log wrote them.
    void write_field(std::string_view name, std::string_view type, std::string_view value)
    {
        m_field.clear();
        m_field += '<';
        m_field += name;
        m_field += ':';
        m_field += std::to_string(value.size());
        if (!type.empty()) {
            m_field += ':';
            m_field += type;
        }
        m_field += '>';
        m_field += value;
        m_out.write(m_field);
    }

    void write_record(const Tag &end, const Fields &fields)
    {
        if (fields.cutShort) {
            ++m_counts.cutShort;
            return;  // copied as it is with the rest
        }
        const bool fillDistance = !fields.distance || m_overwrite;
        const bool fillAzimuth = !fields.azimuth || m_overwrite;
        if (!fillDistance && !fillAzimuth) {
            ++m_counts.alreadyThere;
            return;
        }
        if (!fields.grid) {
            ++m_counts.noGrid;
            return;
        }
        const std::string_view dxText = trimmed(data(*fields.grid));
        const std::optional<Coordinates> dx = square_centre(dxText);
        std::string_view ownText;
        std::optional<Coordinates> own;
        if (fields.ownGrid) {
            ownText = trimmed(data(*fields.ownGrid));
            own = square_centre(ownText);
        } else if (m_from) {
            ownText = m_fromText;
            own = m_from->position;
        } else {
            ++m_counts.noOwnGrid;
            return;
        }
        if (!dx || !own) {
            ++m_counts.badLocator;
            return;
        }

        // The beam panel shows 0 and 0 when both ends are the same locator.
        BeamResult beam;
        if (!same_locator(ownText, dxText))
            beam = great_circle_beam(*own, *dx);
        m_distance.clear();
        append_fixed(m_distance, beam.distance_km, 1, '.');
        m_azimuth.clear();
        append_fixed(m_azimuth, beam.azimuth, 1, '.');

        // Fields already there are replaced where they stand; new ones go
        // just before <EOR>.
        const Tag *replaced[2] = {fillDistance && fields.distance ? &*fields.distance : nullptr,
                                  fillAzimuth && fields.azimuth ? &*fields.azimuth : nullptr};
        if (replaced[0] && replaced[1] && replaced[1]->begin < replaced[0]->begin)
            std::swap(replaced[0], replaced[1]);
        for (const Tag *tag : replaced) {
            if (!tag)
                continue;
            copy_to(tag->begin);
            const bool isDistance = adif::name_is(tag->name, "DISTANCE");
            write_field(tag->name, tag->type, isDistance ? m_distance : m_azimuth);
            m_copied = tag->end;
        }
        copy_to(end.begin);
        if (fillDistance && !fields.distance) {
            write_field("DISTANCE", {}, m_distance);
            m_out.write(" ");
        }
        if (fillAzimuth && !fields.azimuth) {
            write_field("ANT_AZ", {}, m_azimuth);
            m_out.write(" ");
        }
        ++m_counts.filled;
    }

    std::string_view m_log;
    Output &m_out;
    std::optional<Station> m_from;
    std::string m_fromText;
    bool m_overwrite;
    std::size_t m_copied = 0;
    Counts m_counts;
    std::string m_field, m_distance, m_azimuth;
};

void report(const Counts &c)
{
    const long long left = c.noGrid + c.noOwnGrid + c.badLocator + c.cutShort;
    if (left == 0)
        return;
    QStringList why;
    auto reason = [&](long long n, const char *text) {
        if (n)
            why << QStringLiteral("%1 %2").arg(n).arg(QLatin1String(text));
    };
    reason(c.noGrid, "without GRIDSQUARE");
    reason(c.noOwnGrid, "without MY_GRIDSQUARE (give --from LOCATOR)");
    reason(c.badLocator, "with a grid square that is no locator of 4, 6 or 8 characters");
    reason(c.cutShort, "cut short at the end of the log");
    warn(QStringLiteral("%1 of %2 records left as they were: %3").arg(left).arg(c.records).arg(why.join(u", ")));
}

} // namespace

int run_adif(const Options &o, Output &out)
{
    o.expect_no_operands("--adif");
    std::optional<Station> from;
    std::string fromText;
    if (const std::optional<QString> text = o.value("--from")) {
        from = read_locator(QStringLiteral("--from"), *text);
        fromText = from->locator->toStdString();
    }
    LogBytes log;
    read_log(*o.value("--adif"), log);
    LogWriter writer(log.view(), out, from, fromText, o.flag("--overwrite"));
    const Counts counts = writer.run();
    report(counts);
    return 0;
}

} // namespace quarbel::qrb
