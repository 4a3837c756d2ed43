// qrb --adif: a log written back byte for byte, with DISTANCE and ANT_AZ
// filled in where both grid squares are known.

#include "run_qrb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
             QString("qrb: standard output is the log \"%1\" itself; write the result to another file\n")
                 .arg(path)
                 .toUtf8());
    QCOMPARE(read_file(path), kLog);
}

QTEST_GUILESS_MAIN(TestQrbAdif)
#include "tst_qrb_adif.moc"
