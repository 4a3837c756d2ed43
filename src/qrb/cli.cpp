// SPDX-License-Identifier: GPL-3.0-or-later
#include "qrb/cli.h"

#include "geodesy/beam_core.h"
#include "geodesy/locator_core.h"
#include "geodesy/numbers_core.h"
#include "qrb/text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <variant>

namespace quarbel::qrb {

namespace {

// The most of an argument a message shows.
constexpr std::size_t kShownCharacters = 60;

bool hides_a_line(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

bool is_ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text with every character that could end or hide a line written as
// an escape, at most kShownCharacters characters as shown: a long argument
// would otherwise fill the terminal. Only whole characters and whole
// escapes are kept; `cut` says whether anything was left out.
std::string escaped(std::u16string_view text, bool *cut)
{
    std::string out;
    std::size_t shown = 0;  // a character beyond 16 bits, two code units, is one
    *cut = false;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        char32_t c = text[i];
        std::size_t units = 1;
        if (c >= 0xd800 && c <= 0xdbff && i + 1 < n && text[i + 1] >= 0xdc00 && text[i + 1] <= 0xdfff) {
            c = 0x10000 + ((c - 0xd800) << 10) + (text[i + 1] - 0xdc00);
            units = 2;
        }
        std::string escape;
        switch (c) {
        case u'\n': escape = "\\n"; break;
        case u'\r': escape = "\\r"; break;
        case u'\t': escape = "\\t"; break;
        case u'\\': escape = "\\\\"; break;
        case u'"': escape = "\\\""; break;
        default:
            if (hides_a_line(c)) {
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "\\u{%04x}", unsigned(c));
                escape = buffer;
            }
            break;
        }
        const std::size_t width = escape.empty() ? 1 : escape.size();
        if (shown + width > kShownCharacters) {
            *cut = true;
            break;
        }
        if (escape.empty())
            append_utf8(out, text.substr(i, units));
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
    const std::optional<std::string> locator = station.locator ? station.locator : locator_text(station.position);
    if (locator)
        append_json_string(out, *locator);
    else
        out += "null";
}

} // namespace

std::string quoted(std::u16string_view text)
{
    bool cut = false;
    std::string out = "\"" + escaped(text, &cut) + "\"";
    if (cut)
        out += "...";
    return out;
}

std::string quoted(std::string_view text)
{
    return quoted(std::u16string_view(utf16_of(text)));
}

std::string shortened(std::string_view text)
{
    bool cut = false;
    std::string shown = escaped(utf16_of(text), &cut);
    if (cut)
        shown += "...";
    return shown;
}

void warn(std::string_view message)
{
    std::string line = "qrb: ";
    line += message;
    line += '\n';
    std::fputs(line.c_str(), stderr);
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
    int character = 0;                // LocatorCharacter: its position, 1 the first
    bool longitude = false;           // NotANumber, OutOfRange: which number
    std::size_t from = 0, size = 0;  // the character or number named, in code units
};

// The reader below runs over bytes (ASCII, and the lines of a batch) or,
// for an argument with other characters, over its UTF-16 code units, so
// that positions count characters as the user sees them.
char16_t unit(char c) { return static_cast<unsigned char>(c); }
char16_t unit(char16_t c) { return c; }
std::optional<Coordinates> centre(std::string_view text) { return square_centre(text); }
std::optional<Coordinates> centre(std::u16string_view text) { return square_centre_utf16(text); }
std::optional<long double> number_in(std::string_view text) { return parse_decimal(text, '.'); }
std::optional<long double> number_in(std::u16string_view text) { return parse_decimal_utf16(text, u'.'); }

// The one reader of the station forms. A locator of 4, 6 or 8 characters in
// either case:
template <typename View>
std::variant<Station, Refusal> locator_from(View text)
{
    const std::size_t size = text.size();
    if (const std::optional<Coordinates> found = centre(text)) {
        Station station;
        station.position = *found;
        // Only ASCII letters are left, so this is the plain A-Z mapping.
        std::string upper(size, ' ');
        for (std::size_t i = 0; i < size; ++i) {
            const char16_t c = unit(text[i]);
            upper[i] = char(c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c);
        }
        station.locator = std::move(upper);
        station.givenAsLocator = true;
        return station;
    }
    if (size == 4 || size == 6 || size == 8)
        for (int pos = 1; pos <= int(size); ++pos)
            if (!square_character_ok(pos, unit(text[std::size_t(pos - 1)])))
                return Refusal{Refusal::LocatorCharacter, pos, false, std::size_t(pos - 1), 1};
    return Refusal{Refusal::LocatorSize};
}

// LAT,LON in signed decimal degrees with the point:
// `comma`: where the first ',' is, npos for none.
template <typename View>
std::variant<Station, Refusal> position_from(View text, std::size_t comma)
{
    if (comma == View::npos || text.find(typename View::value_type(','), comma + 1) != View::npos)
        return Refusal{Refusal::NotPosition};
    const std::size_t from[2] = {0, comma + 1};
    const std::size_t length[2] = {comma, text.size() - comma - 1};
    constexpr long double limit[2] = {90, 180};
    long double value[2];
    for (int i = 0; i < 2; ++i) {
        const std::optional<long double> number = number_in(text.substr(from[i], length[i]));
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
    const std::size_t comma = text.find(typename View::value_type(','));
    return comma == View::npos ? locator_from(text) : position_from(text, comma);
}

template <typename View>
Station station_or_throw(std::string_view what, View text, std::variant<Station, Refusal> read)
{
    if (Station *station = std::get_if<Station>(&read))
        return std::move(*station);
    const Refusal &r = std::get<Refusal>(read);
    const std::string named = quoted(text.substr(r.from, r.size));
    const std::string number = r.longitude ? "longitude" : "latitude";
    static const char *const allowed[8] = {"A-R", "A-R", "0-9", "0-9", "A-X", "A-X", "0-9", "0-9"};
    const std::string head = std::string(what) + ' ' + quoted(text);
    switch (r.kind) {
    case Refusal::LocatorSize:
        throw BadInput{head + " is neither a locator of 4, 6 or 8 characters (like JN18, JN18EU, JN18EU75) nor LAT,LON"};
    case Refusal::LocatorCharacter:
        throw BadInput{head + " is not a locator: " + named + " at position " + std::to_string(r.character)
                       + " must be " + allowed[r.character - 1]};
    case Refusal::NotPosition:
        throw BadInput{head + " is not LAT,LON (two signed decimal numbers like 48.854,2.375)"};
    case Refusal::NotANumber:
        throw BadInput{head + ": " + number + ' ' + named + " is not a decimal number (point as mark)"};
    case Refusal::OutOfRange: {
        const std::string limit = r.longitude ? "180" : "90";
        throw BadInput{head + ": " + number + ' ' + named + " is out of range (-" + limit + " to " + limit + ")"};
    }
    }
    throw BadInput{head};
}

// A reader run over the argument's bytes when they are ASCII, else over its
// UTF-16 code units.
template <typename Read>
Station read_text(std::string_view what, std::string_view text, Read read)
{
    if (is_ascii(text))
        return station_or_throw(what, text, read(text));
    const std::u16string units = utf16_of(text);
    const std::u16string_view view(units);
    return station_or_throw(what, view, read(view));
}

} // namespace

Station read_locator(std::string_view what, std::string_view text)
{
    return read_text(what, text, [](auto view) { return locator_from(view); });
}

Coordinates read_position(std::string_view what, std::string_view text)
{
    return read_text(what, text, [](auto view) { return position_from(view, view.find(typename decltype(view)::value_type(','))); }).position;
}

Station read_station(std::string_view what, std::string_view text)
{
    return read_text(what, text, [](auto view) { return station_from(view); });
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
        return station.givenAsLocator ? std::string_view(*station.locator) : std::string_view();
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
