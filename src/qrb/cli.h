// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every mode of qrb shares: how a bad argument is reported, the checked
// standard output, and the readers of the station forms.

#include "geodesy/coordinates.h"

#include <QString>
#include <QStringView>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace quarbel::qrb {

constexpr int kExitFailed = 1;    // a result could not be given (bad lines, unwritable output)
constexpr int kExitBadInput = 2;  // the command line itself is wrong

// A wrong command line: main prints "qrb: " and the message and exits 2.
struct BadInput {
    QString message;
};

// A run that could not finish (a file that cannot be read or written):
// main prints "qrb: " and the message and exits 1.
struct Failure {
    QString message;
};

// The text in double quotes, with every character that could end or hide a
// line (controls, line and paragraph separators), a backslash and a double
// quote written as an escape, so that a message naming it stays one line.
// Past 60 characters as shown it is cut, between whole characters, and
// "..." follows the closing quote.
QString quoted(QStringView text);
// The same without the quotes, "..." at its end when cut, for a text a
// message names bare (a file name before its reason).
QString shortened(QStringView text);

// "qrb: " and the message as one line on standard error.
void warn(const QString &message);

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
    std::optional<QString> locator;  // upper-cased as given; for LAT,LON computed when needed
    bool givenAsLocator = false;
};

// A locator of 4, 6 or 8 characters in either case, upper-cased, with the
// centre of its square; what names the argument in a message ("FROM", "TO").
Station read_locator(const QString &what, QStringView text);
// LAT,LON in signed decimal degrees with the point.
Coordinates read_position(const QString &what, QStringView text);
// Either form: a text with a comma is a position.
Station read_station(const QString &what, QStringView text);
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
