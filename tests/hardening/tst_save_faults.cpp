// SPDX-License-Identifier: GPL-3.0-or-later
// The settings save when the system calls under it fail: run with the fault
// shim preloaded, which QUARBEL_FAULT switches on for one save at a time.
// Each fault is tried on the writer alone and on the real window closing.

#include "save_contents.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

#include "support/harness.h"
#include "pivotrak/main_window.h"
#include "shell/config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks that a save whose system call fails reports it and leaves the old settings file byte for
// byte, while short or interrupted writes still end in a complete new file. The fault tests first
// put known content in a temporary folder, then set QUARBEL_FAULT around the one save and read the
// file back with the fault off. Quarbel's rows serve both the direct save and the closing window;
// Pivotrak's carry the expected reason as well. The other tests cover a start beside a leftover
// temporary file, and a window that goes from a failed save to a good one.
class tst_save_faults : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before the other tests, and a failure here keeps them all from running.
    void initTestCase();
    void save_under_fault_data();
    void save_under_fault();
    void window_close_under_fault_data() { save_under_fault_data(); }
    void window_close_under_fault();
    void temporary_left_by_a_kill_goes_at_start();
    void pivotrak_save_under_fault_data();
    void pivotrak_save_under_fault();
    void pivotrak_window_says_a_failed_save();
};

void tst_save_faults::initTestCase()
{
    // The shim really is loaded: without it every row below would pass as a
    // plain save.
    QVERIFY2(qEnvironmentVariable("LD_PRELOAD").contains(QStringLiteral("fault_shim")),
             "run with the fault shim preloaded");
}

void tst_save_faults::save_under_fault_data()
{
    // Has to spell a fault exactly as the shim does, call and kind around a colon. A misspelt one
    // matches nothing and the save runs normally, so a row that expects success would pass without
    // testing anything.
    QTest::addColumn<QString>("fault");
    // The result the save must return, which also decides whether the new or the old content is
    // expected on disk.
    QTest::addColumn<bool>("saved");
    QTest::newRow("disk full while writing") << "write:ENOSPC" << false;
    QTest::newRow("device error while writing") << "write:EIO" << false;
    QTest::newRow("device error on fsync") << "fsync:EIO" << false;
    QTest::newRow("device error on close") << "close:EIO" << false;
    QTest::newRow("rename across file systems") << "rename:EXDEV" << false;
    QTest::newRow("device error on rename") << "rename:EIO" << false;
    // These are no failures: the writer goes on until all is written.
    QTest::newRow("short writes") << "write:short" << true;
    // The shim fails every other write with EINTR, so trying again gets through, while a writer
    // that gave up at the first one would fail this row.
    QTest::newRow("interrupted writes") << "write:EINTR" << true;
}

void tst_save_faults::save_under_fault()
{
    QFETCH(QString, fault);
    QFETCH(bool, saved);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ProgramState state;
    init_configuration_paths(state.files, folder.path());
    const QByteArray old = save_contents::bytes(save_contents::first());
    {
        // The inner block closes the file, and so flushes QFile's buffer, before the save replaces
        // it. This also happens before the fault is on, so the old content is written undisturbed.
        QFile f(state.files.configuration_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(old), old.size());
    }

    qputenv("QUARBEL_FAULT", fault.toLatin1());
    // The result is kept and checked only after the fault is off: a failing QCOMPARE returns from
    // the function at once, and the variable would stay set for the rows that follow.
    const bool result = save_configuration_file(state.files, save_contents::second(), TextEncoding::Plain8Bit);
    qunsetenv("QUARBEL_FAULT");

    QCOMPARE(result, saved);
    QFile f(state.files.configuration_path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), saved ? save_contents::bytes(save_contents::second()) : old);
    // The rename rows are left out: by then the temporary file is completely written, and nothing
    // is asserted here about whether it stays.
    if (fault.startsWith(u"write") || fault.startsWith(u"fsync") || fault.startsWith(u"close"))
        QVERIFY2(!QFile::exists(state.files.temporary_path), "a failed write leaves its temporary file");
}

void tst_save_faults::window_close_under_fault()
{
    QFETCH(QString, fault);
    QFETCH(bool, saved);
    Harness h;
    const QByteArray old = save_contents::bytes(save_contents::first());
    h.start(&old);
    // The window changes a setting the save must carry.
    h.window->findChild<QAction *>(QStringLiteral("MenuMile"))->trigger();
    // No message so far, so the one counted below can only come from the close.
    QVERIFY(h.platform.messages.isEmpty());

    qputenv("QUARBEL_FAULT", fault.toLatin1());
    h.window->close();
    qunsetenv("QUARBEL_FAULT");

    QFile f(h.path(QStringLiteral("Quarbel.ini")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray now = f.readAll();
    if (saved) {
        QVERIFY(h.platform.messages.isEmpty());
        // Only this line is looked for, because the window writes its own full settings and not
        // second(). The file began with UNIT=KM, so MILE proves that the menu action reached the
        // disk.
        QVERIFY2(now.contains("UNIT=MILE\r\n"), now.constData());
    } else {
        QCOMPARE(h.platform.messages.size(), 1);
        QCOMPARE(h.platform.messages[0].text, QStringLiteral("Can't create Quarbel.ini"));
        QCOMPARE(now, old);
    }
}

void tst_save_faults::temporary_left_by_a_kill_goes_at_start()
{
    Harness h;
    const QByteArray old = save_contents::bytes(save_contents::first());
    // What a save killed before its rename leaves: the new content, cut, in
    // a write-protected temporary file.
    const QString temporary = h.path(QStringLiteral("Quarbel.~in"));
    // The 40 bytes are the heading line (21), LANGUAGE=FRENCH with its line end (17) and the first
    // two letters of QRA_LOCATOR. The file must be there before h.start(), as it is the start that
    // removes it.
    h.write_file(QStringLiteral("Quarbel.~in"), save_contents::bytes(save_contents::second()).left(40));
    QVERIFY(QFile::setPermissions(temporary, QFile::ReadOwner));
    h.start(&old);
    QVERIFY(!QFile::exists(temporary));
    QFile f(h.path(QStringLiteral("Quarbel.ini")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    // The label shows the values of first(), so the start read the settings file and took nothing
    // from the leftover.
    QCOMPARE(h.find<QLabel>("LabelEtatLocal")->text(),
             QStringLiteral("Local QRA = JN18EU / N48.854 / E2.375"));
}

void tst_save_faults::pivotrak_save_under_fault_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("why");  // empty: saved
    // The words in brackets are the system's English text for the errno the shim sets, so these
    // rows depend on the C library and the locale.
    QTest::newRow("disk full while writing")
        << "write:ENOSPC" << "the temporary file cannot be written (No space left on device)";
    QTest::newRow("device error while writing")
        << "write:EIO" << "the temporary file cannot be written (Input/output error)";
    QTest::newRow("device error on fsync")
        << "fsync:EIO" << "the temporary file cannot be written (Input/output error)";
    QTest::newRow("device error on close")
        << "close:EIO" << "the temporary file cannot be written (Input/output error)";
    // From here the temporary file is complete and only the replacement fails, hence the other
    // wording; fsync and close still count as writing.
    QTest::newRow("rename across file systems")
        << "rename:EXDEV" << "the file cannot be replaced (Invalid cross-device link)";
    QTest::newRow("device error on rename") << "rename:EIO" << "the file cannot be replaced (Input/output error)";
    QTest::newRow("short writes") << "write:short" << "";
    QTest::newRow("interrupted writes") << "write:EINTR" << "";
}

void tst_save_faults::pivotrak_save_under_fault()
{
    QFETCH(QString, fault);
    QFETCH(QString, why);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Pivotrak.ini"));
    // The old content comes from the same writer with no fault set, so this also shows that a
    // plain save works.
    QVERIFY(quarbel::save_settings(path, save_contents::pivotrak_first()));
    const QByteArray old = save_contents::bytes(save_contents::pivotrak_first());

    QString error;
    qputenv("QUARBEL_FAULT", fault.toLatin1());
    const bool saved = quarbel::save_settings(path, save_contents::pivotrak_second(), &error);
    qunsetenv("QUARBEL_FAULT");

    QCOMPARE(saved, why.isEmpty());
    // A successful save must leave the error text empty, even when writes were cut short or
    // interrupted on the way.
    QCOMPARE(error, why.isEmpty() ? QString() : QStringLiteral("Can't save the settings to %1: %2.").arg(path, why));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), saved ? save_contents::bytes(save_contents::pivotrak_second()) : old);
    if (!fault.startsWith(u"rename"))
        QVERIFY2(!QFile::exists(path + QStringLiteral(".tmp")), "a failed write leaves its temporary file");
}

// What the user sees when Pivotrak cannot save: the reason under the
// buttons, until a save succeeds.
void tst_save_faults::pivotrak_window_says_a_failed_save()
{
    // Declared before the window, so both folders outlive it.
    QTemporaryDir runtime, folder;
    QVERIFY(runtime.isValid() && folder.isValid());
    // Set before the window is built, so that it finds this temporary runtime folder and not the
    // session's.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const QString path = folder.filePath(QStringLiteral("Pivotrak.ini"));
    quarbel::PivotrakSettings s;
    s.hamlib = {1, QString(), 9600};  // Hamlib's dummy rotator, in the process
    QVERIFY(quarbel::save_settings(path, s));
    const QByteArray old = save_contents::bytes(s);
    quarbel::PivotrakWindow window(folder.path());
    auto *message = window.findChild<QLabel *>(QStringLiteral("LabelMessage"));
    QVERIFY(message);
    QCOMPARE(message->text(), QString());

    // Makes the new content differ from the old; otherwise the comparison after the failed save
    // would prove nothing.
    s.n1mm_rotor = QStringLiteral("Tower");
    qputenv("QUARBEL_FAULT", "write:ENOSPC");
    window.apply_settings(s);
    qunsetenv("QUARBEL_FAULT");
    QCOMPARE(message->text(), QStringLiteral("Can't save the settings to %1: the temporary file cannot be "
                                             "written (No space left on device).")
                                  .arg(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    // QFile refuses to open twice, and a handle kept open across a rename would still read the
    // replaced file.
    f.close();

    // The same settings again, now without a fault. The window has to write them although nothing
    // changed since the failed call, and clear the message.
    window.apply_settings(s);
    QCOMPARE(message->text(), QString());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), save_contents::bytes(s));
}

// Builds a QApplication, which the widgets in these tests need.
QTEST_MAIN(tst_save_faults)
#include "tst_save_faults.moc"
