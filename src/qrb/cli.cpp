// SPDX-License-Identifier: GPL-3.0-or-later
#include "qrb/cli.h"

#include "geodesy/beam.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"

#include <QList>

#include <charconv>
#include <variant>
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

namespace {

// Why a text is no station, for the message read_station gives.
struct Refusal {
    enum Kind { LocatorSize, LocatorCharacter, NotPosition, NotANumber, OutOfRange } kind;
    int character = 0;             // LocatorCharacter: its position, 1 the first
    bool longitude = false;        // NotANumber, OutOfRange: which number
    qsizetype from = 0, size = 0;  // the character or number named
};

// The few operations the reader needs, alike for text and for bytes (a
// batch line is read as bytes).
char16_t unit(QChar c) { return c.unicode(); }
char16_t unit(char c) { return static_cast<unsigned char>(c); }
qsizetype comma_at(QStringView text, qsizetype from) { return text.indexOf(u',', from); }
qsizetype comma_at(std::string_view text, qsizetype from)
{
    const std::size_t at = text.find(',', std::size_t(from));
    return at == std::string_view::npos ? -1 : qsizetype(at);
}
QStringView part(QStringView text, qsizetype from, qsizetype size) { return text.sliced(from, size); }
std::string_view part(std::string_view text, qsizetype from, qsizetype size)
{
    return text.substr(std::size_t(from), std::size_t(size));
}
QChar point_of(QStringView) { return kPoint; }
char point_of(std::string_view) { return '.'; }

// The one reader of the station forms, for text and bytes alike. A locator
// of 4, 6 or 8 characters in either case:
template <typename View>
std::variant<Station, Refusal> locator_from(View text)
{
    const qsizetype size = qsizetype(text.size());
    if (const std::optional<Coordinates> centre = square_centre(text)) {
        Station station;
        station.position = *centre;
        // Only ASCII letters are left, so this is the plain A-Z mapping.
        QString upper(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = unit(text[i]);
            upper[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c);
        }
        station.locator = std::move(upper);
        station.givenAsLocator = true;
        return station;
    }
    if (size == 4 || size == 6 || size == 8)
        for (int pos = 1; pos <= size; ++pos)
            if (!square_character_ok(pos, unit(text[pos - 1])))
                return Refusal{Refusal::LocatorCharacter, pos, false, pos - 1, 1};
    return Refusal{Refusal::LocatorSize};
}

// LAT,LON in signed decimal degrees with the point:
template <typename View>
std::variant<Station, Refusal> position_from(View text)
{
    const qsizetype comma = comma_at(text, 0);
    if (comma < 0 || comma_at(text, comma + 1) >= 0)
        return Refusal{Refusal::NotPosition};
    const qsizetype from[2] = {0, comma + 1};
    const qsizetype length[2] = {comma, qsizetype(text.size()) - comma - 1};
    constexpr long double limit[2] = {90, 180};
    long double value[2];
    for (int i = 0; i < 2; ++i) {
        const std::optional<long double> number = parse_decimal(part(text, from[i], length[i]), point_of(text));
        if (!number)
            return Refusal{Refusal::NotANumber, 0, i == 1, from[i], length[i]};
        if (!(std::fabs(*number) <= limit[i]))
            return Refusal{Refusal::OutOfRange, 0, i == 1, from[i], length[i]};
        value[i] = *number;
    }
    Station station;
    station.position = Coordinates::from_signed(value[0], value[1]);
    return station;
}

// Either form: a text with a comma is a position.
template <typename View>
std::variant<Station, Refusal> station_from(View text)
{
    return comma_at(text, 0) < 0 ? locator_from(text) : position_from(text);
}

Station station_or_throw(const QString &what, QStringView text, std::variant<Station, Refusal> read)
{
    if (Station *station = std::get_if<Station>(&read))
        return std::move(*station);
    const Refusal &r = std::get<Refusal>(read);
    const QString named = quoted(text.sliced(r.from, r.size));
    const QLatin1String number(r.longitude ? "longitude" : "latitude");
    static const char *const allowed[8] = {"A-R", "A-R", "0-9", "0-9", "A-X", "A-X", "0-9", "0-9"};
    switch (r.kind) {
    case Refusal::LocatorSize:
        throw BadInput{what + u' ' + quoted(text)
                       + " is neither a locator of 4, 6 or 8 characters (like JN18, JN18EU, "
                         "JN18EU75) nor LAT,LON"};
    case Refusal::LocatorCharacter:
        throw BadInput{QStringLiteral("%1 %2 is not a locator: %3 at position %4 must be %5")
                           .arg(what, quoted(text), named)
                           .arg(r.character)
                           .arg(QLatin1String(allowed[r.character - 1]))};
    case Refusal::NotPosition:
        throw BadInput{what + u' ' + quoted(text)
                       + " is not LAT,LON (two signed decimal numbers like 48.854,2.375)"};
    case Refusal::NotANumber:
        throw BadInput{QStringLiteral("%1 %2: %3 %4 is not a decimal number (point as mark)")
                           .arg(what, quoted(text), number, named)};
    case Refusal::OutOfRange:
        throw BadInput{QStringLiteral("%1 %2: %3 %4 is out of range (-%5 to %5)")
                           .arg(what, quoted(text), number, named)
                           .arg(r.longitude ? 180 : 90)};
    }
    throw BadInput{what + u' ' + quoted(text)};
}

} // namespace

Station read_locator(const QString &what, QStringView text)
{
    return station_or_throw(what, text, locator_from(text));
}

Coordinates read_position(const QString &what, QStringView text)
{
    return station_or_throw(what, text, position_from(text)).position;
}

Station read_station(const QString &what, QStringView text)
{
    return station_or_throw(what, text, station_from(text));
}

std::optional<Station> read_station_bytes(std::string_view text)
{
    std::variant<Station, Refusal> read = station_from(text);
    if (Station *station = std::get_if<Station>(&read))
        return std::move(*station);
    return std::nullopt;
}

void append_beam(std::string &out, const BeamStyle &style, const Station &from, const Station &to)
{
    auto named = [](const Station &station) {
        return station.givenAsLocator ? QStringView(*station.locator) : QStringView();
    };
    BeamResult beam = station_beam(from.position, named(from), to.position, named(to));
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
