// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as a person would: keys typed into the focused
// field, boxes clicked, menu commands triggered, then fields, the dial, the
// published azimuth and the files on disk read back.

#include "beam/beam_panel.h"
#include "directory/directory_panel.h"
#include "station/converter_dialog.h"
#include "station/dx_panel.h"
#include "station/local_dialog.h"
#include "geodesy/beam.h"
#include "geodesy/numbers.h"
#include "link/link_server.h"
#include "support/harness.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QDir>
#include <QWindow>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace quarbel;

namespace {
const QString kAzimuthTitle = QStringLiteral("azimuth                  ");
const QString kRangeTitle = QStringLiteral("range                    ");

QByteArray local_station_file(const QByteArray &locator)
{
    return "[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=" + locator
           + "\r\nLATTITUDE=N0.000\r\nLONGITUDE=E0.000\r\nUNIT=KM\r\n";
}

QByteArray read_all(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    // A window whose local station is JN18EU (from the settings file).
    void start_in_paris(Harness &h)
    {
        const QByteArray file = local_station_file("JN18EU");
        h.start(&file);
    }
    TEdit *azimuth(Harness &h) { return h.find<TEdit>("EditAzimut"); }
    TEdit *distance(Harness &h) { return h.find<TEdit>("EditDistance"); }
    TEdit *dx_locator(Harness &h) { return h.find<TEdit>("EditDXLocator"); }

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void first_start_shows_the_local_dialog()
    {
        Harness h;
        h.start();
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Quarbel  V1.5.7[DX]"));
        QVERIFY(h.window->init_dialog()->isVisible());
        QCOMPARE(h.find<QLabel>("LabelEtatLocal")->text(), QStringLiteral("Local QRA = not initialized"));
        QCOMPARE(h.find<QLabel>("LabelEtatLocal")->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + u'0');
        QCOMPARE(distance(h)->text(), kRangeTitle);
        QCOMPARE(dx_locator(h)->text(), QStringLiteral("locator"));
        QCOMPARE(h.find<TEdit>("EditDXLattitude")->text(), QStringLiteral("latitude"));
        QCOMPARE(h.find<TEdit>("EditDXLongitude")->text(), QStringLiteral("longitude"));
        QVERIFY(h.find<QCheckBox>("CheckBoxLattitudeNordDX")->isChecked());
        QVERIFY(h.find<QCheckBox>("CheckBoxLongitudeOuestDX")->isChecked());
        QVERIFY(h.window->MenuKm->isChecked());
        QVERIFY(h.window->MenuTimeLocal->isChecked());
        QVERIFY(h.window->MenuEnglish->isChecked());
    }

    void local_station_typed_then_dx_locator_gives_the_beam()
    {
        Harness h;
        h.start();
        TFormInit *dialog = h.window->init_dialog();
        dialog->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == dialog);
        auto *local = dialog->findChild<ChangeEdit *>(QStringLiteral("EditLocalLocator"));
        local->setFocus();
        QTRY_VERIFY(local->hasFocus());
        local->selectAll();
        QTest::keyClicks(local, QStringLiteral("jn18eu"));
        QCOMPARE(local->text(), QStringLiteral("JN18EU"));
        QCOMPARE(h.window->state().local.locator, QStringLiteral("JN18EU"));
        dialog->close();
        QVERIFY(!dialog->isVisible());
        QVERIFY(h.platform.messages.isEmpty());  // a station is set: no question

        h.activate_main();
        QCOMPARE(h.find<QLabel>("LabelEtatLocal")->text(),
                 QStringLiteral("Local QRA = JN18EU / N48.854 / E2.375"));
        // Closing the dialog hands the keyboard to the built-in list, not
        // to the DX locator that the window's first activation focused.
        QCOMPARE(QApplication::focusWidget(), h.find<QWidget>("ComboBoxListDX"));
        h.type_into(dx_locator(h), QStringLiteral("fn42aa"));
        QCOMPARE(dx_locator(h)->text(), QStringLiteral("FN42AA"));
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + QStringLiteral("292.0"));
        QCOMPARE(distance(h)->text(), kRangeTitle + QStringLiteral("5611.5"));
        QCOMPARE(h.window->beam_panel()->published_text(), QStringLiteral("292"));
        QCOMPARE(h.window->beam_panel()->needle(), QPoint(14, 26));
        QCOMPARE(h.find<TEdit>("EditDXLattitude")->text(), QStringLiteral("42.021"));
        QCOMPARE(h.find<TEdit>("EditDXLongitude")->text(), QStringLiteral("71.958"));
        QVERIFY(h.find<QCheckBox>("CheckBoxLongitudeOuestDX")->isChecked());
        QVERIFY(!h.find<QCheckBox>("CheckBoxLongitudeEstDX")->isChecked());
    }

    void long_path_and_unit()
    {
        Harness h;
        start_in_paris(h);
        h.type_into(dx_locator(h), QStringLiteral("FN42AA"));
        auto *lp = h.find<QPushButton>("BitBtnLP");
        QTest::mouseClick(lp, Qt::LeftButton);
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + QStringLiteral("112.0"));
        QCOMPARE(distance(h)->text(), kRangeTitle + QStringLiteral("34391.7"));
        QCOMPARE(lp->text(), QStringLiteral("LP   On"));
        QCOMPARE(azimuth(h)->palette().color(QPalette::Text), QColor(Qt::red));
        QCOMPARE(h.window->beam_panel()->published_text(), QStringLiteral("112"));

        // Recomputing with long path on shows the long path.
        h.type_into(dx_locator(h), QStringLiteral("PM95VQ"));
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + QStringLiteral("213.4"));
        QCOMPARE(distance(h)->text(), kRangeTitle + QStringLiteral("30294.1"));

        QTest::mouseClick(lp, Qt::LeftButton);
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + QStringLiteral("33.4"));
        QCOMPARE(distance(h)->text(), kRangeTitle + QStringLiteral("9709.1"));
        QCOMPARE(lp->text(), QStringLiteral("LP   Off"));

        h.type_into(dx_locator(h), QStringLiteral("FN42AA"));
        h.window->MenuMile->trigger();
        QVERIFY(h.window->MenuMile->isChecked());
        QVERIFY(!h.window->MenuKm->isChecked());
        QCOMPARE(h.find<QLabel>("LabelDistance")->text(), QStringLiteral("QRB = (mile)"));
        QCOMPARE(distance(h)->text(), kRangeTitle + QStringLiteral("3487.6"));
        h.window->MenuMile->trigger();  // already checked: nothing changes
        QVERIFY(h.window->MenuMile->isChecked());
        QCOMPARE(distance(h)->text(), kRangeTitle + QStringLiteral("3487.6"));
        h.window->MenuKm->trigger();
        QCOMPARE(distance(h)->text(), kRangeTitle + QStringLiteral("5611.5"));
    }

    void same_locator_as_local_station()
    {
        Harness h;
        start_in_paris(h);
        h.type_into(dx_locator(h), QStringLiteral("JN18EU"));
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + QStringLiteral("0.0"));
        QCOMPARE(distance(h)->text(), kRangeTitle + QStringLiteral("0.0"));
        QTest::mouseClick(h.find<QPushButton>("BitBtnLP"), Qt::LeftButton);
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + QStringLiteral("180.0"));
        QCOMPARE(distance(h)->text(), kRangeTitle + QStringLiteral("40003.2"));
        h.window->MenuMile->trigger();
        QCOMPARE(distance(h)->text(), kRangeTitle + QStringLiteral("24862.2"));
    }

    void long_path_while_the_azimuth_field_has_the_focus()
    {
        Harness h;
        start_in_paris(h);
        h.type_into(dx_locator(h), QStringLiteral("FN42AA"));
        azimuth(h)->setFocus();
        QTRY_VERIFY(azimuth(h)->hasFocus());
        // A click takes the focus to the button; the picks run the toggle
        // without moving the focus.
        h.window->beam_panel()->BitBtnLPClick();
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + QStringLiteral("112.0"));
        QCOMPARE(distance(h)->text(), kRangeTitle + QStringLiteral("5611.5"));
        // A click converts both and leaves them on the same path.
        QTest::mouseClick(h.find<QPushButton>("BitBtnLP"), Qt::LeftButton);
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + QStringLiteral("292.0"));
        QCOMPARE(distance(h)->text(), kRangeTitle + QStringLiteral("34391.7"));
    }

    void unit_switch_without_a_distance_changes_only_the_label()
    {
        Harness h;
        start_in_paris(h);
        h.window->MenuMile->trigger();
        QCOMPARE(h.find<QLabel>("LabelDistance")->text(), QStringLiteral("QRB = (mile)"));
        QCOMPARE(distance(h)->text(), kRangeTitle);
    }

    void dx_panel_states_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("locator");
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("azimuthValue");
        QTest::addColumn<QString>("distanceValue");

        QTest::newRow("complete locator") << "EditDXLocator" << "IO91WM" << "IO91WM" << "51.521"
                                          << "0.125" << "330.0" << "345.6";
        QTest::newRow("partial locator") << "EditDXLocator" << "JN1" << "JN1" << "latitude"
                                         << "longitude" << "0" << "";
        QTest::newRow("wrong characters are dropped") << "EditDXLocator" << "S1J" << "J" << "latitude"
                                                      << "longitude" << "0" << "";
        QTest::newRow("latitude with the longitude placeholder")
            << "EditDXLattitude" << "45" << "JN05AA" << "45" << "longitude" << "203.7" << "464.6";
        QTest::newRow("other decimal mark repaired")
            << "EditDXLattitude" << "45,5" << "JN05AM" << "45.5" << "longitude" << "206.6" << "413.6";
    }

    void dx_panel_states()
    {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, locator);
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        QFETCH(QString, azimuthValue);
        QFETCH(QString, distanceValue);
        Harness h;
        start_in_paris(h);
        h.type_into(h.find<TEdit>(field.toLatin1().constData()), keys);
        QCOMPARE(dx_locator(h)->text(), locator);
        QCOMPARE(h.find<TEdit>("EditDXLattitude")->text(), latitude);
        QCOMPARE(h.find<TEdit>("EditDXLongitude")->text(), longitude);
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + azimuthValue);
        QCOMPARE(distance(h)->text(), kRangeTitle + distanceValue);
        QCOMPARE(h.find<TEdit>("EditUTC")->text(), QString());
    }

    void emptying_and_shortening_the_locator()
    {
        Harness h;
        start_in_paris(h);
        TEdit *loc = dx_locator(h);
        h.type_into(loc, QStringLiteral("FN42AA"));
        QTest::keyClick(loc, Qt::Key_Backspace);
        QCOMPARE(loc->text(), QStringLiteral("FN42A"));
        QCOMPARE(h.find<TEdit>("EditDXLattitude")->text(), QStringLiteral("latitude"));
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + u'0');
        QCOMPARE(distance(h)->text(), kRangeTitle);
        QVERIFY(h.find<QCheckBox>("CheckBoxLongitudeOuestDX")->isChecked());
        QVERIFY(h.window->state().dx.position.latitude > 42);  // kept

        loc->selectAll();
        QTest::keyClick(loc, Qt::Key_Backspace);
        QCOMPARE(loc->text(), QString());
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle);
        QCOMPARE(distance(h)->text(), kRangeTitle);
        QCOMPARE(h.window->state().dx.position.latitude, 0.0L);
        QCOMPARE(h.window->state().dx.position.longitude, 0.0L);
    }

    void activation_with_a_partial_locator_shows_no_beam()
    {
        Harness h;
        start_in_paris(h);
        h.type_into(dx_locator(h), QStringLiteral("FN42AA"));
        QTest::keyClick(dx_locator(h), Qt::Key_Backspace);
        h.window->converter()->show();
        h.window->converter()->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == h.window->converter());
        // The caption is put back by the activation: proof that it ran.
        h.window->setWindowTitle(QString());
        h.activate_main();
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Quarbel  V1.5.7[DX]"));
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + u'0');
        QCOMPARE(distance(h)->text(), kRangeTitle);
    }

    void latitude_out_of_range_keeps_the_beam()
    {
        Harness h;
        start_in_paris(h);
        h.type_into(dx_locator(h), QStringLiteral("FN42AA"));
        TEdit *lat = h.find<TEdit>("EditDXLattitude");
        h.type_into(lat, QStringLiteral("9"));
        QCOMPARE(dx_locator(h)->text(), QStringLiteral("FJ49AA"));
        const QString azimuthBefore = azimuth(h)->text();
        const QString distanceBefore = distance(h)->text();
        QCOMPARE(azimuthBefore, kAzimuthTitle + QStringLiteral("264.1"));
        QTest::keyClick(lat, '5');
        QCOMPARE(dx_locator(h)->text(), QStringLiteral("locator"));
        QCOMPARE(lat->text(), QStringLiteral("95"));
        QCOMPARE(azimuth(h)->text(), azimuthBefore);
        QCOMPARE(distance(h)->text(), distanceBefore);
        QCOMPARE(h.platform.beeps, 0);
    }

    void hemisphere_click_recomputes()
    {
        Harness h;
        start_in_paris(h);
        h.type_into(h.find<TEdit>("EditDXLattitude"), QStringLiteral("48.854"));
        QCOMPARE(dx_locator(h)->text(), QStringLiteral("JN08AU"));  // longitude 0 W
        h.type_into(h.find<TEdit>("EditDXLongitude"), QStringLiteral("2.375"));
        QCOMPARE(dx_locator(h)->text(), QStringLiteral("IN88TU"));  // still west
        QTest::mouseClick(h.find<QCheckBox>("CheckBoxLongitudeEstDX"), Qt::LeftButton);
        QVERIFY(!h.find<QCheckBox>("CheckBoxLongitudeOuestDX")->isChecked());
        QCOMPARE(dx_locator(h)->text(), QStringLiteral("JN18EU"));
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + QStringLiteral("0.0"));
        QTest::mouseClick(h.find<QCheckBox>("CheckBoxLattitudeSudDX"), Qt::LeftButton);
        QVERIFY(!h.find<QCheckBox>("CheckBoxLattitudeNordDX")->isChecked());
        QCOMPARE(dx_locator(h)->text(), QStringLiteral("JE11ED"));
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + QStringLiteral("180.0"));
        QCOMPARE(distance(h)->text(), kRangeTitle + QStringLiteral("10857.3"));
        // Clicking a checked box moves the hemisphere to its partner.
        QTest::mouseClick(h.find<QCheckBox>("CheckBoxLattitudeSudDX"), Qt::LeftButton);
        QVERIFY(h.find<QCheckBox>("CheckBoxLattitudeNordDX")->isChecked());
        QCOMPARE(dx_locator(h)->text(), QStringLiteral("JN18EU"));
    }

    void refused_degree_characters_beep()
    {
        Harness h;
        start_in_paris(h);
        TEdit *lat = h.find<TEdit>("EditDXLattitude");
        h.type_into(lat, QStringLiteral("45x"));
        QCOMPARE(lat->text(), QStringLiteral("45"));
        QCOMPARE(lat->caret(), 2);
        QCOMPARE(h.platform.beeps, 1);
        QTest::keyClicks(lat, QStringLiteral(".5."));
        QCOMPARE(lat->text(), QStringLiteral("45.5"));
        QCOMPARE(h.platform.beeps, 2);
    }

    void clicking_a_field_selects_its_text()
    {
        Harness h;
        start_in_paris(h);
        TEdit *loc = dx_locator(h);
        QTest::mouseClick(loc, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(loc->selectedText(), QStringLiteral("locator"));
    }

    // A field that shows its placeholder and gets the keyboard back with the
    // window (another window was in front) has the placeholder selected, so
    // the keys typed replace it instead of joining it.
    void placeholder_taken_over_with_the_window_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<QString>("locator");
        QTest::addColumn<QString>("azimuthValue");

        QTest::newRow("locator") << "EditDXLocator" << "locator" << "fn42aa" << "FN42AA" << "FN42AA"
                                 << "292.0";
        QTest::newRow("latitude") << "EditDXLattitude" << "latitude" << "45" << "45" << "JN05AA"
                                  << "203.7";
        QTest::newRow("longitude") << "EditDXLongitude" << "longitude" << "71.958" << "71.958"
                                   << "FJ40AA" << "258.1";
    }

    void placeholder_taken_over_with_the_window()
    {
        QFETCH(QString, field);
        QFETCH(QString, placeholder);
        QFETCH(QString, keys);
        QFETCH(QString, fieldText);
        QFETCH(QString, locator);
        QFETCH(QString, azimuthValue);
        Harness h;
        start_in_paris(h);
        TEdit *edit = h.find<TEdit>(field.toLatin1().constData());
        // Clicked into, then the caret moved: nothing selected any more.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_End);
        QVERIFY(!edit->hasSelectedText());
        // Another window to the front, closed, the main window active again.
        h.window->menuconvert->trigger();
        QTRY_VERIFY(QApplication::activeWindow() == h.window->converter());
        h.window->converter()->close();
        h.activate_main();
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->text(), placeholder);
        QTest::keyClicks(QApplication::focusWidget(), keys);
        QCOMPARE(edit->text(), fieldText);
        QCOMPARE(dx_locator(h)->text(), locator);
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + azimuthValue);
    }

    void manual_azimuth_digits()
    {
        Harness h;
        start_in_paris(h);
        h.type_into(dx_locator(h), QStringLiteral("FN42AA"));
        TEdit *az = azimuth(h);
        az->setFocus();
        QTRY_VERIFY(az->hasFocus());
        az->caret_to_end();
        QTest::keyClick(az, Qt::Key_Backspace);
        QTest::keyClick(az, Qt::Key_Backspace);
        QTest::keyClick(az, Qt::Key_Backspace);
        QTest::keyClick(az, Qt::Key_Backspace);
        QTest::keyClick(az, Qt::Key_Backspace);
        QCOMPARE(az->text(), kAzimuthTitle);
        QCOMPARE(h.window->state().beam.azimuth, h.window->state().beam.azimuth);
        const QStringList published{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123")};
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(az, char('1' + i));
            QCOMPARE(az->text(), kAzimuthTitle + published[i]);
            QCOMPARE(h.window->beam_panel()->published_text(), published[i]);
            QCOMPARE(h.window->state().beam.azimuth, published[i].toInt() * 1.0L);
        }
        QCOMPARE(dx_locator(h)->text(), QStringLiteral("locator"));
        QCOMPARE(h.find<TEdit>("EditDXLattitude")->text(), QStringLiteral("latitude"));
        QCOMPARE(h.find<TEdit>("EditDXLongitude")->text(), QStringLiteral("longitude"));
        QCOMPARE(distance(h)->text(), kRangeTitle);
        QCOMPARE(h.window->beam_panel()->needle(), QPoint(52, 46));  // 123 degrees

        // A fraction stays while its rounded value is the up-down position.
        QTest::keyClicks(az, QStringLiteral(".2"));
        QCOMPARE(az->text(), kAzimuthTitle + QStringLiteral("123.2"));
        QCOMPARE(h.window->state().beam.azimuth, 123.2L);
        QCOMPARE(h.window->beam_panel()->published_text(), QStringLiteral("123"));
        QTest::keyClick(az, Qt::Key_Backspace);
        QTest::keyClick(az, '7');
        QCOMPARE(az->text(), kAzimuthTitle + QStringLiteral("124"));
        QCOMPARE(h.window->state().beam.azimuth, 124.0L);
        QCOMPARE(h.platform.beeps, 0);
    }

    // A position the fields no longer show is not used for a beam: behind a
    // placeholder stands 0, as at start.
    void placeholders_hide_the_former_station_data()
    {
        QTest::addColumn<bool>("manualAzimuth");  // false: a partial locator
        QTest::newRow("azimuth typed by hand") << true;
        QTest::newRow("locator cut short") << false;
    }
    void placeholders_hide_the_former_station()
    {
        QFETCH(bool, manualAzimuth);
        Harness h;
        start_in_paris(h);
        h.type_into(dx_locator(h), QStringLiteral("PM95VQ"));
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + QStringLiteral("33.4"));
        if (manualAzimuth) {
            h.type_into(azimuth(h), QStringLiteral("1"));
            QCOMPARE(azimuth(h)->text(), kAzimuthTitle + u'1');
        } else {
            QTest::keyClick(dx_locator(h), Qt::Key_Backspace);
            QCOMPARE(dx_locator(h)->text(), QStringLiteral("PM95V"));
        }
        QCOMPARE(h.find<TEdit>("EditDXLattitude")->text(), QStringLiteral("latitude"));
        QCOMPARE(h.find<TEdit>("EditDXLongitude")->text(), QStringLiteral("longitude"));
        QVERIFY(h.find<QCheckBox>("CheckBoxLongitudeEstDX")->isChecked());

        QTest::mouseClick(h.find<QCheckBox>("CheckBoxLongitudeEstDX"), Qt::LeftButton);
        QVERIFY(h.find<QCheckBox>("CheckBoxLongitudeOuestDX")->isChecked());
        QCOMPARE(dx_locator(h)->text(), QStringLiteral("JJ00AA"));
        QCOMPARE(azimuth(h)->text(),
                 kAzimuthTitle
                     + format_fixed(great_circle_beam(h.window->state().local.position,
                                                      Coordinates{0, true, 0, false})
                                        .azimuth,
                                    1, u'.'));
    }

    void manual_azimuth_refusals_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");
        QTest::newRow("comma becomes a point") << "en_US" << "12," << "12." << 0;
        QTest::newRow("point becomes a comma") << "fr_FR" << "12." << "12," << 0;
        QTest::newRow("letter removed") << "en_US" << "12a" << "12" << 1;
        QTest::newRow("minus removed") << "en_US" << "-5" << "5" << 1;
        QTest::newRow("360 refused") << "en_US" << "360" << "36" << 1;
        QTest::newRow("second separator removed") << "en_US" << "1.2.3" << "1.23" << 1;
    }

    void manual_azimuth_refusals()
    {
        QFETCH(QString, locale);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        QLocale::setDefault(QLocale(locale));
        Harness h;
        start_in_paris(h);
        TEdit *az = azimuth(h);
        az->setFocus();
        QTRY_VERIFY(az->hasFocus());
        az->caret_to_end();
        QTest::keyClick(az, Qt::Key_Backspace);  // the 0 of start-up
        QTest::keyClicks(az, keys);
        QCOMPARE(az->text(), kAzimuthTitle + shown);
        QCOMPARE(h.platform.beeps, beeps);
    }

    // Edits other than one typed character (pastes, deletions, a replaced
    // selection) that do not read are taken back whole.
    void manual_azimuth_edits_taken_back_whole_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("published");
        QTest::addColumn<int>("beeps");
        QTest::newRow("paste of letters at the end") << "end" << "abc" << "12" << "12" << 1;
        QTest::newRow("paste making 360 or more") << "end" << "999" << "12" << "12" << 1;
        QTest::newRow("paste before the title") << "start" << "7777" << "12" << "12" << 1;
        QTest::newRow("Delete inside the title") << "delete" << "" << "12" << "12" << 1;
        QTest::newRow("other decimal mark typed inside the title") << "title," << "" << "12" << "12" << 1;
        QTest::newRow("whole text replaced by letters") << "all" << "xyz" << "12" << "12" << 1;
        QTest::newRow("whole text replaced by a number") << "all" << "45" << "45" << "45" << 0;
        QTest::newRow("digits pasted at the end") << "end" << "5" << "125" << "125" << 0;
    }

    void manual_azimuth_edits_taken_back_whole()
    {
        QFETCH(QString, action);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(QString, published);
        QFETCH(int, beeps);
        Harness h;
        start_in_paris(h);
        TEdit *az = azimuth(h);
        h.activate_main();
        az->setFocus();
        QTRY_VERIFY(az->hasFocus());
        az->caret_to_end();
        QTest::keyClick(az, Qt::Key_Backspace);  // the 0 of start-up
        QTest::keyClicks(az, QStringLiteral("12"));
        QCOMPARE(az->text(), kAzimuthTitle + QStringLiteral("12"));
        QCOMPARE(h.platform.beeps, 0);

        QGuiApplication::clipboard()->setText(pasted);
        if (action == u"start")
            az->set_caret(0);
        else if (action == u"all")
            az->selectAll();
        if (action == u"delete") {
            az->set_caret(3);
            QTest::keyClick(az, Qt::Key_Delete);
        } else if (action == u"title,") {
            az->set_caret(10);
            QTest::keyClick(az, ',');
        } else {
            QTest::keyClick(az, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(az->text(), kAzimuthTitle + shown);
        QCOMPARE(h.window->beam_panel()->published_text(), published);
        QCOMPARE(h.platform.beeps, beeps);
    }

    void up_down_wraps()
    {
        Harness h;
        start_in_paris(h);
        auto *updown = h.find<UpDown>("UpDownAzimut");
        TEdit *az = azimuth(h);
        h.activate_main();
        QTest::mouseClick(updown->findChild<QToolButton *>(QStringLiteral("UpDownDown")), Qt::LeftButton);
        QCOMPARE(az->text(), kAzimuthTitle + QStringLiteral("359"));
        QCOMPARE(h.window->beam_panel()->published_text(), QStringLiteral("359"));
        QCOMPARE(h.window->state().beam.azimuth, 359.0L);
        QVERIFY(az->hasFocus());
        QCOMPARE(h.window->beam_panel()->needle(), QPoint(34, 12));
        QTest::mouseClick(updown->findChild<QToolButton *>(QStringLiteral("UpDownUp")), Qt::LeftButton);
        QCOMPARE(az->text(), kAzimuthTitle + QStringLiteral("0"));
        QCOMPARE(h.window->beam_panel()->published_text(), QStringLiteral("0"));
        QTest::keyClick(az, Qt::Key_Up);
        QCOMPARE(az->text(), kAzimuthTitle + QStringLiteral("1"));
        QCOMPARE(h.window->state().beam.azimuth, 1.0L);
    }

    void dial_needle_end_points_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QPoint>("end");
        QTest::newRow("0") << "0" << QPoint(34, 12);
        QTest::newRow("45") << "45" << QPoint(50, 18);
        QTest::newRow("90") << "90" << QPoint(56, 34);
        QTest::newRow("135") << "135" << QPoint(50, 50);
        QTest::newRow("180") << "180" << QPoint(34, 56);
        QTest::newRow("270") << "270" << QPoint(12, 34);
        QTest::newRow("30") << "30" << QPoint(45, 15);
    }

    void dial_needle_end_points()
    {
        QFETCH(QString, value);
        QFETCH(QPoint, end);
        Harness h;
        start_in_paris(h);
        TEdit *az = azimuth(h);
        az->setFocus();
        QTRY_VERIFY(az->hasFocus());
        az->caret_to_end();
        QTest::keyClick(az, Qt::Key_Backspace);
        QTest::keyClicks(az, value);
        QCOMPARE(h.window->beam_panel()->needle(), end);
        // The needle is red on the card, from the centre towards its end.
        const QImage &card = h.window->beam_panel()->canvas();
        const QPoint middle = (QPoint(34, 34) + end) / 2;
        bool red = false;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                red = red || QColor(card.pixel(middle + QPoint(dx, dy))) == QColor(Qt::red);
        QVERIFY2(red, "no needle half-way to its end");
    }

    void converter_opens_from_button_and_menu()
    {
        Harness h;
        start_in_paris(h);
        QVERIFY(!h.window->converter()->isVisible());
        QTest::mouseClick(h.find<QPushButton>("BitBtnConv"), Qt::LeftButton);
        QVERIFY(h.window->converter()->isVisible());
        h.window->converter()->close();
        QVERIFY(!h.window->converter()->isVisible());
        h.window->menuconvert->trigger();
        QVERIFY(h.window->converter()->isVisible());
    }

    void converter_speaks_the_language_whenever_it_opens_data()
    {
        QTest::addColumn<bool>("openedBefore");  // opened once before the change
        QTest::newRow("first opened after the change") << false;
        QTest::newRow("opened before the change") << true;
    }

    void converter_speaks_the_language_whenever_it_opens()
    {
        QFETCH(bool, openedBefore);
        Harness h;
        start_in_paris(h);
        QVERIFY(h.window->MenuEnglish->isChecked());
        auto *button = h.find<QPushButton>("BitBtnConv");
        if (openedBefore) {
            QTest::mouseClick(button, Qt::LeftButton);
            auto *conv = h.window->findChild<TFormConv *>(QStringLiteral("TFormConv"));
            QVERIFY(conv && conv->isVisible());
            QCOMPARE(conv->windowTitle(), QStringLiteral("Convert Deg/Min/Sec => Decimal"));
            conv->close();
        }
        h.window->MenuFrancais->trigger();
        QVERIFY(h.window->MenuFrancais->isChecked());
        QTest::mouseClick(button, Qt::LeftButton);
        auto *conv = h.window->findChild<TFormConv *>(QStringLiteral("TFormConv"));
        QVERIFY(conv && conv->isVisible());
        QCOMPARE(conv->windowTitle(), QStringLiteral("Convertir Deg/Min/Sec => Decimal"));
    }

    void close_writes_the_settings_and_a_restart_reads_them()
    {
        Harness h;
        const QByteArray list = "FO/A\tAustral Is(Oc)\t23S\t150W\tUTC-10\r\n";
        h.write_file(QStringLiteral("islands.txt"), list);
        const QByteArray start = "QRA_LOCATOR=JN18EU\r\nPIVOTRAKPATH=/opt/rotator/run\r\nPERSO1_PATHNAME="
                                 + h.path(QStringLiteral("islands.txt")).toUtf8() + "\r\n";
        h.start(&start);
        h.window->MenuMile->trigger();
        h.window->MenuTimeUTC->trigger();
        QVERIFY(h.window->close());
        const QString ini = h.path(QStringLiteral("Quarbel.ini"));
        QCOMPARE(read_all(ini), "[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
                                "LATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\nPIVOTRAKPATH=/opt/rotator/run\r\n"
                                "PERSO1_PATHNAME="
                                    + h.path(QStringLiteral("islands.txt")).toUtf8()
                                    + "\r\nUNIT=MILE\r\nUTC=Y\r\n");
        QVERIFY(!(QFile::permissions(ini) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
        QVERIFY(!QFile::exists(h.path(QStringLiteral("Quarbel.~in"))));

        TForm1 again(h.platform, h.folder.path());
        again.show();
        again.activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == &again);
        QCOMPARE(again.findChild<QLabel *>(QStringLiteral("LabelEtatLocal"))->text(),
                 QStringLiteral("Local QRA = JN18EU / N48.854 / E2.375"));
        QVERIFY(again.MenuMile->isChecked());
        QVERIFY(again.MenuTimeUTC->isChecked());
        QCOMPARE(again.findChild<QLabel *>(QStringLiteral("LabelZ"))->text(), QStringLiteral("Z"));
        QVERIFY(!again.init_dialog()->isVisible());
        // A station is known: the directory list has the keyboard.
        QCOMPARE(again.focusWidget(), again.findChild<QWidget *>(QStringLiteral("ComboBoxListDX")));
        QVERIFY(again.close());  // the read-only file is replaced normally
        QCOMPARE(read_all(ini).count("UNIT=MILE"), 1);
    }

    void western_station_from_its_locator_is_saved_signed()
    {
        Harness h;
        const QByteArray file = local_station_file("FN20XR");
        h.start(&file);
        QCOMPARE(h.find<QLabel>("LabelEtatLocal")->text(),
                 QStringLiteral("Local QRA = FN20XR / N40.729 / E-74.042"));
        QVERIFY(h.window->close());
        const QByteArray saved = read_all(h.path(QStringLiteral("Quarbel.ini")));
        QVERIFY2(saved.contains("\r\nLATTITUDE=N40.729\r\nLONGITUDE=E-74.042\r\n"), saved.constData());
    }

    // With a six-character locator the position comes from the locator,
    // whatever hemispheres the stored lines give.
    void six_character_locator_decides_over_the_letters_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::newRow("as the dialog writes a western station")
            << QByteArray("LATTITUDE=N40.729\r\nLONGITUDE=W74.042\r\n");
        QTest::newRow("south and west") << QByteArray("LATTITUDE=S40.729\r\nLONGITUDE=W74.042\r\n");
        QTest::newRow("as start-up writes it") << QByteArray("LATTITUDE=N40.729\r\nLONGITUDE=E-74.042\r\n");
    }
    void six_character_locator_decides_over_the_letters()
    {
        QFETCH(QByteArray, lines);
        Harness h;
        const QByteArray file = "[QUARBEL V1.5.7 DX]\r\nQRA_LOCATOR=FN20XR\r\n" + lines;
        h.start(&file);
        QCOMPARE(h.find<QLabel>("LabelEtatLocal")->text(),
                 QStringLiteral("Local QRA = FN20XR / N40.729 / E-74.042"));
        h.type_into(dx_locator(h), QStringLiteral("JN18EU"));
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + QStringLiteral("53.7"));
    }

    void refused_settings_file_is_said_and_kept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("keptAs");  // empty: nothing kept
        QTest::newRow("too large") << "large" << "it is larger than 1024 KiB" << "Quarbel.ini.bak";
        QTest::newRow("too large, a backup already there")
            << "large with backup" << "it is larger than 1024 KiB" << "Quarbel.ini.bak.1";
        QTest::newRow("a pipe") << "fifo" << "it is not a regular file" << "";
        QTest::newRow("a link to itself") << "loop" << "it is a symbolic link that leads back to itself" << "";
    }
    void refused_settings_file_is_said_and_kept()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        QFETCH(QString, keptAs);
        Harness h;
        const QString ini = h.path(QStringLiteral("Quarbel.ini"));
        const QByteArray large = "QRA_LOCATOR=JN18EU\r\n" + QByteArray(1024 * 1024, 'x');
        if (kind.startsWith(u"large"))
            h.write_file(QStringLiteral("Quarbel.ini"), large);
        if (kind == u"large with backup")
            h.write_file(QStringLiteral("Quarbel.ini.bak"), "older\r\n");
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
        if (kind == u"loop")
            QCOMPARE(::symlink("Quarbel.ini", QFile::encodeName(ini).constData()), 0);

        h.start();
        QCOMPARE(h.platform.messages.size(), 1);
        QCOMPARE(h.platform.messages[0].kind, Platform::MessageKind::Plain);
        QString expected = QStringLiteral("The settings file %1 was not read: %2.\n"
                                          "Quarbel starts with its default settings")
                               .arg(ini, why);
        expected += keptAs.isEmpty()
                        ? QStringLiteral(".")
                        : QStringLiteral(" and keeps that file as %1 when it saves them.").arg(keptAs);
        QCOMPARE(h.platform.messages[0].text, expected);
        QCOMPARE(h.window->state().local.locator, QString());

        QVERIFY(h.window->close());
        QCOMPARE(h.platform.messages.size(), 1);
        QVERIFY(read_all(ini).startsWith("[QUARBEL V1.5.7 DX]\r\n"));
        if (!keptAs.isEmpty())
            QCOMPARE(read_all(h.path(keptAs)), large);
        if (kind == u"large with backup")
            QCOMPARE(read_all(h.path(QStringLiteral("Quarbel.ini.bak"))), QByteArray("older\r\n"));
        if (keptAs.isEmpty())
            QVERIFY(!QFileInfo::exists(h.path(QStringLiteral("Quarbel.ini.bak"))));
    }

    // Both conversion buttons carry the whole caption, as tools that read the
    // window see it; the narrow buttons paint its "?" alone.
    void conversion_buttons_captions()
    {
        Harness h;
        start_in_paris(h);
        QPushButton *dx = h.find<QPushButton>("BitBtnConv");
        auto *dialog = h.window->init_dialog()->findChild<QPushButton *>(QStringLiteral("BitBtnConv"));
        QVERIFY(dialog);
        QVERIFY(dx != dialog);
        QCOMPARE(dx->text(), QStringLiteral("?    Conversion"));
        QCOMPARE(dialog->text(), QStringLiteral("?    Conversion"));
        QCOMPARE(dx->toolTip(), QStringLiteral("Conversion"));
        QCOMPARE(dx->size(), QSize(19, 21));
    }

    void first_run_file()
    {
        Harness h;
        h.start(nullptr, false);
        QVERIFY(h.window->close());
        QCOMPARE(read_all(h.path(QStringLiteral("Quarbel.ini"))),
                 QByteArray("[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=\r\n"
                            "LATTITUDE=N0.000\r\nLONGITUDE=E0.000\r\nUNIT=KM\r\n"));
    }

    void bad_latitude_leaves_the_station_unset()
    {
        Harness h;
        const QByteArray file = "QRA_LOCATOR=JN18EU\r\nLATTITUDE=Nabc\r\n";
        h.start(&file);
        QCOMPARE(h.platform.beeps, 1);
        QCOMPARE(h.window->state().local.locator, QString());
        QVERIFY(h.window->init_dialog()->isVisible());
        QCOMPARE(h.find<QLabel>("LabelEtatLocal")->text(), QStringLiteral("Local QRA = not initialized"));
    }

    // Degrees beyond any place, from the file or pasted into the dialog,
    // reach neither the status line nor the saved file.
    void huge_degrees_stay_out_of_the_settings()
    {
        Harness h;
        const QByteArray file =
            "[QUARBEL V1.5.7 DX]\r\nQRA_LOCATOR=JN18\r\nLATTITUDE=N1e200\r\nLONGITUDE=E2.375\r\n";
        h.start(&file);
        QCOMPARE(h.platform.beeps, 1);
        QCOMPARE(h.window->state().local.locator, QString());
        QCOMPARE(h.find<QLabel>("LabelEtatLocal")->text(), QStringLiteral("Local QRA = not initialized"));

        // A station typed, then a huge latitude pasted over its latitude.
        TFormInit *dialog = h.window->init_dialog();
        QVERIFY(dialog->isVisible());
        dialog->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == dialog);
        auto *local = dialog->findChild<ChangeEdit *>(QStringLiteral("EditLocalLocator"));
        local->setFocus();
        QTRY_VERIFY(local->hasFocus());
        QTest::keyClicks(local, QStringLiteral("JN18EU"));
        auto *latitude = dialog->findChild<ChangeEdit *>(QStringLiteral("EditLocalLattitude"));
        latitude->setFocus();
        QTRY_VERIFY(latitude->hasFocus());
        latitude->selectAll();
        latitude->insert(QStringLiteral("1e200"));
        QCOMPARE(latitude->text(), QStringLiteral("1e200"));
        QCOMPARE(h.window->state().local.locator, QStringLiteral("JN18EU"));
        dialog->close();
        h.activate_main();
        QCOMPARE(h.find<QLabel>("LabelEtatLocal")->text(),
                 QStringLiteral("Local QRA = JN18EU / N48.854 / E2.375"));
        QVERIFY(h.window->close());
        const QByteArray saved = read_all(h.path(QStringLiteral("Quarbel.ini")));
        QVERIFY2(saved.contains("\r\nQRA_LOCATOR=JN18EU\r\nLATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\n"),
                 saved.constData());
    }

    void save_failure_keeps_the_previous_file()
    {
        Harness h;
        const QByteArray file = local_station_file("JN18EU");
        h.start(&file);
        // Something that is no file sits where the temporary file goes.
        QVERIFY(QDir(h.folder.path()).mkpath(QStringLiteral("Quarbel.~in/keep")));
        QVERIFY(h.window->close());
        QCOMPARE(h.platform.messages.size(), 1);
        QCOMPARE(h.platform.messages[0].kind, Platform::MessageKind::Error);
        QCOMPARE(h.platform.messages[0].text, QStringLiteral("Can't create Quarbel.ini"));
        QCOMPARE(read_all(h.path(QStringLiteral("Quarbel.ini"))), file);
    }

    void unusable_configuration_starts_with_defaults_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("a folder") << 0;
        QTest::newRow("binary garbage") << 1;
        QTest::newRow("50 MB of text") << 2;
    }

    void unusable_configuration_starts_with_defaults()
    {
        QFETCH(int, kind);
        Harness h;
        const QString ini = h.path(QStringLiteral("Quarbel.ini"));
        if (kind == 0) {
            QVERIFY(QDir(h.folder.path()).mkdir(QStringLiteral("Quarbel.ini")));
        } else if (kind == 1) {
            QByteArray garbage;
            quint32 x = 12345;
            for (int i = 0; i < 100000; ++i) {
                x = x * 1103515245u + 12345u;
                garbage.append(char(x >> 24));
            }
            h.write_file(QStringLiteral("Quarbel.ini"), garbage);
        } else {
            QByteArray line(99, 'x');
            line.append('\n');
            h.write_file(QStringLiteral("Quarbel.ini"), line.repeated(500000));
        }
        h.start();
        QCOMPARE(h.window->state().local.locator, QString());
        QVERIFY(h.window->MenuKm->isChecked());
        QVERIFY(h.window->init_dialog()->isVisible());
        QCOMPARE(azimuth(h)->text(), kAzimuthTitle + u'0');
    }

    void french_interface_keeps_the_values_and_is_saved()
    {
        Harness h;
        start_in_paris(h);
        h.type_into(dx_locator(h), QStringLiteral("FN42AA"));
        h.window->MenuFrancais->trigger();
        const QString frenchAzimuth = QStringLiteral("azimut") + QString(19, u' ');
        const QString frenchRange = QStringLiteral("distance") + QString(17, u' ');
        QCOMPARE(azimuth(h)->text(), frenchAzimuth + QStringLiteral("292.0"));
        QCOMPARE(distance(h)->text(), frenchRange + QStringLiteral("5611.5"));
        QCOMPARE(h.find<QLabel>("LabelEtatLocal")->text(),
                 QStringLiteral("QRA local = JN18EU / N48.854 / E2.375"));
        QCOMPARE(h.window->MenuQuitter->text(), QStringLiteral("&Quitter"));
        QCOMPARE(h.find<QCheckBox>("CheckBoxLattitudeSudDX")->text(),
                 QStringLiteral("S        latitude sud"));
        // Typing on in the azimuth field works under the French title.
        TEdit *az = azimuth(h);
        az->setFocus();
        QTRY_VERIFY(az->hasFocus());
        az->caret_to_end();
        QTest::keyClick(az, Qt::Key_Backspace);
        QTest::keyClick(az, Qt::Key_Backspace);
        QCOMPARE(az->text(), frenchAzimuth + QStringLiteral("292"));
        QCOMPARE(h.window->beam_panel()->published_text(), QStringLiteral("292"));
        QVERIFY(h.window->close());
        QVERIFY(read_all(h.path(QStringLiteral("Quarbel.ini"))).contains("\r\nLANGUAGE=FRENCH\r\n"));

        TForm1 again(h.platform, h.folder.path());
        again.show();
        again.activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == &again);
        QCOMPARE(again.MenuQuitter->text(), QStringLiteral("&Quitter"));
        QVERIFY(again.MenuFrancais->isChecked());
        QCOMPARE(again.findChild<TEdit *>(QStringLiteral("EditAzimut"))->text(),
                 frenchAzimuth + u'0');
    }

    void french_without_a_local_station()
    {
        Harness h;
        h.start();
        h.window->MenuFrancais->trigger();
        QCOMPARE(h.find<QLabel>("LabelEtatLocal")->text(), QString::fromUtf8("QRA local = non initialisé"));
        QCOMPARE(h.find<QLabel>("LabelEtatLocal")->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(distance(h)->text(), QStringLiteral("distance") + QString(17, u' '));
        h.window->init_dialog()->close();
        QCOMPARE(h.platform.messages.size(), 1);
        QCOMPARE(h.platform.messages[0].text,
                 QStringLiteral("Votre locator est incorrect ! Voulez-vous vraiment fermer ?"));
    }

    // The keys go to the DXCC list at start; the style shows it there as
    // after a Tab, and the start button shows its focus inside its face,
    // where its purple frame does not swallow it. The order is unchanged.
    void keyboard_focus_shows_from_the_start()
    {
        Harness h;
        start_in_paris(h);
        auto *dxcc = h.find<QComboBox>("ComboBoxListDX");
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dxcc));
        QVERIFY(h.window->testAttribute(Qt::WA_KeyboardFocusChange));
        const QImage focused = dxcc->grab().toImage();

        auto *button = h.find<QPushButton>("BitBtnPivotrak");
        button->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(button->hasFocus());
        QVERIFY(dxcc->grab().toImage() != focused);  // the list no longer shows it
        const QImage ring = button->grab().toImage();
        const QColor highlight = button->palette().color(QPalette::Highlight);
        // The ring runs 3 to 5 px in from the edge, all round.
        const int mid = button->height() / 2;
        for (const QPoint at : {QPoint(4, mid), QPoint(button->width() - 5, mid), QPoint(button->width() / 2, 4),
                                QPoint(button->width() / 2, button->height() - 5)})
            QCOMPARE(ring.pixelColor(at * ring.devicePixelRatio()), highlight);

        dxcc->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(dxcc->hasFocus());
        QVERIFY(button->grab().toImage().pixelColor(QPoint(4, mid) * ring.devicePixelRatio()) != highlight);
        QCOMPARE(dxcc->grab().toImage(), focused);
    }

    void qt_dialogs_follow_the_language()
    {
        // Qt's own translations, which the set-up installs.
        const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        QVERIFY2(QFile::exists(QDir(translations).filePath(QStringLiteral("qtbase_fr.qm"))),
                 qPrintable(translations));
        auto buttons = [] {
            QMessageBox box(QMessageBox::Question, QString(), QString(),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            return QStringList{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
                               box.button(QMessageBox::Cancel)->text()};
        };
        const QStringList english{QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel")};
        const QStringList french{QStringLiteral("&Oui"), QStringLiteral("&Non"), QStringLiteral("Annuler")};
        {
            Harness h;
            start_in_paris(h);
            QCOMPARE(buttons(), english);
            h.window->MenuFrancais->trigger();
            QCOMPARE(buttons(), french);
            h.window->MenuEnglish->trigger();
            QCOMPARE(buttons(), english);
            h.window->MenuFrancais->trigger();
            QCOMPARE(buttons(), french);
        }
        // The window gone, its translation goes with it.
        QCOMPARE(buttons(), english);
        // Started in French from the settings.
        Harness h;
        QByteArray file = local_station_file("JN18EU");
        file.replace("LANGUAGE=ENGLISH", "LANGUAGE=FRENCH");
        h.start(&file);
        QCOMPARE(buttons(), french);
    }

    void dialogs_open_over_the_main_window_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Init") << "MenuInit";
        QTest::newRow("converter") << "menuconvert";
        QTest::newRow("About") << "MenuAPropos";
    }
    void dialogs_open_over_the_main_window()
    {
        QFETCH(QString, command);
        Harness h;
        start_in_paris(h);
        QWidget *main = h.window.get();
        // The main window keeps the size of its content, with no maximise button.
        QCOMPARE(main->minimumSize(), main->size());
        QCOMPARE(main->maximumSize(), main->size());
        QVERIFY(!(main->windowFlags() & Qt::WindowMaximizeButtonHint));

        QAction *action = main->findChild<QAction *>(command);
        QVERIFY(action);
        action->trigger();
        QWidget *dialog = QApplication::activeWindow();
        QTRY_VERIFY((dialog = QApplication::activeWindow()) != main && dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowHandle()->transientParent(), main->windowHandle());
        const QPoint offset = dialog->frameGeometry().center() - main->frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));

        // Moved by the user, closed, opened again: where it was left.
        const QPoint moved = dialog->pos() + QPoint(37, 23);
        dialog->move(moved);
        QVERIFY(dialog->close());
        QVERIFY(!dialog->isVisible());
        h.activate_main();
        main->move(main->pos() + QPoint(5, 5));
        action->trigger();
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        QCOMPARE(dialog->pos(), moved);

        // Left partly off the screen: it comes back wholly inside.
        const QRect area = dialog->screen()->availableGeometry();
        dialog->move(area.right() - dialog->frameGeometry().width() / 2, area.top() - 40);
        QVERIFY(dialog->close());
        h.activate_main();
        action->trigger();
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        QVERIFY2(area.contains(dialog->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2").arg(dialog->frameGeometry().x()).arg(dialog->frameGeometry().y())));

        // Minimised, it comes back with the command.
        dialog->showMinimized();
        QTRY_VERIFY(dialog->isMinimized());
        h.activate_main();
        action->trigger();
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        QVERIFY(!dialog->isMinimized());
    }

    void init_opens_on_the_selected_locator()
    {
        Harness h;
        start_in_paris(h);
        TFormInit *dialog = h.window->init_dialog();
        auto *locator = dialog->findChild<ChangeEdit *>(QStringLiteral("EditLocalLocator"));
        h.window->MenuInit->trigger();
        QTRY_VERIFY(QApplication::activeWindow() == dialog);
        // The "?" takes the focus; the converter opens over the dialog.
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("BitBtnConv")), Qt::LeftButton);
        QTRY_VERIFY(QApplication::activeWindow() == h.window->converter());
        QVERIFY(h.window->converter()->close());
        QVERIFY(dialog->close());

        h.activate_main();
        h.window->MenuInit->trigger();
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        QTRY_COMPARE(locator->selectedText(), QStringLiteral("JN18EU"));
        QCOMPARE(QApplication::focusWidget(), locator);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("fn42aa"));
        QCOMPARE(locator->text(), QStringLiteral("FN42AA"));
    }

    void init_and_quit_commands()
    {
        Harness h;
        start_in_paris(h);
        QVERIFY(!h.window->init_dialog()->isVisible());
        h.window->MenuInit->trigger();
        QVERIFY(h.window->init_dialog()->isVisible());
        QCOMPARE(h.window->init_dialog()->findChild<ChangeEdit *>(QStringLiteral("EditLocalLocator"))->text(),
                 QStringLiteral("JN18EU"));
        h.activate_main();
        QTest::keyClick(h.window.get(), Qt::Key_F4);
        QVERIFY(!h.window->isVisible());
        QVERIFY(QFile::exists(h.path(QStringLiteral("Quarbel.ini"))));
    }

    void azimuth_label_double_click_brings_back_the_earlier_caption()
    {
        Harness h;
        start_in_paris(h);
        auto *label = h.find<QLabel>("LabelAzimut");
        QTest::mouseDClick(label, Qt::LeftButton);
        QCOMPARE(label->text(), QStringLiteral("Azimuth = (deg)"));
        h.window->MenuFrancais->trigger();
        QCOMPARE(label->text(), QStringLiteral("Azimut = (deg)"));
        QTest::mouseDClick(label, Qt::LeftButton);
        QCOMPARE(label->text(), QStringLiteral("Azimuth = (deg)"));
    }

    void clock_tick_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("utc");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("date");
        QTest::newRow("local, British") << "en_GB" << false << " 14:05:09" << " 19/12/2025";
        QTest::newRow("UTC, British") << "en_GB" << true << " 13:05:09" << " 19/12/2025";
        QTest::newRow("zone name in brackets") << "ca_ES" << false << " 14:05:09" << " 19/12/2025";
        QTest::newRow("US, four-digit year") << "en_US" << false << " 2:05:09 PM" << " 12/19/2025";
    }

    void clock_tick()
    {
        QFETCH(QString, locale);
        QFETCH(bool, utc);
        QFETCH(QString, time);
        QFETCH(QString, date);
        QLocale::setDefault(QLocale(locale));
        Harness h;
        start_in_paris(h);
        if (utc)
            h.window->MenuTimeUTC->trigger();
        QCOMPARE(h.find<QLabel>("LabelZ")->text(), utc ? QStringLiteral("Z") : QStringLiteral("L"));
        h.window->TimerSecondeTimer();
        QCOMPARE(h.find<TEdit>("EditTime")->text(), time);
        QCOMPARE(h.find<TEdit>("EditDate")->text(), date);
        QCOMPARE(h.find<TEdit>("EditTime")->palette().color(QPalette::Text),
                 utc ? QColor(Qt::red) : QColor(Qt::black));
    }

    void close_refused_during_a_conversation()
    {
        // A carrier whose one conversation the test opens and closes.
        struct HeldTransport : LinkTransport {
            LinkStart start() override { return {LinkStart::Outcome::Listening, {}, {}, {}}; }
            void set_item_text(const QString &, const QByteArray &) override {}
            void open() { emit conversation_opened(); }
            void close() { emit conversation_closed(); }
        };
        auto owned = std::make_unique<HeldTransport>();
        HeldTransport *transport = owned.get();
        LinkServer server({QStringLiteral("Quarbel"), QStringLiteral("Data"), {QStringLiteral("Azimuth")}},
                          std::move(owned));
        Harness h;
        h.link = &server;
        const QByteArray file = local_station_file("JN18EU");
        h.start(&file);
        transport->open();
        QVERIFY(h.window->conversation_open());
        QVERIFY(!h.window->close());
        QVERIFY(h.window->isVisible());
        QCOMPARE(h.platform.messages.size(), 1);
        QCOMPARE(h.platform.messages[0].kind, Platform::MessageKind::Warning);
        QCOMPARE(h.platform.messages[0].text,
                 QStringLiteral("A DDE conversation is in progress ! Please, close the client conversation "
                                "before quitting !"));
        QCOMPARE(read_all(h.path(QStringLiteral("Quarbel.ini"))), file);
        transport->close();
        QVERIFY(h.window->close());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
