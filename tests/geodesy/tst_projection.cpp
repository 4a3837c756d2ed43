// SPDX-License-Identifier: GPL-3.0-or-later
// The map's projection against GeographicLib's azimuthal-equidistant
// projection on the same sphere, and the sun's position against published
// equinoxes, solstices and equation-of-time extremes.

#include "geodesy/beam.h"
#include "geodesy/locator.h"
#include "geodesy/projection.h"
#include "geodesy/sun.h"

#include <GeographicLib/AzimuthalEquidistant.hpp>
#include <GeographicLib/Geodesic.hpp>

#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <limits>
#include <random>

using namespace quarbel;

namespace {

constexpr double kMillimetreKm = 1e-6;

const GeographicLib::Geodesic &sphere()
{
    static const GeographicLib::Geodesic s(kSphereRadiusKm * 1000, 0);
    return s;
}

const GeographicLib::AzimuthalEquidistant &reference()
{
    static const GeographicLib::AzimuthalEquidistant p(sphere());
    return p;
}

// GeographicLib's plane point, in km.
PlanePoint referenceForward(double lat0, double lon0, double lat, double lon)
{
    double x = 0, y = 0, azi = 0, rk = 0;
    reference().Forward(lat0, lon0, lat, lon, x, y, azi, rk);
    return PlanePoint{x / 1000, y / 1000};
}

// Distance on the sphere between two positions, in km (exact for small ones).
double apart(double lat1, double lon1, double lat2, double lon2)
{
    double s12 = 0;
    sphere().Inverse(lat1, lon1, lat2, lon2, s12);
    return s12 / 1000;
}

QString describe(double lat0, double lon0, double lat, double lon, PlanePoint got, PlanePoint want)
{
    return QString::asprintf("centre %.15g,%.15g point %.15g,%.15g: (%.9f, %.9f) km, "
                             "GeographicLib (%.9f, %.9f) km",
                             lat0, lon0, lat, lon, got.x, got.y, want.x, want.y);
}

// Where a long double is a double (armhf), the textbook formulas below lose
// a centimetre on the rim to the rounding of lon - lon0 and of pi. They are
// written there around the antipode instead, from its offsets in degrees
// formed exactly (GeographicLib's AngDiff keeps the rounding error of the
// difference): north a = lat + lat0 (exact so close), east b = lon - lon0
// less 180. With dl = 180 + b, sin dl = -sin b and
//   n = sin(f0 + f) - sin f0 cos f (1 + cos dl) = sin a - 2 sin f0 cos f sin^2(b / 2).
PlanePoint aroundTheAntipodeForward(double lat0, double lon0, double lat, double lon)
{
    const double d = kPi / 180;
    double error = 0;
    const double difference = GeographicLib::Math::AngDiff(lon0, lon, error);  // -180..180
    const double b = (difference >= 0 ? difference - 180 : difference + 180) + error;
    const double a = lat + lat0;
    const double f0 = lat0 * d, f = lat * d;
    // Near a pole cos f is small and the two terms of n nearly cancel; it is
    // taken as the sine of the colatitude, exact in degrees.
    const double cosF = std::fabs(lat) > 45 ? std::sin((90 - std::fabs(lat)) * d) : std::cos(f);
    const double e = -std::sin(b * d) * cosF;
    const double half = std::sin(b * d / 2);
    const double n = std::sin(a * d) - 2 * std::sin(f0) * cosF * half * half;
    const double u = std::sin(f0) * std::sin(f) - std::cos(f0) * cosF * std::cos(b * d);
    const double s = std::hypot(e, n);
    const double r = kSphereRadiusKm * std::atan2(s, u);
    return PlanePoint{r * e / s, r * n / s};
}

// The textbook formulas with a 64-bit mantissa: near the antipode, where the
// rim position hangs on the last bits of the inputs, they stay within
// 0.02 mm of a 50-digit evaluation.
PlanePoint extendedForward(double lat0, double lon0, double lat, double lon)
{
    if (std::numeric_limits<long double>::digits <= std::numeric_limits<double>::digits)
        return aroundTheAntipodeForward(lat0, lon0, lat, lon);
    const long double d = 3.14159265358979323846264338327950288L / 180;
    const long double f0 = lat0 * d, f = lat * d, dl = ((long double)lon - lon0) * d;
    const long double e = std::sin(dl) * std::cos(f);
    const long double n = std::cos(f0) * std::sin(f) - std::sin(f0) * std::cos(f) * std::cos(dl);
    const long double u = std::sin(f0) * std::sin(f) + std::cos(f0) * std::cos(f) * std::cos(dl);
    const long double s = std::hypot(e, n);
    const long double r = (long double)kSphereRadiusKm * std::atan2(s, u);
    return PlanePoint{double(r * e / s), double(r * n / s)};
}

// Forward against the reference and inverse back to the point, each within
// 1 mm. Close to the antipode GeographicLib's double arithmetic is itself off
// by up to 15 mm on the rim (against a 50-digit evaluation); there the rim
// point is held to 1 mm against the extended evaluation and to 20 mm
// against GeographicLib.
void checkPoint(double lat0, double lon0, double lat, double lon, bool nearAntipode = false)
{
    const AzimuthalProjection projection(lat0, lon0);
    const PlanePoint got = projection.forward(lat, lon);
    const PlanePoint want = referenceForward(lat0, lon0, lat, lon);
    QVERIFY2(std::hypot(got.x - want.x, got.y - want.y) <= (nearAntipode ? 20 : 1) * kMillimetreKm,
             qPrintable(describe(lat0, lon0, lat, lon, got, want)));
    if (nearAntipode) {
        const PlanePoint exact = extendedForward(lat0, lon0, lat, lon);
        QVERIFY2(std::hypot(got.x - exact.x, got.y - exact.y) <= kMillimetreKm,
                 qPrintable(describe(lat0, lon0, lat, lon, got, exact) + " (extended)"));
    }

    // Back from GeographicLib's plane point.
    const std::optional<GeoPoint> back = projection.inverse(want.x, want.y);
    QVERIFY2(back.has_value(), qPrintable(describe(lat0, lon0, lat, lon, got, want)));
    const double off = apart(back->latitude, back->longitude, lat, lon);
    QVERIFY2(off <= kMillimetreKm,
             qPrintable(describe(lat0, lon0, lat, lon, got, want)
                        + QString::asprintf(": inverse %.15g,%.15g is %.3g mm off",
                                            back->latitude, back->longitude, off * 1e6)));
    QVERIFY2(back->longitude >= -180 && back->longitude < 180, qPrintable(QString::number(back->longitude)));
}

} // namespace

class TestProjection : public QObject {
    Q_OBJECT

private slots:
    void randomPointsAgreeWithGeographicLib();
    void specialPoints_data();
    void specialPoints();
    void rimAndBeyond();
    void pathPointsMatchTheBeam_data();
    void pathPointsMatchTheBeam();
    void mapAndBeamAgreeAtAPoleAndTheAntipode_data();
    void mapAndBeamAgreeAtAPoleAndTheAntipode();
    void randomPathPointsMatchTheBeam();

    void declination_data();
    void declination();
    void equationOfTime_data();
    void equationOfTime();
    void subsolarPointHasTheSunOverhead();
};

void TestProjection::randomPointsAgreeWithGeographicLib()
{
    std::mt19937_64 rng(17);
    auto uniform = [&] { return double(rng() >> 11) * 0x1.0p-53; };
    auto latitude = [&] { return std::asin(2 * uniform() - 1) * 180 / kPi; };
    auto longitude = [&] { return 360 * uniform() - 180; };
    for (int i = 0; i < 10000; ++i) {
        checkPoint(latitude(), longitude(), latitude(), longitude());
        if (QTest::currentTestFailed())
            return;
    }
}

void TestProjection::specialPoints_data()
{
    QTest::addColumn<double>("lat0");
    QTest::addColumn<double>("lon0");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<bool>("nearAntipode");

    const struct {
        const char *name;
        double lat, lon;
    } centres[] = {
        {"Paris", 48.8566, 2.3522},
        {"Sydney", -33.8688, 151.2093},
        {"equator at 180", 0, 180},
        {"Honolulu", 21.3069, -157.8583},
        {"near the north pole", 89.9, 10},
        {"south pole", -90, -60},
        {"north pole", 90, 10},
    };
    for (const auto &c : centres) {
        const double antiLat = -c.lat, antiLon = c.lon > 0 ? c.lon - 180 : c.lon + 180;
        QTest::addRow("%s: centre", c.name) << c.lat << c.lon << c.lat << c.lon << false;
        QTest::addRow("%s: north pole", c.name) << c.lat << c.lon << 90.0 << 0.0 << false;
        QTest::addRow("%s: south pole", c.name) << c.lat << c.lon << -90.0 << 45.0 << false;
        QTest::addRow("%s: 1 m from the centre", c.name)
            << c.lat << c.lon << (c.lat == 90 ? c.lat - 1e-3 / 111.12 : c.lat + 1e-3 / 111.12) << c.lon
            << false;
        for (double azimuth : {0.0, 37.0, 90.0, 180.0, 271.0}) {
            double lat = 0, lon = 0;
            sphere().Direct(antiLat, antiLon, azimuth, 1.0, lat, lon);
            QTest::addRow("%s: 1 m from the antipode at %g", c.name, azimuth)
                << c.lat << c.lon << lat << lon << true;
        }
    }
}

void TestProjection::specialPoints()
{
    QFETCH(double, lat0);
    QFETCH(double, lon0);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(bool, nearAntipode);
    checkPoint(lat0, lon0, lat, lon, nearAntipode);
}

void TestProjection::rimAndBeyond()
{
    // A centre whose antipode is exact in binary.
    const AzimuthalProjection paris(48.5, 2.25);
    QCOMPARE(paris.forward(48.5, 2.25).x, 0.0);
    QCOMPARE(paris.forward(48.5, 2.25).y, 0.0);

    // The antipode itself: the top of the rim.
    const PlanePoint antipode = paris.forward(-48.5, 2.25 - 180);
    QCOMPARE(antipode.x, 0.0);
    QCOMPARE(antipode.y, kRimRadiusKm);
    // From the southern hemisphere the bottom, over the nearer pole.
    const PlanePoint southern = AzimuthalProjection(-48.5, 2.25 - 180).forward(48.5, 2.25);
    QCOMPARE(southern.x, 0.0);
    QCOMPARE(southern.y, -kRimRadiusKm);

    // Every rim point is the antipode; past the rim is nowhere.
    for (double azimuth : {0.0, 100.0, 250.0}) {
        const PlanePoint rim = AzimuthalProjection::alongPath(azimuth, kRimRadiusKm);
        const std::optional<GeoPoint> p = paris.inverse(rim.x, rim.y);
        QVERIFY(p.has_value());
        QVERIFY2(apart(p->latitude, p->longitude, -48.5, 2.25 - 180) <= kMillimetreKm,
                 qPrintable(QString::asprintf("%.12g %.12g", p->latitude, p->longitude)));
    }
    QVERIFY(!paris.inverse(0, kRimRadiusKm + 0.01).has_value());
    QVERIFY(!paris.inverse(-15000, -15000).has_value());
}

void TestProjection::pathPointsMatchTheBeam_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("dx");
    QTest::newRow("Paris to Sydney") << "JN18EU" << "QF56OD";
    QTest::newRow("across the date line") << "BL11BH" << "RK39AA";
    QTest::newRow("due north to the pole region") << "JO22AA" << "JR22AA";
    QTest::newRow("southern hemisphere westwards") << "GF05TJ" << "FD54RR";
    QTest::newRow("short hop") << "IO91WM" << "IO91WN";
    QTest::newRow("nearly antipodal") << "JN18EU" << "RE71FF";
}

void TestProjection::pathPointsMatchTheBeam()
{
    QFETCH(QString, local);
    QFETCH(QString, dx);
    const Coordinates l = locator_to_position(local);
    const Coordinates d = locator_to_position(dx);
    const BeamResult beam = great_circle_beam(l, d);
    const AzimuthalProjection projection(double(l.signed_latitude()), double(l.signed_longitude()));
    const PlanePoint p = projection.forward(double(d.signed_latitude()), double(d.signed_longitude()));

    // The map shows the DX where the beam points, as far as the panel says.
    const double azimuth = std::fmod(std::atan2(p.x, p.y) * 180 / kPi + 360, 360);
    QCOMPARE(QString::number(azimuth, 'f', 1), QString::number(double(beam.azimuth), 'f', 1));
    QCOMPARE(QString::number(std::hypot(p.x, p.y), 'f', 1),
             QString::number(double(beam.distance_km), 'f', 1));

    // The path drawn from the beam lands on the same point, and the long path
    // drawn the same way reaches it from the other side.
    const PlanePoint shortEnd = AzimuthalProjection::alongPath(double(beam.azimuth), double(beam.distance_km));
    QVERIFY2(std::hypot(shortEnd.x - p.x, shortEnd.y - p.y) < 1e-3,
             qPrintable(QString::asprintf("%.6f %.6f", shortEnd.x, shortEnd.y)));
    const BeamResult longPath = to_long_path(beam);
    const PlanePoint longEnd =
        AzimuthalProjection::alongPath(double(longPath.azimuth), double(longPath.distance_km));
    QVERIFY2(std::hypot(longEnd.x - p.x, longEnd.y - p.y) < 1e-3,
             qPrintable(QString::asprintf("%.6f %.6f", longEnd.x, longEnd.y)));
}

void TestProjection::mapAndBeamAgreeAtAPoleAndTheAntipode_data()
{
    QTest::addColumn<double>("lat0");
    QTest::addColumn<double>("lon0");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<QString>("azimuth");

    QTest::newRow("from the north pole") << 90.0 << 0.0 << 40.0 << -100.0 << "280.0";
    QTest::newRow("from the south pole") << -90.0 << 30.0 << 10.0 << 100.0 << "70.0";
    QTest::newRow("pole to pole") << 90.0 << 0.0 << -90.0 << 50.0 << "130.0";
    QTest::newRow("south pole to north pole") << -90.0 << 0.0 << 90.0 << 50.0 << "50.0";
    QTest::newRow("antipodes on the equator") << 0.0 << 0.0 << 0.0 << 180.0 << "0.0";
    QTest::newRow("antipodes, from the south") << -48.5 << -177.75 << 48.5 << 2.25 << "180.0";
    const Coordinates paris = locator_to_position(u"JN18EU"), antipode = locator_to_position(u"AE11ED");
    QTest::newRow("JN18EU to its antipodal locator")
        << double(paris.signed_latitude()) << double(paris.signed_longitude())
        << double(antipode.signed_latitude()) << double(antipode.signed_longitude()) << "0.0";
}

// Where every direction is as right, the map draws the path the way the beam
// panel gives it.
void TestProjection::mapAndBeamAgreeAtAPoleAndTheAntipode()
{
    QFETCH(double, lat0);
    QFETCH(double, lon0);
    QFETCH(double, lat);
    QFETCH(double, lon);
    const PlanePoint p = AzimuthalProjection(lat0, lon0).forward(lat, lon);
    const double drawn = std::fmod(std::atan2(p.x, p.y) * 180 / kPi + 360, 360);
    QTEST(QString::number(drawn, 'f', 1), "azimuth");
    const BeamResult beam = great_circle_beam(Coordinates::from_signed(lat0, lon0), Coordinates::from_signed(lat, lon));
    QTEST(QString::number(double(beam.azimuth), 'f', 1), "azimuth");
    // The same line as the long path drawn from the beam's azimuth.
    const PlanePoint rim = AzimuthalProjection::alongPath(double(beam.azimuth), kRimRadiusKm);
    const PlanePoint drawnRim = AzimuthalProjection::alongPath(drawn, kRimRadiusKm);
    QVERIFY2(std::hypot(rim.x - drawnRim.x, rim.y - drawnRim.y) < 1e-3,
             qPrintable(QString::asprintf("%.6f %.6f", rim.x, rim.y)));
}

void TestProjection::randomPathPointsMatchTheBeam()
{
    // The map and the beam panel are two computations of the same thing:
    // the plane point's direction and length are the beam's azimuth and
    // distance, wherever the stations are.
    std::mt19937_64 rng(4711);
    auto uniform = [&] { return double(rng() >> 11) * 0x1.0p-53; };
    auto latitude = [&] { return std::asin(2 * uniform() - 1) * 180 / kPi; };
    auto longitude = [&] { return 360 * uniform() - 180; };
    for (int i = 0; i < 5000; ++i) {
        const double lat0 = latitude(), lon0 = longitude(), lat = latitude(), lon = longitude();
        const Coordinates l = Coordinates::from_signed(lat0, lon0), d = Coordinates::from_signed(lat, lon);
        const BeamResult beam = great_circle_beam(l, d);
        if (beam.distance_km < 1 || beam.distance_km > kRimRadiusKm - 1)
            continue;  // where the azimuth means nothing
        const PlanePoint p = AzimuthalProjection(lat0, lon0).forward(lat, lon);
        double azimuth = std::atan2(p.x, p.y) * 180 / kPi;
        double off = std::fabs(azimuth - double(beam.azimuth));
        off = std::fmin(std::fabs(off - 360), off);
        QVERIFY2(off < 1e-7 && std::fabs(std::hypot(p.x, p.y) - double(beam.distance_km)) < 1e-6,
                 qPrintable(QString::asprintf("%.12g,%.12g to %.12g,%.12g: %.9f deg %.9f km, beam %.9Lf deg %.9Lf km",
                                              lat0, lon0, lat, lon, azimuth, std::hypot(p.x, p.y),
                                              beam.azimuth, beam.distance_km)));
    }
}

// ---------------------------------------------------------------- the sun

void TestProjection::declination_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<double>("expected");
    // Instants of the equinoxes and solstices (UTC) and the declination then:
    // 0 at the equinoxes, plus or minus the obliquity at the solstices.
    auto utc = [](int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
    };
    QTest::newRow("March equinox 2024") << utc(2024, 3, 20, 3, 6) << 0.0;
    QTest::newRow("June solstice 2024") << utc(2024, 6, 20, 20, 51) << 23.4359;
    QTest::newRow("September equinox 2024") << utc(2024, 9, 22, 12, 44) << 0.0;
    QTest::newRow("December solstice 2024") << utc(2024, 12, 21, 9, 21) << -23.4359;
    QTest::newRow("June solstice 2000") << utc(2000, 6, 21, 1, 48) << 23.4393;
    QTest::newRow("December solstice 2030") << utc(2030, 12, 21, 20, 9) << -23.4355;
    QTest::newRow("March equinox 2049") << utc(2049, 3, 20, 2, 28) << 0.0;
    QTest::newRow("in another zone")
        << QDateTime(QDate(2024, 3, 20), QTime(5, 6), QTimeZone(7200)) << 0.0;
}

void TestProjection::declination()
{
    QFETCH(QDateTime, when);
    QFETCH(double, expected);
    const SunPosition sun = sunPosition(when);
    QVERIFY2(std::fabs(sun.declination - expected) <= 0.1,
             qPrintable(QString::asprintf("%.4f, expected %.4f", sun.declination, expected)));
}

void TestProjection::equationOfTime_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<double>("minutes");
    // Published extremes and zeros of the equation of time.
    QTest::newRow("February minimum") << QDateTime(QDate(2024, 2, 11), QTime(12, 0), Qt::UTC) << -14.22;
    QTest::newRow("May maximum") << QDateTime(QDate(2024, 5, 14), QTime(12, 0), Qt::UTC) << 3.65;
    QTest::newRow("November maximum") << QDateTime(QDate(2024, 11, 3), QTime(12, 0), Qt::UTC) << 16.44;
    QTest::newRow("near zero in mid April") << QDateTime(QDate(2024, 4, 15), QTime(12, 0), Qt::UTC) << 0.0;
}

void TestProjection::equationOfTime()
{
    QFETCH(QDateTime, when);
    QFETCH(double, minutes);
    const SunPosition sun = sunPosition(when);
    QVERIFY2(std::fabs(sun.equationOfTime - minutes) <= 0.3,
             qPrintable(QString::asprintf("%.3f min, expected %.2f", sun.equationOfTime, minutes)));
    // At 12:00 UTC the sun is over Greenwich, shifted by the equation of time.
    QVERIFY2(std::fabs(sun.subsolarLongitude + minutes / 4) <= 0.1,
             qPrintable(QString::asprintf("%.3f", sun.subsolarLongitude)));
}

void TestProjection::subsolarPointHasTheSunOverhead()
{
    const QDateTime when(QDate(2024, 8, 1), QTime(18, 30), Qt::UTC);
    const SunPosition sun = sunPosition(when);
    // 18:30 UTC with the equation of time near -6.4 min: about 95.9 degrees west.
    QVERIFY2(std::fabs(sun.subsolarLongitude - (-97.5 + 6.4 / 4)) < 0.1,
             qPrintable(QString::number(sun.subsolarLongitude, 'f', 3)));
    QVERIFY(std::fabs(sunElevationCosine(sun, sun.declination, sun.subsolarLongitude) - 1) < 1e-12);
    QVERIFY(std::fabs(sunElevationCosine(sun, -sun.declination, sun.subsolarLongitude + 180) + 1) < 1e-12);
    QVERIFY(std::fabs(sunElevationCosine(sun, 0, sun.subsolarLongitude + 90)) < 1e-12);
}

QTEST_GUILESS_MAIN(TestProjection)
#include "tst_projection.moc"
