// SPDX-License-Identifier: GPL-3.0-or-later
// qrb --adif: a log written back byte for byte, with DISTANCE and ANT_AZ
// filled in where both grid squares are known.

#include "run_qrb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// A log as a logger writes it by hand: a free-text header, comments between
// records, unknown and application fields, text in Latin-1 and UTF-8, both
// line ends, lower-case names, a '<' that starts no tag.
const QByteArray kLog = "Log of F6XYZ, written by hand <not a tag> \xe9t\xe9 2024\r\n"
                        "<ADIF_VER:5>3.1.4 <PROGRAMID:4>Test\r\n"
                        "<EOH>\r\n"
                        "<CALL:4>W1AW <GRIDSQUARE:6>FN42AA <MY_GRIDSQUARE:6>JN18EU <APP_X_NOTE:7>a<b>c<d\r\n"
                        "<EOR>\r\n"
                        "# a comment between records\n"
                        "<call:5>JA1XX <gridsquare:6>pm95vq <my_gridsquare:6>jn18eu <name:5>Ren\xc3\xa9<eor>\n"
                        "<CALL:5>G4ABC <GRIDSQUARE:4>IO91 <MY_GRIDSQUARE:6>JN18EU <COMMENT:3>\xe0 l\xe0<EOR>\n";

// The same with the two fields before each <EOR>.
const QByteArray kFilled = "Log of F6XYZ, written by hand <not a tag> \xe9t\xe9 2024\r\n"
                           "<ADIF_VER:5>3.1.4 <PROGRAMID:4>Test\r\n"
                           "<EOH>\r\n"
                           "<CALL:4>W1AW <GRIDSQUARE:6>FN42AA <MY_GRIDSQUARE:6>JN18EU <APP_X_NOTE:7>a<b>c<d\r\n"
                           "<DISTANCE:6>5611.5 <ANT_AZ:5>292.0 <EOR>\r\n"
                           "# a comment between records\n"
                           "<call:5>JA1XX <gridsquare:6>pm95vq <my_gridsquare:6>jn18eu <name:5>Ren\xc3\xa9"
                           "<DISTANCE:6>9709.1 <ANT_AZ:4>33.4 <eor>\n"
                           "<CALL:5>G4ABC <GRIDSQUARE:4>IO91 <MY_GRIDSQUARE:6>JN18EU <COMMENT:3>\xe0 l\xe0"
                           "<DISTANCE:5>379.6 <ANT_AZ:5>322.0 <EOR>\n";

QString write_file(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The peak resident memory of a running process, in KiB, from /proc; 0
// when it has none (it has ended).
long long peak_kib(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

struct StreamRun {
    int exitCode = -1;
    qint64 in = 0, out = 0;
    QByteArray tail;  // the output's last bytes, as many as `tailSize`
    QByteArray err;
    long long peakKib = 0;  // the highest of the samples taken while it ran
};

// qrb --adif - fed `repeats` copies of `block` through a pipe as fast as it
// reads them, its output counted and dropped as it comes: nothing of the
// log is ever held whole, here or in qrb, except what qrb holds itself.
StreamRun stream_through_qrb(const QByteArray &block, qint64 repeats, qsizetype tailSize)
{
    StreamRun run;
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    const QByteArray program = QRB_PATH;
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>("--adif"), const_cast<char *>("-"),
                    nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0)
        return run;
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    ::signal(SIGPIPE, SIG_IGN);

    const qint64 total = qint64(block.size()) * repeats;
    qint64 nextSample = 0;
    char buffer[1 << 16];
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        pollfd fds[3] = {{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (in[1] < 0)
            fds[0].fd = -1;
        if (!outOpen)
            fds[1].fd = -1;
        if (!errOpen)
            fds[2].fd = -1;
        if (::poll(fds, 3, 60000) <= 0)
            break;
        if (in[1] >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const qsizetype at = qsizetype(run.in % block.size());
            const ssize_t n = ::write(in[1], block.constData() + at, size_t(block.size() - at));
            if (n > 0)
                run.in += n;
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || run.in == total) {
                ::close(in[1]);
                in[1] = -1;
            }
        }
        if (run.in >= nextSample || in[1] < 0) {
            run.peakKib = std::max(run.peakKib, peak_kib(pid));
            nextSample = run.in + (qint64(64) << 20);
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) {
                outOpen = false;
            } else {
                run.out += n;
                run.tail = (run.tail + QByteArray(buffer, n)).right(tailSize);
            }
        }
        if (fds[2].revents & (POLLIN | POLLHUP)) {
            const ssize_t n = ::read(err[0], buffer, sizeof buffer);
            if (n <= 0)
                errOpen = false;
            else
                run.err += QByteArray(buffer, n);
        }
    }
    if (in[1] >= 0)
        ::close(in[1]);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

} // namespace

class TestQrbAdif : public QObject {
    Q_OBJECT

private slots:
    void logThroughAndBack();
    void records_data();
    void records();
    void refusals_data();
    void refusals();
    void outputOverTheLogIsRefused();
    void logOf2GiBThroughAPipe();
    void outputFile_data();
    void outputFile();
    void outputFileRefusals_data();
    void outputFileRefusals();
    void stoppedRunLeavesTheLog();
};

// The hand-written log from a file and from standard input; the result run
// through again comes back unchanged.
void TestQrbAdif::logThroughAndBack()
{
    QTemporaryDir dir;
    const QString path = write_file(dir, "log.adi", kLog);
    QVERIFY(!path.isEmpty());
    const QrbRun fromFile = run_qrb({"--adif", path});
    QCOMPARE(fromFile.err, QByteArray());
    QCOMPARE(fromFile.exitCode, 0);
    QCOMPARE(fromFile.out, kFilled);
    QCOMPARE(read_file(path), kLog);

    const QrbRun fromInput = run_qrb({"--adif", "-"}, kLog);
    QCOMPARE(fromInput.out, kFilled);

    const QrbRun again = run_qrb({"--adif=-"}, kFilled);
    QCOMPARE(again.err, QByteArray());
    QCOMPARE(again.out, kFilled);
}

void TestQrbAdif::records_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("exitCode");  // 1 for a damaged log, after all it could write

    const QByteArray none;
    QTest::newRow("no header") << QStringList{}
        << QByteArray("<CALL:4>W1AW<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<EOR>\n")
        << QByteArray("<CALL:4>W1AW<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<DISTANCE:6>5611.5 <ANT_AZ:5>292.0 <EOR>\n")
        << none << 0;
    QTest::newRow("header of fields only, starting with <")
        << QStringList{} << QByteArray("<ADIF_VER:5>3.1.4<EOH><GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<EOR>")
        << QByteArray("<ADIF_VER:5>3.1.4<EOH><GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU"
                      "<DISTANCE:6>5611.5 <ANT_AZ:5>292.0 <EOR>")
        << none << 0;
    QTest::newRow("grid squares of 4 and 8 characters")
        << QStringList{} << QByteArray("<GRIDSQUARE:8>jn18eu75<MY_GRIDSQUARE:4>JN18<EOR>\n")
        << QByteArray("<GRIDSQUARE:8>jn18eu75<MY_GRIDSQUARE:4>JN18<DISTANCE:4>59.4 <ANT_AZ:5>312.0 <EOR>\n")
        << none << 0;
    QTest::newRow("--from for a record without MY_GRIDSQUARE; the record's own wins")
        << QStringList{"--from", "FN42AA"}
        << QByteArray("<GRIDSQUARE:6>JN18EU<EOR>\n<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<EOR>\n")
        << QByteArray("<GRIDSQUARE:6>JN18EU<DISTANCE:6>5611.5 <ANT_AZ:4>55.2 <EOR>\n"
                      "<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<DISTANCE:6>5611.5 <ANT_AZ:5>292.0 <EOR>\n")
        << none << 0;
    QTest::newRow("same square at both ends")
        << QStringList{} << QByteArray("<GRIDSQUARE:6>jn18eu<MY_GRIDSQUARE:6>JN18EU<EOR>")
        << QByteArray("<GRIDSQUARE:6>jn18eu<MY_GRIDSQUARE:6>JN18EU<DISTANCE:3>0.0 <ANT_AZ:3>0.0 <EOR>") << none << 0;
    QTest::newRow("DISTANCE already there: only ANT_AZ added")
        << QStringList{} << QByteArray("<GRIDSQUARE:6>FN42AA<DISTANCE:3>1.0<MY_GRIDSQUARE:6>JN18EU<EOR>")
        << QByteArray("<GRIDSQUARE:6>FN42AA<DISTANCE:3>1.0<MY_GRIDSQUARE:6>JN18EU<ANT_AZ:5>292.0 <EOR>") << none << 0;
    QTest::newRow("both already there: nothing changed")
        << QStringList{} << QByteArray("<GRIDSQUARE:6>FN42AA<ANT_AZ:1>9<DISTANCE:3>1.0<MY_GRIDSQUARE:6>JN18EU<EOR>")
        << QByteArray("<GRIDSQUARE:6>FN42AA<ANT_AZ:1>9<DISTANCE:3>1.0<MY_GRIDSQUARE:6>JN18EU<EOR>") << none << 0;
    QTest::newRow("empty fields hold no value: filled where they stand, --from for MY_GRIDSQUARE")
        << QStringList{"--from", "FN42AA"}
        << QByteArray("<GRIDSQUARE:6>JN18EU <MY_GRIDSQUARE:0> <DISTANCE:0> <ANT_AZ:1>  <EOR>\n"
                      "<GRIDSQUARE:0><MY_GRIDSQUARE:6>JN18EU<EOR>\n")
        << QByteArray("<GRIDSQUARE:6>JN18EU <MY_GRIDSQUARE:0> <DISTANCE:6>5611.5 <ANT_AZ:4>55.2 <EOR>\n"
                      "<GRIDSQUARE:0><MY_GRIDSQUARE:6>JN18EU<EOR>\n")
        << QByteArray("qrb: 1 of 2 records left as they were: 1 without GRIDSQUARE\n") << 0;
    QTest::newRow("an empty MY_GRIDSQUARE without --from")
        << QStringList{} << QByteArray("<GRIDSQUARE:6>JN18EU<MY_GRIDSQUARE:1> <EOR>")
        << QByteArray("<GRIDSQUARE:6>JN18EU<MY_GRIDSQUARE:1> <EOR>")
        << QByteArray("qrb: 1 of 1 records left as they were: 1 without MY_GRIDSQUARE (give --from LOCATOR)\n") << 0;
    QTest::newRow("--overwrite replaces them where they stand, names and types as written")
        << QStringList{"--overwrite"}
        << QByteArray("<GRIDSQUARE:6>FN42AA <ant_az:1>9 <distance:3:N>1.0 <MY_GRIDSQUARE:6>JN18EU <EOR>")
        << QByteArray("<GRIDSQUARE:6>FN42AA <ant_az:5>292.0 <distance:6:N>5611.5 <MY_GRIDSQUARE:6>JN18EU <EOR>")
        << none << 0;
    QTest::newRow("a UTF-8 name counted in characters does not derail the rest")
        << QStringList{} << QByteArray("<NAME:4>Jos\xc3\xa9<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<EOR>")
        << QByteArray("<NAME:4>Jos\xc3\xa9<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU"
                      "<DISTANCE:6>5611.5 <ANT_AZ:5>292.0 <EOR>")
        << none << 0;
    QTest::newRow("a field that looks like a tag inside a longer field's data")
        << QStringList{} << QByteArray("<COMMENT:14><GRIDSQUARE:2>X<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<EOR>")
        << QByteArray("<COMMENT:14><GRIDSQUARE:2>X<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU"
                      "<DISTANCE:6>5611.5 <ANT_AZ:5>292.0 <EOR>")
        << none << 0;
    QTest::newRow("records it cannot compute are left as they were")
        << QStringList{}
        << QByteArray("<CALL:1>A<EOR>\n<GRIDSQUARE:6>FN42AA<EOR>\n<GRIDSQUARE:4>JN1X<MY_GRIDSQUARE:6>JN18EU<EOR>\n"
                      "<GRIDSQUARE:2>JN<MY_GRIDSQUARE:6>JN18EU<EOR>\n")
        << QByteArray("<CALL:1>A<EOR>\n<GRIDSQUARE:6>FN42AA<EOR>\n<GRIDSQUARE:4>JN1X<MY_GRIDSQUARE:6>JN18EU<EOR>\n"
                      "<GRIDSQUARE:2>JN<MY_GRIDSQUARE:6>JN18EU<EOR>\n")
        << QByteArray("qrb: record 3: GRIDSQUARE \"JN1X\" is no locator of 2, 4, 6 or 8 characters\n"
                      "qrb: 4 of 4 records left as they were: 1 without GRIDSQUARE, 1 without MY_GRIDSQUARE "
                      "(give --from LOCATOR), 1 with a grid square that is no locator, 1 with a grid square of "
                      "2 characters (a field, too coarse for a beam)\n")
        << 1;
    // A log may lack a locator, or give only the field: nothing wrong with it.
    QTest::newRow("records without a locator to use are no fault")
        << QStringList{}
        << QByteArray("<CALL:1>A<EOR>\n<GRIDSQUARE:0><MY_GRIDSQUARE:6>JN18EU<EOR>\n<GRIDSQUARE:6>FN42AA<EOR>\n"
                      "<GRIDSQUARE:2>jn<MY_GRIDSQUARE:6>JN18EU<EOR>\n<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:4> JN <EOR>\n")
        << QByteArray("<CALL:1>A<EOR>\n<GRIDSQUARE:0><MY_GRIDSQUARE:6>JN18EU<EOR>\n<GRIDSQUARE:6>FN42AA<EOR>\n"
                      "<GRIDSQUARE:2>jn<MY_GRIDSQUARE:6>JN18EU<EOR>\n<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:4> JN <EOR>\n")
        << QByteArray("qrb: 5 of 5 records left as they were: 2 without GRIDSQUARE, 1 without MY_GRIDSQUARE "
                      "(give --from LOCATOR), 2 with a grid square of 2 characters (a field, too coarse for a beam)\n")
        << 0;
    // A field that is not what its name says is a fault wherever it is:
    // with --from at hand, in a record that needs no beam, without the
    // other grid square. The rest is written all the same.
    QTest::newRow("a MY_GRIDSQUARE that is no locator; --from does not stand in for it")
        << QStringList{"--from", "JN18EU"}
        << QByteArray("<ADIF_VER:5>3.1.4<EOH>\n<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18ZZ<EOR>\n"
                      "<GRIDSQUARE:6>FN42AA<EOR>\n")
        << QByteArray("<ADIF_VER:5>3.1.4<EOH>\n<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18ZZ<EOR>\n"
                      "<GRIDSQUARE:6>FN42AA<DISTANCE:6>5611.5 <ANT_AZ:5>292.0 <EOR>\n")
        << QByteArray("qrb: record 1: MY_GRIDSQUARE \"JN18ZZ\" is no locator of 2, 4, 6 or 8 characters\n"
                      "qrb: 1 of 2 records left as they were: 1 with a grid square that is no locator\n")
        << 1;
    QTest::newRow("bad grid squares in records without MY_GRIDSQUARE, or already filled")
        << QStringList{}
        << QByteArray("<gridsquare:4>JN1X<EOR>\n<GRIDSQUARE:3>FN4<MY_GRIDSQUARE:6>JN18EU<DISTANCE:3>1.0<ANT_AZ:1>9<EOR>\n")
        << QByteArray("<gridsquare:4>JN1X<EOR>\n<GRIDSQUARE:3>FN4<MY_GRIDSQUARE:6>JN18EU<DISTANCE:3>1.0<ANT_AZ:1>9<EOR>\n")
        << QByteArray("qrb: record 1: GRIDSQUARE \"JN1X\" is no locator of 2, 4, 6 or 8 characters\n"
                      "qrb: record 2: GRIDSQUARE \"FN4\" is no locator of 2, 4, 6 or 8 characters\n"
                      "qrb: 2 of 2 records left as they were: 2 with a grid square that is no locator\n")
        << 1;
    QTest::newRow("a long value is cut in its message, a line feed written as an escape")
        << QStringList{}
        << QByteArray("<GRIDSQUARE:100>" + QByteArray(98, 'A') + "\n1<MY_GRIDSQUARE:6>JN18EU<EOR>\n"
                      "<GRIDSQUARE:5>FN\n42<MY_GRIDSQUARE:6>JN18EU<EOR>\n")
        << QByteArray("<GRIDSQUARE:100>" + QByteArray(98, 'A') + "\n1<MY_GRIDSQUARE:6>JN18EU<EOR>\n"
                      "<GRIDSQUARE:5>FN\n42<MY_GRIDSQUARE:6>JN18EU<EOR>\n")
        << QByteArray("qrb: record 1: GRIDSQUARE \"" + QByteArray(60, 'A') + "\"... is no locator of 2, 4, 6 or 8 "
                      "characters\n"
                      "qrb: record 2: GRIDSQUARE \"FN\\n42\" is no locator of 2, 4, 6 or 8 characters\n"
                      "qrb: 2 of 2 records left as they were: 2 with a grid square that is no locator\n")
        << 1;
    QTest::newRow("a truncated last record")
        << QStringList{} << QByteArray("<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<EOR>\n<GRIDSQUARE:6>FN42AA<MY_GRI")
        << QByteArray("<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<DISTANCE:6>5611.5 <ANT_AZ:5>292.0 <EOR>\n"
                      "<GRIDSQUARE:6>FN42AA<MY_GRI")
        << QByteArray("qrb: record 2: the log ends before its <EOR>\n"
                      "qrb: 1 of 2 records left as they were: 1 cut short at the end of the log\n")
        << 1;
    QTest::newRow("a length that runs past the end of the log")
        << QStringList{} << QByteArray("<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<COMMENT:99>short<EOR>\n")
        << QByteArray("<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<COMMENT:99>short<EOR>\n")
        << QByteArray("qrb: record 1: \"<COMMENT:99>\" runs past the end of the log\n"
                      "qrb: 1 of 1 records left as they were: 1 cut short at the end of the log\n")
        << 1;
    QTest::newRow("no records at all") << QStringList{} << QByteArray("just text\n") << QByteArray("just text\n")
                                       << none << 0;
}

void TestQrbAdif::records()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, log);
    const QrbRun run = run_qrb(options + QStringList{"--adif", "-"}, log);
    QTEST(run.err, "err");
    QTEST(run.out, "out");
    QTEST(run.exitCode, "exitCode");
}

void TestQrbAdif::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("no such file") << QStringList{"--adif", "%1/missing.adi"}
                                  << QByteArray("qrb: cannot read \"%1/missing.adi\": No such file or directory\n") << 1;
    QTest::newRow("a folder") << QStringList{"--adif", "%1"}
                              << QByteArray("qrb: cannot read \"%1\": Is a directory\n") << 1;
    QTest::newRow("--from that is no locator")
        << QStringList{"--adif", "%1/log.adi", "--from", "JN18E"}
        << QByteArray("qrb: --from \"JN18E\" is neither a locator of 4, 6 or 8 characters (like JN18, JN18EU, "
                      "JN18EU75) nor LAT,LON\n")
        << 2;
    QTest::newRow("--long means nothing for a log") << QStringList{"--long", "--adif", "%1/log.adi"}
                                                    << QByteArray("qrb: --adif \"%1/log.adi\" cannot be combined with --long\n")
                                                    << 2;
    QTest::newRow("--overwrite without --adif") << QStringList{"--overwrite", "JN18EU", "FN42AA"}
                                                << QByteArray("qrb: FROM TO cannot be combined with --overwrite\n") << 2;
    QTest::newRow("--adif without its file") << QStringList{"--adif"}
                                             << QByteArray("qrb: --adif needs an ADIF file, or - for standard input\n")
                                             << 2;
}

void TestQrbAdif::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    const QString path = write_file(dir, "log.adi", kLog);
    QVERIFY(!path.isEmpty());
    for (QString &arg : args)
        arg = arg.arg(dir.path());
    const QrbRun run = run_qrb(args);
    QCOMPARE(run.err, QString::fromUtf8(err).arg(dir.path()).toUtf8());
    QCOMPARE(run.out, QByteArray());
    QTEST(run.exitCode, "exitCode");
    QCOMPARE(read_file(path), kLog);
}

// `qrb --adif log.adi >> log.adi` would read what it writes.
void TestQrbAdif::outputOverTheLogIsRefused()
{
    QTemporaryDir dir;
    const QString path = write_file(dir, "log.adi", kLog);
    QVERIFY(!path.isEmpty());
    QProcess process;
    process.setStandardOutputFile(path, QIODevice::Append);
    process.start(QStringLiteral(QRB_PATH), {"--adif", path});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardError(),
             QString("qrb: standard output is the log \"%1\" itself; write the result to another file, or give --output\n")
                 .arg(path)
                 .toUtf8());
    QCOMPARE(read_file(path), kLog);
}

// A log past 2 GiB (12 million records, past what any buffer of the whole
// would take) from a generator through a pipe: every record filled, in the
// same memory as ten thousand records take.
void TestQrbAdif::logOf2GiBThroughAPipe()
{
    // A thousand records of FT8 contacts, the grid squares all different.
    QByteArray block;
    for (int i = 0; i < 1000; ++i) {
        const char grid[] = {char('A' + i % 18), char('A' + i / 18 % 18), char('0' + i % 10), char('0' + i / 10 % 10), 0};
        block += QStringLiteral("<CALL:6>K%1<QSO_DATE:8>20240101<TIME_ON:6>120000<BAND:3>20m<MODE:3>FT8"
                                "<RST_SENT:3>-10<RST_RCVD:3>-12<GRIDSQUARE:4>%2<MY_GRIDSQUARE:6>JN18EU<EOR>\n")
                     .arg(i, 5, 10, QLatin1Char('0'))
                     .arg(QLatin1String(grid))
                     .toLatin1();
    }
    const StreamRun once = stream_through_qrb(block, 1, 1 << 20);
    QCOMPARE(once.err, QByteArray());
    QCOMPARE(once.exitCode, 0);
    QCOMPARE(once.in, qint64(block.size()));
    QVERIFY(once.out > once.in);
    const QByteArray blockOut = once.tail;
    QCOMPARE(qint64(blockOut.size()), once.out);
    QVERIFY(blockOut.startsWith("<CALL:6>K00000<QSO_DATE:8>20240101"));

    const StreamRun small = stream_through_qrb(block, 10, 0);
    QCOMPARE(small.exitCode, 0);
    QCOMPARE(small.out, 10 * once.out);

    const qint64 repeats = ((qint64(2) << 30) + block.size() - 1) / block.size() + 1;
    const StreamRun large = stream_through_qrb(block, repeats, blockOut.size());
    QCOMPARE(large.err, QByteArray());
    QCOMPARE(large.exitCode, 0);
    QCOMPARE(large.in, repeats * block.size());
    QVERIFY(large.in > (qint64(2) << 30));
    QCOMPARE(large.out, repeats * once.out);
    QCOMPARE(large.tail, blockOut);
    QVERIFY2(small.peakKib > 0 && large.peakKib > 0, "no peak memory read from /proc");
    // Flat: what the buffer of a record or two and the program take, the
    // same for 10^4 records as for 10^7.
    QVERIFY2(large.peakKib < small.peakKib + 4096,
             qPrintable(QStringLiteral("peak %1 KiB for 10^4 records, %2 KiB for %3 records")
                            .arg(small.peakKib)
                            .arg(large.peakKib)
                            .arg(repeats * 1000)));
}

void TestQrbAdif::outputFile_data()
{
    QTest::addColumn<QString>("output");  // the file name given, in the folder of the log
    QTest::addColumn<QString>("written");  // the file that gets the result
    QTest::newRow("the log itself, -o") << "log.adi"
                                        << "log.adi";
    QTest::newRow("a new file") << "new.adi"
                                << "new.adi";
    QTest::newRow("a link to the log: the log replaced, the link kept") << "link.adi"
                                                                        << "log.adi";
}

// --output writes the result where it is asked, the log itself too, with
// the log's permissions, and leaves no other file behind.
void TestQrbAdif::outputFile()
{
    QFETCH(QString, output);
    QFETCH(QString, written);
    QTemporaryDir dir;
    const QString path = write_file(dir, "log.adi", kLog);
    QVERIFY(!path.isEmpty());
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(QFile::link(path, dir.filePath("link.adi")));
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);

    const QrbRun run = run_qrb({"--adif", path, output == u"log.adi" ? "-o" : "--output", dir.filePath(output)});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(read_file(dir.filePath(written)), kFilled);
    if (written != u"log.adi")
        QCOMPARE(read_file(path), kLog);
    QCOMPARE(QFileInfo(dir.filePath("link.adi")).symLinkTarget(), path);
    if (written == u"log.adi")
        QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::ReadUser | QFile::WriteOwner | QFile::WriteUser
                                               | QFile::ReadGroup);
    QStringList after = before;
    if (!after.contains(written))
        after.append(written);
    after.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), after);
}

void TestQrbAdif::outputFileRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("result");  // the file out.adi afterwards; "-" for none

    QTest::newRow("into a folder that is not there")
        << QStringList{"--adif", "%1/log.adi", "-o", "%1/missing/out.adi"} << kLog
        << QByteArray("qrb: cannot write \"%1/missing/out.adi\": No such file or directory\n") << 1 << QByteArray("-");
    QTest::newRow("onto a folder") << QStringList{"--adif", "%1/log.adi", "-o", "%1"} << kLog
                                   << QByteArray("qrb: cannot write \"%1\": Is a directory\n") << 1 << QByteArray("-");
    QTest::newRow("without --adif") << QStringList{"-o", "%1/out.adi", "JN18EU", "FN42AA"} << kLog
                                    << QByteArray("qrb: FROM TO cannot be combined with --output\n") << 2
                                    << QByteArray("-");
    QTest::newRow("without its file name") << QStringList{"--adif", "%1/log.adi", "--output"} << kLog
                                           << QByteArray("qrb: --output needs a file name\n") << 2 << QByteArray("-");
    // Damage is told, and the result written all the same, as on standard output.
    const QByteArray damaged = "<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<EOR>\n<GRIDSQUARE:6>FN42AA<MY_GRI";
    QTest::newRow("a damaged log") << QStringList{"--adif", "%1/log.adi", "-o", "%1/out.adi"} << damaged
                                   << QByteArray("qrb: record 2: the log ends before its <EOR>\n"
                                                 "qrb: 1 of 2 records left as they were: 1 cut short at the end of the log\n")
                                   << 1
                                   << QByteArray("<GRIDSQUARE:6>FN42AA<MY_GRIDSQUARE:6>JN18EU<DISTANCE:6>5611.5 "
                                                 "<ANT_AZ:5>292.0 <EOR>\n<GRIDSQUARE:6>FN42AA<MY_GRI");
}

void TestQrbAdif::outputFileRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, log);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, result);
    QTemporaryDir dir;
    const QString path = write_file(dir, "log.adi", log);
    QVERIFY(!path.isEmpty());
    for (QString &arg : args)
        arg.replace(QStringLiteral("%1"), dir.path());
    const QrbRun run = run_qrb(args);
    QCOMPARE(run.err, QByteArray(err).replace("%1", dir.path().toUtf8()));
    QCOMPARE(run.out, QByteArray());
    QTEST(run.exitCode, "exitCode");
    QCOMPARE(read_file(path), log);
    if (result == "-")
        QVERIFY(!QFile::exists(dir.filePath("out.adi")));
    else
        QCOMPARE(read_file(dir.filePath("out.adi")), result);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList(result == "-" ? QStringList{"log.adi"} : QStringList{"log.adi", "out.adi"}));
}

// A run stopped halfway (Ctrl+C, a logout) leaves the log as it was, and
// no half-written file beside it.
void TestQrbAdif::stoppedRunLeavesTheLog()
{
    QTemporaryDir dir;
    const QString path = write_file(dir, "log.adi", kLog);
    QVERIFY(!path.isEmpty());
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        QProcess process;
        process.start(QStringLiteral(QRB_PATH), {"--adif", "-", "-o", path});
        QVERIFY(process.waitForStarted());
        process.write(kLog.left(100));
        // The new file is there once the log is being read.
        QTRY_COMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        ::kill(pid_t(process.processId()), signal);
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(read_file(path), kLog);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"log.adi"});
    }
}

QTEST_GUILESS_MAIN(TestQrbAdif)
#include "tst_qrb_adif.moc"
