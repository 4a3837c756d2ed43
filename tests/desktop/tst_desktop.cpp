// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop side of the platform: file filters, the clock's date format,
// the plain message box, the print dialog (from the printing module), the
// country file read on a thread of its own.

#include "desktop/platform.h"
#include "formats/cty.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPrinter>
#include <QScreen>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace quarbel;

// Checks the desktop implementation of the platform, one behaviour per test, with `_data` slots
// feeding rows to the slot of the same name. The filter and date tests compare strings from free
// functions; the others build a `QtPlatform` of their own. Calls that open a modal dialog don't
// return until it closes, so those tests queue a zero timer first, and its lambda inspects and
// closes the dialog from the dialog's own event loop. Page opening and country file loading report
// through callbacks, so there the test runs the event loop and waits. Two tests change environment
// variables, which belong to the whole process.
class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    // The input alternates labels and pattern lists, all separated by bars; the result is Qt's
    // form, with `;;` between entries and blanks between patterns. In the first row a label's own
    // closing bracket gives way to the real patterns, and `*.*` becomes `*`, since on Unix a name
    // need not contain a dot.
    void file_filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("list files") << "List/Liste (*.bdx,*.txt)|*.bdx;*.txt|All/Tous|*.*"
                                    << "List/Liste (*.bdx *.txt);;All/Tous (*)";
        QTest::newRow("label without patterns") << "Text|*.txt" << "Text (*.txt)";
        // A bracket followed by more label text is kept; the patterns go after the whole label.
        QTest::newRow("brackets inside the label") << "A (b) c|*.x" << "A (b) c (*.x)";
    }
    void file_filter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        QCOMPARE(qt_file_filter(filter), expected);
    }

    // Qt's own short format has a two-digit year in some locales, en_US among them, while the
    // order and separators must stay the locale's. Day 19 can't be read as a month, so a swap of
    // day and month shows up.
    void short_date_has_four_digits_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en_US") << "en_US" << "12/19/2025";
        QTest::newRow("en_GB") << "en_GB" << "19/12/2025";
        QTest::newRow("fr_FR") << "fr_FR" << "19/12/2025";
        QTest::newRow("de_DE") << "de_DE" << "19.12.2025";
        QTest::newRow("ca_ES") << "ca_ES" << "19/12/2025";
        QTest::newRow("ja_JP") << "ja_JP" << "2025/12/19";
    }
    void short_date_has_four_digits()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const QLocale l(locale);
        QCOMPARE(l.toString(QDate(2025, 12, 19), short_date_format(l)), expected);
    }

    void plain_message_has_no_icon()
    {
        QtPlatform platform;
        // Starts as something other than the expected `NoIcon`, so the comparison at the end fails
        // if the lambda never read the box.
        QMessageBox::Icon icon = QMessageBox::Critical;
        QString text;
        // Has to be queued before `message` is called: that call blocks in the box's event loop,
        // which is where the timer fires.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            icon = box->icon();
            text = box->text();
            box->accept();
        });
        QCOMPARE(platform.message(nullptr, Platform::MessageKind::Plain, QStringLiteral("Cannot open")),
                 Platform::Answer::Ok);
        QCOMPARE(text, QStringLiteral("Cannot open"));
        QCOMPARE(icon, QMessageBox::NoIcon);
    }

    // A box raised before its window is shown (at start-up) opens in the
    // middle of the screen, where the window will be, not at the corner
    // where the unplaced window lies; so does one without a window.
    void message_before_the_window_is_centred_on_the_screen_data()
    {
        QTest::addColumn<bool>("withParent");
        QTest::addColumn<int>("kind");
        // The kind travels through the table as an int and is cast back for the call.
        QTest::newRow("error, window not yet shown") << true << int(Platform::MessageKind::Error);
        QTest::newRow("question, window not yet shown") << true << int(Platform::MessageKind::Confirmation);
        QTest::newRow("no window") << false << int(Platform::MessageKind::Warning);
    }
    void message_before_the_window_is_centred_on_the_screen()
    {
        QFETCH(bool, withParent);
        QFETCH(int, kind);
        QWidget owner;
        // Never shown. Its centre is near (283, 153), so on a larger screen a box centred on this
        // window instead of the screen fails the offset check.
        owner.setGeometry(0, 0, 568, 308);
        QtPlatform platform;
        QRect box;
        QString text;
        QTimer::singleShot(0, [&] {
            auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(shown);
            // Read while the box is still up, as it is gone once `message` returns.
            box = shown->geometry();
            text = shown->text();
            shown->reject();
        });
        platform.message(withParent ? &owner : nullptr, Platform::MessageKind(kind),
                         QStringLiteral("Can't open file ERR:2"));
        QCOMPARE(text, QStringLiteral("Can't open file ERR:2"));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(area.contains(box), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y())
                                                   .arg(box.width()).arg(box.height())));
        const QPoint offset = box.center() - area.center();
        // Integer centres can be off by one pixel on each axis when sizes differ in parity, hence
        // a total of 2.
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    // The help page through xdg-open: the desktop's own answer decides
    // whether the program shows the page itself. Made-up xdg-mime and
    // xdg-open stand in for the desktop's, alone on the PATH.
    void page_failure_is_what_the_desktop_reports_data()
    {
        QTest::addColumn<QString>("handler");  // what xdg-mime prints; "none": no xdg-mime
        QTest::addColumn<int>("openerExit");   // -1: no xdg-open
        QTest::addColumn<bool>("opened");      // xdg-open was run with the page
        QTest::addColumn<bool>("failed");
        QTest::newRow("browser opens it") << "firefox-esr.desktop" << 0 << true << false;
        QTest::newRow("browser fails to start") << "firefox-esr.desktop" << 4 << true << true;
        // Here xdg-mime runs but names no handler. The opener would succeed if it were run, so the
        // missing marker shows that it was not.
        QTest::newRow("no program for web pages") << "" << 0 << false << true;
        QTest::newRow("no xdg-mime, xdg-open fails") << "none" << 3 << true << true;
        QTest::newRow("no xdg-mime, xdg-open opens it") << "none" << 0 << true << false;
        QTest::newRow("no xdg-open, no browser at all") << "none" << -1 << false << true;
    }
    void page_failure_is_what_the_desktop_reports()
    {
        QFETCH(QString, handler);
        QFETCH(int, openerExit);
        QFETCH(bool, opened);
        QFETCH(bool, failed);
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        // Writes an executable shell script into the folder. Closing the file flushes its text
        // before anything runs it.
        auto script = [&bin](const char *name, const QByteArray &body) {
            QFile f(bin.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n" + body);
            f.close();
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        };
        const QString marker = bin.filePath(QStringLiteral("opened"));
        if (handler != QLatin1String("none"))
            script("xdg-mime", handler.isEmpty() ? QByteArray("exit 0\n") : "echo " + handler.toLatin1() + "\n");
        // Records its first argument in the marker file, then ends with the row's exit code. With
        // the PATH reduced to this folder, the script gets by on what the shell has built in.
        if (openerExit >= 0)
            script("xdg-open", "printf '%s' \"$1\" > '" + marker.toLocal8Bit() + "'\nexit "
                                   + QByteArray::number(openerExit) + "\n");
        const QByteArray path = qgetenv("PATH");
        const QByteArray browser = qgetenv("BROWSER");
        // Replaces the PATH instead of adding to it, so a tool the row leaves out is really not
        // found, even on a machine that has it installed.
        qputenv("PATH", QFile::encodeName(bin.path()));
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");

        QObject context;
        bool reported = false;
        QtPlatform platform;
        const QString page = bin.filePath(QStringLiteral("Quarbel_EN.htm"));
        platform.open_page(page, &context, [&reported] { reported = true; });
        // The wait for the marker comes first, so that the fixed wait for an unwanted report below
        // starts after the opener has run.
        if (opened)
            QTRY_VERIFY(QFile::exists(marker));
        if (failed) {
            QTRY_VERIFY(reported);
        } else {
            // The opener has ended: what it reported is in.
            QTest::qWait(300);
            QVERIFY(!reported);
        }
        // Put back before the last checks, so that a failure in them doesn't leave the next row
        // with the reduced PATH. A null value means that BROWSER was unset, and it then stays
        // unset instead of becoming empty.
        qputenv("PATH", path);
        if (!browser.isNull())
            qputenv("BROWSER", browser);
        // For rows that expect no opening, this is the check that the opener stayed unused.
        QCOMPARE(QFile::exists(marker), opened);
        if (opened) {
            QFile f(marker);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromLocal8Bit(f.readAll()), QUrl::fromLocalFile(page).toString());
        }
    }

    void print_dialog_answers_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("print") << true;
        QTest::newRow("cancel") << false;
    }
    void print_dialog_answers()
    {
        QFETCH(bool, accept);
        QtPlatform platform;
        QPrinter printer;
        QString shown;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            shown = QString::fromLatin1(dialog->metaObject()->className());
            // The dialog is known here only as a `QWidget`, so its slots are called by name.
            if (accept)
                QMetaObject::invokeMethod(dialog, "accept");
            else
                QMetaObject::invokeMethod(dialog, "reject");
        });
        QCOMPARE(platform.choose_printer(nullptr, printer), accept);
        QVERIFY2(shown.contains(u"PrintDialog"), qPrintable(shown));
    }

    // The result comes from the event loop, on the taker's thread, never
    // from within the call; and not at all once the taker is gone.
    void country_file_from_the_event_loop()
    {
        QTemporaryDir config;  // no copy of the user's own
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        const QString system = QStringLiteral("/usr/share/hamradio-files/cty.dat");
        QVERIFY2(QFile::exists(system), "the system's country file (package hamradio-files)");

        QtPlatform platform;
        QObject window;
        int calls = 0;
        QThread *thread = nullptr;
        CountryFileChoice taken;
        platform.take_country_file(&window, [&](CountryFileChoice choice) {
            ++calls;
            thread = QThread::currentThread();
            taken = std::move(choice);
        });
        // No event loop has run since the call, so a count of 1 here would mean that the callback
        // was called from inside it.
        QCOMPARE(calls, 0);
        QTRY_COMPARE(calls, 1);
        QCOMPARE(thread, QThread::currentThread());
        QVERIFY(taken.file.has_value());
        QCOMPARE(taken.path, system);
        QCOMPARE(taken.error, QString());
        // Leaves time for a second, unwanted delivery before the count is checked again.
        QTest::qWait(50);
        QCOMPARE(calls, 1);

        QtPlatform again;
        auto gone = std::make_unique<QObject>();
        bool called = false;
        again.take_country_file(gone.get(), [&](CountryFileChoice) { called = true; });
        // Destroyed before the event loop runs again, so the result is still undelivered when its
        // taker goes. The wait that follows gives a late callback the chance to show itself.
        gone.reset();
        QTest::qWait(300);
        QVERIFY(!called);
        qunsetenv("XDG_CONFIG_HOME");
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
