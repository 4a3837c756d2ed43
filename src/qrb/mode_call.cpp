// SPDX-License-Identifier: GPL-3.0-or-later
// The entity of a callsign from the country file, and the beam to it.

#include "qrb/modes.h"
#include "qrb/qt_text.h"

#include "directory/builtin_directory.h"
#include "formats/cty.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace quarbel::qrb {

namespace {

// The place's number as its directory row writes it, read back the way a
// picked row is read, so that the window and the command start from the
// same value.
long double as_in_row(double value)
{
    return parse_decimal(QString::number(std::fabs(value), 'g', 15), u'.').value_or(0);
}

// The call looked up with the built-in directory's call areas, as the
// window looks it up. Reading every row of the directory was most of the
// run; only a row whose prefix begins the call as searched can name its
// area (the call's own prefix, VK6 of VK6ABC, is such a beginning), so the
// others are left unread: the answer is the one all the rows give.
CtyLookup lookup_with_call_areas(CountryFile &file, const QString &call)
{
    const CtyLookup plain = file.lookup(call);
    if (plain.status != CtyStatus::Found || plain.searched.isEmpty())
        return plain;
    const QStringList rows = builtin_directory_rows_beginning(plain.searched);
    if (rows.isEmpty())
        return plain;
    file.use_call_areas(rows);
    return file.lookup(call);
}

} // namespace

int run_call(const Options &o, Output &out)
{
    const char usage[] = " (usage: qrb [--long] [--miles] [--json] [--cty FILE] --call CALLSIGN FROM)";
    const QString call = *value_of(o, "--call");
    if (o.operands.empty())
        throw BadInput{"missing FROM" + QLatin1String(usage)};
    if (o.operands.size() > 1)
        throw BadInput{"unexpected argument " + qt_text(quoted(o.operands[1])) + QLatin1String(usage)};
    const Station from = read_station("FROM", o.operands[0]);

    const std::optional<QString> given = value_of(o, "--cty");
    CountryFileChoice choice;
    if (given) {
        choice.path = *given;
        choice.file = CountryFile::load(*given, &choice.error);
    } else {
        choice = choose_country_file(country_file_locations());
    }
    if (!choice.file) {
        // The reader names the file first, as given; a long or odd name
        // given here is shown as qrb shows its arguments.
        if (given && choice.error.startsWith(*given))
            throw BadInput{shortened(*given) + choice.error.mid(given->size())};
        throw BadInput{choice.error};
    }
    // The window's rule: a call area with its own row in the built-in
    // directory gives that row's place.
    const CtyLookup found = lookup_with_call_areas(*choice.file, call);
    // What is no call can be anything at all: quoted and cut as any
    // argument. A call found in no entity is at most a call's length.
    if (found.status == CtyStatus::NotACall)
        throw BadInput{quoted(call.trimmed()) + " is not a callsign"};
    if (found.status != CtyStatus::Found)
        throw BadInput{describe_failure(found, call)};
    const CtyPlace &place = found.place;

    Station to;
    to.position = Coordinates{as_in_row(place.latitude), place.latitude >= 0,
                              as_in_row(place.longitude), place.longitude >= 0};
    to.locator = locator_text(to.position);

    const BeamStyle style{o.flag("--long"), o.flag("--miles"), o.flag("--json")};
    std::string beam;
    append_beam(beam, style, from, to);
    const QString utc = utc_text(found);
    if (style.json) {
        const QJsonObject entity{
            {"call", call.trimmed()},
            {"entity", place.name},
            {"prefix", place.prefix},
            {"dxcc", place.dxcc},
            {"continent", place.continent},
            {"cq_zone", place.cq_zone},
            {"itu_zone", place.itu_zone},
            {"latitude", place.latitude},
            {"longitude", place.longitude},
            {"utc_offset", place.utc_offset},
            {"utc", utc},
            {"matched", found.matched},
            {"area", found.area.isEmpty() ? QJsonValue() : QJsonValue(found.area)},
            {"area_place", found.area.isEmpty() ? QJsonValue() : QJsonValue(found.area_place)},
            {"country_file", choice.path},
        };
        // One object: the entity's fields, then the beam's.
        std::string line = QJsonDocument(entity).toJson(QJsonDocument::Compact).toStdString();
        line.pop_back();
        line += ',';
        line += beam.substr(1);
        out.line(line);
        return 0;
    }
    auto number = [](double value) { return QString::number(value, 'g', 15); };
    // "VK Australia (VK6, Perth): ..." where a call area gave the place.
    const QString name = found.area.isEmpty()
                             ? place.name
                             : QStringLiteral("%1 (%2, %3)").arg(place.name, found.area, found.area_place);
    out.line(QStringLiteral("%1 %2: %3,%4 %5 CQ %6 ITU %7 %8")
                 .arg(place.prefix, name, number(place.latitude), number(place.longitude), utc)
                 .arg(place.cq_zone)
                 .arg(place.itu_zone)
                 .arg(place.continent)
                 .toStdString());
    out.line(beam);
    return 0;
}

} // namespace quarbel::qrb
