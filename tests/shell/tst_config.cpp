// SPDX-License-Identifier: GPL-3.0-or-later
// Quarbel.ini: the line format both ways, the file on disk, and the faults
// that must neither crash start-up nor lose the previous settings.

#include "geodesy/locator.h"
#include "geodesy/numbers.h"
#include "shell/config.h"
#include "support/settings_examples.h"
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
using namespace quarbel::examples;

// Lets the two types be columns of test data; the macro has to stand outside the namespaces and
// before the first use of the types.
Q_DECLARE_METATYPE(TextEncoding)
Q_DECLARE_METATYPE(ProgramState)

namespace {

// A file that cannot be opened gives a text with its path, so a comparison shows the cause and
// cannot pass by matching an empty file.
QByteArray file_bytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read ") + QFile::encodeName(path) + ">";
    return f.readAll();
}

// False when the file cannot be opened or takes fewer bytes than given. It is closed on return, so
// the next step finds the bytes on disk.
bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// True when neither owner, group nor others may write, as with mode 0444. stat() follows links,
// and a missing file counts as not protected.
bool write_protected(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0
           && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The permission bits with setuid, setgid and sticky; 0 when there is no such file.
mode_t mode_of(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Rows that rely on permissions are left out for root, whom they do not hold back.
bool running_as_root() { return ::geteuid() == 0; }

// UTF-16 spelled out byte by byte, independent of the program's encoder.
QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray out;
    for (const QChar c : text) {
        // U+00CE becomes CE 00 in little-endian order and 00 CE in big-endian. The byte order mark
        // is not added; the rows put it in front themselves.
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        out += littleEndian ? low : high;
        out += littleEndian ? high : low;
    }
    return out;
}

} // namespace

// The tests work in a temporary folder of their own and hand it to init_configuration_paths() as
// the program folder. From there they go the way of a start: paths, reading the file, taking its
// lines into a ProgramState, and saving.
class TestConfig : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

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

// ---- the file on disk -----------------------------------------------------

void TestConfig::savedFile_data()
{
    QTest::addColumn<ProgramState>("state");
    QTest::addColumn<QByteArray>("bytes");
    // The second row saves a state nobody has touched: the settings in it are written with their
    // defaults, and no list path appears.
    QTest::newRow("example") << example_state() << exampleBytes;
    QTest::newRow("first run") << ProgramState()
                               << QByteArray("[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=\r\n"
                                             "LATTITUDE=N0.000\r\nLONGITUDE=E0.000\r\nUNIT=KM\r\n");
}

// Saves a state, then goes through a second start with a fresh one and checks that the settings
// come back.
void TestConfig::savedFile()
{
    QFETCH(ProgramState, state);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // A copy, because init_configuration_paths() fills in its files; the original is kept to
    // compare with.
    ProgramState live = state;
    init_configuration_paths(live.files, dir.path());
    QVERIFY(!live.files.configuration_existed);
    QVERIFY(save_configuration_file(live.files, configuration_lines(live, {}, u'.'), TextEncoding::Plain8Bit));
    QCOMPARE(file_bytes(dir.filePath("Quarbel.ini")), bytes);
    // After a save the file is left write-protected and the temporary file is gone.
    QVERIFY(write_protected(dir.filePath("Quarbel.ini")));
    QVERIFY(!QFileInfo::exists(dir.filePath("Quarbel.~in")));

    // The next start finds and reads it.
    ProgramState next;
    init_configuration_paths(next.files, dir.path());
    QVERIFY(next.files.configuration_existed);
    const ConfigurationFile file = read_configuration_file(next.files.configuration_path);
    QVERIFY(file.read);
    QCOMPARE(file.encoding, TextEncoding::Plain8Bit);
    // The lines read must be the ones that were written: without their CR LF, and with no empty
    // line after the last.
    QCOMPARE(file.lines, configuration_lines(state, {}, u'.'));
    Recorder recorder;
    read_configuration(file.lines, next, u'.', recorder.actions(next));
    // One field each from the local station, the lists and the launcher stand for the rest; the
    // lines as a whole were compared above.
    QCOMPARE(next.local.locator, state.local.locator);
    QCOMPARE(next.lists.paths[1], state.lists.paths[1]);
    QCOMPARE(next.launcher.path, state.launcher.path);
}

// As the program leaves it after every save: write-protected. It is read and
// replaced like any other, and protected again afterwards.
void TestConfig::readOnlyFileReplaced()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Quarbel.ini");
    QVERIFY(write_file(path, "[QUARBEL V1.5.7 DX]\r\nQRA_LOCATOR=FN42AA\r\n"));
    // Mode 0444, so the file is in the state a save leaves behind.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    ProgramState state;
    init_configuration_paths(state.files, dir.path());
    QVERIFY(state.files.configuration_existed);
    const ConfigurationFile file = read_configuration_file(path);
    QVERIFY(file.read);
    Recorder recorder;
    read_configuration(file.lines, state, u'.', recorder.actions(state));
    QCOMPARE(state.local.locator, QStringLiteral("FN42AA"));

    // The whole state is replaced, its paths included, so they have to be set again before the
    // save.
    state = example_state();
    init_configuration_paths(state.files, dir.path());
    QVERIFY(save_configuration_file(state.files, configuration_lines(state, {}, u'.'), file.encoding));
    QCOMPARE(file_bytes(path), exampleBytes);
    QVERIFY(write_protected(path));

    // A second save over the file the first one protected. The two flags show as the unit in miles
    // and the UTC line at the end.
    state.local.locator = QStringLiteral("JN18EV");
    state.language = Language::French;
    QVERIFY(save_configuration_file(state.files, configuration_lines(state, {true, true}, u'.'),
                                    file.encoding));
    QVERIFY(file_bytes(path).contains("QRA_LOCATOR=JN18EV\r\n"));
    // Checked at the end of the file, so nothing of the previous contents may follow the last
    // line.
    QVERIFY(file_bytes(path).endsWith("UNIT=MILE\r\nUTC=Y\r\n"));
    QVERIFY(write_protected(path));
}

// The encoding found on reading is handed to the save, which must write the same mark and byte
// order again, or none where none was.
void TestConfig::byteOrderMarkKept_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("written");

    // A list path outside ASCII, and LF ends the writer replaces by CR LF.
    const QString in = QStringLiteral("[QUARBEL V1.5.7 DX]\nQRA_LOCATOR=JN18EU\n"
                                      "PERSO1_PATHNAME=/home/op/\u00CEles.bdx\n");
    // The settings the original leaves out are written with their defaults, so the file comes back
    // longer than it was.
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
    // Without a mark both 8-bit rows read as Plain8Bit and are written as UTF-8. The letter is C3
    // 8E in the first file and the single byte CE in the second, and both become C3 8E.
    QTest::newRow("UTF-8 without mark stays without") << in.toUtf8() << TextEncoding::Plain8Bit
                                                      << out.toUtf8();
    QTest::newRow("Windows-1252 comes back as UTF-8") << in.toLatin1() << TextEncoding::Plain8Bit
                                                      << out.toUtf8();
}

// Reads a file in one encoding, checks the text, and saves it again from the state it gave.
void TestConfig::byteOrderMarkKept()
{
    QFETCH(QByteArray, original);
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(write_file(dir.filePath("Quarbel.ini"), original));

    ProgramState state;
    init_configuration_paths(state.files, dir.path());
    const ConfigurationFile file = read_configuration_file(state.files.configuration_path);
    QVERIFY(file.read);
    QCOMPARE(file.encoding, encoding);
    Recorder recorder;
    read_configuration(file.lines, state, u'.', recorder.actions(state));
    // Checked before the save: a letter misread here and written back the same wrong way could
    // still give the right bytes.
    QCOMPARE(state.lists.paths[1], QStringLiteral("/home/op/\u00CEles.bdx"));

    QVERIFY(save_configuration_file(state.files, configuration_lines(state, {}, u'.'), file.encoding));
    QCOMPARE(file_bytes(state.files.configuration_path), written);
}

void TestConfig::temporaryCannotBeCreated_data()
{
    // The fault is chosen by name, and the test sets it up after the paths are known.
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
    // Taken before the save, which may not leave the old file with other permissions when it
    // fails.
    const mode_t oldMode = mode_of(path);

    ProgramState state = example_state();
    init_configuration_paths(state.files, dir.path());
    // Makes sure that the faults below strike where the save writes. The paths are set while the
    // folder can still be written; with a read-only one they would lead to the user's folder
    // instead.
    QCOMPARE(state.files.temporary_path, dir.filePath("Quarbel.~in"));
    if (fault == "directory") {
        QVERIFY(QDir(dir.path()).mkdir("Quarbel.~in"));
        // With a file in it the directory cannot be removed like a stale temporary file, nor can
        // it be opened for writing.
        QVERIFY(write_file(dir.filePath("Quarbel.~in/keep"), "x"));
    } else {
        // The folder can be read and entered, but no file can be created in it.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    }

    // The result is kept rather than checked on the spot, because a failed check would return
    // before the permissions are given back.
    const bool saved = save_configuration_file(state.files, configuration_lines(state, {}, u'.'),
                                               TextEncoding::Plain8Bit);
    // Without write permission the temporary folder could not be cleared away at the end of the
    // test.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!saved);
    QCOMPARE(file_bytes(path), old);
    QCOMPARE(mode_of(path), oldMode);
}

// Three things a save may find at its temporary path, each of which has to make way.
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
    // The link's target in one row. In the others it simply has to stay as it is.
    QVERIFY(write_file(other, "someone else's file\n"));
    if (stale == "file") {
        QVERIFY(write_file(temporary, "stale settings that are much longer than the new ones "
                                      "so that leftovers would show at the end of the file\r\n"
                                      "QRA_LOCATOR=AA00AA\r\n"));
        // The file itself cannot be opened for writing now, but removing it needs only write
        // permission on the folder.
        QVERIFY(QFile::setPermissions(temporary, QFile::ReadOwner));
    } else {
        // The second link leads to a name that does not exist, so writing through it would create
        // a file there.
        QVERIFY(QFile::link(stale == "link" ? other : dir.filePath("nowhere"), temporary));
    }

    ProgramState state = example_state();
    init_configuration_paths(state.files, dir.path());
    QVERIFY(save_configuration_file(state.files, configuration_lines(state, {}, u'.'), TextEncoding::Plain8Bit));
    QCOMPARE(file_bytes(state.files.configuration_path), exampleBytes);
    // Had the link been kept and written through, the rename would have put the link itself in the
    // settings file's place.
    QVERIFY(!QFileInfo(state.files.configuration_path).isSymLink());
    // exists() follows links and is false for a dangling one, so the link has to be asked for
    // separately.
    QVERIFY(!QFileInfo(temporary).exists() && !QFileInfo(temporary).isSymLink());
    QCOMPARE(file_bytes(other), QByteArray("someone else's file\n"));
    // The target of the dangling link must not have come into being.
    QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
}

// A rename that cannot put the file in place is a failed save, not a silent
// success; the new settings wait in the temporary file.
void TestConfig::failedRenameReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A file cannot be renamed onto a directory, so the last step of the save fails while the
    // steps before it succeed.
    QVERIFY(QDir(dir.path()).mkdir("Quarbel.ini"));
    QVERIFY(write_file(dir.filePath("Quarbel.ini/keep"), "x"));

    ProgramState state = example_state();
    init_configuration_paths(state.files, dir.path());
    // Something of that name is there, but a directory does not count as a settings file.
    QVERIFY(!state.files.configuration_existed);
    QVERIFY(!save_configuration_file(state.files, configuration_lines(state, {}, u'.'),
                                     TextEncoding::Plain8Bit));
    QCOMPARE(file_bytes(dir.filePath("Quarbel.ini/keep")), QByteArray("x"));
    // The temporary file is complete: the failure came after it was written.
    QCOMPARE(file_bytes(state.files.temporary_path), exampleBytes);
}

// "read" tells whether the reader is to accept the file at all. Garbage of moderate size is
// accepted and decoded; it just holds no line that sets anything.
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
        // Opening a pipe for reading normally blocks until someone opens it for writing, so a
        // reader that did not look at the kind of file would hang here.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "huge") {
        // Valid settings throughout: a reader that ignored the size would
        // take the locator and run the unit command.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The two lines are 20 and 11 bytes, so a block is 31 times 32768, or 1015808 bytes. The
        // loop stops after 50 blocks, at 50790400 bytes.
        const QByteArray block = QByteArray("QRA_LOCATOR=JN18EU\r\nUNIT=MILE\r\n").repeated(32 * 1024);
        for (qint64 written = 0; written < 50 * 1000 * 1000; written += block.size())
            QCOMPARE(f.write(block), block.size());
    } else if (kind.startsWith("garbage")) {
        // Left unfilled because the generator writes all of it: 65536 numbers of four bytes. The
        // fixed seed gives the same garbage in each run.
        QByteArray bytes(256 * 1024, Qt::Uninitialized);
        QRandomGenerator random(1234);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        // One row must start with the UTF-16 mark, and the other must not start with any mark by
        // chance, or it would test the wrong decoder.
        if (kind == "garbage16")
            bytes.replace(0, 2, "\xFF\xFE");
        else if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE")
                 || bytes.startsWith("\xFE\xFF"))
            bytes[0] = 'x';
        QVERIFY(write_file(path, bytes));
    } else if (kind == "unreadable") {
        QVERIFY(write_file(path, "QRA_LOCATOR=JN18EU\r\n"));
        // Write permission alone: the file is there, but its owner cannot read it.
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    }

    const ConfigurationFile file = read_configuration_file(path);
    QCOMPARE(file.read, read);
    // A refused file gives no lines at all, not even those read before the refusal, so the step
    // below has nothing to act on.
    if (!read)
        QCOMPARE(file.lines, QStringList());
    ProgramState state;
    Recorder recorder;
    read_configuration(file.lines, state, u'.', recorder.actions(state));
    // The whole state is compared in its described form, and the recorder must not have seen a
    // single action.
    QCOMPARE(describe(state), describe(ProgramState()));
    QCOMPARE(recorder.log, QStringList());
}

// "existed" is about what a link leads to: a link to a file counts as a file, while a dangling one
// and a directory do not.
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

// Puts one kind of thing at the settings path and checks the paths and the flag; nothing is read
// or saved here.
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

    ProgramState state;
    init_configuration_paths(state.files, trailingSlash ? dir.path() + "/" : dir.path());
    // The trailing slash is gone, so paths built from the folder look the same however it was
    // given.
    QCOMPARE(state.files.program_directory, dir.path());
    // The path keeps its own name even when a link is there; it is not replaced by the link's
    // target.
    QCOMPARE(state.files.configuration_path, path);
    QCOMPARE(state.files.temporary_path, dir.filePath("Quarbel.~in"));
    QCOMPARE(state.files.configuration_existed, existed);
}

// Two ways for a program folder to be of no use for saving: it does not exist, or it may not be
// written. The last row adds settings that were left in it.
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
    // In the "missing" case this folder is never created.
    QString program = dir.filePath("bin");
    const bool settings = kind == "read-only with settings";
    if (kind.startsWith("read-only")) {
        QVERIFY(QDir(dir.path()).mkdir("bin"));
        if (settings) {
            // Written before the folder loses its write permission, and closed at the end of the
            // block.
            QFile old(QDir(program).filePath("Quarbel.ini"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("QRA_LOCATOR=JN18EU\r\n");
        }
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    }
    // In the test mode set by initTestCase() this is a folder for tests, so removing it below does
    // not touch real settings.
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QVERIFY(!user.isEmpty());
    // Leftovers of an earlier run would count as the user's own file and change what is expected.
    QDir(user).removeRecursively();

    ProgramState state;
    init_configuration_paths(state.files, program);
    // Given back before the first check that could return, so that the temporary folder can be
    // removed. Where the folder is missing this has no effect.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(state.files.program_directory, program);
    QCOMPARE(state.files.configuration_path, QDir(user).filePath("Quarbel.ini"));
    QCOMPARE(state.files.temporary_path, QDir(user).filePath("Quarbel.~in"));
    // Settings beside the program are read until the user's own file exists.
    QCOMPARE(state.files.configuration_existed, settings);
    // Reading and writing can go to different places: the old settings come from beside the
    // program, while a save goes to the user's folder.
    QCOMPARE(state.files.configuration_read_path,
             settings ? QDir(program).filePath("Quarbel.ini") : state.files.configuration_path);
    // The folder was removed above, so it is init_configuration_paths() that made it.
    QVERIFY(QFileInfo(user).isDir());

    // And the save lands there.
    QVERIFY(save_configuration_file(state.files, configuration_lines(state, {}, u'.'), TextEncoding::Plain8Bit));
    QVERIFY(file_bytes(state.files.configuration_path).startsWith("[QUARBEL V1.5.7 DX]\r\n"));
    // The save left the file write-protected; it gets its write permission back before the folder
    // is removed.
    QFile::setPermissions(state.files.configuration_path, QFile::ReadOwner | QFile::WriteOwner);
    QDir(user).removeRecursively();
}

// Needs no display: nothing of the window is created here.
QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
