// The installed tree as the programs see it: started from the desktop menu,
// in a working folder with no help page, Quarbel finds its pages in the data
// folder beside its own bin/ folder, wherever the tree was installed.

#include "controls/help_pages.h"

#include <QDir>
#include <QFileInfo>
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

        QCOMPARE(find_help_page(help_page_name(french), home.path(), m_prefix + "/bin"), installed);
        QCOMPARE(help_section_url(french, QStringLiteral("pivotrak"), home.path(), m_prefix + "/bin"),
                 QUrl::fromLocalFile(installed).toString(QUrl::FullyEncoded) + "#pivotrak");
    }
};

QTEST_GUILESS_MAIN(TestInstalledLayout)
#include "tst_installed_layout.moc"
