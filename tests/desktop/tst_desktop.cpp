// The desktop side of the platform: file filters, the clock's date format,
// the plain message box, the print dialog (from the printing module), the
// country file read on a thread of its own.

#include "desktop/platform.h"
#include "formats/cty.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace quarbel;

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void file_filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("list files") << "List/Liste (*.bdx,*.txt)|*.bdx;*.txt|All/Tous|*.*"
                                    << "List/Liste (*.bdx *.txt);;All/Tous (*)";
        QTest::newRow("label without patterns") << "Text|*.txt" << "Text (*.txt)";
        QTest::newRow("brackets inside the label") << "A (b) c|*.x" << "A (b) c (*.x)";
    }
    void file_filter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        QCOMPARE(qt_file_filter(filter), expected);
    }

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
        QMessageBox::Icon icon = QMessageBox::Critical;
        QString text;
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
        start_choosing_country_file(platform.country_file_locations());
        QObject window;
        int calls = 0;
        QThread *thread = nullptr;
        CountryFileChoice taken;
        platform.take_country_file(&window, [&](CountryFileChoice choice) {
            ++calls;
            thread = QThread::currentThread();
            taken = std::move(choice);
        });
        QCOMPARE(calls, 0);
        QTRY_COMPARE(calls, 1);
        QCOMPARE(thread, QThread::currentThread());
        QVERIFY(taken.file.has_value());
        QCOMPARE(taken.path, system);
        QCOMPARE(taken.error, QString());
        QTest::qWait(50);
        QCOMPARE(calls, 1);

        // Read long before it is asked for: handed over the same way.
        QtPlatform early;
        start_choosing_country_file(early.country_file_locations());
        QTest::qWait(300);
        int earlyCalls = 0;
        early.take_country_file(&window, [&](CountryFileChoice choice) { earlyCalls += choice.file ? 1 : 100; });
        QCOMPARE(earlyCalls, 0);
        QTRY_COMPARE(earlyCalls, 1);

        QtPlatform again;
        start_choosing_country_file(again.country_file_locations());
        auto gone = std::make_unique<QObject>();
        bool called = false;
        again.take_country_file(gone.get(), [&](CountryFileChoice) { called = true; });
        gone.reset();
        QTest::qWait(300);
        QVERIFY(!called);
        qunsetenv("XDG_CONFIG_HOME");
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
