// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Callsigns and what the country file of Debian's hamradio-files (2023)
// gives for each: the rows of a QtTest table shared by the reader's test and
// the qrb command's.

#include "formats/cty.h"

#include <QTest>
#include <optional>

Q_DECLARE_METATYPE(quarbel::CtyStatus)

inline const QString kSystemCountryFilePath = QStringLiteral("/usr/share/hamradio-files/cty.dat");

inline void add_cty_call_rows()
{
    using quarbel::CtyStatus;

    QTest::addColumn<QString>("call");
    QTest::addColumn<CtyStatus>("status");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("cq");
    QTest::addColumn<int>("itu");
    QTest::addColumn<QString>("continent");
    QTest::addColumn<double>("latitude");   // north positive
    QTest::addColumn<double>("longitude");  // east positive: the file's sign turned
    QTest::addColumn<double>("offset");     // hours to add to UTC: the file's sign turned
    QTest::addColumn<QString>("matched");

    const auto F = CtyStatus::Found;
    const QString usa = QStringLiteral("United States of America");
    // Longest prefix, with the prefix's own zones.
    QTest::newRow("W6XYZ") << "W6XYZ" << F << usa << "K" << 3 << 6 << "NA" << 37.60 << -91.87 << -5.0 << "W6";
    QTest::newRow("VK6ABC") << "VK6ABC" << F << "Australia" << "VK" << 29 << 58 << "OC" << -23.70 << 132.33 << 10.0 << "VK6";
    QTest::newRow("VK9XX") << "VK9XX" << F << "Christmas Island" << "VK9X" << 29 << 54 << "OC" << -10.48 << 105.63 << 7.0 << "VK9X";
    QTest::newRow("BV9PAB") << "BV9PAB" << F << "Pratas Island" << "BV9P" << 24 << 44 << "AS" << 20.70 << 116.70 << 8.0 << "BV9P";
    QTest::newRow("3D2AG") << "3D2AG" << F << "Fiji" << "3D2" << 32 << 56 << "OC" << -17.78 << 177.92 << 12.0 << "3D2";
    QTest::newRow("IT9ABC") << "IT9ABC" << F << "Sicily" << "IT9" << 15 << 28 << "EU" << 37.50 << 14.00 << 1.0 << "IT9";
    QTest::newRow("9N1AA") << "9N1AA" << F << "Nepal" << "9N" << 22 << 42 << "AS" << 27.70 << 85.33 << 5.75 << "9N";
    QTest::newRow("ZL7ABC") << "ZL7ABC" << F << "Chatham Islands" << "ZL7" << 32 << 60 << "OC" << -43.85 << -176.48 << 12.75 << "ZL7";
    // Exact calls, with their overrides, before any prefix.
    QTest::newRow("4U1UN") << "4U1UN" << F << "United Nations HQ" << "4U1U" << 5 << 8 << "NA" << 40.75 << -73.97 << -5.0 << "=4U1UN";
    QTest::newRow("7O2A") << "7O2A" << F << "Yemen" << "7O" << 37 << 48 << "AS" << 15.65 << 48.12 << 3.0 << "=7O2A";
    QTest::newRow("KC4AAA") << "KC4AAA" << F << "Antarctica" << "CE9" << 39 << 74 << "SA" << -90.0 << 0.0 << 0.0 << "=KC4AAA";
    QTest::newRow("3D2AG/P exact") << "3D2AG/P" << F << "Rotuma Island" << "3D2/r" << 32 << 56 << "OC" << -12.48 << 177.08 << 12.0 << "=3D2AG/P";
    QTest::newRow("VE3CMB/M exact") << "VE3CMB/M" << F << usa << "K" << 5 << 8 << "NA" << 37.60 << -91.87 << -5.0 << "=VE3CMB/M";
    // Listed under a DXCC entity and under a place inside another: the place wins.
    QTest::newRow("GB2ELH") << "GB2ELH" << F << "Shetland Islands" << "GM/s" << 14 << 27 << "EU" << 60.50 << -1.50 << 0.0 << "=GB2ELH";
    QTest::newRow("4U1VIC") << "4U1VIC" << F << "Vienna Intl Ctr" << "4U1V" << 15 << 28 << "EU" << 48.20 << 16.30 << 1.0 << "=4U1VIC";
    // Portable forms: the shorter part is the location.
    QTest::newRow("KH6/W1AW") << "KH6/W1AW" << F << "Hawaii" << "KH6" << 31 << 61 << "OC" << 21.12 << -157.48 << -10.0 << "KH6";
    QTest::newRow("W1AW/KH6") << "W1AW/KH6" << F << "Hawaii" << "KH6" << 31 << 61 << "OC" << 21.12 << -157.48 << -10.0 << "KH6";
    QTest::newRow("VP8/G4ABC") << "VP8/G4ABC" << F << "Falkland Islands" << "VP8" << 13 << 16 << "SA" << -51.63 << -58.72 << -4.0 << "VP8";
    QTest::newRow("EA8/DL1ABC") << "EA8/DL1ABC" << F << "Canary Islands" << "EA8" << 33 << 36 << "AF" << 28.32 << -15.85 << 0.0 << "EA8";
    QTest::newRow("DL1ABC/OE") << "DL1ABC/OE" << F << "Austria" << "OE" << 15 << 28 << "EU" << 47.33 << 13.33 << 1.0 << "OE";
    QTest::newRow("W1AW/VE3") << "W1AW/VE3" << F << "Canada" << "VE" << 4 << 4 << "NA" << 44.35 << -78.75 << -5.0 << "VE3";
    QTest::newRow("G4ABC/F") << "G4ABC/F" << F << "France" << "F" << 14 << 27 << "EU" << 46.00 << 2.00 << 1.0 << "F";
    // Operating marks dropped; the call then counts as typed.
    QTest::newRow("DL1ABC/P") << "DL1ABC/P" << F << "Fed. Rep. of Germany" << "DL" << 14 << 28 << "EU" << 51.00 << 10.00 << 1.0 << "DL";
    QTest::newRow("dl1abc/qrp") << " dl1abc/qrp " << F << "Fed. Rep. of Germany" << "DL" << 14 << 28 << "EU" << 51.00 << 10.00 << 1.0 << "DL";
    QTest::newRow("4U1UN/P") << "4U1UN/P" << F << "United Nations HQ" << "4U1U" << 5 << 8 << "NA" << 40.75 << -73.97 << -5.0 << "=4U1UN";
    // A call area after the slash replaces the call's digit.
    QTest::newRow("W1AW/4") << "W1AW/4" << F << usa << "K" << 5 << 8 << "NA" << 37.60 << -91.87 << -5.0 << "W";
    QTest::newRow("UA9ABC/3") << "UA9ABC/3" << F << "European Russia" << "UA" << 16 << 29 << "EU" << 53.65 << 41.37 << 4.0 << "U";
    QTest::newRow("UA3ABC/9") << "UA3ABC/9" << F << "Asiatic Russia" << "UA9" << 17 << 30 << "AS" << 55.88 << 84.08 << 7.0 << "UA9";
    // KG4 is Guantanamo Bay with a two-letter suffix only; with one, three or
    // four letters the call is one of the USA. The bare prefix stays a place.
    QTest::newRow("KG4XY") << "KG4XY" << F << "Guantanamo Bay" << "KG4" << 8 << 11 << "NA" << 20.00 << -75.00 << -5.0 << "KG4";
    QTest::newRow("KG4A") << "KG4A" << F << usa << "K" << 5 << 8 << "NA" << 37.60 << -91.87 << -5.0 << "K";
    QTest::newRow("KG4ABC") << "KG4ABC" << F << usa << "K" << 5 << 8 << "NA" << 37.60 << -91.87 << -5.0 << "K";
    QTest::newRow("KG4ABCD") << "KG4ABCD" << F << usa << "K" << 5 << 8 << "NA" << 37.60 << -91.87 << -5.0 << "K";
    QTest::newRow("KG4ABC/P") << "KG4ABC/P" << F << usa << "K" << 5 << 8 << "NA" << 37.60 << -91.87 << -5.0 << "K";
    QTest::newRow("KG4/W1AW") << "KG4/W1AW" << F << "Guantanamo Bay" << "KG4" << 8 << 11 << "NA" << 20.00 << -75.00 << -5.0 << "KG4";
    // A part that is no prefix of the file and no mark leaves the home
    // call's entity; a word of four letters or more is never a place
    // (YOTA would otherwise be read as YO, Romania).
    QTest::newRow("W1AW/C") << "W1AW/C" << F << usa << "K" << 5 << 8 << "NA" << 37.60 << -91.87 << -5.0 << "W";
    QTest::newRow("GM/s") << "GM/s" << F << "Scotland" << "GM" << 14 << 27 << "EU" << 56.82 << -4.18 << 0.0 << "GM";
    QTest::newRow("DL1ABC/YOTA") << "DL1ABC/YOTA" << F << "Fed. Rep. of Germany" << "DL" << 14 << 28 << "EU" << 51.00 << 10.00 << 1.0 << "DL";
    QTest::newRow("C/4U1UN") << "C/4U1UN" << F << "United Nations HQ" << "4U1U" << 5 << 8 << "NA" << 40.75 << -73.97 << -5.0 << "=4U1UN";
    // No entity.
    QTest::newRow("W1AW/MM") << "W1AW/MM" << CtyStatus::MaritimeMobile << "" << "" << 0 << 0 << "" << 0.0 << 0.0 << 0.0 << "";
    QTest::newRow("G4ABC/AM") << "G4ABC/AM" << CtyStatus::AeronauticalMobile << "" << "" << 0 << 0 << "" << 0.0 << 0.0 << 0.0 << "";
    QTest::newRow("VP2/AA7V: a prefix the file does not know") << "VP2/AA7V" << CtyStatus::NoEntity << "" << "" << 0 << 0 << "" << 0.0 << 0.0 << 0.0 << "";
    QTest::newRow("QQ1ABC/C") << "QQ1ABC/C" << CtyStatus::NoEntity << "" << "" << 0 << 0 << "" << 0.0 << 0.0 << 0.0 << "";
    QTest::newRow("QQ1ABC") << "QQ1ABC" << CtyStatus::NoEntity << "" << "" << 0 << 0 << "" << 0.0 << 0.0 << 0.0 << "";
    QTest::newRow("W1AW//P") << "W1AW//P" << CtyStatus::NotACall << "" << "" << 0 << 0 << "" << 0.0 << 0.0 << 0.0 << "";
    QTest::newRow("ligature ff") << "\uFB00" "1ABC" << CtyStatus::NotACall << "" << "" << 0 << 0 << "" << 0.0 << 0.0 << 0.0 << "";
    QTest::newRow("W1A?") << "W1A?" << CtyStatus::NotACall << "" << "" << 0 << 0 << "" << 0.0 << 0.0 << 0.0 << "";
    QTest::newRow("three places") << "VP8/G4ABC/KH6" << CtyStatus::NotACall << "" << "" << 0 << 0 << "" << 0.0 << 0.0 << 0.0 << "";
}

// The calls of the table above whose call area has its own row in the
// built-in directory: the window and qrb, which read that directory too,
// take the row's position and offset there (the country file alone gives
// the entity's).
struct CallAreaPosition {
    QString area, place;
    double latitude, longitude, offset;
};
inline std::optional<CallAreaPosition> call_area_of(const QString &call)
{
    if (call == u"VK6ABC")
        return CallAreaPosition{QStringLiteral("VK6"), QStringLiteral("Perth"), -31.95, 115.85, 8.0};
    if (call == u"W1AW/VE3")
        return CallAreaPosition{QStringLiteral("VE3"), QStringLiteral("Ontario"), 43.65, -79.38, -5.0};
    return std::nullopt;
}
