// The desktop side of the platform: file filters, the clock's date format,
// the plain message box, the print dialog (from the printing module).

#include "desktop/platform.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPrinter>
#include <QTest>
#include <QTimer>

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
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
