// SPDX-License-Identifier: GPL-3.0-or-later
#include "beam/beam_panel.h"
#include "directory/directory_panel.h"
#include "formats/list_file.h"
#include "station/dx_panel.h"
#include "support/harness.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QSet>
#include <QStringEncoder>
#include <QTest>
#include <QStyleOptionComboBox>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QScreen>
#include <QScrollBar>
#include "directory/list_columns.h"
#include <QApplication>

#include <sys/stat.h>
#include <unistd.h>

using namespace quarbel;

namespace {

const QByteArray kConfiguration = "QRA_LOCATOR=JN18EU\r\n";

// Stored text of the built-in rows.
QStringList stored_rows()
{
    QFile file(QStringLiteral(":/dxcc.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList rows = QString::fromUtf8(file.readAll()).split(u'\n');
    rows.removeAll(QString());
    return rows;
}

QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// A control of a window by its object name.
template <typename W>
W *child(const QWidget *window, const char *name)
{
    W *w = window->findChild<W *>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// List n (0 the built-in directory), its title and its prefix field.
QComboBox *directory_list(const QWidget *window, int n)
{
    static const char *const names[4] = {"ComboBoxListDX", "ComboBoxPerso1", "ComboBoxPerso2",
                                         "ComboBoxPerso3"};
    return child<QComboBox>(window, names[n]);
}
QLabel *list_title(const QWidget *window, int n)
{
    static const char *const names[4] = {"Label1", "LabelPerso1", "LabelPerso2", "LabelPerso3"};
    return child<QLabel>(window, names[n]);
}
ChangeEdit *prefix_field(const QWidget *window, int n)
{
    static const char *const names[4] = {"EditDXCC", "EditList1", "Editlist2", "EditList3"};
    return child<ChangeEdit>(window, names[n]);
}

// The main window with a local station set, driven as a person would.
struct Window : Harness {
    void open(const QByteArray &configuration = kConfiguration) { start(&configuration); }

    DirectoryPanel *dir() const { return window->directory_panel(); }
    QComboBox *list(int n) const { return directory_list(window.get(), n); }
    ChangeEdit *field(int n) const { return prefix_field(window.get(), n); }
    QString row(int n) const
    {
        const int i = list(n)->currentIndex();
        return i < 0 ? QString() : dir()->rows(n)[i];
    }
    QAction *menu_item(int n) const
    {
        QAction *items[4] = {nullptr, window->MenuListe1, window->Menuliste2, window->MenuListe3};
        return items[n];
    }
    QString azimuth() const { return find<TEdit>("EditAzimut")->text(); }
    QString distance() const { return find<TEdit>("EditDistance")->text(); }

    // "My Lists", list n, and the file chosen in the dialog.
    void choose(int n, const QString &path)
    {
        platform.chosen_files << path;
        menu_item(n)->trigger();
    }
    QString file(const QString &name, const QByteArray &bytes) const
    {
        write_file(name, bytes);
        return path(name);
    }

    // Opens the drop-down of list n, moves onto the row and presses Return.
    void pick(int n, int index)
    {
        activate_main();
        QComboBox *combo = list(n);
        QVERIFY2(index >= 0 && index < combo->count(), "no such row in the list");
        combo->setFocus();
        combo->showPopup();
        QAbstractItemView *view = combo->view();
        QTRY_VERIFY(view->isVisible());
        view->setCurrentIndex(view->model()->index(index, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(combo->currentIndex(), index);
    }
    void pick(int n, const QString &rowText)
    {
        const int index = int(dir()->rows(n).indexOf(rowText));
        QVERIFY2(index >= 0, qPrintable(rowText));
        pick(n, index);
    }
    // Arrow key in the focused, closed list.
    void key_down(int n)
    {
        activate_main();
        list(n)->setFocus();
        QTRY_VERIFY(list(n)->hasFocus());
        QTest::keyClick(list(n), Qt::Key_Down);
    }
    // Types after what the field holds.
    void append(int n, const QString &keys)
    {
        activate_main();
        field(n)->setFocus();
        QTRY_VERIFY(field(n)->hasFocus());
        QTest::keyClick(field(n), Qt::Key_End);
        QTest::keyClicks(field(n), keys);
    }
    QString configuration() const
    {
        QFile f(path(QStringLiteral("Quarbel.ini")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

const QString kExample = QString::fromUtf8(
    "[Islands]\r\n"
    "FO/A\tAustral Is(Oc)\t23S\t150W\tUTC-10\r\n"
    "VP8\tFalkland (SAm)\t51,75S\t59W\tUTC-3*\r\n"
    "3Y\tBouvet & Peter (Af)\t54,43S\t3,4E\r\n");

} // namespace

class TestDirectoryWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void builtin_directory_at_start_data();
    void builtin_directory_at_start();
    void every_builtin_row_picks();
    void prefix_search_data();
    void prefix_search();
    void header_reached_by_search_then_mouse_pick();
    void mouse_pick_of_repeated_prefix_starts_no_search();
    void pick_in_list_2_resets_the_others();
    void long_path_data();
    void long_path();
    void close_up_guard();
    void choosing_the_selected_row_again_changes_nothing();
    void change_after_a_cancelled_drop_down_picks_data();
    void change_after_a_cancelled_drop_down_picks();
    void wheel_changes_only_the_focused_list();
    void drop_down_reads_like_a_table_data();
    void drop_down_reads_like_a_table();
    void title_row_spans_the_columns();
    void closed_box_elides_a_long_row_data();
    void closed_box_elides_a_long_row();
    void markup_in_a_list_is_shown_as_text();
    void oversized_file_is_refused();
    void apply_dx_line_data();
    void apply_dx_line();
    void unusable_row_names_its_file_and_line_data();
    void unusable_row_names_its_file_and_line();
    void unusable_row_met_while_typing_a_prefix();

    void example_list_file();
    void list_file_contents_data();
    void list_file_contents();
    void untitled_file_keeps_the_title();
    void loading_changes_nothing_else();
    void cancelled_dialog_changes_nothing();
    void refused_files_data();
    void refused_files();
    void unbounded_files_are_refused_data();
    void unbounded_files_are_refused();
    void missing_file_at_start_up();
    void path_forgotten_before_the_box();
    void unreadable_file();
    void write_protected_file();
    void empty_file_keeps_rows_data();
    void empty_file_keeps_rows();
    void binary_garbage();
    void many_lines();
    void megabyte_line();
    void three_lists_found_at_next_start();
};

void TestDirectoryWindow::builtin_directory_at_start_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("malta");
    QTest::newRow("point locale")
        << QLocale(QLocale::English, QLocale::UnitedStates)
        << QStringLiteral("1A\tMalta (Eu)\t35.83N\t14.58E\tUTC+1*");
    QTest::newRow("comma locale")
        << QLocale(QLocale::French, QLocale::France)
        << QStringLiteral("1A\tMalta (Eu)\t35,83N\t14,58E\tUTC+1*");
}

void TestDirectoryWindow::builtin_directory_at_start()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, malta);
    QLocale::setDefault(locale);
    const bool point = locale.decimalPoint() == u'.';

    // What each stored row must read after start-up: under a point locale the
    // coordinate tokens carry a point (the stored ones have no trailing zero).
    QSet<QString> expected;
    for (const QString &row : stored_rows()) {
        QStringList f = row.split(u'\t');
        if (point && f.size() == 5) {
            f[2].replace(u',', u'.');
            f[3].replace(u',', u'.');
        }
        expected.insert(f.join(u'\t'));
    }

    Window w;
    w.open();
    const QStringList rows = w.dir()->rows(0);
    QCOMPARE(rows.size(), 542);
    QCOMPARE(QSet<QString>(rows.begin(), rows.end()), expected);
    QCOMPARE(rows.first(), QStringLiteral("[DXCC]"));
    QCOMPARE(w.list(0)->currentIndex(), 0);
    QCOMPARE(w.list(0)->currentText(), QStringLiteral("[DXCC]"));
    QVERIFY(rows.contains(malta));
    for (qsizetype i = 2; i < rows.size(); ++i)
        QVERIFY2(rows[i - 1].compare(rows[i], Qt::CaseInsensitive) <= 0, qPrintable(rows[i]));
    for (int n = 0; n < 4; ++n) {
        QCOMPARE(w.list(n)->toolTip(), QString());
        QCOMPARE(w.field(n)->text(), QString());
    }
}

// Walks the built-in list with the arrow key: each row is picked, applies
// without a beep and gives a locator, its prefix and its UTC offset.
void TestDirectoryWindow::every_builtin_row_picks()
{
    Window w;
    w.open();
    const QStringList rows = w.dir()->rows(0);
    w.key_down(0);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (i > 1)
            QTest::keyClick(w.list(0), Qt::Key_Down);
        QCOMPARE(w.list(0)->currentIndex(), int(i));
        const QStringList f = rows[i].split(u'\t');
        QVERIFY2(w.platform.beeps == 0, qPrintable(rows[i]));
        QCOMPARE(w.find<TEdit>("EditDXLocator")->text().size(), 6);
        QCOMPARE(w.find<TEdit>("EditUTC")->text(), f[4]);
        QCOMPARE(w.field(0)->text(), f[0]);
        QCOMPARE(w.list(0)->toolTip(), rows[i]);
    }
}

void TestDirectoryWindow::prefix_search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("station");  // prefix TAB name of the row reached

    QTest::newRow("lower-case f") << "f" << "F\tFrance (Eu)";
    QTest::newRow("FO: first of its rows") << "FO" << "FO\tFr. Polynesia (Oc)";
    QTest::newRow("3DB inside a block") << "3DB" << "3DA-3DM\tSwaziland (Af)";
    QTest::newRow("TX") << "TX" << "TV\tFrance (Eu)";
    QTest::newRow("Q: no prefix begins with Q") << "Q" << "PZ\tSurinam (SAm)";
    QTest::newRow("9M2") << "9M2" << "9M\tMalaisia (As)";
    QTest::newRow("KH7") << "KH7" << "KH7K\tKure (Oc)";
    QTest::newRow("VP8X: first VP8 row") << "VP8X" << "VP8\tFalkland (SAm)";
    QTest::newRow("HK") << "HK" << "HK0\tBajo Nuevo (NAm)";
    QTest::newRow("HJ") << "HJ" << "HJ-HK\tColombia (SAm)";
    QTest::newRow("HK1: last HK0 row") << "HK1" << "HK0\tSt Andres & Providence(NAm)";
}

void TestDirectoryWindow::prefix_search()
{
    QFETCH(QString, typed);
    QFETCH(QString, station);
    Window w;
    w.open();
    w.type_into(w.field(0), typed);

    const QString row = w.row(0);
    QVERIFY2(row.startsWith(station + u'\t'), qPrintable(row));
    QCOMPARE(w.field(0)->text(), typed);  // the user's text stays
    QCOMPARE(w.find<TEdit>("EditUTC")->text(), row.section(u'\t', 4));
    QCOMPARE(w.find<TEdit>("EditDXLocator")->text().size(), 6);
    QCOMPARE(w.list(0)->toolTip(), row);
    QCOMPARE(w.platform.beeps, 0);
}

void TestDirectoryWindow::header_reached_by_search_then_mouse_pick()
{
    Window w;
    w.open();
    const QString azimuth = w.azimuth();
    w.type_into(w.field(0), QStringLiteral("!"));
    QCOMPARE(w.list(0)->currentIndex(), 0);
    QCOMPARE(w.list(0)->currentText(), QStringLiteral("[DXCC]"));
    QCOMPARE(w.field(0)->text(), QStringLiteral("!"));
    QCOMPARE(w.find<TEdit>("EditDXLocator")->text(), QStringLiteral("locator"));
    QCOMPARE(w.find<TEdit>("EditUTC")->text(), QString());
    QCOMPARE(w.list(0)->toolTip(), QString());
    QCOMPARE(w.azimuth(), azimuth);
    QCOMPARE(w.platform.beeps, 0);

    // The search that landed on the header leaves no mark behind.
    w.pick(0, QStringLiteral("9N\tNepal (As)\t28N\t84E\tUTC+5h45"));
    QCOMPARE(w.field(0)->text(), QStringLiteral("9N"));
    QCOMPARE(w.find<TEdit>("EditUTC")->text(), QStringLiteral("UTC+5h45"));
}

void TestDirectoryWindow::mouse_pick_of_repeated_prefix_starts_no_search()
{
    Window w;
    w.open();
    const QString marquises = QStringLiteral("FO\tMarquises Is(Oc)");
    const QStringList rows = w.dir()->rows(0);
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [&](const QString &r) { return r.startsWith(marquises); });
    QVERIFY(it != rows.end());

    // Written back, "FO" would find Fr. Polynesia if it searched.
    w.pick(0, *it);
    QCOMPARE(w.row(0), *it);
    QCOMPARE(w.field(0)->text(), QStringLiteral("FO"));

    // Typed FO lands on Fr. Polynesia; Marquises picked from the list keeps
    // the field at FO; the next keystroke searches as usual.
    w.type_into(w.field(0), QStringLiteral("FO"));
    QVERIFY(w.row(0).startsWith(QStringLiteral("FO\tFr. Polynesia (Oc)\t")));
    w.pick(0, *it);
    QCOMPARE(w.row(0), *it);
    QCOMPARE(w.field(0)->text(), QStringLiteral("FO"));
    w.append(0, QStringLiteral("0"));
    QVERIFY(w.row(0).startsWith(QStringLiteral("FO0\tClipperton (NAm)\t")));
    QCOMPARE(w.field(0)->text(), QStringLiteral("FO0"));
}

void TestDirectoryWindow::pick_in_list_2_resets_the_others()
{
    Window w;
    w.open();
    w.choose(1, w.file("one.txt", "[One]\nB1\tBad line\nA1\tAlpha\t10N\t10E\tUTC+1\n"));
    w.choose(2, w.file("two.txt", "T2\tTwo\t20N\t20E\tUTC+2\n"));
    w.choose(3, w.file("three.txt", "C3\tThree\t30N\t30E\tUTC+3\n"));

    // List 3 picked; "!" typed in the built-in field reaches its header and
    // does nothing more; "B" typed for list 1 reaches a bad row, which resets
    // nothing.
    w.key_down(3);
    QCOMPARE(w.field(3)->text(), QStringLiteral("C3"));
    w.type_into(w.field(0), QStringLiteral("!"));
    w.type_into(w.field(1), QStringLiteral("B"));
    QCOMPARE(w.row(1), QStringLiteral("B1\tBad line"));
    QCOMPARE(w.list(1)->toolTip(), QStringLiteral("B1\tBad line"));
    QCOMPARE(w.field(0)->text(), QStringLiteral("!"));
    QCOMPARE(w.row(3), QStringLiteral("C3\tThree\t30N\t30E\tUTC+3"));

    w.key_down(2);
    QCOMPARE(w.row(2), QStringLiteral("T2\tTwo\t20N\t20E\tUTC+2"));
    QCOMPARE(w.field(2)->text(), QStringLiteral("T2"));
    QCOMPARE(w.list(2)->toolTip(), QStringLiteral("T2\tTwo\t20N\t20E\tUTC+2"));
    QCOMPARE(w.find<TEdit>("EditUTC")->text(), QStringLiteral("UTC+2"));
    QCOMPARE(w.list(0)->currentIndex(), 0);
    QCOMPARE(w.list(1)->currentIndex(), 0);
    QCOMPARE(w.list(1)->currentText(), QStringLiteral("[One]"));
    QCOMPARE(w.list(3)->currentIndex(), -1);  // no header row
    for (int n : {0, 1, 3}) {
        QCOMPARE(w.field(n)->text(), QString());
        QCOMPARE(w.list(n)->toolTip(), QString());
    }
}

void TestDirectoryWindow::long_path_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("longPathAfter");
    QTest::addColumn<int>("beeps");
    QTest::newRow("station row switches it off") << "9N" << false << 0;
    QTest::newRow("malformed row switches it off too") << "B" << false << 1;
    QTest::newRow("header leaves it on") << "!" << true << 0;
}

void TestDirectoryWindow::long_path()
{
    QFETCH(QString, typed);
    QFETCH(bool, longPathAfter);
    QFETCH(int, beeps);
    Window w;
    w.open();
    w.choose(1, w.file("one.txt", "[One]\nB1\tBad line\n"));
    const int list = typed == u"B" ? 1 : 0;

    QTest::mouseClick(w.find<QPushButton>("BitBtnLP"), Qt::LeftButton);
    QVERIFY(w.window->state().beam.long_path);
    w.type_into(w.field(list), typed);
    QCOMPARE(w.window->state().beam.long_path, longPathAfter);
    QCOMPARE(w.find<QPushButton>("BitBtnLP")->text(),
             longPathAfter ? QStringLiteral("LP   On") : QStringLiteral("LP   Off"));
    QCOMPARE(w.platform.beeps, beeps);
}

void TestDirectoryWindow::close_up_guard()
{
    Window w;
    w.open();
    QComboBox *combo = w.list(0);
    combo->setCurrentIndex(-1);  // nothing selected, as no pick leaves it

    combo->setFocus();
    combo->showPopup();
    QTRY_VERIFY(combo->view()->isVisible());
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    QTRY_VERIFY(!combo->view()->isVisible());
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->currentText(), QStringLiteral("[DXCC]"));
    QCOMPARE(w.find<TEdit>("EditDXLocator")->text(), QStringLiteral("locator"));
    QCOMPARE(w.field(0)->text(), QString());

    // With a station selected, closing keeps it.
    w.type_into(w.field(0), QStringLiteral("9N"));
    const QString nepal = w.row(0);
    combo->setFocus();
    combo->showPopup();
    QTRY_VERIFY(combo->view()->isVisible());
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    QTRY_VERIFY(!combo->view()->isVisible());
    QCOMPARE(w.row(0), nepal);
}

void TestDirectoryWindow::apply_dx_line_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("failed");     // beep and the DX fields reset
    QTest::addColumn<bool>("north");
    QTest::addColumn<bool>("east");
    QTest::addColumn<double>("latitude");  // dx_position afterwards
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("latitudeField");
    QTest::addColumn<QString>("longitudeField");
    QTest::addColumn<QString>("locator");
    QTest::addColumn<QString>("utc");
    QTest::addColumn<QString>("prefixField");

    const QLocale point(QLocale::English, QLocale::UnitedStates);
    const QLocale comma(QLocale::French, QLocale::France);
    // Before each line the station is the base row of list 1: 20 S, 30 E.
    auto failure = [](const char *line, bool north, bool east, double latitude) {
        return std::make_tuple(QString::fromUtf8(line), north, east, latitude);
    };
    auto failedRow = [&](const char *tag, const std::tuple<QString, bool, bool, double> &f) {
        QTest::newRow(tag) << point << std::get<0>(f) << true << std::get<1>(f) << std::get<2>(f)
                           << std::get<3>(f) << 30.0 << "latitude" << "longitude" << "locator"
                           << "" << "";
    };

    QTest::newRow("no fifth field")
        << point << "X\tName\t10N\t20E" << false << true << true << 10.0 << 20.0 << "10" << "20"
        << "KK00AA" << "" << "X";
    failedRow("no TAB", failure("X", false, true, 20));
    failedRow("third TAB missing", failure("X\tName\t10N", false, true, 20));
    failedRow("lower-case letter", failure("X\tName\t35,83n\t14E", false, true, 20));
    // The side is set before the marks are looked at.
    failedRow("both marks", failure("X\tName\t1,5.2N\t14E", true, true, 20));
    failedRow("10NS: north, then no number", failure("X\tName\t10NS\t14E", true, true, 20));
    failedRow("longitude without side", failure("X\tName\t10N\t14\tUTC+1", true, true, 10));
    failedRow("longitude no number", failure("X\tName\t10N\tabcW\tUTC+1", true, false, 10));
    failedRow("second mark in a token", failure("X\tName\t10N\t1,2,3E", true, true, 10));
    QTest::newRow("comma token under a point locale")
        << point << "X\tName\t35,83N\t14,58E\tUTC+1*" << false << true << true << 35.83 << 14.58
        << "35.83" << "14.58" << "JM75GT" << "UTC+1*" << "X";
    QTest::newRow("point token under a comma locale")
        << comma << "X\tName\t35.83N\t14.58E\tUTC+1*" << false << true << true << 35.83 << 14.58
        << "35,83" << "14,58" << "JM75GT" << "UTC+1*" << "X";
    QTest::newRow("south and west")
        << point << "Y\tName\t23S\t150W\tUTC-10" << false << false << false << 23.0 << 150.0
        << "23" << "150" << "BG57AA" << "UTC-10" << "Y";
    // Read, but out of range: the locator placeholder and no UTC; no failure.
    QTest::newRow("90N") << point << "X\tName\t90N\t14E\tUTC+1" << false << true << true << 90.0
                         << 14.0 << "90" << "14" << "locator" << "" << "X";
    QTest::newRow("signed latitude") << point << "X\tName\t-10N\t14E\tUTC+1" << false << true
                                     << true << -10.0 << 14.0 << "-10" << "14" << "locator" << ""
                                     << "X";
    QTest::newRow("120-character fifth field")
        << point << "X\tName\t10N\t20E\t" + QString(120, u'U') << false << true << true << 10.0
        << 20.0 << "10" << "20" << "KK00AA" << QString(100, u'U') << "X";
    QTest::newRow("sixth field")
        << point << "X\tName\t10N\t20E\tUTC+1\tmore" << false << true << true << 10.0 << 20.0
        << "10" << "20" << "KK00AA" << "UTC+1\tmore" << "X";
}

// A line in list 2 picked after the base row of list 1.
void TestDirectoryWindow::apply_dx_line()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, line);
    QFETCH(bool, failed);
    QFETCH(bool, north);
    QFETCH(bool, east);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, latitudeField);
    QFETCH(QString, longitudeField);
    QFETCH(QString, locator);
    QFETCH(QString, utc);
    QFETCH(QString, prefixField);
    QLocale::setDefault(locale);

    Window w;
    w.open();
    w.choose(1, w.file("base.txt", "B\tBase\t20S\t30E\tUTC+2\n"));
    w.choose(2, w.file("line.txt", line.toUtf8()));
    w.key_down(1);
    QCOMPARE(w.find<TEdit>("EditUTC")->text(), QStringLiteral("UTC+2"));
    QVERIFY(w.find<QCheckBox>("CheckBoxLattitudeSudDX")->isChecked());
    const QString baseAzimuth = w.azimuth();
    const QString baseDistance = w.distance();

    w.key_down(2);
    QCOMPARE(w.row(2), line);
    QCOMPARE(w.platform.beeps, failed ? 1 : 0);
    QCOMPARE(w.find<QCheckBox>("CheckBoxLattitudeNordDX")->isChecked(), north);
    QCOMPARE(w.find<QCheckBox>("CheckBoxLattitudeSudDX")->isChecked(), !north);
    QCOMPARE(w.find<QCheckBox>("CheckBoxLongitudeEstDX")->isChecked(), east);
    QCOMPARE(w.find<QCheckBox>("CheckBoxLongitudeOuestDX")->isChecked(), !east);
    QCOMPARE(double(w.window->state().dx.position.latitude), latitude);
    QCOMPARE(double(w.window->state().dx.position.longitude), longitude);
    QCOMPARE(w.find<TEdit>("EditDXLattitude")->text(), latitudeField);
    QCOMPARE(w.find<TEdit>("EditDXLongitude")->text(), longitudeField);
    QCOMPARE(w.find<TEdit>("EditDXLocator")->text(), locator);
    QCOMPARE(w.find<TEdit>("EditUTC")->text(), utc);
    QCOMPARE(w.field(2)->text(), prefixField);
    QCOMPARE(w.list(2)->toolTip(), line);
    if (failed) {
        QCOMPARE(w.azimuth(), w.window->beam_panel()->azimuth_title() + u'0');
        QCOMPARE(w.distance(), w.window->beam_panel()->range_title());
        QCOMPARE(w.list(1)->currentIndex(), 0);  // not reset by a failed pick
    } else if (locator == u"locator") {
        QCOMPARE(w.azimuth(), baseAzimuth);
        QCOMPARE(w.distance(), baseDistance);
    } else {
        QVERIFY(w.azimuth() != baseAzimuth);
        QCOMPARE(w.list(1)->currentIndex(), -1);
    }
}

void TestDirectoryWindow::unusable_row_names_its_file_and_line_data()
{
    QTest::addColumn<bool>("french");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("picked");    // the row picked from list 1
    QTest::addColumn<QString>("message");   // %1 the file; empty: no message
    QTest::addColumn<QString>("latitude");  // EditDXLattitude afterwards
    QTest::addColumn<QString>("locator");

    // Signed degrees, as another program writes them: the row sorts before
    // the good one, and its line in the file is the third.
    const QByteArray perth = "VK6\tPerth\t31.95S\t115.86E\tUTC+8\n";
    QTest::newRow("signed degrees")
        << false << "[Mine]\n" + perth + "VK2\tSydney\t-33.87\t151.21\tUTC+10\n"
        << "VK2\tSydney\t-33.87\t151.21\tUTC+10"
        << "%1, line 3: the latitude \"-33.87\" has no N or S. Write the degrees without a sign, "
           "followed by N or S, as in 33.87S."
        << "latitude" << "locator";
    QTest::newRow("signed degrees, in French")
        << true << "[Mine]\n" + perth + "VK2\tSydney\t-33.87\t151.21\tUTC+10\n"
        << "VK2\tSydney\t-33.87\t151.21\tUTC+10"
        << QString::fromUtf8("%1, ligne 3 : la latitude « -33.87 » n'a ni N ni S. Écrivez les "
                             "degrés sans signe, suivis de N ou S, comme 33.87S.")
        << "latitude" << "locator";
    QTest::newRow("good row") << false << perth << "VK6\tPerth\t31.95S\t115.86E\tUTC+8" << ""
                              << "31.95" << "OF78WB";
    // Empty lines and every kind of line end count as lines of the file.
    QTest::newRow("too few TABs")
        << false << QByteArray("A\ta\t1N\t2E\r\n\r\nB\tb\t1N\r\n\nC\tc\t1N\t2E\n") << "B\tb\t1N"
        << "%1, line 3: a row holds a prefix, a name, a latitude and a longitude, separated by "
           "TABs; this one has fewer than three TABs."
        << "latitude" << "locator";
    QTest::newRow("second title line")
        << false << QByteArray("[B]\nX\tx\t1N\t2E\n[A]\n") << "!!![B]"
        << "%1, line 1: a row holds a prefix, a name, a latitude and a longitude, separated by "
           "TABs; this one has fewer than three TABs."
        << "latitude" << "locator";
    QTest::newRow("latitude no number")
        << false << QByteArray("Q\tq\t1,5.2N\t14E\n") << "Q\tq\t1,5.2N\t14E"
        << "%1, line 1: the latitude \"1,5.2N\" is not a number of degrees followed by N or S, "
           "as in 33.87S."
        << "latitude" << "locator";
    QTest::newRow("signed longitude")
        << false << QByteArray("Q\tq\t10N\t-14\tUTC+1\n") << "Q\tq\t10N\t-14\tUTC+1"
        << "%1, line 1: the longitude \"-14\" has no E or W. Write the degrees without a sign, "
           "followed by E or W, as in 151.21E."
        << "latitude" << "locator";
    QTest::newRow("longitude no number, cut")
        << false << "Q\tq\t10N\t" + QByteArray(70, 'x') + "W\n" << "Q\tq\t10N\t" + QString(70, u'x') + u'W'
        << "%1, line 1: the longitude \"" + QString(60, u'x') + QChar(0x2026)
               + "\" is not a number of degrees followed by E or W, as in 151.21E."
        << "latitude" << "locator";
    // Read, but no locator there: the fields keep what was read.
    QTest::newRow("signed degrees with a letter")
        << false << QByteArray("Q\tq\t-10N\t14E\n") << "Q\tq\t-10N\t14E"
        << "%1, line 1: the position lies outside the locator grid: latitude 0 to 89.99 N or S, "
           "longitude 0 to 180 W or 0 to below 180 E, written without a sign."
        << "-10" << "locator";
}

// A row of a list file that gives no station says which line of which file
// it is, beside the beep and the reset of the DX fields.
void TestDirectoryWindow::unusable_row_names_its_file_and_line()
{
    QFETCH(bool, french);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, picked);
    QFETCH(QString, message);
    QFETCH(QString, latitude);
    QFETCH(QString, locator);

    Window w;
    w.open(french ? kConfiguration + "LANGUAGE=FRENCH\r\n" : kConfiguration);
    const QString file = w.file("mine.txt", bytes);
    w.choose(1, file);
    QVERIFY(w.platform.messages.isEmpty());
    w.pick(1, picked);
    QCOMPARE(w.row(1), picked);
    QCOMPARE(w.find<TEdit>("EditDXLattitude")->text(), latitude);
    QCOMPARE(w.find<TEdit>("EditDXLocator")->text(), locator);
    if (message.isEmpty()) {
        QVERIFY(w.platform.messages.isEmpty());
        return;
    }
    QCOMPARE(w.platform.messages.size(), 1);
    QCOMPARE(w.platform.messages[0].text, message.arg(file));
    QCOMPARE(w.platform.messages[0].kind, Platform::MessageKind::Warning);
}

// A prefix search passes over rows as the prefix is typed: a box there would
// take the keys still to come, so only the beep tells; a pick of the row
// itself says why in a box.
void TestDirectoryWindow::unusable_row_met_while_typing_a_prefix()
{
    Window w;
    w.open();
    const QString file = w.file("mine.txt", "[Mine]\nVK2\tSydney\t-33.87\t151.21\tUTC+10\n"
                                            "VK6\tPerth\t31.95S\t115.86E\tUTC+8\n");
    w.choose(1, file);
    QVERIFY(w.platform.messages.isEmpty());
    w.type_into(w.field(1), QStringLiteral("VK"));
    QCOMPARE(w.row(1), QStringLiteral("VK2\tSydney\t-33.87\t151.21\tUTC+10"));
    QCOMPARE(w.platform.beeps, 2);
    QVERIFY(w.platform.messages.isEmpty());
    QCOMPARE(w.list(1)->toolTip(), QStringLiteral("VK2\tSydney\t-33.87\t151.21\tUTC+10"));
    w.type_into(w.field(1), QStringLiteral("VK6"));
    QCOMPARE(w.field(1)->text(), QStringLiteral("VK6"));
    QCOMPARE(w.find<TEdit>("EditDXLocator")->text(), QStringLiteral("OF78WB"));
    QVERIFY(w.platform.messages.isEmpty());

    w.pick(1, QStringLiteral("VK2\tSydney\t-33.87\t151.21\tUTC+10"));
    QCOMPARE(w.platform.messages.size(), 1);
    QCOMPARE(w.platform.messages[0].text, file + ", line 2: the latitude \"-33.87\" has no N or S. "
                                                 "Write the degrees without a sign, followed by N or "
                                                 "S, as in 33.87S.");
}

void TestDirectoryWindow::example_list_file()
{
    Window w;
    w.open();
    w.choose(1, w.file("islands.bdx", kExample.toUtf8()));
    QCOMPARE(list_title(w.window.get(), 1)->text(), QStringLiteral("Islands"));
    QCOMPARE(w.window->MenuListe1->text(), QStringLiteral("Islands"));
    QCOMPARE(w.dir()->rows(1), (QStringList{
                                    "[Islands]",
                                    "3Y\tBouvet & Peter (Af)\t54,43S\t3,4E",
                                    "FO/A\tAustral Is(Oc)\t23S\t150W\tUTC-10",
                                    "VP8\tFalkland (SAm)\t51,75S\t59W\tUTC-3*",
                                }));
    QCOMPARE(w.list(1)->currentIndex(), 0);
    QCOMPARE(w.list(1)->currentText(), QStringLiteral("[Islands]"));
    QCOMPARE(w.window->state().lists.paths[1], w.path("islands.bdx"));

    w.pick(1, 1);
    QCOMPARE(w.find<TEdit>("EditUTC")->text(), QString());
    QCOMPARE(w.find<TEdit>("EditDXLattitude")->text(), QStringLiteral("54.43"));
    QCOMPARE(w.find<TEdit>("EditDXLongitude")->text(), QStringLiteral("3.4"));
    QVERIFY(w.find<QCheckBox>("CheckBoxLattitudeSudDX")->isChecked());
    QCOMPARE(w.field(1)->text(), QStringLiteral("3Y"));
    QCOMPARE(w.platform.beeps, 0);
}

void TestDirectoryWindow::list_file_contents_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("title");

    const QString hawaii = QString::fromUtf8("AH6\tHawaï (Oc)\t20N\t157,75W\tUTC-10");
    const QString isles = QString::fromUtf8("[Îles]\n") + hawaii + u'\n';

    QTest::newRow("no title") << QByteArray("B\tb\nA\ta\n") << QStringList{"A\ta", "B\tb"} << -1
                              << "LIST 1";
    QTest::newRow("two titles") << QByteArray("[B]\nX\tx\n[A]\n")
                                << QStringList{"[A]", "!!![B]", "X\tx"} << 0 << "A";
    QTest::newRow("[] gives an empty title")
        << QByteArray("[]\nX\tx\n") << QStringList{"[]", "X\tx"} << 0 << "";
    QTest::newRow("title without ]")
        << QByteArray("[Open\nX\tx\n") << QStringList{"[Open", "X\tx"} << 0 << "";
    QTest::newRow("CR LF, CR, LF and empty lines")
        << QByteArray("C\tc\r\n\r\nB\tb\rA\ta\n\n\r\n") << QStringList{"A\ta", "B\tb", "C\tc"}
        << -1 << "LIST 1";
    QTest::newRow("NUL ends the text")
        << QByteArray("B\tb\nA\ta\0Z\tz\n", 12) << QStringList{"A\ta", "B\tb"} << -1 << "LIST 1";
    QTest::newRow("UTF-8 with mark") << "\xEF\xBB\xBF" + isles.toUtf8()
                                     << QStringList{"[Îles]", hawaii} << 0 << "Îles";
    QTest::newRow("UTF-8 without mark") << isles.toUtf8() << QStringList{"[Îles]", hawaii} << 0
                                        << "Îles";
    QTest::newRow("Windows-1252") << QByteArray("[\xCEles]\nAH6\tHawa\xEF (Oc)\t20N\t157,75W\tUTC-10\n")
                                  << QStringList{"[Îles]", hawaii} << 0 << "Îles";
    QTest::newRow("UTF-16 LE") << utf16(isles, QStringConverter::Utf16LE)
                               << QStringList{"[Îles]", hawaii} << 0 << "Îles";
    QTest::newRow("UTF-16 BE") << utf16(isles, QStringConverter::Utf16BE)
                               << QStringList{"[Îles]", hawaii} << 0 << "Îles";
}

void TestDirectoryWindow::list_file_contents()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QFETCH(int, selected);
    QFETCH(QString, title);

    Window w;
    w.open();
    w.choose(1, w.file("list.txt", bytes));
    QCOMPARE(w.dir()->rows(1), rows);
    QCOMPARE(w.list(1)->currentIndex(), selected);
    QCOMPARE(list_title(w.window.get(), 1)->text(), title);
    QCOMPARE(w.window->MenuListe1->text(), title == u"LIST 1" ? QStringLiteral("List 1") : title);
    QVERIFY(w.platform.messages.isEmpty());
}

void TestDirectoryWindow::untitled_file_keeps_the_title()
{
    Window w;
    w.open();
    w.choose(3, w.file("mine.txt", "[Mine]\nA\ta\n"));
    w.choose(3, w.file("plain.txt", "B\tb\n"));
    QCOMPARE(w.dir()->rows(3), QStringList{"B\tb"});
    QCOMPARE(list_title(w.window.get(), 3)->text(), QStringLiteral("Mine"));
    QCOMPARE(w.window->MenuListe3->text(), QStringLiteral("Mine"));
    QCOMPARE(w.list(3)->currentIndex(), -1);
}

void TestDirectoryWindow::loading_changes_nothing_else()
{
    Window w;
    w.open();
    w.choose(1, w.file("one.txt", "[One]\nA1\tAlpha\t10N\t10E\tUTC+1\n"));
    w.type_into(w.field(0), QStringLiteral("9N"));
    const QString nepal = w.row(0);
    const QString locator = w.find<TEdit>("EditDXLocator")->text();
    const QString azimuth = w.azimuth();

    w.choose(2, w.file("two.txt", "[Two]\nT2\tTwo\t20N\t20E\tUTC+2\n"));
    QCOMPARE(w.row(0), nepal);
    QCOMPARE(w.field(0)->text(), QStringLiteral("9N"));
    QCOMPARE(w.list(0)->toolTip(), nepal);
    QCOMPARE(w.list(1)->currentText(), QStringLiteral("[One]"));
    QCOMPARE(list_title(w.window.get(), 1)->text(), QStringLiteral("One"));
    QCOMPARE(w.list(3)->count(), 0);
    QCOMPARE(w.find<TEdit>("EditDXLocator")->text(), locator);
    QCOMPARE(w.find<TEdit>("EditUTC")->text(), QStringLiteral("UTC+5h45"));
    QCOMPARE(w.azimuth(), azimuth);
    QCOMPARE(w.list(2)->currentText(), QStringLiteral("[Two]"));
    QCOMPARE(w.find<TEdit>("EditDXLocator")->text(), locator);
}

void TestDirectoryWindow::cancelled_dialog_changes_nothing()
{
    Window w;
    w.open();
    w.choose(2, w.file("two.txt", "[Two]\nT2\tTwo\t20N\t20E\n"));
    w.window->Menuliste2->trigger();  // no file chosen
    QCOMPARE(w.dir()->rows(2), (QStringList{"[Two]", "T2\tTwo\t20N\t20E"}));
    QCOMPARE(w.window->state().lists.paths[2], w.path("two.txt"));
    QVERIFY(w.platform.messages.isEmpty());
}

void TestDirectoryWindow::refused_files_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "missing.txt" << "Can't open file ERR:2";
    QTest::newRow("a directory") << "folder" << "Can't open file ERR:21";
}

void TestDirectoryWindow::refused_files()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    Window w;
    w.open();
    QVERIFY(QDir(w.folder.path()).mkdir(QStringLiteral("folder")));
    w.choose(1, w.file("good.txt", "[Good]\nA\ta\n"));

    w.choose(1, w.path(name));
    QCOMPARE(w.platform.messages.size(), 1);
    QCOMPARE(w.platform.messages[0].text, message);
    QCOMPARE(w.platform.messages[0].kind, Platform::MessageKind::Plain);
    QCOMPARE(w.window->state().lists.paths[1], QString());
    // The rows stay usable; the list is not saved.
    QCOMPARE(w.dir()->rows(1), (QStringList{"[Good]", "A\ta"}));
    QCOMPARE(list_title(w.window.get(), 1)->text(), QStringLiteral("Good"));
    w.window->close();
    QVERIFY(!w.configuration().contains(QStringLiteral("PERSO1")));
}

void TestDirectoryWindow::choosing_the_selected_row_again_changes_nothing()
{
    Window w;
    w.open();
    w.type_into(w.field(0), QStringLiteral("9M2"));
    QVERIFY(w.row(0).startsWith(QStringLiteral("9M\tMalaisia (As)\t")));
    const int beeps = w.platform.beeps;
    w.pick(0, w.row(0));
    // No pick ran: the prefix field keeps what the user typed.
    QCOMPARE(w.field(0)->text(), QStringLiteral("9M2"));
    QCOMPARE(w.platform.beeps, beeps);
}

namespace {
void wheel(QWidget *w, int steps)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}
} // namespace

void TestDirectoryWindow::change_after_a_cancelled_drop_down_picks_data()
{
    QTest::addColumn<bool>("escape");   // else a click outside closes it
    QTest::addColumn<bool>("byWheel");  // else the Up key
    QTest::newRow("Escape, then Up") << true << false;
    QTest::newRow("Escape, then wheel") << true << true;
    QTest::newRow("click outside, then Up") << false << false;
    QTest::newRow("click outside, then wheel") << false << true;
}

void TestDirectoryWindow::change_after_a_cancelled_drop_down_picks()
{
    QFETCH(bool, escape);
    QFETCH(bool, byWheel);
    Window w;
    w.open();
    QComboBox *combo = w.list(0);
    w.type_into(w.field(0), QStringLiteral("1S"));
    QVERIFY(w.row(0).startsWith(QStringLiteral("1S\tSpratley")));

    combo->setFocus();
    combo->showPopup();
    QTRY_VERIFY(combo->view()->isVisible());
    if (escape)
        QTest::keyClick(combo->view(), Qt::Key_Escape);
    else
        // The drop-down holds the mouse: a click beside it reaches it first.
        QTest::mouseClick(combo->view()->window(), Qt::LeftButton, {}, QPoint(-20, -20));
    QTRY_VERIFY(!combo->view()->isVisible());
    QVERIFY(w.row(0).startsWith(QStringLiteral("1S\tSpratley")));

    w.type_into(w.field(0), QStringLiteral("3A"));
    QVERIFY(w.row(0).startsWith(QStringLiteral("3A\tMonaco")));
    QCOMPARE(w.find<TEdit>("EditDXLattitude")->text(), QStringLiteral("43.73"));

    QSignalSpy picks(w.dir(), &DirectoryPanel::dx_line_read);
    QTest::keyClick(w.field(0), Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_VERIFY(combo->hasFocus());
    if (byWheel)
        wheel(combo, 1);
    else
        QTest::keyClick(combo, Qt::Key_Up);
    QVERIFY(w.row(0).startsWith(QStringLiteral("1S\tSpratley")));
    QCOMPARE(picks.size(), 1);
    QCOMPARE(w.find<TEdit>("EditDXLattitude")->text(), QStringLiteral("10"));
    QCOMPARE(w.find<TEdit>("EditDXLongitude")->text(), QStringLiteral("114"));
    QCOMPARE(w.field(0)->text(), QStringLiteral("1S"));
}

void TestDirectoryWindow::wheel_changes_only_the_focused_list()
{
    Window w;
    w.open();
    w.type_into(w.field(0), QStringLiteral("3A"));
    QVERIFY(w.row(0).startsWith(QStringLiteral("3A\tMonaco")));
    QVERIFY(w.field(0)->hasFocus());
    QSignalSpy picks(w.dir(), &DirectoryPanel::dx_line_read);
    wheel(w.list(0), 1);
    QVERIFY(w.row(0).startsWith(QStringLiteral("3A\tMonaco")));
    QVERIFY(w.field(0)->hasFocus());
    QCOMPARE(picks.size(), 0);

    // Focused, the list follows the wheel.
    w.list(0)->setFocus();
    QTRY_VERIFY(w.list(0)->hasFocus());
    wheel(w.list(0), -1);
    QVERIFY(w.row(0).startsWith(QStringLiteral("3B6\tAgalega")));
    QCOMPARE(picks.size(), 1);
}

void TestDirectoryWindow::drop_down_reads_like_a_table_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QByteArray>("file");    // list 1's file; empty for the built-in list
    QTest::addColumn<bool>("screenWide");    // the widest row is wider than the screen
    QTest::newRow("built-in directory") << 0 << QByteArray() << false;
    QByteArray rows = "[Wide]\n";
    for (int i = 0; i < 20; ++i)
        rows += "W" + QByteArray::number(i) + "\tPlace " + QByteArray::number(i) + "\t10N\t20E\tUTC+1\n";
    rows += "ZZ\t" + QByteArray(180, 'M') + "\t10N\t20E\n";
    QTest::newRow("list wider than the screen") << 1 << rows << true;
}

void TestDirectoryWindow::drop_down_reads_like_a_table()
{
    QFETCH(int, list);
    QFETCH(QByteArray, file);
    QFETCH(bool, screenWide);
    Window w;
    w.open();
    if (!file.isEmpty())
        w.choose(list, w.file("wide.txt", file));
    auto *combo = qobject_cast<DirectoryList *>(w.list(list));
    QVERIFY(combo && combo->columns());
    QVERIFY(combo->count() > 15);
    combo->setFocus();
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    QWidget *popup = view->window();

    // Below the box, 15 rows high, with a scroll bar.
    QVERIFY(popup->geometry().top() >= combo->mapToGlobal(QPoint(0, combo->height())).y() - 1);
    const int rowHeight = view->visualRect(view->model()->index(0, 0)).height();
    QVERIFY(rowHeight > 0);
    QCOMPARE(view->viewport()->height() / rowHeight, 15);
    auto *scrolling = qobject_cast<QAbstractScrollArea *>(view);
    QVERIFY(scrolling->verticalScrollBar()->isVisible());

    // As wide as the widest row, up to the screen.
    const QRect screen = combo->screen()->availableGeometry();
    const int rowWidth = combo->columns()->row_width();
    if (screenWide) {
        QVERIFY(rowWidth > screen.width());
        QCOMPARE(popup->width(), screen.width());
    } else {
        QVERIFY(view->viewport()->width() >= rowWidth);
        QVERIFY(popup->width() <= qMax(rowWidth + 40, combo->width()));
    }
    QVERIFY(popup->geometry().left() >= screen.left() && popup->geometry().right() <= screen.right());

    // Fields in columns: each field's column holds it, the columns do not
    // meet, and every row's name starts at the same place.
    const QFontMetrics metrics(view->font());
    int nameX = -1;
    for (int row = 1; row < combo->count(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        const QString text = index.data().toString();
        const QStringList fields = text.split(u'\t');
        QVERIFY2(fields.size() >= 4, qPrintable(text));
        const QVector<QRect> rects = combo->columns()->field_rects(view->visualRect(index), text);
        QCOMPARE(rects.size(), fields.size());
        for (int f = 0; f < fields.size(); ++f) {
            QVERIFY2(rects[f].width() >= metrics.horizontalAdvance(fields[f]), qPrintable(fields[f]));
            if (f > 0)
                QVERIFY(rects[f].left() > rects[f - 1].right());
        }
        if (nameX < 0)
            nameX = rects[1].left();
        QCOMPARE(rects[1].left(), nameX);
    }
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(!view->isVisible());
}

// The title row is no prefix: the prefix column is as wide as the widest
// prefix, and the title is drawn across the row.
void TestDirectoryWindow::title_row_spans_the_columns()
{
    Window w;
    w.open();
    w.choose(1, w.file("titled.txt", "[A list of stations with a rather long title]\n"
                                     "W1\tBoston\t42N\t71W\tUTC-5\nK2\tNew York\t40N\t74W\tUTC-5\n"));
    auto *combo = qobject_cast<DirectoryList *>(w.list(1));
    QVERIFY(combo && combo->columns());
    combo->setFocus();
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    const QFontMetrics metrics(view->font());
    const QModelIndex titleIndex = view->model()->index(0, 0);
    const QString title = titleIndex.data().toString();
    QVERIFY2(!title.contains(u'\t') && title.contains(QStringLiteral("rather long title")), qPrintable(title));
    const QModelIndex rowIndex = view->model()->index(1, 0);
    const QVector<QRect> fields = combo->columns()->field_rects(view->visualRect(rowIndex), rowIndex.data().toString());
    QCOMPARE(fields[0].width(), qMax(metrics.horizontalAdvance(QStringLiteral("W1")),
                                     metrics.horizontalAdvance(QStringLiteral("K2"))));
    const QVector<QRect> titleRect = combo->columns()->field_rects(view->visualRect(titleIndex), title);
    QCOMPARE(titleRect.size(), 1);
    QVERIFY(titleRect[0].width() >= metrics.horizontalAdvance(title));
    // The drop-down is still wide enough for the title.
    QVERIFY(combo->columns()->row_width() >= metrics.horizontalAdvance(title));
    QVERIFY(view->viewport()->width() >= combo->columns()->row_width());
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(!view->isVisible());
}

void TestDirectoryWindow::closed_box_elides_a_long_row_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("whole");  // the row's prefix and name
    QTest::addColumn<bool>("elided");
    QTest::newRow("long name") << QByteArray("W1\tMassachusetts and Rhode Island and Connecticut\t42N\t71W")
                               << "W1  Massachusetts and Rhode Island and Connecticut" << true;
    QTest::newRow("short name") << QByteArray("W1\tBoston\t42N\t71W") << "W1  Boston" << false;
}

void TestDirectoryWindow::closed_box_elides_a_long_row()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, whole);
    QFETCH(bool, elided);
    Window w;
    w.open();
    w.choose(1, w.file("one.txt", "[One]\n" + row + "\n"));
    auto *combo = qobject_cast<DirectoryList *>(w.list(1));
    QVERIFY(combo);
    w.pick(1, QString::fromLatin1(row));
    QCOMPARE(DirectoryList::closed_text(combo->currentText()), whole);
    const QString painted = combo->painted_text();
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = false;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    QVERIFY(combo->fontMetrics().horizontalAdvance(painted) <= field.width());
    if (elided) {
        QVERIFY2(painted.endsWith(QChar(0x2026)), qPrintable(painted));
        QVERIFY(whole.startsWith(painted.chopped(1)));
    } else {
        QCOMPARE(painted, whole);
    }
    // The box's own text stays the whole row.
    QCOMPARE(combo->currentText(), QString::fromLatin1(row));
}

void TestDirectoryWindow::markup_in_a_list_is_shown_as_text()
{
    Window w;
    w.open();
    w.choose(1, w.file("markup.txt", "[<b>Bold</b> & co]\nX\t<img src=x>\t10N\t20E\n"));
    QLabel *title = list_title(w.window.get(), 1);
    QCOMPARE(title->text(), QStringLiteral("<b>Bold</b> & co"));
    QCOMPARE(title->textFormat(), Qt::PlainText);
    QCOMPARE(w.menu_item(1)->text(), QStringLiteral("<b>Bold</b> && co"));
    w.pick(1, QStringLiteral("X\t<img src=x>\t10N\t20E"));
    QCOMPARE(w.list(1)->toolTip(),
             QStringLiteral("<p style='white-space:pre'>X\t&lt;img src=x&gt;\t10N\t20E</p>"));
}

void TestDirectoryWindow::oversized_file_is_refused()
{
    Window w;
    w.open();
    // Sparse: the size is there without the bytes.
    QFile big(w.path(QStringLiteral("video.mkv")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(kListFileLimit + 1));
    big.close();
    w.choose(1, big.fileName());
    QCOMPARE(w.platform.messages.size(), 1);
    QCOMPARE(w.platform.messages[0].text, QStringLiteral("Can't open file ERR:27"));
    QCOMPARE(w.window->state().lists.paths[1], QString());
}

void TestDirectoryWindow::unbounded_files_are_refused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("bytes");  // written to the path when not empty

    // Reports a size of 0 and reads on for gigabytes.
    QTest::newRow("size says 0") << QStringLiteral("/proc/self/pagemap") << QByteArray();
    QTest::newRow("more rows than a list holds")
        << QStringLiteral("many.txt") << QByteArray("a\n").repeated(kListRowLimit + 1);
}

void TestDirectoryWindow::unbounded_files_are_refused()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, bytes);

    Window w;
    if (!bytes.isEmpty())
        path = w.file(path, bytes);
    QVERIFY(QFileInfo::exists(path));
    w.open(kConfiguration + "PERSO1_PATHNAME=" + path.toUtf8() + "\r\n");
    QCOMPARE(w.platform.messages.size(), 1);
    QCOMPARE(w.platform.messages[0].text, QStringLiteral("Can't open file ERR:27"));
    QCOMPARE(w.window->state().lists.paths[1], QString());
    QCOMPARE(w.list(1)->count(), 0);

    // Chosen from the menu into a list that holds rows: the rows stay.
    const QString good = w.file(QStringLiteral("good.txt"), "[Good]\nA\ta\n");
    w.choose(2, good);
    QCOMPARE(w.dir()->rows(2), (QStringList{"[Good]", "A\ta"}));
    w.choose(2, path);
    QCOMPARE(w.platform.messages.size(), 2);
    QCOMPARE(w.platform.messages[1].text, QStringLiteral("Can't open file ERR:27"));
    QCOMPARE(w.dir()->rows(2), (QStringList{"[Good]", "A\ta"}));
    QCOMPARE(w.window->state().lists.paths[2], QString());
}

void TestDirectoryWindow::missing_file_at_start_up()
{
    Window w;
    const QString missing = w.path(QStringLiteral("gone.bdx"));
    // The interface language is installed only after the lists are loaded.
    w.open(kConfiguration + "LANGUAGE=FRENCH\r\nPERSO2_PATHNAME=" + missing.toUtf8() + "\r\n");
    QCOMPARE(w.platform.messages.size(), 1);
    QCOMPARE(w.platform.messages[0].text, QStringLiteral("Can't open file ERR:2"));
    QCOMPARE(w.window->state().lists.paths[2], QString());
    QCOMPARE(w.list(2)->count(), 0);
    w.window->close();
    QVERIFY(!w.configuration().contains(QStringLiteral("PERSO2")));
}

// Whatever runs while the box is up (a save from a nested event loop) finds
// the path already forgotten.
void TestDirectoryWindow::path_forgotten_before_the_box()
{
    struct Watching : RecordingPlatform {
        QStringList pathsAtBox;
        Answer message(QWidget *parent, MessageKind kind, const QString &text) override
        {
            if (auto *window = qobject_cast<TForm1 *>(parent))
                pathsAtBox << window->state().lists.paths[2];
            else
                pathsAtBox << QStringLiteral("no main window as parent");
            return RecordingPlatform::message(parent, kind, text);
        }
    };
    QTemporaryDir folder;
    QFile ini(folder.filePath(QStringLiteral("Quarbel.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(kConfiguration + "PERSO2_PATHNAME=" + QFile::encodeName(folder.filePath("gone.bdx")) + "\r\n");
    ini.close();
    Watching platform;
    platform.directory = folder.path();
    TForm1 window(platform, folder.path());
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].text, QStringLiteral("Can't open file ERR:2"));
    QCOMPARE(platform.pathsAtBox, QStringList{QString()});
}

void TestDirectoryWindow::unreadable_file()
{
    if (::geteuid() == 0)
        QSKIP("root reads any file");
    Window w;
    w.open();
    const QString path = w.file("secret.txt", "A\ta\n");
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(::chmod(name.constData(), 0200) == 0);
    w.choose(1, path);
    QCOMPARE(w.platform.messages.size(), 1);
    QCOMPARE(w.platform.messages[0].text, QStringLiteral("Can't open file ERR:13"));
    QCOMPARE(w.window->state().lists.paths[1], QString());
    QCOMPARE(w.list(1)->count(), 0);
    struct stat info;
    QVERIFY(::stat(name.constData(), &info) == 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0200));
}

void TestDirectoryWindow::write_protected_file()
{
    Window w;
    w.open();
    const QString path = w.file("shared.bdx", "[Shared]\nA\ta\n");
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    w.choose(1, path);
    QVERIFY(w.platform.messages.isEmpty());
    QCOMPARE(w.dir()->rows(1), (QStringList{"[Shared]", "A\ta"}));
    QCOMPARE(w.window->state().lists.paths[1], path);
    struct stat info;
    QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0444));
}

void TestDirectoryWindow::empty_file_keeps_rows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no bytes") << QByteArray();
    QTest::newRow("a mark alone") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("NUL first") << QByteArray("\0A\ta\n", 5);
}

void TestDirectoryWindow::empty_file_keeps_rows()
{
    QFETCH(QByteArray, bytes);
    Window w;
    w.open();
    w.choose(1, w.file("good.txt", "[Good]\nA\ta\n"));
    w.choose(1, w.file("empty.txt", bytes));
    QVERIFY(w.platform.messages.isEmpty());
    QCOMPARE(w.dir()->rows(1), (QStringList{"[Good]", "A\ta"}));
    QCOMPARE(w.list(1)->currentIndex(), 0);
    QCOMPARE(w.window->state().lists.paths[1], w.path("empty.txt"));
}

// Random bytes without NUL load as rows (Windows-1252 text); picking them and
// typing afterwards work as ever.
void TestDirectoryWindow::binary_garbage()
{
    QRandomGenerator random(4);
    QByteArray bytes(256 * 1024, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(1 + random.bounded(255));
    int lines = 0;
    for (const QByteArray &piece : QByteArray(bytes).replace("\r\n", "\n").replace('\r', '\n').split('\n'))
        lines += piece.isEmpty() ? 0 : 1;

    Window w;
    w.open();
    w.choose(1, w.file("garbage.bin", bytes));
    QVERIFY(w.platform.messages.isEmpty());
    const QStringList rows = w.dir()->rows(1);
    QCOMPARE(rows.size(), lines);
    for (const QString &row : rows)
        QVERIFY(!row.isEmpty() && !row.contains(u'\n') && !row.contains(u'\r'));

    // Garbage holds "[" at line starts: the first such line names the list.
    QVERIFY(rows[0].startsWith(u'['));

    w.type_into(w.field(1), QStringLiteral("A"));
    w.type_into(w.field(0), QStringLiteral("9N"));
    QCOMPARE(w.find<TEdit>("EditUTC")->text(), QStringLiteral("UTC+5h45"));
    QCOMPARE(w.list(1)->currentIndex(), 0);
}

void TestDirectoryWindow::many_lines()
{
    QByteArray bytes;
    for (int i = 199999; i >= 0; --i)
        bytes += QByteArray("P") + QByteArray::number(i).rightJustified(6, '0')
                 + "\tStation\t10N\t20E\tUTC+" + QByteArray::number(i % 12) + "\r\n";

    Window w;
    w.open();
    w.choose(1, w.file("big.txt", bytes));
    const QStringList rows = w.dir()->rows(1);
    QCOMPARE(rows.size(), 200000);
    QCOMPARE(rows.first(), QStringLiteral("P000000\tStation\t10N\t20E\tUTC+0"));
    QCOMPARE(rows.last(), QStringLiteral("P199999\tStation\t10N\t20E\tUTC+7"));

    w.type_into(w.field(1), QStringLiteral("p123457"));
    QCOMPARE(w.row(1), QStringLiteral("P123457\tStation\t10N\t20E\tUTC+1"));
    QCOMPARE(w.find<TEdit>("EditUTC")->text(), QStringLiteral("UTC+1"));
    w.pick(1, 199998);
    QCOMPARE(w.field(1)->text(), QStringLiteral("P199998"));
}

void TestDirectoryWindow::megabyte_line()
{
    const QByteArray big = "X\tBig\t10N\t20E\t" + QByteArray(1024 * 1024, 'U');
    Window w;
    w.open();
    w.choose(1, w.file("wide.txt", "[Wide]\n" + big + "\nA\ta\n"));
    const QStringList rows = w.dir()->rows(1);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[2], QString::fromLatin1(big));

    w.pick(1, 2);
    QCOMPARE(w.find<TEdit>("EditUTC")->text(), QString(100, u'U'));
    QCOMPARE(w.field(1)->text(), QStringLiteral("X"));
    QCOMPARE(w.find<TEdit>("EditDXLocator")->text(), QStringLiteral("KK00AA"));
    // What the list and its hint show is the start of the row.
    QVERIFY(w.list(1)->currentText().size() <= 256);
    QVERIFY(w.list(1)->toolTip().startsWith(QStringLiteral("X\tBig\t10N\t20E\tUUU")));
    QVERIFY(w.list(1)->toolTip().size() <= 1001);
}

void TestDirectoryWindow::three_lists_found_at_next_start()
{
    Window w;
    w.open();
    const QString one = w.file("one.bdx", "[First]\nA1\tAlpha\t10N\t10E\tUTC+1\n");
    const QString two = w.file("two.txt", "T2\tTwo\t20N\t20E\tUTC+2\nS2\tSecond\t25N\t25E\n");
    const QString three = w.file("three.txt", "[Third]\nC3\tThree\t30N\t30E\tUTC+3\n");
    w.choose(1, one);
    w.choose(2, two);
    w.choose(3, three);
    w.window->close();
    const QString saved = w.configuration();
    QVERIFY(saved.contains(QStringLiteral("PERSO1_PATHNAME=") + one + QStringLiteral("\r\n")));
    QVERIFY(saved.contains(QStringLiteral("PERSO2_PATHNAME=") + two + QStringLiteral("\r\n")));
    QVERIFY(saved.contains(QStringLiteral("PERSO3_PATHNAME=") + three + QStringLiteral("\r\n")));
    w.window.reset();

    // The next start in the same folder.
    RecordingPlatform platform;
    platform.directory = w.folder.path();
    TForm1 again(platform, w.folder.path());
    again.show();
    DirectoryPanel *dir = again.directory_panel();
    QVERIFY(platform.messages.isEmpty());
    QCOMPARE(dir->rows(1), (QStringList{"[First]", "A1\tAlpha\t10N\t10E\tUTC+1"}));
    QCOMPARE(dir->rows(2), (QStringList{"S2\tSecond\t25N\t25E", "T2\tTwo\t20N\t20E\tUTC+2"}));
    QCOMPARE(dir->rows(3), (QStringList{"[Third]", "C3\tThree\t30N\t30E\tUTC+3"}));
    QCOMPARE(list_title(&again, 1)->text(), QStringLiteral("First"));
    QCOMPARE(list_title(&again, 2)->text(), QStringLiteral("LIST 2"));
    QCOMPARE(list_title(&again, 3)->text(), QStringLiteral("Third"));
    QCOMPARE(again.MenuListe3->text(), QStringLiteral("Third"));
    QCOMPARE(directory_list(&again, 1)->currentText(), QStringLiteral("[First]"));
    QCOMPARE(directory_list(&again, 3)->currentText(), QStringLiteral("[Third]"));
    // Without a title the first row shows, not applied.
    QCOMPARE(directory_list(&again, 2)->currentIndex(), 0);
    QCOMPARE(child<TEdit>(&again, "EditDXLocator")->text(), QStringLiteral("locator"));
    QCOMPARE(child<TEdit>(&again, "EditUTC")->text(), QString());
    QCOMPARE(prefix_field(&again, 2)->text(), QString());
    QCOMPARE(again.state().lists.paths[2], two);
}

QTEST_MAIN(TestDirectoryWindow)
#include "tst_directory_window.moc"
