// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory/builtin_directory.h"
#include "formats/dx_line.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <random>

using namespace quarbel;

// The built-in directory as stored in the program's resources, and the
// ordering and prefix rules over plain rows.
class TestDirectory : public QObject {
    Q_OBJECT
private slots:
    void stored_rows_shape();
    void stored_rows_values();
    void rows_beginning_a_text_data();
    void rows_beginning_a_text();
    void telling_rows_data();
    void telling_rows();
    void every_stored_row_reads_in_range();
    void rerendering_data();
    void rerendering();
    void every_stored_row_rerenders_through_its_value();
    void sorting_data();
    void sorting();
    void prefix_search_rules_data();
    void prefix_search_rules();
    void prefix_search_matches_the_rule_step_by_step();

private:
    static QStringList stored();
};

// The resource file itself, line by line.
QStringList TestDirectory::stored()
{
    QFile file(QStringLiteral(":/dxcc.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The rows a call's area can come from are those of the whole directory
// whose prefix begins the call, in their order.
void TestDirectory::rows_beginning_a_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");  // at least this many: the case is not empty
    QTest::newRow("Australia, call area 6") << QStringLiteral("VK6ABC") << 1;
    QTest::newRow("Canada, call area 9") << QStringLiteral("VE9XYZ") << 1;
    QTest::newRow("USA") << QStringLiteral("W1AW") << 1;
    QTest::newRow("a digit first") << QStringLiteral("3D2AG") << 1;
    QTest::newRow("no prefix begins it") << QStringLiteral("QQ1") << 0;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("lower case is not upper") << QStringLiteral("vk6abc") << 0;
}

void TestDirectory::rows_beginning_a_text()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QStringList expected;
    for (const QString &row : builtin_directory_rows()) {
        const qsizetype tab = row.indexOf(u'\t');
        if (tab > 0 && text.startsWith(QStringView(row).first(tab)))
            expected.append(row);
    }
    QVERIFY(expected.size() >= count);
    if (count == 0)
        QCOMPARE(expected.size(), 0);
    QCOMPARE(builtin_directory_rows_beginning(text), expected);
}

void TestDirectory::stored_rows_shape()
{
    const QStringList rows = stored();
    QCOMPARE(rows.size(), 542);
    QCOMPARE(rows.first(), QStringLiteral("[DXCC]"));
    QCOMPARE(QSet<QString>(rows.begin(), rows.end()).size(), 542);
    // The program reads the same rows in the same order.
    QCOMPARE(builtin_directory_rows(), rows);

    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QString &row = rows[i];
        const QStringList fields = row.split(u'\t');
        QVERIFY2(fields.size() == 5, qPrintable(row));
        QVERIFY2(!fields[0].isEmpty() && fields[0].size() <= 7, qPrintable(row));
        QVERIFY2(!fields[1].isEmpty() && fields[1].size() <= 28, qPrintable(row));
        QVERIFY2(row.size() <= 51, qPrintable(row));
        QVERIFY2(!row.contains(u'\r'), qPrintable(row));
    }
}

void TestDirectory::stored_rows_values()
{
    const QSet<QString> offsets = {
        "UTC-12", "UTC-11", "UTC-10", "UTC-9", "UTC-9h30", "UTC-8", "UTC-8*",
        "UTC-7*", "UTC-7/-8*", "UTC-6", "UTC-6*", "UTC-5", "UTC-5*",
        "UTC-5/-6*", "UTC-5/-8", "UTC-5/-8*", "UTC-4", "UTC-4*", "UTC-4/-8*",
        "UTC-4h30", "UTC-3", "UTC-3*", "UTC-3h30", "UTC-2", "UTC-2/-5*",
        "UTC-1", "UTC-1*", "UTC-1/-4", "UTC+0", "UTC+0*", "UTC+1", "UTC+1*",
        "UTC+2", "UTC+2*", "UTC+3", "UTC+3*", "UTC+3/+12", "UTC+3h30*",
        "UTC+4", "UTC+4*", "UTC+4h30", "UTC+5", "UTC+5/+6", "UTC+5h30",
        "UTC+5h45", "UTC+6", "UTC+6h30", "UTC+7", "UTC+7/+9", "UTC+8",
        "UTC+8/+10*", "UTC+9", "UTC+9h30", "UTC+9h30*", "UTC+10", "UTC+10*",
        "UTC+10/+11", "UTC+10h30*", "UTC+11", "UTC+12", "UTC+12*",
        "UTC+12h45", "UTC+13", "UTC+14",
    };
    QCOMPARE(offsets.size(), 64);
    // The comma as decimal mark, at most two decimals, no trailing zero.
    const QRegularExpression latitude(QStringLiteral("^(0|[1-9][0-9]?)(,[0-9]?[1-9])?[NS]$"));
    const QRegularExpression longitude(QStringLiteral("^(0|[1-9][0-9]{0,2})(,[0-9]?[1-9])?[EW]$"));

    QSet<QString> used;
    const QStringList rows = stored();
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList f = rows[i].split(u'\t');
        QVERIFY2(latitude.match(f[2]).hasMatch(), qPrintable(rows[i]));
        QVERIFY2(longitude.match(f[3]).hasMatch(), qPrintable(rows[i]));
        QVERIFY2(*parse_decimal(QStringView(f[2]).chopped(1), u',') <= 81, qPrintable(rows[i]));
        QVERIFY2(*parse_decimal(QStringView(f[3]).chopped(1), u',') <= 178.42L, qPrintable(rows[i]));
        QVERIFY2(offsets.contains(f[4]), qPrintable(rows[i]));
        used.insert(f[4]);
    }
    QCOMPARE(used, offsets);
}

void TestDirectory::telling_rows_data()
{
    QTest::addColumn<QString>("row");
    const char *const rows[] = {
        "1A\tMalta (Eu)\t35,83N\t14,58E\tUTC+1*",
        "1S\tSpratley (As)\t10N\t114E\tUTC+8",
        "3DA-3DM\tSwaziland (Af)\t26,5S\t31,5E\tUTC+2",
        "4U\tITU Geneva (Eu)\t46,25N\t6,17E\tUTC+1*",
        "4U\tUN Headquaters (NAm)\t40,7N\t73,8W\tUTC-5*",
        "8J\tAntartica @Japan\t67S\t112E\tUTC+7",
        "9N\tNepal (As)\t28N\t84E\tUTC+5h45",
        "AH6-7\tHawaï (Oc)\t20N\t157,75W\tUTC-10",
        "CY-CZ\tCanada (NAm)\t51N\t85W\tUTC-4/-8*",
        "FO/A\tAustral Is(Oc)\t23S\t150W\tUTC-10",
        "FT.W\tCrozet (Af)\t46S\t52E\tUTC+4",
        "PJ2,4,9\tBonaire & Curacao (NAm)\t12,17N\t68,25W\tUTC-4",
        "RA-RZ\tRussia (Eu+As)\t56N\t37E\tUTC+3/+12",
        "YV-YY\tVenezuela (SAm)\t8N\t66W\tUTC-4h30",
        "ZL7\tChatham (Oc)\t43,92S\t176,5W\tUTC+12h45",
        "ZS7\tS.A. Antartica\t71S\t5W\tUTC+0",
    };
    for (const char *row : rows)
        QTest::newRow(row) << QString::fromUtf8(row);
}

void TestDirectory::telling_rows()
{
    QFETCH(QString, row);
    QVERIFY(stored().contains(row));
}

void TestDirectory::every_stored_row_reads_in_range()
{
    const QStringList rows = stored();
    for (qsizetype i = 1; i < rows.size(); ++i) {
        for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
            const DxLineReading r = read_dx_line(rows[i], separator);
            QVERIFY2(r.ok(), qPrintable(rows[i]));
            Coordinates c;
            c.latitude = r.entry.latitude;
            c.north = r.entry.north;
            c.longitude = r.entry.longitude;
            c.east = r.entry.east;
            QVERIFY2(locator_range_ok(c), qPrintable(rows[i]));
            QCOMPARE(r.entry.utc, rows[i].section(u'\t', 4));
        }
    }
}

void TestDirectory::rerendering_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("expected");  // for a point separator
    auto row = [](const char *lat, const char *lon) {
        return QStringLiteral("X\tName\t") + QLatin1String(lat) + u'\t' + QLatin1String(lon)
               + QStringLiteral("\tUTC+1");
    };
    QTest::newRow("stored form") << row("35,83N", "114E") << row("35.83N", "114E");
    QTest::newRow("zero") << row("0N", "0,5W") << row("0N", "0.5W");
    // Forms the number writes otherwise: each guards the shortcut.
    QTest::newRow("trailing zero") << row("35,80N", "14,50E") << row("35.8N", "14.5E");
    QTest::newRow("leading zero") << row("035,8S", "00E") << row("35.8S", "0E");
    QTest::newRow("letter first") << row("N35,8", "W2") << row("35.8N", "2W");
    QTest::newRow("below 0.0001") << row("0,00001N", "0,0001E") << row("1E-05N", "0.0001E");
    QTest::newRow("beyond 15 digits") << row("12,3456789012345678N", "1,123456789012E")
                                      << row("12.3456789012346N", "1.123456789012E");
    QTest::newRow("not a number") << row("abN", "1,2,3E") << row("abN", "1,2,3E");
    QTest::newRow("three fields") << QStringLiteral("X\tName\t35,83N")
                                  << QStringLiteral("X\tName\t35,83N");
}

void TestDirectory::rerendering()
{
    QFETCH(QString, row);
    QFETCH(QString, expected);
    QCOMPARE(rerender_builtin_row(row, u'.'), expected);
}

// Every row as it would come through reading and formatting its two numbers.
void TestDirectory::every_stored_row_rerenders_through_its_value()
{
    const QStringList rows = stored();
    QCOMPARE(rows.size(), 542);
    auto through_value = [](QStringView token, QChar separator) {
        const QString number = token.chopped(1).toString();
        const std::optional<long double> value = parse_decimal(number, u',');
        return value ? format_general(*value, separator) + token.back() : token.toString();
    };
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList fields = rows[i].split(u'\t');
        QVERIFY2(fields.size() >= 4, qPrintable(rows[i]));
        for (const QChar separator : {QChar(u'.'), QChar(u';')}) {
            QStringList expected = fields;
            expected[2] = through_value(fields[2], separator);
            expected[3] = through_value(fields[3], separator);
            QCOMPARE(rerender_builtin_row(rows[i], separator), expected.join(u'\t'));
        }
    }
}

void TestDirectory::sorting_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("sorted");
    QTest::addColumn<bool>("header");

    QTest::newRow("case ignored, exact text between twins")
        << QStringList{"b\tx", "a\ty", "A\ty", "B\tw"}
        << QStringList{"A\ty", "a\ty", "B\tw", "b\tx"} << false;
    QTest::newRow("marked header on top and unmarked")
        << QStringList{"Z\tz", "!!![Top]", "1\tone"}
        << QStringList{"[Top]", "1\tone", "Z\tz"} << true;
    // Two title lines: the one sorting first is the header; the other keeps
    // its mark.
    QTest::newRow("two titles")
        << QStringList{"!!![B]", "X\tx", "!!![A]"}
        << QStringList{"[A]", "!!![B]", "X\tx"} << true;
    // A row beginning with a blank or a single '!' does not push the header
    // off row 0.
    QTest::newRow("header above blanks and punctuation")
        << QStringList{" lead", "!bang", "\ttab", "!!![H]"}
        << QStringList{"[H]", "\ttab", " lead", "!bang"} << true;
    QTest::newRow("marked row that is no header keeps its mark")
        << QStringList{"b\tx", "!!!note"} << QStringList{"!!!note", "b\tx"} << false;
    QTest::newRow("TAB sorts before other characters of a prefix")
        << QStringList{"FO0\tClipperton", "FO/A\tAustral", "FO\tMarquises", "FO\tFr. Polynesia"}
        << QStringList{"FO\tFr. Polynesia", "FO\tMarquises", "FO/A\tAustral", "FO0\tClipperton"}
        << false;
    QTest::newRow("empty") << QStringList{} << QStringList{} << false;
}

void TestDirectory::sorting()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, sorted);
    QFETCH(bool, header);
    QCOMPARE(sort_directory(rows), header);
    QCOMPARE(rows, sorted);
}

void TestDirectory::prefix_search_rules_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");

    const QStringList personal{"[Mine]", "AC\tupper", "AD\tupper", "B\tb", "bc\tlower"};
    QTest::newRow("typed lower case finds upper") << personal << "ad" << 2;
    // Row prefixes are compared as stored: "bc" never matches a typed "bc".
    QTest::newRow("lower-case prefix in a row") << personal << "bc" << 3;
    QTest::newRow("past the last upper-case prefix") << personal << "ZZ" << 3;
    QTest::newRow("before every prefix lands on the header") << personal << "!" << 0;
    QTest::newRow("empty list") << QStringList{} << "A" << 0;
    QTest::newRow("rows without TAB are skipped")
        << QStringList{"no tab", "K\tk", "K1 no tab", "K2\tk2"} << "K2" << 3;
    QTest::newRow("non-ASCII letters are not upper-cased")
        << QStringList{"É\te", "é\te"} << QString::fromUtf8("é") << 1;
}

void TestDirectory::prefix_search_rules()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, typed);
    QFETCH(int, row);
    QCOMPARE(prefix_search(rows, typed), qsizetype(row));
}

namespace {

// The search rule read literally: for every typed position, scan again from
// the candidate. Slow (it reads the rows again for each character), but
// plainly the rule; the program's search must always agree with it.
qsizetype literal_prefix_search(const QStringList &rows, const QString &typed)
{
    QString t = typed;
    for (QChar &c : t)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    qsizetype candidate = 0;
    for (qsizetype k = 1; k <= t.size(); ++k) {
        if (candidate >= rows.size())
            continue;
        for (qsizetype i = candidate; i < rows.size(); ++i) {
            const qsizetype tab = rows[i].indexOf(u'\t');
            if (tab < 0)
                continue;
            const QString p = rows[i].left(tab);
            if (p.size() < k - 1 || p.left(k - 1) != t.left(k - 1))
                break;
            if (p.size() < k)
                continue;
            if (p[k - 1] > t[k - 1])
                break;
            candidate = i;
            if (p[k - 1] == t[k - 1])
                break;
        }
    }
    return candidate;
}

} // namespace

void TestDirectory::prefix_search_matches_the_rule_step_by_step()
{
    // Small alphabets, so that prefixes share long leads, rows lack TABs,
    // prefixes are shorter than the text and letters come in both cases.
    std::mt19937 rng(7);
    const QString letters = QStringLiteral("ABab[");
    auto word = [&](int most) {
        QString w;
        for (int n = int(rng() % (most + 1)); n > 0; --n)
            w.append(letters[rng() % letters.size()]);
        return w;
    };
    int mismatches = 0;
    QString first;
    for (int round = 0; round < 20000; ++round) {
        QStringList rows;
        for (int n = int(rng() % 12); n > 0; --n)
            rows << (rng() % 4 == 0 ? word(4) : word(4) + u'\t' + word(2));
        if (rng() % 2)
            sort_directory(rows);
        const QString typed = word(6);
        const qsizetype expected = literal_prefix_search(rows, typed);
        if (prefix_search(rows, typed) != expected && mismatches++ == 0)
            first = rows.join(u'|') + QStringLiteral(" typed ") + typed;
    }
    QVERIFY2(mismatches == 0, qPrintable(first));
}

QTEST_GUILESS_MAIN(TestDirectory)
#include "tst_directory.moc"
