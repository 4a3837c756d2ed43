#include "qrb/cli.h"

#include "geodesy/beam.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"

#include <QList>

#include <charconv>
#include <cerrno>
#include <cmath>

namespace quarbel::qrb {

namespace {

// Scripts get the point whatever the user's locale says.
constexpr QChar kPoint = u'.';

// The most of an argument a message shows.
constexpr qsizetype kShownCharacters = 60;

bool hides_a_line(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

// The text with every character that could end or hide a line written as
// an escape, at most kShownCharacters characters as shown: a long argument
// would otherwise fill the terminal. Only whole characters and whole
// escapes are kept; `cut` says whether anything was left out.
QString escaped(QStringView text, bool *cut)
{
    QString out;
    qsizetype shown = 0;  // a character beyond 16 bits, two code units, is one
    *cut = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        if (text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        QString escape;
        switch (c) {
        case u'\n': escape = QStringLiteral("\\n"); break;
        case u'\r': escape = QStringLiteral("\\r"); break;
        case u'\t': escape = QStringLiteral("\\t"); break;
        case u'\\': escape = QStringLiteral("\\\\"); break;
        case u'"': escape = QStringLiteral("\\\""); break;
        default:
            if (hides_a_line(c))
                escape = QStringLiteral("\\u{%1}").arg(uint(c), 4, 16, QChar(u'0'));
            break;
        }
        const qsizetype width = escape.isEmpty() ? 1 : escape.size();
        if (shown + width > kShownCharacters) {
            *cut = true;
            break;
        }
        if (escape.isEmpty())
            out += text.mid(i, units);
        else
            out += escape;
        shown += width;
        i += units;
    }
    return out;
}

void append_number(std::string &out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// A JSON string; our strings are locators and words, but escape anyway.
void append_json_string(std::string &out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(c));
            out += buffer;
        } else {
            out += c;
        }
    }
    out += '"';
}

// The locator of an end: as given, or that of a LAT,LON (none beyond 89.99
// degrees of latitude or at +180).
void append_json_locator(std::string &out, const Station &station)
{
    const std::optional<QString> locator =
        station.locator ? station.locator : position_to_locator(station.position);
    if (locator)
        append_json_string(out, locator->toStdString());
    else
        out += "null";
}

} // namespace

QString quoted(QStringView text)
{
    bool cut = false;
    const QString shown = escaped(text, &cut);
    return u'"' + shown + u'"' + (cut ? QLatin1String("...") : QLatin1String());
}

QString shortened(QStringView text)
{
    bool cut = false;
    QString shown = escaped(text, &cut);
    if (cut)
        shown += QLatin1String("...");
    return shown;
}

void warn(const QString &message)
{
    std::fputs(("qrb: " + message + u'\n').toUtf8().constData(), stderr);
}

Output::Output(std::FILE *file) : m_file(file)
{
    // Whole blocks even when standard output is a terminal or a pipe.
    static char buffer[1 << 16];
    std::setvbuf(m_file, buffer, _IOFBF, sizeof buffer);
}

Output::Output(std::FILE *file, char *buffer, std::size_t size) : m_file(file)
{
    std::setvbuf(m_file, buffer, _IOFBF, size);
}

void Output::write(std::string_view bytes)
{
    if (m_errno)
        return;
    errno = 0;
    // One thread writes, so the stream needs no lock a call.
    if (fwrite_unlocked(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
        m_errno = errno ? errno : EIO;
}

void Output::line(std::string_view text)
{
    write(text);
    write("\n");
}

bool Output::finish()
{
    if (m_errno)
        return false;
    errno = 0;
    if (std::fflush(m_file) != 0 || std::ferror(m_file))
        m_errno = errno ? errno : EIO;
    return m_errno == 0;
}

Station read_locator(const QString &what, QStringView text)
{
    const qsizetype n = text.size();
    if (n != 4 && n != 6 && n != 8)
        throw BadInput{what + u' ' + quoted(text)
                       + " is neither a locator of 4, 6 or 8 characters (like JN18, JN18EU, "
                         "JN18EU75) nor LAT,LON"};
    static const char *const allowed[8] = {"A-R", "A-R", "0-9", "0-9", "A-X", "A-X", "0-9", "0-9"};
    for (int pos = 1; pos <= n; ++pos) {
        if (!square_character_ok(pos, text[pos - 1].unicode()))
            throw BadInput{QStringLiteral("%1 %2 is not a locator: %3 at position %4 must be %5")
                               .arg(what, quoted(text), quoted(text.mid(pos - 1, 1)))
                               .arg(pos)
                               .arg(QLatin1String(allowed[pos - 1]))};
    }
    Station station;
    station.position = *square_centre(text);
    // Only ASCII letters are left, so this is the plain A-Z mapping.
    station.locator = text.toString().toUpper();
    station.givenAsLocator = true;
    return station;
}

Coordinates read_position(const QString &what, QStringView text)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0 || text.indexOf(u',', comma + 1) >= 0)
        throw BadInput{what + u' ' + quoted(text)
                       + " is not LAT,LON (two signed decimal numbers like 48.854,2.375)"};
    auto number = [&](QStringView part, const char *name, long double limit) {
        const std::optional<long double> value = parse_decimal(part, kPoint);
        if (!value)
            throw BadInput{QStringLiteral("%1 %2: %3 %4 is not a decimal number (point as mark)")
                               .arg(what, quoted(text), QLatin1String(name), quoted(part))};
        if (!(std::fabs(*value) <= limit))
            throw BadInput{QStringLiteral("%1 %2: %3 %4 is out of range (-%5 to %5)")
                               .arg(what, quoted(text), QLatin1String(name), quoted(part))
                               .arg(int(limit))};
        return *value;
    };
    const long double lat = number(text.left(comma), "latitude", 90);
    const long double lon = number(text.mid(comma + 1), "longitude", 180);
    return Coordinates{std::fabs(lat), lat >= 0, std::fabs(lon), lon >= 0};
}

Station read_station(const QString &what, QStringView text)
{
    if (!text.contains(u','))
        return read_locator(what, text);
    Station station;
    station.position = read_position(what, text);
    return station;
}

std::optional<Station> read_station_bytes(std::string_view text)
{
    Station station;
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        const std::optional<Coordinates> centre = square_centre(text);
        if (!centre)
            return std::nullopt;
        station.position = *centre;
        char upper[8];
        for (std::size_t i = 0; i < text.size(); ++i)
            upper[i] = text[i] >= 'a' && text[i] <= 'z' ? char(text[i] - ('a' - 'A')) : text[i];
        station.locator = QString::fromLatin1(upper, qsizetype(text.size()));
        station.givenAsLocator = true;
        return station;
    }
    const std::optional<long double> lat = parse_decimal(text.substr(0, comma), '.');
    const std::optional<long double> lon = parse_decimal(text.substr(comma + 1), '.');
    if (!lat || !lon || !(std::fabs(*lat) <= 90) || !(std::fabs(*lon) <= 180))
        return std::nullopt;
    station.position = Coordinates{std::fabs(*lat), *lat >= 0, std::fabs(*lon), *lon >= 0};
    return station;
}

void append_beam(std::string &out, const BeamStyle &style, const Station &from, const Station &to)
{
    // The beam panel shows 0 and 0 when both ends are the same locator.
    BeamResult beam;
    if (!(from.givenAsLocator && to.givenAsLocator && from.locator == to.locator))
        beam = great_circle_beam(from.position, to.position);
    if (style.longPath)
        beam = to_long_path(beam);

    const long double factor = style.miles ? kMileFactor : 1.0L;
    const long double distance = beam.distance_km * factor;
    const char *unit = style.miles ? "mi" : "km";
    if (style.json) {
        out += "{\"azimuth_deg\":";
        append_number(out, double(beam.azimuth));
        out += ",\"distance_km\":";
        append_number(out, double(beam.distance_km));
        out += ",\"distance\":";
        append_number(out, double(distance));
        out += ",\"unit\":\"";
        out += unit;
        out += style.longPath ? "\",\"path\":\"long\"" : "\",\"path\":\"short\"";
        out += ",\"from_locator\":";
        append_json_locator(out, from);
        out += ",\"to_locator\":";
        append_json_locator(out, to);
        out += '}';
    } else {
        append_computed(out, beam.azimuth, 1, '.');
        out += ' ';
        append_computed(out, distance, 1, '.');
        out += ' ';
        out += unit;
    }
}

} // namespace quarbel::qrb
