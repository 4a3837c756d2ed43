// SPDX-License-Identifier: GPL-3.0-or-later
// The text-file reader every file of the program goes through: the bounded
// whole-file read, the decoding by mark, UTF-8 or Windows-1252, and the
// line split.

#include "formats/textfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>

using namespace quarbel;

// Tests the steps by which a file becomes lines: reading its bytes within a limit, decoding them
// and splitting the text, and also encoding text back to bytes. Each step is called by itself with
// its own table. The decoder's and encoder's tables share the TextEncoding value, registered here
// as a metatype, because it is what lets a text be written back in the form it was read in.
Q_DECLARE_METATYPE(TextEncoding)

class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    void decode_text_data();
    void decode_text();
    void encode_text_data();
    void encode_text();
    void split_lines_data();
    void split_lines();
    void read_regular_file_data();
    void read_regular_file();
    void odd_paths_refused_data();
    void odd_paths_refused();
};

void TestTextFile::decode_text_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");

    QTest::newRow("UTF-8 mark dropped")
        << QByteArray("\xEF\xBB\xBFQRA_LOCATOR=JN18EU\r\n\xC3\x8E") << QStringLiteral("QRA_LOCATOR=JN18EU\r\n\u00CE")
        << TextEncoding::Utf8Bom;
    // The explicit length is needed because the bytes contain NULs. The pair AC 20 is U+20AC with
    // the low byte first.
    QTest::newRow("UTF-16 LE mark dropped")
        << QByteArray("\xFF\xFEU\0=\0\xCE\0\xAC\x20", 10) << QStringLiteral("U=\u00CE\u20AC")
        << TextEncoding::Utf16LE;
    QTest::newRow("UTF-16 BE mark dropped")
        << QByteArray("\xFE\xFF\0U\0=\0\xCE\x20\xAC", 10) << QStringLiteral("U=\u00CE\u20AC")
        << TextEncoding::Utf16BE;
    // Only one mark is removed. The literal is split before the A because A is a hex digit and
    // would otherwise become part of the \xBF escape.
    QTest::newRow("second mark after the first is text")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "A") << QStringLiteral("\uFEFFA") << TextEncoding::Utf8Bom;
    // The encoding is reported even when no text follows the mark.
    QTest::newRow("mark alone") << QByteArray("\xFF\xFE") << QString() << TextEncoding::Utf16LE;
    QTest::newRow("empty") << QByteArray() << QString() << TextEncoding::Plain8Bit;
    QTest::newRow("ASCII") << QByteArray("UNIT=KM\r\n") << QStringLiteral("UNIT=KM\r\n")
                           << TextEncoding::Plain8Bit;
    // Without a mark, UTF-8 and Windows-1252 both report Plain8Bit, so the encoding does not tell
    // which of the two was used.
    QTest::newRow("valid UTF-8 without mark")
        << QByteArray("/home/op/\xC3\x8Eles \xE2\x82\xAC \xF0\x9F\x93\xA1")
        << QStringLiteral("/home/op/\u00CEles \u20AC ") + QString::fromUcs4(U"\U0001F4E1")
        << TextEncoding::Plain8Bit;
    // CE would begin a two-byte UTF-8 sequence, but an "l" follows. One such fault makes the whole
    // text Windows-1252.
    QTest::newRow("Windows-1252 letters")
        << QByteArray("/home/op/\xCEles \xE9t\xE9") << QStringLiteral("/home/op/\u00CEles \u00E9t\u00E9")
        << TextEncoding::Plain8Bit;
    QTest::newRow("Windows-1252 0x80-0x9F")
        << QByteArray("\x80\x82\x8A\x8C\x91\x92\x93\x94\x96\x97\x99\x9C\x9F")
        << QStringLiteral("\u20AC\u201A\u0160\u0152\u2018\u2019\u201C\u201D\u2013\u2014\u2122\u0153\u0178")
        << TextEncoding::Plain8Bit;
    // Windows-1252 gives these five bytes no character, so 0x81 becomes U+0081 and so on, and
    // nothing is lost or replaced.
    QTest::newRow("Windows-1252 unassigned bytes keep their code")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << QStringLiteral("\u0081\u008D\u008F\u0090\u009D")
        << TextEncoding::Plain8Bit;
    // Sequences a lax UTF-8 check lets through; each makes the file 8-bit.
    QTest::newRow("overlong UTF-8 is Windows-1252")
        << QByteArray("\xC0\xAF") << QStringLiteral("\u00C0\u00AF") << TextEncoding::Plain8Bit;
    // Taken as UTF-8 these bytes would be U+D800, half of a surrogate pair. Byte by byte they
    // become U+00ED, U+00A0 and, since 0x80 is the euro sign, U+20AC.
    QTest::newRow("UTF-8 surrogate is Windows-1252")
        << QByteArray("\xED\xA0\x80") << QStringLiteral("\u00ED\u00A0\u20AC") << TextEncoding::Plain8Bit;
    // C3 asks for one more byte and the text ends, so it is read as a letter of its own.
    QTest::newRow("truncated UTF-8 at the end is Windows-1252")
        << QByteArray("ab\xC3") << QStringLiteral("ab\u00C3") << TextEncoding::Plain8Bit;
    QTest::newRow("NUL kept")
        << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"))
        << TextEncoding::Plain8Bit;
}

void TestTextFile::decode_text()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    // The slot has the same name as the function under test, so without quarbel:: the call would
    // find the slot. The other tests qualify their calls for the same reason.
    const DecodedText decoded = quarbel::decode_text(bytes);
    QCOMPARE(decoded.text, text);
    QCOMPARE(decoded.encoding, encoding);
}

void TestTextFile::encode_text_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");

    // Plain8Bit is written as UTF-8, so a text that was decoded from Windows-1252 does not get its
    // old bytes back.
    QTest::newRow("plain: UTF-8, no mark")
        << TextEncoding::Plain8Bit << QByteArray("U=\xC3\x8E\xE2\x82\xAC\r\n");
    QTest::newRow("UTF-8 with mark")
        << TextEncoding::Utf8Bom << QByteArray("\xEF\xBB\xBFU=\xC3\x8E\xE2\x82\xAC\r\n");
    // 14 bytes: 2 for the mark and 2 for each of the six characters.
    QTest::newRow("UTF-16 LE with mark")
        << TextEncoding::Utf16LE << QByteArray("\xFF\xFEU\0=\0\xCE\0\xAC\x20\r\0\n\0", 14);
    QTest::newRow("UTF-16 BE with mark")
        << TextEncoding::Utf16BE << QByteArray("\xFE\xFF\0U\0=\0\xCE\x20\xAC\0\r\0\n", 14);
}

void TestTextFile::encode_text()
{
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, bytes);
    const QString text = QStringLiteral("U=\u00CE\u20AC\r\n");
    QCOMPARE(quarbel::encode_text(text, encoding), bytes);
    // Decoding must give back the same text and encoding, so a file keeps its form through writing
    // and reading.
    const DecodedText back = quarbel::decode_text(bytes);
    QCOMPARE(back.text, text);
    QCOMPARE(back.encoding, encoding);
}

void TestTextFile::split_lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("nulEndsText");
    QTest::addColumn<QStringList>("lines");

    const QChar nul(u'\0');
    // A line end closes a line and does not open a new one, so the last CR LF adds no empty line.
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << false << QStringList{"a", "b"};
    QTest::newRow("lone LF") << QStringLiteral("a\nb\n") << false << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QStringLiteral("a\rb\r") << false << QStringList{"a", "b"};
    QTest::newRow("no final line end") << QStringLiteral("a\r\nb") << false << QStringList{"a", "b"};
    QTest::newRow("mixed ends") << QStringLiteral("a\rb\nc\r\nd") << false
                                << QStringList{"a", "b", "c", "d"};
    // Four line ends give four lines, two of them empty.
    QTest::newRow("empty lines kept") << QStringLiteral("a\r\n\r\nb\r\n\r\n") << false
                                      << QStringList{"a", "", "b", ""};
    // Only CR followed by LF counts as one end; in the other order each ends a line, with an empty
    // one between.
    QTest::newRow("LF CR is two ends") << QStringLiteral("a\n\rb") << false
                                       << QStringList{"a", "", "b"};
    // The first CR stands alone and the second pairs with the LF.
    QTest::newRow("CR CR LF is two ends") << QStringLiteral("a\r\r\nb") << false
                                          << QStringList{"a", "", "b"};
    QTest::newRow("empty text") << QString() << false << QStringList{};
    // Unlike the empty text above, which has no lines at all, a single line end gives one empty
    // line.
    QTest::newRow("one line end alone") << QStringLiteral("\r\n") << false << QStringList{""};
    // The "b" before the NUL is still a line although no line end follows it; everything behind
    // the NUL is dropped.
    QTest::newRow("NUL ends the text")
        << QString(QStringLiteral("a\r\nb") + nul + QStringLiteral("c\r\nd")) << true
        << QStringList{"a", "b"};
    QTest::newRow("NUL first: no lines") << QString(nul + QStringLiteral("a\r\n")) << true
                                         << QStringList{};
    QTest::newRow("NUL kept when asked")
        << QString(QStringLiteral("a") + nul + QStringLiteral("b\nc")) << false
        << QStringList{QString(QStringLiteral("a") + nul + QStringLiteral("b")), "c"};
}

void TestTextFile::split_lines()
{
    QFETCH(QString, text);
    QFETCH(bool, nulEndsText);
    QFETCH(QStringList, lines);
    QCOMPARE(quarbel::split_lines(text, nulEndsText), lines);
}

void TestTextFile::read_regular_file_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("error");
    QTest::newRow("empty") << qint64(0) << qint64(10) << 0;
    QTest::newRow("below the limit") << qint64(9) << qint64(10) << 0;
    QTest::newRow("at the limit") << qint64(10) << qint64(10) << 0;
    // The limit itself is allowed and the first byte above it is refused.
    QTest::newRow("one byte above") << qint64(11) << qint64(10) << int(EFBIG);
    // Past the first read's room, so that the buffer grows.
    QTest::newRow("several reads") << qint64(300000) << qint64(300000) << 0;
}

void TestTextFile::read_regular_file()
{
    QFETCH(qint64, size);
    QFETCH(qint64, limit);
    QFETCH(int, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    QByteArray bytes(size, Qt::Uninitialized);
    // The repeating letters make a lost, doubled or swapped piece of a long read visible, which a
    // constant fill would hide.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), size);
    // QFile buffers what is written, so the file has to be closed before it is read by its path.
    f.close();

    const FileBytes read = quarbel::read_regular_file(path, limit);
    QCOMPARE(read.error, error);
    // The size is reported for a refused file as well: 11 bytes against a limit of 10 give size
    // 11, EFBIG and no bytes.
    QCOMPARE(read.size, size);
    QCOMPARE(read.bytes, error == 0 ? bytes : QByteArray());
}

void TestTextFile::odd_paths_refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << "missing" << int(ENOENT);
    QTest::newRow("folder") << "folder" << int(EISDIR);
    // Opening a pipe for reading normally waits until someone opens it for writing, so a reader
    // that did this would hang the test here instead of failing it.
    QTest::newRow("pipe nobody writes to") << "pipe" << int(EINVAL);
}

// Refused without reading, and never waiting on a pipe.
void TestTextFile::odd_paths_refused()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // For "missing" neither branch below applies, and the path names a file that was never
    // created.
    QString path = dir.filePath(kind);
    if (kind == u"folder")
        path = dir.path();
    else if (kind == u"pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const FileBytes read = quarbel::read_regular_file(path, 1000);
    QCOMPARE(read.error, error);
    QVERIFY(read.bytes.isEmpty());
}

// The class is defined in this source file, so its moc output has to be included below; otherwise
// the functions declared by Q_OBJECT would be missing at link time.
QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
