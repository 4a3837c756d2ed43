// SPDX-License-Identifier: GPL-3.0-or-later
// The beam between two stations given on the command line, and the two
// conversions between a locator and a position.

#include "qrb/modes.h"

#include "geodesy/locator.h"
#include "geodesy/numbers.h"

namespace quarbel::qrb {

namespace {

BeamStyle style_of(const Options &o)
{
    return BeamStyle{o.flag("--long"), o.flag("--miles"), o.flag("--json")};
}

void append_number(std::string &out, double value)
{
    out += QString::number(value, 'g', 17).toStdString();
}

void print_conversion(const Options &o, Output &out, const QString &locator, const Coordinates &position)
{
    std::string line;
    if (o.flag("--json")) {
        line = "{\"locator\":\"" + locator.toStdString() + "\",\"latitude\":";
        append_number(line, double(position.signed_latitude()));
        line += ",\"longitude\":";
        append_number(line, double(position.signed_longitude()));
        line += '}';
    } else if (o.value("--locator")) {
        line = locator.toStdString();
    } else {
        line = (format_fixed(position.signed_latitude(), 6, u'.') + u','
                + format_fixed(position.signed_longitude(), 6, u'.'))
                   .toStdString();
    }
    out.line(line);
}

} // namespace

int run_beam(const Options &o, Output &out)
{
    const char usage[] = " (usage: qrb [--long] [--miles] [--json] FROM TO)";
    if (o.operands.size() < 2)
        throw BadInput{QLatin1String(o.operands.isEmpty() ? "missing FROM and TO" : "missing TO")
                       + QLatin1String(usage)};
    if (o.operands.size() > 2)
        throw BadInput{"unexpected argument " + quoted(o.operands[2]) + QLatin1String(usage)};
    const Station from = read_station(QStringLiteral("FROM"), o.operands[0]);
    const Station to = read_station(QStringLiteral("TO"), o.operands[1]);
    std::string line;
    append_beam(line, style_of(o), from, to);
    out.line(line);
    return 0;
}

int run_locator(const Options &o, Output &out)
{
    o.expect_no_operands("--locator");
    const QString text = *o.value("--locator");
    const Coordinates position = read_position(QStringLiteral("--locator"), text);
    const std::optional<QString> locator = position_to_locator(position);
    if (!locator)
        throw BadInput{"--locator " + quoted(text)
                       + ": no locator there (latitude -89.99 to 89.99, longitude -180 to below +180)"};
    print_conversion(o, out, *locator, position);
    return 0;
}

int run_position(const Options &o, Output &out)
{
    o.expect_no_operands("--position");
    const Station station = read_locator(QStringLiteral("--position"), *o.value("--position"));
    print_conversion(o, out, *station.locator, station.position);
    return 0;
}

} // namespace quarbel::qrb
