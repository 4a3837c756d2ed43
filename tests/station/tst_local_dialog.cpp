// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/local_dialog.h"

#include "controls/edit.h"
#include "core/language.h"
#include "core/state.h"
#include "support/recording_platform.h"
#include "geodesy/locator.h"

#include <QApplication>
#include <QCheckBox>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quarbel;

using Answer = Platform::Answer;

// One dialog over its own state and recording platform, driven as a person
// would: click into a field (which selects it), type, click the boxes.
struct Dialog {
    ProgramState state;
    RecordingPlatform platform;
    std::unique_ptr<TFormInit> form;
    bool closed = false;

    // The state can be prepared before the dialog exists, as at start-up.
    void build()
    {
        form = std::make_unique<TFormInit>(state.local, state.scale, platform);
        QObject::connect(form.get(), &TFormInit::closed, [this] { closed = true; });
    }
    bool open()
    {
        if (!form)
            build();
        form->show();
        return QTest::qWaitForWindowActive(form.get());
    }

    ChangeEdit *edit(const char *name) const { return form->findChild<ChangeEdit *>(name); }
    QCheckBox *box(const char *name) const { return form->findChild<QCheckBox *>(name); }
    ChangeEdit *locator() const { return edit("EditLocalLocator"); }
    ChangeEdit *latitude() const { return edit("EditLocalLattitude"); }
    ChangeEdit *longitude() const { return edit("EditLocalLongitude"); }
    bool ticked(const char *name) const { return box(name)->isChecked(); }

    void type(ChangeEdit *field, const QString &keys)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, keys);
    }
    void erase(ChangeEdit *field)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    void click(const char *box_name) { QTest::mouseClick(box(box_name), Qt::LeftButton); }
    // Another window takes the activation, then the dialog gets it back.
    bool reactivate()
    {
        QWidget other;
        other.show();
        other.activateWindow();
        if (!QTest::qWaitForWindowActive(&other))
            return false;
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }
};

class TestLocalDialog : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void typing_locator_data();
    void typing_locator();
    void typing_inside_full_locator_data();
    void typing_inside_full_locator();
    void emptying_locator_unsets_station();
    void wrong_last_letter_in_either_case_data();
    void wrong_last_letter_in_either_case();
    void coordinates_give_locator_data();
    void coordinates_give_locator();
    void hemisphere_flag_follows_box_without_locator();
    void degree_entry_repair_and_refusal_data();
    void degree_entry_repair_and_refusal();
    void closing_data();
    void closing();
    void opening_data();
    void opening();
    void reopening_data();
    void reopening();
    void scaling_once_data();
    void scaling_once();
    void captions_and_tab_order();
    void conversion_button();
    void placeholder_taken_over_with_the_window_data();
    void placeholder_taken_over_with_the_window();
};

void TestLocalDialog::typing_locator_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("latitudeField");
    QTest::addColumn<QString>("longitudeField");
    QTest::addColumn<bool>("north");
    QTest::addColumn<bool>("east");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");

    QTest::newRow("jn18eu upper-cased and converted")
        << "en_US" << "jn18eu" << "JN18EU" << 6 << "48.854" << "2.375" << true << true
        << 48.854166666666667 << 2.375;
    QTest::newRow("jn18eu under a comma locale")
        << "fr_FR" << "jn18eu" << "JN18EU" << 6 << "48,854" << "2,375" << true << true
        << 48.854166666666667 << 2.375;
    QTest::newRow("FN20XR west, stored as a magnitude")
        << "en_US" << "FN20XR" << "FN20XR" << 6 << "40.729" << "74.042" << true << false
        << 40.729166666666667 << 74.041666666666667;
    QTest::newRow("AA00AA south-west corner")
        << "en_US" << "aa00aa" << "AA00AA" << 6 << "89.979" << "179.958" << false << false
        << 89.979166666666667 << 179.958333333333333;
    // The position keeps its start value: a partial locator denotes none.
    QTest::newRow("X at the fourth place removed")
        << "en_US" << "JN1X" << "JN1" << 3 << "" << "" << true << true << 0.0 << 0.0;
    QTest::newRow("seventh character removed")
        << "en_US" << "JN18EUA" << "JN18EU" << 6 << "48.854" << "2.375" << true << true
        << 48.854166666666667 << 2.375;
    QTest::newRow("S at the first place removed")
        << "en_US" << "sjn18eu" << "JN18EU" << 6 << "48.854" << "2.375" << true << true
        << 48.854166666666667 << 2.375;
    QTest::newRow("Y at the fifth place removed")
        << "en_US" << "jn18yeu" << "JN18EU" << 6 << "48.854" << "2.375" << true << true
        << 48.854166666666667 << 2.375;
}

void TestLocalDialog::typing_locator()
{
    QFETCH(QString, locale);
    QFETCH(QString, keys);
    QFETCH(QString, field);
    QFETCH(int, caret);
    QFETCH(QString, latitudeField);
    QFETCH(QString, longitudeField);
    QFETCH(bool, north);
    QFETCH(bool, east);
    QFETCH(double, latitude);
    QFETCH(double, longitude);

    QLocale::setDefault(QLocale(locale));
    Dialog d;
    QVERIFY(d.open());
    d.type(d.locator(), keys);

    QCOMPARE(d.locator()->text(), field);
    QCOMPARE(d.locator()->caret(), caret);
    QCOMPARE(d.form->dialog_locator(), field);
    QCOMPARE(d.state.local.locator, field);  // a shortened text counts as set
    QCOMPARE(d.latitude()->text(), latitudeField);
    QCOMPARE(d.longitude()->text(), longitudeField);
    QCOMPARE(d.ticked("CheckBoxLattitudeNord"), north);
    QCOMPARE(d.ticked("CheckBoxLattitudeSud"), !north);
    QCOMPARE(d.ticked("CheckBoxLongitudeEst"), east);
    QCOMPARE(d.ticked("CheckBoxLongitudeOuest"), !east);
    QCOMPARE(d.state.local.position.north, north);
    QCOMPARE(d.state.local.position.east, east);
    QCOMPARE(double(d.state.local.position.latitude), latitude);
    QCOMPARE(double(d.state.local.position.longitude), longitude);
    QCOMPARE(d.platform.beeps, 0);  // locator corrections are silent
}

void TestLocalDialog::wrong_last_letter_in_either_case_data()
{
    QTest::addColumn<QString>("keys");
    QTest::newRow("capitals") << QStringLiteral("JN18EY");
    QTest::newRow("lower case") << QStringLiteral("jn18ey");
}

void TestLocalDialog::wrong_last_letter_in_either_case()
{
    QFETCH(QString, keys);
    Dialog d;
    d.state.local.locator = QStringLiteral("JN18EU");
    QVERIFY(d.open());
    const Coordinates before = d.state.local.position;
    QCOMPARE(before.latitude, locator_to_position(u"JN18EU").latitude);
    QCOMPARE(d.latitude()->text(), QStringLiteral("48.854"));

    d.type(d.locator(), keys);
    // "Y" is no subsquare letter: it goes, and the rest is the station.
    QCOMPARE(d.locator()->text(), QStringLiteral("JN18E"));
    QCOMPARE(d.state.local.locator, QStringLiteral("JN18E"));
    QCOMPARE(d.state.local.position, before);
    QCOMPARE(d.latitude()->text(), QString());
}

void TestLocalDialog::typing_inside_full_locator_data()
{
    QTest::addColumn<int>("place");  // characters before the caret
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("latitudeField");
    QTest::addColumn<QString>("longitudeField");
    QTest::addColumn<bool>("north");

    QTest::newRow("C after J replaces N and reconverts")
        << 1 << "C" << "JC18EU" << 2 << "61.146" << "2.375" << false;
    QTest::newRow("w after 18 replaces E and reconverts")
        << 4 << "w" << "JN18WU" << 5 << "48.854" << "3.875" << true;
    QTest::newRow("2 after J refused, locator kept")
        << 1 << "2" << "JN18EU" << 1 << "48.854" << "2.375" << true;
}

void TestLocalDialog::typing_inside_full_locator()
{
    QFETCH(int, place);
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(int, caret);
    QFETCH(QString, latitudeField);
    QFETCH(QString, longitudeField);
    QFETCH(bool, north);

    Dialog d;
    QVERIFY(d.open());
    d.type(d.locator(), "JN18EU");
    QTest::keyClick(d.locator(), Qt::Key_Home);
    for (int i = 0; i < place; ++i)
        QTest::keyClick(d.locator(), Qt::Key_Right);
    QTest::keyClicks(d.locator(), key);

    QCOMPARE(d.locator()->text(), field);
    QCOMPARE(d.locator()->caret(), caret);
    QCOMPARE(d.state.local.locator, field);
    QCOMPARE(d.latitude()->text(), latitudeField);
    QCOMPARE(d.longitude()->text(), longitudeField);
    QCOMPARE(d.ticked("CheckBoxLattitudeNord"), north);
    QCOMPARE(d.state.local.position.north, north);
}

void TestLocalDialog::emptying_locator_unsets_station()
{
    Dialog d;
    QVERIFY(d.open());
    d.type(d.locator(), "JN18EU");
    d.erase(d.locator());

    QCOMPARE(d.locator()->text(), QString());
    QCOMPARE(d.state.local.locator, QString());
    QCOMPARE(d.latitude()->text(), QString());
    QCOMPARE(d.longitude()->text(), QString());
    // The position is left as it was; only the locator says "not set".
    QCOMPARE(double(d.state.local.position.latitude), 48.854166666666667);
    QCOMPARE(double(d.state.local.position.longitude), 2.375);

    // Typing numbers afterwards starts from the cleared working values: a
    // longitude alone needs its latitude field filled again.
    d.type(d.longitude(), "2.35");
    QCOMPARE(d.locator()->text(), QString());
    QCOMPARE(d.state.local.locator, QString());
}

void TestLocalDialog::coordinates_give_locator_data()
{
    QTest::addColumn<QString>("longitudeKeys");  // typed first; empty: field untouched
    QTest::addColumn<QString>("latitudeKeys");
    QTest::addColumn<QString>("clickBox");       // clicked last; empty: none
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("localLocator");
    QTest::addColumn<bool>("north");
    QTest::addColumn<bool>("east");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");

    QTest::newRow("48.85 N 2.35 E") << "2.35" << "48.85" << "" << "JN18EU" << "JN18EU" << true
                                    << true << 48.85 << 2.35;
    QTest::newRow("48.85 N 2.35 W") << "2.35" << "48.85" << "CheckBoxLongitudeOuest" << "IN88TU"
                                    << "IN88TU" << true << false << 48.85 << 2.35;
    QTest::newRow("48.85 S 2.35 E") << "2.35" << "48.85" << "CheckBoxLattitudeSud" << "JE11ED"
                                    << "JE11ED" << false << true << 48.85 << 2.35;
    // The placeholder counts as a filled field holding the working value 0.
    QTest::newRow("longitude placeholder taken as 0")
        << "" << "48.85" << "" << "JN08AU" << "JN08AU" << true << true << 48.85 << 0.0;
    // Out of range: the field empties and the station keeps the last locator
    // formed while typing (from "9") with the position it was formed from.
    QTest::newRow("latitude 90 N out of range")
        << "2.35" << "90" << "" << "" << "JJ19EA" << true << true << 9.0 << 2.35;
    QTest::newRow("latitude 89.99 N at the limit")
        << "2.35" << "89.99" << "" << "JR19EX" << "JR19EX" << true << true << 89.99 << 2.35;
    QTest::newRow("longitude 180 E out of range (last formed from 18)")
        << "180" << "" << "" << "" << "JJ90AA" << true << true << 0.0 << 18.0;
    QTest::newRow("longitude 180 W allowed")
        << "180" << "" << "CheckBoxLongitudeOuest" << "AJ00AA" << "AJ00AA" << true << false << 0.0
        << 180.0;
}

void TestLocalDialog::coordinates_give_locator()
{
    QFETCH(QString, longitudeKeys);
    QFETCH(QString, latitudeKeys);
    QFETCH(QString, clickBox);
    QFETCH(QString, field);
    QFETCH(QString, localLocator);
    QFETCH(bool, north);
    QFETCH(bool, east);
    QFETCH(double, latitude);
    QFETCH(double, longitude);

    Dialog d;
    QVERIFY(d.open());
    if (!longitudeKeys.isEmpty())
        d.type(d.longitude(), longitudeKeys);
    if (!latitudeKeys.isEmpty())
        d.type(d.latitude(), latitudeKeys);
    if (!clickBox.isEmpty())
        d.click(clickBox.toLatin1().constData());

    QCOMPARE(d.locator()->text(), field);
    QCOMPARE(d.state.local.locator, localLocator);
    QCOMPARE(d.ticked("CheckBoxLattitudeNord"), north);
    QCOMPARE(d.ticked("CheckBoxLattitudeSud"), !north);
    QCOMPARE(d.ticked("CheckBoxLongitudeEst"), east);
    QCOMPARE(d.ticked("CheckBoxLongitudeOuest"), !east);
    QCOMPARE(d.state.local.position.north, north);
    QCOMPARE(d.state.local.position.east, east);
    QCOMPARE(double(d.state.local.position.latitude), latitude);
    QCOMPARE(double(d.state.local.position.longitude), longitude);
    QCOMPARE(d.platform.beeps, 0);
}

void TestLocalDialog::hemisphere_flag_follows_box_without_locator()
{
    Dialog d;
    QVERIFY(d.open());
    d.type(d.locator(), "JN18EU");
    d.erase(d.latitude());  // no locator without a latitude
    QCOMPARE(d.locator()->text(), QString());
    QCOMPARE(d.state.local.locator, QString("JN18EU"));

    d.click("CheckBoxLongitudeOuest");
    QVERIFY(d.ticked("CheckBoxLongitudeOuest"));
    QVERIFY(!d.ticked("CheckBoxLongitudeEst"));
    QCOMPARE(d.state.local.position.east, false);
    QCOMPARE(d.locator()->text(), QString());

    // Clicking a ticked box unticks it and ticks its partner.
    d.click("CheckBoxLongitudeOuest");
    QVERIFY(!d.ticked("CheckBoxLongitudeOuest"));
    QVERIFY(d.ticked("CheckBoxLongitudeEst"));
    QCOMPARE(d.state.local.position.east, true);
}

void TestLocalDialog::degree_entry_repair_and_refusal_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<double>("value");

    QTest::newRow("comma under a point locale")
        << "en_US" << "EditLocalLattitude" << "45,5" << "45.5" << 4 << 0 << 45.5;
    QTest::newRow("point under a comma locale")
        << "fr_FR" << "EditLocalLattitude" << "45.5" << "45,5" << 4 << 0 << 45.5;
    QTest::newRow("letter in the latitude")
        << "en_US" << "EditLocalLattitude" << "48x" << "48" << 2 << 1 << 48.0;
    QTest::newRow("letter in the longitude")
        << "en_US" << "EditLocalLongitude" << "2x" << "2" << 1 << 1 << 2.0;
    QTest::newRow("second separator")
        << "en_US" << "EditLocalLattitude" << "45.5." << "45.5" << 4 << 1 << 45.5;
    QTest::newRow("letter in the middle under a comma locale")
        << "fr_FR" << "EditLocalLongitude" << "4x5" << "45" << 2 << 1 << 45.0;
}

void TestLocalDialog::degree_entry_repair_and_refusal()
{
    QFETCH(QString, locale);
    QFETCH(QString, fieldName);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, beeps);
    QFETCH(double, value);

    QLocale::setDefault(QLocale(locale));
    Dialog d;
    QVERIFY(d.open());
    ChangeEdit *field = d.edit(fieldName.toLatin1().constData());
    d.type(field, keys);

    QCOMPARE(field->text(), text);
    QCOMPARE(field->caret(), caret);
    QCOMPARE(d.platform.beeps, beeps);
    const long double stored = fieldName == "EditLocalLattitude"
                                   ? d.state.local.position.latitude
                                   : d.state.local.position.longitude;
    QCOMPARE(double(stored), value);
    QVERIFY(!d.locator()->text().isEmpty());  // the other field's placeholder counts as 0
}

void TestLocalDialog::closing_data()
{
    QTest::addColumn<QString>("keys");      // typed into the locator field
    QTest::addColumn<bool>("erase");        // then the field is emptied
    QTest::addColumn<QString>("question");  // set by the language switch; empty: none
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("asked");     // empty: no question
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<bool>("escape");       // closed by Escape, not by the close box

    const QString initial = "Locator is empty ! Do you really want to close?";
    const QString english = "Your locator is incorrect! Do you really want to close?";
    // Escape does exactly what the close box does.
    for (const bool escape : {false, true}) {
        const char *by = escape ? "Escape" : "close box";
        QTest::addRow("%s, station set: no question", by)
            << "JN18EU" << false << "" << int(Answer::No) << "" << false << escape;
        QTest::addRow("%s, partial locator counts as set", by)
            << "JN1X" << false << "" << int(Answer::No) << "" << false << escape;
        QTest::addRow("%s, emptied, No keeps it open", by)
            << "JN18EU" << true << "" << int(Answer::No) << initial << true << escape;
        QTest::addRow("%s, emptied, Yes closes", by)
            << "JN18EU" << true << "" << int(Answer::Yes) << initial << false << escape;
        QTest::addRow("%s, never set, text from the language switch", by)
            << "" << false << english << int(Answer::No) << english << true << escape;
    }
}

void TestLocalDialog::closing()
{
    QFETCH(QString, keys);
    QFETCH(bool, erase);
    QFETCH(QString, question);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    QFETCH(bool, staysOpen);
    QFETCH(bool, escape);

    Dialog d;
    QVERIFY(d.open());
    if (!question.isEmpty()) {
        LanguageTexts texts = english_texts();
        texts.close_question = question;
        d.form->set_texts(texts);
    }
    if (!keys.isEmpty())
        d.type(d.locator(), keys);
    if (erase)
        d.erase(d.locator());
    d.platform.answers = {Answer(answer)};

    if (escape)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        d.form->close();

    if (asked.isEmpty()) {
        QVERIFY(d.platform.messages.isEmpty());
    } else {
        QCOMPARE(d.platform.messages.size(), 1);
        QCOMPARE(d.platform.messages[0].kind, Platform::MessageKind::Confirmation);
        QCOMPARE(d.platform.messages[0].text, asked);
    }
    QCOMPARE(d.form->isVisible(), staysOpen);
    QCOMPARE(d.closed, !staysOpen);  // the main window is told only when it closes
}

void TestLocalDialog::opening_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("storedNorth");
    QTest::addColumn<bool>("storedEast");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("latitudeField");
    QTest::addColumn<QString>("longitudeField");
    QTest::addColumn<bool>("north");
    QTest::addColumn<bool>("east");

    // At start-up a stored locator's position is held signed with both
    // flags true; opening the dialog turns it into magnitudes and boxes.
    QTest::newRow("known locator") << "FN20XR" << true << true << "FN20XR" << "40.729"
                                   << "74.042" << true << false;
    QTest::newRow("partial locator") << "JN1" << true << true << "JN1" << "" << "" << true << true;
    QTest::newRow("no station, default flags")
        << "" << true << true << "locator" << "latitude" << "longitude" << true << true;
    QTest::newRow("no station, boxes follow south-west flags")
        << "" << false << false << "locator" << "latitude" << "longitude" << false << false;
}

void TestLocalDialog::opening()
{
    QFETCH(QString, stored);
    QFETCH(bool, storedNorth);
    QFETCH(bool, storedEast);
    QFETCH(QString, field);
    QFETCH(QString, latitudeField);
    QFETCH(QString, longitudeField);
    QFETCH(bool, north);
    QFETCH(bool, east);

    Dialog d;
    d.state.local.locator = stored;
    d.state.local.position.north = storedNorth;
    d.state.local.position.east = storedEast;
    QVERIFY(d.open());

    QCOMPARE(d.locator()->text(), field);
    QCOMPARE(d.locator()->selectionStart(), 0);
    QCOMPARE(d.locator()->selectedText(), field);
    QCOMPARE(d.latitude()->text(), latitudeField);
    QCOMPARE(d.longitude()->text(), longitudeField);
    QCOMPARE(d.ticked("CheckBoxLattitudeNord"), north);
    QCOMPARE(d.ticked("CheckBoxLattitudeSud"), !north);
    QCOMPARE(d.ticked("CheckBoxLongitudeEst"), east);
    QCOMPARE(d.ticked("CheckBoxLongitudeOuest"), !east);
    QCOMPARE(d.state.local.position.north, north);
    QCOMPARE(d.state.local.position.east, east);
    QCOMPARE(d.state.local.locator, stored);

    // The first key typed replaces the selected text.
    QTest::keyClicks(d.locator(), "j");
    QCOMPARE(d.locator()->text(), QString("J"));
}

void TestLocalDialog::reopening_data()
{
    QTest::addColumn<QString>("latitudeKeys");  // typed after the longitude 2.35
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("latitudeField");
    QTest::addColumn<QString>("longitudeField");

    // The stored locator is written back only where it differs, so the
    // numbers the user typed stay.
    QTest::newRow("same locator: typed numbers kept") << "48.85" << "JN18EU" << "48.85" << "2.35";
    // 95 emptied the locator field; the station kept the locator formed from
    // "9", which the opening writes back and converts.
    QTest::newRow("locator emptied by a range error")
        << "95" << "JJ19EA" << "9.021" << "2.375";
}

void TestLocalDialog::reopening()
{
    QFETCH(QString, latitudeKeys);
    QFETCH(QString, field);
    QFETCH(QString, latitudeField);
    QFETCH(QString, longitudeField);

    Dialog d;
    QVERIFY(d.open());
    d.type(d.longitude(), "2.35");
    d.type(d.latitude(), latitudeKeys);
    d.form->close();
    QVERIFY(!d.form->isVisible());

    QVERIFY(d.open());
    QCOMPARE(d.locator()->text(), field);
    QCOMPARE(d.latitude()->text(), latitudeField);
    QCOMPARE(d.longitude()->text(), longitudeField);
    QCOMPARE(d.state.local.locator, field);
}

void TestLocalDialog::scaling_once_data()
{
    QTest::addColumn<double>("horizontal");
    QTest::addColumn<double>("vertical");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("design resolution") << 1.0 << 1.0 << 520 << 114;
    // 114 x 1.25 = 142.5: the half goes to the even neighbour.
    QTest::newRow("120 dpi") << 1.25 << 1.25 << 650 << 142;
    QTest::newRow("scales apart") << 1.5 << 2.0 << 780 << 228;
}

void TestLocalDialog::scaling_once()
{
    QFETCH(double, horizontal);
    QFETCH(double, vertical);
    QFETCH(int, width);
    QFETCH(int, height);

    Dialog d;
    d.state.scale.horizontal = horizontal;
    d.state.scale.vertical = vertical;
    QVERIFY(d.open());
    QTRY_COMPARE(d.form->size(), QSize(width, height));

    // Another window takes the activation, then the dialog gets it back.
    QVERIFY(d.reactivate());
    // Closed and opened again.
    d.form->hide();
    QVERIFY(d.open());
    QCOMPARE(d.form->size(), QSize(width, height));
    // Fixed: the user cannot enlarge it, and the desktop offers no
    // minimise or maximise.
    QCOMPARE(d.form->minimumSize(), QSize(width, height));
    QCOMPARE(d.form->maximumSize(), QSize(width, height));
    QVERIFY(!(d.form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(d.form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(d.form->windowFlags() & Qt::WindowCloseButtonHint);
}

void TestLocalDialog::captions_and_tab_order()
{
    Dialog d;
    d.build();
    std::array<QString, 4> captions = {"N        north latitude", "S        south latitude",
                                       "E        east longitude", "W        west longitude"};
    auto texts_with = [](const std::array<QString, 4> &c) {
        LanguageTexts t;
        t.north = c[0];
        t.south = c[1];
        t.east = c[2];
        t.west = c[3];
        return t;
    };
    d.form->set_hemisphere_captions(texts_with(captions));
    QVERIFY(d.open());
    QCOMPARE(d.box("CheckBoxLattitudeNord")->text(), captions[0]);
    QCOMPARE(d.box("CheckBoxLattitudeSud")->text(), captions[1]);
    QCOMPARE(d.box("CheckBoxLongitudeEst")->text(), captions[2]);
    QCOMPARE(d.box("CheckBoxLongitudeOuest")->text(), captions[3]);
    // Narrow boxes: there is no room for more than the letter.
    QCheckBox *nord = d.box("CheckBoxLattitudeNord");
    QVERIFY(nord->width() < nord->fontMetrics().horizontalAdvance(captions[0]));

    // The language changes; the next activation takes the new captions.
    captions = {"N        latitude nord", "S        latitude sud", "E        longitude Est",
                "W        longitude Ouest"};
    d.form->set_hemisphere_captions(texts_with(captions));
    QVERIFY(d.reactivate());
    QCOMPARE(d.box("CheckBoxLattitudeNord")->text(), captions[0]);
    QCOMPARE(d.box("CheckBoxLongitudeOuest")->text(), captions[3]);

    d.locator()->setFocus();
    QStringList order{d.form->focusWidget()->objectName()};
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(d.form->focusWidget(), Qt::Key_Tab);
        order << d.form->focusWidget()->objectName();
    }
    QCOMPARE(order, QStringList({"EditLocalLocator", "CheckBoxLattitudeNord", "EditLocalLattitude",
                                 "CheckBoxLattitudeSud", "CheckBoxLongitudeOuest",
                                 "EditLocalLongitude", "CheckBoxLongitudeEst", "BitBtnConv"}));
}

void TestLocalDialog::conversion_button()
{
    Dialog d;
    QVERIFY(d.open());
    QSignalSpy requested(d.form.get(), &TFormInit::conversion_requested);
    QTest::mouseClick(d.form->findChild<QPushButton *>("BitBtnConv"), Qt::LeftButton);
    QCOMPARE(requested.size(), 1);
    QCOMPARE(d.state.local.locator, QString());  // the button changes nothing itself
}

void TestLocalDialog::placeholder_taken_over_with_the_window_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("locator");

    // The other number field still shows its placeholder: the working 0.
    QTest::newRow("latitude") << "EditLocalLattitude" << "latitude" << "48.85" << "JN08AU";
    QTest::newRow("longitude") << "EditLocalLongitude" << "longitude" << "2.35" << "JJ10EA";
}

// A number field that shows its placeholder and gets the keyboard back with
// the dialog's activation has the placeholder selected: the keys replace it.
void TestLocalDialog::placeholder_taken_over_with_the_window()
{
    QFETCH(QString, field);
    QFETCH(QString, placeholder);
    QFETCH(QString, keys);
    QFETCH(QString, locator);

    Dialog d;
    QVERIFY(d.open());
    // The opening's own focus on the locator done first.
    QTRY_VERIFY(d.locator()->hasFocus());
    QCoreApplication::processEvents();
    ChangeEdit *edit = d.edit(field.toLatin1().constData());
    // Clicked into, then the caret moved: nothing selected any more.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_End);
    QVERIFY(!edit->hasSelectedText());
    QVERIFY(d.reactivate());
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->text(), placeholder);
    QTest::keyClicks(QApplication::focusWidget(), keys);
    QCOMPARE(edit->text(), keys);
    QCOMPARE(d.locator()->text(), locator);
    QCOMPARE(d.state.local.locator, locator);
    QCOMPARE(d.platform.beeps, 0);
}

QTEST_MAIN(TestLocalDialog)
#include "tst_local_dialog.moc"
