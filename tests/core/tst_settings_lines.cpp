// SPDX-License-Identifier: GPL-3.0-or-later
// Quarbel.ini as lines: what the reader makes of them, what the writer makes
// of the state, and that the two agree.

#include "core/settings_lines.h"
#include "support/settings_examples.h"

#include <QtTest>

using namespace quarbel;
using namespace quarbel::examples;

// Checks the text form of the settings in both directions: configuration_lines() turns a
// ProgramState and the choices into lines, and read_configuration() turns lines back into a state
// plus calls on actions. Two tables of rows drive the one-way checks, and the last tests write a
// state, read it back and compare the place. Reading has two results, so the read rows hold both
// the expected state and the expected log of a Recorder, which notes unit, clock, list and beep
// calls in order. ProgramState and ConfigurationChoices are declared as metatypes because Qt Test
// carries table columns and QFETCH values in its meta-type system.
Q_DECLARE_METATYPE(ProgramState)
Q_DECLARE_METATYPE(ConfigurationChoices)

class TestSettingsLines : public QObject {
    Q_OBJECT

private slots:
    void startState();
    // Qt Test pairs a slot with the one of the same name plus _data: the _data slot fills the
    // table, then the test slot runs once for each row. Renaming one without the other breaks the
    // pair.
    void writtenLines_data();
    void writtenLines();
    void readLines_data();
    void readLines();
    void readWithoutActions();
    void startupLongitudeReadBack();
    void hemispheresReadBack_data();
    void hemispheresReadBack();
};

// What a program without settings starts from: each slice says "nothing yet".
void TestSettingsLines::startState()
{
    const ProgramState s;
    QCOMPARE(s.version_text, QStringLiteral(" V1.5.7"));
    QCOMPARE(s.language, Language::English);
    QVERIFY(!s.local.is_set());
    // Zero degrees with both flags true is what the first-run rows below write as N0.000 and
    // E0.000.
    QCOMPARE(s.local.position, (Coordinates{0, true, 0, true}));
    QCOMPARE(s.beam.distance_factor, 1.0L);
    QVERIFY(!s.beam.long_path);
    QCOMPARE(s.beam.last_published, 0.0L);
    QVERIFY(!s.launcher.start_pending);
    QVERIFY(!s.launcher.path_named);
    QCOMPARE(s.scale.horizontal, 1.0L);
    QCOMPARE(s.scale.vertical, 1.0L);
    // A locator alone makes a station, and four characters are enough; the position here is still
    // the default zero.
    LocalStation local;
    local.locator = QStringLiteral("JN18");
    QVERIFY(local.is_set());
}

void TestSettingsLines::writtenLines_data()
{
    QTest::addColumn<ProgramState>("state");
    QTest::addColumn<ConfigurationChoices>("choices");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QStringList>("lines");

    // An unset launcher path, list path, map window or UTC choice leaves its line out altogether,
    // while language, locator, position and unit are written even when they hold only defaults.
    const QStringList firstRun = {header, "LANGUAGE=ENGLISH", "QRA_LOCATOR=", "LATTITUDE=N0.000",
                                  "LONGITUDE=E0.000", "UNIT=KM"};
    QTest::newRow("first run") << ProgramState() << ConfigurationChoices() << QChar(u'.') << firstRun;
    // The separator changes the mark inside the numbers and nothing else in the lines.
    QTest::newRow("first run, comma locale")
        << ProgramState() << ConfigurationChoices() << QChar(u',')
        << QStringList{header, "LANGUAGE=ENGLISH", "QRA_LOCATOR=", "LATTITUDE=N0,000",
                       "LONGITUDE=E0,000", "UNIT=KM"};
    QTest::newRow("example") << example_state() << ConfigurationChoices() << QChar(u'.')
                             << exampleLines;

    ProgramState all = example_state();
    all.language = Language::French;
    // The index into paths is the digit in the key, so paths[2] is written as PERSO2_PATHNAME.
    // Backslashes go out as they are, without escaping.
    all.lists.paths[2] = QStringLiteral("/home/op/lists/two.txt");
    all.lists.paths[3] = QStringLiteral("C:\\Listes\\trois.bdx");
    QTest::newRow("French, miles, UTC, every path")
        << all << ConfigurationChoices{true, true} << QChar(u',')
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
    ProgramState injected;
    // The whole path is dropped, not cut at the line end: the expected lines have no PIVOTRAKPATH
    // at all, rather than one ending in /opt/p. The good path of list 2 stays, so one bad path
    // does not cost the others.
    injected.launcher.path = QStringLiteral("/opt/p\r\nLANGUAGE=FRENCH");
    injected.lists.paths[1] = QStringLiteral("/tmp/my\nUTC=Y\nlist.txt");
    injected.lists.paths[2] = QStringLiteral("/tmp/ok.txt");
    // A NUL character counts like a line end here, so list 3 gets no line either.
    injected.lists.paths[3] = QStringLiteral("/tmp/nul") + QChar(0) + QStringLiteral("x");
    QTest::newRow("paths holding line ends are not kept")
        << injected << ConfigurationChoices() << QChar(u'.')
        << QStringList{header, "LANGUAGE=ENGLISH", "QRA_LOCATOR=", "LATTITUDE=N0.000",
                       "LONGITUDE=E0.000", "PERSO2_PATHNAME=/tmp/ok.txt", "UNIT=KM"};

    ProgramState placed = example_state();
    // The four numbers are left, top, width and height, not two corners: QRect(1930, -8, 700, 610)
    // has its right edge at 2629, yet 700 is written. A negative top is legal, as on a desktop
    // with several screens.
    placed.map_window.geometry = QRect(1930, -8, 700, 610);
    QTest::newRow("map window placed")
        << placed << ConfigurationChoices{true, true} << QChar(u'.')
        << QStringList{header, "LANGUAGE=ENGLISH", "QRA_LOCATOR=JN18EU", "LATTITUDE=N48.854",
                       "LONGITUDE=E2.375", "PIVOTRAKPATH=/opt/pivotrak/Pivotrak",
                       "PERSO1_PATHNAME=/home/op/lists/islands.bdx", "UNIT=MILE", "UTC=Y",
                       "MAP_WINDOW=1930,-8,700,610"};

    // An empty list 1 leaves no blank PERSO1 line in front of list 2. The first choice is miles
    // and the second UTC, and each is written without regard to the other.
    ProgramState second;
    second.lists.paths[2] = QStringLiteral("/lists/two.bdx");
    QTest::newRow("only list 2, UTC in km")
        << second << ConfigurationChoices{false, true} << QChar(u'.')
        << QStringList{header, "LANGUAGE=ENGLISH", "QRA_LOCATOR=", "LATTITUDE=N0.000",
                       "LONGITUDE=E0.000", "PERSO2_PATHNAME=/lists/two.bdx", "UNIT=KM", "UTC=Y"};

    // After start-up the western longitude is a negative value with the east flag still true.
    // FN20XR has its centre at -80 + 4 + 23 * 5/60 + 2.5/60 = -74.042 degrees, so the line reads
    // E-74.042. Both this form and the W form of the next row must stay readable.
    QTest::newRow("western station after start-up keeps its sign")
        << startup_state("FN20XR") << ConfigurationChoices() << QChar(u'.')
        << QStringList{header, "LANGUAGE=ENGLISH", "QRA_LOCATOR=FN20XR", "LATTITUDE=N40.729",
                       "LONGITUDE=E-74.042", "UNIT=KM"};

    ProgramState dialog = startup_state("FN20XR");
    // Replaces only the position: the same place is now a positive value with the west flag, and
    // the letter carries the sign.
    dialog.local.position = locator_to_position(u"FN20XR");
    QTest::newRow("western station after the dialog: letter W")
        << dialog << ConfigurationChoices() << QChar(u'.')
        << QStringList{header, "LANGUAGE=ENGLISH", "QRA_LOCATOR=FN20XR", "LATTITUDE=N40.729",
                       "LONGITUDE=W74.042", "UNIT=KM"};

    ProgramState south;
    south.local.locator = QStringLiteral("jf96fb");  // written upper-case
    // This is deliberately not the centre of JF96FB, which would be written S33.938 and E18.458.
    // The row therefore shows that the stored position is written, not one worked out from the
    // locator. It also shows rounding: 33.92491 becomes 33.925, where cutting would give 33.924.
    south.local.position = {33.92491L, false, 18.4243L, true};
    QTest::newRow("southern station, locator upper-cased")
        << south << ConfigurationChoices() << QChar(u'.')
        << QStringList{header, "LANGUAGE=ENGLISH", "QRA_LOCATOR=JF96FB", "LATTITUDE=S33.925",
                       "LONGITUDE=E18.424", "UNIT=KM"};
}

void TestSettingsLines::writtenLines()
{
    QFETCH(ProgramState, state);
    QFETCH(ConfigurationChoices, choices);
    QFETCH(QChar, separator);
    QFETCH(QStringList, lines);
    // Comparing whole lists fixes the order of the lines as well as their text, so a new setting
    // in the writer has to be added at its place in the rows above.
    QCOMPARE(configuration_lines(state, choices, separator), lines);
}

void TestSettingsLines::readLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<ProgramState>("expected");
    QTest::addColumn<QStringList>("calls");

    const ProgramState defaults;
    // Builds an expected state from the defaults plus one change, so a row names only what its
    // lines should alter and everything else is checked to have stayed at its default.
    auto with = [](auto change) {
        ProgramState s;
        change(s);
        return s;
    };

    // The position has the three decimals that the lines carry; the finer digits of the centre of
    // JN18EU (48.854167) are lost in writing.
    ProgramState example = with([](ProgramState &s) {
        s.local.locator = "JN18EU";
        s.local.position = {48.854L, true, 2.375L, true};
        s.launcher.path = "/opt/pivotrak/Pivotrak";
        s.lists.paths[1] = "/home/op/lists/islands.bdx";
    });
    QTest::newRow("example") << exampleLines << QChar(u'.') << example
                             << QStringList{"list 1: /home/op/lists/islands.bdx", "km"};

    // The map window's place, among the lines of an older copy: everything
    // else reads as without it.
    QStringList withMap = exampleLines;
    // Index 3 lies between QRA_LOCATOR and LATTITUDE, away from the end where the writer puts this
    // line, so the reader may not depend on its place.
    withMap.insert(3, QStringLiteral("MAP_WINDOW=-12,40,640,520"));
    QTest::newRow("map window among the other lines")
        << withMap << QChar(u'.') << with([&](ProgramState &s) {
               s = example;
               s.map_window.geometry = QRect(-12, 40, 640, 520);
           })
        << QStringList{"list 1: /home/op/lists/islands.bdx", "km"};
    // Every row first reads a good rectangle and then the bad line, and expects the defaults: a
    // bad value clears the earlier place instead of leaving it. The cases are too few or too many
    // numbers, text, a fraction, an empty value, and a size that is zero, negative or far too
    // large. None of them beeps.
    for (const char *bad : {"MAP_WINDOW=1,2,3", "MAP_WINDOW=1,2,3,4,5", "MAP_WINDOW=a,2,300,400",
                            "MAP_WINDOW=0,0,0,400", "MAP_WINDOW=0,0,300,-4", "MAP_WINDOW=0,0,300,200000",
                            "MAP_WINDOW=", "MAP_WINDOW=1.5,2,300,400"})
        QTest::newRow(bad) << QStringList{"MAP_WINDOW=5,6,300,400", bad} << QChar(u'.') << defaults
                           << QStringList{};

    // In "=QRA_LOCATOR=JN18EU" the first = is at the very start, so the key is empty and the
    // locator behind it must not be found.
    QTest::newRow("header, empty and key-less lines skipped")
        << QStringList{header, "", "no key here", "=QRA_LOCATOR=JN18EU", "="} << QChar(u'.')
        << defaults << QStringList{};
    // LATITUDE is skipped because the key of this format has a double T. Correcting the spelling
    // in the program would make existing settings unreadable.
    QTest::newRow("keys are case-sensitive and exact")
        << QStringList{"qra_locator=JN18EU", "Unit=MILE", "language=FRENCH", "utc=Y",
                       "perso1_pathname=/a", "QRA_LOCATOR =JN18EU", " QRA_LOCATOR=JN18EU",
                       "QRA_LOCATOR:JN18EU", "LATITUDE=N48.854", "FOO=BAR"}
        << QChar(u'.') << defaults << QStringList{};

    QTest::newRow("locator upper-cased, not checked")
        << QStringList{"QRA_LOCATOR=jn18eu x"} << QChar(u'.')
        << with([](ProgramState &s) { s.local.locator = "JN18EU X"; }) << QStringList{};
    QTest::newRow("second QRA_LOCATOR wins")
        << QStringList{"QRA_LOCATOR=JN18EU", "QRA_LOCATOR=FN42AA"} << QChar(u'.')
        << with([](ProgramState &s) { s.local.locator = "FN42AA"; }) << QStringList{};
    QTest::newRow("empty QRA_LOCATOR clears")
        << QStringList{"QRA_LOCATOR=JN18EU", "QRA_LOCATOR="} << QChar(u'.') << defaults
        << QStringList{};
    QTest::newRow("key ends at the first =, value not trimmed")
        << QStringList{"PIVOTRAKPATH= /opt/a=b/Pivotrak "} << QChar(u'.')
        << with([](ProgramState &s) { s.launcher.path = " /opt/a=b/Pivotrak "; }) << QStringList{};

    QTest::newRow("French")
        << QStringList{"LANGUAGE=FRENCH"} << QChar(u'.')
        << with([](ProgramState &s) { s.language = Language::French; }) << QStringList{};
    QTest::newRow("unknown language value leaves the letter")
        << QStringList{"LANGUAGE=FRENCH", "LANGUAGE=GERMAN", "LANGUAGE=english", "LANGUAGE="}
        << QChar(u'.') << with([](ProgramState &s) { s.language = Language::French; }) << QStringList{};
    QTest::newRow("later LANGUAGE wins")
        << QStringList{"LANGUAGE=FRENCH", "LANGUAGE=ENGLISH"} << QChar(u'.') << defaults
        << QStringList{};

    const ProgramState paris = with([](ProgramState &s) { s.local.position = {48.854L, true, 2.375L, true}; });
    QTest::newRow("comma file under a point locale")
        << QStringList{"LATTITUDE=N48,854", "LONGITUDE=E2,375"} << QChar(u'.') << paris << QStringList{};
    QTest::newRow("point file under a comma locale")
        << QStringList{"LATTITUDE=N48.854", "LONGITUDE=E2.375"} << QChar(u',') << paris << QStringList{};
    QTest::newRow("comma file under a comma locale")
        << QStringList{"LATTITUDE=N48,854", "LONGITUDE=E2,375"} << QChar(u',') << paris << QStringList{};
    QTest::newRow("hemisphere letter read into the flag")
        << QStringList{"LATTITUDE=S33.9", "LONGITUDE=W18.4"} << QChar(u'.')
        << with([](ProgramState &s) { s.local.position = {33.9L, false, 18.4L, false}; })
        << QStringList{};
    // Letter and sign are read apart: the letter sets only the flag and the number keeps its
    // minus, so N-12.5 gives -12.5 with north still true.
    QTest::newRow("signed value after the letter")
        << QStringList{"LATTITUDE=N-12.5", "LONGITUDE=E-74.042"} << QChar(u'.')
        << with([](ProgramState &s) { s.local.position = {-12.5L, true, -74.042L, true}; })
        << QStringList{};
    // The first character goes whatever it is: 48.854 loses its 4 and reads as 8.854, and the flag
    // stays north.
    QTest::newRow("first character dropped even when it is a digit")
        << QStringList{"LATTITUDE=48.854"} << QChar(u'.')
        << with([](ProgramState &s) { s.local.position.latitude = 8.854L; }) << QStringList{};
    QTest::newRow("whole degrees without a mark")
        << QStringList{"LONGITUDE=E2"} << QChar(u',')
        << with([](ProgramState &s) { s.local.position.longitude = 2; }) << QStringList{};

    // Step by step: 10.5 is stored, the locator is set, then "abc" is no number, so the locator is
    // cleared with one beep while 10.5 stays.
    QTest::newRow("bad latitude after a good locator: not set, beep, latitude kept")
        << QStringList{"LATTITUDE=N10.5", "QRA_LOCATOR=JN18EU", "LATTITUDE=Nabc"} << QChar(u'.')
        << with([](ProgramState &s) { s.local.position.latitude = 10.5L; }) << QStringList{"beep"};
    // A bad coordinate clears the locator only at that moment; a QRA_LOCATOR line further down
    // sets the station again, though the beep has already sounded.
    QTest::newRow("bad longitude, locator set again later")
        << QStringList{"QRA_LOCATOR=JN18EU", "LONGITUDE=E", "QRA_LOCATOR=JN18EU"} << QChar(u'.')
        << with([](ProgramState &s) { s.local.locator = "JN18EU"; }) << QStringList{"beep"};
    QTest::newRow("empty latitude and longitude values beep")
        << QStringList{"LATTITUDE=", "LONGITUDE="} << QChar(u'.') << defaults
        << QStringList{"beep", "beep"};
    // A value beyond any place on Earth is no station either (it would come
    // back in the status line and in the next save).
    QTest::newRow("latitude beyond the pole: not set, beep, latitude kept")
        << QStringList{"QRA_LOCATOR=JN18", "LATTITUDE=N1e200", "LONGITUDE=E2.375"} << QChar(u'.')
        << with([](ProgramState &s) { s.local.position.longitude = 2.375L; }) << QStringList{"beep"};
    // A NaN needs its own row because every comparison with it is false, so a plain test for more
    // than 90 degrees would let it pass. The locator survives since it comes after both bad lines.
    QTest::newRow("longitude beyond 180 and a latitude of nan")
        << QStringList{"LONGITUDE=W180.5", "LATTITUDE=Snan", "QRA_LOCATOR=JN18"} << QChar(u'.')
        << with([](ProgramState &s) { s.local.locator = "JN18"; }) << QStringList{"beep", "beep"};
    // The limits themselves are valid, with either sign: 90 and -180 are accepted, whereas 180.5
    // in the row above is not.
    QTest::newRow("the poles and 180 degrees read")
        << QStringList{"QRA_LOCATOR=JN18", "LATTITUDE=S90", "LONGITUDE=E-180"} << QChar(u'.')
        << with([](ProgramState &s) {
               s.local.locator = "JN18";
               s.local.position = {90.0L, false, -180.0L, true};
           })
        << QStringList{};
    QTest::newRow("two marks do not read")
        << QStringList{"QRA_LOCATOR=JN18EU", "LATTITUDE=N48.8,54"} << QChar(u'.') << defaults
        << QStringList{"beep"};

    // Only the exact words KM and MILE cause a call; the other three values are passed over in
    // silence, so the log has two entries for five lines.
    QTest::newRow("UNIT values")
        << QStringList{"UNIT=MILE", "UNIT=km", "UNIT=", "UNIT=KM", "UNIT=MILES"} << QChar(u'.')
        << defaults << QStringList{"mile", "km"};
    QTest::newRow("UTC=Y") << QStringList{"UTC=Y"} << QChar(u'.') << defaults << QStringList{"utc"};
    QTest::newRow("UTC=N") << QStringList{"UTC=N"} << QChar(u'.') << defaults << QStringList{"local"};
    // Unlike UNIT, an unknown value here still causes a call: anything but the exact Y asks for
    // local time.
    QTest::newRow("UTC other values mean local time")
        << QStringList{"UTC=", "UTC=y", "UTC=YES"} << QChar(u'.') << defaults
        << QStringList{"local", "local", "local"};
    QTest::newRow("no UTC line") << QStringList{"UNIT=KM"} << QChar(u'.') << defaults
                                 << QStringList{"km"};

    // Only the ASCII digits 1 to 3 name a list, and the rest of the key is ignored, so PERSO3XYZ
    // works. The Arabic-Indic digit one is refused although Unicode gives it the value 1; a test
    // with QChar::isDigit() would accept it.
    QTest::newRow("PERSO: sixth character names the list")
        << QStringList{"PERSO4_PATHNAME=/four", "PERSO0_PATHNAME=/zero", "PERSO_PATHNAME=/none",
                       "PERSO=/bare", QStringLiteral("PERSO\u0661=/arabic-digit"),
                       "PERSO2=/lists/two.bdx", "PERSO3XYZ=/lists/three.txt"}
        << QChar(u'.') << with([](ProgramState &s) {
               s.lists.paths[2] = "/lists/two.bdx";
               s.lists.paths[3] = "/lists/three.txt";
           })
        << QStringList{"list 2: /lists/two.bdx", "list 3: /lists/three.txt"};
    QTest::newRow("every PERSO line loads again")
        << QStringList{"PERSO1_PATHNAME=/a.bdx", "PERSO1_PATHNAME=/b.bdx"} << QChar(u'.')
        << with([](ProgramState &s) { s.lists.paths[1] = "/b.bdx"; })
        << QStringList{"list 1: /a.bdx", "list 1: /b.bdx"};
    // The load of list 1 is still asked for and logged, but its path ends up empty, so the next
    // save writes no PERSO1 line for it.
    QTest::newRow("a list that does not load is forgotten")
        << QStringList{"PERSO1_PATHNAME=/missing.bdx", "PERSO2_PATHNAME=/two.bdx"} << QChar(u'.')
        << with([](ProgramState &s) { s.lists.paths[2] = "/two.bdx"; })
        << QStringList{"list 1: /missing.bdx", "list 2: /two.bdx"};
    QTest::newRow("commands run in file order")
        << QStringList{"UTC=Y", "UNIT=MILE", "PERSO2_PATHNAME=/x", "UNIT=KM", "UTC=N"} << QChar(u'.')
        << with([](ProgramState &s) { s.lists.paths[2] = "/x"; })
        << QStringList{"utc", "mile", "list 2: /x", "km", "local"};
}

void TestSettingsLines::readLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QChar, separator);
    QFETCH(ProgramState, expected);
    QFETCH(QStringList, calls);

    ProgramState state;
    Recorder recorder;
    // The recorder's actions are given the same state object that the reader fills, so both must
    // refer to this one variable.
    read_configuration(lines, state, separator, recorder.actions(state));
    // The states are compared through describe(), so a field added to ProgramState is checked by
    // these rows only once describe() includes it.
    QCOMPARE(describe(state), describe(expected));
    QCOMPARE(recorder.log, calls);
}

void TestSettingsLines::readWithoutActions()
{
    ProgramState state;
    // Each of the first four lines would call an action (unit, UTC, local time, beep), and none is
    // supplied: reading must go on past them to the last line. With no loader to refuse it, the
    // path of list 2 is kept.
    read_configuration({"UNIT=MILE", "UTC=Y", "UTC=N", "LATTITUDE=x", "PERSO2=/two.bdx"}, state,
                       u'.', ConfigurationActions());
    QCOMPARE(state.lists.paths[2], QStringLiteral("/two.bdx"));
}

// The same station written after start-up and read back: the letter E in
// front of a negative value is dropped and the value keeps its sign.
void TestSettingsLines::startupLongitudeReadBack()
{
    const QStringList lines = configuration_lines(startup_state("FN20XR"), {}, u'.');
    QVERIFY(lines.contains("LONGITUDE=E-74.042"));
    ProgramState back;
    Recorder recorder;
    read_configuration(lines, back, u'.', recorder.actions(back));
    QCOMPARE(back.local.position.longitude, -74.042L);
    QCOMPARE(back.local.position.latitude, 40.729L);
    QVERIFY(back.local.position.east);
    QCOMPARE(back.local.locator, QStringLiteral("FN20XR"));
    // One entry proves that E-74.042 raised no beep and that the default choices wrote no UTC
    // line.
    QCOMPARE(recorder.log, QStringList{"km"});
}

// What the program writes it reads back as the same place, in every
// hemisphere, with a locator too short to recompute the position from.
void TestSettingsLines::hemispheresReadBack_data()
{
    // The four rows cover each pair of flags once; the western ones also use the comma, so both
    // marks make the round trip.
    QTest::addColumn<bool>("north");
    QTest::addColumn<bool>("east");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("N E") << true << true << QChar(u'.');
    QTest::newRow("N W") << true << false << QChar(u',');
    QTest::newRow("S E") << false << true << QChar(u'.');
    QTest::newRow("S W") << false << false << QChar(u',');
}

void TestSettingsLines::hemispheresReadBack()
{
    QFETCH(bool, north);
    QFETCH(bool, east);
    QFETCH(QChar, separator);
    ProgramState written;
    written.local.locator = QStringLiteral("JN18");
    // 12.5 and 3.25 fit in three decimals and are exact in binary, so nothing is lost on the way
    // through text and the values can be compared directly.
    written.local.position = {12.5L, north, 3.25L, east};
    const QStringList lines = configuration_lines(written, {}, separator);
    // Checks the text in between as well, for example LATTITUDE=S12,500 in the last row: a writer
    // and a reader that both swapped the letters would still agree with each other.
    const QString latitudeLine = QStringLiteral("LATTITUDE=") + QLatin1String(north ? "N" : "S")
                                 + QStringLiteral("12") + separator + QStringLiteral("500");
    QVERIFY2(lines.contains(latitudeLine), qPrintable(lines.join(u' ')));

    ProgramState back;
    Recorder recorder;
    read_configuration(lines, back, separator, recorder.actions(back));
    QCOMPARE(back.local.locator, QStringLiteral("JN18"));
    QCOMPARE(back.local.position.signed_latitude(), written.local.position.signed_latitude());
    QCOMPARE(back.local.position.signed_longitude(), written.local.position.signed_longitude());
    QCOMPARE(recorder.log, QStringList{"km"});
}

// Runs the slots under a QCoreApplication, without a display; QRect, used for the map window,
// belongs to Qt Core. The .moc include below is needed because the Q_OBJECT class is defined in
// this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestSettingsLines)
#include "tst_settings_lines.moc"
