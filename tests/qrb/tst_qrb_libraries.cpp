// SPDX-License-Identifier: GPL-3.0-or-later
// qrb without Qt: the beam, the conversions and --batch load no Qt library,
// the modes on Qt load only what they need, a missing module says which
// package brings it; and the plain readers of the arguments read them as
// the Qt modes always have (UTF-8 with Qt's replacement rule, Unicode
// digits).

#include "directory/builtin_directory.h"
#include "formats/cty.h"
#include "qrb/cli.h"
#include "qrb/text.h"
#include "run_qrb.h"

#include <QChar>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

using namespace quarbel;

namespace {

// When the program does not start, crashes or takes too long, run_traced() returns this with no
// libraries in it. Its callers look for a library that must be there, so an empty list fails
// instead of passing for "no Qt".
struct Loaded {
    QrbRun run;
    QStringList libraries;  // the file names the dynamic loader opened
};

// qrb under LD_DEBUG=libs: every library loaded, at start or by dlopen.
Loaded run_traced(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The loader of the GNU C library reads this variable and reports its work on standard error,
    // mixed with what qrb writes there. The rest of the environment is passed on unchanged.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    process.setProcessEnvironment(env);
    start_qrb(process, program, args);
    Loaded loaded;
    if (!process.waitForStarted(30000))
        return loaded;
    process.write(input);
    // Lets a mode that reads standard input see its end; --batch and "--adif -" would otherwise
    // wait for more until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return loaded;
    loaded.run.exitCode = process.exitCode();
    loaded.run.out = process.readAllStandardOutput();
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // The loader writes such a line for each library as it initialises it, whether at program
    // start or after dlopen. Only the file name is kept, as the folders differ between systems.
    static const QRegularExpression init(QStringLiteral("calling init: (\\S+)"));
    for (const QRegularExpressionMatch &m : init.globalMatch(err))
        loaded.libraries << QFileInfo(m.captured(1)).fileName();
    // What qrb itself wrote, without the loader's lines.
    QStringList own;
    // The loader starts its lines with the process number and a colon, as in "  4711:". Empty
    // lines go as well, and the join below puts no line end after the last line, so run.err is not
    // the output byte for byte.
    for (const QString &line : err.split(u'\n'))
        if (!line.contains(QRegularExpression(QStringLiteral("^\\s*\\d+:"))) && !line.isEmpty())
            own << line;
    loaded.run.err = own.join(u'\n').toUtf8();
    return loaded;
}

// Keeps libQt6Core.so.6 but not qrb-qt.so, which is qrb's own module and no Qt library.
QStringList qt_libraries(const QStringList &libraries)
{
    return libraries.filter(QRegularExpression(QStringLiteral("^libQt6")));
}

} // namespace

class TestQrbLibraries : public QObject {
    Q_OBJECT

private slots:
    // An empty "out" column means that the text is not compared: the help row checks only the exit
    // code and the libraries, and so does the bad locator.
    void plain_modes_load_no_qt_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("beam") << QStringList{"JN18EU", "FN42AA"} << QByteArray() << QByteArray("292.0 5611.5 km\n") << 0;
        // The long path is the rest of the circle: 21374.6 miles are about 34399 km, which with
        // the 5611.5 km of the row above make some 40010 km, once round the Earth.
        QTest::newRow("beam, long path in miles")
            << QStringList{"--long", "--miles", "JN18EU", "FN42AA"} << QByteArray() << QByteArray("112.0 21374.6 mi\n") << 0;
        QTest::newRow("batch") << QStringList{"--batch"} << QByteArray("JN18EU FN42AA\nJN18 PM95\n")
                               << QByteArray("292.0 5611.5 km\n34.5 9702.3 km\n") << 0;
        // The middle of the locator's field. JN18 starts at 48 N 2 E; U adds 20 steps of 2.5
        // minutes and E 4 steps of 5 minutes, and half a step more each way gives 48.854167 and
        // 2.375.
        QTest::newRow("position") << QStringList{"--position", "JN18EU"} << QByteArray()
                                  << QByteArray("48.854167,2.375000\n") << 0;
        QTest::newRow("locator") << QStringList{"--locator", "48.854,2.375"} << QByteArray() << QByteArray("JN18EU\n") << 0;
        // The last letter pair runs from A to X, so the Z is refused with exit code 2, and that
        // path too must do without Qt.
        QTest::newRow("a bad locator") << QStringList{"JN18EZ", "FN42AA"} << QByteArray() << QByteArray() << 2;
        QTest::newRow("help") << QStringList{"--help"} << QByteArray() << QByteArray() << 0;
    }

    // Runs one row under the loader's trace, checks the result first and the libraries last.
    void plain_modes_load_no_qt()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, out);
        QFETCH(int, exitCode);
        const Loaded loaded = run_traced(QStringLiteral(QRB_PATH), args, input);
        QCOMPARE(loaded.run.exitCode, exitCode);
        if (!out.isEmpty())
            QCOMPARE(loaded.run.out, out);
        // The trace worked: the C library is among what was loaded.
        QVERIFY2(loaded.libraries.contains(QStringLiteral("libc.so.6")), qPrintable(loaded.libraries.join(u' ')));
        // Compared as a list rather than tested for being empty, so that a failure shows which
        // library came in.
        QCOMPARE(qt_libraries(loaded.libraries), QStringList());
    }

    // What the program needs at start (ldd's list): no Qt library at all.
    void program_links_no_qt()
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With this variable set the loader prints the libraries the program is linked to and
        // exits before main(), so no arguments are needed. Libraries opened later by dlopen do not
        // show here; the traced runs cover those.
        env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        start_qrb(process, QStringLiteral(QRB_PATH), {});
        QVERIFY(process.waitForFinished(30000));
        const QString listed = QString::fromLocal8Bit(process.readAllStandardOutput());
        // Without this check an empty listing would satisfy the next one.
        QVERIFY2(listed.contains(QStringLiteral("libc.so.6")), qPrintable(listed));
        QVERIFY2(!listed.contains(QStringLiteral("libQt")), qPrintable(listed));
    }

    // --call, --adif: QtCore from qrb-qt.so, nothing of the drawing.
    void qt_modes_load_qtcore_only_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("out");
        // The number after each field name is the length of its value: "5611.5" has 6 characters
        // and "292.0" has 5. The beam is that of the plain mode for the same two places.
        QTest::newRow("adif") << QStringList{"--adif", "-", "--from", "JN18EU"}
                              << QByteArray("<EOH>\n<GRIDSQUARE:6>FN42AA<EOR>\n")
                              << QByteArray("<EOH>\n<GRIDSQUARE:6>FN42AA<DISTANCE:6>5611.5 <ANT_AZ:5>292.0 <EOR>\n");
        // The country file is missing on purpose: the module has to be loaded before that is found
        // out, and the row does not depend on what the system has installed. No exit code is
        // compared.
        QTest::newRow("call, no country file") << QStringList{"--cty", "/nonexistent/cty.dat", "--call", "W1AW", "JN18EU"}
                                               << QByteArray() << QByteArray();
    }

    void qt_modes_load_qtcore_only()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, out);
        const Loaded loaded = run_traced(QStringLiteral(QRB_PATH), args, input);
        QCOMPARE(loaded.run.out, out);
        QVERIFY2(loaded.libraries.contains(QStringLiteral("qrb-qt.so")), qPrintable(loaded.libraries.join(u' ')));
        // The list must hold this one name and nothing else, so any further Qt library fails the
        // test.
        QCOMPARE(qt_libraries(loaded.libraries), QStringList{QStringLiteral("libQt6Core.so.6")});
    }

    // A qrb without its modules beside it or in its library folder.
    void missing_module_names_its_package_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("package");
        // The map comes with another package than the other two modes, and the message must name
        // the right one for each.
        QTest::newRow("map") << QStringList{"--map", "x.png", "--from", "JN18EU"} << QStringLiteral("qrb-map.so")
                             << QStringLiteral("quarbel");
        QTest::newRow("call") << QStringList{"--call", "W1AW", "JN18EU"} << QStringLiteral("qrb-qt.so")
                              << QStringLiteral("qrb");
        QTest::newRow("adif") << QStringList{"--adif", "-"} << QStringLiteral("qrb-qt.so") << QStringLiteral("qrb");
    }

    // Copies the program alone into an empty folder tree, so neither place it searches holds the
    // module, and expects a message naming the option, the module, both places and the package.
    void missing_module_names_its_package()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, module);
        QFETCH(QString, package);
        const QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString bin = QDir(dir.path()).filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString copy = bin + QStringLiteral("/qrb");
        QVERIFY(QFile::copy(QStringLiteral(QRB_PATH), copy));
        // The module folder is given relative to the program's. cleanPath() works on the text
        // alone, so the folder need not exist, and here it does not.
        const QString lib = QDir::cleanPath(bin + u'/' + QStringLiteral(QRB_MODULE_FROM_BIN));
        QProcess process;
        // A relative name such as x.png then refers to the temporary folder, which is removed with
        // whatever is in it.
        process.setWorkingDirectory(dir.path());
        start_qrb(process, copy, args);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        // The program's folder is expected with symbolic links resolved. This form of arg() fills
        // all places in one pass, so a percent sign in a path is not taken for another place.
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
                 QStringLiteral("qrb: %1 needs %2, found in none of %3, %4: install the package %5\n")
                     .arg(args.first(), module, QFileInfo(bin).canonicalFilePath(), lib, package));
    }

    // A module in its place that is not one qrb can run.
    void unusable_module_refused_data()
    {
        QTest::addColumn<QString>("module");  // what is put in qrb-qt.so's place; empty: a text file
        QTest::addColumn<QString>("why");     // what the message says after the module's path
        QTest::newRow("another build of qrb") << QStringLiteral(OTHER_VERSION_MODULE)
                                              << QStringLiteral(" is of another version of qrb");
        QTest::newRow("no entry point") << QStringLiteral(PRINT_MODULE) << QStringLiteral(" is not qrb's module");
        // With nothing to copy, both columns are empty: the test writes a text file, and the
        // reason expected is the loader's own.
        QTest::newRow("not a library") << QString() << QString();
    }

    // Puts the program and a wrong qrb-qt.so side by side in one folder, so that the module is
    // found there and then refused. The refusal must come before any output and end with exit code
    // 1.
    void unusable_module_refused()
    {
        QFETCH(QString, module);
        QFETCH(QString, why);
        const QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath(QStringLiteral("qrb"));
        QVERIFY(QFile::copy(QStringLiteral(QRB_PATH), copy));
        // The message shows the path with symbolic links resolved, which matters where the
        // temporary folder is reached through one.
        const QString placed = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/qrb-qt.so");
        if (module.isEmpty()) {
            // Closed at the end of this block, so the text is on disk before the program starts.
            QFile text(placed);
            QVERIFY(text.open(QIODevice::WriteOnly));
            // Fourteen bytes eight times are 112, more than the 64 of a 64-bit ELF header. For a
            // file shorter than that the loader would give another reason than the one expected
            // below.
            text.write(QByteArray("not a library\n").repeated(8));  // longer than an ELF header
        } else {
            QVERIFY(QFile::copy(module, placed));
        }
        QProcess process;
        start_qrb(process, copy, {"--adif", "-"});
        QVERIFY(process.waitForStarted());
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // Two wordings: the loader's own reason in brackets when the file could not be loaded at
        // all, or the program's reason after the path when it was loaded but does not fit.
        if (why.isEmpty())
            QCOMPARE(err, QStringLiteral("qrb: --adif needs qrb-qt.so, which cannot be loaded (%1: invalid ELF header): "
                                         "install the package qrb\n").arg(placed));
        else
            QCOMPARE(err, QStringLiteral("qrb: --adif needs qrb-qt.so: %1%2: install the package qrb\n").arg(placed, why));
    }

    // The plain reading of an argument's bytes is Qt's: every byte
    // sequence of one and two bytes, the edges of the longer ones (a byte
    // order mark among them), and random mixtures of ASCII and high bytes.
    void utf8_read_as_qt_reads_it()
    {
        int compared = 0;
        // Checks two functions against one reading by Qt. fromUtf8() drops a leading byte order
        // mark, so utf16_of() is given the bytes without it, while valid_utf8() gets them whole
        // and must drop it itself.
        auto same = [&](const std::string &bytes) {
            const QString qt = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            const std::u16string plain = qrb::utf16_of(qrb::without_bom(bytes));
            ++compared;
            // The length is passed along because the bytes may hold zeros, which would end a plain
            // string early.
            if (std::u16string(reinterpret_cast<const char16_t *>(qt.utf16()), std::size_t(qt.size())) != plain)
                return false;
            return qrb::valid_utf8(bytes) == qt.toStdString();
        };
        for (int a = 0; a < 256; ++a) {
            QVERIFY2(same(std::string(1, char(a))), qPrintable(QString::number(a, 16)));
            for (int b = 0; b < 256; ++b)
                QVERIFY2(same(std::string{char(a), char(b)}), qPrintable(QString::number(a * 256 + b, 16)));
        }
        // Values on both sides of the borders UTF-8 sets: C0 and C1 start only overlong forms, A0
        // after ED begins the surrogates, 90 after F4 goes beyond U+10FFFF, and EF BB BF is the
        // byte order mark.
        const unsigned char edges[] = {0x00, 0x41, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbb, 0xbf, 0xc0, 0xc1, 0xc2,
                                       0xdf, 0xe0, 0xe1, 0xec, 0xed, 0xee, 0xef, 0xf0, 0xf1, 0xf4, 0xf5, 0xf8, 0xff};
        for (const unsigned char a : edges)
            for (const unsigned char b : edges)
                for (const unsigned char c : edges)
                    for (const unsigned char d : edges) {
                        const std::string four{char(a), char(b), char(c), char(d)};
                        QVERIFY2(same(four), qPrintable(QByteArray(four.data(), 4).toHex(' ')));
                        QVERIFY(same(four.substr(0, 3)));
                    }
        // A fixed seed, so each run tries the same strings and a failure can be repeated.
        std::mt19937 random(27);
        for (int k = 0; k < 100000; ++k) {
            std::string bytes;
            // Lengths 0 to 11, the empty string included.
            const unsigned n = random() % 12;
            for (unsigned j = 0; j < n; ++j) {
                const unsigned v = random();
                // An odd v gives a byte from 80 to FF, an even one any byte at all, so about three
                // bytes in four are high and broken sequences are frequent.
                bytes += char(v & 1 ? 0x80 | ((v >> 1) & 0x7f) : (v >> 8) & 0xff);
            }
            QVERIFY2(same(bytes), QByteArray(bytes.data(), qsizetype(bytes.size())).toHex(' ').constData());
        }
        // Guards against loops that no longer run: 256 single bytes, 65536 pairs, 26 to the fourth
        // power times two, and 100000 random strings make 1079744.
        QVERIFY(compared > 500000);
    }

    // --call reads only the directory rows that can name the call's area;
    // its place is the one the window gives with all of them.
    void call_areas_as_with_every_row_data()
    {
        QTest::addColumn<QString>("call");
        // Plain calls, a digit after the stroke that moves the call to another area, and a prefix
        // before or after the call; the last two must come to the same kind of answer as the
        // first.
        for (const char *call : {"VK6ABC", "VK1ABC/6", "VK9XX", "VE9XYZ", "VE3/W1AW", "W1AW/VE3", "W1AW/4", "KH6/W1AW",
                                 "3D2AG", "G4ABC", "VO1AA", "VY2ZZ", "JA1XYZ", "ZL4AB", "VK0EK", "W6XYZ"})
            QTest::newRow(call) << QString::fromLatin1(call);
    }

    // Looks the call up twice from the same country file: here with every directory row, and in
    // the program through --json. The two answers must agree field by field.
    void call_areas_as_with_every_row()
    {
        QFETCH(QString, call);
        const QString path = QStringLiteral("/usr/share/hamradio-files/cty.dat");
        // The country file belongs to a system package, so its absence is a skip and not a
        // failure.
        if (!QFileInfo(path).isFile())
            QSKIP("no /usr/share/hamradio-files/cty.dat (Debian package hamradio-files)");
        QString error;
        std::optional<CountryFile> file = CountryFile::load(path, &error);
        QVERIFY2(file, qPrintable(error));
        file->use_call_areas(builtin_directory_rows());
        const CtyLookup expected = file->lookup(call);
        // Stops a row whose call is not found, as there would be no place to compare.
        QCOMPARE(expected.status, CtyStatus::Found);

        const QrbRun run = run_qrb({"--json", "--cty", path, "--call", call, "JN18EU"});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        const QJsonObject got = QJsonDocument::fromJson(run.out).object();
        // QCOMPARE allows doubles a tiny relative difference, so the way the number is written in
        // JSON does not matter.
        QCOMPARE(got.value("latitude").toDouble(), expected.place.latitude);
        QCOMPARE(got.value("longitude").toDouble(), expected.place.longitude);
        // A missing or null value reads as an empty string, which equals the empty area of a call
        // that has none.
        QCOMPARE(got.value("area").toString(), expected.area);
        QCOMPARE(got.value("area_place").toString(), expected.area_place);
        QCOMPARE(got.value("utc").toString(), utc_text(expected));
    }

    // A byte that is no UTF-8, given on the command line, is shown as
    // U+FFFD and counted as one character.
    void byte_that_is_no_utf8()
    {
        QProcess process;
        // QProcess takes its arguments as text, which cannot carry a lone byte FF; the shell's
        // printf makes it from the octal 377. exec puts qrb in the shell's place, so the exit code
        // read below is its own.
        process.start(QStringLiteral("/bin/sh"), QStringList{"-c", "exec \"$0\" \"$@\" \"$(printf 'JN1\\377')\" JN18"}
                                                     + qrb_command(QStringLiteral(QRB_PATH)));
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 2);
        // EF BF BD is U+FFFD in UTF-8. After J, N and 1 it is the fourth character, although it
        // takes three bytes in the message.
        QCOMPARE(process.readAllStandardError(),
                 QByteArray("qrb: FROM \"JN1\xef\xbf\xbd\" is not a locator: \"\xef\xbf\xbd\" at position 4 must be 0-9\n"));
    }

    // A minus sign before a digit of any script makes an operand, not an
    // option, as QChar::isDigit decides it.
    void digits_of_every_script()
    {
        int digits = 0;
        // Goes through the 65536 values of one UTF-16 unit; surrogates among them are digits for
        // neither side.
        for (char32_t c = 0; c < 0x10000; ++c) {
            const bool qt = QChar(char16_t(c)).isDigit();
            QVERIFY2(qrb::is_decimal_digit(char16_t(c)) == qt, qPrintable(QString::number(uint(c), 16)));
            digits += qt;
        }
        // 37 runs of ten digits. The count comes from the Unicode tables of the Qt in use, so one
        // that knows further digits in this range would change it.
        QCOMPARE(digits, 370);
    }

    // A message names the argument as given, whatever it holds: "%1" in
    // it is text, not a place for the next number of the message.
    void message_keeps_percent_signs_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("err");
        // The "%1" stands where the longitude belongs. The latitude is reported, and the argument
        // is quoted whole.
        QTest::newRow("latitude out of range")
            << QStringList{"91,%1", "JN18"}
            << QByteArray("qrb: FROM \"91,%1\": latitude \"91\" is out of range (-90 to 90)\n");
        QTest::newRow("locator character")
            << QStringList{"JN18", "%1%2"}
            << QByteArray("qrb: TO \"%1%2\" is not a locator: \"%\" at position 1 must be A-R\n");
        // The letter is the two bytes C3 A9 in UTF-8 but one character, so the position is 4, as
        // for a letter of one byte.
        QTest::newRow("non-ASCII character, counted as one")
            << QStringList{"JN1\u00e9", "JN18"}
            << QByteArray("qrb: FROM \"JN1\xc3\xa9\" is not a locator: \"\xc3\xa9\" at position 4 must be 0-9\n");
    }

    void message_keeps_percent_signs()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, err);
        const QrbRun run = run_qrb(args);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, err);
    }
};

// No display is needed here either, which suits a program that has to run without one.
QTEST_GUILESS_MAIN(TestQrbLibraries)
#include "tst_qrb_libraries.moc"
