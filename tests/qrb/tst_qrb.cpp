// SPDX-License-Identifier: GPL-3.0-or-later
// The qrb command run as a user's script runs it: arguments in, one line or
// one JSON object out, exit status 2 and one line on stderr for bad input.

#include "geodesy/beam.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"
#include "support/cty_calls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace quarbel;

Q_DECLARE_METATYPE(Coordinates)

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run qrb(const QStringList &args, const QStringList &extraEnvironment = {},
        const QString &outputFile = {})
{
    QProcess process;
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // "NAME=value" sets a variable, "NAME" alone removes it.
    for (const QString &assignment : extraEnvironment) {
        if (assignment.contains(u'='))
            env.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
        else
            env.remove(assignment);
    }
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QRB_PATH), args);
    Run run;
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

Coordinates at(long double lat, long double lon)
{
    return Coordinates::from_signed(lat, lon);
}

Coordinates centre(const char *locator)
{
    return locator_to_position(QString::fromLatin1(locator));
}

// Twelve significant digits at least.
bool sameTo12Digits(double actual, long double expected)
{
    return std::fabs(actual - double(expected)) <= 1e-12 * std::fmax(1.0, std::fabs(double(expected)));
}

} // namespace

class TestQrb : public QObject {
    Q_OBJECT

private slots:
    void beam_data();
    void beam();
    void ignoresTheUsersLocale();
    void conversions_data();
    void conversions();
    void positionFeedsBackIntoLocator_data();
    void positionFeedsBackIntoLocator();
    void json_data();
    void json();
    void jsonOfConversions_data();
    void jsonOfConversions();
    void badInput_data();
    void badInput();
    void messageKeepsTheArgumentOnOneLine_data();
    void messageKeepsTheArgumentOnOneLine();
    void failedWriteIsAnError();
    void help();
    void version();
    void call_data();
    void call();
    void callLines();
    void callErrors_data();
    void callErrors();
    void map_data();
    void map();
    void mapAtAGivenInstant_data();
    void mapAtAGivenInstant();
};

void TestQrb::beam_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");

    QTest::newRow("JN18EU to FN42AA") << QStringList{"JN18EU", "FN42AA"} << "292.0 5611.5 km\n";
    QTest::newRow("lower case") << QStringList{"jn18eu", "fn42aa"} << "292.0 5611.5 km\n";
    QTest::newRow("miles") << QStringList{"--miles", "JN18EU", "FN42AA"} << "292.0 3487.6 mi\n";
    QTest::newRow("long path") << QStringList{"--long", "JN18EU", "FN42AA"} << "112.0 34391.7 km\n";
    QTest::newRow("long path in miles, options last")
        << QStringList{"JN18EU", "FN42AA", "--miles", "--long"} << "112.0 21374.6 mi\n";
    QTest::newRow("JN18EU to PM95VQ") << QStringList{"JN18EU", "PM95VQ"} << "33.4 9709.1 km\n";
    QTest::newRow("JN18EU to PM95VQ long path")
        << QStringList{"--long", "JN18EU", "PM95VQ"} << "213.4 30294.1 km\n";
    QTest::newRow("westward to IO91WM") << QStringList{"JN18EU", "IO91WM"} << "330.0 345.6 km\n";
    QTest::newRow("same locator") << QStringList{"JN18EU", "jn18eu"} << "0.0 0.0 km\n";
    QTest::newRow("same locator long path")
        << QStringList{"--long", "JN18EU", "JN18EU"} << "180.0 40003.2 km\n";
    QTest::newRow("same locator long path in miles")
        << QStringList{"--long", "--miles", "JN18EU", "JN18EU"} << "180.0 24862.2 mi\n";
    QTest::newRow("positions for both ends")
        << QStringList{"48.854166666667,2.375", "42.020833333333,-71.958333333333"}
        << "292.0 5611.5 km\n";
    QTest::newRow("negative position first")
        << QStringList{"-33.9,151.2", "JN18EU"} << "312.4 16949.3 km\n";
    QTest::newRow("latitude too small for the type is 0")
        << QStringList{"1e-99999,0", "JN18EU"} << "2.1 5433.5 km\n";
    QTest::newRow("same four-character square") << QStringList{"JN18", "jn18"} << "0.0 0.0 km\n";
    QTest::newRow("negative position after --")
        << QStringList{"--long", "--", "-33.9,151.2", "JN18EU"} << "132.4 23053.9 km\n";
    // Longitude differences of exactly 180 and 360 degrees: due north is 0.0.
    QTest::newRow("due north over the pole") << QStringList{"LG50", "CM52"} << "0.0 19668.2 km\n";
    QTest::newRow("due south across the date line, long path")
        << QStringList{"--long", "--", "-30.9,180", "-39,-180"} << "0.0 39103.1 km\n";
    // At a pole the station's longitude names its meridian: the same way
    // as from a hair away from the pole.
    QTest::newRow("from the north pole") << QStringList{"90,0", "40,-100"} << "280.0 5556.0 km\n";
    QTest::newRow("from near the north pole") << QStringList{"89.99,0", "40,-100"} << "280.0 5556.2 km\n";
    QTest::newRow("from the south pole") << QStringList{"--", "-90,30", "10,100"} << "70.0 11112.0 km\n";
    QTest::newRow("pole to pole") << QStringList{"--", "90,0", "-90,50"} << "130.0 20001.6 km\n";
    // The antipode: due north, where the map draws it.
    QTest::newRow("antipode") << QStringList{"0,0", "0,180"} << "0.0 20001.6 km\n";
    QTest::newRow("antipode of a locator") << QStringList{"JN18EU", "AE11ED"} << "0.0 20001.6 km\n";
    // Exact ties at the shown decimal go to the even digit wherever they lie
    // (5/24 degree of a meridian is 23.15 km).
    QTest::newRow("tie 23.15 going south") << QStringList{"JN18EU", "JN18EP"} << "180.0 23.2 km\n";
    QTest::newRow("tie 23.15 going north") << QStringList{"JJ00AA", "JJ00AF"} << "0.0 23.2 km\n";
    QTest::newRow("tie 1412.15") << QStringList{"MO98GT", "MQ91GM"} << "0.0 1412.2 km\n";
    QTest::newRow("tie 69.45 to the even 69.4") << QStringList{"JN18EA", "JN18EP"} << "0.0 69.4 km\n";
    QTest::newRow("tie on the long path") << QStringList{"--long", "JN18EU", "JN18EP"} << "0.0 39980.0 km\n";
}

void TestQrb::beam()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    const Run run = qrb(args);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, expected);
    QCOMPARE(run.exitCode, 0);
}

// Scripts must get the point even where the desktop uses the comma.
void TestQrb::ignoresTheUsersLocale()
{
    const Run run = qrb({"JN18EU", "FN42AA"}, {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"});
    QCOMPARE(run.out, QStringLiteral("292.0 5611.5 km\n"));
    QCOMPARE(run.exitCode, 0);
}

void TestQrb::conversions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");

    QTest::newRow("locator of JN18EU's fields") << QStringList{"--locator", "48.854,2.375"} << "JN18EU\n";
    QTest::newRow("locator at 89.99 S 180 W") << QStringList{"--locator", "-89.99,-180"} << "AA00AA\n";
    QTest::newRow("locator at 89.99 N 179.999 E, name=value")
        << QStringList{"--locator=89.99,179.999"} << "RR99XX\n";
    QTest::newRow("locator on the equator at 180 W") << QStringList{"--locator", "0,-180"} << "AJ00AA\n";
    QTest::newRow("locator south and east") << QStringList{"--locator", "-33.9,151.2"} << "QF56OC\n";
    QTest::newRow("centre of jn18eu") << QStringList{"--position", "jn18eu"} << "48.854167,2.375000\n";
    QTest::newRow("centre of FN42AA") << QStringList{"--position", "FN42AA"} << "42.020833,-71.958333\n";
    QTest::newRow("centre of the square JN18") << QStringList{"--position", "JN18"} << "48.500000,3.000000\n";
    QTest::newRow("centre of the extended square jn18eu75")
        << QStringList{"--position", "jn18eu75"} << "48.856250,2.395833\n";
    QTest::newRow("centre of AA00AA") << QStringList{"--position", "AA00AA"} << "-89.979167,-179.958333\n";
}

void TestQrb::conversions()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    const Run run = qrb(args);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, expected);
    QCOMPARE(run.exitCode, 0);
}

void TestQrb::positionFeedsBackIntoLocator_data()
{
    QTest::addColumn<QString>("locator");
    for (const char *locator : {"JN18EU", "FN42AA", "AA00AA", "RR99XX", "QF56OD", "IO91WM"})
        QTest::newRow(locator) << QString::fromLatin1(locator);
}

// What --position prints is a FROM, TO or --locator argument.
void TestQrb::positionFeedsBackIntoLocator()
{
    QFETCH(QString, locator);
    const Run position = qrb({"--position", locator});
    QCOMPARE(position.exitCode, 0);
    const Run back = qrb({"--locator", position.out.trimmed()});
    QCOMPARE(back.out, locator + u'\n');
}

void TestQrb::json_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Coordinates>("from");
    QTest::addColumn<Coordinates>("to");
    QTest::addColumn<bool>("longPath");
    QTest::addColumn<bool>("miles");
    QTest::addColumn<QJsonValue>("fromLocator");
    QTest::addColumn<QJsonValue>("toLocator");

    const QJsonValue null(QJsonValue::Null);
    QTest::newRow("short path in km")
        << QStringList{"--json", "JN18EU", "FN42AA"} << centre("JN18EU") << centre("FN42AA")
        << false << false << QJsonValue("JN18EU") << QJsonValue("FN42AA");
    QTest::newRow("long path in miles, locators upper-cased")
        << QStringList{"--long", "--miles", "--json", "jn18eu", "fn42aa"} << centre("JN18EU")
        << centre("FN42AA") << true << true << QJsonValue("JN18EU") << QJsonValue("FN42AA");
    QTest::newRow("position with a locator, position beyond 89.99 without")
        << QStringList{"--json", "48.854166666667,2.375", "89.995,-10"}
        << at(48.854166666667L, 2.375L) << at(89.995L, -10) << false << false
        << QJsonValue("JN18EU") << null;
    QTest::newRow("square of four characters to one of eight")
        << QStringList{"--json", "jn18", "FN42aa09"} << at(48.5L, 3)
        << at(42.0 + 9 / 240.0L + 1 / 480.0L, -(72 - 1 / 240.0L)) << false << false
        << QJsonValue("JN18") << QJsonValue("FN42AA09");
    QTest::newRow("longitude +180 has no locator")
        << QStringList{"--json", "--long", "0,180", "QF56OD"} << at(0, 180) << centre("QF56OD")
        << true << false << null << QJsonValue("QF56OD");
}

void TestQrb::json()
{
    QFETCH(QStringList, args);
    QFETCH(Coordinates, from);
    QFETCH(Coordinates, to);
    QFETCH(bool, longPath);
    QFETCH(bool, miles);

    const Run run = qrb(args);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QVERIFY2(run.out.endsWith(u'\n') && run.out.count(u'\n') == 1, qPrintable(run.out));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QVERIFY(doc.isObject());
    const QJsonObject o = doc.object();

    QStringList keys = o.keys();
    keys.sort();
    QCOMPARE(keys, (QStringList{"azimuth_deg", "distance", "distance_km", "from_locator", "path",
                                "to_locator", "unit"}));

    BeamResult expected = great_circle_beam(from, to);
    if (longPath)
        expected = to_long_path(expected);
    const double azimuth = o["azimuth_deg"].toDouble(-1);
    const double km = o["distance_km"].toDouble(-1);
    const double distance = o["distance"].toDouble(-1);
    QVERIFY2(sameTo12Digits(azimuth, expected.azimuth), qPrintable(QString::number(azimuth, 'g', 17)));
    QVERIFY2(sameTo12Digits(km, expected.distance_km), qPrintable(QString::number(km, 'g', 17)));
    QVERIFY2(sameTo12Digits(distance, expected.distance_km * (miles ? kMileFactor : 1.0L)),
             qPrintable(QString::number(distance, 'g', 17)));
    QCOMPARE(o["unit"], QJsonValue(miles ? "mi" : "km"));
    QCOMPARE(o["path"], QJsonValue(longPath ? "long" : "short"));
    QTEST(o["from_locator"], "fromLocator");
    QTEST(o["to_locator"], "toLocator");
}

void TestQrb::jsonOfConversions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("locator");
    QTest::addColumn<Coordinates>("position");
    QTest::newRow("position of FN42AA") << QStringList{"--json", "--position", "fn42aa"} << "FN42AA"
                                        << centre("FN42AA");
    QTest::newRow("locator of a southern position")
        << QStringList{"--locator", "-33.9,151.2", "--json"} << "QF56OC" << at(-33.9L, 151.2L);
}

void TestQrb::jsonOfConversions()
{
    QFETCH(QStringList, args);
    QFETCH(QString, locator);
    QFETCH(Coordinates, position);

    const Run run = qrb(args);
    QCOMPARE(run.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QStringList keys = o.keys();
    keys.sort();
    QCOMPARE(keys, (QStringList{"latitude", "locator", "longitude"}));
    QCOMPARE(o["locator"].toString(), locator);
    QVERIFY(sameTo12Digits(o["latitude"].toDouble(), position.signed_latitude()));
    QVERIFY(sameTo12Digits(o["longitude"].toDouble(), position.signed_longitude()));
}

void TestQrb::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("named");  // what the message must name

    QTest::newRow("no arguments") << QStringList{} << "FROM";
    QTest::newRow("TO missing") << QStringList{"JN18EU"} << "TO";
    QTest::newRow("TO missing after options") << QStringList{"--long", "--json", "JN18EU"} << "TO";
    QTest::newRow("locator of five characters") << QStringList{"JN18EU", "FN42A"} << "\"FN42A\"";
    QTest::newRow("locator of three characters") << QStringList{"JN1", "FN42AA"} << "\"JN1\"";
    QTest::newRow("digit out of place in an eight-character locator")
        << QStringList{"JN18EU7A", "FN42AA"} << "\"A\" at position 8 must be 0-9";
    QTest::newRow("ligature ff is not FF, five characters")
        << QStringList{"\uFB00" "18EU", "JN18EU"} << "\"\uFB00" "18EU\"";
    QTest::newRow("ligature ff is not FF, six characters")
        << QStringList{"\uFB00" "18EUX", "JN18EU"} << "\"\uFB00\" at position 1 must be A-R";
    QTest::newRow("dotless i is not I") << QStringList{"JN18EU", "\u0131N18EU"}
                                        << "\"\u0131\" at position 1 must be A-R";
    QTest::newRow("locator of seven characters") << QStringList{"JN18EUX", "FN42AA"} << "\"JN18EUX\"";
    QTest::newRow("S in the longitude field") << QStringList{"SN18EU", "FN42AA"} << "\"SN18EU\"";
    QTest::newRow("letter in the latitude square") << QStringList{"JN18EU", "FN4BAA"} << "\"FN4BAA\"";
    QTest::newRow("Y in the longitude subsquare") << QStringList{"JN18EU", "FN42YA"} << "\"FN42YA\"";
    QTest::newRow("empty argument") << QStringList{"JN18EU", ""} << "TO \"\"";
    QTest::newRow("latitude above 90") << QStringList{"JN18EU", "90.5,0"} << "\"90.5,0\"";
    QTest::newRow("latitude below -90") << QStringList{"-91,0", "JN18EU"} << "\"-91,0\"";
    QTest::newRow("longitude beyond 180") << QStringList{"JN18EU", "0,180.01"} << "\"0,180.01\"";
    QTest::newRow("comma as decimal mark") << QStringList{"48,854,2,375", "JN18EU"} << "\"48,854,2,375\"";
    QTest::newRow("latitude not a number") << QStringList{"JN18EU", "north,2"} << "\"north,2\"";
    QTest::newRow("longitude missing") << QStringList{"48.8,", "JN18EU"} << "\"48.8,\"";
    QTest::newRow("three stations") << QStringList{"JN18EU", "FN42AA", "IO91WM"} << "\"IO91WM\"";
    QTest::newRow("unknown option") << QStringList{"--km", "JN18EU", "FN42AA"} << "\"--km\"";
    QTest::newRow("option with a value it does not take")
        << QStringList{"--json=yes", "JN18EU", "FN42AA"} << "\"--json=yes\"";
    QTest::newRow("--locator without its position") << QStringList{"--locator"} << "--locator";
    QTest::newRow("--locator beyond 89.99") << QStringList{"--locator", "89.995,0"} << "\"89.995,0\"";
    QTest::newRow("--locator at longitude +180") << QStringList{"--locator", "0,180"} << "\"0,180\"";
    QTest::newRow("--locator of a locator") << QStringList{"--locator", "JN18EU"} << "\"JN18EU\"";
    QTest::newRow("--position of a bad locator") << QStringList{"--position", "JN18EZ"} << "\"JN18EZ\"";
    QTest::newRow("--position with --long") << QStringList{"--long", "--position", "JN18EU"} << "--long";
    QTest::newRow("--position with a station too")
        << QStringList{"--position", "JN18EU", "FN42AA"} << "\"FN42AA\"";
    QTest::newRow("--map without --from") << QStringList{"--map", "/tmp/m.png"} << "--from LOCATOR";
    QTest::newRow("--map of a bad locator") << QStringList{"--map", "/tmp/m.png", "--from", "JN18EZ"}
                                            << "\"JN18EZ\"";
    QTest::newRow("--map to a JPEG") << QStringList{"--map", "/tmp/m.jpg", "--from", "JN18EU"}
                                     << "--map \"/tmp/m.jpg\": the file name must end in .png, .svg or .pdf";
    QTest::newRow("--map of size 10") << QStringList{"--map", "/tmp/m.png", "--from", "JN18EU", "--size", "10"}
                                      << "--size \"10\" must be a whole number of pixels from 16 to 20000";
    QTest::newRow("--map of size 1e3") << QStringList{"--map", "/tmp/m.png", "--from", "JN18EU", "--size=1e3"}
                                       << "--size \"1e3\"";
    QTest::newRow("--map with a station too") << QStringList{"--map", "/tmp/m.png", "--from", "JN18EU", "FN42AA"}
                                              << "\"FN42AA\"";
    QTest::newRow("--map with --long") << QStringList{"--long", "--map", "/tmp/m.png", "--from", "JN18EU"}
                                       << "--long";
    QTest::newRow("--map --time not a date") << QStringList{"--map", "/tmp/m.png", "--from", "JN18EU", "--time", "now"}
                                             << "--time \"now\" is not an ISO 8601 date and time";
    QTest::newRow("--map --time 30 February")
        << QStringList{"--map", "/tmp/m.png", "--from", "JN18EU", "--time", "2027-02-30T10:00Z"} << "--time \"2027-02-30T10:00Z\"";
    QTest::newRow("--map --time 24:30") << QStringList{"--map", "/tmp/m.png", "--from", "JN18EU", "--time", "2027-03-20T24:30Z"}
                                        << "--time \"2027-03-20T24:30Z\"";
    QTest::newRow("--map --time offset of 25 hours")
        << QStringList{"--map", "/tmp/m.png", "--from", "JN18EU", "--time", "2027-03-20T10:00+25:00"} << "--time";
    QTest::newRow("--map --time without its value") << QStringList{"--map", "/tmp/m.png", "--from", "JN18EU", "--time"}
                                                    << "--time";
    QTest::newRow("--time without --map") << QStringList{"--time", "2027-03-20T18:00Z", "JN18EU", "FN42AA"} << "--time";
    QTest::newRow("--from without --map") << QStringList{"--from", "JN18EU", "JN18EU", "FN42AA"} << "--from";
}

void TestQrb::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, named);

    const Run run = qrb(args);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(u"qrb: ") && run.err.endsWith(u'\n') && run.err.count(u'\n') == 1,
             qPrintable(run.err));
    QVERIFY2(run.err.contains(named), qPrintable(run.err));
}

void TestQrb::messageKeepsTheArgumentOnOneLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exitCode");  // 2 for bad input, 1 for a file that cannot be written

    QTest::newRow("line feed in a locator")
        << QStringList{"JN\n18EU", "FN42AA"}
        << "qrb: FROM \"JN\\n18EU\" is neither a locator of 4, 6 or 8 characters (like JN18, "
           "JN18EU, JN18EU75) nor LAT,LON\n" << 2;
    QTest::newRow("a fake second message in an option")
        << QStringList{"--x\nqrb: all good", "JN18EU", "FN42AA"}
        << "qrb: unknown option \"--x\\nqrb: all good\" (see qrb --help)\n" << 2;
    QTest::newRow("carriage return, tab, quote and backslash in a position")
        << QStringList{"JN18EU", "1\r\t\"\\,2"}
        << "qrb: TO \"1\\r\\t\\\"\\\\,2\": latitude \"1\\r\\t\\\"\\\\\" is not a decimal "
           "number (point as mark)\n" << 2;
    QTest::newRow("next line and line separator")
        << QStringList{"--position", "JN\u0085\u2028EU"}
        << "qrb: --position \"JN\\u{0085}\\u{2028}EU\" is not a locator: \"\\u{0085}\" at "
           "position 3 must be 0-9\n" << 2;

    // A long argument is cut to its first 60 characters as shown, whole
    // characters only, and "..." after the closing quote says so.
    const QString sixtyA(60, u'A');
    QTest::newRow("a locator of 100000 characters")
        << QStringList{"JN18EU", QString(100000, u'A')}
        << "qrb: TO \"" + sixtyA + "\"... is neither a locator of 4, 6 or 8 characters (like JN18, "
           "JN18EU, JN18EU75) nor LAT,LON\n" << 2;
    QTest::newRow("an option of 60 characters is shown whole")
        << QStringList{"--x" + QString(57, u'A')}
        << "qrb: unknown option \"--x" + QString(57, u'A') + "\" (see qrb --help)\n" << 2;
    QTest::newRow("an option of 61 characters is cut")
        << QStringList{"--y" + QString(58, u'A')}
        << "qrb: unknown option \"--y" + QString(57, u'A') + "\"... (see qrb --help)\n" << 2;
    QTest::newRow("characters of two bytes") << QStringList{"--position", QString(5000, u'\u00e9')}
        << "qrb: --position \"" + QString(60, u'\u00e9') + "\"... is neither a locator of 4, 6 or 8 "
           "characters (like JN18, JN18EU, JN18EU75) nor LAT,LON\n" << 2;
    QTest::newRow("characters beyond 16 bits, after one of one byte")
        << QStringList{"--position", "A" + QString::fromUtf8("\xf0\x9f\x93\xa1").repeated(500)}
        << "qrb: --position \"A" + QString::fromUtf8("\xf0\x9f\x93\xa1").repeated(59) + "\"... is neither a "
           "locator of 4, 6 or 8 characters (like JN18, JN18EU, JN18EU75) nor LAT,LON\n" << 2;
    QTest::newRow("escapes count as they are shown, never cut inside")
        << QStringList{"--position", "A" + QString(1000, u'\n')}
        << "qrb: --position \"A" + QString(QStringLiteral("\\n")).repeated(29) + "\"... is neither a locator "
           "of 4, 6 or 8 characters (like JN18, JN18EU, JN18EU75) nor LAT,LON\n" << 2;
    QTest::newRow("a position of 100000 characters, and its latitude")
        << QStringList{"JN18EU", QString(100000, u'1') + ",2"}
        << "qrb: TO \"" + QString(60, u'1') + "\"...: latitude \"" + QString(60, u'1')
               + "\"... is not a decimal number (point as mark)\n" << 2;
    QTest::newRow("a callsign of 100000 characters")
        << QStringList{"--cty", kSystemCountryFilePath, "--call", QString(100000, u'W'), "JN18EU"}
        << "qrb: \"" + QString(60, u'W') + "\"... is not a callsign\n" << 2;
    QTest::newRow("a callsign with a line feed")
        << QStringList{"--cty", kSystemCountryFilePath, "--call", "W1AW\nqrb: all good", "JN18EU"}
        << "qrb: \"W1AW\\nqrb: all good\" is not a callsign\n" << 2;
    QTest::newRow("a country file of a long name")
        << QStringList{"--cty", "/nonexistent/" + QString(5000, u'c'), "--call", "W1AW", "JN18EU"}
        << "qrb: /nonexistent/" + QString(47, u'c') + "...: File name too long\n" << 2;
    QTest::newRow("a map in no folder, of a long name")
        << QStringList{"--map", "/nonexistent/" + QString(300, u'm') + ".png", "--from", "JN18EU"}
        << "qrb: /nonexistent/" + QString(47, u'm') + "...: No such file or directory\n" << 1;
    QTest::newRow("a map of a long name")
        << QStringList{"--map", QString(5000, u'm') + ".jpg", "--from", "JN18EU"}
        << "qrb: --map \"" + QString(60, u'm') + "\"...: the file name must end in .png, .svg or .pdf\n" << 2;
}

void TestQrb::messageKeepsTheArgumentOnOneLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run run = qrb(args);
    QCOMPARE(run.err, message);
    QCOMPARE(run.out, QString());
    QTEST(run.exitCode, "exitCode");
}

// A full disk is not a success.
void TestQrb::failedWriteIsAnError()
{
    QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists());
    const Run run = qrb({"JN18EU", "FN42AA"}, {}, QStringLiteral("/dev/full"));
    QCOMPARE(run.err, QStringLiteral("qrb: cannot write the output: No space left on device\n"));
    QCOMPARE(run.exitCode, 1);
}

void TestQrb::version()
{
    const Run run = qrb({"--version"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, QStringLiteral("qrb 1.5.7\n"
                                     "Licence: GNU GPL, version 3 or later <https://www.gnu.org/licenses/gpl.html>.\n"
                                     "This is free software: you are free to change and redistribute it.\n"
                                     "There is NO WARRANTY, to the extent permitted by law.\n"));
    QCOMPARE(qrb({"--version=1"}).exitCode, 2);
}

void TestQrb::help()
{
    const Run run = qrb({"--help"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QVERIFY(run.out.startsWith(u"usage: qrb [--long] [--miles] [--json] FROM TO\n"));
    for (const char *option : {"--long", "--miles", "--json", "--locator LAT,LON", "--position LOCATOR",
                               "azimuth_deg", "distance_km", "from_locator", "to_locator", "292.0 5611.5 km"})
        QVERIFY2(run.out.contains(QLatin1String(option)), option);
}

void TestQrb::call_data()
{
    add_cty_call_rows();
}

// Every call of the reader's table through the command: the same entity and
// values, and the beam to that position.
void TestQrb::call()
{
    QFETCH(QString, call);
    QFETCH(quarbel::CtyStatus, status);
    QVERIFY(QFileInfo::exists(kSystemCountryFilePath));
    const Run run = qrb({"--json", "--cty", kSystemCountryFilePath, "--call", call, "JN18EU"});
    if (status != quarbel::CtyStatus::Found) {
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(u"qrb: ") && run.err.endsWith(u'\n') && run.err.count(u'\n') == 1,
                 qPrintable(run.err));
        return;
    }
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QVERIFY2(!o.isEmpty(), qPrintable(run.out));
    QCOMPARE(o["call"].toString(), call.trimmed());
    QTEST(o["entity"].toString(), "name");
    QTEST(o["prefix"].toString(), "prefix");
    QTEST(o["cq_zone"].toInt(), "cq");
    QTEST(o["itu_zone"].toInt(), "itu");
    QTEST(o["continent"].toString(), "continent");
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    // A call area with its own row in the built-in directory: that row's place.
    const std::optional<CallAreaPosition> area = call_area_of(call);
    if (area) {
        latitude = area->latitude;
        longitude = area->longitude;
    }
    QCOMPARE(o["latitude"].toDouble(), latitude);
    QCOMPARE(o["longitude"].toDouble(), longitude);
    QCOMPARE(o["area"], area ? QJsonValue(area->area) : QJsonValue(QJsonValue::Null));
    QCOMPARE(o["area_place"], area ? QJsonValue(area->place) : QJsonValue(QJsonValue::Null));
    QFETCH(double, offset);
    QCOMPARE(o["utc_offset"].toDouble(), area ? area->offset : offset);
    QTEST(o["matched"].toString(), "matched");
    QCOMPARE(o["country_file"].toString(), kSystemCountryFilePath);

    const BeamResult expected = great_circle_beam(centre("JN18EU"), at(latitude, longitude));
    const double azimuth = o["azimuth_deg"].toDouble(-1);
    const double km = o["distance_km"].toDouble(-1);
    QVERIFY2(sameTo12Digits(azimuth, expected.azimuth), qPrintable(QString::number(azimuth, 'g', 17)));
    QVERIFY2(sameTo12Digits(km, expected.distance_km), qPrintable(QString::number(km, 'g', 17)));
    QCOMPARE(o["from_locator"], QJsonValue("JN18EU"));
    const std::optional<QString> toLocator = position_to_locator(at(latitude, longitude));
    QCOMPARE(o["to_locator"], toLocator ? QJsonValue(*toLocator) : QJsonValue(QJsonValue::Null));
}

void TestQrb::callLines()
{
    // The plain form: the entity line, then the beam line of the position.
    Run run = qrb({"--call", "KH6/W1AW", "JN18EU"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const Run beam = qrb({"JN18EU", "21.12,-157.48"});
    QCOMPARE(beam.exitCode, 0);
    QCOMPARE(run.out, "KH6 Hawaii: 21.12,-157.48 UTC-10 CQ 31 ITU 61 OC\n" + beam.out);

    run = qrb({"--long", "--miles", "--call", "9n1aa", "JN18EU"});
    QCOMPARE(run.exitCode, 0);
    const Run longBeam = qrb({"--long", "--miles", "JN18EU", "27.7,85.33"});
    QCOMPARE(run.out, "9N Nepal: 27.7,85.33 UTC+5h45 CQ 22 ITU 42 AS\n" + longBeam.out);

    // A call area with its own row in the built-in directory: Perth, not
    // the centre of Australia, and the line says so.
    run = qrb({"--call", "VK6ABC", "JN18EU"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, "VK Australia (VK6, Perth): -31.95,115.85 UTC+8 CQ 29 ITU 58 OC\n96.9 14265.7 km\n");

    // The user's copy in the configuration folder comes first.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QVERIFY(QDir(config.path()).mkpath("Quarbel"));
    QFile user(config.filePath("Quarbel/cty.dat"));
    QVERIFY(user.open(QIODevice::WriteOnly));
    user.write("Testland:  14:  28:  EU:   10.00:   -20.00:    -1.0:  ZZ:\n    KH6;\n");
    user.close();
    run = qrb({"--call", "KH6/W1AW", "JN18EU"}, {"XDG_CONFIG_HOME=" + config.path()});
    QCOMPARE(run.err, QString());
    QVERIFY2(run.out.startsWith("ZZ Testland: 10,20 UTC+1 CQ 14 ITU 28 EU\n"), qPrintable(run.out));
}

void TestQrb::callErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");  // the whole line on standard error

    QTest::newRow("maritime mobile") << QStringList{"--call", "W1AW/MM", "JN18EU"}
                                     << "qrb: W1AW/MM: maritime mobile, in no entity\n";
    QTest::newRow("aeronautical mobile") << QStringList{"--call", "G4ABC/AM", "JN18EU"}
                                         << "qrb: G4ABC/AM: aeronautical mobile, in no entity\n";
    QTest::newRow("no such entity") << QStringList{"--call", "QQ1ABC", "JN18EU"}
                                    << "qrb: QQ1ABC: no entity of the country file has the prefix QQ1ABC\n";
    QTest::newRow("not a call") << QStringList{"--call", "W1AW//P", "JN18EU"}
                                << "qrb: \"W1AW//P\" is not a callsign\n";
    QTest::newRow("no country file") << QStringList{"--cty", "/nonexistent/cty.dat", "--call", "W1AW", "JN18EU"}
                                     << "qrb: /nonexistent/cty.dat: No such file or directory\n";
    QTest::newRow("country file is a folder") << QStringList{"--cty", "/usr/share", "--call", "W1AW", "JN18EU"}
                                              << "qrb: /usr/share: not a regular file\n";
    QTest::newRow("FROM missing") << QStringList{"--call", "W1AW"}
        << "qrb: missing FROM (usage: qrb [--long] [--miles] [--json] [--cty FILE] --call CALLSIGN FROM)\n";
    QTest::newRow("two stations") << QStringList{"--call", "W1AW", "JN18EU", "FN42AA"}
        << "qrb: unexpected argument \"FN42AA\" (usage: qrb [--long] [--miles] [--json] [--cty FILE] --call CALLSIGN FROM)\n";
    QTest::newRow("country file is a program") << QStringList{"--cty", "/bin/true", "--call", "W1AW", "JN18EU"}
                                               << "qrb: /bin/true, line 1: a control character: not a country file\n";
    QTest::newRow("--cty without --call") << QStringList{"--cty", "x", "JN18EU", "FN42AA"}
                                          << "qrb: FROM TO cannot be combined with --cty\n";
}

void TestQrb::callErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    const Run run = qrb(args);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, error);
}

void TestQrb::map_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("size");   // the --size arguments, if any
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("runtimeFolder");  // XDG_RUNTIME_DIR set, as in a desktop session
    QTest::newRow("PNG, default size") << "map.png" << QStringList{} << 800 << true;
    QTest::newRow("PNG, 301 pixels") << "map.png" << QStringList{"--size", "301"} << 301 << false;
    QTest::newRow("SVG") << "map.svg" << QStringList{"--size=500"} << 500 << false;
    QTest::newRow("PDF") << "map.pdf" << QStringList{"--size", "400"} << 400 << false;
    QTest::newRow("SVG in miles") << "miles.svg" << QStringList{"--miles"} << 800 << false;
}

void TestQrb::map()
{
    QFETCH(QString, name);
    QFETCH(QStringList, size);
    QFETCH(int, pixels);
    QFETCH(bool, runtimeFolder);
    QTemporaryDir dir, temp, runtime;
    QVERIFY(dir.isValid() && temp.isValid() && runtime.isValid());
    const QString file = dir.filePath(name);
    // No display and no platform chosen: qrb picks the offscreen one itself.
    // Without a session's runtime folder (cron, ssh) it says nothing about
    // it and leaves no folder of its own behind in the temporary folder.
    QStringList environment{QStringLiteral("QT_QPA_PLATFORM="), QStringLiteral("DISPLAY="),
                            QStringLiteral("WAYLAND_DISPLAY="), "TMPDIR=" + temp.path()};
    environment << (runtimeFolder ? "XDG_RUNTIME_DIR=" + runtime.path() : QStringLiteral("XDG_RUNTIME_DIR"));
    const Run run = qrb(QStringList{"--map", file, "--from", "jn18eu"} + size, environment);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString());
    QVERIFY(QFile::exists(file));
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    QImage image;
    if (name.endsWith(u".svg")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        QString viewBox, text;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && viewBox.isEmpty())
                viewBox = xml.attributes().value(QStringLiteral("viewBox")).toString();
            else if (xml.isCharacters())
                text += xml.text();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(viewBox, QStringLiteral("0 0 %1 %1").arg(pixels));
        // The corner: the station's locator and the coastline attribution.
        QVERIFY2(text.contains(u"JN18EU") && text.contains(u"GSHHG"), qPrintable(text.left(400)));
        // The rings in the unit asked for.
        const bool miles = size.contains(u"--miles");
        QCOMPARE(text.contains(u"3000 mi"), miles);
        QCOMPARE(text.contains(u"5000 km"), !miles);
        return;
    }
    if (name.endsWith(u".pdf")) {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        QVERIFY2(!pdftoppm.isEmpty(), "pdftoppm (poppler-utils) is needed");
        QProcess render;
        render.start(pdftoppm, {"-png", "-r", "72", "-singlefile", file, dir.filePath("page")});
        QVERIFY(render.waitForFinished(30000));
        QCOMPARE(render.exitCode(), 0);
        QVERIFY(image.load(dir.filePath("page.png")));
    } else {
        QVERIFY(image.load(file));
    }
    QCOMPARE(image.size(), QSize(pixels, pixels));
    // The station's mark on the centre pixel.
    QCOMPARE(QColor(image.pixel(pixels / 2, pixels / 2)).name(), QStringLiteral("#c00000"));
}

void TestQrb::mapAtAGivenInstant_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("utc");  // the instant as qrb reports it
    QTest::newRow("UTC with Z") << "2027-03-20T18:00Z" << "2027-03-20T18:00:00Z";
    QTest::newRow("no offset: UTC") << "2027-03-20T18:00" << "2027-03-20T18:00:00Z";
    QTest::newRow("offset +02:00") << "2027-03-20T20:00+02:00" << "2027-03-20T18:00:00Z";
    QTest::newRow("offset -0530, seconds") << "2027-03-20T12:30:00-0530" << "2027-03-20T18:00:00Z";
    QTest::newRow("a space, lower-case z") << "2027-03-20 18:00:00.000z" << "2027-03-20T18:00:00Z";
}

// The grey line of the instant asked for: the subsolar point in the JSON,
// day and night on the picture where they are at that instant, and the
// station's sunrise and sunset.
void TestQrb::mapAtAGivenInstant()
{
    QFETCH(QString, time);
    QFETCH(QString, utc);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("m.png");
    const Run run = qrb({"--map", file, "--from", "JN18EU", "--time", time, "--json"}, {"TZ=Europe/Paris"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(o.value("time").toString(), utc);
    QCOMPARE(o.value("from").toString(), QStringLiteral("JN18EU"));
    // At the March equinox of 2027, 18:00 UTC: the sun over the equator,
    // 88.1 degrees west (18:00 less the equation of time of -7.5 minutes).
    QVERIFY2(std::fabs(o.value("subsolar_latitude").toDouble()) < 0.1, qPrintable(run.out));
    QVERIFY2(std::fabs(o.value("subsolar_longitude").toDouble() + 88.13) < 0.05, qPrintable(run.out));
    const QJsonObject sun = o.value("sun").toObject();
    QCOMPARE(sun.value("date").toString(), QStringLiteral("2027-03-20"));
    QCOMPARE(sun.value("day").toString(), QStringLiteral("rises and sets"));
    QCOMPARE(sun.value("sunrise").toString().left(16), QStringLiteral("2027-03-20T05:54"));
    QCOMPARE(sun.value("sunset").toString().left(16), QStringLiteral("2027-03-20T18:02"));
    // In this computer's time zone: Paris is an hour ahead in March.
    QCOMPARE(sun.value("sunrise_local").toString().left(16), QStringLiteral("2027-03-20T06:54"));
    QVERIFY2(sun.value("sunrise_local").toString().endsWith(u"+01:00"), qPrintable(run.out));

    QImage image;
    QVERIFY(image.load(file));
    // Where the map puts a place: the projection and the drawing's square.
    const QColor sea(0xdd, 0xee, 0xf8);
    const auto at = [&](double lat, double lon) {
        const Coordinates paris = locator_to_position(u"JN18EU");
        const double lat0 = double(paris.signed_latitude()) * M_PI / 180, lon0 = double(paris.signed_longitude()) * M_PI / 180;
        const double p = lat * M_PI / 180, l = lon * M_PI / 180;
        const double c = std::acos(std::sin(lat0) * std::sin(p) + std::cos(lat0) * std::cos(p) * std::cos(l - lon0));
        const double az = std::atan2(std::sin(l - lon0) * std::cos(p),
                                     std::cos(lat0) * std::sin(p) - std::sin(lat0) * std::cos(p) * std::cos(l - lon0));
        const double radius = 400 - 800 * 0.065;  // the rim, inside the bearing ring
        return QPoint(qRound(400 + radius * c / M_PI * std::sin(az)), qRound(400 - radius * c / M_PI * std::cos(az)));
    };
    // Daylight over the equatorial Pacific, night over the Indian Ocean.
    int daySea = 0, nightSea = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            daySea += QColor(image.pixel(at(5, -140) + QPoint(dx, dy))) == sea;
            nightSea += QColor(image.pixel(at(-30, 80) + QPoint(dx, dy))) == sea;
        }
    }
    QVERIFY2(daySea >= 20, qPrintable(QString::number(daySea)));
    QCOMPARE(nightSea, 0);
}

QTEST_GUILESS_MAIN(TestQrb)
#include "tst_qrb.moc"
