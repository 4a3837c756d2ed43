// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/language.h"
#include "directory/builtin_directory.h"
#include "directory/directory_panel.h"
#include "formats/cty.h"
#include "station/call_field.h"
#include "support/harness.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace quarbel;

namespace {

const QByteArray kConfiguration = "QRA_LOCATOR=JN18EU\r\n";
const QString kSystemFile = QStringLiteral("/usr/share/hamradio-files/cty.dat");

// What the DX group and the beam panel show of the DX station.
struct DxView {
    QString locator, latitude, longitude, utc, azimuth, distance;
    bool north, south, west, east;
    long double dx_latitude, dx_longitude;
    bool long_path;
    friend bool operator==(const DxView &, const DxView &) = default;
};

char *toString(const DxView &v)
{
    return QTest::toString(QStringLiteral("%1 | %2%3 %4 | %5%6 %7 | %8 | %9 | %10 | LP %11")
                               .arg(v.locator, v.north ? "N" : "", v.south ? "S" : "", v.latitude,
                                    v.west ? "W" : "", v.east ? "E" : "", v.longitude, v.utc, v.azimuth)
                               .arg(v.distance)
                               .arg(v.long_path));
}

// The four lists: selected row and prefix field.
struct ListsView {
    int index[4];
    QString prefix[4];
    friend bool operator==(const ListsView &, const ListsView &) = default;
};

struct Window : Harness {
    void open(const QByteArray &configuration = kConfiguration) { start(&configuration); }

    ChangeEdit *call() const { return find<ChangeEdit>("EditCall"); }
    QString text(const char *name) const { return find<QLineEdit>(name)->text(); }
    bool checked(const char *name) const { return find<QCheckBox>(name)->isChecked(); }

    DxView dx() const
    {
        return DxView{text("EditDXLocator"), text("EditDXLattitude"), text("EditDXLongitude"),
                      text("EditUTC"), text("EditAzimut"), text("EditDistance"),
                      checked("CheckBoxLattitudeNordDX"), checked("CheckBoxLattitudeSudDX"),
                      checked("CheckBoxLongitudeOuestDX"), checked("CheckBoxLongitudeEstDX"),
                      window->state().dx.position.latitude, window->state().dx.position.longitude,
                      window->state().beam.long_path};
    }
    ListsView lists() const
    {
        static const char *const lists[4] = {"ComboBoxListDX", "ComboBoxPerso1", "ComboBoxPerso2", "ComboBoxPerso3"};
        static const char *const fields[4] = {"EditDXCC", "EditList1", "Editlist2", "EditList3"};
        ListsView v;
        for (int n = 0; n < 4; ++n) {
            v.index[n] = find<QComboBox>(lists[n])->currentIndex();
            v.prefix[n] = text(fields[n]);
        }
        return v;
    }
    // A personal list of one file, loaded by "My Lists" > List 1.
    void load_list_1(const QByteArray &bytes)
    {
        write_file(QStringLiteral("one.txt"), bytes);
        platform.chosen_files << path(QStringLiteral("one.txt"));
        window->MenuListe1->trigger();
    }
};

} // namespace

// The call field of the DX group in the real window.
class TestCallWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void call_is_the_pick_of_its_row_data();
    void call_is_the_pick_of_its_row();
    void shown_values_data();
    void shown_values();
    void entity_shown_data();
    void entity_shown();
    void pole_is_out_of_range();
    void long_path_goes_off();
    void emptying_changes_nothing_else();
    void call_in_no_entity_data();
    void call_in_no_entity();
    void other_entries_empty_the_field();
    void without_a_country_file_data();
    void without_a_country_file();
    void call_typed_while_the_file_is_read_data();
    void call_typed_while_the_file_is_read();
    void users_copy_first();
    void french_texts();
    void typed_in_capitals_data();
    void typed_in_capitals();
    void place_in_the_group_data();
    void place_in_the_group();
};

void TestCallWindow::call_is_the_pick_of_its_row_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QLocale>("locale");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("W6XYZ") << "W6XYZ" << english;
    QTest::newRow("VK6ABC") << "VK6ABC" << english;
    QTest::newRow("KH6/W1AW") << "KH6/W1AW" << english;
    QTest::newRow("VP8/G4ABC") << "VP8/G4ABC" << english;
    QTest::newRow("DL1ABC/P") << "DL1ABC/P" << english;
    QTest::newRow("VK9XX") << "VK9XX" << english;
    QTest::newRow("9N1AA, comma locale") << "9n1aa" << QLocale(QLocale::French, QLocale::France);
}

// A call typed into the field leaves the DX group and the beam exactly as
// picking its entity's row from a list does.
void TestCallWindow::call_is_the_pick_of_its_row()
{
    QFETCH(QString, call);
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);

    std::optional<CountryFile> file = CountryFile::load(kSystemFile, nullptr);
    QVERIFY(file);
    file->use_call_areas(builtin_directory_rows());
    const CtyLookup found = file->lookup(call);
    QCOMPARE(found.status, CtyStatus::Found);
    const QString row = cty_dx_row(found.place);

    Window typed;
    typed.open();
    QVERIFY(typed.call()->isEnabled());
    // Something picked before, so that the reset shows.
    typed.type_into(typed.find<ChangeEdit>("EditDXCC"), QStringLiteral("F"));
    QCOMPARE(typed.text("EditDXCC"), QStringLiteral("F"));
    QVERIFY(typed.find<QComboBox>("ComboBoxListDX")->currentIndex() > 0);
    typed.type_into(typed.call(), call);
    QCOMPARE(typed.call()->text(), call.toUpper());

    Window picked;
    picked.open();
    picked.load_list_1("[Calls]\n" + row.toUtf8() + "\n");
    QComboBox *list = picked.find<QComboBox>("ComboBoxPerso1");
    QCOMPARE(list->count(), 2);
    picked.activate_main();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(picked.window->directory_panel()->rows(1)[list->currentIndex()], row);

    QCOMPARE(typed.dx(), picked.dx());
    QVERIFY(picked.dx().latitude != QStringLiteral("latitude"));
    // The lists back on their headers, the prefix fields empty: the reset of a
    // typed locator.
    const ListsView lists = typed.lists();
    QCOMPARE(lists.index[0], 0);
    for (int n = 1; n < 4; ++n)
        QCOMPARE(lists.index[n], -1);
    for (int n = 0; n < 4; ++n)
        QCOMPARE(lists.prefix[n], QString());
}

void TestCallWindow::shown_values_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<bool>("north");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<bool>("east");
    QTest::addColumn<QString>("utc");
    QTest::newRow("W6XYZ") << "W6XYZ" << "37.6" << true << "91.87" << false << "UTC-5";
    // Perth, the directory's row of the call area VK6, with that row's own
    // offset (the country file gives Australia's UTC+10).
    QTest::newRow("VK6ABC") << "VK6ABC" << "31.95" << false << "115.85" << true << "UTC+8";
    // The row's text as a pick of it shows it, summer time and all.
    QTest::newRow("VE3ABC") << "VE3ABC" << "43.65" << true << "79.38" << false << "UTC-5/-6*";
    QTest::newRow("KH6/W1AW") << "KH6/W1AW" << "21.12" << true << "157.48" << false << "UTC-10";
    QTest::newRow("ZL7ABC") << "ZL7ABC" << "43.85" << false << "176.48" << false << "UTC+12h45";
}

// The file's own values, in the fields: Hawaii is 21.12 N 157.48 W, UTC-10.
void TestCallWindow::shown_values()
{
    QFETCH(QString, call);
    Window w;
    w.open();
    QCOMPARE(w.text("EditDXLocator"), QStringLiteral("locator"));
    w.type_into(w.call(), call);
    QTEST(w.text("EditDXLattitude"), "latitude");
    QTEST(w.checked("CheckBoxLattitudeNordDX"), "north");
    QCOMPARE(w.checked("CheckBoxLattitudeSudDX"), !w.checked("CheckBoxLattitudeNordDX"));
    QTEST(w.text("EditDXLongitude"), "longitude");
    QTEST(w.checked("CheckBoxLongitudeEstDX"), "east");
    QCOMPARE(w.checked("CheckBoxLongitudeOuestDX"), !w.checked("CheckBoxLongitudeEstDX"));
    QTEST(w.text("EditUTC"), "utc");
    QCOMPARE(w.text("EditDXLocator").size(), 6);
    // The beam is shown: a number after the titles.
    QVERIFY2(w.text("EditDistance").trimmed() != QStringLiteral("range"), qPrintable(w.text("EditDistance")));
}

void TestCallWindow::entity_shown_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("french");
    QTest::addColumn<QString>("shown");
    QTest::newRow("entity") << "KH6/W1AW" << false << "Hawaii (KH6)";
    QTest::newRow("call area") << "VK6ABC" << false << "Australia (VK6, Perth)";
    QTest::newRow("long name") << "W1AW" << false << "United States of America (K)";
    QTest::newRow("French") << "VK6ABC" << true << "Australia (VK6, Perth)";
    QTest::newRow("no entity") << "W1AW/MM" << false << "W1AW/MM: maritime mobile, in no entity";
    QTest::newRow("no entity, French") << "W1AW/MM" << true
                                       << QString::fromUtf8("W1AW/MM : mobile maritime, dans aucune entité");
    QTest::newRow("half typed") << "KH6/" << false << "\"KH6/\" is not a callsign";
}

// The outcome of the call shows beside the field's label, cut with an
// ellipsis where it does not fit, and whole in the tool tip.
void TestCallWindow::entity_shown()
{
    QFETCH(QString, call);
    QFETCH(bool, french);
    QFETCH(QString, shown);
    Window w;
    w.open();
    if (french)
        w.window->MenuFrancais->trigger();
    QLabel *entity = w.find<QLabel>("LabelCallEntity");
    QCOMPARE(entity->text(), QString());
    w.type_into(w.call(), call);
    QCOMPARE(entity->toolTip(), shown);
    const QString elided = entity->fontMetrics().elidedText(shown, Qt::ElideRight, entity->width());
    QCOMPARE(entity->text(), elided);
    QVERIFY(entity->isVisible());
    // Emptied, the field says nothing any more; another entry empties it too.
    QTest::keyClick(w.call(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.call(), Qt::Key_Backspace);
    QCOMPARE(entity->text(), QString());
    QCOMPARE(entity->toolTip(), QString());
    w.type_into(w.call(), call);
    QCOMPARE(entity->toolTip(), shown);
    w.type_into(w.find<ChangeEdit>("EditDXCC"), QStringLiteral("F"));
    QCOMPARE(entity->text(), QString());
}

// Antarctica lies at 90 S in the file: shown as an out-of-range row is, with
// the locator placeholder and no UTC offset, and no beam.
void TestCallWindow::pole_is_out_of_range()
{
    Window w;
    w.open();
    w.type_into(w.call(), QStringLiteral("KC4AAA"));
    QCOMPARE(w.text("EditDXLattitude"), QStringLiteral("90"));
    QVERIFY(w.checked("CheckBoxLattitudeSudDX"));
    QCOMPARE(w.text("EditDXLongitude"), QStringLiteral("0"));
    QCOMPARE(w.text("EditDXLocator"), QStringLiteral("locator"));
    QCOMPARE(w.text("EditUTC"), QString());
    // The beam of the call half typed (K is the USA) does not stay behind.
    QCOMPARE(w.text("EditAzimut"), english_texts().azimuth_title + u'0');
    QCOMPARE(w.text("EditDistance"), english_texts().range_title);
    QCOMPARE(w.platform.beeps, 0);
}

void TestCallWindow::long_path_goes_off()
{
    Window w;
    w.open();
    QTest::mouseClick(w.find<QPushButton>("BitBtnLP"), Qt::LeftButton);
    QVERIFY(w.window->state().beam.long_path);
    w.type_into(w.call(), QStringLiteral("VK6ABC"));
    QVERIFY(!w.window->state().beam.long_path);
    QCOMPARE(w.find<QPushButton>("BitBtnLP")->text(), QStringLiteral("LP   Off"));
}

void TestCallWindow::emptying_changes_nothing_else()
{
    Window w;
    w.open();
    w.type_into(w.call(), QStringLiteral("KH6/W1AW"));
    QCOMPARE(w.text("EditUTC"), QStringLiteral("UTC-10"));
    const DxView before = w.dx();
    const ListsView lists = w.lists();
    QTest::keyClick(w.call(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.call(), Qt::Key_Backspace);
    QCOMPARE(w.call()->text(), QString());
    QCOMPARE(w.dx(), before);
    QVERIFY(w.lists() == lists);
    QCOMPARE(w.platform.beeps, 0);
}

void TestCallWindow::typed_in_capitals_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("caretBack");  // the caret moved left before the last key
    QTest::addColumn<QString>("lastKey");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("tip");
    QTest::newRow("whole call") << "kh6/w1a" << 0 << "w" << "KH6/W1AW" << 8 << "KH6/W1AW: Hawaii (KH6)";
    QTest::newRow("inside the call") << "vk6bc" << 2 << "a" << "VK6ABC" << 4
                                     << "VK6ABC: Australia (VK6, Perth)";
    QTest::newRow("no entity") << "w1aw/m" << 0 << "m" << "W1AW/MM" << 7
                               << "W1AW/MM: maritime mobile, in no entity";
}

// Shown in capitals as typed, the caret where the key left it; the lookup
// and the texts about it use the capitals too.
void TestCallWindow::typed_in_capitals()
{
    QFETCH(QString, keys);
    QFETCH(int, caretBack);
    QFETCH(QString, lastKey);
    QFETCH(QString, field);
    QFETCH(int, caret);
    QFETCH(QString, tip);
    Window w;
    w.open();
    w.type_into(w.call(), keys);
    QCOMPARE(w.call()->text(), keys.toUpper());
    for (int n = 0; n < caretBack; ++n)
        QTest::keyClick(w.call(), Qt::Key_Left);
    QTest::keyClicks(w.call(), lastKey);
    QCOMPARE(w.call()->text(), field);
    QCOMPARE(w.call()->cursorPosition(), caret);
    QCOMPARE(w.call()->toolTip(), "Country file: " + kSystemFile + u'\n' + tip);
}

void TestCallWindow::call_in_no_entity_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("maritime mobile") << "W1AW/MM" << "W1AW/MM: maritime mobile, in no entity";
    QTest::newRow("unknown prefix") << "QQ1ABC" << "QQ1ABC: no entity of the country file has the prefix QQ1ABC";
    QTest::newRow("half typed") << "KH6/" << "\"KH6/\" is not a callsign";
}

// No entity: no DX station, as with a locator not yet complete; the tool tip
// says why.
void TestCallWindow::call_in_no_entity()
{
    QFETCH(QString, call);
    QFETCH(QString, outcome);
    Window w;
    w.open();
    w.type_into(w.call(), QStringLiteral("VK6ABC"));
    QCOMPARE(w.text("EditUTC"), QStringLiteral("UTC+8"));
    w.type_into(w.call(), call);
    QCOMPARE(w.text("EditDXLocator"), QStringLiteral("locator"));
    QCOMPARE(w.text("EditDXLattitude"), QStringLiteral("latitude"));
    QCOMPARE(w.text("EditDXLongitude"), QStringLiteral("longitude"));
    QCOMPARE(w.text("EditUTC"), QString());
    QCOMPARE(w.text("EditAzimut"), english_texts().azimuth_title + u'0');
    QCOMPARE(w.call()->toolTip(), "Country file: " + kSystemFile + u'\n' + outcome);
    QCOMPARE(w.platform.beeps, 0);
}

void TestCallWindow::other_entries_empty_the_field()
{
    Window w;
    w.open();
    w.type_into(w.call(), QStringLiteral("VK6ABC"));
    QCOMPARE(w.call()->text(), QStringLiteral("VK6ABC"));
    // A prefix typed into the built-in list's field.
    w.type_into(w.find<ChangeEdit>("EditDXCC"), QStringLiteral("F"));
    QCOMPARE(w.call()->text(), QString());
    QCOMPARE(w.text("EditUTC"), QStringLiteral("UTC+1*"));

    // A locator typed by hand.
    w.type_into(w.call(), QStringLiteral("VK6ABC"));
    w.type_into(w.find<ChangeEdit>("EditDXLocator"), QStringLiteral("FN42AA"));
    QCOMPARE(w.call()->text(), QString());
    QCOMPARE(w.text("EditUTC"), QString());

    // An azimuth stepped by hand.
    w.type_into(w.call(), QStringLiteral("VK6ABC"));
    QCOMPARE(w.text("EditUTC"), QStringLiteral("UTC+8"));
    w.activate_main();
    QTest::mouseClick(w.window->findChild<QToolButton *>(QStringLiteral("UpDownUp")), Qt::LeftButton);
    QCOMPARE(w.text("EditDXLocator"), QStringLiteral("locator"));
    QCOMPARE(w.call()->text(), QString());
}

void TestCallWindow::without_a_country_file_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    QTest::addColumn<QString>("why");         // %1: the file's path
    const QString missing = QStringLiteral("No callsign lookup without a country file. ");
    const QString unreadable = QStringLiteral("No callsign lookup: the country file cannot be read. ");
    QTest::newRow("none") << QByteArray() << missing + "no country file: none of %1 exists";
    QTest::newRow("damaged") << QByteArray("Alpha:  14:  28:  EU:   51.00:   -10.00:    -1.0:  AA:\n  AA,\n")
                             << unreadable + "%1: ends inside the list of \"Alpha\" (line 1): no ';'";
    QTest::newRow("garbage") << QByteArray("\x7f" "ELF\x02\x01\x01\x00", 8)
                             << unreadable + "%1, line 1: a control character: not a country file";
}

void TestCallWindow::without_a_country_file()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    Window w;
    const QString file = w.path(QStringLiteral("cty.dat"));
    if (!content.isEmpty())
        w.write_file(QStringLiteral("cty.dat"), content);
    QCOMPARE(QFile::exists(file), !content.isEmpty());
    w.platform.country_files = {file};
    w.open();
    QVERIFY(!w.call()->isEnabled());
    const QString tip = why.arg(file);
    QCOMPARE(w.call()->toolTip(), tip);
    QCOMPARE(w.find<QLabel>("LabelCall")->toolTip(), tip);
    // Everything else works as before.
    w.type_into(w.find<ChangeEdit>("EditDXCC"), QStringLiteral("9N"));
    QCOMPARE(w.text("EditUTC"), QStringLiteral("UTC+5h45"));
    QCOMPARE(w.platform.messages.size(), 0);
}

void TestCallWindow::call_typed_while_the_file_is_read_data()
{
    QTest::addColumn<QString>("file");      // in the test's folder; empty: the system's
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("forgotten");    // the DX station set another way before the file came
    QTest::addColumn<QString>("utc");       // what the DX group shows once the file is there
    QTest::addColumn<QString>("tip");       // the field's tool tip then; %1 the file
    QTest::newRow("looked up once read") << QString() << QByteArray() << "KH6/W1AW" << false << "UTC-10"
                                         << "Country file: %1\nKH6/W1AW: Hawaii (KH6)";
    QTest::newRow("a locator given meanwhile wins") << QString() << QByteArray() << "KH6/W1AW" << true << ""
                                                    << "Country file: %1";
    QTest::newRow("no file: off, saying why")
        << "none.dat" << QByteArray() << "KH6/W1AW" << false << ""
        << "No callsign lookup without a country file. no country file: none of %1 exists";
    QTest::newRow("a damaged file: off, saying why")
        << "cty.dat" << QByteArray("Alpha:  14:  28:  EU:   51.00:   -10.00:    -1.0:  AA:\n  AA,\n") << "KH6/W1AW" << false
        << "" << "No callsign lookup: the country file cannot be read. %1: ends inside the list of \"Alpha\" (line 1): no ';'";
}

// The first frame does not wait for the country file: the field takes a
// call meanwhile, and looks it up when the file is there.
void TestCallWindow::call_typed_while_the_file_is_read()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, typed);
    QFETCH(bool, forgotten);
    Window w;
    if (!content.isEmpty())
        w.write_file(file, content);
    const QString path = file.isEmpty() ? kSystemFile : w.path(file);
    w.platform.country_files = {path};
    w.platform.country_file_later = true;
    w.open();
    QVERIFY(w.call()->isEnabled());
    QCOMPARE(w.call()->toolTip(),
             QStringLiteral("Reading the country file; a call typed now is looked up once it is read."));
    w.type_into(w.call(), typed);
    QCOMPARE(w.text("EditUTC"), QString());
    if (forgotten)
        w.type_into(w.find<QLineEdit>("EditDXLocator"), QStringLiteral("FN42AA"));
    const DxView before = w.dx();
    QVERIFY(w.platform.country_file_arrives());
    QFETCH(QString, utc);
    QFETCH(QString, tip);
    // Taken at once once the first frame is painted, else just after it.
    QTRY_COMPARE(w.call()->toolTip(), tip.arg(path));
    QCOMPARE(w.text("EditUTC"), utc);
    QCOMPARE(w.call()->isEnabled(), content.isEmpty() && file.isEmpty());
    QCOMPARE(w.call()->text(), forgotten ? QString() : typed);
    if (utc.isEmpty())  // nothing looked up: the DX station as it was
        QCOMPARE(w.dx(), before);
    else
        QCOMPARE(w.text("EditDXLattitude"), QStringLiteral("21.12"));
    QCOMPARE(w.platform.messages.size(), 0);
}

void TestCallWindow::users_copy_first()
{
    Window w;
    const QString mine = w.path(QStringLiteral("config/Quarbel/cty.dat"));
    QVERIFY(QDir().mkpath(QFileInfo(mine).path()));
    QFile f(mine);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Testland:  14:  28:  EU:   10.00:   -20.00:    -1.0:  ZZ:\n    KH6;\n");
    f.close();
    w.platform.country_files = {mine, kSystemFile};
    w.open();
    QCOMPARE(w.call()->toolTip(), "Country file: " + mine);
    w.type_into(w.call(), QStringLiteral("KH6/W1AW"));
    QCOMPARE(w.text("EditDXLattitude"), QStringLiteral("10"));
    QCOMPARE(w.text("EditDXLongitude"), QStringLiteral("20"));
    QVERIFY(w.checked("CheckBoxLongitudeEstDX"));
    QCOMPARE(w.text("EditUTC"), QStringLiteral("UTC+1"));
    QCOMPARE(w.call()->toolTip(), "Country file: " + mine + "\nKH6/W1AW: Testland (ZZ)");
}

void TestCallWindow::french_texts()
{
    Window w;
    w.platform.country_files = {w.path(QStringLiteral("none.dat"))};
    w.open();
    QCOMPARE(w.find<QLabel>("LabelCall")->text(), QStringLiteral("Call"));
    w.window->MenuFrancais->trigger();
    QVERIFY(w.window->MenuFrancais->isChecked());
    QCOMPARE(w.find<QLabel>("LabelCall")->text(), QStringLiteral("Indicatif"));
    QCOMPARE(w.call()->toolTip(),
             QString::fromUtf8("Pas de recherche d'indicatif sans fichier des pays. no country file: none of ")
                 + w.path(QStringLiteral("none.dat")) + " exists");

    Window damaged;
    damaged.write_file(QStringLiteral("cty.dat"), "Alpha:  14:  28:  EU:   51.00:   -10.00:    -1.0:  AA:\n");
    damaged.platform.country_files = {damaged.path(QStringLiteral("cty.dat"))};
    damaged.open();
    damaged.window->MenuFrancais->trigger();
    QCOMPARE(damaged.call()->toolTip(),
             QString::fromUtf8("Pas de recherche d'indicatif : le fichier des pays est illisible. ")
                 + damaged.path(QStringLiteral("cty.dat")) + ": ends inside the list of \"Alpha\" (line 1): no ';'");

    Window f;
    f.open();
    f.window->MenuFrancais->trigger();
    f.type_into(f.call(), QStringLiteral("W1AW/MM"));
    QCOMPARE(f.call()->toolTip(), QString::fromUtf8("Fichier des pays : ") + kSystemFile
                                      + QString::fromUtf8("\nW1AW/MM : mobile maritime, dans aucune entité"));
    // Back to English: the same outcome in English.
    f.window->MenuEnglish->trigger();
    QCOMPARE(f.call()->toolTip(), "Country file: " + kSystemFile + "\nW1AW/MM: maritime mobile, in no entity");
}

void TestCallWindow::place_in_the_group_data()
{
    QTest::addColumn<bool>("french");
    QTest::newRow("English") << false;
    QTest::newRow("French") << true;
}

// The field, its label and the entity beside it lie inside the DX group and
// cover no other control nor each other.
void TestCallWindow::place_in_the_group()
{
    QFETCH(bool, french);
    Window w;
    w.open();
    if (french)
        w.window->MenuFrancais->trigger();
    QGroupBox *group = w.window->GroupBoxDX;
    auto *label = w.find<QLabel>("LabelCall");
    auto *entity = w.find<QLabel>("LabelCallEntity");
    // The label's whole text shows.
    QVERIFY(label->width() >= label->sizeHint().width());
    QVERIFY2(entity->width() >= 100, qPrintable(QString::number(entity->width())));
    const QList<QWidget *> mine = {w.call(), label, entity};
    for (QWidget *m : mine) {
        QVERIFY(m->isVisible());
        const QRect r(m->mapTo(group, QPoint(0, 0)), m->size());
        QVERIFY2(group->rect().contains(r), qPrintable(m->objectName()));
        const QList<QWidget *> all = group->findChildren<QWidget *>();
        for (QWidget *other : all) {
            // Only leaf controls: the panels themselves cover the group.
            if (other == m || !other->isVisible() || !other->findChildren<QWidget *>().isEmpty()
                || other->parentWidget() == m)
                continue;
            const QRect o(other->mapTo(group, QPoint(0, 0)), other->size());
            QVERIFY2(!r.intersects(o), qPrintable(m->objectName() + " covers " + other->objectName()));
        }
    }
    // In the keyboard order between the last list's field and the UTC field.
    QWidget *last = w.find<QWidget>("EditList3");
    last->setFocus();
    QTRY_VERIFY(last->hasFocus());
    QTest::keyClick(last, Qt::Key_Tab);
    QTRY_VERIFY(w.call()->hasFocus());
    QTest::keyClick(w.call(), Qt::Key_Tab);
    QTRY_VERIFY(w.find<QWidget>("EditUTC")->hasFocus());
}

QTEST_MAIN(TestCallWindow)
#include "tst_call_window.moc"
