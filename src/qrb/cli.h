// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every mode of qrb shares: how a bad argument is reported, the checked
// standard output, and the readers of the station forms. Plain C++ (texts
// are UTF-8 bytes), so that the modes that need no Qt start without it; the
// modes on Qt add qrb/qt_text.h.

#include "geodesy/coordinates.h"

#include <concepts>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace quarbel::qrb {

constexpr int kExitFailed = 1;    // a result could not be given (bad lines, unwritable output)
constexpr int kExitBadInput = 2;  // the command line itself is wrong

// A text type of the modes on Qt (QString), told by its UTF-8 conversion.
template <typename Text>
concept HasStdString = requires(const Text &t) {
    { t.toStdString() } -> std::same_as<std::string>;
};

// A wrong command line: main prints "qrb: " and the message and exits 2.
struct BadInput {
    std::string message;  // UTF-8
    BadInput(std::string text) : message(std::move(text)) {}
    BadInput(const char *text) : message(text) {}
    template <HasStdString Text>
    BadInput(const Text &text) : message(text.toStdString()) {}
};

// A run that could not finish (a file that cannot be read or written):
// main prints "qrb: " and the message and exits 1.
struct Failure {
    std::string message;  // UTF-8
    Failure(std::string text) : message(std::move(text)) {}
    Failure(const char *text) : message(text) {}
    template <HasStdString Text>
    Failure(const Text &text) : message(text.toStdString()) {}
};

// The text (UTF-8) in double quotes, with every character that could end or
// hide a line (controls, line and paragraph separators), a backslash and a
// double quote written as an escape, so that a message naming it stays one
// line. Past 60 characters as shown it is cut, between whole characters,
// and "..." follows the closing quote.
std::string quoted(std::string_view text);
std::string quoted(std::u16string_view text);
// (For a std::string, which argument-dependent lookup would otherwise hand
// to std::quoted.)
inline std::string quoted(const std::string &text) { return quoted(std::string_view(text)); }
// The same without the quotes, "..." at its end when cut, for a text a
// message names bare (a file name before its reason).
std::string shortened(std::string_view text);

// "qrb: " and the message as one line on standard error.
void warn(std::string_view message);

// Standard output, buffered, with its first failure kept: a full disk or a
// closed pipe is reported by main instead of passing as success.
class Output {
public:
    explicit Output(std::FILE *file);  // standard output: a buffer of the program's lifetime
    Output(std::FILE *file, char *buffer, std::size_t size);  // the buffer outlives the stream
    void write(std::string_view bytes);
    void line(std::string_view text);  // text and a line feed
    bool failed() const { return m_errno != 0; }
    // Flushes; false (and errno_value() set) when anything was lost.
    bool finish();
    int errno_value() const { return m_errno; }

private:
    std::FILE *m_file;
    int m_errno = 0;
};

// A station as a command line or a batch line gives it.
struct Station {
    Coordinates position;
    std::optional<std::string> locator;  // upper-cased as given; for LAT,LON computed when needed
    bool givenAsLocator = false;
};

// A locator of 4, 6 or 8 characters in either case, upper-cased, with the
// centre of its square; what names the argument in a message ("FROM", "TO").
// The text is UTF-8.
Station read_locator(std::string_view what, std::string_view text);
// LAT,LON in signed decimal degrees with the point.
Coordinates read_position(std::string_view what, std::string_view text);
// Either form: a text with a comma is a position.
Station read_station(std::string_view what, std::string_view text);
// The same from bytes, for the many lines of a batch: the station, or
// nothing where read_station would refuse the text (which then says why).
std::optional<Station> read_station_bytes(std::string_view text);

struct BeamStyle {
    bool longPath = false;
    bool miles = false;
    bool json = false;
};

// The output line (without its line end) of the beam from one station to
// the other: "AZIMUTH DISTANCE UNIT", or one JSON object.
void append_beam(std::string &out, const BeamStyle &style, const Station &from, const Station &to);

} // namespace quarbel::qrb
