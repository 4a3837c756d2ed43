// SPDX-License-Identifier: GPL-3.0-or-later
// The DX station of WSJT-X or of a contest logger as it changes, and the
// beam to it: one line per new station, until interrupted. The same follower
// as the window's, so that scripts and tests see what the window does.

#include "qrb/modes.h"
#include "qrb/qt_text.h"

#include "directory/builtin_directory.h"
#include "formats/cty.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"
#include "link/follower.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace quarbel::qrb {

namespace {

const char kUsage[] = " (usage: qrb [--long] [--miles] [--json] [--cty FILE] --follow wsjtx|n1mm [--port N]"
                      " [--group ADDR [--interface NAME]] --from LOCATOR)";

// Only the magnitude is returned; callers pass the sign to Coordinates separately. Going through
// 15 significant digits drops the binary tail of the double: -31.95 becomes the text "31.95",
// which is then parsed as a long double, closer to 31.95 than a direct widening would be. Text
// that does not parse gives 0.
long double as_in_row(double value)
{
    return parse_decimal(QString::number(std::fabs(value), 'g', 15), u'.').value_or(0);
}

struct Placed {
    Station station;
    QString where;   // "FN31", or the entity as --call names it
    QJsonObject entity;  // --json: the entity's fields, empty for a grid
};

// Holds what stays the same between stations: the own position, the style and the country file.
// The output is held by reference and must outlive the object.
class Run {
public:
    Run(const Options &o, Output &out, const Station &from, std::optional<CountryFile> file, QString file_path)
        : m_out(out), m_from(from), m_style{o.flag("--long"), o.flag("--miles"), o.flag("--json")},
          m_file(std::move(file)), m_file_path(std::move(file_path))
    {
    }

    // Called for each station the follower reports. A station that cannot be placed writes nothing
    // to the output, since place() has already warned about it.
    void station(const FollowedStation &s, const QString &source)
    {
        const std::optional<Placed> placed = place(s);
        if (!placed)
            return;
        std::string beam;
        append_beam(beam, m_style, m_from, placed->station);
        std::string line;
        if (m_style.json) {
            QJsonObject head{{"source", source}, {"call", s.call}, {"grid", s.grid.isEmpty() ? QJsonValue() : QJsonValue(s.grid)}};
            // The entity's keys differ from source, call and grid, so the insertions replace
            // nothing. For a station placed by its grid the loop adds nothing.
            for (auto i = placed->entity.begin(); i != placed->entity.end(); ++i)
                head.insert(i.key(), i.value());
            // Two JSON objects are joined as text: the first loses its closing brace, the second
            // its opening one. {"a":1} and {"b":2} become {"a":1,"b":2}. This needs a beam that is
            // itself a non-empty object, which the json style gives.
            line = QJsonDocument(head).toJson(QJsonDocument::Compact).toStdString();
            line.pop_back();
            line += ',';
            line += beam.substr(1);
        } else {
            line = (s.call + u' ' + placed->where + QStringLiteral(": ")).toStdString() + beam;
        }
        // When the flush after this line fails, exit() only asks the event loop to stop;
        // app.exec() in run_follow then returns kExitFailed, which becomes the result of the run.
        m_out.line(line);
        // Each line as it comes: the reader is a script waiting on it.
        if (!m_out.finish())
            QCoreApplication::exit(kExitFailed);
    }

private:
    // A usable grid wins over the call's entity, and the country file is consulted only without
    // one. An empty result means a warning has been given.
    std::optional<Placed> place(const FollowedStation &s)
    {
        Placed placed;
        // The upper-case copy serves the lookup, the locator and the text line; the JSON "grid"
        // keeps the case in which it was received.
        const QString grid = s.grid.toUpper();
        {
            if (const std::optional<Coordinates> centre = square_centre(grid)) {
                placed.station.position = *centre;
                placed.station.locator = grid.toStdString();
                placed.station.givenAsLocator = true;
                placed.where = grid;
                return placed;
            }
        }
        // No grid, or none that is a locator: the call's entity, as the Call
        // field gives it.
        if (!m_file) {
            warn(s.call + QStringLiteral(": no grid, and no country file to place the call"));
            return std::nullopt;
        }
        const CtyLookup found = m_file->lookup(s.call);
        if (found.status != CtyStatus::Found) {
            warn(describe_failure(found, s.call));
            return std::nullopt;
        }
        const CtyPlace &p = found.place;
        // Magnitude and sign travel apart: a latitude of -31.95 becomes 31.95 with false, and zero
        // counts as positive.
        placed.station.position = Coordinates{as_in_row(p.latitude), p.latitude >= 0, as_in_row(p.longitude),
                                              p.longitude >= 0};
        // This may stay empty where the position has no locator; the beam is still made from the
        // position.
        placed.station.locator = locator_text(placed.station.position);
        placed.where = found.area.isEmpty() ? QStringLiteral("%1 %2").arg(p.prefix, p.name)
                                            : QStringLiteral("%1 %2 (%3, %4)").arg(p.prefix, p.name, found.area,
                                                                                  found.area_place);
        placed.entity = QJsonObject{
            {"entity", p.name},
            {"prefix", p.prefix},
            {"area", found.area.isEmpty() ? QJsonValue() : QJsonValue(found.area)},
            {"area_place", found.area.isEmpty() ? QJsonValue() : QJsonValue(found.area_place)},
            {"country_file", m_file_path},
        };
        return placed;
    }

    Output &m_out;
    Station m_from;
    BeamStyle m_style;
    std::optional<CountryFile> m_file;
    QString m_file_path;
};

quint16 read_port(const QString &text)
{
    // The conversion fails on empty, negative, non-numeric or overflowing text. The range test
    // must come before the cast, because 65536 would wrap to 0 and silently ask for a port chosen
    // by the system.
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (!ok || port > 65535)
        throw BadInput{"--port " + quoted(text) + ": not a port (0 to 65535; 0: one the system chooses)"};
    return quint16(port);
}

} // namespace

int run_follow(const Options &o, Output &out)
{
    o.expect_no_operands("--follow");
    // Upper or mixed case is accepted. The lower-case form is also what each JSON line carries as
    // "source", while the error below quotes the text as typed.
    const QString source = value_of(o, "--follow")->toLower();
    FollowEndpoint endpoint;
    if (source == u"wsjtx") {
        endpoint.format = FollowEndpoint::Wsjtx;
        endpoint.port = FollowEndpoint::wsjtx_port;
    } else if (source == u"n1mm") {
        endpoint.format = FollowEndpoint::N1mm;
        endpoint.port = FollowEndpoint::n1mm_port;
    } else {
        throw BadInput{"--follow " + quoted(*value_of(o, "--follow")) + ": wsjtx or n1mm" + QLatin1String(kUsage)};
    }
    const std::optional<QString> from_text = value_of(o, "--from");
    if (!from_text)
        throw BadInput{"missing --from" + QLatin1String(kUsage)};
    const Station from = read_station(QStringLiteral("--from"), *from_text);
    if (const std::optional<QString> port = value_of(o, "--port"))
        endpoint.port = read_port(*port);
    // A group is received on the loopback interface unless --interface names another, so this
    // block must run before the next one, which both overwrites the address and tests that a group
    // was set.
    if (const std::optional<QString> group = value_of(o, "--group")) {
        endpoint.group = *group;
        endpoint.address = QStringLiteral("lo");
    }
    if (const std::optional<QString> on = value_of(o, "--interface")) {
        if (endpoint.group.isEmpty())
            throw BadInput{"--interface goes with --group" + QLatin1String(kUsage)};
        endpoint.address = *on;
    }

    // The country file places a call sent without its grid.
    const std::optional<QString> given = value_of(o, "--cty");
    CountryFileChoice choice;
    if (given) {
        choice.path = *given;
        choice.file = CountryFile::load(*given, &choice.error);
        // A file named by --cty that cannot be loaded ends the run. A failed search for one only
        // warns, since stations that send a grid can still be placed.
        if (!choice.file)
            throw BadInput{choice.error.startsWith(*given) ? shortened(*given) + choice.error.mid(given->size())
                                                           : choice.error};
    } else {
        choice = choose_country_file(country_file_locations());
        if (!choice.file)
            warn(choice.error + QStringLiteral(": calls without a grid are not placed"));
    }
    // The calls are not known beforehand, so all rows are loaded once here, where run_call picks
    // only those that fit its single call.
    if (choice.file)
        choice.file->use_call_areas(builtin_directory_rows());

    // QCoreApplication keeps references to argc and argv for as long as it exists, hence static
    // storage. It is created before the follower, whose signals are delivered through its event
    // loop, and is destroyed after it.
    static int argc = 1;
    static char name[] = "qrb";
    static char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    Follower follower(endpoint);
    if (!follower.listening())
        throw Failure{QStringLiteral("cannot listen on %1").arg(follower.problem())};
    const QString label = endpoint.format == FollowEndpoint::Wsjtx ? QStringLiteral("WSJT-X") : QStringLiteral("N1MM");
    // Where it listens, on standard error: a port the system chose is known.
    warn(QStringLiteral("following %1 on %2:%3")
             .arg(label, endpoint.group.isEmpty() ? endpoint.address : endpoint.group + " (" + endpoint.address + ')')
             .arg(follower.port()));

    // The country file is moved into run, so choice.file must not be used past this point.
    Run run(o, out, from, std::move(choice.file), choice.path);
    // The lambdas capture locals of this function by reference; those stay alive because
    // app.exec() below does not return until the loop has ended.
    QObject::connect(&follower, &Follower::station, &app,
                     [&](const FollowedStation &s) { run.station(s, source); });
    QObject::connect(&follower, &Follower::silence_changed, &app, [&](bool silent) {
        warn(silent ? QStringLiteral("%1 silent").arg(label) : QStringLiteral("%1 heard again").arg(label));
    });
    QObject::connect(&follower, &Follower::refused_changed, &app, [&](int refused) {
        warn(QStringLiteral("a datagram refused: not one of %1's, damaged or too large (%2 so far)").arg(label).arg(refused));
    });
    return app.exec();
}

} // namespace quarbel::qrb
