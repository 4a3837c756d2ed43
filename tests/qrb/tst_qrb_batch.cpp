// SPDX-License-Identifier: GPL-3.0-or-later
// qrb --batch: pairs read from standard input, one output line for each
// input line, bad lines numbered on standard error.

#include "run_qrb.h"

#include <QFile>
#include <QTest>

#include <cstdio>

// Runs the qrb program as a child process with --batch and checks its standard output, standard
// error and exit code. QtTest calls each private slot in turn, and a slot with a matching _data
// function runs once per row of that table. The table tests go through run_qrb, which takes the
// arguments and the input and gives back the finished result. The memory test drives its own
// QProcess instead, because it has to feed input in pieces and look at the process while it is
// still running.
class TestQrbBatch : public QObject {
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void eachLineAsASingleRun_data();
    void eachLineAsASingleRun();
    void badCommandLines_data();
    void badCommandLines();
    void memoryStaysFlat();
};

void TestQrbBatch::lines_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("exitCode");

    // The third line gives the centres of the first line's two squares, so both must print 292.0
    // 5611.5 km. For JN18EU, U is 20 steps of 2.5 minutes above 48 degrees, plus half a step:
    // 51.25 minutes, or 48.854166666667.
    QTest::newRow("good lines, every form") << QStringList{"--batch"}
        << QByteArray("JN18EU FN42AA\njn18eu pm95vq\n48.854166666667,2.375 42.020833333333,-71.958333333333\n"
                      "JN18EU JN18EU\nJN18 JN18EU75\n")
        << QByteArray("292.0 5611.5 km\n33.4 9709.1 km\n292.0 5611.5 km\n0.0 0.0 km\n312.0 59.4 km\n")
        << QByteArray() << 0;
    QTest::newRow("bad lines among good ones, in step") << QStringList{"--batch"}
        << QByteArray("JN18EU FN42AA\nJN18EU\n\nJN18EU FN42AZ\nJN18EU FN42AA IO91WM\n91,0 JN18EU\n"
                      "  JN18EU\tIO91WM  \n")
        << QByteArray("292.0 5611.5 km\n\n\n\n\n\n330.0 345.6 km\n")
        << QByteArray("qrb: line 2: missing TO after \"JN18EU\"\n"
                      "qrb: line 3: no FROM and TO\n"
                      "qrb: line 4: TO \"FN42AZ\" is not a locator: \"Z\" at position 6 must be A-X\n"
                      "qrb: line 5: unexpected \"IO91WM\" after FROM TO\n"
                      "qrb: line 6: FROM \"91,0\": latitude \"91\" is out of range (-90 to 90)\n")
        << 1;
    QTest::newRow("CR LF line ends, no line end at the last line") << QStringList{"--batch"}
        << QByteArray("JN18EU FN42AA\r\nJN18EU IO91WM") << QByteArray("292.0 5611.5 km\n330.0 345.6 km\n")
        << QByteArray() << 0;
    // The bearing is the short one turned round, 292.0 - 180 = 112.0, and two equal places give a
    // full circle instead of 0.0. The options stand on both sides of --batch to show that their
    // order does not matter.
    QTest::newRow("long path in miles for every line") << QStringList{"--long", "--batch", "--miles"}
        << QByteArray("JN18EU FN42AA\nJN18EU JN18EU\n") << QByteArray("112.0 21374.6 mi\n180.0 24862.2 mi\n")
        << QByteArray() << 0;
    QTest::newRow("a line too long, then a good one") << QStringList{"--batch"}
        << QByteArray("JN18EU " + QByteArray(5000, 'A') + "\nJN18EU FN42AA\n")
        << QByteArray("\n292.0 5611.5 km\n") << QByteArray("qrb: line 1: longer than 4096 bytes\n") << 1;
    // 6 + 4084 + 6 bytes make 4096, so the limit is inclusive and the CR LF does not count towards
    // it.
    QTest::newRow("a line of exactly 4096 bytes is read")
        << QStringList{"--batch"} << QByteArray("JN18EU" + QByteArray(4084, ' ') + "FN42AA\r\n")
        << QByteArray("292.0 5611.5 km\n") << QByteArray() << 0;
    // The byte 0x85 alone is not valid UTF-8, so the message shows U+FFFD (EF BF BD) in its place.
    // The literals are split before AA because a hex escape would otherwise take those letters as
    // more digits.
    QTest::newRow("a line feed inside a word cannot fake a message") << QStringList{"--batch"}
        << QByteArray("JN18EU FN42\x85" "AA\n")
        << QByteArray("\n")
        << QByteArray("qrb: line 1: TO \"FN42\xef\xbf\xbd" "AA\" is neither a locator of 4, 6 or 8 characters "
                      "(like JN18, JN18EU, JN18EU75) nor LAT,LON\n")
        << 1;
    // With 4007 bytes the line is under the limit, so the word itself is reported, quoted up to 60
    // characters.
    QTest::newRow("a long word is cut in the message") << QStringList{"--batch"}
        << QByteArray("JN18EU " + QByteArray(4000, 'A') + "\n") << QByteArray("\n")
        << QByteArray("qrb: line 1: TO \"" + QByteArray(60, 'A') + "\"... is neither a locator of 4, 6 or 8 "
                      "characters (like JN18, JN18EU, JN18EU75) nor LAT,LON\n")
        << 1;
    QTest::newRow("no input, no output") << QStringList{"--batch"} << QByteArray() << QByteArray()
                                         << QByteArray() << 0;
}

void TestQrbBatch::lines()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    const QrbRun run = run_qrb(args, input);
    // QTEST leaves the function at the first mismatch, so with standard error first a failure
    // shows qrb's own message.
    QTEST(run.err, "err");
    QTEST(run.out, "out");
    QTEST(run.exitCode, "exitCode");
}

void TestQrbBatch::eachLineAsASingleRun_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("short path in km") << QStringList{};
    QTest::newRow("long path in miles") << QStringList{"--long", "--miles"};
    QTest::newRow("JSON") << QStringList{"--json"};
    QTest::newRow("JSON long path in miles") << QStringList{"--json", "--miles", "--long"};
}

// What a batch line answers is what qrb FROM TO prints for the pair.
void TestQrbBatch::eachLineAsASingleRun()
{
    QFETCH(QStringList, options);
    // The pairs include both poles, opposite points, longitude 180 and two equal places, where
    // bearing or distance is a special case.
    const QList<QStringList> pairs{{"JN18EU", "FN42AA"},           {"jn18", "RR99xx99"},
                                   {"-33.9,151.2", "JN18EU"},      {"89.995,-10", "0,180"},
                                   {"0,0", "0,180"},               {"90,0", "-90,0"},
                                   {"AA00AA", "RR99XX"},           {"IO91WM", "IO91WM"}};
    QByteArray input, expected;
    for (const QStringList &pair : pairs) {
        input += pair.join(u' ').toUtf8() + '\n';
        // The "--" ends the options, so that a place such as -33.9,151.2 is not taken for one.
        const QrbRun single = run_qrb(options + QStringList{"--"} + pair);
        QCOMPARE(single.exitCode, 0);
        expected += single.out;
    }
    const QrbRun batch = run_qrb(options + QStringList{"--batch"}, input);
    QCOMPARE(batch.err, QByteArray());
    QCOMPARE(batch.exitCode, 0);
    QCOMPARE(batch.out, expected);
}

void TestQrbBatch::badCommandLines_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("a pair on the command line too") << QStringList{"--batch", "JN18EU", "FN42AA"}
                                                    << QByteArray("qrb: unexpected argument \"JN18EU\" after --batch\n");
    QTest::newRow("with a conversion") << QStringList{"--batch", "--position", "JN18EU"}
                                       << QByteArray("qrb: --batch and --position cannot be combined\n");
    QTest::newRow("with a value") << QStringList{"--batch=yes"}
                                  << QByteArray("qrb: \"--batch=yes\": --batch takes no value\n");
}

void TestQrbBatch::badCommandLines()
{
    QFETCH(QStringList, args);
    // The input holds a good pair, so the empty output shows that a bad command line stops qrb
    // before it answers anything. Exit code 2 sets this apart from the 1 for bad lines.
    const QrbRun run = run_qrb(args, "JN18EU FN42AA\n");
    QTEST(run.err, "err");
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.exitCode, 2);
}

namespace {

// Peak resident memory of a running process, in KiB, from /proc.
long peak_rss_kib(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line looks like "VmHWM:    5120 kB": dropping the 6-character label and the blanks
    // leaves "5120 kB", and the first word is the number. The kernel keeps this as a high-water
    // mark, so a brief peak still shows after the memory is freed.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace

// Ten million lines streamed through a pipe, then one line of 64 MiB: the
// peak memory of the process is what it was after the first lines.
void TestQrbBatch::memoryStaysFlat()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer keeps freed memory aside, so resident memory grows in this "
          "build whatever the program does; the normal build checks it");
#endif
    QProcess process;
    // Without this, QProcess would collect millions of answers in the memory of the test itself.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral(QRB_PATH), {"--batch"});
    QVERIFY(process.waitForStarted());

    // 1000 lines a chunk, each pair different so that nothing is cached.
    auto chunk = [](int n) {
        QByteArray bytes;
        for (int i = 0; i < 1000; ++i) {
            char line[64];
            // Latitudes stay within 0.000 to 88.999 and longitudes within 0 to 178, so every line
            // is valid and far shorter than the buffer. For n = 100 and i = 5 it is "16.005,168
            // JN18EU".
            const int length = std::snprintf(line, sizeof line, "%d.%03d,%d JN18EU\n", (n + i) % 89,
                                              i, (n * 7 + i) % 179);
            bytes.append(line, length);
        }
        return bytes;
    };
    // write() only queues the bytes, so the loop waits until the pipe has taken them all;
    // otherwise the input would pile up in the test. It gives up with false when 30 seconds pass
    // without progress.
    auto send = [&](const QByteArray &bytes) {
        process.write(bytes);
        while (process.bytesToWrite() > 0)
            if (!process.waitForBytesWritten(30000))
                return false;
        return true;
    };
    constexpr int kChunks = 10'000;
    long early = -1;
    QVERIFY(send("a bad line first, so that the message path has run too\n"));
    for (int n = 0; n < kChunks; ++n) {
        QVERIFY(send(chunk(n)));
        if (n == 100)
            early = peak_rss_kib(process.processId());
    }
    // A failed reading is -1, which must stop the test here because it is no baseline to compare
    // with.
    QVERIFY(early > 0);
    // The 64 blocks of 1 MiB carry no line end, so they form a single line until the "\n" sent
    // after them.
    const QByteArray huge(1 << 20, 'A');
    for (int i = 0; i < 64; ++i)
        QVERIFY(send(huge));
    QVERIFY(send("\n"));
    // Read before the write channel is closed, since the /proc entry goes away once qrb sees the
    // end of input and exits.
    const long late = peak_rss_kib(process.processId());
    qInfo("peak resident memory %ld KiB after 100,000 lines, %ld KiB after 10,000,000 and a 64 MiB line",
          early, late);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);  // the first and the long line are bad
    // Kept lines would take hundreds of megabytes; allow the allocator its
    // slack.
    QVERIFY2(late <= early + 1024, "memory grew with the input");
}

QTEST_GUILESS_MAIN(TestQrbBatch)
#include "tst_qrb_batch.moc"
