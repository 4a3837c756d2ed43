// SPDX-License-Identifier: GPL-3.0-or-later
// qrb: the beam from one station to another, for scripts. The arithmetic is
// all the geodesy library's; these files read the arguments and write the
// results, so that the command and the beam panel can never disagree. The
// program itself links no Qt: the modes that need it run in modules loaded
// when chosen (qrb/module.h).

#include "qrb/module.h"
#include "qrb/modes.h"
#include "qrb/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace quarbel;

namespace {

const char kHelp[] = R"(usage: qrb [--long] [--miles] [--json] FROM TO
       qrb [--json] --locator LAT,LON
       qrb [--json] --position LOCATOR
       qrb [--long] [--miles] [--json] [--cty FILE] --call CALLSIGN FROM
       qrb --map FILE.png|svg|pdf --from LOCATOR [--size PIXELS] [--miles] [--time ISO8601] [--json]
       qrb [--long] [--miles] [--json] --batch
       qrb [--from LOCATOR] [--overwrite] [--output FILE] --adif FILE
       qrb [--long] [--miles] [--json] [--cty FILE] --follow wsjtx|n1mm
           [--port N] [--group ADDR [--interface NAME]] --from LOCATOR
       qrb --help

Azimuth and great-circle distance from FROM (your station) to TO (the DX
station), on the sphere where one minute of arc is one nautical mile.

FROM and TO are each
  a Maidenhead locator of 4, 6 or 8 characters,       JN18  JN18EU  fn42aa09
    in any case (it stands for the centre of the
    square it names), or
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
             print the six-character locator of a position, e.g. JN18EU
  --position LOCATOR
             print the centre of the locator's square as LAT,LON with six
             decimals, e.g. 48.854167,2.375000
             (with --json: an object with locator, latitude and longitude)
  --call CALLSIGN
             the DX station given by its callsign: its entity, position and
             UTC offset from the country file cty.dat, then the beam to it.
             Exact calls of the file first, then the longest prefix;
             KH6/W1AW and W1AW/KH6 are in Hawaii, W1AW/4 is in call area 4,
             /P /M /A /B /J /R /QRP /QRPP /LH and words of four letters or
             more (/YOTA) are dropped, other letters that are no prefix
             (W1AW/C) leave the home call's entity, /MM (maritime mobile)
             and /AM (aeronautical mobile) are in no entity; KG4 is
             Guantanamo Bay with a two-letter suffix only (KG4ABC: USA).
             Where the built-in directory has the call area's own row
             (VK1-VK8, VE1-VE9, VO1-VO2, VY1-VY2), its place is taken:
               VK Australia (VK6, Perth): -31.95,115.85 UTC+8 CQ 29 ITU 58 OC
             Two lines, "PREFIX NAME: LAT,LON UTC CQ ZONE ITU ZONE CONTINENT"
             (north and east positive) and the beam line:
               $ qrb --call KH6/W1AW JN18EU
               KH6 Hawaii: 21.12,-157.48 UTC-10 CQ 31 ITU 61 OC
               340.3 11973.4 km
             With --json one object: call (as given), entity, prefix, dxcc
             (false for a place the file marks '*'), continent, cq_zone,
             itu_zone, latitude, longitude, utc_offset (hours to add to
             UTC), utc, matched (the prefix or "=CALL" that decided),
             area and area_place (the call area whose row gave the place,
             "VK6" and "Perth", else null), country_file, and the beam's
             fields.
             The file read is ~/.config/Quarbel/cty.dat when it exists, else
             /usr/share/hamradio-files/cty.dat (Debian package hamradio-files)
  --cty FILE the country file to read instead
  --map FILE --from LOCATOR [--size PIXELS] [--miles] [--time ISO8601] [--json]
             write the great-circle map seen from LOCATOR (or LAT,LON): the
             azimuthal-equidistant world centred on the station, distance
             rings every 5000 km (--miles: 3000 mi), the rim its antipode
             with a bearing scale, the grey line and civil twilight of now
             (--time: of that instant, ISO 8601, UTC unless an offset is
             given: 2027-03-20T18:00Z, 2027-03-20T20:00+02:00), a legend,
             and the locator, date and coastline attribution in a corner.
             PNG, SVG or PDF by the file's suffix; PIXELS square, 800
             unless given (16 to 20000; PDF: points). Needs no display.
             Prints nothing (--json: one object with the instant, the
             subsolar point and the station's sunrise and sunset in UTC
             and local time, null where the sun does not rise or set);
             exit status 1 when the file cannot be written. The drawing
             comes with the package quarbel (its module qrb-map.so);
             without it, exit status 1 and a line saying so.
  --batch    read pairs from standard input, one "FROM TO" a line (blanks
             or tabs between them, CR LF or LF line ends), and write one
             line for each: the beam line, or with --json the object.
             --long and --miles apply to every line. A bad line writes
             "qrb: line N: reason" on standard error and an empty line on
             standard output, so that output line N always answers input
             line N; the run goes on and exits 1 at the end. Lines are
             read one at a time, at most 4096 bytes each.
               $ printf 'JN18EU FN42AA\nJN18 PM95\n' | qrb --batch
               292.0 5611.5 km
               34.5 9702.3 km
  --adif FILE
             read an ADIF log (the .adi form; FILE or - for standard input)
             and write it to standard output with DISTANCE (km, one
             decimal) and ANT_AZ (degrees, one decimal) added before the
             <EOR> of each record that has GRIDSQUARE and MY_GRIDSQUARE
             (locators of 4, 6 or 8 characters) and lacks them. Every other
             byte is written as it was read. Records that cannot be done
             (without GRIDSQUARE, without MY_GRIDSQUARE or --from, with a
             grid square of 2 characters) are left as they were and counted
             in one line on standard error; the exit status stays 0. A
             damaged log (a length that runs past its end, a last record
             without <EOR>) and a GRIDSQUARE or MY_GRIDSQUARE that is no
             locator write "qrb: record N: reason" on standard error for
             each such record (N counted from the first after the header);
             the rest is written all the same and the exit status is 1.
             The log is read and written in one pass, in the same memory
             whatever its size; a record longer than 8 MiB is left as it
             was. Standard output may not be FILE itself (give --output).
               $ qrb --adif log.adi --from JN18EU > log-beams.adi
               $ qrb --adif log.adi --from JN18EU -o log.adi
  --from LOCATOR
             with --adif: the station for records without MY_GRIDSQUARE
             (a record's own MY_GRIDSQUARE comes first)
  --overwrite
             with --adif: replace DISTANCE and ANT_AZ where a record has
             them already
  --output FILE, -o FILE
             with --adif: write to FILE instead of standard output; FILE
             may be the log itself. The result goes to a new file beside
             it, put in FILE's place (with FILE's permissions) only once
             complete: a run that fails or is stopped leaves FILE as it was.
  --follow wsjtx|n1mm --from LOCATOR
             listen for the DX station of WSJT-X (JTDX, MSHV: their "UDP
             server" messages) or of a contest logger of the N1MM family
             (N1MM Logger+, DXLog, not1mm: their contact and call lookup
             broadcasts) and print one line each time it changes, with the
             beam to it from LOCATOR, until interrupted (Ctrl-C):
             "CALL WHERE: AZIMUTH DISTANCE UNIT". WHERE is the grid sent
             (a locator of 4, 6 or 8 characters stands for the centre of
             its square), or for a call sent without one its entity from
             the country file as --call places it:
               $ qrb --follow wsjtx --from JN18EU
               qrb: following WSJT-X on 127.0.0.1:2237
               W1AW FN31: 292.1 5715.4 km
               VK6ABC VK Australia (VK6, Perth): 96.9 14265.7 km
             With --json one object a station: source, call, grid (null
             when none), for a call placed by its entity also entity,
             prefix, area, area_place and country_file, and the beam's
             fields. A repeated station prints nothing. Where it listens,
             datagrams refused and WSJT-X going silent (no Heartbeat for
             30 s, or its Close) go to standard error.
  --port N   with --follow: the UDP port, 2237 for wsjtx and 12060 for n1mm
             unless given (0: one the system chooses, named on standard
             error)
  --group ADDR
             with --follow: join the IPv4 multicast group ADDR (such as
             239.255.0.1) instead of listening on 127.0.0.1, so that other
             programs (a logger) take the same stream
  --interface NAME
             with --group: the interface the group is joined on, by name
             (eth0) or address; the loopback unless given
  --help     print this text
  --version  print the version

A value starting with a minus sign is taken as a position, not an option;
"--" ends the options.

Exit status: 0 when a result is printed; 2 for bad input (a wrong locator
character, a position out of range, a missing or unknown argument, a
callsign in no entity, no readable country file), with one line on standard
error naming the bad argument (at most 60 characters of it, then "...") and
nothing on standard output; 1 when the output could not be written, with
--batch when any line was bad, with --adif when the log could not be read, was
damaged or held a grid square that is no locator.
)";

constexpr const char *kVersion = "qrb " QUARBEL_VERSION "\n"
    "Licence: GNU GPL, version 3 or later <https://www.gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

constexpr const char *kBeamAccepts[] = {"--long", "--miles", "--json"};
constexpr const char *kConversionAccepts[] = {"--json"};
constexpr const char *kAdifAccepts[] = {"--from", "--overwrite", "--output"};
constexpr const char *kCallAccepts[] = {"--long", "--miles", "--json", "--cty"};
constexpr const char *kMapAccepts[] = {"--from", "--size", "--miles", "--time", "--json"};
constexpr const char *kFollowAccepts[] = {"--from", "--port", "--group", "--interface", "--long", "--miles", "--json", "--cty"};

constexpr qrb::OptionForm kCommonOptions[] = {
    {"--long"},
    {"--miles"},
    {"--json"},
    {"--from", "a locator"},
    {"--overwrite"},
    {"--output", "a file name"},
    {"--cty", "a country file"},
    {"--size", "a size in pixels"},
    {"--port", "a port"},
    {"--group", "a multicast group"},
    {"--interface", "an interface"},
    {"--time", "a date and time"},
};

constexpr const char kQtModule[] = "qrb-qt.so";
constexpr const char kMapModule[] = "qrb-map.so";

constexpr qrb::Mode kModes[] = {
    {{nullptr}, kBeamAccepts, qrb::run_beam},
    {{"--locator", "a position LAT,LON"}, kConversionAccepts, qrb::run_locator},
    {{"--position", "a locator"}, kConversionAccepts, qrb::run_position},
    {{"--call", "a callsign"}, kCallAccepts, nullptr, kQtModule, "qrb"},
    // The map drawing comes with the window program, which has Qt's
    // drawing libraries already; qrb alone needs none of them.
    {{"--map", "a file name"}, kMapAccepts, nullptr, kMapModule, "quarbel"},
    {{"--batch"}, kBeamAccepts, qrb::run_batch},
    {{"--adif", "an ADIF file, or - for standard input"}, kAdifAccepts, nullptr, kQtModule, "qrb"},
    {{"--follow", "wsjtx or n1mm"}, kFollowAccepts, nullptr, kQtModule, "qrb"},
};

} // namespace

std::span<const qrb::Mode> qrb::modes() { return kModes; }
std::span<const qrb::OptionForm> qrb::common_options() { return kCommonOptions; }

int main(int argc, char **argv)
{
    // Read as UTF-8 once, so that every mode, on Qt or not, sees the same
    // text.
    std::vector<std::string> args;
    args.reserve(std::size_t(argc));
    for (int i = 1; i < argc; ++i)
        args.push_back(qrb::valid_utf8(argv[i]));
    qrb::Output out(stdout);
    int status = 0;
    try {
        qrb::Options options;
        const qrb::Mode *mode = qrb::read_command_line(args, options);
        if (!mode && options.flag("--version"))
            out.write(kVersion);
        else if (!mode)
            out.write(kHelp);
        else if (mode->run)
            status = mode->run(options, out);
        else
            status = qrb::run_in_module(*mode, options, out);
    } catch (const qrb::BadInput &bad) {
        qrb::warn(bad.message);
        return qrb::kExitBadInput;
    } catch (const qrb::Failure &failure) {
        qrb::warn(failure.message);
        status = qrb::kExitFailed;
    }
    if (!out.finish()) {
        qrb::warn(std::string("cannot write the output: ") + std::strerror(out.errno_value()));
        status = qrb::kExitFailed;
    }
    // After a module's run, Qt's and the module's objects are not taken
    // down one by one: everything is written (standard error is unbuffered),
    // and that took a tenth of the run of --call.
    if (qrb::module_loaded())
        std::_Exit(status);
    return status;
}
