// SPDX-License-Identifier: GPL-3.0-or-later
// The list-file reader: rows and title out of the decoded text, within the
// row limit.

#include "formats/list_file.h"

#include <QtTest>

#include <cerrno>

using namespace quarbel;

// Checks what list_file_rows returns around its row limit: the error, whether there was text, the
// rows and the title. One table gives the bytes and the expected results. Its non-empty results
// share one shape, first line "a" and last line "[T]", which the test slot relies on.
class TestListFile : public QObject {
    Q_OBJECT
private slots:
    void list_file_rows_bounds_data();
    void list_file_rows_bounds();
};

void TestListFile::list_file_rows_bounds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<qsizetype>("rows");
    QTest::addColumn<QString>("last");

    // The bracketed line counts as a row, so kListRowLimit - 1 lines and this one reach the limit
    // exactly. It is kept as "!!![T]" and also supplies the title T.
    QTest::newRow("rows up to the limit") << QByteArray("a\r\n").repeated(kListRowLimit - 1) + "[T]"
                                          << 0 << true << kListRowLimit << "!!![T]";
    // Too many rows give no partial list: the rows and the title are empty, though has_text stays
    // true.
    QTest::newRow("one row more") << QByteArray("a\n").repeated(kListRowLimit) + "[T]\n" << int(EFBIG)
                                  << true << qsizetype(0) << "";
    // Empty lines are no rows, however many there are.
    QTest::newRow("line ends only") << QByteArray(4 * kListRowLimit, '\n') << 0 << true << qsizetype(0)
                                    << "";
    // The length 5 keeps the leading NUL in the array. This is not an error, only a file without
    // text.
    QTest::newRow("text after a NUL is no text") << QByteArray("\0a\tb\n", 5) << 0 << false
                                                 << qsizetype(0) << "";
}

void TestListFile::list_file_rows_bounds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, error);
    QFETCH(bool, hasText);
    QFETCH(qsizetype, rows);
    QFETCH(QString, last);

    const ListFileRows content = list_file_rows(bytes);
    QCOMPARE(content.error, error);
    QCOMPARE(content.has_text, hasText);
    QCOMPARE(content.rows.size(), rows);
    if (rows > 0) {
        QCOMPARE(content.rows.first(), QStringLiteral("a"));
        QCOMPARE(content.rows.last(), last);
        QCOMPARE(content.title, std::optional<QString>(QStringLiteral("T")));
    } else {
        QVERIFY(!content.title);
    }
}

QTEST_GUILESS_MAIN(TestListFile)
#include "tst_list_file.moc"
