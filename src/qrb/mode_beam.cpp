// SPDX-License-Identifier: GPL-3.0-or-later
// The beam between two stations given on the command line, and the two
// conversions between a locator and a position.

#include "qrb/modes.h"

#include "geodesy/locator_core.h"
#include "geodesy/numbers_core.h"

#include <cstdio>

namespace quarbel::qrb {

namespace {

BeamStyle style_of(const Options &o)
{
    return BeamStyle{o.flag("--long"), o.flag("--miles"), o.flag("--json")};
}

// The shortest text that reads back as the same double, as JSON wants it:
// 17 significant digits at most, no trailing zeros.
void append_number(std::string &out, double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    out += buffer;
}

void print_conversion(const Options &o, Output &out, const std::string &locator, const Coordinates &position)
{
    std::string line;
    if (o.flag("--json")) {
        line = "{\"locator\":\"" + locator + "\",\"latitude\":";
        append_number(line, double(position.signed_latitude()));
        line += ",\"longitude\":";
        append_number(line, double(position.signed_longitude()));
        line += '}';
    } else if (o.value("--locator")) {
        line = locator;
    } else {
        append_fixed(line, position.signed_latitude(), 6, '.');
        line += ',';
        append_fixed(line, position.signed_longitude(), 6, '.');
    }
    out.line(line);
}

} // namespace

int run_beam(const Options &o, Output &out)
{
    const char usage[] = " (usage: qrb [--long] [--miles] [--json] FROM TO)";
    if (o.operands.size() < 2)
        throw BadInput{std::string(o.operands.empty() ? "missing FROM and TO" : "missing TO") + usage};
    if (o.operands.size() > 2)
        throw BadInput{"unexpected argument " + quoted(o.operands[2]) + usage};
    const Station from = read_station("FROM", o.operands[0]);
    const Station to = read_station("TO", o.operands[1]);
    std::string line;
    append_beam(line, style_of(o), from, to);
    out.line(line);
    return 0;
}

int run_locator(const Options &o, Output &out)
{
    o.expect_no_operands("--locator");
    const std::string text = *o.value("--locator");
    const Coordinates position = read_position("--locator", text);
    const std::optional<std::string> locator = locator_text(position);
    if (!locator)
        throw BadInput{"--locator " + quoted(text)
                       + ": no locator there (latitude -89.99 to 89.99, longitude -180 to below +180)"};
    print_conversion(o, out, *locator, position);
    return 0;
}

int run_position(const Options &o, Output &out)
{
    o.expect_no_operands("--position");
    const Station station = read_locator("--position", *o.value("--position"));
    print_conversion(o, out, *station.locator, station.position);
    return 0;
}

} // namespace quarbel::qrb
