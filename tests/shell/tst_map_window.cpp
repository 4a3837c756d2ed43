// SPDX-License-Identifier: GPL-3.0-or-later
// The map window of the main window, through the real widgets: the menu item
// opens it, typing a DX locator moves the point, a click on the map types the
// locator there, the language switch renames menu and window.

#include <QLineEdit>

#include "support/harness.h"

#include "controls/edit.h"
#include "link/link_server.h"
#include "geodesy/locator.h"
#include "map/map_view.h"
#include "shell/map_window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

using namespace quarbel;

namespace {

QByteArray station_file(const QByteArray &locator, const QByteArray &language = "ENGLISH")
{
    return "[QUARBEL V1.5.7 DX]\r\nLANGUAGE=" + language + "\r\nQRA_LOCATOR=" + locator
           + "\r\nLATTITUDE=N0.000\r\nLONGITUDE=E0.000\r\nUNIT=KM\r\n";
}

// Compared with single pixels of the drawn map, so it must equal the view's own colour exactly.
// The path to a DX station and the line of an azimuth typed by hand are both checked against it.
const QColor kShortPath(0xd0, 0x10, 0x10);

// Opens the map from the menu and waits for it.
TFormMap *open_map(Harness &h)
{
    // The window does not exist before the item is first triggered, so the pointer is fetched only
    // afterwards.
    QAction *item = h.find<QAction>("MenuMap");
    item->trigger();
    TFormMap *map = h.window->map_window();
    // The tests read positions and grab pixels from the map, which need a window that is really
    // shown. A map that is never exposed gives null, just as a missing one does, so callers check
    // the result before they use it.
    if (map && !QTest::qWaitForWindowExposed(map))
        return nullptr;
    return map;
}

} // namespace

// Each test builds its own Harness with its own settings text, so the tests do not depend on each
// other's order. What they share is the runtime folder, the environment variable that names it and
// the default locale. The folder is a member so that it lasts until the last test has ended.
class TestMapWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_runtime;

private slots:
    // A runtime folder of the test's own: no other program's services in it.
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // Set once before the first test, so that every service and every window made later finds
        // the same private folder.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    // Runs before each test, so that a locale left by an earlier one, or set by the desktop, does
    // not change how numbers and words are written here.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void rotatorHeadingFromPivotraksService()
    {
        // The service is up and has a heading before the program starts, so the map must pick up a
        // value that is already there. The change to 250 further down covers an update while it is
        // running.
        auto pivotrak = std::make_unique<LinkServer>(
            ServiceDescription{QStringLiteral("Pivotrak"), QStringLiteral("Data"), {QStringLiteral("Heading")}});
        QVERIFY(pivotrak->start().listening());
        pivotrak->publish(QStringLiteral("Heading"), 100.2L);

        Harness h;
        const QByteArray file = station_file("JN18EU");
        h.start(&file);
        TFormMap *map = open_map(h);
        QVERIFY(map);
        MapView *view = map->panel()->view();
        // Published as 100.2 and expected as a whole 100. The value comes through the service and
        // not by a direct call, so the comparison is retried until it arrives.
        QTRY_COMPARE(view->content().rotatorHeading, std::optional<double>(100));
        // The line leaves the centre at that heading.
        const QPointF centre = view->pointOf(view->content().centreLatitude, view->content().centreLongitude);
        const double r = 0.4 * std::min(view->width(), view->height()) / 2;
        // A heading runs clockwise from north while y grows downwards on the screen, hence sine
        // for x and minus cosine for y. For 100 degrees and r = 100 the point lies about 98 to the
        // right of the centre and 17 below it.
        const QPointF along = centre + QPointF(r * std::sin(100 * M_PI / 180), -r * std::cos(100 * M_PI / 180));
        // The line is antialiased: its own colour on a pixel at or next to the point.
        const QImage drawn = view->grab().toImage();
        bool green = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                green = green || QColor(drawn.pixel(along.toPoint() + QPoint(dx, dy))) == QColor(0x00, 0x90, 0x30);
        QVERIFY(green);

        pivotrak->publish(QStringLiteral("Heading"), 250.0L);
        QTRY_COMPARE(view->content().rotatorHeading, std::optional<double>(250));

        // Pivotrak gone: no heading is shown any more.
        pivotrak.reset();
        // Destroying the server is noticed by the map only after a while, so this is retried too.
        QTRY_VERIFY(!view->content().rotatorHeading.has_value());
    }

    void menuOpensTheMapOfTheLocalStation()
    {
        Harness h;
        const QByteArray file = station_file("JN18EU");
        h.start(&file);
        QCOMPARE(h.find<QAction>("MenuMap")->text(), QStringLiteral("Map"));
        QVERIFY(!h.window->map_window());
        TFormMap *map = open_map(h);
        QVERIFY(map);
        QVERIFY(map->isVisible());
        QCOMPARE(map->objectName(), QStringLiteral("TFormMap"));
        QCOMPARE(map->windowTitle(), QStringLiteral("Map – JN18EU"));
        const MapContent &content = map->panel()->view()->content();
        // The expected centre comes from the same locator conversion, not from the zero
        // coordinates in the settings text.
        const Coordinates paris = locator_to_position(u"JN18EU");
        QCOMPARE(content.centreLabel, QStringLiteral("JN18EU"));
        QCOMPARE(content.centreLatitude, double(paris.signed_latitude()));
        QCOMPARE(content.centreLongitude, double(paris.signed_longitude()));
        QVERIFY(!content.dx.has_value());
    }

    void typingTheDxLocatorMovesThePoint()
    {
        Harness h;
        const QByteArray file = station_file("JN18EU");
        h.start(&file);
        TFormMap *map = open_map(h);
        QVERIFY(map);
        MapView *view = map->panel()->view();

        TEdit *locator = h.find<TEdit>("EditDXLocator");
        h.type_into(locator, QStringLiteral("QF56OD"));
        QCOMPARE(locator->text(), QStringLiteral("QF56OD"));
        const MapContent &content = view->content();
        QVERIFY(content.dx.has_value());
        const Coordinates sydney = locator_to_position(u"QF56OD");
        QCOMPARE(content.dx->latitude, double(sydney.signed_latitude()));
        QCOMPARE(content.dx->longitude, double(sydney.signed_longitude()));
        QCOMPARE(content.dxLabel, QStringLiteral("QF56OD"));
        const QPointF point = view->pointOf(content.dx->latitude, content.dx->longitude);
        // The point is asked of the view itself, so this checks that the drawing and pointOf
        // agree, whatever size the window got.
        QCOMPARE(QColor(view->grab().toImage().pixel(point.toPoint())), kShortPath);

        // One character more of another locator: the point goes at once.
        h.type_into(locator, QStringLiteral("FN4"));
        // Three characters are no complete locator, so there is no position to draw. Keeping the
        // old point would show a station that the field no longer names.
        QVERIFY(!view->content().dx.has_value());
        QVERIFY(QColor(view->grab().toImage().pixel(point.toPoint())) != kShortPath);
        // These keys are added to what the field holds, FN4 and 2AA making FN42AA, whereas
        // type_into replaces the old text.
        QTest::keyClicks(locator, QStringLiteral("2AA"));
        QVERIFY(view->content().dx.has_value());
        QCOMPARE(view->content().dxLabel, QStringLiteral("FN42AA"));
    }

    void azimuthTypedByHandIsDrawnWithoutDx()
    {
        Harness h;
        const QByteArray file = station_file("JN18EU");
        h.start(&file);
        TFormMap *map = open_map(h);
        QVERIFY(map);
        MapView *view = map->panel()->view();
        TEdit *locator = h.find<TEdit>("EditDXLocator");
        h.type_into(locator, QStringLiteral("FN42AA"));
        QVERIFY(view->content().dx.has_value());
        QVERIFY(!view->content().beamAzimuth.has_value());

        TEdit *azimuth = h.find<TEdit>("EditAzimut");
        h.type_into(azimuth, QStringLiteral("123"));
        QTRY_COMPARE(view->content().beamAzimuth, std::optional<double>(123));
        // A DX station and a hand-set azimuth exclude each other: typing the azimuth drops the
        // point, and a new locator drops the azimuth again.
        QVERIFY(!view->content().dx.has_value());
        const QPointF centre = view->pointOf(view->content().centreLatitude, view->content().centreLongitude);
        const double r = 0.5 * std::min(view->width(), view->height()) / 2;
        // Same conversion as for the rotator line. At 123 degrees the point lies right of the
        // centre and below it, about 84 and 54 for r = 100.
        const QPointF along = centre + QPointF(r * std::sin(123 * M_PI / 180), -r * std::cos(123 * M_PI / 180));
        QCOMPARE(QColor(view->grab().toImage().pixel(along.toPoint())), kShortPath);

        // A DX station again: its path replaces the hand-set line.
        h.type_into(locator, QStringLiteral("PM95"));
        // Completes the four characters already in the field to PM95VQ.
        QTest::keyClicks(locator, QStringLiteral("VQ"));
        QVERIFY(view->content().dx.has_value());
        QVERIFY(!view->content().beamAzimuth.has_value());
    }

    void clickOnTheMapTypesTheDxLocator()
    {
        Harness h;
        const QByteArray file = station_file("JN18EU");
        h.start(&file);
        TFormMap *map = open_map(h);
        QVERIFY(map);
        MapView *view = map->panel()->view();
        const QPoint tokyo = view->pointOf(35.68, 139.69).toPoint();
        // The click lands on a whole pixel, which is not exactly 35.68, 139.69. The expected
        // locator is therefore worked out from the place under that pixel.
        const std::optional<GeoPoint> place = view->placeAt(tokyo);
        QVERIFY(place.has_value());
        // Coordinates takes sizes without a sign, and a flag for each that is true for north or
        // east. A latitude of -33.9 would be passed as 33.9 and false.
        const std::optional<QString> expected = position_to_locator(
            Coordinates{std::fabs(place->latitude), place->latitude >= 0, std::fabs(place->longitude),
                        place->longitude >= 0});
        QVERIFY(expected.has_value());
        // Rounding to a pixel may change the last letters but must not leave the square: PM95
        // spans 138 to 140 degrees east and 35 to 36 north.
        QVERIFY2(expected->startsWith(u"PM95"), qPrintable(*expected));

        QTest::mouseClick(view, Qt::LeftButton, {}, tokyo);
        TEdit *locator = h.find<TEdit>("EditDXLocator");
        TEdit *azimuth = h.find<TEdit>("EditAzimut");
        TEdit *distance = h.find<TEdit>("EditDistance");
        QCOMPARE(locator->text(), *expected);
        QCOMPARE(view->content().dxLabel, *expected);
        const QString clickedAzimuth = azimuth->text(), clickedDistance = distance->text();
        QVERIFY2(clickedDistance.trimmed().startsWith(u"range"), qPrintable(clickedDistance));
        // The word alone would mean that no distance was worked out.
        QVERIFY(clickedDistance.trimmed() != QStringLiteral("range"));

        // Typing the same locator by hand gives the same beam.
        h.type_into(locator, QStringLiteral("AA00AA"));
        // A far-off locator first, so that the equal texts below are worked out anew and not
        // simply left over from the click.
        QVERIFY(azimuth->text() != clickedAzimuth);
        h.type_into(locator, *expected);
        QCOMPARE(azimuth->text(), clickedAzimuth);
        QCOMPARE(distance->text(), clickedDistance);
    }

    // The Unit menu turns the rings and the pointer's distance to miles,
    // and back; a map opened while miles are chosen starts in miles.
    void unitMenuSetsTheMapsUnit()
    {
        Harness h;
        const QByteArray file = station_file("JN18EU");
        h.start(&file);
        TFormMap *map = open_map(h);
        QVERIFY(map);
        MapView *view = map->panel()->view();
        QVERIFY(!view->content().miles);
        h.find<QAction>("MenuMile")->trigger();
        QVERIFY(view->content().miles);
        const QPoint east = view->pointOf(48.85, 2.35).toPoint() + QPoint(100, 0);
        // The event is built by hand and sent straight to the view, so the test does not depend on
        // where the real pointer is.
        QMouseEvent move(QEvent::MouseMove, QPointF(east), view->mapToGlobal(QPointF(east)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTRY_VERIFY2(map->panel()->pointerLabel()->text().endsWith(u" mi"),
                     qPrintable(map->panel()->pointerLabel()->text()));
        h.find<QAction>("MenuKm")->trigger();
        QVERIFY(!view->content().miles);
        // The old reading is cleared with the change of unit, so no distance in miles stays beside
        // rings in kilometres. The next pointer move would fill it again.
        QVERIFY(map->panel()->pointerLabel()->text().isEmpty());
    }

    void milesInTheSettingsOpenTheMapInMiles()
    {
        Harness h;
        QByteArray file = station_file("JN18EU");
        file.replace("UNIT=KM", "UNIT=MILE");
        h.start(&file);
        // Also shows that the replacement above took effect: with no match the file would still
        // say KM.
        QVERIFY(h.find<QAction>("MenuMile")->isChecked());
        TFormMap *map = open_map(h);
        QVERIFY(map);
        QVERIFY(map->panel()->view()->content().miles);
    }

    // Beside the main window where the screen leaves room, and wholly
    // inside the screen's available area at any size and scale (run on
    // small virtual screens at scales 1 and 2 too).
    void mapOpensBesideTheMainWindowInsideTheScreen()
    {
        Harness h;
        const QByteArray file = station_file("JN18EU");
        h.start(&file);
        TFormMap *map = open_map(h);
        QVERIFY(map);
        const QRect available = h.window->screen()->availableGeometry();
        const QRect main = h.window->frameGeometry();
        // Frames are compared, not just contents, so a title bar or border outside the screen
        // fails as well.
        const QRect placed = map->frameGeometry();
        const QString where = QStringLiteral("map %1,%2 %3x%4, main %5,%6 %7x%8, screen %9x%10")
                                  .arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())
                                  .arg(main.x()).arg(main.y()).arg(main.width()).arg(main.height())
                                  .arg(available.width()).arg(available.height());
        QVERIFY2(available.contains(placed), qPrintable(where));
        // The Size, Save as and Print bar is on the screen with the map.
        QPushButton *print = map->findChild<QPushButton *>(QStringLiteral("ButtonPrint"));
        QVERIFY(print);
        QVERIFY2(available.contains(QRect(print->mapToGlobal(QPoint(0, 0)), print->size())), qPrintable(where));
        // Room on one side is enough, right or left. With neither, an overlap with the main window
        // is accepted.
        const bool roomBeside = available.right() - main.right() >= 644 || main.left() - available.left() >= 644;
        if (roomBeside)
            QVERIFY2(!placed.intersects(main), qPrintable(where));
        // Tops are level unless that would push the map past the lower edge; then it sits on that
        // edge. A map as tall as the screen has no such choice, so it is left out.
        if (placed.height() < available.height())
            QVERIFY2(placed.top() == main.top() || placed.bottom() == available.bottom(), qPrintable(where));
    }

    // Closed where the user left it, it opens there at the next start; the
    // settings file keeps it on a line of its own.
    void mapOpensWhereItWasLeft()
    {
        // Both outlive the inner block, so the first program is gone before the second one starts
        // from the file it wrote.
        QByteArray saved;
        QRect left;
        {
            Harness h;
            const QByteArray file = station_file("JN18EU");
            h.start(&file);
            TFormMap *map = open_map(h);
            QVERIFY(map);
            const QRect available = h.window->screen()->availableGeometry();
            // Kept inside the screen at any size, or the program would rightly move it at the next
            // start. A screen 400 wide gives a width of 360, and with the offset of 30 the map
            // ends at 390.
            left = QRect(available.topLeft() + QPoint(30, 20),
                         QSize(qMin(420, available.width() - 40), qMin(380, available.height() - 40)));
            map->resize(left.size());
            map->move(left.topLeft());
            // The window system may carry out a move later, and closing before that would save the
            // old place.
            QTRY_COMPARE(map->pos(), left.topLeft());
            h.window->close();
            QFile f(h.path(QStringLiteral("Quarbel.ini")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            saved = f.readAll();
        }
        // The order is x, y, width, height. With the available area starting at 0,0 and room
        // enough, the line reads MAP_WINDOW=30,20,420,380.
        const QByteArray line = QStringLiteral("MAP_WINDOW=%1,%2,%3,%4\r\n")
                                    .arg(left.x()).arg(left.y()).arg(left.width()).arg(left.height()).toLatin1();
        QVERIFY2(saved.contains(line), saved.constData());
        // Everything else is as a copy without the map window wrote it.
        QByteArray without = saved;
        without.replace(line, "");
        // The zero coordinates have become the centre of JN18EU: 48 degrees plus 50 and 1.25
        // minutes is 48.854 north, and 2 degrees plus 20 and 2.5 minutes is 2.375 east.
        QCOMPARE(without, QByteArray("[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
                                     "LATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\nUNIT=KM\r\n"));

        Harness again;
        again.start(&saved);
        TFormMap *map = open_map(again);
        QVERIFY(map);
        QCOMPARE(map->pos(), left.topLeft());
        QCOMPARE(map->size(), left.size());
    }

    // A place from a larger screen than this one: pulled inside.
    void mapFromALargerScreenPulledInside()
    {
        Harness h;
        QByteArray file = station_file("JN18EU");
        // Both the place and the size are too large for the screen, so moving the window alone
        // would not be enough.
        file += "MAP_WINDOW=5000,3000,4000,2500\r\n";
        h.start(&file);
        TFormMap *map = open_map(h);
        QVERIFY(map);
        const QRect available = h.window->screen()->availableGeometry();
        QVERIFY2(available.contains(map->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(map->x()).arg(map->y()).arg(map->width()).arg(map->height())));
    }

    void languageSwitchRenamesMenuAndWindow()
    {
        Harness h;
        const QByteArray file = station_file("JN18EU");
        h.start(&file);
        // Opened before the switch, so that the names must change on widgets already shown. The
        // test for French settings covers a window created in that language.
        TFormMap *map = open_map(h);
        QVERIFY(map);
        QAction *item = h.find<QAction>("MenuMap");
        QPushButton *save = map->findChild<QPushButton *>(QStringLiteral("ButtonSaveAs"));
        QVERIFY(save);
        QCOMPARE(save->text(), QStringLiteral("Save as…"));

        h.find<QAction>("MenuFrancais")->trigger();
        QCOMPARE(item->text(), QStringLiteral("Carte"));
        QCOMPARE(map->windowTitle(), QStringLiteral("Carte – JN18EU"));
        QCOMPARE(save->text(), QStringLiteral("Enregistrer sous…"));
        // The map's own words and bearing letters follow.
        const MapContent &content = map->panel()->view()->content();
        // North, east, south, west in French, with O for ouest.
        QCOMPARE(content.cardinals, QStringLiteral("NESO"));
        QCOMPARE(content.words.night, QStringLiteral("Nuit"));
        QCOMPARE(content.words.shortPath, QStringLiteral("Chemin court"));

        h.find<QAction>("MenuEnglish")->trigger();
        QCOMPARE(item->text(), QStringLiteral("Map"));
        QCOMPARE(map->windowTitle(), QStringLiteral("Map – JN18EU"));
    }

    void frenchSettingsOpenTheMapInFrench()
    {
        Harness h;
        const QByteArray file = station_file("JN18EU", "FRENCH");
        h.start(&file);
        // Checked before the map exists: the menu takes its language from the settings at the
        // start, without a switch.
        QCOMPARE(h.find<QAction>("MenuMap")->text(), QStringLiteral("Carte"));
        TFormMap *map = open_map(h);
        QVERIFY(map);
        QCOMPARE(map->windowTitle(), QStringLiteral("Carte – JN18EU"));
    }
};

// Makes a full QApplication, which the widgets need, and runs the private slots as tests.
QTEST_MAIN(TestMapWindow)
#include "tst_map_window.moc"
