// SPDX-License-Identifier: GPL-3.0-or-later
// qrb --adif read in blocks: whatever the blocks' sizes, the result is the
// one the whole log in memory gives, byte for byte, with the same counts,
// changes and faults; a record longer than the writer holds is passed as
// it is.

#include "qrb/adif_rewrite.h"

#include <QTest>

#include <cstdio>
#include <random>
#include <string>

using namespace quarbel::qrb;

namespace {

struct Fault {
    AdifFault::Kind kind;
    long long record;
    std::string name, text;
    bool operator==(const Fault &) const = default;
};

struct Result {
    std::string out;
    AdifCounts counts;
    std::vector<AdifEdit> edits;
    std::vector<Fault> faults;
};

ssize_t append_to_string(void *cookie, const char *bytes, size_t size)
{
    static_cast<std::string *>(cookie)->append(bytes, size);
    return ssize_t(size);
}

// The rewrite into memory; `block` 0 for the log whole, else the most
// bytes the source gives at a time.
Result rewrite(const std::string &log, AdifRewrite how, std::size_t block)
{
    Result result;
    cookie_io_functions_t io{};
    io.write = append_to_string;
    std::FILE *file = fopencookie(&result.out, "w", io);
    if (!file)
        return result;
    {
        static char buffer[4096];
        Output out(file, buffer, sizeof buffer);
        how.edits = &result.edits;
        how.fault = [&result](const AdifFault &f) {
            result.faults.push_back({f.kind, f.record, std::string(f.name), std::string(f.text)});
        };
        if (block == 0) {
            result.counts = rewrite_adif(std::string_view(log), out, how);
        } else {
            std::size_t given = 0;
            result.counts = rewrite_adif(
                [&](char *to, std::size_t capacity) {
                    const std::size_t n = std::min({block, capacity, log.size() - given});
                    log.copy(to, n, given);
                    given += n;
                    return n;
                },
                out, how);
        }
        out.finish();
    }
    std::fclose(file);
    return result;
}

QByteArray counts_text(const AdifCounts &c)
{
    return QByteArray::number(c.records) + " records: " + QByteArray::number(c.filled) + " filled, "
           + QByteArray::number(c.alreadyThere) + " there, " + QByteArray::number(c.noGrid) + " no grid, "
           + QByteArray::number(c.noOwnGrid) + " no own grid, " + QByteArray::number(c.coarseGrid) + " coarse, "
           + QByteArray::number(c.badLocator) + " bad, " + QByteArray::number(c.cutShort) + " cut short, "
           + QByteArray::number(c.tooLong) + " too long";
}

// A log of every kind of record, in a random order: fields a length
// counted in UTF-8 characters, data that holds a tag, a '<' that starts no
// tag, empty fields, names in lower case, comments between records.
std::string mixed_log(unsigned seed, int records, bool header)
{
    static const char *const kPieces[] = {
        "<CALL:4>W1AW ",
        "<GRIDSQUARE:6>FN42AA ",
        "<gridsquare:4>pm95",
        "<GRIDSQUARE:8>jn18eu75",
        "<GRIDSQUARE:2>JN",
        "<GRIDSQUARE:4>JN1X",
        "<GRIDSQUARE:0>",
        "<MY_GRIDSQUARE:6>JN18EU ",
        "<my_gridsquare:4>IO91\r\n",
        "<DISTANCE:0>",
        "<DISTANCE:3>1.0",
        "<ant_az:3:N>9.0",
        "<ANT_AZ:1> ",
        "<NAME:5>Ren\xc3\xa9 ",
        "<NAME:3>\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac",                 // three characters of three bytes
        "<COMMENT:11>\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9<EOR>",  // counted in characters: the <EOR> is data
        "<COMMENT:14><GRIDSQUARE:2>X",                                   // data that reads as a tag
        "<APP_X:7>a<b>c<d",
        "<not a tag> ",
        "a < b ",
        "\n# a comment\n",
        "<QSO_DATE:8:D>20240101",
    };
    std::mt19937 rng(seed);
    std::string log = header ? "Written by hand <not a tag> \xe9t\xe9\r\n<ADIF_VER:5>3.1.4 <EOH>\r\n" : "";
    for (int r = 0; r < records; ++r) {
        const int fields = int(rng() % 7);
        for (int f = 0; f < fields; ++f)
            log += kPieces[rng() % std::size(kPieces)];
        log += rng() % 2 ? "<EOR>\n" : "<eor>";
    }
    return log;
}

} // namespace

class TestAdifStream : public QObject {
    Q_OBJECT

private slots:
    void blocksChangeNothing_data();
    void blocksChangeNothing();
    void recordTooLongIsPassed();
};

void TestAdifStream::blocksChangeNothing_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::newRow("mixed records after a header") << QByteArray::fromStdString(mixed_log(1, 300, true));
    QTest::newRow("mixed records, no header") << QByteArray::fromStdString(mixed_log(2, 300, false));
    QTest::newRow("<EOH> after the first <EOR>") << QByteArray("<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<EOR>"
                                                               "<EOH><GRIDSQUARE:4>IO91<EOR>");
    QTest::newRow("header only") << QByteArray("<ADIF_VER:5>3.1.4 <PROGRAMID:4>Test <EOH>\n");
    QTest::newRow("last record without <EOR>")
        << QByteArray("<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<EOR>\n<GRIDSQUARE:6>FN42AA<MY_GRI");
    QTest::newRow("a length past the end") << QByteArray("<GRIDSQUARE:6>FN42AA<COMMENT:99>short<EOR>\n");
    QTest::newRow("a character cut at the end") << QByteArray("<GRIDSQUARE:6>FN42AA<NAME:2>\xc3\xa9\xc3");
    QTest::newRow("a tag cut at the end") << QByteArray("<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<EO");
    QTest::newRow("no tags") << QByteArray("just text < and more\n");
    QTest::newRow("empty") << QByteArray();
}

// Blocks of every size from 1 byte, so that each tag, field and character
// is cut by a block's edge somewhere; plain, with --from and --overwrite.
void TestAdifStream::blocksChangeNothing()
{
    QFETCH(QByteArray, log);
    const std::string text = log.toStdString();
    AdifRewrite plain, from, overwrite;
    from.from = read_locator("--from", "JN18EU");
    overwrite.from = from.from;
    overwrite.overwrite = true;
    for (const AdifRewrite *how : {&plain, &from, &overwrite}) {
        const Result whole = rewrite(text, *how, 0);
        for (std::size_t block : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 31, 64, 127, 128, 129, 1000, 65536}) {
            const Result streamed = rewrite(text, *how, block);
            QCOMPARE(streamed.out, whole.out);
            QCOMPARE(counts_text(streamed.counts), counts_text(whole.counts));
            QCOMPARE(streamed.edits.size(), whole.edits.size());
            for (std::size_t i = 0; i < whole.edits.size(); ++i) {
                QCOMPARE(streamed.edits[i].at, whole.edits[i].at);
                QCOMPARE(streamed.edits[i].replaced, whole.edits[i].replaced);
                QCOMPARE(streamed.edits[i].written, whole.edits[i].written);
            }
            QVERIFY(streamed.faults == whole.faults);
        }
    }
}

// A record past the bound (a damaged log: no <EOR> for megabytes, a huge
// field) is copied as it is read, without holding it; the records after
// it are filled again, and one cut short at the end is still told.
void TestAdifStream::recordTooLongIsPassed()
{
    const std::string filled = "<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<EOR>\n";
    const std::string hugeField = "<COMMENT:5000>" + std::string(5000, 'x');
    const std::string longRecord = "<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU" + std::string(3000, ' ')
                                   + "<NOTE:4>abcd" + hugeField + "<NOTE:2>ab<EOR>\n";
    const std::string withBeam = "<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<DISTANCE:6>5611.5 <ANT_AZ:5>292.0 <EOR>\n";
    const std::string log = filled + longRecord + filled;
    AdifRewrite how;
    how.maxRecord = 2048;  // a huge field is then 256 bytes or more
    for (std::size_t block : {1, 7, 100, 4096}) {
        const Result r = rewrite(log, how, block);
        QCOMPARE(r.out, withBeam + longRecord + withBeam);
        QCOMPARE(counts_text(r.counts), QByteArray("3 records: 2 filled, 0 there, 0 no grid, 0 no own grid, 0 coarse, "
                                                   "0 bad, 0 cut short, 1 too long"));
        QVERIFY(r.faults.empty());
    }

    // A huge field that runs past the end of the log is told as it is in memory.
    const std::string cut = filled + "<GRIDSQUARE:6>FN42AA<COMMENT:900000>" + std::string(5000, 'y');
    const Result r = rewrite(cut, how, 512);
    QCOMPARE(r.out, withBeam + cut.substr(filled.size()));
    QCOMPARE(counts_text(r.counts), QByteArray("2 records: 1 filled, 0 there, 0 no grid, 0 no own grid, 0 coarse, "
                                               "0 bad, 1 cut short, 0 too long"));
    QCOMPARE(r.faults.size(), std::size_t(1));
    QVERIFY(r.faults[0] == (Fault{AdifFault::Kind::PastTheEnd, 2, "", "<COMMENT:900000>"}));
}

QTEST_GUILESS_MAIN(TestAdifStream)
#include "tst_adif_stream.moc"
