// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/help_pages.h"
#include "controls/label_url.h"
#include "support/recording_platform.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quarbel;

class TestLabelUrl : public QObject {
    Q_OBJECT

private slots:
    void new_label_looks_like_a_link();
    void set_url_sets_the_caption_data();
    void set_url_sets_the_caption();
    void click_calls_the_handler_then_opens();
    void a_refused_address_is_told_data();
    void a_refused_address_is_told();
    void only_a_left_click_on_the_label_opens_data();
    void only_a_left_click_on_the_label_opens();
    void wide_address_shortened_whole_in_the_tool_tip();
    void help_page_found_data();
    void help_page_found();
    void section_address();
};

void TestLabelUrl::new_label_looks_like_a_link()
{
    RecordingPlatform platform;
    TLabelUrl label(platform);
    QCOMPARE(label.text(), QStringLiteral("Http://"));
    QCOMPARE(label.Url(), QString());
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(label.font().underline());
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
}

void TestLabelUrl::set_url_sets_the_caption_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << QString();
    QTest::newRow("web address") << QStringLiteral("https://example.org/pivotrak.html");
    QTest::newRow("local page with a section") << QStringLiteral("file:///usr/share/quarbel/Quarbel_FR.htm#pivotrak");
    QTest::newRow("no prefix check") << QStringLiteral("ftp:x");
    QTest::newRow("markup stays text") << QStringLiteral("<b>x</b>");
}

// The caption is always the address a click opens, with nothing added.
void TestLabelUrl::set_url_sets_the_caption()
{
    QFETCH(QString, address);
    RecordingPlatform platform;
    TLabelUrl label(platform);
    label.resize(400, 20);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    label.SetUrl(address);
    QCOMPARE(label.Url(), address);
    QCOMPARE(label.text(), address);
    QCOMPARE(label.textFormat(), Qt::PlainText);

    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(platform.opened, QStringList{address});
    QVERIFY(platform.messages.isEmpty());
    QCOMPARE(platform.beeps, 0);
}

void TestLabelUrl::click_calls_the_handler_then_opens()
{
    RecordingPlatform platform;
    TLabelUrl label(platform);
    label.resize(300, 20);
    label.SetUrl(QStringLiteral("file:///nowhere/Quarbel_EN.htm#about"));
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));

    QStringList order;
    QObject *sender = nullptr;
    connect(&label, &TLabelUrl::OnClick, this, [&](QObject *s) {
        sender = s;
        order << QStringLiteral("OnClick, %1 opened").arg(platform.opened.size());
    });
    QSignalSpy urlClicks(&label, &TLabelUrl::OnUrlClick);

    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(order, QStringList{QStringLiteral("OnClick, 0 opened")});
    QCOMPARE(sender, &label);
    QCOMPARE(platform.opened, QStringList{QStringLiteral("file:///nowhere/Quarbel_EN.htm#about")});
    QCOMPARE(urlClicks.count(), 0);
    QVERIFY(platform.messages.isEmpty());
}

void TestLabelUrl::a_refused_address_is_told_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("desktopOpensIt");
    QTest::addColumn<QString>("opened");  // what the desktop is handed
    const QString section = QStringLiteral("file:///nowhere/Quarbel_EN.htm#about");
    const QString web = QStringLiteral("https://example.org/a?b=1");
    QTest::newRow("page with a section, refused") << section << false << section;
    QTest::newRow("page, refused") << QStringLiteral("file:///nowhere/Quarbel_FR.htm") << false
                                   << QStringLiteral("/nowhere/Quarbel_FR.htm");
    QTest::newRow("web address, refused") << web << false << web;
    QTest::newRow("page with a section, opened") << section << true << section;
    QTest::newRow("web address, opened") << web << true << web;
}

// What the desktop could not open is told to the owner, once, with the
// address clicked; what it opened, not at all. The label itself shows no box.
void TestLabelUrl::a_refused_address_is_told()
{
    QFETCH(QString, address);
    QFETCH(bool, desktopOpensIt);
    QFETCH(QString, opened);
    RecordingPlatform platform;
    platform.shell_open_result = desktopOpensIt;
    TLabelUrl label(platform);
    label.resize(300, 20);
    label.SetUrl(address);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QSignalSpy failures(&label, &TLabelUrl::OpenFailed);
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(platform.opened, QStringList{opened});
    QCOMPARE(failures.count(), desktopOpensIt ? 0 : 1);
    if (!desktopOpensIt)
        QCOMPARE(failures[0][0].toString(), address);
    QVERIFY(platform.messages.isEmpty());
}

void TestLabelUrl::only_a_left_click_on_the_label_opens_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("opened");
    QTest::newRow("left click") << int(Qt::LeftButton) << QPoint(10, 10) << 1;
    QTest::newRow("right click") << int(Qt::RightButton) << QPoint(10, 10) << 0;
    QTest::newRow("middle click") << int(Qt::MiddleButton) << QPoint(10, 10) << 0;
    QTest::newRow("released off the label") << int(Qt::LeftButton) << QPoint(10, 60) << 0;
}

void TestLabelUrl::only_a_left_click_on_the_label_opens()
{
    QFETCH(int, button);
    QFETCH(QPoint, release);
    QFETCH(int, opened);
    RecordingPlatform platform;
    QWidget window;
    window.resize(300, 100);
    auto *label = new TLabelUrl(platform, &window);
    label->setGeometry(0, 0, 300, 20);
    label->SetUrl(QStringLiteral("https://example.org/"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!label->rect().contains(QPoint(10, 60)));

    const auto b = Qt::MouseButton(button);
    QTest::mousePress(label, b, {}, QPoint(10, 10));
    QTest::mouseRelease(label, b, {}, release);
    QCOMPARE(platform.opened.size(), qsizetype(opened));
}

// A long address on a narrow label is drawn shortened in the middle; the
// text itself and the tool tip keep the whole address.
void TestLabelUrl::wide_address_shortened_whole_in_the_tool_tip()
{
    RecordingPlatform platform;
    TLabelUrl label(platform);
    label.resize(120, 20);
    const QString address = QStringLiteral("file:///usr/share/quarbel/Quarbel_EN.htm#pivotrak");
    label.SetUrl(address);
    QVERIFY(label.fontMetrics().horizontalAdvance(address) > label.contentsRect().width());
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QCOMPARE(label.text(), address);
    QCOMPARE(label.toolTip(), address);

    // Drawn as a plain label showing the shortened text would be.
    QLabel expected;
    expected.setFont(label.font());
    expected.setPalette(label.palette());
    expected.setAlignment(label.alignment());
    expected.resize(label.size());
    expected.setText(label.fontMetrics().elidedText(address, Qt::ElideMiddle, label.contentsRect().width()));
    QVERIFY(expected.text().contains(QChar(0x2026)));
    QVERIFY(expected.text().endsWith(QLatin1String("rak")));
    QCOMPARE(label.grab().toImage(), expected.grab().toImage());
}

void TestLabelUrl::help_page_found_data()
{
    QTest::addColumn<bool>("french");
    QTest::addColumn<QStringList>("files");  // in the folders work/, bin/, share/quarbel/
    QTest::addColumn<QString>("expected");
    const QStringList all{QStringLiteral("work/Quarbel_EN.htm"), QStringLiteral("work/Quarbel_FR.htm"),
                          QStringLiteral("bin/Quarbel_EN.htm"), QStringLiteral("bin/Quarbel_FR.htm"),
                          QStringLiteral("share/quarbel/Quarbel_EN.htm"),
                          QStringLiteral("share/quarbel/Quarbel_FR.htm")};
    QTest::newRow("English, working folder first") << false << all << QStringLiteral("work/Quarbel_EN.htm");
    QTest::newRow("French, working folder first") << true << all << QStringLiteral("work/Quarbel_FR.htm");
    QTest::newRow("French missing in the working folder")
        << true << QStringList{QStringLiteral("work/Quarbel_EN.htm"), QStringLiteral("bin/Quarbel_FR.htm")}
        << QStringLiteral("bin/Quarbel_FR.htm");
    QTest::newRow("installed data folder last")
        << false << QStringList{QStringLiteral("share/quarbel/Quarbel_EN.htm"), QStringLiteral("bin/Quarbel_FR.htm")}
        << QStringLiteral("share/quarbel/Quarbel_EN.htm");
    QTest::newRow("a folder of that name is no page")
        << false << QStringList{QStringLiteral("work/Quarbel_EN.htm/"), QStringLiteral("bin/Quarbel_EN.htm")}
        << QStringLiteral("bin/Quarbel_EN.htm");
    QTest::newRow("nowhere: the working folder's name") << true << QStringList{} << QStringLiteral("work/Quarbel_FR.htm");
}

void TestLabelUrl::help_page_found()
{
    QFETCH(bool, french);
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    for (const char *folder : {"work", "bin", "share/quarbel"})
        QVERIFY(dir.mkpath(QLatin1String(folder)));
    for (const QString &file : files) {
        if (file.endsWith(u'/')) {
            QVERIFY(dir.mkpath(file));
            continue;
        }
        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<!DOCTYPE html>");
    }
    QCOMPARE(find_help_page(help_page_name(french ? Language::French : Language::English), dir.filePath(QStringLiteral("work")),
                            dir.filePath(QStringLiteral("bin"))),
             dir.filePath(expected));
}

void TestLabelUrl::section_address()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString bin = root.filePath(QStringLiteral("a b#c"));
    QVERIFY(QDir().mkpath(bin));
    QFile f(bin + QStringLiteral("/Quarbel_FR.htm"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QString url = help_section_url(Language::French, QString::fromUtf16(kRotatorSection), root.path(), bin);
    // A space and a "#" in the folder are escaped, so the section stays the
    // only fragment.
    QCOMPARE(url, QStringLiteral("file://") + root.path() + QStringLiteral("/a%20b%23c/Quarbel_FR.htm#pivotrak"));
    // The desktop gets back the file and the section.
    const QUrl back = QUrl::fromUserInput(url, QString(), QUrl::AssumeLocalFile);
    QCOMPARE(back.toLocalFile(), bin + QStringLiteral("/Quarbel_FR.htm"));
    QCOMPARE(back.fragment(), QStringLiteral("pivotrak"));
}

QTEST_MAIN(TestLabelUrl)
#include "tst_label_url.moc"
