// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/label_url.h"
#include "controls/help_window.h"
#include "shell/info_dialog.h"
#include <QLineEdit>  // before the harness, which uses it

#include "support/harness.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextTable>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextBrowser>
#include <QUrl>

// Help (F1) and About through the real main window and the recording platform.
class TestHelpAbout : public QObject {
    Q_OBJECT

private slots:
    void init() { m_startFolder = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(m_startFolder); }

    void help_opens_the_page_of_the_language_data();
    void help_opens_the_page_of_the_language();
    void own_help_window_when_the_desktop_cannot_open_the_page_data();
    void own_help_window_when_the_desktop_cannot_open_the_page();
    void help_pages_fit_the_own_window_data();
    void help_pages_fit_the_own_window();
    void about_shows_comes_forward_and_hides();
    void about_tells_version_and_settings_data();
    void about_tells_version_and_settings();
    void author_link_points_at_the_page_section();
    void rotator_link_follows_the_language();
    void links_the_desktop_cannot_open_data();
    void links_the_desktop_cannot_open();

private:
    QString m_startFolder;
};

namespace {

void write_pages(const QString &folder)
{
    for (const char *name : {"Quarbel_EN.htm", "Quarbel_FR.htm"}) {
        QFile f(QDir(folder).filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<!DOCTYPE html>");
    }
}

// Made when first asked for; the menu asks for the same one.
TFormInfo *about_window(Harness &h)
{
    TFormInfo *info = h.window->info_dialog();
    if (!info || info->objectName() != QLatin1String("TFormInfo"))
        qFatal("no About window");
    return info;
}

const QByteArray kStation = "[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
                            "LATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\n";

} // namespace

void TestHelpAbout::help_opens_the_page_of_the_language_data()
{
    QTest::addColumn<bool>("french");
    QTest::addColumn<bool>("pagesInWorkingFolder");
    QTest::addColumn<QString>("expected");  // "work" or "program", then the page
    QTest::newRow("English, from the working folder") << false << true << QStringLiteral("work/Quarbel_EN.htm");
    QTest::newRow("French, from the working folder") << true << true << QStringLiteral("work/Quarbel_FR.htm");
    QTest::newRow("English, started elsewhere") << false << false << QStringLiteral("program/Quarbel_EN.htm");
    QTest::newRow("French, started elsewhere") << true << false << QStringLiteral("program/Quarbel_FR.htm");
}

void TestHelpAbout::help_opens_the_page_of_the_language()
{
    QFETCH(bool, french);
    QFETCH(bool, pagesInWorkingFolder);
    QFETCH(QString, expected);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    Harness h;
    write_pages(h.folder.path());
    if (pagesInWorkingFolder)
        write_pages(work.path());
    QVERIFY(QDir::setCurrent(work.path()));
    h.start(&kStation);
    QVERIFY(h.window->MenuAide->isEnabled());

    if (french)
        h.window->MenuFrancais->trigger();
    QCOMPARE(h.window->MenuFrancais->isChecked(), french);
    h.activate_main();
    h.platform.opened.clear();
    QTest::keyClick(h.window.get(), Qt::Key_F1);

    const QString folder = expected.startsWith(QLatin1String("work/")) ? work.path() : h.folder.path();
    const QString page = QDir(folder).filePath(expected.section(u'/', 1));
    QCOMPARE(h.platform.opened, QStringList{page});
    QVERIFY(h.platform.messages.isEmpty());
}

void TestHelpAbout::own_help_window_when_the_desktop_cannot_open_the_page_data()
{
    QTest::addColumn<bool>("french");
    QTest::addColumn<bool>("desktopOpensIt");
    QTest::newRow("English, no browser") << false << false;
    QTest::newRow("French, no browser") << true << false;
    QTest::newRow("the desktop opens it") << false << true;
}

// The desktop reports it could not open the page: the page shows in a window
// of the program's own, in the chosen language, and follows the language.
void TestHelpAbout::own_help_window_when_the_desktop_cannot_open_the_page()
{
    QFETCH(bool, french);
    QFETCH(bool, desktopOpensIt);
    Harness h;
    for (const char *name : {"Quarbel_EN.htm", "Quarbel_FR.htm"}) {
        QFile f(h.folder.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("<!DOCTYPE html><html><body><h1 id=\"about\">Page ") + name + "</h1></body></html>");
    }
    QTemporaryDir work;  // no pages here: the program folder's are found
    QVERIFY(QDir::setCurrent(work.path()));
    h.start(&kStation);
    if (french)
        h.window->MenuFrancais->trigger();
    h.platform.shell_open_result = desktopOpensIt;
    h.activate_main();
    QTest::keyClick(h.window.get(), Qt::Key_F1);
    const QString page = h.folder.filePath(french ? QStringLiteral("Quarbel_FR.htm") : QStringLiteral("Quarbel_EN.htm"));
    QCOMPARE(h.platform.opened, QStringList{page});
    if (desktopOpensIt) {
        QCOMPARE(h.window->help_window(), nullptr);
        return;
    }
    TFormHelp *help = h.window->help_window();
    QVERIFY(help);
    QCOMPARE(help->objectName(), QStringLiteral("TFormHelp"));
    QVERIFY(help->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(help));
    QCOMPARE(help->windowTitle(), french ? QStringLiteral("Quarbel - Aide") : QStringLiteral("Quarbel - Help"));
    QCOMPARE(help->page(), page);
    QCOMPARE(help->TextBrowserHelp->toPlainText().trimmed(),
             QStringLiteral("Page ") + QFileInfo(page).fileName());
    QVERIFY(h.window->screen()->availableGeometry().contains(help->frameGeometry()));

    // The other language while it is open: the other page.
    (french ? h.window->MenuEnglish : h.window->MenuFrancais)->trigger();
    QCOMPARE(help->windowTitle(), french ? QStringLiteral("Quarbel - Help") : QStringLiteral("Quarbel - Aide"));
    QCOMPARE(help->TextBrowserHelp->toPlainText().trimmed(),
             QStringLiteral("Page ") + (french ? QStringLiteral("Quarbel_EN.htm") : QStringLiteral("Quarbel_FR.htm")));
    // Escape closes it; it stays made for the next time.
    QTest::keyClick(help, Qt::Key_Escape);
    QVERIFY(!help->isVisible());
    QCOMPARE(h.window->help_window(), help);
}

void TestHelpAbout::help_pages_fit_the_own_window_data()
{
    QTest::addColumn<bool>("french");
    QTest::addColumn<int>("width");
    QTest::newRow("English, 700 px") << false << 700;
    QTest::newRow("French, 700 px") << true << 700;
    QTest::newRow("English, as it opens") << false << 0;
    QTest::newRow("French, as it opens") << true << 0;
    QTest::newRow("English, 1400 px") << false << 1400;
    QTest::newRow("French, 1400 px") << true << 1400;
}

// The shipped pages in the program's own help window, which reads only part
// of their style sheet: the text wraps to the window, no line needs
// scrolling sideways, and the pictures are found.
void TestHelpAbout::help_pages_fit_the_own_window()
{
    QFETCH(bool, french);
    QFETCH(int, width);
    const QString page = QDir(QStringLiteral(QUARBEL_HELP_FOLDER))
                             .filePath(french ? QStringLiteral("Quarbel_FR.htm") : QStringLiteral("Quarbel_EN.htm"));
    QVERIFY(QFileInfo(page).isFile());
    TFormHelp help;
    if (width)
        help.resize(width, 600);
    help.show_page(page, language_texts(french ? Language::French : Language::English));
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QTextBrowser *browser = help.TextBrowserHelp;
    QCOMPARE(browser->toPlainText().trimmed().section(u'\n', 0, 0), french ? QStringLiteral("Aide de Quarbel")
                                                                  : QStringLiteral("Quarbel help"));
    QTextDocument *document = browser->document();
    const int viewport = browser->viewport()->width();
    QVERIFY(viewport <= (width ? width : 760));
    QVERIFY(width < 1400 || viewport > 1300);  // the screen has room for it
    // Nothing wider than the window (a long command line of the examples).
    QVERIFY2(document->size().width() <= viewport,
             qPrintable(QStringLiteral("document %1 px wide in %2 px").arg(document->size().width()).arg(viewport)));
    // The first paragraph as wide as the window allows, up to a readable
    // measure: 72 figures of the page's 15 px text, and its margins.
    QFont text = document->defaultFont();
    text.setPixelSize(15);
    const qreal measure = 72 * QFontMetricsF(text).horizontalAdvance(u'0');
    const QTextBlock first = document->findBlock(browser->toPlainText().indexOf(
        french ? QStringLiteral("Quarbel calcule l'") : QStringLiteral("Quarbel computes the")));
    QVERIFY(first.isValid());
    const qreal line = first.layout()->lineAt(0).naturalTextWidth();
    QVERIFY2(line <= measure + 1 && line >= std::min<qreal>(measure, viewport - 2 * document->documentMargin()) - 60,
             qPrintable(QStringLiteral("first line %1 px, measure %2 px, window %3 px").arg(line).arg(measure).arg(viewport)));
    // Each picture found, alone on its line, its caption in the block below.
    QStringList pictures, captions;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            pictures << name;
            const QVariant image = document->resource(QTextDocument::ImageResource, QUrl(name));
            QVERIFY2(image.isValid(), qPrintable(name));
            QCOMPARE(block.text().trimmed(), QString(QChar::ObjectReplacementCharacter));
            captions << block.next().text().section(u' ', 0, 2);
        }
    }
    QCOMPARE(pictures, (QStringList{french ? QStringLiteral("Quarbel_FR.png") : QStringLiteral("Quarbel_EN.png"),
                                    QStringLiteral("Quarbel_map.png")}));
    QCOMPARE(captions, french ? (QStringList{QString::fromUtf8("La fenêtre avec"), QStringLiteral("Le monde vu")})
                              : (QStringList{QStringLiteral("The window with"), QStringLiteral("The world seen")}));
    // The title, white on the title band's dark blue.
    const QTextBlock title = document->findBlock(
        browser->toPlainText().indexOf(french ? QStringLiteral("Aide de Quarbel") : QStringLiteral("Quarbel help")));
    QCOMPARE(title.charFormat().foreground().color(), QColor(Qt::white));
    QTextTable *band = QTextCursor(title).currentTable();
    QVERIFY(band);
    QCOMPARE(band->cellAt(QTextCursor(title)).format().background().color(), QColor(0x26, 0x26, 0x6e));
}

void TestHelpAbout::about_shows_comes_forward_and_hides()
{
    Harness h;
    h.start(&kStation);
    TFormInfo *info = about_window(h);
    QVERIFY(!info->isVisible());
    QVERIFY(h.window->MenuAPropos->isEnabled());

    h.window->MenuAPropos->trigger();
    QVERIFY(info->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(info));
    QVERIFY(!info->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(info->windowTitle(), QStringLiteral("Info"));
    QCOMPARE(info->Label1->text(), QStringLiteral("Quarbel  V1.5.7[DX]"));

    // Behind the main window, the command brings it forward again.
    h.window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(h.window.get()));
    QVERIFY(info->isVisible());
    h.window->MenuAPropos->trigger();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(info));

    QTest::mouseClick(info->BitBtn1, Qt::LeftButton);
    QVERIFY(!info->isVisible());
    QVERIFY(h.window->isVisible());

    // Escape closes it as its close box does.
    h.activate_main();
    h.window->MenuAPropos->trigger();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(info));
    QTest::keyClick(info, Qt::Key_Escape);
    QVERIFY(!info->isVisible());
    QVERIFY(h.window->isVisible());
    QCOMPARE(h.window->findChild<TFormInfo *>(QStringLiteral("TFormInfo")), info);  // hidden, not gone
}

void TestHelpAbout::about_tells_version_and_settings_data()
{
    QTest::addColumn<bool>("french");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("licence");
    QTest::newRow("English") << false << QStringLiteral("Version 1.5.7 on Qt ")
                             << QStringLiteral("Settings file, in the program folder:")
                             << QStringLiteral("Licence: GNU GPL, version 3 or later");
    QTest::newRow("French") << true << QStringLiteral("Version 1.5.7 sur Qt ")
                            << QString::fromUtf8("Fichier de réglages, dans le dossier du programme :")
                            << QString::fromUtf8("Licence : GNU GPL, version 3 ou ultérieure");
}

void TestHelpAbout::about_tells_version_and_settings()
{
    QFETCH(bool, french);
    QFETCH(QString, version);
    QFETCH(QString, settings);
    QFETCH(QString, licence);
    Harness h;
    h.start(&kStation);
    if (french)
        h.window->MenuFrancais->trigger();
    h.window->MenuAPropos->trigger();
    TFormInfo *info = about_window(h);
    QCOMPARE(info->LabelVersion->text(), version + QString::fromLatin1(qVersion()));
    QCOMPARE(info->LabelSettings->text(), settings + u'\n' + h.path(QStringLiteral("Quarbel.ini")));
    QCOMPARE(info->LabelLicence->text(), licence);
    // The map's coastline data is credited with its licence.
    auto *coast = info->findChild<QLabel *>(QStringLiteral("LabelCoast"));
    QVERIFY(coast);
    QCOMPARE(coast->text(), QStringLiteral("Coastlines: GSHHG 2.3.7, P. Wessel and W. H. F. Smith, LGPL"));
    // Each line is shown whole, the settings file's two lines too, one
    // below the other and above the OK button.
    QVERIFY(info->LabelLicence->sizeHint().width() <= info->LabelLicence->width());
    QVERIFY(info->LabelSettings->heightForWidth(info->LabelSettings->width())
            <= info->LabelSettings->height());
    QVERIFY(info->LabelSettings->geometry().bottom() < info->LabelLicence->geometry().top());
    QVERIFY(info->LabelLicence->geometry().bottom() < coast->geometry().top());
    QVERIFY(coast->heightForWidth(coast->width()) <= coast->height());
    QVERIFY(coast->geometry().bottom() < info->BitBtn1->geometry().top());
}

void TestHelpAbout::author_link_points_at_the_page_section()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QVERIFY(QDir::setCurrent(work.path()));
    Harness h;
    write_pages(h.folder.path());
    h.start(&kStation);
    TFormInfo *info = about_window(h);
    const auto address = [&](const char *page) {
        return QUrl::fromLocalFile(h.path(QLatin1String(page))).toString(QUrl::FullyEncoded)
               + QStringLiteral("#about");
    };
    QCOMPARE(info->LabelUrl3->Url(), address("Quarbel_EN.htm"));
    QCOMPARE(info->LabelUrl3->text(), info->LabelUrl3->Url());
    h.window->MenuFrancais->trigger();
    QCOMPARE(info->LabelUrl3->Url(), address("Quarbel_FR.htm"));

    h.window->MenuAPropos->trigger();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(info));
    h.platform.opened.clear();
    QTest::mouseClick(info->LabelUrl3, Qt::LeftButton);
    QCOMPARE(h.platform.opened, QStringList{address("Quarbel_FR.htm")});
}

// The download link of the rotator path panel leads to the page's section
// about the rotator program, in the interface's language, reset at every
// switch.
void TestHelpAbout::rotator_link_follows_the_language()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    write_pages(work.path());
    QVERIFY(QDir::setCurrent(work.path()));
    Harness h;
    write_pages(h.folder.path());
    h.start(&kStation);
    auto *link = h.find<TLabelUrl>("LabelUrlNorvo");
    const auto address = [&](const char *page) {
        return QStringLiteral("file://") + work.path() + u'/' + QLatin1String(page) + QStringLiteral("#pivotrak");
    };
    QCOMPARE(link->Url(), address("Quarbel_EN.htm"));
    QCOMPARE(link->text(), address("Quarbel_EN.htm"));
    h.window->MenuFrancais->trigger();
    QCOMPARE(link->Url(), address("Quarbel_FR.htm"));
    link->SetUrl(QStringLiteral("elsewhere"));
    h.window->MenuFrancais->trigger();
    QCOMPARE(link->text(), address("Quarbel_FR.htm"));
    h.window->MenuEnglish->trigger();
    QCOMPARE(link->text(), address("Quarbel_EN.htm"));
}

void TestHelpAbout::links_the_desktop_cannot_open_data()
{
    QTest::addColumn<bool>("french");
    QTest::addColumn<QString>("link");     // the label clicked
    QTest::addColumn<QString>("section");  // where the help window opens
    QTest::newRow("About's link, English") << false << QStringLiteral("LabelUrl3") << QStringLiteral("about");
    QTest::newRow("About's link, French") << true << QStringLiteral("LabelUrl3") << QStringLiteral("about");
    QTest::newRow("rotator program's link, English") << false << QStringLiteral("LabelUrlNorvo")
                                                     << QStringLiteral("pivotrak");
    QTest::newRow("rotator program's link, French") << true << QStringLiteral("LabelUrlNorvo")
                                                    << QStringLiteral("pivotrak");
}

// The links of About and of the rotator panel lead to sections of the help
// page: where the desktop cannot open it, the program's own help window
// shows that section, in the language shown. Any other address the desktop
// refuses is given in a box, to be copied.
void TestHelpAbout::links_the_desktop_cannot_open()
{
    QFETCH(bool, french);
    QFETCH(QString, link);
    QFETCH(QString, section);
    QTemporaryDir work;  // no pages here: the program folder's are found
    QVERIFY(QDir::setCurrent(work.path()));
    Harness h;
    for (const QString &name : QDir(QStringLiteral(QUARBEL_HELP_FOLDER)).entryList(QDir::Files))
        QVERIFY(QFile::copy(QDir(QStringLiteral(QUARBEL_HELP_FOLDER)).filePath(name), h.path(name)));
    h.start(&kStation);
    if (french)
        h.window->MenuFrancais->trigger();
    TLabelUrl *label = nullptr;
    if (link == QLatin1String("LabelUrl3")) {
        h.window->MenuAPropos->trigger();
        label = about_window(h)->LabelUrl3;
    } else {
        h.window->MenuPivotrak->trigger();  // no program path yet: the panel with the link
        label = h.find<TLabelUrl>("LabelUrlNorvo");
    }
    QVERIFY(label->isVisible());
    const QString page = h.path(french ? QStringLiteral("Quarbel_FR.htm") : QStringLiteral("Quarbel_EN.htm"));
    const QString address = QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded) + u'#' + section;
    QCOMPARE(label->Url(), address);

    h.platform.shell_open_result = false;
    h.platform.opened.clear();
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(h.platform.opened, QStringList{address});
    QVERIFY(h.platform.messages.isEmpty());
    TFormHelp *help = h.window->help_window();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), french ? QStringLiteral("Quarbel - Aide") : QStringLiteral("Quarbel - Help"));
    QCOMPARE(help->page(), page);
    QCOMPARE(help->section(), section);
    // Scrolled to the section's heading: at the top of the window.
    QTextBrowser *browser = help->TextBrowserHelp;
    const QString heading = section == QLatin1String("about")
        ? (french ? QStringLiteral("À propos de Quarbel") : QStringLiteral("About Quarbel"))
        : (french ? QStringLiteral("Pivotrak, le programme de rotor") : QStringLiteral("Pivotrak, the rotator program"));
    // The section's heading, not its line in the contents.
    QTextCursor found = browser->document()->find(heading);
    while (!found.isNull() && found.blockFormat().headingLevel() != 2)
        found = browser->document()->find(heading, found);
    QVERIFY2(!found.isNull(), qPrintable(heading));
    QTRY_VERIFY(browser->verticalScrollBar()->value() > 0);
    const int top = browser->cursorRect(found).top();
    QVERIFY2(top >= 0 && top < browser->viewport()->height() / 4, qPrintable(QString::number(top)));

    // An address that is no help page: said in a box, whole, to be copied.
    label->SetUrl(QStringLiteral("https://example.org/rotators?a=1&b=2"));
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(h.platform.messages.size(), 1);
    QCOMPARE(h.platform.messages[0].kind, Platform::MessageKind::Information);
    QCOMPARE(h.platform.messages[0].text,
             french ? QString::fromUtf8("Le bureau n'a pas pu ouvrir cette adresse\u00a0:\n"
                                        "https://example.org/rotators?a=1&b=2\nCopiez-la dans un navigateur web.")
                    : QStringLiteral("The desktop could not open this address:\n"
                                     "https://example.org/rotators?a=1&b=2\nCopy it into a web browser."));
}

QTEST_MAIN(TestHelpAbout)
#include "tst_help_about.moc"
