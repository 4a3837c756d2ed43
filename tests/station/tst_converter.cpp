// SPDX-License-Identifier: GPL-3.0-or-later
// The degree converter window, driven through its fields as a user would:
// focus a field, select its text, type, then read the result field.

#include "station/converter_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <memory>

using namespace quarbel;

class TestConverter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void starting_state();
    void tab_order();
    void conversion_data();
    void conversion();
    void undone_keystroke_data();
    void undone_keystroke();
    void typing_after_undo_goes_in_front();
    void emptied_field_counts_as_zero_data();
    void emptied_field_counts_as_zero();
    void fields_survive_closing();
    void escape_closes_and_keeps_fields();
    void each_opening_types_over_the_degrees();
    void texts_data();
    void texts();

private:
    QLineEdit *edit(const char *name) const;
    QString text(const char *name) const { return edit(name)->text(); }
    // Focuses the field, selects its whole text from the keyboard and types.
    // A leading minus is typed after the digits, from the start of the field,
    // because a lone "-" does not read as a number and is undone.
    void enter(const char *name, const QString &keys);
    void enter_all(const QString &deg, const QString &min, const QString &sec, const QString &mil);
    void show_and_activate();

    QLocale m_original_locale;
    std::unique_ptr<TFormConv> m_form;
};

QLineEdit *TestConverter::edit(const char *name) const
{
    auto *found = m_form->findChild<QLineEdit *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no field %s", name);
    return found;
}

void TestConverter::enter(const char *name, const QString &keys)
{
    QLineEdit *field = edit(name);
    field->setFocus(Qt::OtherFocusReason);
    QVERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(field->selectedText(), field->text());
    if (keys.startsWith(u'-') && keys.size() > 1) {
        QTest::keyClicks(field, keys.mid(1));
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Minus, Qt::NoModifier, '-');
    } else {
        QTest::keyClicks(field, keys);
    }
}

void TestConverter::enter_all(const QString &deg, const QString &min, const QString &sec,
                              const QString &mil)
{
    enter("EditDeg", deg);
    enter("EditMin", min);
    enter("EditSec", sec);
    enter("EditMil", mil);
}

void TestConverter::show_and_activate()
{
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestConverter::initTestCase()
{
    m_original_locale = QLocale();
}

void TestConverter::init()
{
    // The results below are written with the point; the comma has its own rows.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_form = std::make_unique<TFormConv>();
    show_and_activate();
}

void TestConverter::cleanup()
{
    m_form.reset();
    QLocale::setDefault(m_original_locale);
}

void TestConverter::starting_state()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("TFormConv"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Convert Deg/Min/Sec => Decimal"));
    QCOMPARE(text("EditDeg"), QStringLiteral("000"));
    QCOMPARE(text("EditMin"), QStringLiteral("00"));
    QCOMPARE(text("EditSec"), QStringLiteral("00"));
    QCOMPARE(text("EditMil"), QStringLiteral("000"));
    // No conversion has run yet: not "0.000000".
    QCOMPARE(text("EditDec"), QStringLiteral("0"));
    QVERIFY(edit("EditDec")->isReadOnly());
    QCOMPARE(m_form->findChild<QLabel *>("Label2")->text(), QStringLiteral("="));

    // The result field takes no typing.
    QLineEdit *result = edit("EditDec");
    result->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(result, "12");
    QCOMPARE(result->text(), QStringLiteral("0"));
}

void TestConverter::tab_order()
{
    edit("EditDeg")->setFocus(Qt::OtherFocusReason);
    for (const char *next : {"EditMin", "EditSec", "EditMil", "EditDec"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit(next));
    }
}

void TestConverter::conversion_data()
{
    QTest::addColumn<QString>("deg");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("sec");
    QTest::addColumn<QString>("mil");
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("result");

    QTest::newRow("48 51 15") << "48" << "51" << "15" << "0" << false << "48.854167";
    QTest::newRow("2 22 30") << "2" << "22" << "30" << "0" << false << "2.375000";
    QTest::newRow("71 57 30") << "71" << "57" << "30" << "0" << false << "71.958333";
    QTest::newRow("one second") << "0" << "0" << "1" << "0" << false << "0.000278";
    QTest::newRow("one millisecond rounds away") << "0" << "0" << "0" << "1" << false << "0.000000";
    QTest::newRow("milliseconds add to the seconds") << "10" << "0" << "1" << "500" << false
                                                     << "10.000417";
    // Below 180, but six decimals round it up.
    QTest::newRow("largest value that fits") << "179" << "59" << "59" << "999" << false
                                             << "180.000000";
    QTest::newRow("leading zeros") << "005" << "07" << "09" << "012" << false << "5.119170";
    // The parts keep their signs: -5 + 30/60.
    QTest::newRow("negative degrees, positive minutes") << "-5" << "30" << "0" << "0" << false
                                                        << "-4.500000";
    // Two characters leave room for one digit after the sign.
    QTest::newRow("negative minutes only") << "0" << "-9" << "0" << "0" << false << "-0.150000";
    // Ten characters, the length of the result field: nothing cut off.
    QTest::newRow("longest negative result") << "-99" << "-9" << "-9" << "-98" << false
                                             << "-99.152527";
    QTest::newRow("comma locale 2 22 30") << "2" << "22" << "30" << "0" << true << "2,375000";
    QTest::newRow("comma locale negative") << "-5" << "30" << "0" << "0" << true << "-4,500000";
}

void TestConverter::conversion()
{
    QFETCH(QString, deg);
    QFETCH(QString, min);
    QFETCH(QString, sec);
    QFETCH(QString, mil);
    QFETCH(bool, comma);
    QFETCH(QString, result);

    if (comma)
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    enter_all(deg, min, sec, mil);

    QCOMPARE(text("EditDeg"), deg);
    QCOMPARE(text("EditMin"), min);
    QCOMPARE(text("EditSec"), sec);
    QCOMPARE(text("EditMil"), mil);
    QCOMPARE(text("EditDec"), result);
}

void TestConverter::undone_keystroke_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("field_text");
    QTest::addColumn<QString>("result");

    // Typed over the whole text of a field holding 48 51 15 500 (48.854306).
    QTest::newRow("180 degrees") << "EditDeg" << "180" << "18" << "18.854306";
    QTest::newRow("199 degrees") << "EditDeg" << "199" << "19" << "19.854306";
    QTest::newRow("179 degrees kept") << "EditDeg" << "179" << "179" << "179.854306";
    QTest::newRow("60 minutes") << "EditMin" << "60" << "6" << "48.104306";
    QTest::newRow("59 minutes kept") << "EditMin" << "59" << "59" << "48.987639";
    QTest::newRow("60 seconds") << "EditSec" << "60" << "6" << "48.851806";
    QTest::newRow("fourth millisecond digit") << "EditMil" << "9999" << "999" << "48.854444";
    QTest::newRow("letter in degrees") << "EditDeg" << "x" << "48" << "48.854306";
    QTest::newRow("letter in minutes") << "EditMin" << "a" << "51" << "48.854306";
    QTest::newRow("letter in seconds") << "EditSec" << "Z" << "15" << "48.854306";
    QTest::newRow("letter in milliseconds") << "EditMil" << "e" << "500" << "48.854306";
    QTest::newRow("letter after digits") << "EditDeg" << "7q" << "7" << "7.854306";
    QTest::newRow("lone minus") << "EditMin" << "-" << "51" << "48.854306";
    QTest::newRow("blank") << "EditSec" << " " << "15" << "48.854306";
    QTest::newRow("decimal point") << "EditDeg" << "4." << "4" << "4.854306";
}

void TestConverter::undone_keystroke()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, field_text);
    QFETCH(QString, result);

    enter_all("48", "51", "15", "500");
    QCOMPARE(text("EditDec"), QStringLiteral("48.854306"));

    const QByteArray name = field.toLatin1();
    enter(name.constData(), keys);
    QCOMPARE(text(name.constData()), field_text);
    QCOMPARE(text("EditDec"), result);
}

void TestConverter::typing_after_undo_goes_in_front()
{
    enter_all("48", "51", "15", "0");
    enter("EditDeg", "180");
    QCOMPARE(text("EditDeg"), QStringLiteral("18"));
    // Putting the text back leaves the caret at the start of the field.
    QTest::keyClick(edit("EditDeg"), Qt::Key_1, Qt::NoModifier, '1');
    QCOMPARE(text("EditDeg"), QStringLiteral("118"));
    QCOMPARE(text("EditDec"), QStringLiteral("118.854167"));
}

void TestConverter::emptied_field_counts_as_zero_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("result");

    // From 48 51 15 500.
    QTest::newRow("degrees") << "EditDeg" << "0.854306";
    QTest::newRow("minutes") << "EditMin" << "48.004306";
    QTest::newRow("seconds") << "EditSec" << "48.850139";
    QTest::newRow("milliseconds") << "EditMil" << "48.854167";
}

void TestConverter::emptied_field_counts_as_zero()
{
    QFETCH(QString, field);
    QFETCH(QString, result);

    enter_all("48", "51", "15", "500");
    const QByteArray name = field.toLatin1();
    QLineEdit *target = edit(name.constData());
    enter(name.constData(), QString());
    QTest::keyClick(target, Qt::Key_Backspace);
    QCOMPARE(target->text(), QString());
    QCOMPARE(text("EditDec"), result);

    // The empty text is now the one a bad keystroke goes back to.
    QTest::keyClicks(target, "k");
    QCOMPARE(target->text(), QString());
    QCOMPARE(text("EditDec"), result);
}

void TestConverter::escape_closes_and_keeps_fields()
{
    enter_all("2", "22", "30", "0");
    QCOMPARE(text("EditDec"), QStringLiteral("2.375000"));
    QVERIFY(m_form->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!m_form->isVisible());
    show_and_activate();
    QCOMPARE(text("EditDec"), QStringLiteral("2.375000"));
}

void TestConverter::fields_survive_closing()
{
    enter_all("2", "22", "30", "0");
    QVERIFY(m_form->close());
    QVERIFY(!m_form->isVisible());

    show_and_activate();
    QCOMPARE(text("EditDeg"), QStringLiteral("2"));
    QCOMPARE(text("EditMin"), QStringLiteral("22"));
    QCOMPARE(text("EditSec"), QStringLiteral("30"));
    QCOMPARE(text("EditMil"), QStringLiteral("0"));
    QCOMPARE(text("EditDec"), QStringLiteral("2.375000"));

    // A bad keystroke still goes back to the text typed before closing.
    enter("EditMin", "y");
    QCOMPARE(text("EditMin"), QStringLiteral("22"));
    QCOMPARE(text("EditDec"), QStringLiteral("2.375000"));
}

void TestConverter::each_opening_types_over_the_degrees()
{
    for (const QString &digits : {QStringLiteral("12"), QStringLiteral("7")}) {
        // Typed where the keyboard is, as a user does after opening.
        QTRY_COMPARE(edit("EditDeg")->selectedText(), edit("EditDeg")->text());
        QVERIFY(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), digits);
        QCOMPARE(text("EditDeg"), digits);
        QCOMPARE(text("EditDec"), digits + QStringLiteral(".000000"));
        // The next opening, after the focus was left on the result.
        edit("EditDec")->setFocus(Qt::OtherFocusReason);
        QVERIFY(m_form->close());
        show_and_activate();
    }
}

void TestConverter::texts_data()
{
    QTest::addColumn<bool>("french");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("result_heading");

    QTest::newRow("English") << false << "Convert Deg/Min/Sec => Decimal"
                             << "Degree   Min     Sec     msec" << "Decimal deg.";
    QTest::newRow("French") << true << "Convertir Deg/Min/Sec => Decimal"
                            << "Degrés   Min     Sec    msec" << "Deg. décimaux";
}

void TestConverter::texts()
{
    QFETCH(bool, french);
    QFETCH(QString, caption);
    QFETCH(QString, heading);
    QFETCH(QString, result_heading);

    enter_all("71", "57", "30", "0");
    // Switch away first, so that each row proves its own language.
    m_form->set_texts(!french ? french_texts() : english_texts());
    m_form->set_texts(french ? french_texts() : english_texts());

    QCOMPARE(m_form->windowTitle(), caption);
    QCOMPARE(m_form->findChild<QLabel *>("LabelDegMinSec")->text(), heading);
    QCOMPARE(m_form->findChild<QLabel *>("Label1")->text(), result_heading);
    QCOMPARE(m_form->findChild<QLabel *>("Label2")->text(), QStringLiteral("="));
    // Only texts change: the fields and the result stay.
    QCOMPARE(text("EditDeg"), QStringLiteral("71"));
    QCOMPARE(text("EditDec"), QStringLiteral("71.958333"));
}

QTEST_MAIN(TestConverter)
#include "tst_converter.moc"
