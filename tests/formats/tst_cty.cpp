// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory/builtin_directory.h"
#include "formats/cty.h"
#include "support/cty_calls.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <cctype>
#include <sys/stat.h>

using namespace quarbel;
using namespace Qt::StringLiterals;

namespace {
// The path the tests load or read directly, and the second of the two locations that
// choosing_the_file() expects, after the user's own copy.
const QString kSystemFile = kSystemCountryFilePath;

// Two entities in the file's own signs (west positive, UTC minus local).
const QByteArray kSmall =
    "Alpha Land:               14:  28:  EU:   51.00:   -10.00:    -1.0:  AA:\n"
    "    AA,AB(15)[29],AC<-12.50/45.25>,AD{AS}~-5.5~,=AA1X/P,=AB2Y(3)[6],\n"
    "    =DUP1;\n"
    "Beta Isle:                31:  61:  OC:   21.12:   157.48:    10.0:  *BB:\n"
    "    BB,=DUP1,AA9;\n"
    "Gamma:                    05:  08:  NA:   37.60:    91.87:     5.0:  GG:\n"
    "    GG,AB,=DUP1;\n";
}

// The country file reader and the callsign rules, against the file that
// Debian ships and against small damaged files.
class TestCty : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase() before the other slots and runs none of them when it fails, so
    // the tests below can dereference m_file without a check of their own. A slot ending in _data
    // fills the rows for the slot of the same name.
    void initTestCase();
    void calls_data();
    void calls();
    void rows_data();
    void rows();
    void call_areas_data();
    void call_areas();
    void call_areas_of_the_directory();
    void overrides_and_duplicates();
    void encodings_data();
    void encodings();
    void both_readings_agree_data();
    void both_readings_agree();
    void damaged_data();
    void damaged();
    void truncated_system_file_data();
    void truncated_system_file();
    void garbage();
    void oversized_and_odd_paths();
    void choosing_the_file();

private:
    // Loaded once by initTestCase() and shared by the tests after it. A test that changes a
    // setting, such as use_call_areas(), does so on a copy and leaves this one as it was loaded.
    std::optional<CountryFile> m_file;
};

void TestCty::initTestCase()
{
    QVERIFY2(QFile::exists(kSystemFile), "the hamradio-files package is needed");
    QString error;
    m_file = CountryFile::load(kSystemFile, &error);
    QVERIFY2(m_file, qPrintable(error));
    QVERIFY(error.isEmpty());
    // A lower bound and not an exact count, so a newer edition of the package's file with a few
    // more or fewer entities still passes.
    QVERIFY(m_file->entity_count() > 300);
}

void TestCty::calls_data()
{
    // The rows must bring the columns that calls() fetches by name, with the same types: QFETCH
    // stops the run on a missing column or another type.
    add_cty_call_rows();
}

// Looks up one call in the system file and compares the whole place with the row. The expected
// numbers are in the program's signs (north and east positive, hours ahead of UTC positive), not
// in the file's.
void TestCty::calls()
{
    QFETCH(QString, call);
    QFETCH(CtyStatus, status);
    const CtyLookup result = m_file->lookup(call);
    QCOMPARE(result.status, status);
    // A call without a place has no further columns to compare. It must still yield some text for
    // the user, whatever its wording.
    if (status != CtyStatus::Found) {
        QVERIFY(!describe_failure(result, call).isEmpty());
        return;
    }
    QFETCH(QString, name);
    QFETCH(QString, prefix);
    QFETCH(int, cq);
    QFETCH(int, itu);
    QFETCH(QString, continent);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, offset);
    QFETCH(QString, matched);
    QCOMPARE(result.place.name, name);
    QCOMPARE(result.place.prefix, prefix);
    QCOMPARE(result.place.cq_zone, cq);
    QCOMPARE(result.place.itu_zone, itu);
    QCOMPARE(result.place.continent, continent);
    // The numbers come from the same decimal text: equal, not merely close.
    QVERIFY2(result.place.latitude == latitude, qPrintable(QString::number(result.place.latitude)));
    QVERIFY2(result.place.longitude == longitude, qPrintable(QString::number(result.place.longitude)));
    QVERIFY2(result.place.utc_offset == offset, qPrintable(QString::number(result.place.utc_offset)));
    QCOMPARE(result.matched, matched);
    // The expected flag is derived from the prefix instead of a column of its own: these three
    // must come back with dxcc false, any other with true. A new row in the shared table for
    // another such prefix needs an entry here as well.
    QCOMPARE(result.place.dxcc, !(prefix == u"GM/s" || prefix == u"4U1V" || prefix == u"IT9"));
}

void TestCty::rows_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("row");
    // The five fields are prefix, name with continent, latitude, longitude and UTC offset, parted
    // by TABs. Numbers are shown without a sign, the letter carries it: a longitude of -157.48
    // becomes 157.48W.
    QTest::newRow("west, behind UTC") << "KH6/W1AW" << "KH6\tHawaii (OC)\t21.12N\t157.48W\tUTC-10";
    QTest::newRow("south, east") << "VK6ABC" << "VK\tAustralia (OC)\t23.7S\t132.33E\tUTC+10";
    // An offset of 5.75 hours is written as hours and minutes, 5h45; a whole number of hours has
    // no minutes part.
    QTest::newRow("quarter hour") << "9N1AA" << "9N\tNepal (AS)\t27.7N\t85.33E\tUTC+5h45";
    // The offset is taken as given and not worked out from the longitude: 176.48 west goes with a
    // time ahead of UTC.
    QTest::newRow("west of the date line") << "ZL7ABC" << "ZL7\tChatham Islands (OC)\t43.85S\t176.48W\tUTC+12h45";
    // A zero counts as the positive side, hence 0E and UTC+0.
    QTest::newRow("pole, zero") << "KC4AAA" << "CE9\tAntarctica (SA)\t90S\t0E\tUTC+0";
    QTest::newRow("half hour behind") << "FO/F1ABC" << "FO\tFrench Polynesia (OC)\t17.65S\t149.4W\tUTC-10";
}

void TestCty::rows()
{
    QFETCH(QString, call);
    QFETCH(QString, row);
    const CtyLookup result = m_file->lookup(call);
    QCOMPARE(result.status, CtyStatus::Found);
    QCOMPARE(cty_dx_row(result.place), row);
}

void TestCty::call_areas_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("entity");     // as shown
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("offset");      // the area row's first one, else the file's
    QTest::addColumn<QString>("utc");        // as the DX fields show it
    // The call's own prefix names a call-area row of its entity.
    QTest::newRow("VK6ABC") << "VK6ABC" << "Australia (VK6, Perth)" << -31.95 << 115.85 << 8.0 << "UTC+8";
    // The lone digit after the slash replaces the call's own area digit: VK2 becomes VK6, and the
    // answer is that of VK6ABC.
    QTest::newRow("area after the slash") << "VK2ABC/6" << "Australia (VK6, Perth)" << -31.95 << 115.85 << 8.0 << "UTC+8";
    QTest::newRow("location before") << "VK6/DL1ABC" << "Australia (VK6, Perth)" << -31.95 << 115.85 << 8.0 << "UTC+8";
    QTest::newRow("location after, lower case") << "dl1abc/vk6" << "Australia (VK6, Perth)" << -31.95 << 115.85 << 8.0 << "UTC+8";
    QTest::newRow("with a mark") << "VK6ABC/P" << "Australia (VK6, Perth)" << -31.95 << 115.85 << 8.0 << "UTC+8";
    // Two offsets in the directory's text: the number compared is the first one, -5.0, while the
    // shown text keeps the directory's wording, -5/-6*, as it stands.
    QTest::newRow("W1AW/VE3") << "W1AW/VE3" << "Canada (VE3, Ontario)" << 43.65 << -79.38 << -5.0 << "UTC-5/-6*";
    QTest::newRow("VE7ABC") << "VE7ABC" << "Canada (VE7, Columbia)" << 48.43 << -123.37 << -7.0 << "UTC-7/-8*";
    QTest::newRow("VY2ABC, two words") << "VY2ABC" << "Canada (VY2, Prince Edward)" << 46.24 << -63.13 << -4.0 << "UTC-4*";
    // The entity's own position stays.
    QTest::newRow("USA: the area is no place") << "K2ABC" << "United States of America (K)" << 37.60 << -91.87 << -5.0 << "UTC-5";
    QTest::newRow("UA9: two rows, Novosibirsk and Omsk") << "UA9ABC" << "Asiatic Russia (UA9)" << 55.88 << 84.08 << 7.0 << "UTC+7";
    QTest::newRow("UA1: the row of another entity") << "UA1ABC" << "European Russia (UA)" << 53.65 << 41.37 << 4.0 << "UTC+4";
    QTest::newRow("UA2: the entity's own row") << "UA2ABC" << "Kaliningrad (UA2)" << 54.72 << 20.52 << 3.0 << "UTC+3";
    QTest::newRow("KG4ABC: the row is Guantanamo") << "KG4ABC" << "United States of America (K)" << 37.60 << -91.87 << -5.0 << "UTC-5";
    QTest::newRow("no row VK9") << "VK9XX" << "Christmas Island (VK9X)" << -10.48 << 105.63 << 7.0 << "UTC+7";
    QTest::newRow("exact call") << "4U1UN" << "United Nations HQ (4U1U)" << 40.75 << -73.97 << -5.0 << "UTC-5";
    QTest::newRow("no area digit") << "DL1ABC/OE" << "Austria (OE)" << 47.33 << 13.33 << 1.0 << "UTC+1";
}

// With the rows of the built-in directory, a call takes the position of its
// call area's own row where that row belongs to the call's entity, and that
// row's UTC offset; the entity and zones stay the file's.
void TestCty::call_areas()
{
    QFETCH(QString, call);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, offset);
    const CtyLookup plain = m_file->lookup(call);
    QCOMPARE(plain.status, CtyStatus::Found);
    // Before use_call_areas() the lookup knows no areas. This plain result is the reference for
    // the fields that must not change below.
    QCOMPARE(plain.area, QString());

    // The areas go into a copy because m_file is shared: with them set there, the plain lookup of
    // the next row would no longer have an empty area.
    CountryFile file = *m_file;
    const QStringList rows = builtin_directory_rows();
    // Pins the size of the built-in directory. Whoever adds or removes a row there has to change
    // this number, and should look at the expected areas in the next test too.
    QCOMPARE(rows.size(), 542);
    file.use_call_areas(rows);
    const CtyLookup result = file.lookup(call);
    QCOMPARE(result.status, CtyStatus::Found);
    // QTEST compares with the data column of that name, so entity and utc need no QFETCH above.
    QTEST(entity_text(result), "entity");
    QVERIFY2(result.place.latitude == latitude, qPrintable(QString::number(result.place.latitude)));
    QVERIFY2(result.place.longitude == longitude, qPrintable(QString::number(result.place.longitude)));
    QVERIFY2(result.place.utc_offset == offset, qPrintable(QString::number(result.place.utc_offset)));
    QTEST(utc_text(result), "utc");
    // Field 4, counted from 0, is the last of the row, so the row and utc_text() must show the
    // same offset text.
    QCOMPARE(cty_dx_row(result).section(u'\t', 4), utc_text(result));
    QCOMPARE(result.place.name, plain.place.name);
    QCOMPARE(result.place.prefix, plain.place.prefix);
    QCOMPARE(result.place.cq_zone, plain.place.cq_zone);
    QCOMPARE(result.place.itu_zone, plain.place.itu_zone);
    QCOMPARE(result.place.continent, plain.place.continent);
    QCOMPARE(result.matched, plain.matched);
    // The comma in the entity text stands for an area: "Australia (VK6, Perth)" has one, "Asiatic
    // Russia (UA9)" has none. A row for an entity whose own name holds a comma would break this
    // check.
    QCOMPARE(result.area.isEmpty(), !entity_text(result).contains(u','));
}

// Every row of the built-in directory whose prefix ends in its area digit,
// as a call: only the call areas of Australia and Canada are places of
// their own.
void TestCty::call_areas_of_the_directory()
{
    CountryFile file = *m_file;
    const QStringList rows = builtin_directory_rows();
    file.use_call_areas(rows);
    QStringList taken;
    for (const QString &row : rows) {
        const QString prefix = row.section(u'\t', 0, 0);
        // Keeps prefixes that end in a letter and one digit: VK6 passes, K has no digit, and a
        // prefix ending in two digits is skipped. The size test has to come first, as back() and
        // the index size - 2 need characters to be there.
        if (prefix.size() < 2 || !prefix.back().isDigit() || !prefix[prefix.size() - 2].isLetter())
            continue;
        // The letters after the digit make a full call of the prefix, VK6 becoming VK6XYZ, so the
        // area is found by the same route as for a call typed by a user.
        const CtyLookup result = file.lookup(prefix + QStringLiteral("XYZ"));
        if (!result.area.isEmpty())
            taken << result.area + u' ' + result.area_place;
    }
    // The list is neither sorted nor freed of duplicates: it follows the order of the directory's
    // rows, and moving a row there or listing an area twice changes the text.
    QCOMPARE(taken.join(u'|'),
             QStringLiteral("VE1 Nova Scotia|VE2 Quebec|VE3 Ontario|VE4 Manitoba|VE5 Saskatchewan|"
                            "VE6 Alberta|VE7 Columbia|VE8 Northwest|VE9 New Brunswick|"
                            "VK1 Canberra|VK2 Sydney|VK3 Melbourne|VK4 Brisbane|VK5 Adelaide|"
                            "VK6 Perth|VK7 Tasmania|VK8 Darwin|VO1 Newfoundland|VO2 Labrador|"
                            "VY1 Yukon|VY2 Prince Edward"));
}

void TestCty::overrides_and_duplicates()
{
    QString error;
    const auto file = CountryFile::parse(kSmall, QStringLiteral("small"), &error);
    QVERIFY2(file, qPrintable(error));
    QCOMPARE(file->entity_count(), 3);

    // AC<-12.50/45.25> replaces the position alone. The latitude keeps its sign, the longitude
    // changes it to -45.25, and the offset is still Alpha's -1.0, turned into 1.0.
    CtyLookup r = file->lookup(u"AC1Z");
    QCOMPARE(r.status, CtyStatus::Found);
    QCOMPARE(r.place.latitude, -12.5);
    QCOMPARE(r.place.longitude, -45.25);  // the file's east 45.25 is written negative
    QCOMPARE(r.place.utc_offset, 1.0);

    // AD{AS}~-5.5~ replaces continent and offset, the latter turned from -5.5 into 5.5. The
    // latitude stays Alpha's 51.0, so an override leaves the fields it does not name alone.
    r = file->lookup(u"AD1Z");
    QCOMPARE(r.place.continent, QStringLiteral("AS"));
    QCOMPARE(r.place.utc_offset, 5.5);
    QCOMPARE(r.place.latitude, 51.0);

    // Both AB(15)[29] and =AB2Y(3)[6] fit this call. The exact entry wins with its own zones, and
    // matched keeps the '=' that tells it from a prefix.
    r = file->lookup(u"AB2Y");
    QCOMPARE(r.matched, QStringLiteral("=AB2Y"));
    QCOMPARE(r.place.cq_zone, 3);
    QCOMPARE(r.place.itu_zone, 6);
    // AB is listed again under Gamma: the first listing keeps it.
    r = file->lookup(u"AB3Y");
    QCOMPARE(r.place.name, QStringLiteral("Alpha Land"));
    QCOMPARE(r.place.cq_zone, 15);
    QCOMPARE(r.place.itu_zone, 29);
    // DUP1 under Alpha, Beta (marked '*') and Gamma: the marked place wins.
    r = file->lookup(u"DUP1");
    QCOMPARE(r.place.name, QStringLiteral("Beta Isle"));
    QVERIFY(!r.place.dxcc);
    // The '*' before the primary prefix is a mark, not part of it: *BB gives the prefix BB and
    // clears dxcc.
    QCOMPARE(r.place.prefix, QStringLiteral("BB"));
    // The longer prefix of another entity wins over the shorter one.
    QCOMPARE(file->lookup(u"AA9A").place.name, QStringLiteral("Beta Isle"));
    // An exact entry must equal the whole call, with its slash part. Without the /P the call falls
    // back to the prefix AA.
    QCOMPARE(file->lookup(u"AA1X/P").matched, QStringLiteral("=AA1X/P"));
    QCOMPARE(file->lookup(u"AA1X").matched, QStringLiteral("AA"));

    // An item cut by a line end, and spaces inside items.
    const auto split = CountryFile::parse("Alpha:  14:  28:  EU:   51.00:   -10.00:    -1.0:  AA:\n"
                                          "    AA,A\n    B (15) [29],= C C1,\n    AD\n;\n",
                                          QStringLiteral("split"), &error);
    QVERIFY2(split, qPrintable(error));
    // White space is dropped even within a key: A, a line end and "B (15) [29]" read as
    // AB(15)[29], and "= C C1" as =CC1. AD is still taken although its ';' stands alone on the
    // next line.
    QCOMPARE(split->lookup(u"AB1").matched, QStringLiteral("AB"));
    QCOMPARE(split->lookup(u"AB1").place.cq_zone, 15);
    QCOMPARE(split->lookup(u"AB1").place.itu_zone, 29);
    QCOMPARE(split->lookup(u"CC1").matched, QStringLiteral("=CC1"));
    QCOMPARE(split->lookup(u"AD1").matched, QStringLiteral("AD"));
    QCOMPARE(split->lookup(u"AA1").matched, QStringLiteral("AA"));

    // CR LF line ends read the same.
    QByteArray crlf = kSmall;
    crlf.replace("\n", "\r\n");
    const auto again = CountryFile::parse(crlf, QStringLiteral("small"), &error);
    QVERIFY2(again, qPrintable(error));
    // AC1Z is compared because it carries an override: the whole place, position included, has to
    // survive the added CR characters.
    QCOMPARE(again->lookup(u"AC1Z").place, file->lookup(u"AC1Z").place);
}

void TestCty::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    // Everything after the entity's name, in plain ASCII. The rows differ in the name and its
    // encoding alone, so a wrong name points to the decoding.
    const QByteArray rest = ":  14:  28:  EU:   51.00:   -10.00:    -1.0:  AA:\n    AA;\n";
    QTest::newRow("ASCII") << "Cote d'Ivoire" + rest << "Cote d'Ivoire";
    QTest::newRow("UTF-8") << "C\xC3\xB4te d\xE2\x80\x99Ivoire" + rest << u"C\u00F4te d\u2019Ivoire"_s;
    // Made on a Windows machine: 0x80..0x9F are Windows-1252's letters and
    // signs, not control characters.
    QTest::newRow("Windows-1252") << "C\xF4te d\x92Ivoire \x96 \x8Aibenik \x80" + rest
                                  << u"C\u00F4te d\u2019Ivoire \u2013 \u0160ibenik \u20AC"_s;
    // The literal is split after the mark because C is a hex digit: written in one piece, the
    // escape \xBF would swallow it. The expected name starts with C, so the mark must not end up
    // in the text.
    QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF" "C\xC3\xB4te" + rest << u"C\u00F4te"_s;
    QStringEncoder utf16(QStringConverter::Utf16LE);
    // An encoder for Utf16LE writes no mark by default, so the next line puts FF FE in front. Each
    // ASCII character here brings a zero byte, which is part of the encoding and must not be
    // refused as a control character.
    const QByteArray wide = utf16.encode(u"C\u00F4te"_s + QString::fromLatin1(rest));
    QTest::newRow("UTF-16 LE with its mark") << "\xFF\xFE" + wide
        << u"C\u00F4te"_s;
}

// The file is decoded as every text file of the program: by its mark, else
// as UTF-8 when it is valid UTF-8, else as Windows-1252.
void TestCty::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cty.dat"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
    // The bytes have to be on disk before load() opens the same path below.
    f.close();
    QString error;
    // The same bytes are read once from memory and once from the file, and both must decode to the
    // same name. The latitude shows that the fields after the name were still parted correctly.
    for (const auto &file : {CountryFile::parse(bytes, QStringLiteral("f"), &error), CountryFile::load(path, &error)}) {
        QVERIFY2(file, qPrintable(error));
        const CtyLookup found = file->lookup(u"AA1A");
        QCOMPARE(found.status, CtyStatus::Found);
        QCOMPARE(found.place.name, name);
        QCOMPARE(found.place.latitude, 51.0);
    }
}

void TestCty::both_readings_agree_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QFile system(kSystemFile);
    QVERIFY(system.open(QIODevice::ReadOnly));
    QTest::newRow("the system file") << system.readAll();
    // The forms at the edges of the quick reading of an item: keys of 15,
    // 16 and 17 characters, zones at and past their ranges, two zones of
    // one kind, zones after other overrides, a zone cut by the line end,
    // and items within the file's last 32 bytes.
    QTest::newRow("edge forms")
        << QByteArray("Edge:  14:  28:  EU:  10.00:  -20.00:  -1.0:  EE:\n"
                      "    ABCDEFGHIJKLMNO,ABCDEFGHIJKLMNOP(3),=ABCDEFGHIJKLMNOPQ[4],EE(40)[90],\n"
                      "    EF(5)(6),EG[5](7)[8],EH(05)[09],EI(3)<1.5/2.5>[7],EJ(2)\n"
                      "    [3],=EK1A/P(1)[1],EL{AS}(9);\n"
                      "Last:  5:  8:  NA:  1.0:  1.0:  0.0:  LL:\n    LL(4),LM[6],=LN1X(7)[9];\n");
}

// A file of ASCII is read from its bytes, most items by a quick path; any
// other from its decoded text by the general one. One character outside
// ASCII (in a name of its own) sends the same items down the other path:
// every key of the file must then give the same answer.
void TestCty::both_readings_agree()
{
    QFETCH(QByteArray, bytes);
    // Appending works because each row's bytes end with a closed list, ";\n". The added entity
    // uses a prefix of its own, so it takes no key away from the others and the count grows by
    // exactly one.
    const QByteArray wide = bytes + "Z\xC3\xA9:  1:  1:  AF:  1.0:  1.0:  0.0:  QQ9QQ:\n    QQ9QQ;\n";
    QString error;
    const auto quick = CountryFile::parse(bytes, u"ascii"_s, &error);
    QVERIFY2(quick, qPrintable(error));
    const auto general = CountryFile::parse(wide, u"utf8"_s, &error);
    QVERIFY2(general, qPrintable(error));
    QCOMPARE(general->entity_count(), quick->entity_count() + 1);
    QCOMPARE(general->lookup(u"QQ9QQ").place.name, u"Z\u00E9"_s);
    QStringList keys;
    // Collects the keys with a simple scan of its own instead of the parser's. A piece that is
    // wrongly taken as a key does no harm, since both files are asked the same question.
    for (const QByteArray &piece : bytes.split('\n')) {
        if (piece.endsWith(':'))
            continue;  // an entity line
        for (QByteArray key : piece.split(',')) {
            key = key.trimmed();
            // The key: the call characters after any '='.
            const qsizetype k = key.startsWith('=') ? 1 : 0;
            qsizetype stop = k;
            // The cast to uchar is needed because isupper() and isdigit() are undefined for
            // negative values, which a char above 127 can be. For "=EK1A/P(1)[1]" the scan starts
            // at 1 and stops at '(', leaving EK1A/P.
            while (stop < key.size() && (std::isupper(uchar(key[stop])) || std::isdigit(uchar(key[stop])) || key[stop] == '/'))
                ++stop;
            // A piece without a key, such as the "[3]" cut off from EJ or the empty one after the
            // last line end, adds nothing.
            if (stop > k)
                keys << QString::fromLatin1(key.mid(k, stop - k));
        }
    }
    // Without keys the loop below would pass without comparing anything. The edge forms give 14.
    QVERIFY2(keys.size() > 5, qPrintable(keys.join(u' ')));
    for (const QString &key : std::as_const(keys)) {
        // A key used as a call need not be found: equal failures count as agreement, and so does
        // the same wrong answer from both. The right answers are checked by the other tests.
        const CtyLookup a = quick->lookup(key), b = general->lookup(key);
        QVERIFY2(a.status == b.status && a.matched == b.matched && a.place == b.place,
                 qPrintable(u"%1: %2 %3 [%4] [%5] against %6 %7 [%8] [%9]"_s.arg(key, a.matched, a.place.name)
                                .arg(a.place.cq_zone).arg(a.place.itu_zone)
                                .arg(b.matched, b.place.name).arg(b.place.cq_zone).arg(b.place.itu_zone)));
    }
}

void TestCty::damaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    const QByteArray head = "Alpha:  14:  28:  EU:   51.00:   -10.00:    -1.0:  AA:\n";
    QTest::newRow("empty") << QByteArray() << "f: holds no entity";
    QTest::newRow("blank lines") << QByteArray("\n  \n\n") << "f: holds no entity";
    // The message names the line where the entity starts, not the end of the file where the
    // missing ';' is noticed.
    QTest::newRow("no semicolon") << head + "    AA,AB,\n    AC,\n"
                                  << "f: ends inside the list of \"Alpha\" (line 1): no ';'";
    QTest::newRow("cut in the entity line") << head + "    AA;\nBeta:  14:  28:  EU:   51"
        << "f, line 3: not an entity line (name, CQ zone, ITU zone, continent, latitude, "
           "longitude, UTC offset, prefix, each ending in ':')";
    QTest::newRow("CQ zone 41") << QByteArray("A:  41:  28:  EU:  1:  2:  0:  AA:\n AA;")
                                << "f, line 1: the CQ zone is not a number from 1 to 40";
    QTest::newRow("ITU zone 0") << QByteArray("A:  14:  0:  EU:  1:  2:  0:  AA:\n AA;")
                                << "f, line 1: the ITU zone is not a number from 1 to 90";
    QTest::newRow("continent") << QByteArray("A:  14:  28:  XX:  1:  2:  0:  AA:\n AA;")
                               << "f, line 1: unknown continent \"XX\"";
    QTest::newRow("latitude 91") << QByteArray("A:  14:  28:  EU:  91:  2:  0:  AA:\n AA;")
                                 << "f, line 1: the latitude is not a number from -90 to 90";
    // The word nan reads as a number for many parsers, and each comparison with it is false, so a
    // test for "below -180 or above 180" alone would let it through.
    QTest::newRow("longitude nan") << QByteArray("A:  14:  28:  EU:  1:  nan:  0:  AA:\n AA;")
                                   << "f, line 1: the longitude is not a number from -180 to 180";
    QTest::newRow("offset 30") << QByteArray("A:  14:  28:  EU:  1:  2:  30:  AA:\n AA;")
                               << "f, line 1: the UTC offset is not a number of hours";
    // With the '*' taken off as a mark nothing is left of the prefix.
    QTest::newRow("no prefix") << QByteArray("A:  14:  28:  EU:  1:  2:  0:  *:\n AA;")
                               << "f, line 1: no primary prefix";
    QTest::newRow("TAB in the prefix") << QByteArray("A:  14:  28:  EU:  1:  2:  0:  A\tB:\n AA;")
                                       << "f, line 1: the primary prefix \"A\tB\" holds '\t'";
    QTest::newRow("bad override") << head + "    AA,\n    AB(x);\n"
                                  << "f, line 3: \"AB(x)\": the CQ zone is not a number from 1 to 40";
    QTest::newRow("open position") << head + "    AA<1.0/2.0;\n"
                                   << "f, line 2: \"AA<1.0/2.0\": '<' is not closed";
    QTest::newRow("position without slash") << head + "    AA<1.0>;\n"
        << "f, line 2: \"AA<1.0>\": the position is not latitude/longitude in degrees";
    QTest::newRow("lower case") << head + "    aa;\n" << "f, line 2: \"aa\": no prefix or call";
    QTest::newRow("stray character") << head + "    AA#;\n" << "f, line 2: \"AA#\": unexpected character '#'";
    QTest::newRow("after semicolon") << head + "    AA; AB\n" << "f, line 2: text after the ';' that ends a list";
    // The length is given because the literal holds a NUL, where the constructor would otherwise
    // stop: 4 spaces, AA, NUL, ';' and the line end make 9 bytes.
    QTest::newRow("NUL") << head + QByteArray("    AA\0;\n", 9) << "f, line 2: a control character: not a country file";
}

void TestCty::damaged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QString message;
    QVERIFY(!CountryFile::parse(bytes, QStringLiteral("f"), &message));
    // The whole message is compared, name and line number included, so any change of wording in
    // the reader has to be made in the rows above as well.
    QCOMPARE(message, error);
}

void TestCty::truncated_system_file_data()
{
    QTest::addColumn<int>("percent");
    for (int p : {1, 13, 50, 77, 99})
        QTest::addRow("%d%%", p) << p;
}

void TestCty::truncated_system_file()
{
    QFETCH(int, percent);
    QFile source(kSystemFile);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    QVERIFY(whole.endsWith(";\n"));
    QVERIFY(CountryFile::parse(whole, QStringLiteral("cty.dat"), nullptr));
    // Multiplied before the division, as integers: 13 percent of 1000 bytes is 130, while percent
    // / 100 on its own would be 0 for every row.
    const QByteArray cut = whole.left(whole.size() * percent / 100);
    // A cut right after a ';' would leave a shorter but complete file that parses. This check
    // fails the test with a clear cause if another edition of the file happens to put a ';' at one
    // of these points.
    QVERIFY(!cut.trimmed().endsWith(';'));
    QString message;
    QVERIFY(!CountryFile::parse(cut, QStringLiteral("cty.dat"), &message));
    QVERIFY2(message.startsWith(u"cty.dat"), qPrintable(message));
    // Two messages are possible, as the cut may fall within a list of calls or within an entity
    // line, depending on the edition installed.
    QVERIFY2(message.contains(u"no ';'") || message.contains(u"not an entity line"), qPrintable(message));
}

void TestCty::garbage()
{
    // A fixed seed gives the same bytes in every run, so a failure here can be repeated.
    QRandomGenerator random(1234);
    QByteArray noise(200000, Qt::Uninitialized);
    for (char &c : noise)
        c = char(random.bounded(256));
    QString message;
    QVERIFY(!CountryFile::parse(noise, QStringLiteral("g"), &message));
    QCOMPARE(message.left(9), QStringLiteral("g, line 1"));

    // Text that is no country file.
    QVERIFY(!CountryFile::parse("Hello: world\nthis is: no list; at all\n", QStringLiteral("g"), &message));
    QVERIFY2(message.startsWith(u"g, line 1: not an entity line"), qPrintable(message));
    // Only colons and semicolons.
    QVERIFY(!CountryFile::parse(QByteArray(100000, ':') + QByteArray(100000, ';'), QStringLiteral("g"), &message));
    QVERIFY2(message.startsWith(u"g, line 1: not an entity line"), qPrintable(message));
}

void TestCty::oversized_and_odd_paths()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // 50 MB, sparse: refused by its size, before a byte of it is read.
    const QString big = dir.filePath(QStringLiteral("cty.dat"));
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Growing the file without writing leaves a hole, so the 50 MB take next to no room in the
        // temporary directory.
        QVERIFY(f.resize(50LL * 1000 * 1000));
    }
    QString message;
    QVERIFY(!CountryFile::load(big, &message));
    QCOMPARE(message, big + QStringLiteral(": 50000000 bytes, more than the 4 MiB a country file can be"));

    // The same limit for content handed over directly.
    QByteArray bytes(kCtyFileLimit + 1, ' ');
    // One byte above the limit, the smallest size that must be refused. The blanks would otherwise
    // end in "holds no entity", so the message shows that the size is checked first.
    QVERIFY(!CountryFile::parse(bytes, QStringLiteral("b"), &message));
    QCOMPARE(message, QStringLiteral("b: more than the 4 MiB a country file can be"));

    const QString missing = dir.filePath(QStringLiteral("none.dat"));
    QVERIFY(!CountryFile::load(missing, &message));
    QCOMPARE(message, missing + QStringLiteral(": No such file or directory"));

    QVERIFY(!CountryFile::load(dir.path(), &message));
    QCOMPARE(message, dir.path() + QStringLiteral(": not a regular file"));

    // A pipe nobody writes to must not hold the reader up.
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // Opening a pipe for reading normally waits for a writer, so a reader that simply opened it
    // would hang this test instead of failing it.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!CountryFile::load(fifo, &message));
    QCOMPARE(message, fifo + QStringLiteral(": not a regular file"));
}

void TestCty::choosing_the_file()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Has to be set before country_file_locations() is called. It also keeps a country file in the
    // home directory of whoever runs the test out of the result.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    const QString user = dir.filePath(QStringLiteral("Quarbel/cty.dat"));
    QCOMPARE(country_file_locations(), QStringList({user, kSystemFile}));

    // No user copy: the system's file.
    CountryFileChoice choice = choose_country_file(country_file_locations());
    QCOMPARE(choice.path, kSystemFile);
    QVERIFY2(choice.file, qPrintable(choice.error));

    // A user copy is preferred.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Quarbel"))));
    // This object is opened three times below and closed each time before the choice, so that the
    // choice finds the finished content on disk.
    QFile f(user);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kSmall);
    f.close();
    choice = choose_country_file(country_file_locations());
    QCOMPARE(choice.path, user);
    QVERIFY2(choice.file, qPrintable(choice.error));
    QCOMPARE(choice.file->lookup(u"GG1A").place.name, QStringLiteral("Gamma"));

    // A damaged user copy is refused, not passed over for the system's.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("Alpha:  14:  28:  EU:   51.00:   -10.00:    -1.0:  AA:\n  AA,AB\n");
    f.close();
    choice = choose_country_file(country_file_locations());
    // The path is set although no file came out of it: that tells a damaged copy from the case
    // below where nothing exists and the path is empty.
    QCOMPARE(choice.path, user);
    QVERIFY(!choice.file);
    QCOMPARE(choice.error, user + QStringLiteral(": ends inside the list of \"Alpha\" (line 1): no ';'"));

    const QString a = dir.filePath(QStringLiteral("a.dat")), b = dir.filePath(QStringLiteral("b.dat"));
    choice = choose_country_file({a, b});
    QVERIFY(!choice.file);
    QVERIFY(choice.path.isEmpty());
    QCOMPARE(choice.error, QStringLiteral("no country file: none of %1, %2 exists").arg(a, b));

    // Each choice reads the file as it is now: a copy mended since is taken.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(kSmall);
    f.close();
    choice = choose_country_file({user});
    QVERIFY2(choice.file, qPrintable(choice.error));
    QCOMPARE(choice.file->lookup(u"GG1A").place.name, QStringLiteral("Gamma"));
}

// Runs the tests with a QCoreApplication, without a display. The include after it is needed
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCty)
#include "tst_cty.moc"
