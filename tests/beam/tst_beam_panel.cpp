// SPDX-License-Identifier: GPL-3.0-or-later
// The beam panel on its own, as the main window drives it: the beam of a DX
// station into the azimuth and distance fields, the published azimuth, the
// long path, and the azimuth typed by hand.

#include "beam/beam_panel.h"
#include "beam/dial.h"
#include "core/language.h"
#include "geodesy/locator.h"
#include "support/recording_platform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quarbel;

namespace {

const QString kAzimuthTitle = english_texts().azimuth_title;
const QString kRangeTitle = english_texts().range_title;

// The panel in a window of its own, the local station at JN18EU (the
// centre of its subsquare, as the main window takes it).
struct Panel {
    BeamState beam;
    LocalStation local;
    RecordingPlatform platform;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    BeamPanel *panel;

    Panel()
    {
        local.locator = QStringLiteral("JN18EU");
        local.position = *square_centre(QStringView(u"JN18EU"));
        panel = new BeamPanel(beam, local, platform, window.get());
        (new QVBoxLayout(window.get()))->addWidget(panel);
        panel->set_start_titles(english_texts());
    }
    TEdit *field(const char *name) const { return panel->findChild<TEdit *>(QLatin1String(name)); }
    QString azimuth() const { return field("EditAzimut")->text(); }
    QString distance() const { return field("EditDistance")->text(); }
};

} // namespace

class TestBeamPanel : public QObject {
    Q_OBJECT
private slots:
    void beam_of_a_station_data();
    void beam_of_a_station();
    void incomplete_station_changes_nothing_data();
    void incomplete_station_changes_nothing();
    void refused_azimuth_key_and_paste_data();
    void refused_azimuth_key_and_paste();
    void decimal_mark_before_the_title();
};

void TestBeamPanel::beam_of_a_station_data()
{
    QTest::addColumn<QString>("dx");
    QTest::addColumn<bool>("longPath");
    QTest::addColumn<QString>("azimuth");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QStringList>("published");
    // The same figures as qrb's for the same locators.
    QTest::newRow("short path") << "FN42AA" << false << "292.0" << "5611.5" << QStringList{"292"};
    QTest::newRow("long path") << "FN42AA" << true << "112.0" << "34391.7" << QStringList{"292", "112"};
    QTest::newRow("south-east") << "PM95VQ" << false << "33.4" << "9709.1" << QStringList{"33"};
    QTest::newRow("same locator: no way to go") << "JN18EU" << false << "0.0" << "0.0" << QStringList{"0"};
    QTest::newRow("same locator, long path") << "JN18EU" << true << "180.0" << "40003.2"
                                             << QStringList{"0", "180"};
}

void TestBeamPanel::beam_of_a_station()
{
    QFETCH(QString, dx);
    QFETCH(bool, longPath);
    QFETCH(QString, azimuth);
    QFETCH(QString, distance);
    QFETCH(QStringList, published);
    Panel p;
    p.beam.long_path = longPath;
    QStringList seen;
    connect(p.panel, &BeamPanel::azimuth_published, p.panel, [&](const QString &text) { seen << text; });

    p.panel->azim_dist(*square_centre(dx), dx);
    QCOMPARE(p.azimuth(), kAzimuthTitle + azimuth);
    QCOMPARE(p.distance(), kRangeTitle + distance);
    QCOMPARE(seen, published);
    QCOMPARE(p.panel->published_text(), published.last());
    QCOMPARE(p.panel->needle(), needle_end(p.beam.azimuth));
}

void TestBeamPanel::incomplete_station_changes_nothing_data()
{
    QTest::addColumn<QString>("localLocator");
    QTest::addColumn<QString>("dxLocator");
    QTest::newRow("DX locator being typed") << "JN18EU" << "FN42A";
    QTest::newRow("DX field's placeholder") << "JN18EU" << "locator";
    QTest::newRow("DX locator empty") << "JN18EU" << "";
    QTest::newRow("no local station") << "" << "FN42AA";
}

// Nothing is computed, shown or published while a station is incomplete:
// the beam of the station before stays.
void TestBeamPanel::incomplete_station_changes_nothing()
{
    QFETCH(QString, localLocator);
    QFETCH(QString, dxLocator);
    Panel p;
    p.panel->azim_dist(*square_centre(QStringView(u"PM95VQ")), QStringLiteral("PM95VQ"));
    QCOMPARE(p.azimuth(), kAzimuthTitle + QStringLiteral("33.4"));
    p.local.locator = localLocator;
    QSignalSpy published(p.panel, &BeamPanel::azimuth_published);

    p.panel->azim_dist(*square_centre(QStringView(u"FN42AA")), dxLocator);
    QCOMPARE(p.azimuth(), kAzimuthTitle + QStringLiteral("33.4"));
    QCOMPARE(p.distance(), kRangeTitle + QStringLiteral("9709.1"));
    QCOMPARE(published.size(), 0);
    QCOMPARE(p.panel->published_text(), QStringLiteral("33"));
}

void TestBeamPanel::refused_azimuth_key_and_paste_data()
{
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<int>("caret");
    // A key typed comes out again where it went in; a paste is taken back
    // whole, the caret after the value.
    QTest::newRow("key") << false << 1;
    QTest::newRow("paste of the same one character") << true << 2;
}

void TestBeamPanel::refused_azimuth_key_and_paste()
{
    QFETCH(bool, pasted);
    QFETCH(int, caret);
    Panel p;
    p.window->show();
    p.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
    TEdit *field = p.field("EditAzimut");
    field->setFocus();
    QVERIFY(QTest::qWaitFor([field] { return field->hasFocus(); }));
    p.panel->AzimutChange_Noevent(QStringLiteral("90"));
    QCOMPARE(p.azimuth(), kAzimuthTitle + QStringLiteral("90"));
    field->set_caret(int(kAzimuthTitle.size()) + 1);

    // 950 is no azimuth.
    if (pasted) {
        QGuiApplication::clipboard()->setText(QStringLiteral("5"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("5"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClick(field, Qt::Key_5);
    }
    QCOMPARE(p.azimuth(), kAzimuthTitle + QStringLiteral("90"));
    QCOMPARE(field->caret(), int(kAzimuthTitle.size()) + caret);
    QCOMPARE(p.platform.beeps, 1);
}

// The other decimal mark typed in front of the title, with the focus gone
// from the field (a key handed to it by another program, or a Tab typed
// just before): it is refused like any key there, not repaired into ".".
void TestBeamPanel::decimal_mark_before_the_title()
{
    Panel p;
    p.window->show();
    TEdit *field = p.field("EditAzimut");
    p.panel->AzimutChange_Noevent(QStringLiteral("3"));
    QCOMPARE(p.azimuth(), kAzimuthTitle + QStringLiteral("3"));
    QVERIFY(!field->hasFocus());
    field->set_caret(0);
    QTest::keyClick(field, Qt::Key_Comma);
    QCOMPARE(p.azimuth(), kAzimuthTitle + QStringLiteral("3"));
    QCOMPARE(p.platform.beeps, 1);
}

QTEST_MAIN(TestBeamPanel)
#include "tst_beam_panel.moc"
