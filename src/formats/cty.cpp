#include "formats/cty.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarbel {

namespace {

constexpr qsizetype kLongestCall = 32;

bool is_call_char(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/';
}

bool is_digit(QChar c) { return c >= u'0' && c <= u'9'; }
bool is_letter(QChar c) { return c >= u'A' && c <= u'Z'; }

// A zone: a few ASCII digits. Read by hand: the file holds some 25,000 of
// them and the locale-aware reader costs more than the rest of the parse.
std::optional<int> read_int(QStringView text, int low, int high)
{
    text = text.trimmed();
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (!is_digit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<double> read_real(QStringView text, double low, double high)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Written as "!(in range)" so that a NaN is refused too.
    if (!ok || !(value >= low && value <= high))
        return std::nullopt;
    return value;
}

bool is_continent(QStringView text)
{
    static const QStringList known = {QStringLiteral("AF"), QStringLiteral("AN"), QStringLiteral("AS"), QStringLiteral("EU"),
                                      QStringLiteral("NA"), QStringLiteral("OC"), QStringLiteral("SA")};
    return known.contains(text.toString());
}

// The file writes west and "UTC minus local" positive; this program the reverse.
// Adding 0.0 turns the -0.0 of a negated zero into 0.
double flip(double value) { return -value + 0.0; }

// One fault of the file, for the one line shown to the user.
struct Fault {
    int line = 0;
    QString what;
};

QString file_error(const QString &name, const Fault &fault)
{
    if (fault.line > 0)
        return QStringLiteral("%1, line %2: %3").arg(name).arg(fault.line).arg(fault.what);
    return QStringLiteral("%1: %2").arg(name, fault.what);
}

} // namespace

std::optional<CountryFile> CountryFile::load(const QString &path, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<CountryFile> {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return std::nullopt;
    };
    // Non-blocking, so that a pipe at the path cannot hold the program up.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    QByteArray bytes;
    QString why;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
        why = QStringLiteral("not a regular file");
    } else if (info.st_size > kCtyFileLimit) {
        why = QStringLiteral("%1 bytes, more than the %2 MiB a country file can be")
                  .arg(qint64(info.st_size)).arg(kCtyFileLimit / (1024 * 1024));
    } else {
        bytes.reserve(qsizetype(info.st_size));
        char buffer[65536];
        // The size can change under us: never read past the limit.
        while (bytes.size() <= kCtyFileLimit) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                bytes.append(buffer, got);
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                why = QString::fromLocal8Bit(std::strerror(errno));
                break;
            }
        }
        if (why.isEmpty() && bytes.size() > kCtyFileLimit)
            why = QStringLiteral("more than the %1 MiB a country file can be")
                      .arg(kCtyFileLimit / (1024 * 1024));
    }
    ::close(fd);
    if (!why.isEmpty())
        return fail(why);
    return parse(bytes, path, error);
}

void CountryFile::add(QHash<QString, Item> &table, const QString &key, const Item &item)
{
    // One hash of the key: a new slot comes with no place.
    Item &slot = table[key];
    // The file repeats some calls under a '*' place inside their entity
    // (Shetland inside Scotland): the smaller place is the better answer.
    if (slot.place < 0 || (m_places[slot.place].dxcc && !m_places[item.place].dxcc))
        slot = item;
}

std::optional<CountryFile> CountryFile::parse(QByteArrayView bytes, const QString &name,
                                              QString *error)
{
    CountryFile file;
    auto fail = [&](int line, const QString &what) -> std::optional<CountryFile> {
        if (error)
            *error = file_error(name, Fault{line, what});
        return std::nullopt;
    };
    if (bytes.size() > kCtyFileLimit)
        return fail(0, QStringLiteral("more than the %1 MiB a country file can be")
                           .arg(kCtyFileLimit / (1024 * 1024)));

    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes.data(), bytes.size());

    // Sized once: growing the tables item by item re-hashes every key each
    // time. Capped, so that a file of nothing but commas reserves little.
    constexpr qsizetype kReserved = 1 << 18;  // the file of 2023 has 27,000 items
    const qsizetype exact_count = std::min(text.count(u'='), kReserved);
    const qsizetype item_count = std::min(text.count(u',') + text.count(u';'), kReserved);
    file.m_exact.reserve(exact_count);
    file.m_prefixes.reserve(std::max<qsizetype>(0, item_count - exact_count));

    bool in_list = false;
    int entity_line = 0;
    int line_number = 0;
    QString item_text;   // an item begun on an earlier line, or holding spaces
    bool spaced = false;

    // One list item: a prefix or "=CALL", then its overrides.
    auto finish_item = [&](QStringView raw, int line) -> std::optional<Fault> {
        if (raw.isEmpty())
            return std::nullopt;  // ",," or a line that ends in ',' before ';'
        auto bad = [&](const QString &what) {
            return Fault{line, QStringLiteral("\"%1\": %2").arg(raw.toString(), what)};
        };
        Item item;
        item.place = int(file.m_places.size()) - 1;
        qsizetype i = 0;
        const bool exact = raw.startsWith(u'=');
        if (exact)
            ++i;
        const qsizetype start = i;
        while (i < raw.size() && is_call_char(raw[i]))
            ++i;
        const QString key = raw.mid(start, i - start).toString();
        if (key.isEmpty())
            return bad(QStringLiteral("no prefix or call"));
        if (key.size() > kLongestCall)
            return bad(QStringLiteral("longer than %1 characters").arg(kLongestCall));
        while (i < raw.size()) {
            const QChar open = raw[i];
            static const QString opens = QStringLiteral("([<{~");
            static const QString closes = QStringLiteral(")]>}~");
            const qsizetype kind = opens.indexOf(open);
            if (kind < 0)
                return bad(QStringLiteral("unexpected character '%1'").arg(open));
            const qsizetype close = raw.indexOf(closes[kind], i + 1);
            if (close < 0)
                return bad(QStringLiteral("'%1' is not closed").arg(open));
            const QStringView inner = raw.mid(i + 1, close - i - 1);
            i = close + 1;
            switch (kind) {
            case 0:
                if (!(item.cq = read_int(inner, 1, 40)))
                    return bad(QStringLiteral("the CQ zone is not a number from 1 to 40"));
                break;
            case 1:
                if (!(item.itu = read_int(inner, 1, 90)))
                    return bad(QStringLiteral("the ITU zone is not a number from 1 to 90"));
                break;
            case 2: {
                const qsizetype slash = inner.indexOf(u'/');
                const auto lat = slash < 0 ? std::nullopt : read_real(inner.left(slash), -90, 90);
                const auto lon = slash < 0 ? std::nullopt : read_real(inner.mid(slash + 1), -180, 180);
                if (!lat || !lon)
                    return bad(QStringLiteral("the position is not latitude/longitude in degrees"));
                item.latitude = *lat;
                item.longitude = flip(*lon);
                break;
            }
            case 3:
                if (!is_continent(inner))
                    return bad(QStringLiteral("unknown continent"));
                item.continent = inner.toString();
                break;
            case 4: {
                const auto offset = read_real(inner, -24, 24);
                if (!offset)
                    return bad(QStringLiteral("the UTC offset is not a number of hours"));
                item.utc_offset = flip(*offset);
                break;
            }
            }
        }
        file.add(exact ? file.m_exact : file.m_prefixes, key, item);
        if (!exact)
            file.m_longest_prefix = std::max(file.m_longest_prefix, key.size());
        return std::nullopt;
    };

    qsizetype pos = 0;
    while (pos <= text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(pos, end - pos);
        pos = end + 1;
        ++line_number;
        if (line.endsWith(u'\r'))
            line.chop(1);
        for (QChar c : line) {
            if (c.unicode() < 0x20 && c != u'\t')
                return fail(line_number, QStringLiteral("a control character: not a country file"));
        }
        const QStringView trimmed = line.trimmed();
        if (!in_list) {
            if (trimmed.isEmpty())
                continue;
            const QList<QStringView> fields = trimmed.split(u':');
            if (fields.size() != 9 || !fields[8].trimmed().isEmpty())
                return fail(line_number, QStringLiteral(
                    "not an entity line (name, CQ zone, ITU zone, continent, latitude, "
                    "longitude, UTC offset, prefix, each ending in ':')"));
            CtyPlace place;
            place.name = fields[0].trimmed().toString();
            place.name.replace(u'\t', u' ');
            const auto cq = read_int(fields[1], 1, 40);
            const auto itu = read_int(fields[2], 1, 90);
            const QStringView continent = fields[3].trimmed();
            const auto lat = read_real(fields[4], -90, 90);
            const auto lon = read_real(fields[5], -180, 180);
            const auto offset = read_real(fields[6], -24, 24);
            QStringView prefix = fields[7].trimmed();
            if (place.name.isEmpty())
                return fail(line_number, QStringLiteral("an entity without a name"));
            if (!cq)
                return fail(line_number, QStringLiteral("the CQ zone is not a number from 1 to 40"));
            if (!itu)
                return fail(line_number, QStringLiteral("the ITU zone is not a number from 1 to 90"));
            if (!is_continent(continent))
                return fail(line_number, QStringLiteral("unknown continent \"%1\"").arg(continent));
            if (!lat)
                return fail(line_number, QStringLiteral("the latitude is not a number from -90 to 90"));
            if (!lon)
                return fail(line_number, QStringLiteral("the longitude is not a number from -180 to 180"));
            if (!offset)
                return fail(line_number, QStringLiteral("the UTC offset is not a number of hours"));
            if (prefix.startsWith(u'*')) {
                place.dxcc = false;
                prefix = prefix.mid(1);
            }
            if (prefix.isEmpty() || prefix.size() > kLongestCall)
                return fail(line_number, QStringLiteral("no primary prefix"));
            // Letters of either case ("3D2/c"), digits and '/': the prefix
            // becomes the first field of a directory row.
            for (QChar c : prefix) {
                if (!is_call_char(c) && !(c >= u'a' && c <= u'z'))
                    return fail(line_number, QStringLiteral("the primary prefix \"%1\" holds '%2'")
                                                 .arg(prefix).arg(c));
            }
            place.prefix = prefix.toString();
            place.cq_zone = *cq;
            place.itu_zone = *itu;
            place.continent = continent.toString();
            place.latitude = *lat;
            place.longitude = flip(*lon);
            place.utc_offset = flip(*offset);
            file.m_places.append(place);
            in_list = true;
            entity_line = line_number;
            continue;
        }
        // Items end at ',' or ';'. Spaces inside an item are dropped; an
        // item cut by a line end goes on on the next line.
        qsizetype begin = 0;
        for (qsizetype i = 0; i <= trimmed.size(); ++i) {
            const bool end_of_line = i == trimmed.size();
            const QChar c = end_of_line ? QChar() : trimmed[i];
            if (!end_of_line && c != u',' && c != u';') {
                if (c.isSpace())
                    spaced = true;
                continue;
            }
            QStringView piece = trimmed.mid(begin, i - begin);
            begin = i + 1;
            if (spaced || !item_text.isEmpty()) {
                for (QChar k : piece)
                    if (!k.isSpace())
                        item_text.append(k);
                spaced = false;
                if (end_of_line)
                    break;
                piece = item_text;
            } else if (end_of_line) {
                item_text = piece.toString();
                break;
            }
            if (auto fault = finish_item(piece, line_number))
                return fail(fault->line, fault->what);
            item_text.clear();
            if (c == u';') {
                if (!trimmed.mid(i + 1).trimmed().isEmpty())
                    return fail(line_number, QStringLiteral("text after the ';' that ends a list"));
                in_list = false;
                break;
            }
        }
    }
    if (in_list)
        return fail(0, QStringLiteral("ends inside the list of \"%1\" (line %2): no ';'")
                           .arg(file.m_places.last().name).arg(entity_line));
    if (file.m_places.isEmpty())
        return fail(0, QStringLiteral("holds no entity"));
    return file;
}

CtyLookup CountryFile::found(const Item &item, QString matched, QString searched) const
{
    CtyLookup result;
    result.status = CtyStatus::Found;
    result.place = m_places[item.place];
    if (item.cq)
        result.place.cq_zone = *item.cq;
    if (item.itu)
        result.place.itu_zone = *item.itu;
    if (item.latitude)
        result.place.latitude = *item.latitude;
    if (item.longitude)
        result.place.longitude = *item.longitude;
    if (item.utc_offset)
        result.place.utc_offset = *item.utc_offset;
    if (!item.continent.isEmpty())
        result.place.continent = item.continent;
    result.matched = std::move(matched);
    result.searched = std::move(searched);
    return result;
}

std::optional<CtyLookup> CountryFile::longest_prefix(const QString &text) const
{
    for (qsizetype length = std::min(text.size(), m_longest_prefix); length > 0; --length) {
        const QString key = text.left(length);
        const auto it = m_prefixes.constFind(key);
        if (it != m_prefixes.constEnd())
            return found(*it, key, text);
    }
    return std::nullopt;
}

CtyLookup CountryFile::lookup(QStringView typed) const
{
    CtyLookup result;
    // Only a to z are upper-cased: a ligature or a dotless i is no letter of a call.
    QString call = typed.trimmed().toString();
    for (QChar &c : call)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    result.searched = call;
    if (call.isEmpty() || call.size() > kLongestCall)
        return result;
    for (QChar c : call) {
        if (!is_call_char(c))
            return result;
    }
    if (const auto it = m_exact.constFind(call); it != m_exact.constEnd())
        return found(*it, u'=' + call, call);

    const QStringList parts = call.split(u'/');
    QStringList kept;
    QString area;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (part.isEmpty())
            return result;
        if (i == 0) {
            kept.append(part);
            continue;
        }
        if (part == u"MM") {
            result.status = CtyStatus::MaritimeMobile;
            return result;
        }
        if (part == u"AM") {
            result.status = CtyStatus::AeronauticalMobile;
            return result;
        }
        static const QStringList marks = {QStringLiteral("P"), QStringLiteral("M"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("J"),
                                          QStringLiteral("R"), QStringLiteral("QRP"), QStringLiteral("QRPP"), QStringLiteral("LH")};
        if (marks.contains(part))
            continue;
        if (std::all_of(part.begin(), part.end(), is_digit)) {
            area = part;
            continue;
        }
        kept.append(part);
    }
    if (kept.size() > 2)
        return result;

    QString searched;
    if (kept.size() == 2) {
        searched = kept[1].size() < kept[0].size() ? kept[1] : kept[0];
    } else {
        searched = kept[0];
        if (area.isEmpty()) {
            if (searched != call) {
                if (const auto it = m_exact.constFind(searched); it != m_exact.constEnd())
                    return found(*it, u'=' + searched, searched);
            }
        } else {
            // The digits in front of the call's final letters are its area.
            qsizetype letters = searched.size();
            while (letters > 0 && is_letter(searched[letters - 1]))
                --letters;
            qsizetype digits = letters;
            while (digits > 0 && is_digit(searched[digits - 1]))
                --digits;
            if (digits < letters)
                searched = searched.left(digits) + area + searched.mid(letters);
        }
    }
    if (auto hit = longest_prefix(searched))
        return *hit;
    result.status = CtyStatus::NoEntity;
    result.searched = searched;
    return result;
}

QStringList country_file_locations()
{
    QStringList locations;
    // The configuration folder of "Quarbel" whichever program asks (qrb too).
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty())
        locations.append(config + QStringLiteral("/Quarbel/cty.dat"));
    locations.append(QString::fromLatin1(kSystemCountryFile));
    return locations;
}

CountryFileChoice choose_country_file(const QStringList &locations)
{
    CountryFileChoice choice;
    for (const QString &path : locations) {
        if (!QFileInfo::exists(path))
            continue;
        choice.path = path;
        choice.file = CountryFile::load(path, &choice.error);
        return choice;
    }
    choice.error = locations.isEmpty()
                       ? QStringLiteral("no country file")
                       : QStringLiteral("no country file: none of %1 exists")
                             .arg(locations.join(QStringLiteral(", ")));
    return choice;
}

QString describe_failure(const CtyLookup &result, QStringView call)
{
    const QString shown = call.trimmed().toString();
    switch (result.status) {
    case CtyStatus::Found:
        return QString();
    case CtyStatus::NotACall:
        return QStringLiteral("\"%1\" is not a callsign").arg(shown);
    case CtyStatus::MaritimeMobile:
        return QStringLiteral("%1: maritime mobile, in no entity").arg(shown);
    case CtyStatus::AeronauticalMobile:
        return QStringLiteral("%1: aeronautical mobile, in no entity").arg(shown);
    case CtyStatus::NoEntity:
        return QStringLiteral("%1: no entity of the country file has the prefix %2")
            .arg(shown, result.searched);
    }
    return QString();
}

QString utc_offset_text(double hours)
{
    const long minutes = std::lround(std::fabs(hours) * 60);
    QString text = QStringLiteral("UTC") + (hours < 0 && minutes != 0 ? u'-' : u'+')
                   + QString::number(minutes / 60);
    if (minutes % 60 != 0)
        text += u'h' + QStringLiteral("%1").arg(minutes % 60, 2, 10, QChar(u'0'));
    return text;
}

QString cty_dx_row(const CtyPlace &place)
{
    auto number = [](double value) { return QString::number(std::fabs(value), 'g', 15); };
    QString name = place.name;
    name.replace(u'\t', u' ');
    return place.prefix + u'\t' + name + QStringLiteral(" (") + place.continent + u')'
           + u'\t' + number(place.latitude) + (place.latitude < 0 ? u'S' : u'N')
           + u'\t' + number(place.longitude) + (place.longitude < 0 ? u'W' : u'E')
           + u'\t' + utc_offset_text(place.utc_offset);
}

} // namespace quarbel
