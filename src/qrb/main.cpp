// qrb: the beam from one station to another, for scripts. The arithmetic is
// all the geodesy library's; this file reads the arguments and writes the
// results, so that the command and the beam panel can never disagree.

#include "geodesy/beam.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <optional>

using namespace quarbel;

namespace {

constexpr int kExitBadInput = 2;
// Scripts get the point whatever the user's locale says.
constexpr QChar kPoint = u'.';

const char kHelp[] = R"(usage: qrb [--long] [--miles] [--json] FROM TO
       qrb [--json] --locator LAT,LON
       qrb [--json] --position LOCATOR
       qrb --help

Azimuth and great-circle distance from FROM (your station) to TO (the DX
station), on the sphere where one minute of arc is one nautical mile.

FROM and TO are each
  a six-character Maidenhead locator, in any case     JN18EU  fn42aa
    (it stands for the centre of its subsquare), or
  LAT,LON in signed decimal degrees, point as mark    48.854,2.375  -33.9,151.2
    (north and east positive; latitude -90 to 90, longitude -180 to 180)

Output: one line "AZIMUTH DISTANCE UNIT", the two numbers as the beam panel
shows them (one decimal, point as mark). The azimuth is in degrees clockwise
from true north.
  $ qrb JN18EU FN42AA
  292.0 5611.5 km

  --long     the long path: azimuth + 180 and 40003.2 km less the distance
  --miles    the distance in miles of 1.609 km; the unit reads "mi"
  --json     one JSON object instead of the line, numbers at full precision:
               azimuth_deg, distance_km, distance (in the chosen unit),
               unit ("km" or "mi"), path ("short" or "long"),
               from_locator, to_locator (the locator of each end, null for
               a LAT,LON that has none: beyond 89.99 degrees of latitude,
               or at longitude +180, which has its locators as -180)
  --locator LAT,LON
             print the locator of a position, e.g. JN18EU
  --position LOCATOR
             print the centre of the locator's subsquare as LAT,LON with six
             decimals, e.g. 48.854167,2.375000
             (with --json: an object with locator, latitude and longitude)
  --help     print this text

A value starting with a minus sign is taken as a position, not an option;
"--" ends the options.

Exit status: 0 when a result is printed; 2 for bad input (a wrong locator
character, a position out of range, a missing or unknown argument), with one
line on standard error naming the bad argument and nothing on standard output.
)";

// Bad input: the message names the argument; main prints it and exits 2.
struct BadInput {
    QString message;
};

struct Station {
    Coordinates position;
    std::optional<QString> locator;  // as given, or computed from LAT,LON
    bool givenAsLocator = false;
};

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// Upper-cased locator, or the reason it is none. Each character is checked
// by the same rule as a typed one, so the command and the fields agree.
QString read_locator(const QString &what, const QString &text)
{
    const QString locator = text.toUpper();
    if (locator.size() != 6)
        throw BadInput{what + u' ' + quoted(text)
                       + " is neither a six-character locator (like JN18EU) nor LAT,LON"};
    static const char *const allowed[6] = {"A-R", "A-R", "0-9", "0-9", "A-X", "A-X"};
    for (int pos = 1; pos <= 6; ++pos) {
        const QString typed = locator.left(pos);
        if (filter_locator_keystroke(typed, pos).text != typed)
            throw BadInput{QStringLiteral("%1 %2 is not a locator: '%3' at position %4 must be %5")
                               .arg(what, quoted(text), locator.mid(pos - 1, 1))
                               .arg(pos)
                               .arg(QLatin1String(allowed[pos - 1]))};
    }
    return locator;
}

// LAT,LON in signed decimal degrees with the point.
Coordinates read_position(const QString &what, const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        throw BadInput{what + u' ' + quoted(text)
                       + " is not LAT,LON (two signed decimal numbers like 48.854,2.375)"};
    auto number = [&](const QString &part, const char *name, long double limit) {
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
    const long double lat = number(parts[0], "latitude", 90);
    const long double lon = number(parts[1], "longitude", 180);
    return Coordinates{std::fabs(lat), lat >= 0, std::fabs(lon), lon >= 0};
}

Station read_station(const QString &what, const QString &text)
{
    Station station;
    if (text.contains(u',')) {
        station.position = read_position(what, text);
        station.locator = position_to_locator(station.position);
    } else {
        station.locator = read_locator(what, text);
        station.givenAsLocator = true;
        station.position = locator_to_position(*station.locator);
    }
    return station;
}

QJsonValue json_text(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

void print(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

void print(const QJsonObject &object)
{
    print(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

struct Options {
    bool help = false;
    bool longPath = false;
    bool miles = false;
    bool json = false;
    std::optional<QString> locatorOf;   // --locator LAT,LON
    std::optional<QString> positionOf;  // --position LOCATOR
    QStringList stations;               // FROM TO
};

// "-33.9,151.2" and "-.5,3" are positions, not options.
bool looks_like_number(const QString &arg)
{
    return arg.size() > 1 && arg[0] == u'-' && (arg[1].isDigit() || arg[1] == u'.');
}

Options read_options(const QStringList &args)
{
    Options o;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (optionsEnded || !arg.startsWith(u'-') || arg == u"-" || looks_like_number(arg)) {
            o.stations.append(arg);
            continue;
        }
        // --name=value is the same as --name value.
        QString name = arg;
        std::optional<QString> value;
        if (const qsizetype eq = arg.indexOf(u'='); arg.startsWith(u"--") && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
        }
        auto takeValue = [&](const char *what) {
            if (value)
                return *value;
            if (i + 1 >= args.size())
                throw BadInput{name + " needs " + QLatin1String(what)};
            return args[++i];
        };
        auto noValue = [&] {
            if (value)
                throw BadInput{quoted(arg) + ": " + name + " takes no value"};
        };
        if (name == u"--") {
            noValue();
            optionsEnded = true;
        } else if (name == u"--help" || name == u"-h") {
            o.help = true;
        } else if (name == u"--long") {
            noValue();
            o.longPath = true;
        } else if (name == u"--miles") {
            noValue();
            o.miles = true;
        } else if (name == u"--json") {
            noValue();
            o.json = true;
        } else if (name == u"--locator") {
            if (o.locatorOf)
                throw BadInput{QStringLiteral("--locator given twice")};
            o.locatorOf = takeValue("a position LAT,LON");
        } else if (name == u"--position") {
            if (o.positionOf)
                throw BadInput{QStringLiteral("--position given twice")};
            o.positionOf = takeValue("a locator");
        } else {
            throw BadInput{"unknown option " + quoted(arg) + " (see qrb --help)"};
        }
    }
    return o;
}

int run(const QStringList &args)
{
    const Options o = read_options(args);
    if (o.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }

    if (o.locatorOf || o.positionOf) {
        if (o.locatorOf && o.positionOf)
            throw BadInput{QStringLiteral("--locator and --position cannot be combined")};
        const char *mode = o.locatorOf ? "--locator" : "--position";
        if (o.longPath || o.miles)
            throw BadInput{QStringLiteral("%1 %2 cannot be combined with %3")
                               .arg(QLatin1String(mode), quoted(o.locatorOf ? *o.locatorOf : *o.positionOf),
                                    QLatin1String(o.longPath ? "--long" : "--miles"))};
        if (!o.stations.isEmpty())
            throw BadInput{"unexpected argument " + quoted(o.stations.first()) + " after "
                           + QLatin1String(mode)};

        QString locator;
        Coordinates position;
        if (o.locatorOf) {
            position = read_position(QStringLiteral("--locator"), *o.locatorOf);
            const std::optional<QString> found = position_to_locator(position);
            if (!found)
                throw BadInput{"--locator " + quoted(*o.locatorOf)
                               + ": no locator there (latitude -89.99 to 89.99, longitude "
                                 "-180 to below +180)"};
            locator = *found;
        } else {
            locator = read_locator(QStringLiteral("--position"), *o.positionOf);
            position = locator_to_position(locator);
        }
        if (o.json) {
            print(QJsonObject{{"locator", locator},
                              {"latitude", double(position.signed_latitude())},
                              {"longitude", double(position.signed_longitude())}});
        } else if (o.locatorOf) {
            print(locator);
        } else {
            print(format_fixed(position.signed_latitude(), 6, kPoint) + u','
                  + format_fixed(position.signed_longitude(), 6, kPoint));
        }
        return 0;
    }

    if (o.stations.size() < 2)
        throw BadInput{QLatin1String(o.stations.isEmpty() ? "missing FROM and TO" : "missing TO")
                       + QLatin1String(" (usage: qrb [--long] [--miles] [--json] FROM TO)")};
    if (o.stations.size() > 2)
        throw BadInput{"unexpected argument " + quoted(o.stations[2])
                       + " (usage: qrb [--long] [--miles] [--json] FROM TO)"};
    const Station from = read_station(QStringLiteral("FROM"), o.stations[0]);
    const Station to = read_station(QStringLiteral("TO"), o.stations[1]);

    // The beam panel shows 0 and 0 when both ends are the same locator.
    BeamResult beam;
    if (!(from.givenAsLocator && to.givenAsLocator && from.locator == to.locator))
        beam = great_circle_beam(from.position, to.position);
    if (o.longPath)
        beam = to_long_path(beam);

    const long double factor = o.miles ? kMileFactor : 1.0L;
    const long double distance = beam.distance_km * factor;
    const QString unit = o.miles ? QStringLiteral("mi") : QStringLiteral("km");
    if (o.json) {
        print(QJsonObject{{"azimuth_deg", double(beam.azimuth)},
                          {"distance_km", double(beam.distance_km)},
                          {"distance", double(distance)},
                          {"unit", unit},
                          {"path", o.longPath ? "long" : "short"},
                          {"from_locator", json_text(from.locator)},
                          {"to_locator", json_text(to.locator)}});
    } else {
        print(format_fixed(beam.azimuth, 1, kPoint) + u' ' + format_fixed(distance, 1, kPoint)
              + u' ' + unit);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    try {
        return run(args);
    } catch (const BadInput &bad) {
        std::fputs(("qrb: " + bad.message + u'\n').toUtf8().constData(), stderr);
        return kExitBadInput;
    }
}
