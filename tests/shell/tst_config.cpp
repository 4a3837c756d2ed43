// Quarbel.ini: the line format both ways, the file on disk, and the faults
// that must neither crash start-up nor lose the previous settings.

#include "geodesy/locator.h"
#include "geodesy/numbers.h"
#include "shell/config.h"
#include "formats/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace quarbel;

Q_DECLARE_METATYPE(TextEncoding)
Q_DECLARE_METATYPE(ModuleState)
Q_DECLARE_METATYPE(ConfigurationChoices)

namespace {

const QString header = QStringLiteral("[QUARBEL V1.5.7 DX]");

// Every setting the file keeps, one per line, so that a failed comparison
// shows which one differs.
QString describe(const ModuleState &s)
{
    const Coordinates &p = s.local_position;
    return QStringLiteral("language %1\nlocator '%2'\nlatitude %3 %4\nlongitude %5 %6\n"
                          "pivotrak '%7'\nlist 1 '%8'\nlist 2 '%9'\nlist 3 '%10'")
        .arg(s.language, s.local_locator, format_fixed(p.latitude, 6, u'.'),
             p.north ? QStringLiteral("north") : QStringLiteral("south"),
             format_fixed(p.longitude, 6, u'.'),
             p.east ? QStringLiteral("east") : QStringLiteral("west"), s.pivotrak_path,
             s.list_paths[1], s.list_paths[2])
        .arg(s.list_paths[3]);
}

// The reader's calls into the main window, in order. A list whose path
// contains "missing" fails to load, as the real loader does with a file that
// is not there: it empties the path again.
struct Recorder {
    QStringList log;

    ConfigurationActions actions(ModuleState &state)
    {
        ConfigurationActions a;
        a.beep = [this] { log << QStringLiteral("beep"); };
        a.unit_km = [this] { log << QStringLiteral("km"); };
        a.unit_mile = [this] { log << QStringLiteral("mile"); };
        a.time_local = [this] { log << QStringLiteral("local"); };
        a.time_utc = [this] { log << QStringLiteral("utc"); };
        a.load_list = [this, &state](int n) {
            log << QStringLiteral("list %1: %2").arg(n).arg(state.list_paths[n]);
            if (state.list_paths[n].contains(u"missing"))
                state.list_paths[n].clear();
        };
        return a;
    }
};

// The station of the example: JN18EU entered in the local-station dialog,
// so magnitudes and hemisphere flags.
ModuleState example_state()
{
    ModuleState s;
    s.local_locator = QStringLiteral("JN18EU");
    s.local_position = locator_to_position(u"JN18EU");
    s.pivotrak_path = QStringLiteral("/opt/pivotrak/Pivotrak");
    s.list_paths[1] = QStringLiteral("/home/op/lists/islands.bdx");
    return s;
}

const QStringList exampleLines = {
    header,
    QStringLiteral("LANGUAGE=ENGLISH"),
    QStringLiteral("QRA_LOCATOR=JN18EU"),
    QStringLiteral("LATTITUDE=N48.854"),
    QStringLiteral("LONGITUDE=E2.375"),
    QStringLiteral("PIVOTRAKPATH=/opt/pivotrak/Pivotrak"),
    QStringLiteral("PERSO1_PATHNAME=/home/op/lists/islands.bdx"),
    QStringLiteral("UNIT=KM"),
};

const QByteArray exampleBytes = "[QUARBEL V1.5.7 DX]\r\n"
                                "LANGUAGE=ENGLISH\r\n"
                                "QRA_LOCATOR=JN18EU\r\n"
                                "LATTITUDE=N48.854\r\n"
                                "LONGITUDE=E2.375\r\n"
                                "PIVOTRAKPATH=/opt/pivotrak/Pivotrak\r\n"
                                "PERSO1_PATHNAME=/home/op/lists/islands.bdx\r\n"
                                "UNIT=KM\r\n";

// A western station as start-up leaves it: the signed centre of the locator
// with both flags true.
ModuleState startup_state(const QString &locator)
{
    ModuleState s;
    s.local_locator = locator;
    const Coordinates c = locator_to_position(locator);
    s.local_position = {c.signed_latitude(), true, c.signed_longitude(), true};
    return s;
}

QByteArray file_bytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read ") + QFile::encodeName(path) + ">";
    return f.readAll();
}

bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool write_protected(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0
           && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

mode_t mode_of(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool running_as_root() { return ::geteuid() == 0; }

// UTF-16 spelled out byte by byte, independent of the program's encoder.
QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray out;
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        out += littleEndian ? low : high;
        out += littleEndian ? high : low;
    }
    return out;
}

} // namespace

class TestConfig : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void writtenLines_data();
    void writtenLines();
    void readLines_data();
    void readLines();
    void readWithoutActions();
    void startupLongitudeReadBack();
    void hemispheresReadBack_data();
    void hemispheresReadBack();

    void savedFile_data();
    void savedFile();
    void readOnlyFileReplaced();
    void byteOrderMarkKept_data();
    void byteOrderMarkKept();
    void temporaryCannotBeCreated_data();
    void temporaryCannotBeCreated();
    void staleTemporaryRemoved_data();
    void staleTemporaryRemoved();
    void failedRenameReported();
    void faultyFileGivesDefaults_data();
    void faultyFileGivesDefaults();
    void configurationPaths_data();
    void configurationPaths();
    void userFolderWhenProgramFolderCannotBeWritten_data();
    void userFolderWhenProgramFolderCannotBeWritten();
};

void TestConfig::initTestCase()
{
    // Keeps the user-folder cases out of the real configuration folder.
    QStandardPaths::setTestModeEnabled(true);
}

// ---- lines -------------------------------------------------------------------

void TestConfig::writtenLines_data()
{
    QTest::addColumn<ModuleState>("state");
    QTest::addColumn<ConfigurationChoices>("choices");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QStringList>("lines");

    const QStringList firstRun = {header, "LANGUAGE=ENGLISH", "QRA_LOCATOR=", "LATTITUDE=N0.000",
                                  "LONGITUDE=E0.000", "UNIT=KM"};
    QTest::newRow("first run") << ModuleState() << ConfigurationChoices() << QChar(u'.') << firstRun;
    QTest::newRow("first run, comma locale")
        << ModuleState() << ConfigurationChoices() << QChar(u',')
        << QStringList{header, "LANGUAGE=ENGLISH", "QRA_LOCATOR=", "LATTITUDE=N0,000",
                       "LONGITUDE=E0,000", "UNIT=KM"};
    QTest::newRow("example") << example_state() << ConfigurationChoices() << QChar(u'.')
                             << exampleLines;

    ModuleState all = example_state();
    all.list_paths[2] = QStringLiteral("/home/op/lists/two.txt");
    all.list_paths[3] = QStringLiteral("C:\\Listes\\trois.bdx");
    QTest::newRow("French, miles, UTC, every path")
        << all << ConfigurationChoices{true, true, true} << QChar(u',')
        << QStringList{header,
                       "LANGUAGE=FRENCH",
                       "QRA_LOCATOR=JN18EU",
                       "LATTITUDE=N48,854",
                       "LONGITUDE=E2,375",
                       "PIVOTRAKPATH=/opt/pivotrak/Pivotrak",
                       "PERSO1_PATHNAME=/home/op/lists/islands.bdx",
                       "PERSO2_PATHNAME=/home/op/lists/two.txt",
                       "PERSO3_PATHNAME=C:\\Listes\\trois.bdx",
                       "UNIT=MILE",
                       "UTC=Y"};

    // A line end inside a path would let the rest of it pass for settings.
    ModuleState injected;
    injected.pivotrak_path = QStringLiteral("/opt/p\r\nLANGUAGE=FRENCH");
    injected.list_paths[1] = QStringLiteral("/tmp/my\nUTC=Y\nlist.txt");
    injected.list_paths[2] = QStringLiteral("/tmp/ok.txt");
    injected.list_paths[3] = QStringLiteral("/tmp/nul") + QChar(0) + QStringLiteral("x");
    QTest::newRow("paths holding line ends are not kept")
        << injected << ConfigurationChoices() << QChar(u'.')
        << QStringList{header, "LANGUAGE=ENGLISH", "QRA_LOCATOR=", "LATTITUDE=N0.000",
                       "LONGITUDE=E0.000", "PERSO2_PATHNAME=/tmp/ok.txt", "UNIT=KM"};

    ModuleState second;
    second.list_paths[2] = QStringLiteral("/lists/two.bdx");
    QTest::newRow("only list 2, UTC in km")
        << second << ConfigurationChoices{false, false, true} << QChar(u'.')
        << QStringList{header, "LANGUAGE=ENGLISH", "QRA_LOCATOR=", "LATTITUDE=N0.000",
                       "LONGITUDE=E0.000", "PERSO2_PATHNAME=/lists/two.bdx", "UNIT=KM", "UTC=Y"};

    QTest::newRow("western station after start-up keeps its sign")
        << startup_state("FN20XR") << ConfigurationChoices() << QChar(u'.')
        << QStringList{header, "LANGUAGE=ENGLISH", "QRA_LOCATOR=FN20XR", "LATTITUDE=N40.729",
                       "LONGITUDE=E-74.042", "UNIT=KM"};

    ModuleState dialog = startup_state("FN20XR");
    dialog.local_position = locator_to_position(u"FN20XR");
    QTest::newRow("western station after the dialog: letter W")
        << dialog << ConfigurationChoices() << QChar(u'.')
        << QStringList{header, "LANGUAGE=ENGLISH", "QRA_LOCATOR=FN20XR", "LATTITUDE=N40.729",
                       "LONGITUDE=W74.042", "UNIT=KM"};

    ModuleState south;
    south.local_locator = QStringLiteral("jf96fb");  // written upper-case
    south.local_position = {33.92491L, false, 18.4243L, true};
    QTest::newRow("southern station, locator upper-cased")
        << south << ConfigurationChoices() << QChar(u'.')
        << QStringList{header, "LANGUAGE=ENGLISH", "QRA_LOCATOR=JF96FB", "LATTITUDE=S33.925",
                       "LONGITUDE=E18.424", "UNIT=KM"};
}

void TestConfig::writtenLines()
{
    QFETCH(ModuleState, state);
    QFETCH(ConfigurationChoices, choices);
    QFETCH(QChar, separator);
    QFETCH(QStringList, lines);
    QCOMPARE(configuration_lines(state, choices, separator), lines);
}

void TestConfig::readLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<ModuleState>("expected");
    QTest::addColumn<QStringList>("calls");

    const ModuleState defaults;
    auto with = [](auto change) {
        ModuleState s;
        change(s);
        return s;
    };

    ModuleState example = with([](ModuleState &s) {
        s.local_locator = "JN18EU";
        s.local_position = {48.854L, true, 2.375L, true};
        s.pivotrak_path = "/opt/pivotrak/Pivotrak";
        s.list_paths[1] = "/home/op/lists/islands.bdx";
    });
    QTest::newRow("example") << exampleLines << QChar(u'.') << example
                             << QStringList{"list 1: /home/op/lists/islands.bdx", "km"};

    QTest::newRow("header, empty and key-less lines skipped")
        << QStringList{header, "", "no key here", "=QRA_LOCATOR=JN18EU", "="} << QChar(u'.')
        << defaults << QStringList{};
    QTest::newRow("keys are case-sensitive and exact")
        << QStringList{"qra_locator=JN18EU", "Unit=MILE", "language=FRENCH", "utc=Y",
                       "perso1_pathname=/a", "QRA_LOCATOR =JN18EU", " QRA_LOCATOR=JN18EU",
                       "QRA_LOCATOR:JN18EU", "LATITUDE=N48.854", "FOO=BAR"}
        << QChar(u'.') << defaults << QStringList{};

    QTest::newRow("locator upper-cased, not checked")
        << QStringList{"QRA_LOCATOR=jn18eu x"} << QChar(u'.')
        << with([](ModuleState &s) { s.local_locator = "JN18EU X"; }) << QStringList{};
    QTest::newRow("second QRA_LOCATOR wins")
        << QStringList{"QRA_LOCATOR=JN18EU", "QRA_LOCATOR=FN42AA"} << QChar(u'.')
        << with([](ModuleState &s) { s.local_locator = "FN42AA"; }) << QStringList{};
    QTest::newRow("empty QRA_LOCATOR clears")
        << QStringList{"QRA_LOCATOR=JN18EU", "QRA_LOCATOR="} << QChar(u'.') << defaults
        << QStringList{};
    QTest::newRow("key ends at the first =, value not trimmed")
        << QStringList{"PIVOTRAKPATH= /opt/a=b/Pivotrak "} << QChar(u'.')
        << with([](ModuleState &s) { s.pivotrak_path = " /opt/a=b/Pivotrak "; }) << QStringList{};

    QTest::newRow("French")
        << QStringList{"LANGUAGE=FRENCH"} << QChar(u'.')
        << with([](ModuleState &s) { s.language = "F"; }) << QStringList{};
    QTest::newRow("unknown language value leaves the letter")
        << QStringList{"LANGUAGE=FRENCH", "LANGUAGE=GERMAN", "LANGUAGE=english", "LANGUAGE="}
        << QChar(u'.') << with([](ModuleState &s) { s.language = "F"; }) << QStringList{};
    QTest::newRow("later LANGUAGE wins")
        << QStringList{"LANGUAGE=FRENCH", "LANGUAGE=ENGLISH"} << QChar(u'.') << defaults
        << QStringList{};

    const ModuleState paris = with([](ModuleState &s) { s.local_position = {48.854L, true, 2.375L, true}; });
    QTest::newRow("comma file under a point locale")
        << QStringList{"LATTITUDE=N48,854", "LONGITUDE=E2,375"} << QChar(u'.') << paris << QStringList{};
    QTest::newRow("point file under a comma locale")
        << QStringList{"LATTITUDE=N48.854", "LONGITUDE=E2.375"} << QChar(u',') << paris << QStringList{};
    QTest::newRow("comma file under a comma locale")
        << QStringList{"LATTITUDE=N48,854", "LONGITUDE=E2,375"} << QChar(u',') << paris << QStringList{};
    QTest::newRow("hemisphere letter read into the flag")
        << QStringList{"LATTITUDE=S33.9", "LONGITUDE=W18.4"} << QChar(u'.')
        << with([](ModuleState &s) { s.local_position = {33.9L, false, 18.4L, false}; })
        << QStringList{};
    QTest::newRow("signed value after the letter")
        << QStringList{"LATTITUDE=N-12.5", "LONGITUDE=E-74.042"} << QChar(u'.')
        << with([](ModuleState &s) { s.local_position = {-12.5L, true, -74.042L, true}; })
        << QStringList{};
    QTest::newRow("first character dropped even when it is a digit")
        << QStringList{"LATTITUDE=48.854"} << QChar(u'.')
        << with([](ModuleState &s) { s.local_position.latitude = 8.854L; }) << QStringList{};
    QTest::newRow("whole degrees without a mark")
        << QStringList{"LONGITUDE=E2"} << QChar(u',')
        << with([](ModuleState &s) { s.local_position.longitude = 2; }) << QStringList{};

    QTest::newRow("bad latitude after a good locator: not set, beep, latitude kept")
        << QStringList{"LATTITUDE=N10.5", "QRA_LOCATOR=JN18EU", "LATTITUDE=Nabc"} << QChar(u'.')
        << with([](ModuleState &s) { s.local_position.latitude = 10.5L; }) << QStringList{"beep"};
    QTest::newRow("bad longitude, locator set again later")
        << QStringList{"QRA_LOCATOR=JN18EU", "LONGITUDE=E", "QRA_LOCATOR=JN18EU"} << QChar(u'.')
        << with([](ModuleState &s) { s.local_locator = "JN18EU"; }) << QStringList{"beep"};
    QTest::newRow("empty latitude and longitude values beep")
        << QStringList{"LATTITUDE=", "LONGITUDE="} << QChar(u'.') << defaults
        << QStringList{"beep", "beep"};
    // A value beyond any place on Earth is no station either (it would come
    // back in the status line and in the next save).
    QTest::newRow("latitude beyond the pole: not set, beep, latitude kept")
        << QStringList{"QRA_LOCATOR=JN18", "LATTITUDE=N1e200", "LONGITUDE=E2.375"} << QChar(u'.')
        << with([](ModuleState &s) { s.local_position.longitude = 2.375L; }) << QStringList{"beep"};
    QTest::newRow("longitude beyond 180 and a latitude of nan")
        << QStringList{"LONGITUDE=W180.5", "LATTITUDE=Snan", "QRA_LOCATOR=JN18"} << QChar(u'.')
        << with([](ModuleState &s) { s.local_locator = "JN18"; }) << QStringList{"beep", "beep"};
    QTest::newRow("the poles and 180 degrees read")
        << QStringList{"QRA_LOCATOR=JN18", "LATTITUDE=S90", "LONGITUDE=E-180"} << QChar(u'.')
        << with([](ModuleState &s) {
               s.local_locator = "JN18";
               s.local_position = {90.0L, false, -180.0L, true};
           })
        << QStringList{};
    QTest::newRow("two marks do not read")
        << QStringList{"QRA_LOCATOR=JN18EU", "LATTITUDE=N48.8,54"} << QChar(u'.') << defaults
        << QStringList{"beep"};

    QTest::newRow("UNIT values")
        << QStringList{"UNIT=MILE", "UNIT=km", "UNIT=", "UNIT=KM", "UNIT=MILES"} << QChar(u'.')
        << defaults << QStringList{"mile", "km"};
    QTest::newRow("UTC=Y") << QStringList{"UTC=Y"} << QChar(u'.') << defaults << QStringList{"utc"};
    QTest::newRow("UTC=N") << QStringList{"UTC=N"} << QChar(u'.') << defaults << QStringList{"local"};
    QTest::newRow("UTC other values mean local time")
        << QStringList{"UTC=", "UTC=y", "UTC=YES"} << QChar(u'.') << defaults
        << QStringList{"local", "local", "local"};
    QTest::newRow("no UTC line") << QStringList{"UNIT=KM"} << QChar(u'.') << defaults
                                 << QStringList{"km"};

    QTest::newRow("PERSO: sixth character names the list")
        << QStringList{"PERSO4_PATHNAME=/four", "PERSO0_PATHNAME=/zero", "PERSO_PATHNAME=/none",
                       "PERSO=/bare", QStringLiteral("PERSO\u0661=/arabic-digit"),
                       "PERSO2=/lists/two.bdx", "PERSO3XYZ=/lists/three.txt"}
        << QChar(u'.') << with([](ModuleState &s) {
               s.list_paths[2] = "/lists/two.bdx";
               s.list_paths[3] = "/lists/three.txt";
           })
        << QStringList{"list 2: /lists/two.bdx", "list 3: /lists/three.txt"};
    QTest::newRow("every PERSO line loads again")
        << QStringList{"PERSO1_PATHNAME=/a.bdx", "PERSO1_PATHNAME=/b.bdx"} << QChar(u'.')
        << with([](ModuleState &s) { s.list_paths[1] = "/b.bdx"; })
        << QStringList{"list 1: /a.bdx", "list 1: /b.bdx"};
    QTest::newRow("a list that does not load is forgotten")
        << QStringList{"PERSO1_PATHNAME=/missing.bdx", "PERSO2_PATHNAME=/two.bdx"} << QChar(u'.')
        << with([](ModuleState &s) { s.list_paths[2] = "/two.bdx"; })
        << QStringList{"list 1: /missing.bdx", "list 2: /two.bdx"};
    QTest::newRow("commands run in file order")
        << QStringList{"UTC=Y", "UNIT=MILE", "PERSO2_PATHNAME=/x", "UNIT=KM", "UTC=N"} << QChar(u'.')
        << with([](ModuleState &s) { s.list_paths[2] = "/x"; })
        << QStringList{"utc", "mile", "list 2: /x", "km", "local"};
}

void TestConfig::readLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QChar, separator);
    QFETCH(ModuleState, expected);
    QFETCH(QStringList, calls);

    ModuleState state;
    Recorder recorder;
    read_configuration(lines, state, separator, recorder.actions(state));
    QCOMPARE(describe(state), describe(expected));
    QCOMPARE(recorder.log, calls);
}

void TestConfig::readWithoutActions()
{
    ModuleState state;
    read_configuration({"UNIT=MILE", "UTC=Y", "UTC=N", "LATTITUDE=x", "PERSO2=/two.bdx"}, state,
                       u'.', ConfigurationActions());
    QCOMPARE(state.list_paths[2], QStringLiteral("/two.bdx"));
}

// The same station written after start-up and read back: the letter E in
// front of a negative value is dropped and the value keeps its sign.
void TestConfig::startupLongitudeReadBack()
{
    const QStringList lines = configuration_lines(startup_state("FN20XR"), {}, u'.');
    QVERIFY(lines.contains("LONGITUDE=E-74.042"));
    ModuleState back;
    Recorder recorder;
    read_configuration(lines, back, u'.', recorder.actions(back));
    QCOMPARE(back.local_position.longitude, -74.042L);
    QCOMPARE(back.local_position.latitude, 40.729L);
    QVERIFY(back.local_position.east);
    QCOMPARE(back.local_locator, QStringLiteral("FN20XR"));
    QCOMPARE(recorder.log, QStringList{"km"});
}

// What the program writes it reads back as the same place, in every
// hemisphere, with a locator too short to recompute the position from.
void TestConfig::hemispheresReadBack_data()
{
    QTest::addColumn<bool>("north");
    QTest::addColumn<bool>("east");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("N E") << true << true << QChar(u'.');
    QTest::newRow("N W") << true << false << QChar(u',');
    QTest::newRow("S E") << false << true << QChar(u'.');
    QTest::newRow("S W") << false << false << QChar(u',');
}

void TestConfig::hemispheresReadBack()
{
    QFETCH(bool, north);
    QFETCH(bool, east);
    QFETCH(QChar, separator);
    ModuleState written;
    written.local_locator = QStringLiteral("JN18");
    written.local_position = {12.5L, north, 3.25L, east};
    const QStringList lines = configuration_lines(written, {}, separator);
    const QString latitudeLine = QStringLiteral("LATTITUDE=") + QLatin1String(north ? "N" : "S")
                                 + QStringLiteral("12") + separator + QStringLiteral("500");
    QVERIFY2(lines.contains(latitudeLine), qPrintable(lines.join(u' ')));

    ModuleState back;
    Recorder recorder;
    read_configuration(lines, back, separator, recorder.actions(back));
    QCOMPARE(back.local_locator, QStringLiteral("JN18"));
    QCOMPARE(back.local_position.signed_latitude(), written.local_position.signed_latitude());
    QCOMPARE(back.local_position.signed_longitude(), written.local_position.signed_longitude());
    QCOMPARE(recorder.log, QStringList{"km"});
}

// ---- the file on disk -----------------------------------------------------

void TestConfig::savedFile_data()
{
    QTest::addColumn<ModuleState>("state");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("example") << example_state() << exampleBytes;
    QTest::newRow("first run") << ModuleState()
                               << QByteArray("[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=\r\n"
                                             "LATTITUDE=N0.000\r\nLONGITUDE=E0.000\r\nUNIT=KM\r\n");
}

void TestConfig::savedFile()
{
    QFETCH(ModuleState, state);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    ModuleState live = state;
    init_configuration_paths(live, dir.path());
    QVERIFY(!live.configuration_existed);
    QVERIFY(save_configuration_file(live, configuration_lines(live, {}, u'.'), TextEncoding::Plain8Bit));
    QCOMPARE(file_bytes(dir.filePath("Quarbel.ini")), bytes);
    QVERIFY(write_protected(dir.filePath("Quarbel.ini")));
    QVERIFY(!QFileInfo::exists(dir.filePath("Quarbel.~in")));

    // The next start finds and reads it.
    ModuleState next;
    init_configuration_paths(next, dir.path());
    QVERIFY(next.configuration_existed);
    const ConfigurationFile file = read_configuration_file(next.configuration_path);
    QVERIFY(file.read);
    QCOMPARE(file.encoding, TextEncoding::Plain8Bit);
    QCOMPARE(file.lines, configuration_lines(state, {}, u'.'));
    Recorder recorder;
    read_configuration(file.lines, next, u'.', recorder.actions(next));
    QCOMPARE(next.local_locator, state.local_locator);
    QCOMPARE(next.list_paths[1], state.list_paths[1]);
    QCOMPARE(next.pivotrak_path, state.pivotrak_path);
}

// As the program leaves it after every save: write-protected. It is read and
// replaced like any other, and protected again afterwards.
void TestConfig::readOnlyFileReplaced()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Quarbel.ini");
    QVERIFY(write_file(path, "[QUARBEL V1.5.7 DX]\r\nQRA_LOCATOR=FN42AA\r\n"));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    ModuleState state;
    init_configuration_paths(state, dir.path());
    QVERIFY(state.configuration_existed);
    const ConfigurationFile file = read_configuration_file(path);
    QVERIFY(file.read);
    Recorder recorder;
    read_configuration(file.lines, state, u'.', recorder.actions(state));
    QCOMPARE(state.local_locator, QStringLiteral("FN42AA"));

    state = example_state();
    init_configuration_paths(state, dir.path());
    QVERIFY(save_configuration_file(state, configuration_lines(state, {}, u'.'), file.encoding));
    QCOMPARE(file_bytes(path), exampleBytes);
    QVERIFY(write_protected(path));

    state.local_locator = QStringLiteral("JN18EV");
    QVERIFY(save_configuration_file(state, configuration_lines(state, {true, true, true}, u'.'),
                                    file.encoding));
    QVERIFY(file_bytes(path).contains("QRA_LOCATOR=JN18EV\r\n"));
    QVERIFY(file_bytes(path).endsWith("UNIT=MILE\r\nUTC=Y\r\n"));
    QVERIFY(write_protected(path));
}

void TestConfig::byteOrderMarkKept_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("written");

    // A list path outside ASCII, and LF ends the writer replaces by CR LF.
    const QString in = QStringLiteral("[QUARBEL V1.5.7 DX]\nQRA_LOCATOR=JN18EU\n"
                                      "PERSO1_PATHNAME=/home/op/\u00CEles.bdx\n");
    const QString out = QStringLiteral("[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
                                       "LATTITUDE=N0.000\r\nLONGITUDE=E0.000\r\n"
                                       "PERSO1_PATHNAME=/home/op/\u00CEles.bdx\r\nUNIT=KM\r\n");
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + in.toUtf8()
                                     << TextEncoding::Utf8Bom
                                     << QByteArray("\xEF\xBB\xBF") + out.toUtf8();
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE") + utf16(in, true) << TextEncoding::Utf16LE
                               << QByteArray("\xFF\xFE") + utf16(out, true);
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF") + utf16(in, false) << TextEncoding::Utf16BE
                               << QByteArray("\xFE\xFF") + utf16(out, false);
    QTest::newRow("UTF-8 without mark stays without") << in.toUtf8() << TextEncoding::Plain8Bit
                                                      << out.toUtf8();
    QTest::newRow("Windows-1252 comes back as UTF-8") << in.toLatin1() << TextEncoding::Plain8Bit
                                                      << out.toUtf8();
}

void TestConfig::byteOrderMarkKept()
{
    QFETCH(QByteArray, original);
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(write_file(dir.filePath("Quarbel.ini"), original));

    ModuleState state;
    init_configuration_paths(state, dir.path());
    const ConfigurationFile file = read_configuration_file(state.configuration_path);
    QVERIFY(file.read);
    QCOMPARE(file.encoding, encoding);
    Recorder recorder;
    read_configuration(file.lines, state, u'.', recorder.actions(state));
    QCOMPARE(state.list_paths[1], QStringLiteral("/home/op/\u00CEles.bdx"));

    QVERIFY(save_configuration_file(state, configuration_lines(state, {}, u'.'), file.encoding));
    QCOMPARE(file_bytes(state.configuration_path), written);
}

void TestConfig::temporaryCannotBeCreated_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("directory with a file in it at the temporary path") << "directory";
    // Permission bits do not stop the superuser.
    if (!running_as_root())
        QTest::newRow("read-only program folder") << "read-only folder";
}

// The previous settings survive, to the byte and to the permission bit.
void TestConfig::temporaryCannotBeCreated()
{
    QFETCH(QString, fault);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Quarbel.ini");
    const QByteArray old = "[QUARBEL V1.5.7 DX]\r\nQRA_LOCATOR=FN42AA\r\nUNIT=MILE\r\n";
    QVERIFY(write_file(path, old));
    const mode_t oldMode = mode_of(path);

    ModuleState state = example_state();
    init_configuration_paths(state, dir.path());
    QCOMPARE(state.temporary_path, dir.filePath("Quarbel.~in"));
    if (fault == "directory") {
        QVERIFY(QDir(dir.path()).mkdir("Quarbel.~in"));
        QVERIFY(write_file(dir.filePath("Quarbel.~in/keep"), "x"));
    } else {
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    }

    const bool saved = save_configuration_file(state, configuration_lines(state, {}, u'.'),
                                               TextEncoding::Plain8Bit);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!saved);
    QCOMPARE(file_bytes(path), old);
    QCOMPARE(mode_of(path), oldMode);
}

void TestConfig::staleTemporaryRemoved_data()
{
    QTest::addColumn<QString>("stale");
    QTest::newRow("write-protected file") << "file";
    QTest::newRow("link to another file") << "link";
    QTest::newRow("dangling link") << "dangling";
}

// A temporary file left by an interrupted save goes first; a link found there
// is removed, never written through.
void TestConfig::staleTemporaryRemoved()
{
    QFETCH(QString, stale);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString temporary = dir.filePath("Quarbel.~in");
    const QString other = dir.filePath("other.txt");
    QVERIFY(write_file(other, "someone else's file\n"));
    if (stale == "file") {
        QVERIFY(write_file(temporary, "stale settings that are much longer than the new ones "
                                      "so that leftovers would show at the end of the file\r\n"
                                      "QRA_LOCATOR=AA00AA\r\n"));
        QVERIFY(QFile::setPermissions(temporary, QFile::ReadOwner));
    } else {
        QVERIFY(QFile::link(stale == "link" ? other : dir.filePath("nowhere"), temporary));
    }

    ModuleState state = example_state();
    init_configuration_paths(state, dir.path());
    QVERIFY(save_configuration_file(state, configuration_lines(state, {}, u'.'), TextEncoding::Plain8Bit));
    QCOMPARE(file_bytes(state.configuration_path), exampleBytes);
    QVERIFY(!QFileInfo(state.configuration_path).isSymLink());
    QVERIFY(!QFileInfo(temporary).exists() && !QFileInfo(temporary).isSymLink());
    QCOMPARE(file_bytes(other), QByteArray("someone else's file\n"));
    QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
}

// A rename that cannot put the file in place is a failed save, not a silent
// success; the new settings wait in the temporary file.
void TestConfig::failedRenameReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("Quarbel.ini"));
    QVERIFY(write_file(dir.filePath("Quarbel.ini/keep"), "x"));

    ModuleState state = example_state();
    init_configuration_paths(state, dir.path());
    QVERIFY(!state.configuration_existed);
    QVERIFY(!save_configuration_file(state, configuration_lines(state, {}, u'.'),
                                     TextEncoding::Plain8Bit));
    QCOMPARE(file_bytes(dir.filePath("Quarbel.ini/keep")), QByteArray("x"));
    QCOMPARE(file_bytes(state.temporary_path), exampleBytes);
}

void TestConfig::faultyFileGivesDefaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("directory") << "directory" << false;
    QTest::newRow("dangling link") << "dangling" << false;
    QTest::newRow("named pipe with no writer") << "pipe" << false;
    QTest::newRow("50 MB of settings text") << "huge" << false;
    QTest::newRow("binary garbage") << "garbage" << true;
    QTest::newRow("binary garbage after a UTF-16 mark") << "garbage16" << true;
    if (!running_as_root())
        QTest::newRow("unreadable") << "unreadable" << false;
}

// Start-up goes on with its defaults: no setting taken, no command run.
void TestConfig::faultyFileGivesDefaults()
{
    QFETCH(QString, kind);
    QFETCH(bool, read);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Quarbel.ini");

    if (kind == "directory") {
        QVERIFY(QDir(dir.path()).mkdir("Quarbel.ini"));
    } else if (kind == "dangling") {
        QVERIFY(QFile::link(dir.filePath("nowhere"), path));
    } else if (kind == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "huge") {
        // Valid settings throughout: a reader that ignored the size would
        // take the locator and run the unit command.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray block = QByteArray("QRA_LOCATOR=JN18EU\r\nUNIT=MILE\r\n").repeated(32 * 1024);
        for (qint64 written = 0; written < 50 * 1000 * 1000; written += block.size())
            QCOMPARE(f.write(block), block.size());
    } else if (kind.startsWith("garbage")) {
        QByteArray bytes(256 * 1024, Qt::Uninitialized);
        QRandomGenerator random(1234);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        if (kind == "garbage16")
            bytes.replace(0, 2, "\xFF\xFE");
        else if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE")
                 || bytes.startsWith("\xFE\xFF"))
            bytes[0] = 'x';
        QVERIFY(write_file(path, bytes));
    } else if (kind == "unreadable") {
        QVERIFY(write_file(path, "QRA_LOCATOR=JN18EU\r\n"));
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    }

    const ConfigurationFile file = read_configuration_file(path);
    QCOMPARE(file.read, read);
    if (!read)
        QCOMPARE(file.lines, QStringList());
    ModuleState state;
    Recorder recorder;
    read_configuration(file.lines, state, u'.', recorder.actions(state));
    QCOMPARE(describe(state), describe(ModuleState()));
    QCOMPARE(recorder.log, QStringList());
}

void TestConfig::configurationPaths_data()
{
    QTest::addColumn<QString>("present");
    QTest::addColumn<bool>("existed");
    QTest::addColumn<bool>("trailingSlash");
    QTest::newRow("nothing there") << "nothing" << false << false;
    QTest::newRow("file there, folder given with a trailing slash") << "file" << true << true;
    QTest::newRow("link to a file") << "link" << true << false;
    QTest::newRow("dangling link") << "dangling" << false << false;
    QTest::newRow("directory") << "directory" << false << false;
}

void TestConfig::configurationPaths()
{
    QFETCH(QString, present);
    QFETCH(bool, existed);
    QFETCH(bool, trailingSlash);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Quarbel.ini");
    if (present == "file") {
        QVERIFY(write_file(path, "UNIT=KM\r\n"));
    } else if (present == "link") {
        QVERIFY(write_file(dir.filePath("real.ini"), "UNIT=KM\r\n"));
        QVERIFY(QFile::link(dir.filePath("real.ini"), path));
    } else if (present == "dangling") {
        QVERIFY(QFile::link(dir.filePath("nowhere.ini"), path));
    } else if (present == "directory") {
        QVERIFY(QDir(dir.path()).mkdir("Quarbel.ini"));
    }

    ModuleState state;
    init_configuration_paths(state, trailingSlash ? dir.path() + "/" : dir.path());
    QCOMPARE(state.program_directory, dir.path());
    QCOMPARE(state.configuration_path, path);
    QCOMPARE(state.temporary_path, dir.filePath("Quarbel.~in"));
    QCOMPARE(state.configuration_existed, existed);
}

void TestConfig::userFolderWhenProgramFolderCannotBeWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("program folder gone") << "missing";
    if (!running_as_root()) {
        QTest::newRow("read-only program folder") << "read-only";
        QTest::newRow("read-only program folder with settings") << "read-only with settings";
    }
}

// An installed copy: the executable's folder stays the program directory
// (the list dialog starts there), the settings go to the user's folder.
void TestConfig::userFolderWhenProgramFolderCannotBeWritten()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString program = dir.filePath("bin");
    const bool settings = kind == "read-only with settings";
    if (kind.startsWith("read-only")) {
        QVERIFY(QDir(dir.path()).mkdir("bin"));
        if (settings) {
            QFile old(QDir(program).filePath("Quarbel.ini"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("QRA_LOCATOR=JN18EU\r\n");
        }
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    }
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QVERIFY(!user.isEmpty());
    QDir(user).removeRecursively();

    ModuleState state;
    init_configuration_paths(state, program);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(state.program_directory, program);
    QCOMPARE(state.configuration_path, QDir(user).filePath("Quarbel.ini"));
    QCOMPARE(state.temporary_path, QDir(user).filePath("Quarbel.~in"));
    // Settings beside the program are read until the user's own file exists.
    QCOMPARE(state.configuration_existed, settings);
    QCOMPARE(state.configuration_read_path,
             settings ? QDir(program).filePath("Quarbel.ini") : state.configuration_path);
    QVERIFY(QFileInfo(user).isDir());

    // And the save lands there.
    QVERIFY(save_configuration_file(state, configuration_lines(state, {}, u'.'), TextEncoding::Plain8Bit));
    QVERIFY(file_bytes(state.configuration_path).startsWith("[QUARBEL V1.5.7 DX]\r\n"));
    QFile::setPermissions(state.configuration_path, QFile::ReadOwner | QFile::WriteOwner);
    QDir(user).removeRecursively();
}

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
