// SPDX-License-Identifier: GPL-3.0-or-later
// The directory line reader: the fields of a row, and the step a malformed
// line stops at (what was read before it has been applied to the DX
// station when the line was picked).

#include "formats/dx_line.h"

#include <QtTest>

using namespace quarbel;

// Runs read_dx_line over tables of TAB-separated rows and checks the fields it fills and the step
// it reports in stopped_at. Qt Test calls each _data slot first, then the slot of the same name
// once per table row, where QFETCH and QTEST look columns up by name and type. The step enum is
// registered as a metatype because it travels through such a column.
Q_DECLARE_METATYPE(DxLineStep)

class TestDxLine : public QObject {
    Q_OBJECT
private slots:
    void complete_rows_data();
    void complete_rows();
    void malformed_rows_data();
    void malformed_rows();
};

void TestDxLine::complete_rows_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<bool>("north");
    QTest::addColumn<QString>("latitudeText");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<bool>("east");
    QTest::addColumn<QString>("longitudeText");
    QTest::addColumn<QString>("utc");
    // The letter at the end of a coordinate gives the side and the rest the number: "35,83N"
    // becomes 35.83, north true and the text "35,83".
    QTest::newRow("built-in row, comma")
        << "1A\tMalta (Eu)\t35,83N\t14,58E\tUTC+1*" << QChar(u',') << "1A" << "Malta (Eu)" << 35.83 << true
        << "35,83" << 14.58 << true << "14,58" << "UTC+1*";
    // The separator changes only the text: "31.95S" is stored as "31,95", while the value stays
    // 31.95. A row may end after the longitude, which leaves utc empty.
    QTest::newRow("point taken as the comma")
        << "VK6\tPerth\t31.95S\t115.86E" << QChar(u',') << "VK6" << "Perth" << 31.95 << false << "31,95"
        << 115.86 << true << "115,86" << "";
    QTest::newRow("comma taken as the point")
        << "FO\tAustral Is\t23,5S\t150W\tUTC-10" << QChar(u'.') << "FO" << "Austral Is" << 23.5 << false
        << "23.5" << 150.0 << false << "150" << "UTC-10";
    // This shows a cut only while kUtcLength is below 150, the number of letters fed in.
    QTest::newRow("offset cut to its length")
        << "X\tY\t1N\t2E\t" + QString(150, u'u') << QChar(u'.') << "X" << "Y" << 1.0 << true << "1" << 2.0
        << true << "2" << QString(kUtcLength, u'u');
}

void TestDxLine::complete_rows()
{
    QFETCH(QString, line);
    QFETCH(QChar, separator);
    const DxLineReading r = read_dx_line(line, separator);
    QCOMPARE(r.stopped_at, DxLineStep::Complete);
    QVERIFY(r.ok());
    QTEST(r.entry.prefix, "prefix");
    QTEST(r.entry.name, "name");
    // QTEST fetches the column as the type of its first argument, so the cast has to match the
    // double column.
    QTEST(double(r.entry.latitude), "latitude");
    QTEST(r.entry.north, "north");
    QTEST(r.entry.latitude_text, "latitudeText");
    QTEST(double(r.entry.longitude), "longitude");
    QTEST(r.entry.east, "east");
    QTEST(r.entry.longitude_text, "longitudeText");
    QTEST(r.entry.utc, "utc");
}

void TestDxLine::malformed_rows_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<DxLineStep>("step");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("name");
    QTest::newRow("no TAB") << "ABC" << DxLineStep::Prefix << "" << "";
    QTest::newRow("no TAB after the name") << "AB\tName" << DxLineStep::Name << "AB" << "";
    // The latitude needs a TAB behind it, unlike the longitude, which may end the line.
    QTest::newRow("no TAB after the latitude") << "AB\tName\t12N" << DxLineStep::LatitudeToken << "AB"
                                               << "Name";
    QTest::newRow("latitude without side") << "AB\tName\t12\t3E" << DxLineStep::LatitudeSide << "AB"
                                           << "Name";
    // The side is taken before the number is read, so "XN" gets past LatitudeSide and stops at
    // LatitudeNumber.
    QTest::newRow("latitude not a number") << "AB\tName\tXN\t3E" << DxLineStep::LatitudeNumber << "AB"
                                           << "Name";
    QTest::newRow("longitude without side") << "AB\tName\t12N\t3" << DxLineStep::LongitudeSide << "AB"
                                            << "Name";
    // Either mark is accepted alone, but "1,2.3" holds both and is no number.
    QTest::newRow("longitude with both marks") << "AB\tName\t12N\t1,2.3E" << DxLineStep::LongitudeNumber
                                               << "AB" << "Name";
}

void TestDxLine::malformed_rows()
{
    QFETCH(QString, line);
    QFETCH(DxLineStep, step);
    const DxLineReading r = read_dx_line(line, u'.');
    QCOMPARE(r.stopped_at, step);
    QVERIFY(!r.ok());
    QTEST(r.entry.prefix, "prefix");
    QTEST(r.entry.name, "name");
    // Every step before the one it stopped at was passed, none after.
    QVERIFY(step == DxLineStep::Prefix || r.passed(DxLineStep::Prefix));
    // When step is Prefix, the check above holds by its first half and this one demands that not
    // even Prefix was passed.
    QVERIFY(!r.passed(step));
}

QTEST_GUILESS_MAIN(TestDxLine)
#include "tst_dx_line.moc"
