// SPDX-License-Identifier: GPL-3.0-or-later
// Degree text, number reading, locators and the great-circle beam, checked
// against hand-worked values and, for the beam, against GeographicLib.

#include "geodesy/beam.h"
#include "geodesy/degrees.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"

#include <GeographicLib/Geodesic.hpp>

#include <QTest>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <random>

using namespace quarbel;

using Outcome = DegreeEntry::Outcome;

Q_DECLARE_METATYPE(long double)
Q_DECLARE_METATYPE(DegreeEntry::Outcome)
Q_DECLARE_METATYPE(Coordinates)

// Exact comparison of extended values, with every digit in the message.
#define COMPARE_LD(actual, expected)                                                          \
    do {                                                                                      \
        const long double a_ = (actual), e_ = (expected);                                     \
        QVERIFY2(a_ == e_, qPrintable(QString::asprintf("%.21Lg, expected %.21Lg", a_, e_))); \
    } while (false)

#define COMPARE_LD_NEAR(actual, expected, tolerance)                                          \
    do {                                                                                      \
        const long double a_ = (actual), e_ = (expected);                                     \
        QVERIFY2(std::fabs(a_ - e_) <= (tolerance),                                           \
                 qPrintable(QString::asprintf("%.21Lg, expected %.21Lg", a_, e_)));           \
    } while (false)

namespace {

// One unit in the last place of a long double of magnitude 128 to 256: the
// rounding of a longitude, and of a latitude formed from one (a locator's
// -90 + ... or -180 + ...). x87 and binary128 round far below the 1e-15
// degree held here; a long double that is a double (armhf) rounds at
// 2.8e-14.
constexpr long double kDegreeUlp = 128 * std::numeric_limits<long double>::epsilon();
constexpr long double kDegreeTolerance = std::max(1e-15L, 2 * kDegreeUlp);
// The same for the circumference, which the long path subtracts from.
constexpr long double kCircumferenceUlp = 32768 * std::numeric_limits<long double>::epsilon();

// A position from signed degrees, held as the fields show it: magnitudes and
// hemisphere flags.
Coordinates at(long double lat, long double lon)
{
    return Coordinates::from_signed(lat, lon);
}

// What the beam panel shows: one decimal.
QString shown(long double value, QChar separator = u'.')
{
    return format_fixed(value, 1, separator);
}

// GeographicLib's geodesic on a sphere of the same radius is an independent
// solution of the same problem.
const GeographicLib::Geodesic &referenceSphere()
{
    static const GeographicLib::Geodesic sphere(180.0 * 60 * 1852 / std::numbers::pi, 0);
    return sphere;
}

constexpr double kAzimuthTolerance = 1e-9;   // degrees
constexpr double kDistanceTolerance = 1e-6;  // metres

struct Disagreement {
    double azimuth = 0;   // degrees, across the 0/360 seam
    double distance = 0;  // metres
    QString text;         // both answers, for the message
};

Disagreement compareWithReference(double lat1, double lon1, double lat2, double lon2,
                                  const Coordinates &local, const Coordinates &dx)
{
    double s12 = 0, azi1 = 0, azi2 = 0;
    referenceSphere().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
    const BeamResult beam = great_circle_beam(local, dx);
    const double reference = azi1 < 0 ? azi1 + 360 : azi1;  // -180..180 -> 0..360
    Disagreement d;
    d.azimuth = std::fabs(double(beam.azimuth) - reference);
    d.azimuth = std::fmin(d.azimuth, 360 - d.azimuth);  // 359.99... against 0
    d.distance = std::fabs(double(beam.distance_km * 1000 - s12));
    d.text = QString::asprintf(
        "%.17g,%.17g to %.17g,%.17g: %.12Lf deg %.6Lf km, GeographicLib %.12f deg %.6f km",
        lat1, lon1, lat2, lon2, beam.azimuth, beam.distance_km, reference, s12 / 1000);
    return d;
}

} // namespace

class TestGeodesy : public QObject {
    Q_OBJECT

private slots:
    void formatDegrees_data();
    void formatDegrees();
    void formatFixed_data();
    void formatFixed();
    void formatFixedWritesEveryMagnitudeInFull();
    void formatFixedAgreesWithTheCLibrary();
    void parseDecimalAgreesWithTheGeneralReader();
    void parseDegreeEntry_data();
    void parseDegreeEntry();
    void repairedEntryIsAcceptedAtOnce_data();
    void repairedEntryIsAcceptedAtOnce();
    void veriDec_data();
    void veriDec();
    void parseDecimal_data();
    void parseDecimal();
    void dmsToDecimal_data();
    void dmsToDecimal();
    void computedValueTies_data();
    void computedValueTies();
    void roundHalfEven_data();
    void roundHalfEven();

    void filterLocatorKeystroke_data();
    void filterLocatorKeystroke();
    void locatorToPosition_data();
    void locatorToPosition();
    void positionToLocator_data();
    void positionToLocator();
    void everyCentreGivesBackItsLocator();
    void squareCentre_data();
    void squareCentre();

    void beamBetweenLocators_data();
    void beamBetweenLocators();
    void beamBetweenPositions_data();
    void beamBetweenPositions();
    void signedValuesWithTrueFlagsAreTheSamePlace();
    void closerThanOneMetre_data();
    void closerThanOneMetre();
    void longPath_data();
    void longPath();
    void longPathTwiceGivesBackTheShortPath_data();
    void longPathTwiceGivesBackTheShortPath();
    void distanceInMiles_data();
    void distanceInMiles();
    void agreesWithGeographicLib();
    void agreesWithGeographicLibNearlyDueNorthOrSouth_data();
    void agreesWithGeographicLibNearlyDueNorthOrSouth();
    void agreesWithGeographicLibAtAPoleAndTheAntipode_data();
    void agreesWithGeographicLibAtAPoleAndTheAntipode();
};

// ---------------------------------------------------------------- degree text

void TestGeodesy::formatDegrees_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("expected");

    QTest::newRow("2.375 point") << 2.375L << QChar(u'.') << "2.375";
    QTest::newRow("48.8541666 point") << 48.8541666L << QChar(u'.') << "48.854";
    QTest::newRow("48.8541666 comma") << 48.8541666L << QChar(u',') << "48,854";
    QTest::newRow("FN42AA longitude rounds up") << 71.958333333333333333L << QChar(u'.') << "71.958";
    QTest::newRow("FN42AA latitude rounds up") << 42.020833333333333333L << QChar(u'.') << "42.021";
    QTest::newRow("whole number gets three zeros") << 2.0L << QChar(u'.') << "2.000";
    QTest::newRow("zero") << 0.0L << QChar(u',') << "0,000";
    QTest::newRow("signed local value keeps its minus") << -71.958333333L << QChar(u'.') << "-71.958";
    QTest::newRow("signed local value comma") << -0.125L << QChar(u',') << "-0,125";
    QTest::newRow("tiny negative shows no minus") << -0.0004L << QChar(u'.') << "0.000";
    QTest::newRow("rounds up into the next degree") << 179.9996L << QChar(u'.') << "180.000";
}

void TestGeodesy::formatDegrees()
{
    QFETCH(long double, value);
    QFETCH(QChar, separator);
    QFETCH(QString, expected);
    QCOMPARE(format_degrees(value, separator), expected);
}

void TestGeodesy::formatFixed_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one decimal, comma stays a point here") << 5611.46L << 1 << "5611.5";
    QTest::newRow("no decimals") << 2.5L << 0 << "2";
    QTest::newRow("negative decimals count as none") << 7.25L << -3 << "7";
    QTest::newRow("2^420, 127 digits, at three decimals")
        << std::ldexp(1.0L, 420) << 3
        << "2707685248164858261307045101702230179137145581421695874189921465443966120903931272"
           "499975005961073806735733604454495675614232576.000";
    QTest::newRow("-2^200 at one decimal")
        << -std::ldexp(1.0L, 200) << 1
        << "-1606938044258990275541962092341162602522202993782792835301376.0";
    QTest::newRow("smallest subnormal rounds to zero") << std::numeric_limits<long double>::denorm_min()
                                                       << 6 << "0.000000";
    QTest::newRow("negative subnormal shows no minus") << -std::numeric_limits<long double>::denorm_min()
                                                       << 3 << "0.000";
    QTest::newRow("not a number") << std::numeric_limits<long double>::quiet_NaN() << 3 << "nan";
    QTest::newRow("infinity") << std::numeric_limits<long double>::infinity() << 1 << "inf";
    QTest::newRow("minus infinity") << -std::numeric_limits<long double>::infinity() << 1 << "-inf";
}

void TestGeodesy::formatFixed()
{
    QFETCH(long double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(format_fixed(value, decimals, u'.'), expected);
}

// Every power of ten up to the largest extended value, both signs, against
// the C library's own fixed notation: the text is the whole number, never a
// cut-off or uninitialised buffer.
void TestGeodesy::formatFixedWritesEveryMagnitudeInFull()
{
    std::vector<long double> values{std::numeric_limits<long double>::max(),
                                    std::numeric_limits<long double>::min()};
    // Every seventh power, and the last few before the top.
    const int top = std::numeric_limits<long double>::max_exponent10;
    for (int k = 0; k <= top; k += k < top - 10 ? 7 : 1)
        values.push_back(std::pow(10.0L, k) * 1.1875L);
    std::vector<char> reference(6000);
    for (const long double magnitude : values)
        for (const long double value : {magnitude, -magnitude})
            for (const int decimals : {1, 3, 6}) {
                const int length = std::snprintf(reference.data(), reference.size(), "%.*Lf",
                                                 decimals, value);
                QVERIFY(length > 0 && size_t(length) < reference.size());
                QString expected = QString::fromLatin1(reference.data(), length).replace(u'.', u',');
                if (expected.startsWith(u"-0,") && expected.count(u'0') == expected.size() - 2)
                    expected.remove(0, 1);  // rounds to zero: no sign
                const QString text = format_fixed(value, decimals, u',');
                char message[160];
                std::snprintf(message, sizeof message, "%.21Lg with %d decimals: %d characters, expected %d",
                              value, decimals, int(text.size()), length);
                QVERIFY2(text == expected, message);
            }
}

// Random values of every usual magnitude, and exact halves of the last
// digit, against the C library's fixed notation: the quick path for these
// magnitudes must give the same text, rounding halves to even.
void TestGeodesy::formatFixedAgreesWithTheCLibrary()
{
    std::mt19937_64 rng(1852);
    auto uniform = [&] { return (long double)(rng() >> 11) * 0x1.0p-53L; };
    std::vector<long double> values{0.25L, 0.75L, 2.5L, 1.125L, 0.0625L, 1e-30L, 9.95L, 359.95L,
                                    0x1.fffffffffffffffep62L, 0x1p63L, 1e19L};
    for (int i = 0; i < 200'000; ++i) {
        const long double magnitude = std::pow(10.0L, 22 * uniform() - 10);
        long double v = magnitude * (1 + uniform());
        if (i % 4 == 0)  // an exact half of some last digit
            v = std::ldexp(std::round(std::ldexp(v, 20)) + 0.5L, -20);
        else if (i % 4 == 1)  // a double, as the beam's values are: read off its own bits
            v = static_cast<double>(v);
        values.push_back(i % 2 ? -v : v);
    }
    char reference[128];
    for (const long double value : values)
        for (const int decimals : {0, 1, 3, 6, 9}) {
            const int length = std::snprintf(reference, sizeof reference, "%.*Lf", decimals, value);
            QVERIFY(length > 0 && size_t(length) < sizeof reference);
            std::string expected(reference, size_t(length));
            if (expected[0] == '-' && expected.find_first_of("123456789") == std::string::npos)
                expected.erase(0, 1);
            std::string text;
            append_fixed(text, value, decimals, '.');
            if (text != expected) {
                char message[200];
                std::snprintf(message, sizeof message, "%.21Lg, %d decimals: %s, expected %s", value,
                              decimals, text.c_str(), expected.c_str());
                QFAIL(message);
            }
        }
}

// Short decimal texts against std::from_chars on the same text: the quick
// reading of up to 19 digits must give the same extended value.
void TestGeodesy::parseDecimalAgreesWithTheGeneralReader()
{
    std::mt19937_64 rng(1609);
    for (int i = 0; i < 200'000; ++i) {
        const int digits = 1 + int(rng() % 19);
        const int fraction = int(rng() % (digits + 1));
        std::string text;
        for (int d = 0; d < digits; ++d) {
            if (d == digits - fraction)
                text += '.';
            text += char('0' + rng() % 10);
        }
        if (fraction == digits)
            text = "0" + text;
        long double expected = 0;
        QVERIFY(std::from_chars(text.data(), text.data() + text.size(), expected).ec == std::errc());
        const std::optional<long double> bytes = parse_decimal(std::string_view(text), '.');
        const std::optional<long double> chars = parse_decimal(QString::fromLatin1(text), u'.');
        QVERIFY2(bytes && chars, text.c_str());
        QVERIFY2(*bytes == expected && *chars == expected, text.c_str());
    }
}

void TestGeodesy::parseDegreeEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<long double>("value");   // Accepted
    QTest::addColumn<QString>("newText");     // Repaired / Refused
    QTest::addColumn<int>("newCaret");        // Repaired / Refused

    const QChar point = u'.', comma = u',';
    auto accepted = [](const char *tag, const QString &text, QChar sep, long double value) {
        QTest::newRow(tag) << text << int(text.size()) << sep << Outcome::Accepted << value
                           << QString() << 0;
    };
    auto changed = [](const char *tag, const QString &text, int caret, QChar sep, Outcome o,
                      const QString &newText, int newCaret) {
        QTest::newRow(tag) << text << caret << sep << o << 0.0L << newText << newCaret;
    };

    accepted("point: 45.5 accepted", "45.5", point, 45.5L);
    accepted("comma: 45,5 accepted", "45,5", comma, 45.5L);
    accepted("point: -12 accepted, no range check", "-12", point, -12.0L);
    accepted("point: 95 accepted, no range check", "95", point, 95.0L);
    accepted("comma: 200,25 accepted, no range check", "200,25", comma, 200.25L);
    accepted("point: exponent accepted", "4.55e1", point, 45.5L);
    accepted("comma: surrounding blanks accepted", " 48,854 ", comma, 48.854L);
    accepted("point: trailing separator accepted", "45.", point, 45.0L);

    changed("point: 45,5 repaired to 45.5", "45,5", 4, point, Outcome::Repaired, "45.5", 3);
    changed("comma: 45.5 repaired to 45,5", "45.5", 4, comma, Outcome::Repaired, "45,5", 3);
    changed("point: caret goes after the repaired mark", "2,375", 5, point, Outcome::Repaired, "2.375", 2);
    changed("point: mark typed first is repaired", ",5", 1, point, Outcome::Repaired, ".5", 1);
    changed("comma: lone point repaired", ".", 1, comma, Outcome::Repaired, ",", 1);
    changed("comma: repaired although the rest is junk", "4.5x", 4, comma, Outcome::Repaired, "4,5x", 2);

    changed("point: 45x refused, caret after the 5", "45x", 3, point, Outcome::Refused, "45", 2);
    changed("comma: 45x refused, caret after the 5", "45x", 3, comma, Outcome::Refused, "45", 2);
    changed("point: second separator refused", "45.5.", 5, point, Outcome::Refused, "45.5", 4);
    changed("comma: second separator refused", "45,5,", 5, comma, Outcome::Refused, "45,5", 4);
    changed("point: both marks refused", "1,234.5", 7, point, Outcome::Refused, "1,234.", 6);
    changed("comma: both marks refused", "1.234,5", 7, comma, Outcome::Refused, "1.234,", 6);
    changed("point: letter typed in the middle removed", "4x5", 2, point, Outcome::Refused, "45", 1);
    changed("point: caret at the start removes nothing", "x45", 0, point, Outcome::Refused, "x45", 0);
    changed("point: lone minus refused to nothing", "-", 1, point, Outcome::Refused, "", 0);
    changed("comma: sign after a digit refused", "4-", 2, comma, Outcome::Refused, "4", 1);
}

void TestGeodesy::parseDegreeEntry()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QChar, separator);
    QFETCH(Outcome, outcome);

    const DegreeEntry entry = parse_degree_entry(text, caret, separator);
    QCOMPARE(entry.outcome, outcome);
    if (outcome == Outcome::Accepted) {
        QFETCH(long double, value);
        COMPARE_LD(entry.value, value);
    } else {
        QFETCH(QString, newText);
        QFETCH(int, newCaret);
        QCOMPARE(entry.text, newText);
        QCOMPARE(entry.caret, newCaret);
    }
}

void TestGeodesy::repairedEntryIsAcceptedAtOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<long double>("value");
    QTest::newRow("point: 45,5") << "45,5" << QChar(u'.') << 45.5L;
    QTest::newRow("comma: 45.5") << "45.5" << QChar(u',') << 45.5L;
    QTest::newRow("comma: -71.958") << "-71.958" << QChar(u',') << -71.958L;
}

// The field puts a repaired text back, which runs the same rule again.
void TestGeodesy::repairedEntryIsAcceptedAtOnce()
{
    QFETCH(QString, typed);
    QFETCH(QChar, separator);
    QFETCH(long double, value);

    const DegreeEntry repaired = parse_degree_entry(typed, int(typed.size()), separator);
    QCOMPARE(repaired.outcome, Outcome::Repaired);
    const DegreeEntry again = parse_degree_entry(repaired.text, repaired.caret, separator);
    QCOMPARE(again.outcome, Outcome::Accepted);
    COMPARE_LD(again.value, value);
}

void TestGeodesy::veriDec_data()
{
    QTest::addColumn<QString>("chaine");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("expected");
    QTest::newRow("point: N48,854 gets a point") << "N48,854" << QChar(u'.') << "N48.854";
    QTest::newRow("comma: N48.854 gets a comma") << "N48.854" << QChar(u',') << "N48,854";
    QTest::newRow("point: E2 without a mark unchanged") << "E2" << QChar(u'.') << "E2";
    QTest::newRow("comma: E2 without a mark unchanged") << "E2" << QChar(u',') << "E2";
    QTest::newRow("point: already a point") << "W71.958" << QChar(u'.') << "W71.958";
    QTest::newRow("comma: already a comma") << "S33,900" << QChar(u',') << "S33,900";
    QTest::newRow("comma: signed value") << "E-0.125" << QChar(u',') << "E-0,125";
}

void TestGeodesy::veriDec()
{
    QFETCH(QString, chaine);
    QFETCH(QChar, separator);
    QFETCH(QString, expected);
    QCOMPARE(VeriDec(chaine, separator), expected);
}

void TestGeodesy::parseDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<long double>("value");

    const QChar point = u'.', comma = u',';
    auto yes = [](const char *tag, const QString &text, QChar sep, long double value) {
        QTest::newRow(tag) << text << sep << true << value;
    };
    auto no = [](const char *tag, const QString &text, QChar sep) {
        QTest::newRow(tag) << text << sep << false << 0.0L;
    };

    yes("point: 12.5", "12.5", point, 12.5L);
    yes("comma: 12,5", "12,5", comma, 12.5L);
    yes("point: whole number", "7", point, 7.0L);
    yes("point: leading blanks", "   12.5", point, 12.5L);
    yes("comma: trailing blanks", "12,5  ", comma, 12.5L);
    yes("point: plus sign", "+3", point, 3.0L);
    yes("comma: minus sign", "-0,5", comma, -0.5L);
    yes("point: no digit before the separator", ".5", point, 0.5L);
    yes("comma: no digit after the separator", "5,", comma, 5.0L);
    yes("point: exponent", "1e3", point, 1000.0L);
    yes("point: signed exponent, capital E", "1.5E-2", point, 0.015L);
    yes("comma: exponent with plus", "-4,5e+1", comma, -45.0L);
    yes("point: blanks around sign and exponent", " -2.5e0 ", point, -2.5L);
    // Read at full extended precision, not through double.
    yes("point: twenty digits", "48.854166666666666667", point, 48.854166666666666667L);

    no("point: empty", "", point);
    no("comma: blanks only", "   ", comma);
    no("point: sign only", "-", point);
    no("point: separator only", ".", point);
    no("comma: sign and separator only", "+,", comma);
    no("point: two separators", "1.2.3", point);
    no("comma: two separators", "1,2,3", comma);
    no("point: comma is not the separator", "12,5", point);
    no("comma: point is not the separator", "12.5", comma);
    no("point: thousands mark", "1,234.5", point);
    no("point: exponent without digits", "1e", point);
    no("comma: exponent sign without digits", "1e+", comma);
    no("point: exponent without mantissa", "e5", point);
    no("point: fraction in the exponent", "1e5.5", point);
    no("point: trailing letter", "12a", point);
    no("point: letters", "abc", point);
    no("point: blank between sign and digits", "- 5", point);
    no("point: two signs", "+-5", point);
    no("comma: blank inside the number", "1 2", comma);
    no("point: hexadecimal", "0x1A", point);
    no("point: infinity", "inf", point);
    no("point: not a number", "nan", point);
    no("point: too large for the type", "1e99999", point);
    no("point: too large with a fraction", "123.5e4931", point);
    no("point: too large, leading zeros", "000.0001e4937", point);
    yes("point: too small for the type reads as 0", "1e-99999", point, 0.0L);
    yes("comma: too small, negative", "-2,5e-4950", comma, -0.0L);
    yes("point: too small, long exponent", "7e-99999999999999999999999", point, 0.0L);
    yes("point: small but normal stays", "1e-4900", point, 1e-4900L);
    // The range is the layout's: 1e400 and 1e-310 lie beyond a double's
    // normal range (long double on armhf) and within x87's and binary128's.
    if (std::numeric_limits<long double>::max_exponent10 > 400) {
        // (The C library's reading as the reference: no literal of that size
        // compiles everywhere.)
        yes("point: 1e400 within the type", "1e400", point, std::strtold("1e400", nullptr));
        yes("point: 1e-310 within the type", "1e-310", point, std::strtold("1e-310", nullptr));
    } else {
        no("point: 1e400 too large for a double", "1e400", point);
        yes("point: 1e-310 a subnormal double, read as 0", "1e-310", point, 0.0L);
    }
}

void TestGeodesy::parseDecimal()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(bool, ok);
    QFETCH(long double, value);

    const std::optional<long double> read = parse_decimal(text, separator);
    QCOMPARE(read.has_value(), ok);
    if (ok)
        COMPARE_LD(*read, value);
}

void TestGeodesy::dmsToDecimal_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("milliseconds");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("expected");

    const QChar point = u'.';
    QTest::newRow("JN18EU latitude") << 48 << 51 << 15 << 0 << point << "48.854167";
    QTest::newRow("JN18EU longitude") << 2 << 22 << 30 << 0 << point << "2.375000";
    QTest::newRow("FN42AA longitude") << 71 << 57 << 30 << 0 << point << "71.958333";
    QTest::newRow("one second") << 0 << 0 << 1 << 0 << point << "0.000278";
    QTest::newRow("one millisecond vanishes at six decimals") << 0 << 0 << 0 << 1 << point << "0.000000";
    QTest::newRow("largest entry shows 180") << 179 << 59 << 59 << 999 << point << "180.000000";
    QTest::newRow("negative degrees add signed minutes") << -5 << 30 << 0 << 0 << point << "-4.500000";
    QTest::newRow("comma: JN18EU longitude") << 2 << 22 << 30 << 0 << QChar(u',') << "2,375000";
}

void TestGeodesy::dmsToDecimal()
{
    QFETCH(int, degrees);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(int, milliseconds);
    QFETCH(QChar, separator);
    QFETCH(QString, expected);
    QCOMPARE(format_fixed(dms_to_decimal(degrees, minutes, seconds, milliseconds), 6, separator),
             expected);
}

void TestGeodesy::roundHalfEven_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("359.6 up to 360") << 359.6L << "360";
    QTest::newRow("2.5 down to even 2") << 2.5L << "2";
    QTest::newRow("0.5 down to even 0") << 0.5L << "0";
    QTest::newRow("1.5 up to even 2") << 1.5L << "2";
    QTest::newRow("3.5 up to even 4") << 3.5L << "4";
    QTest::newRow("359.5 up to even 360") << 359.5L << "360";
    QTest::newRow("292.0 stays") << 292.0L << "292";
    QTest::newRow("just above a half goes up") << 2.5000001L << "3";
    QTest::newRow("just below a half goes down") << 1.4999999L << "1";
    QTest::newRow("minus a third rounds to 0, no sign") << -0.3L << "0";
    // Beyond a 64-bit integer the text is still the number, not undefined:
    // the value 1e30 rounds to in the layout of long double.
    const int digits = std::numeric_limits<long double>::digits;
    QTest::newRow("1e30 in full") << 1e30L
                                  << (digits == 64    ? "1000000000000000000024696061952"
                                      : digits == 53  ? "1000000000000000019884624838656"
                                      : digits >= 100 ? "1000000000000000000000000000000"
                                                      : "unknown layout");
    QTest::newRow("-1e20 in full") << -1e20L << "-100000000000000000000";
}

void TestGeodesy::roundHalfEven()
{
    QFETCH(long double, value);
    QFETCH(QString, expected);
    QCOMPARE(rounded_integer_text(value), expected);
}

// ------------------------------------------------------------------- locators

void TestGeodesy::filterLocatorKeystroke_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCaret");

    QTest::newRow("jn18eu upper-cased") << "jn18eu" << 6 << "JN18EU" << 6;
    QTest::newRow("lower case while typing keeps the caret") << "jn1" << 3 << "JN1" << 3;
    QTest::newRow("R first kept") << "R" << 1 << "R" << 1;
    QTest::newRow("S first removed") << "S" << 1 << "" << 0;
    QTest::newRow("digit first removed") << "5" << 1 << "" << 0;
    QTest::newRow("S second removed") << "JS" << 2 << "J" << 1;
    QTest::newRow("letter third removed") << "JNA" << 3 << "JN" << 2;
    QTest::newRow("letter fourth removed") << "JN1b" << 4 << "JN1" << 3;
    QTest::newRow("X fifth kept") << "JN18X" << 5 << "JN18X" << 5;
    QTest::newRow("Y fifth removed") << "JN18Y" << 5 << "JN18" << 4;
    QTest::newRow("lower-case y sixth removed") << "jn18ey" << 6 << "JN18E" << 5;
    QTest::newRow("digit sixth removed") << "JN18E7" << 6 << "JN18E" << 5;
    QTest::newRow("2 after the J of a full locator refused") << "J2N18EU" << 2 << "JN18EU" << 1;
    QTest::newRow("C after the J of a full locator replaces the N") << "JCN18EU" << 2 << "JC18EU" << 2;
    QTest::newRow("letter at the start of a full locator replaces the first") << "KJN18EU" << 1 << "KN18EU" << 1;
    QTest::newRow("letter before the last of a full locator replaces it") << "JN18EVU" << 6 << "JN18EV" << 6;
    QTest::newRow("seventh letter at the end removed") << "JN18EUA" << 7 << "JN18EU" << 6;
    QTest::newRow("seventh digit at the end removed") << "JN18EU5" << 7 << "JN18EU" << 6;
    QTest::newRow("caret at the start only upper-cases") << "jn18eu" << 0 << "JN18EU" << 0;
    QTest::newRow("pasted text keeps its bad characters") << "sn18eu" << 6 << "SN18EU" << 6;
    QTest::newRow("eight characters left alone") << "JN18EUAB" << 8 << "JN18EUAB" << 8;
    QTest::newRow("empty") << "" << 0 << "" << 0;
}

void TestGeodesy::filterLocatorKeystroke()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    QFETCH(int, expectedCaret);

    const LocatorEdit edit = filter_locator_keystroke(text, caret);
    QCOMPARE(edit.text, expected);
    QCOMPARE(edit.caret, expectedCaret);
}

void TestGeodesy::locatorToPosition_data()
{
    QTest::addColumn<QString>("locator");
    QTest::addColumn<long double>("latitude");   // signed
    QTest::addColumn<long double>("longitude");  // signed
    QTest::addColumn<QString>("latitudeText");
    QTest::addColumn<QString>("longitudeText");

    QTest::newRow("JN18EU") << "JN18EU" << 48.854166666666666667L << 2.375L << "48.854" << "2.375";
    QTest::newRow("FN42AA") << "FN42AA" << 42.020833333333333333L << -71.958333333333333333L
                            << "42.021" << "71.958";
    QTest::newRow("AA00AA south-west corner") << "AA00AA" << -89.979166666666666667L
                                              << -179.95833333333333333L << "89.979" << "179.958";
    QTest::newRow("RR99XX north-east corner") << "RR99XX" << 89.979166666666666667L
                                              << 179.95833333333333333L << "89.979" << "179.958";
    QTest::newRow("JJ00AA next to the origin") << "JJ00AA" << 0.020833333333333333333L
                                               << 0.041666666666666666667L << "0.021" << "0.042";
    QTest::newRow("IO91WM just west of Greenwich") << "IO91WM" << 51.520833333333333333L
                                                   << -0.125L << "51.521" << "0.125";
    QTest::newRow("QF56OD south and east") << "QF56OD" << -33.854166666666666667L
                                           << 151.20833333333333333L << "33.854" << "151.208";
}

void TestGeodesy::locatorToPosition()
{
    QFETCH(QString, locator);
    QFETCH(long double, latitude);
    QFETCH(long double, longitude);
    QFETCH(QString, latitudeText);
    QFETCH(QString, longitudeText);

    const Coordinates c = locator_to_position(locator);
    // The fields hold magnitudes and the flags the hemisphere.
    QCOMPARE(c.north, latitude >= 0);
    QCOMPARE(c.east, longitude >= 0);
    COMPARE_LD_NEAR(c.latitude, std::fabs(latitude), kDegreeTolerance);
    COMPARE_LD_NEAR(c.longitude, std::fabs(longitude), kDegreeTolerance);
    QCOMPARE(format_degrees(c.latitude, u'.'), latitudeText);
    QCOMPARE(format_degrees(c.longitude, u'.'), longitudeText);
}

void TestGeodesy::positionToLocator_data()
{
    QTest::addColumn<Coordinates>("position");
    QTest::addColumn<QString>("expected");  // empty: no locator

    auto c = [](long double lat, bool north, long double lon, bool east) {
        return Coordinates{lat, north, lon, east};
    };
    QTest::newRow("JN18EU centre") << c(48.854166666666666667L, true, 2.375L, true) << "JN18EU";
    QTest::newRow("edge: 89.99 N 179.999 E") << c(89.99L, true, 179.999L, true) << "RR99XX";
    QTest::newRow("edge: 89.99 S 180 W") << c(89.99L, false, 180, false) << "AA00AA";
    QTest::newRow("edge: 0 N 180 W") << c(0, true, 180, false) << "AJ00AA";
    QTest::newRow("edge: 89.99 N 180 W") << c(89.99L, true, 180, false) << "AR09AX";
    QTest::newRow("edge: 0 N 0 E") << c(0, true, 0, true) << "JJ00AA";
    QTest::newRow("edge: 0 S 0 W") << c(0, false, 0, false) << "JJ00AA";
    QTest::newRow("square boundary belongs to the east and north") << c(1, true, 2, true) << "JJ11AA";
    // Guards the rounding of longitude + 180 onto 360 (field letter S).
    QTest::newRow("edge: one step below 180 E")
        << c(0, true, std::nextafter(180.0L, 0.0L), true) << "RJ90XA";

    QTest::newRow("out: latitude 90") << c(90, true, 10, true) << "";
    QTest::newRow("out: latitude 90 S") << c(90, false, 10, true) << "";
    QTest::newRow("out: latitude 89.995") << c(89.995L, true, 10, true) << "";
    QTest::newRow("out: longitude 180 E") << c(10, true, 180, true) << "";
    QTest::newRow("out: longitude beyond 180 W") << c(10, true, 180.001L, false) << "";
    QTest::newRow("out: negative latitude magnitude") << c(-12, true, 10, true) << "";
    QTest::newRow("out: negative longitude magnitude") << c(10, true, -0.5L, false) << "";
    QTest::newRow("out: latitude not a number") << c(NAN, true, 10, true) << "";
    QTest::newRow("out: longitude not a number") << c(10, true, NAN, false) << "";
}

void TestGeodesy::positionToLocator()
{
    QFETCH(Coordinates, position);
    QFETCH(QString, expected);

    const std::optional<QString> locator = position_to_locator(position);
    QCOMPARE(locator.value_or(QString()), expected);
    QCOMPARE(locator_range_ok(position), !expected.isEmpty());
}

// Every square, and each subsquare column and row in several squares: the
// centre converts back to its own locator.
void TestGeodesy::everyCentreGivesBackItsLocator()
{
    QString locator(6, u' ');
    int square = 0;
    for (int a = 0; a < 18; ++a)
        for (int d = 0; d < 18; ++d)
            for (int b = 0; b < 10; ++b)
                for (int e = 0; e < 10; ++e, ++square)
                    for (int s = 0; s < 24; ++s) {
                        const int t = (s + square) % 24;
                        locator[0] = QChar(u'A' + a);
                        locator[1] = QChar(u'A' + d);
                        locator[2] = QChar(u'0' + b);
                        locator[3] = QChar(u'0' + e);
                        locator[4] = QChar(u'A' + s);
                        locator[5] = QChar(u'A' + t);
                        const Coordinates centre = locator_to_position(locator);
                        const std::optional<QString> back = position_to_locator(centre);
                        if (back != locator)
                            QFAIL(qPrintable(locator + " gives back " + back.value_or("nothing")));
                        // The reader of 4, 6 and 8 characters gives the same
                        // value to the last bit, in either case.
                        if (square_centre(locator) != centre || square_centre(locator.toLower()) != centre)
                            QFAIL(qPrintable(locator + ": square_centre differs"));
                    }
}

void TestGeodesy::squareCentre_data()
{
    QTest::addColumn<QString>("locator");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<long double>("latitude");   // signed
    QTest::addColumn<long double>("longitude");  // signed

    auto yes = [](const char *tag, const QString &text, long double lat, long double lon) {
        QTest::newRow(tag) << text << true << lat << lon;
    };
    auto no = [](const char *tag, const QString &text) {
        QTest::newRow(tag) << text << false << 0.0L << 0.0L;
    };
    yes("square JN18", "JN18", 48.5L, 3);
    yes("square in lower case", "jn18", 48.5L, 3);
    yes("square AA00, south-west corner of the grid", "AA00", -89.5L, -179);
    yes("square RR99, north-east corner", "RR99", 89.5L, 179);
    yes("extended square JN18EU75", "JN18EU75", 48 + 20 / 24.0L + 5 / 240.0L + 1 / 480.0L,
        2 + 4 / 12.0L + 7 / 120.0L + 1 / 240.0L);
    yes("extended square rr99xx99", "rr99xx99", 90 - 1 / 480.0L, 180 - 1 / 240.0L);
    yes("extended square AA00AA00", "AA00AA00", -(90 - 1 / 480.0L), -(180 - 1 / 240.0L));
    no("empty", "");
    no("two characters", "JN");
    no("five characters", "JN18E");
    no("seven characters", "JN18EU7");
    no("nine characters", "JN18EU751");
    no("S in the field", "SN18");
    no("letter in the extended square", "JN18EU7A");
    no("Y in the subsquare", "JN18YU");
    no("ligature ff", QStringLiteral(u"\uFB0018EU"));
    no("dotless i", QStringLiteral(u"\u0131N18"));
    no("fullwidth J", QStringLiteral(u"\uFF2AN18"));
}

void TestGeodesy::squareCentre()
{
    QFETCH(QString, locator);
    QFETCH(bool, ok);
    QFETCH(long double, latitude);
    QFETCH(long double, longitude);
    const std::optional<Coordinates> centre = square_centre(locator);
    // The byte form reads the same text alike (non-ASCII as its UTF-8 bytes).
    const QByteArray bytes = locator.toUtf8();
    QCOMPARE(square_centre(std::string_view(bytes.data(), size_t(bytes.size()))), centre);
    QCOMPARE(centre.has_value(), ok);
    if (!ok)
        return;
    COMPARE_LD_NEAR(centre->signed_latitude(), latitude, kDegreeTolerance);
    COMPARE_LD_NEAR(centre->signed_longitude(), longitude, kDegreeTolerance);
}

// ----------------------------------------------------------------------- beam

void TestGeodesy::beamBetweenLocators_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("azimuth");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("longAzimuth");
    QTest::addColumn<QString>("longDistance");

    const QChar point = u'.';
    QTest::newRow("JN18EU to FN42AA") << "JN18EU" << "FN42AA" << point
                                      << "292.0" << "5611.5" << "112.0" << "34391.7";
    QTest::newRow("comma: JN18EU to FN42AA") << "JN18EU" << "FN42AA" << QChar(u',')
                                             << "292,0" << "5611,5" << "112,0" << "34391,7";
    QTest::newRow("JN18EU to PM95VQ") << "JN18EU" << "PM95VQ" << point
                                      << "33.4" << "9709.1" << "213.4" << "30294.1";
    QTest::newRow("JN18EU to IO91WM, westward") << "JN18EU" << "IO91WM" << point
                                                << "330.0" << "345.6" << "150.0" << "39657.6";
    QTest::newRow("same locator at both ends") << "JN18EU" << "JN18EU" << point
                                               << "0.0" << "0.0" << "180.0" << "40003.2";
}

void TestGeodesy::beamBetweenLocators()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QChar, separator);

    const BeamResult beam = great_circle_beam(locator_to_position(from), locator_to_position(to));
    QTEST(shown(beam.azimuth, separator), "azimuth");
    QTEST(shown(beam.distance_km, separator), "distance");
    const BeamResult lp = to_long_path(beam);
    QTEST(shown(lp.azimuth, separator), "longAzimuth");
    QTEST(shown(lp.distance_km, separator), "longDistance");
}

void TestGeodesy::beamBetweenPositions_data()
{
    QTest::addColumn<Coordinates>("local");
    QTest::addColumn<Coordinates>("dx");
    QTest::addColumn<QString>("azimuth");  // empty: any azimuth is right
    QTest::addColumn<QString>("distance");

    // One degree of arc is 60 nautical miles, 111.12 km.
    QTest::newRow("north along a meridian") << at(10, 5) << at(20, 5) << "0.0" << "1111.2";
    QTest::newRow("south along a meridian") << at(20, 5) << at(10, 5) << "180.0" << "1111.2";
    QTest::newRow("east along the equator") << at(0, 0) << at(0, 1) << "90.0" << "111.1";
    QTest::newRow("west along the equator") << at(0, 1) << at(0, 0) << "270.0" << "111.1";
    QTest::newRow("east across the date line") << at(0, 170) << at(0, -170) << "90.0" << "2222.4";
    QTest::newRow("west across the date line") << at(0, -170) << at(0, 170) << "270.0" << "2222.4";
    QTest::newRow("south-west across the date line")
        << at(-10, -175) << at(-20, 175) << "222.8" << "1543.7";
    QTest::newRow("over the pole, longitude difference 180")
        << at(80, 0) << at(80, 180) << "0.0" << "2222.4";
    QTest::newRow("over the pole, longitude difference -180")
        << at(80, 0) << at(80, -180) << "0.0" << "2222.4";
    QTest::newRow("over the south pole") << at(-80, 90) << at(-80, -90) << "180.0" << "2222.4";
    // Due north is 0, never 360: a DX station at the north pole is due
    // north whichever side of the local meridian it is given on.
    QTest::newRow("to the north pole, given west") << at(0, 0) << at(90, -10) << "0.0" << "10000.8";
    QTest::newRow("to the north pole, given east") << at(0, 0) << at(90, 10) << "0.0" << "10000.8";
    QTest::newRow("to the south pole, given west") << at(0, 0) << at(-90, -10) << "180.0" << "10000.8";
    // A westward longitude difference too small to move the bearing off
    // north: 360 - (almost 0) is 0.
    QTest::newRow("north, a hair west of the meridian")
        << at(0, 0) << at(45, -1e-14L) << "0.0" << "5000.4";
    // At a pole the station's longitude names its meridian, which leaves
    // due south from the north pole and due north from the south pole; the
    // azimuth is the limit along that meridian, 180 - dLambda from the north
    // pole and dLambda from the south pole.
    QTest::newRow("from the north pole, west") << at(90, 0) << at(10, -10) << "190.0" << "8889.6";
    QTest::newRow("from the north pole, east") << at(90, 0) << at(10, 10) << "170.0" << "8889.6";
    QTest::newRow("from the north pole, same meridian") << at(90, 0) << at(10, 0) << "180.0" << "8889.6";
    QTest::newRow("from the north pole, opposite meridian") << at(90, 0) << at(10, 180) << "0.0" << "8889.6";
    QTest::newRow("from the south pole, west") << at(-90, 0) << at(10, -10) << "350.0" << "11112.0";
    QTest::newRow("from the south pole, east") << at(-90, 0) << at(10, 10) << "10.0" << "11112.0";
    QTest::newRow("from the south pole, same meridian") << at(-90, 30) << at(10, 30) << "0.0" << "11112.0";
    // The antipode: due north, as the map draws it.
    QTest::newRow("antipodes on the equator") << at(0, 0) << at(0, 180) << "0.0" << "20001.6";
    QTest::newRow("antipodes off the equator") << at(10, 20) << at(-10, -160) << "0.0" << "20001.6";
}

void TestGeodesy::beamBetweenPositions()
{
    QFETCH(Coordinates, local);
    QFETCH(Coordinates, dx);
    QFETCH(QString, azimuth);

    const BeamResult beam = great_circle_beam(local, dx);
    if (!azimuth.isEmpty())
        QCOMPARE(shown(beam.azimuth), azimuth);
    QVERIFY(beam.azimuth >= 0 && beam.azimuth < 360);
    QTEST(shown(beam.distance_km), "distance");
}

// The local station recomputed at start-up is held signed with both flags
// true; it must be the same place as magnitudes with their hemispheres.
void TestGeodesy::signedValuesWithTrueFlagsAreTheSamePlace()
{
    const Coordinates magnitudes = locator_to_position(u"FN42AA");
    const Coordinates signedForm{magnitudes.signed_latitude(), true,
                                 magnitudes.signed_longitude(), true};
    const Coordinates paris = locator_to_position(u"JN18EU");

    QCOMPARE(great_circle_beam(paris, signedForm), great_circle_beam(paris, magnitudes));
    QCOMPARE(great_circle_beam(signedForm, paris), great_circle_beam(magnitudes, paris));
    QCOMPARE(shown(great_circle_beam(signedForm, paris).azimuth), QStringLiteral("55.2"));
}

void TestGeodesy::closerThanOneMetre_data()
{
    QTest::addColumn<Coordinates>("dx");
    QTest::addColumn<bool>("belowOneMetre");
    QTest::addColumn<QString>("azimuth");

    // From 0 N 0 E; 1 m is 1 / 111120 degree along the equator or a meridian.
    const long double metre = 1 / 111120.0L;
    QTest::newRow("same point") << at(0, 0) << true << "0.0";
    QTest::newRow("0.9 m east") << at(0, 0.9L * metre) << true << "0.0";
    QTest::newRow("0.9 m south") << at(-0.9L * metre, 0) << true << "0.0";
    QTest::newRow("0.7 m south-west") << at(-0.5L * metre, -0.5L * metre) << true << "0.0";
    QTest::newRow("1.5 m east has its azimuth") << at(0, 1.5L * metre) << false << "90.0";
    QTest::newRow("1.5 m south has its azimuth") << at(-1.5L * metre, 0) << false << "180.0";
}

void TestGeodesy::closerThanOneMetre()
{
    QFETCH(Coordinates, dx);
    QFETCH(bool, belowOneMetre);

    const BeamResult beam = great_circle_beam(at(0, 0), dx);
    QCOMPARE(beam.distance_km < 0.001L, belowOneMetre);
    if (belowOneMetre)
        COMPARE_LD(beam.azimuth, 0.0L);
    QTEST(shown(beam.azimuth), "azimuth");
    QCOMPARE(shown(beam.distance_km), QStringLiteral("0.0"));
}

void TestGeodesy::longPath_data()
{
    QTest::addColumn<long double>("azimuth");
    QTest::addColumn<long double>("distance");
    QTest::addColumn<QString>("longAzimuth");
    QTest::addColumn<QString>("longDistance");
    QTest::newRow("no distance") << 0.0L << 0.0L << "180.0" << "40003.2";
    QTest::newRow("sum of exactly 360 wraps to 0") << 180.0L << 100.0L << "0.0" << "39903.2";
    QTest::newRow("sum above 360 wraps") << 359.6L << 20001.6L << "179.6" << "20001.6";
    QTest::newRow("sum below 360 kept") << 179.9L << 40003.2L << "359.9" << "0.0";
}

void TestGeodesy::longPath()
{
    QFETCH(long double, azimuth);
    QFETCH(long double, distance);
    const BeamResult lp = to_long_path(BeamResult{azimuth, distance});
    QVERIFY(lp.azimuth >= 0 && lp.azimuth < 360);
    QTEST(shown(lp.azimuth), "longAzimuth");
    QTEST(shown(lp.distance_km), "longDistance");
}

void TestGeodesy::longPathTwiceGivesBackTheShortPath_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("JN18EU to FN42AA") << "JN18EU" << "FN42AA";
    QTest::newRow("JN18EU to PM95VQ") << "JN18EU" << "PM95VQ";
    QTest::newRow("JN18EU to IO91WM") << "JN18EU" << "IO91WM";
    QTest::newRow("same locator") << "QF56OD" << "QF56OD";
    QTest::newRow("AA00AA to RR99XX") << "AA00AA" << "RR99XX";
}

void TestGeodesy::longPathTwiceGivesBackTheShortPath()
{
    QFETCH(QString, from);
    QFETCH(QString, to);

    const BeamResult beam = great_circle_beam(locator_to_position(from), locator_to_position(to));
    const BeamResult back = to_long_path(to_long_path(beam));
    QCOMPARE(shown(back.azimuth), shown(beam.azimuth));
    QCOMPARE(shown(back.distance_km), shown(beam.distance_km));
    // Each way rounds once against 360 or the circumference (40003.2 km, an
    // ulp of 7.3e-12 where a long double is a double).
    COMPARE_LD_NEAR(back.azimuth, beam.azimuth, std::max(1e-12L, kCircumferenceUlp));
    COMPARE_LD_NEAR(back.distance_km, beam.distance_km, std::max(1e-12L, kCircumferenceUlp));
}

void TestGeodesy::distanceInMiles_data()
{
    QTest::addColumn<long double>("km");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("miles");
    const long double fn42aa = great_circle_beam(locator_to_position(u"JN18EU"),
                                                 locator_to_position(u"FN42AA")).distance_km;
    QTest::newRow("JN18EU to FN42AA") << fn42aa << QChar(u'.') << "3487.6";
    QTest::newRow("1609 km is 1000 miles") << 1609.0L << QChar(u'.') << "1000.0";
    QTest::newRow("comma: 1609 km is 1000 miles") << 1609.0L << QChar(u',') << "1000,0";
    QTest::newRow("whole circumference") << kEarthCircumferenceKm << QChar(u'.') << "24862.2";
}

void TestGeodesy::distanceInMiles()
{
    QFETCH(long double, km);
    QFETCH(QChar, separator);
    QTEST(shown(km * kMileFactor, separator), "miles");
}

// Random pairs, fixed seed: anywhere on the sphere, and concentrated at the
// two ends of the range where the arithmetic is hardest.
void TestGeodesy::agreesWithGeographicLib()
{
    const double halfCircleM = 180.0 * 60 * 1852;  // metres to the antipode

    // mt19937_64 is the same everywhere; the library distributions are not.
    std::mt19937_64 rng(20240601);
    auto uniform = [&] { return double(rng() >> 11) * 0x1.0p-53; };  // [0, 1)
    auto latitude = [&] { return std::asin(2 * uniform() - 1) * 180 / std::numbers::pi; };
    auto longitude = [&] { return 360 * uniform() - 180; };
    // 1 km to 10000 km, evenly on a log scale.
    auto offsetM = [&] { return 1e3 * std::pow(1e4, uniform()); };

    enum class Kind { Anywhere, NearLocal, NearAntipode };
    struct Regime {
        const char *name;
        int pairs;
        Kind kind;
    };
    const Regime regimes[] = {
        {"uniform on the sphere", 10000, Kind::Anywhere},
        {"1 km to 10000 km apart", 5000, Kind::NearLocal},
        {"1 km to 10000 km from the antipode", 5000, Kind::NearAntipode},
    };

    for (const Regime &regime : regimes) {
        Disagreement worstAzimuth, worstDistance;
        int done = 0;
        while (done < regime.pairs) {
            const double lat1 = latitude(), lon1 = longitude();
            double lat2 = latitude(), lon2 = longitude();
            if (regime.kind == Kind::NearLocal)
                referenceSphere().Direct(lat1, lon1, longitude(), offsetM(), lat2, lon2);
            else if (regime.kind == Kind::NearAntipode)
                referenceSphere().Direct(-lat1, lon1 > 0 ? lon1 - 180 : lon1 + 180, longitude(),
                                         offsetM(), lat2, lon2);

            double s12 = 0;
            referenceSphere().Inverse(lat1, lon1, lat2, lon2, s12);
            if (!(s12 > 1000 && s12 < halfCircleM - 1000))
                continue;
            ++done;

            // Half the local stations held signed with both flags true, as
            // after start-up; the rest as the fields hold them.
            const Coordinates local = done % 2 ? Coordinates{lat1, true, lon1, true} : at(lat1, lon1);
            const Disagreement d = compareWithReference(lat1, lon1, lat2, lon2, local, at(lat2, lon2));
            if (d.azimuth >= worstAzimuth.azimuth)
                worstAzimuth = d;
            if (d.distance >= worstDistance.distance)
                worstDistance = d;
            QVERIFY2(d.azimuth <= kAzimuthTolerance && d.distance <= kDistanceTolerance,
                     qPrintable(regime.name + QStringLiteral(": ") + d.text));
        }
        qInfo("%s, %d pairs: largest azimuth difference %.3g degree (%s)", regime.name,
              regime.pairs, worstAzimuth.azimuth, qPrintable(worstAzimuth.text));
        qInfo("%s, %d pairs: largest distance difference %.3g mm (%s)", regime.name,
              regime.pairs, worstDistance.distance * 1000, qPrintable(worstDistance.text));
    }
}

void TestGeodesy::agreesWithGeographicLibNearlyDueNorthOrSouth_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");

    // Each of these was off by 1.3e-6 to 5e-6 degree when the cosine of the
    // arc and the difference of sines were formed directly.
    QTest::newRow("1.2 km nearly due south")
        << 52.595117455891895 << 35.873582365514437 << 52.583878672989705 << 35.873581736673636;
    QTest::newRow("1.1 km nearly due south in the southern hemisphere")
        << -11.979748082891838 << 130.82923275309969 << -11.98993727182086 << 130.82923257541444;
    QTest::newRow("1.1 km nearly due north")
        << -26.354874155116853 << 160.55006069735964 << -26.344769191057328 << 160.55006058224978;
    QTest::newRow("1 km nearly due north close to the south pole")
        << -87.072188714376168 << 143.14127348662066 << -87.063115738628454 << 143.14129362421062;
    QTest::newRow("1.6 km from the antipode, nearly due south")
        << -10.14186162739489 << -126.24853883971903 << 10.131567684378316 << 53.75146178484755;
    QTest::newRow("2.8 km from the antipode, nearly due north")
        << 20.202499786812755 << -52.423071057186377 << -20.182655498847986 << 127.5769286977448;
    QTest::newRow("2 km from the antipode, nearly due south")
        << 31.48536168064706 << -73.257075220062831 << -31.496098036412736 << 106.7429244564529;
}

void TestGeodesy::computedValueTies_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("expected");

    // 5/24 degree of a meridian, 23.15 km, as the computation may leave it.
    const long double tie = 23.15L;
    QTest::newRow("a hair below 23.15") << tie - 4e-12L << 1 << QChar(u'.') << "23.2";
    QTest::newRow("a hair above 23.15") << tie + 4e-12L << 1 << QChar(u'.') << "23.2";
    QTest::newRow("a hair above 69.45 to the even 69.4") << 69.45L + 4e-12L << 1 << QChar(u'.') << "69.4";
    QTest::newRow("a hair below 1412.15") << 1412.15L - 3e-11L << 1 << QChar(u'.') << "1412.2";
    QTest::newRow("long path 39980.05") << 39980.05L + 5e-11L << 1 << QChar(u'.') << "39980.0";
    QTest::newRow("comma") << tie - 4e-12L << 1 << QChar(u',') << "23,2";
    QTest::newRow("whole degrees, 2.5 to 2") << 2.5L + 1e-13L << 0 << QChar(u'.') << "2";
    QTest::newRow("a tie at zero has no sign") << -0.05L << 1 << QChar(u'.') << "0.0";
    // Farther from the half than the computation errs: rounded as it lies.
    QTest::newRow("1e-9 below 23.15") << tie - 1e-9L << 1 << QChar(u'.') << "23.1";
    QTest::newRow("1e-9 above 69.45") << 69.45L + 1e-9L << 1 << QChar(u'.') << "69.5";
    QTest::newRow("no tie") << 5611.4839L << 1 << QChar(u'.') << "5611.5";
}

void TestGeodesy::computedValueTies()
{
    QFETCH(long double, value);
    QFETCH(int, decimals);
    QFETCH(QChar, separator);
    QFETCH(QString, expected);
    QCOMPARE(format_computed(value, decimals, separator), expected);
    std::string bytes = "x";
    append_computed(bytes, value, decimals, char(separator.unicode()));
    QCOMPARE(QString::fromStdString(bytes), u'x' + expected);
}

void TestGeodesy::agreesWithGeographicLibAtAPoleAndTheAntipode_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");

    QTest::newRow("from the north pole") << 90.0 << 0.0 << 40.0 << -100.0;
    QTest::newRow("from a hair off the north pole") << 89.9999999 << 0.0 << 40.0 << -100.0;
    QTest::newRow("from the north pole at 170 W") << 90.0 << -170.0 << -20.0 << 100.0;
    QTest::newRow("from the south pole") << -90.0 << 30.0 << 10.0 << 100.0;
    QTest::newRow("from the south pole, westward") << -90.0 << 30.0 << 10.0 << -100.0;
    QTest::newRow("from the south pole over the date line") << -90.0 << 170.0 << 60.0 << -170.0;
    QTest::newRow("pole to pole") << 90.0 << 0.0 << -90.0 << 50.0;
    QTest::newRow("south pole to north pole") << -90.0 << 0.0 << 90.0 << 50.0;
    QTest::newRow("antipodes on the equator") << 0.0 << 0.0 << 0.0 << 180.0;
    QTest::newRow("antipodes across the date line") << 10.0 << 20.0 << -10.0 << -160.0;
    QTest::newRow("antipodes in the south") << -48.5 << -177.75 << 48.5 << 2.25;
}

// GeographicLib takes a pole as the limit along the meridian of its given
// longitude, and the antipode as due north; so do the beam and the map.
void TestGeodesy::agreesWithGeographicLibAtAPoleAndTheAntipode()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    const Disagreement d = compareWithReference(lat1, lon1, lat2, lon2, at(lat1, lon1), at(lat2, lon2));
    QVERIFY2(d.azimuth <= kAzimuthTolerance, qPrintable(d.text));
    QVERIFY2(d.distance <= kDistanceTolerance, qPrintable(d.text));
}

void TestGeodesy::agreesWithGeographicLibNearlyDueNorthOrSouth()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    const Disagreement d = compareWithReference(lat1, lon1, lat2, lon2, at(lat1, lon1), at(lat2, lon2));
    QVERIFY2(d.azimuth <= kAzimuthTolerance, qPrintable(d.text));
    QVERIFY2(d.distance <= kDistanceTolerance, qPrintable(d.text));
}

QTEST_GUILESS_MAIN(TestGeodesy)
#include "tst_geodesy.moc"
