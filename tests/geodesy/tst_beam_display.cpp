// SPDX-License-Identifier: GPL-3.0-or-later
// The beam as the panel and qrb show it (one decimal) must not move when the
// computation changes precision: a table of fixed cases, and a million pairs
// compared with the extended-precision computation the program used before.

#include "geodesy/beam.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <string_view>

using namespace quarbel;

Q_DECLARE_METATYPE(long double)

namespace {

Coordinates at(long double lat, long double lon)
{
    return Coordinates{std::fabs(lat), lat >= 0, std::fabs(lon), lon >= 0};
}

Coordinates centre(const char *locator)
{
    return locator_to_position(QString::fromLatin1(locator));
}

QString shown(long double value)
{
    return format_fixed(value, 1, u'.');
}

// The five values the panel can show for a pair: short path azimuth, km and
// miles, long path azimuth and km.
struct Shown {
    long double values[5];
    QString text(int i) const { return shown(values[i]); }
};

Shown shown_values(const BeamResult &shortPath)
{
    const BeamResult longPath = to_long_path(shortPath);
    return Shown{{shortPath.azimuth, shortPath.distance_km, shortPath.distance_km * kMileFactor,
                  longPath.azimuth, longPath.distance_km}};
}

const char *const kValueNames[5] = {"azimuth", "km", "miles", "long path azimuth", "long path km"};

// Whether a value lies so close to a half of the last shown digit (x.x5)
// that rounding either way is right: both computations are within 1e-11 of
// the exact value, which then is the tie itself.
bool at_a_display_tie(long double value)
{
    const long double tenths = value * 10;
    return std::fabs(tenths - std::floor(tenths) - 0.5L) < 1e-9L;
}

// How far the extended computation may be from due north or south: its
// half-angle formula takes A = 2 asin(sqrt t) with t near 0 or 1, so A
// keeps only half the digits of a long double there: 1e-7 degree with x87's
// 64 bits, 2e-6 degree where a long double is a double (armhf). Never less
// than the 1e-6 degree allowed before.
const long double kSeamDegrees =
    std::max(1e-6L, 4 * std::sqrt(std::numeric_limits<long double>::epsilon()) * 180 / std::numbers::pi_v<long double>);

// An azimuth of exactly north, shown as 360.0 by one computation and 0.0 by
// the other: the same heading, at the seam where the shown value wraps (due
// south's long path is due north).
bool at_the_north_seam(const QString &a, const QString &b, long double before)
{
    const bool seam = (a == u"0.0" && b == u"360.0") || (a == u"360.0" && b == u"0.0");
    return seam && (before < kSeamDegrees || before > 360 - kSeamDegrees);
}

} // namespace

class TestBeamDisplay : public QObject {
    Q_OBJECT

private slots:
    void fixedCases_data();
    void fixedCases();
    void aMillionPairsShowAsBefore();
};

void TestBeamDisplay::fixedCases_data()
{
    QTest::addColumn<Coordinates>("local");
    QTest::addColumn<Coordinates>("dx");
    QTest::addColumn<QString>("expected");  // azimuth km miles / long path azimuth km

    auto row = [](const char *tag, const Coordinates &local, const Coordinates &dx, const char *expected) {
        QTest::newRow(tag) << local << dx << QString::fromLatin1(expected);
    };
    row("JN18EU to FN42AA", centre("JN18EU"), centre("FN42AA"), "292.0 5611.5 3487.6 / 112.0 34391.7");
    row("JN18EU to PM95VQ", centre("JN18EU"), centre("PM95VQ"), "33.4 9709.1 6034.2 / 213.4 30294.1");
    row("JN18EU to IO91WM, westward", centre("JN18EU"), centre("IO91WM"),
        "330.0 345.6 214.8 / 150.0 39657.6");
    row("same place", centre("JN18EU"), centre("JN18EU"), "0.0 0.0 0.0 / 180.0 40003.2");
    // At a pole the station's longitude names its meridian: from the north
    // pole at 0 E, JN18EU (2.375 E) lies at 180 - 2.375, from the south pole
    // at 2.375; due north shows as 0.0, not 360.0.
    row("from the north pole", at(90, 0), centre("JN18EU"), "177.6 4572.1 2841.6 / 357.6 35431.1");
    row("from the north pole along its meridian", at(90, 2.375L), centre("JN18EU"),
        "180.0 4572.1 2841.6 / 0.0 35431.1");
    row("from the south pole", at(-90, 0), centre("JN18EU"), "2.4 15429.5 9589.5 / 182.4 24573.7");
    row("to the north pole, westward", centre("JN18EU"), at(90, 0), "0.0 4572.1 2841.6 / 180.0 35431.1");
    row("to the south pole", centre("JN18EU"), at(-90, 0), "180.0 15429.5 9589.5 / 0.0 24573.7");
    row("pole to pole", at(90, 0), at(-90, 0), "180.0 20001.6 12431.1 / 0.0 20001.6");
    row("pole to pole, 50 degrees of longitude apart", at(90, 0), at(-90, 50),
        "130.0 20001.6 12431.1 / 310.0 20001.6");
    // The antipode: due north, where the map draws it.
    row("antipode on the equator", at(0, 0), at(0, 180), "0.0 20001.6 12431.1 / 180.0 20001.6");
    row("antipode of JN18EU", centre("JN18EU"), at(-48.854166666666666667L, -177.625L),
        "0.0 20001.6 12431.1 / 180.0 20001.6");
    row("antipode from the south, over the nearer pole", at(-10, 20), at(10, -160),
        "180.0 20001.6 12431.1 / 0.0 20001.6");
    row("JN18EU to its antipodal locator", centre("JN18EU"), centre("AE11ED"),
        "0.0 20001.6 12431.1 / 180.0 20001.6");
    row("a millimetre from the antipode of JN18EU", at(48.854166666666666667L, 2.375L),
        at(-48.854166666666656667L, -177.625L), "0.0 20001.6 12431.1 / 180.0 20001.6");
    // Less than a millimetre east or west of it: the great circle leaves
    // westward or eastward.
    row("under a millimetre east of the antipode of JN18EU", at(48.854166666666666667L, 2.375L),
        at(-48.854166666666666667L, -177.625L + 1e-8L), "270.0 20001.6 12431.1 / 90.0 20001.6");
    row("under a millimetre west of the antipode of JN18EU", at(48.854166666666666667L, 2.375L),
        at(-48.854166666666666667L, -177.625L - 1e-8L), "90.0 20001.6 12431.1 / 270.0 20001.6");
    row("a centimetre from the antipode of JN18EU", at(48.854166666666666667L, 2.375L),
        at(-48.854166666666566667L, -177.625L), "0.0 20001.6 12431.1 / 180.0 20001.6");
    row("due north", at(10, 20), at(40, 20), "0.0 3333.6 2071.8 / 180.0 36669.6");
    row("due south", at(40, -20), at(-10, -20), "180.0 5556.0 3453.1 / 0.0 34447.2");
    row("due west on the equator", at(0, 10), at(0, -30), "270.0 4444.8 2762.5 / 90.0 35558.4");
    row("over the pole, 180 degrees of longitude", at(60, 10), at(70, -170), "0.0 5556.0 3453.1 / 180.0 34447.2");
    row("over the pole the other way", at(60, -100), at(70, 80), "0.0 5556.0 3453.1 / 180.0 34447.2");
    // Longitude differences of exactly 180 and 360 degrees: the bearing is
    // exactly north or south, and north shows as 0.0 on either path.
    row("LG50 to CM52, 180 degrees of longitude", *square_centre(std::string_view("LG50")),
        *square_centre(std::string_view("CM52")), "0.0 19668.2 12223.9 / 180.0 20335.0");
    row("due south, -360 degrees of longitude", at(-30.9L, 180), at(-39, -180),
        "180.0 900.1 559.4 / 0.0 39103.1");
    row("due south, 360 degrees of longitude", at(-30.9L, -180), at(-39, 180),
        "180.0 900.1 559.4 / 0.0 39103.1");
    row("due north, -360 degrees of longitude", at(-39, 180), at(-30.9L, -180),
        "0.0 900.1 559.4 / 180.0 39103.1");
    row("due north, 360 degrees of longitude", at(-39, -180), at(-30.9L, 180),
        "0.0 900.1 559.4 / 180.0 39103.1");
    row("over the south pole, -180 degrees of longitude", at(-30, 100), at(-40, -80),
        "180.0 12223.2 7596.8 / 0.0 27780.0");
    row("over the south pole, 180 degrees of longitude", at(-30, -80), at(-40, 100),
        "180.0 12223.2 7596.8 / 0.0 27780.0");
    row("over the north pole, -180 degrees of longitude", at(30, 100), at(40, -80),
        "0.0 12223.2 7596.8 / 180.0 27780.0");
}

void TestBeamDisplay::fixedCases()
{
    QFETCH(Coordinates, local);
    QFETCH(Coordinates, dx);
    QFETCH(QString, expected);
    const Shown s = shown_values(great_circle_beam(local, dx));
    QCOMPARE(s.text(0) + u' ' + s.text(1) + u' ' + s.text(2) + " / " + s.text(3) + u' ' + s.text(4),
             expected);
}

// Half the pairs uniform on the sphere, half between locator centres (where
// exact values, such as due north at a whole number of subsquares, are
// common). A shown value that differs from the extended computation's is
// allowed only at an exact tie of the last digit; those are listed.
void TestBeamDisplay::aMillionPairsShowAsBefore()
{
    std::mt19937_64 rng(1609);
    auto uniform = [&] { return double(rng() >> 11) * 0x1.0p-53; };
    auto latitude = [&] { return std::asin(2 * uniform() - 1) * 180 / std::numbers::pi; };
    auto longitude = [&] { return 360 * uniform() - 180; };
    auto locator = [&] {
        QString text(6, u' ');
        const int limits[6] = {18, 18, 10, 10, 24, 24};
        for (int i = 0; i < 6; ++i)
            text[i] = QChar((i == 2 || i == 3 ? u'0' : u'A') + int(rng() % limits[i]));
        return text;
    };

    constexpr int kPairs = 1'000'000;
    int ties = 0, differences = 0;
    for (int i = 0; i < kPairs; ++i) {
        Coordinates local, dx;
        QString tag;
        if (i % 2) {
            local = at(latitude(), longitude());
            dx = at(latitude(), longitude());
        } else {
            const QString from = locator(), to = locator();
            if (from == to)
                continue;  // the panel shows 0 and 0 without computing
            local = locator_to_position(from);
            dx = locator_to_position(to);
            tag = from + u' ' + to;
        }
        const Shown now = shown_values(great_circle_beam(local, dx));
        const Shown before = shown_values(great_circle_beam_extended(local, dx));
        for (int v = 0; v < 5; ++v) {
            const QString a = now.text(v), b = before.text(v);
            if (a == b)
                continue;
            char where[200];
            std::snprintf(where, sizeof where, "%.17Lg,%.17Lg to %.17Lg,%.17Lg %s: %.15Lf before, %.15Lf now",
                          local.signed_latitude(), local.signed_longitude(), dx.signed_latitude(),
                          dx.signed_longitude(), kValueNames[v], before.values[v], now.values[v]);
            const bool azimuth = v == 0 || v == 3;
            if (at_a_display_tie(before.values[v]) || (azimuth && at_the_north_seam(a, b, before.values[v]))) {
                ++ties;
                qInfo("exact tie %s%s%s", qPrintable(tag), tag.isEmpty() ? "" : ": ", where);
            } else {
                ++differences;
                qWarning("moved: %s", where);
            }
        }
    }
    qInfo("%d pairs: %d shown values at an exact tie changed", kPairs, ties);
    QCOMPARE(differences, 0);
}

QTEST_GUILESS_MAIN(TestBeamDisplay)
#include "tst_beam_display.moc"
