// SPDX-License-Identifier: GPL-3.0-or-later
// The installed tree as the programs see it: started from the desktop menu,
// in a working folder with no help page, Quarbel finds its pages in the data
// folder beside its own bin/ folder, wherever the tree was installed; and it
// finds its printing module in the library folder there, which prints and
// writes SVG; and qrb finds its modules there.

#include "controls/help_pages.h"
#include "desktop/print_output.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace quarbel;

class TestInstalledLayout : public QObject {
    Q_OBJECT
    QString m_prefix;  // set by ctest: where the build was installed for the test

private slots:
    void initTestCase()
    {
        m_prefix = QDir::cleanPath(qEnvironmentVariable("QUARBEL_INSTALLED_PREFIX"));
        QVERIFY2(QFileInfo(m_prefix + "/bin/Quarbel").isExecutable(),
                 qPrintable("no installed Quarbel under " + m_prefix));
    }

    void help_page_found_from_the_program_folder_data()
    {
        QTest::addColumn<bool>("french");
        QTest::addColumn<QString>("page");
        QTest::newRow("English") << false << QStringLiteral("Quarbel_EN.htm");
        QTest::newRow("French") << true << QStringLiteral("Quarbel_FR.htm");
    }

    void help_page_found_from_the_program_folder()
    {
        QFETCH(bool, french);
        QFETCH(QString, page);
        const QTemporaryDir home;  // the working folder of a program started from the menu
        QVERIFY(home.isValid());
        const QString installed = m_prefix + "/share/quarbel/" + page;
        QVERIFY2(QFileInfo(installed).isFile(), qPrintable(installed + " is not installed"));
        QVERIFY(!QFileInfo::exists(m_prefix + "/bin/" + page));

        const Language language = french ? Language::French : Language::English;
        QCOMPARE(find_help_page(help_page_name(language), home.path(), m_prefix + "/bin"), installed);
        QCOMPARE(help_section_url(language, QStringLiteral("pivotrak"), home.path(), m_prefix + "/bin"),
                 QUrl::fromLocalFile(installed).toString(QUrl::FullyEncoded) + "#pivotrak");
    }

    void printing_module_found_from_the_program_folder()
    {
        const QString bin = m_prefix + "/bin";
        const QStringList folders = print_module_folders(bin);
        QCOMPARE(folders.size(), 2);
        QVERIFY(!QFileInfo::exists(bin + "/quarbel-print.so"));
        const QString installed = folders[1] + "/quarbel-print.so";
        QVERIFY2(installed.startsWith(m_prefix + "/lib") && QFileInfo(installed).isFile(),
                 qPrintable(installed + " is not installed"));

        QString error;
        PrintOutput *output = load_print_output(folders, english_texts().print_module, &error);
        QVERIFY2(output, qPrintable(error));
        const PaintArea paint = [](QPainter &p, const QRectF &area) { p.fillRect(area, Qt::darkBlue); };
        QBuffer svg;
        QVERIFY(svg.open(QIODevice::WriteOnly));
        output->writeSvg(svg, 64, QStringLiteral("A title"), QStringLiteral("A description"), paint);
        QVERIFY2(svg.data().startsWith("<?xml") && svg.data().contains("<title>A title</title>")
                     && svg.data().contains("viewBox=\"0 0 64 64\""),
                 svg.data().left(400).constData());

        const QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        const bool printed = output->print(
            [&](QPrinter &printer) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                return true;
            },
            paint);
        QVERIFY(printed);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(5), QByteArray("%PDF-"));
    }

    // qrb finds its modules in the same library folder: qrb-qt.so for
    // --adif, qrb-map.so for --map; none of them lies beside it.
    void qrb_modules_found_from_the_program_folder()
    {
        const QString qrb = m_prefix + "/bin/qrb";
        const QStringList folders = print_module_folders(m_prefix + "/bin");
        for (const char *module : {"qrb-qt.so", "qrb-map.so"}) {
            QVERIFY(!QFileInfo::exists(m_prefix + "/bin/" + module));
            QVERIFY2(QFileInfo(folders[1] + '/' + module).isFile(), module);
        }
        QProcess adif;
        adif.start(qrb, {"--adif", "-", "--from", "JN18EU"});
        QVERIFY(adif.waitForStarted());
        adif.write("<EOH>\n<GRIDSQUARE:6>FN42AA<EOR>\n");
        adif.closeWriteChannel();
        QVERIFY(adif.waitForFinished(30000));
        QCOMPARE(adif.readAllStandardError(), QByteArray());
        QCOMPARE(adif.readAllStandardOutput(),
                 QByteArray("<EOH>\n<GRIDSQUARE:6>FN42AA<DISTANCE:6>5611.5 <ANT_AZ:5>292.0 <EOR>\n"));
        QCOMPARE(adif.exitCode(), 0);

        const QTemporaryDir dir;
        const QString svg = dir.filePath(QStringLiteral("map.svg"));
        QProcess map;
        map.start(qrb, {"--map", svg, "--from", "JN18EU", "--size", "64"});
        QVERIFY(map.waitForFinished(30000));
        QCOMPARE(map.readAllStandardError(), QByteArray());
        QCOMPARE(map.exitCode(), 0);
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("<svg"));
    }
};

QTEST_GUILESS_MAIN(TestInstalledLayout)
#include "tst_installed_layout.moc"
