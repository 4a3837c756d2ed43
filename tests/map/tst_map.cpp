// SPDX-License-Identifier: GPL-3.0-or-later
// The great-circle map: the coastline resource, land and sea where they
// belong from any station (also with the antipode on land), the grey line,
// the exported files, and the map panel through its real widgets.

#include "desktop/print_output.h"
#include "support/recording_platform.h"
#include "geodesy/beam.h"
#include "geodesy/projection.h"
#include "geodesy/sun.h"
#include "map/coast.h"
#include "map/map_svg.h"
#include "map/map_painter.h"
#include "map/map_view.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>

using namespace quarbel;

namespace {

const QColor kSeaColour(0xdd, 0xee, 0xf8);
const QColor kLandColour(0xe9, 0xe3, 0xc4);
const QColor kStationColour(0xc0, 0x00, 0x00);

struct Place {
    const char *name;
    double latitude, longitude;
    bool land;
};

// Far enough from any shore that a pixel of a 1200 px map is unambiguous.
const Place kPlaces[] = {
    {"Sahara", 23, 10, true},
    {"central Australia", -25, 134, true},
    {"Antarctic interior", -78, 75, true},
    {"Siberia", 65, 120, true},
    {"Amazonia", -8, -58, true},
    {"Greenland ice cap", 72, -40, true},
    {"equatorial Pacific", 5, -140, false},
    {"South Atlantic", -30, -15, false},
    {"Indian Ocean", -30, 80, false},
    {"Caspian Sea (a lake)", 42.5, 50.5, false},
    {"Arctic Ocean", 86, 15, false},
};

QString colourName(QRgb rgb)
{
    return QColor(rgb).name();
}

// Distance from a station to a place by the beam computation, km.
double beamDistance(double lat1, double lon1, double lat2, double lon2)
{
    auto at = [](double lat, double lon) {
        return Coordinates{std::fabs(lat), lat >= 0, std::fabs(lon), lon >= 0};
    };
    return double(great_circle_beam(at(lat1, lon1), at(lat2, lon2)).distance_km);
}

} // namespace

class TestMap : public QObject {
    Q_OBJECT

private slots:
    void builtInCoastlinesRead();
    void damagedCoastlinesRefused_data();
    void damagedCoastlinesRefused();
    void landAndSeaFromAnyStation_data();
    void landAndSeaFromAnyStation();
    void terminatorHasTheSunOnTheHorizon_data();
    void terminatorHasTheSunOnTheHorizon();

    void exportedFiles_data();
    void exportedFiles();
    void bearingRingOnTheRim_data();
    void bearingRingOnTheRim();
    void bearingRingLabels();
    void ringsInMiles();
    void labelsKeepApart_data();
    void labelsKeepApart();
    void smallIslandsShowLand();
    void timeControlMovesTheGreyLine();
    void sunTimesOfBothStations_data();
    void sunTimesOfBothStations();
    void exportErrors_data();
    void exportErrors();

    void pointerShowsAzimuthAndDistance();
    void clickPicksThePlace();
    void dxPointAndPathsDrawn();
    void greyLineFollowsTheClock();
    void saveAsButtonWritesTheChosenFile();
    void printButtonPrints();
    void svgExportThroughThePrintingModule();
    void printingModuleMissing_data();
    void printingModuleMissing();
};

void TestMap::builtInCoastlinesRead()
{
    const Coastlines &coast = Coastlines::builtIn();
    for (CoastResolution r : {CoastResolution::Crude, CoastResolution::Low}) {
        const std::vector<CoastPolygon> &polygons = coast.polygons(r);
        QVERIFY(polygons.size() > 500);
        // The largest ring is Eurasia with Africa: it must have been joined
        // across GMT's bin edges into one piece.
        size_t largest = 0;
        for (const CoastPolygon &p : polygons)
            largest = std::max(largest, p.points.size());
        QVERIFY2(largest > (r == CoastResolution::Crude ? 800u : 5000u), qPrintable(QString::number(largest)));
    }
    QVERIFY(coast.polygons(CoastResolution::Low).size() > coast.polygons(CoastResolution::Crude).size());
}

void TestMap::damagedCoastlinesRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("error");
    const QByteArray head = QByteArray("QCOAST1\n") + QByteArray("\x01\x00", 2);
    const QByteArray section = QByteArray("c\0", 2) + QByteArray("\x01\x00\x00\x00", 4);
    const QByteArray triangle = QByteArray("\x01\x00\x03\x00\x00\x00", 6)
                                + QByteArray("\x00\x00\x00\x00\x64\x00\x00\x00\x00\x00\x64\x00", 12);
    QTest::newRow("empty") << QByteArray() << "not a coastline file";
    QTest::newRow("wrong magic") << QByteArray("QCOAST2\n\x00\x00", 10) << "not a coastline file";
    QTest::newRow("truncated points") << head + section + triangle.left(14) << "damaged polygon 0";
    QTest::newRow("level 7") << head + section + QByteArray("\x07", 1) + triangle.mid(1) << "damaged polygon 0";
    QTest::newRow("trailing bytes") << head + section + triangle + "x" << "trailing bytes";
    QTest::newRow("latitude 91") << head + section + triangle.left(16) + QByteArray("\x8c\x23", 2)
                                 << "point out of range in polygon 0";
    QTest::newRow("unknown resolution") << head + QByteArray("h\0", 2) + section.mid(2) + triangle
                                        << "unknown resolution 'h'";
}

void TestMap::damagedCoastlinesRefused()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, error);
    QString why;
    QVERIFY(!Coastlines::read(data, &why).has_value());
    QCOMPARE(why, error);

    // The well-formed triangle, for contrast, is read.
    const QByteArray good = QByteArray("QCOAST1\n\x01\x00", 10) + QByteArray("c\0\x01\x00\x00\x00", 6)
                            + QByteArray("\x01\x00\x03\x00\x00\x00", 6)
                            + QByteArray("\x00\x00\x00\x00\x64\x00\x00\x00\x00\x00\x64\x00", 12);
    const std::optional<Coastlines> read = Coastlines::read(good);
    QVERIFY(read.has_value());
    QCOMPARE(read->polygons(CoastResolution::Crude).size(), size_t(1));
    QCOMPARE(read->polygons(CoastResolution::Crude)[0].points[1].longitude, 1.0);
}

void TestMap::landAndSeaFromAnyStation_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    // Stations whose centre or antipode lies on land or at sea: a ring that
    // holds the antipode fills the rim side of its outline.
    QTest::newRow("Paris (antipode at sea)") << 48.85 << 2.35;
    QTest::newRow("Wellington (antipode in Spain)") << -41.29 << 174.78;
    QTest::newRow("Buenos Aires (antipode in the Yellow Sea)") << -34.6 << -58.4;
    QTest::newRow("Sahara (centre on land)") << 23.0 << 10.0;
    QTest::newRow("north pole (antipode in Antarctica)") << 90.0 << 0.0;
    QTest::newRow("south pole (centre in Antarctica)") << -90.0 << 0.0;
    QTest::newRow("Hawaii (across the date line)") << 21.3 << -157.9;
}

void TestMap::landAndSeaFromAnyStation()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    MapContent content;
    content.centreLatitude = latitude;
    content.centreLongitude = longitude;
    MapPainter geometry;
    geometry.setCentre(latitude, longitude);
    MapPainter painter;
    QImage image(1200, 1200, QImage::Format_RGB32);
    {
        QPainter p(&image);
        painter.paintBackground(p, QRectF(0, 0, 1200, 1200), content);
    }
    const QTransform toDevice = MapPainter::planeToDevice(QRectF(0, 0, 1200, 1200));
    for (const Place &place : kPlaces) {
        const PlanePoint plane = geometry.projection().forward(place.latitude, place.longitude);
        if (std::hypot(plane.x, plane.y) > kRimRadiusKm - 600)
            continue;  // squeezed into the last pixels before the rim
        const QPoint pixel = toDevice.map(QPointF(plane.x, plane.y)).toPoint();
        // Grid lines and labels may cross the spot: count the pixels around
        // it that show land or sea; a shore may touch the edge of the patch.
        int land = 0, sea = 0;
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                const QColor c(image.pixel(pixel + QPoint(dx, dy)));
                land += c == kLandColour;
                sea += c == kSeaColour;
            }
        }
        const int right = place.land ? land : sea, wrong = place.land ? sea : land;
        QVERIFY2(right >= 20 && wrong <= 2,
                 qPrintable(QStringLiteral("%1 at pixel %2,%3: %4 land and %5 sea pixels around it")
                                .arg(place.name)
                                .arg(pixel.x())
                                .arg(pixel.y())
                                .arg(land)
                                .arg(sea)));
    }
}

void TestMap::terminatorHasTheSunOnTheHorizon_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QDateTime>("when");
    QTest::newRow("Paris at noon in June")
        << 48.85 << 2.35 << QDateTime(QDate(2024, 6, 21), QTime(12, 0), Qt::UTC);
    QTest::newRow("Paris at midnight in December")
        << 48.85 << 2.35 << QDateTime(QDate(2024, 12, 21), QTime(0, 0), Qt::UTC);
    QTest::newRow("Sydney at dawn")
        << -33.87 << 151.21 << QDateTime(QDate(2024, 3, 1), QTime(20, 0), Qt::UTC);
    QTest::newRow("north pole in polar night")
        << 90.0 << 0.0 << QDateTime(QDate(2024, 12, 1), QTime(6, 0), Qt::UTC);
}

void TestMap::terminatorHasTheSunOnTheHorizon()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QDateTime, when);
    const AzimuthalProjection projection(latitude, longitude);
    const SunPosition sun = sunPosition(when);
    const PlanePoint subsolar = projection.forward(sun.declination, sun.subsolarLongitude);
    const bool centreLit = sunElevationCosine(sun, latitude, longitude) > 0;
    for (double azimuth = 0; azimuth < 360; azimuth += 15) {
        const double d = terminatorDistance(subsolar, azimuth);
        QVERIFY(d >= 0 && d <= kRimRadiusKm);
        auto elevation = [&](double km) {
            const PlanePoint p = AzimuthalProjection::alongPath(azimuth, km);
            const std::optional<GeoPoint> g = projection.inverse(p.x, p.y);
            return sunElevationCosine(sun, g->latitude, g->longitude);
        };
        QVERIFY2(std::fabs(elevation(d)) < 1e-9, qPrintable(QString::number(elevation(d))));
        // The centre's side of the line is lit as the centre is.
        if (d > 100)
            QCOMPARE(elevation(d - 100) > 0, centreLit);
        if (d < kRimRadiusKm - 100)
            QCOMPARE(elevation(d + 100) > 0, !centreLit);
    }
}

void TestMap::exportedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::newRow("PNG") << "map.png" << 600;
    QTest::newRow("PNG, odd size, upper-case suffix") << "MAP.PNG" << 333;
    QTest::newRow("SVG") << "map.svg" << 500;
    QTest::newRow("PDF") << "map.pdf" << 400;
}

void TestMap::exportedFiles()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(name);
    MapContent content;
    content.centreLatitude = 48.85;
    content.centreLongitude = 2.35;
    content.centreLabel = QStringLiteral("JN18EU");
    content.dx = GeoPoint{-33.87, 151.21};
    content.dxLabel = QStringLiteral("QF56OD");
    content.sunTime = QDateTime(QDate(2024, 6, 21), QTime(12, 0), Qt::UTC);
    content.cornerText = mapCornerText(content.centreLabel, *content.sunTime);
    QCOMPARE(content.cornerText, QStringLiteral("JN18EU   2024-06-21 12:00 UTC\n") + Coastlines::attribution());
    MapPainter painter;
    QString error;
    QVERIFY2(writeMapFile(file, size, painter, content, &error), qPrintable(error));

    QImage image;
    const QString suffix = name.section(u'.', -1).toLower();
    if (suffix == u"svg") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        QString viewBox;
        int elements = 0;
        bool hasCorner = false;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement) {
                if (++elements == 1) {
                    QCOMPARE(xml.name(), u"svg");
                    viewBox = xml.attributes().value(QStringLiteral("viewBox")).toString();
                }
            } else if (xml.isCharacters() && xml.text().contains(u"GSHHG")) {
                hasCorner = true;
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(viewBox, QStringLiteral("0 0 %1 %1").arg(size));
        QVERIFY(hasCorner);
        // SVG keeps no clipping: the night, dark at the antipode at this
        // hour, still stops at the rim, and the corners stay white.
        QSvgRenderer svg(file);
        QVERIFY(svg.isValid());
        QImage drawn(size, size, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter p(&drawn);
            svg.render(&p);
        }
        const QTransform toDevice = MapPainter::planeToDevice(QRectF(0, 0, size, size));
        for (const QPointF corner : {QPointF(0.95, 0.95), QPointF(0.95, -0.95), QPointF(-0.95, -0.95)}) {
            const QPoint pixel = toDevice.map(corner * kRimRadiusKm).toPoint();
            QCOMPARE(colourName(drawn.pixel(pixel)), QStringLiteral("#ffffff"));
        }
        return;
    }
    if (suffix == u"pdf") {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        QVERIFY2(!pdftoppm.isEmpty(), "pdftoppm (poppler-utils) is needed");
        QProcess run;
        run.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                             QStringLiteral("-singlefile"), file, dir.filePath(QStringLiteral("page"))});
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitCode(), 0);
        QVERIFY(image.load(dir.filePath(QStringLiteral("page.png"))));
    } else {
        QVERIFY(image.load(file));
    }
    QCOMPARE(image.size(), QSize(size, size));
    // The station's mark covers the centre pixel.
    QCOMPARE(colourName(image.pixel(size / 2, size / 2)), kStationColour.name());
}

// The lines an SVG file draws in one stroke colour, in the file's
// coordinates: polylines and paths of straight segments.
QList<QPolygonF> svgLines(const QString &file, const QString &stroke)
{
    QList<QPolygonF> lines;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    QXmlStreamReader xml(&f);
    QList<QString> strokes{QString()};
    QList<QTransform> transforms{QTransform()};
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            strokes.removeLast();
            transforms.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        strokes.append(a.hasAttribute(QStringLiteral("stroke")) ? a.value(QStringLiteral("stroke")).toString() : strokes.last());
        QTransform t = transforms.last();
        const QString matrix = a.value(QStringLiteral("transform")).toString();
        if (matrix.startsWith(u"matrix(")) {
            const QStringList m = matrix.mid(7).chopped(1).split(u',');
            if (m.size() == 6)
                t = QTransform(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble(),
                               m[4].toDouble(), m[5].toDouble()) * t;
        }
        transforms.append(t);
        if (strokes.last() != stroke)
            continue;
        QString points;
        if (xml.name() == u"polyline" || xml.name() == u"line")
            points = a.value(QStringLiteral("points")).toString();
        else if (xml.name() == u"path")
            points = a.value(QStringLiteral("d")).toString().replace(u'M', u' ').replace(u'L', u' ');
        else
            continue;
        QPolygonF line;
        for (const QString &pair : points.split(u' ', Qt::SkipEmptyParts)) {
            const QStringList xy = pair.split(u',');
            if (xy.size() == 2)
                line.append(t.map(QPointF(xy[0].toDouble(), xy[1].toDouble())));
        }
        if (line.size() >= 2)
            lines.append(line);
    }
    return lines;
}

void TestMap::bearingRingOnTheRim_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("latitude");
    QTest::newRow("500 px, Paris") << 500 << 48.85;
    QTest::newRow("1600 px, the south pole") << 1600 << -90.0;
}

void TestMap::bearingRingOnTheRim()
{
    QFETCH(int, size);
    QFETCH(double, latitude);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("ring.svg"));
    MapContent content;
    content.centreLatitude = latitude;
    content.centreLongitude = 2.35;
    content.centreLabel = QStringLiteral("JN18EU");
    MapPainter painter;
    QString error;
    QVERIFY2(writeMapFile(file, size, painter, content, &error), qPrintable(error));

    // The ticks: 36 lines in the ring's own colour, each from the rim point
    // of its azimuth straight out, the ones every 30 degrees twice as long.
    const QList<QPolygonF> ticks = svgLines(file, QStringLiteral("#202c38"));
    QCOMPARE(ticks.size(), 36);
    const QRectF area(0, 0, size, size);
    const QTransform toDevice = MapPainter::planeToDevice(area);
    const QPointF centre = toDevice.map(QPointF(0, 0));
    for (int azimuth : {0, 90, 180, 270, 10, 350}) {
        const PlanePoint rim = AzimuthalProjection::alongPath(azimuth, kRimRadiusKm);
        const QPointF onRim = toDevice.map(QPointF(rim.x, rim.y));
        const double length = size * (azimuth % 30 == 0 ? 0.02 : 0.01);
        const QPointF outward = (onRim - centre) / std::hypot(onRim.x() - centre.x(), onRim.y() - centre.y());
        const QPointF end = onRim + outward * length;
        int found = 0;
        for (const QPolygonF &tick : ticks) {
            if (QLineF(tick.first(), onRim).length() < 0.05 && QLineF(tick.last(), end).length() < 0.05)
                ++found;
        }
        QVERIFY2(found == 1, qPrintable(QStringLiteral("azimuth %1: %2 ticks from (%3, %4)")
                                            .arg(azimuth).arg(found).arg(onRim.x()).arg(onRim.y())));
    }
    // North straight up, east to the right.
    const PlanePoint north = AzimuthalProjection::alongPath(0, kRimRadiusKm);
    const PlanePoint east = AzimuthalProjection::alongPath(90, kRimRadiusKm);
    QCOMPARE(toDevice.map(QPointF(north.x, north.y)).x(), centre.x());
    QVERIFY(toDevice.map(QPointF(north.x, north.y)).y() < centre.y() - size * 0.4);
    QCOMPARE(toDevice.map(QPointF(east.x, east.y)).y(), centre.y());
    QVERIFY(toDevice.map(QPointF(east.x, east.y)).x() > centre.x() + size * 0.4);
}

// The ring's letters in the language asked for, and its numbers.
void TestMap::bearingRingLabels()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &letters : {QStringLiteral("NESW"), QStringLiteral("NESO")}) {
        const QString file = dir.filePath(letters + QStringLiteral(".svg"));
        MapContent content;
        content.centreLatitude = 48.85;
        content.centreLongitude = 2.35;
        content.cardinals = letters;
        MapPainter painter;
        QString error;
        QVERIFY2(writeMapFile(file, 800, painter, content, &error), qPrintable(error));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        QStringList texts;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::Characters && !xml.isWhitespace())
                texts.append(xml.text().toString().trimmed());
        }
        for (const QString &label : {QString(letters[0]), QString(letters[1]), QString(letters[2]),
                                     QString(letters[3]), QStringLiteral("30"), QStringLiteral("330")})
            QVERIFY2(texts.contains(label), qPrintable(label + QStringLiteral(" not in ") + texts.join(u'|')));
        QCOMPARE(texts.contains(QStringLiteral("W")), letters == u"NESW");
        QVERIFY(!texts.contains(QStringLiteral("90")));
    }
}

// The texts of an SVG file, each trimmed.
QStringList svgTexts(const QString &file)
{
    QStringList texts;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::Characters && !xml.isWhitespace())
            texts.append(xml.text().toString().trimmed());
    }
    return texts;
}

void TestMap::ringsInMiles()
{
    const QList<DistanceRing> km = distanceRings(false);
    QCOMPARE(km.size(), 3);
    QCOMPARE(km[0].radiusKm, 5000.0);
    QCOMPARE(km[2].radiusKm, 15000.0);
    QCOMPARE(km[2].label, QStringLiteral("15000 km"));
    // 3000, 6000 and 9000 miles; 12000 (19308 km) is too near the rim.
    const QList<DistanceRing> miles = distanceRings(true);
    QCOMPARE(miles.size(), 3);
    QCOMPARE(miles[0].radiusKm, 3000 * 1.609);
    QCOMPARE(miles[2].radiusKm, 9000 * 1.609);
    QCOMPARE(miles[0].label, QStringLiteral("3000 mi"));
    QCOMPARE(miles[2].label, QStringLiteral("9000 mi"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MapContent content;
    content.centreLatitude = 48.85;
    content.centreLongitude = 2.35;
    content.miles = true;
    MapPainter painter;
    QString error;
    const QString file = dir.filePath(QStringLiteral("miles.svg"));
    QVERIFY2(writeMapFile(file, 800, painter, content, &error), qPrintable(error));
    const QStringList texts = svgTexts(file);
    for (const QString &label : {QStringLiteral("3000 mi"), QStringLiteral("6000 mi"), QStringLiteral("9000 mi")})
        QVERIFY2(texts.contains(label), qPrintable(texts.join(u'|')));
    QVERIFY(!texts.contains(QStringLiteral("5000 km")));

    // The pointer, 100 px east of the centre, in miles.
    RecordingPlatform platform;
    MapPanel panel(platform);
    panel.resize(600, 640);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    MapView *view = panel.view();
    view->setLocal(48.85, 2.35, QStringLiteral("JN18EU"));
    view->setMiles(true);
    const QPoint east = view->pointOf(48.85, 2.35).toPoint() + QPoint(100, 0);
    const QPointF plane = MapPainter::planeToDevice(QRectF(view->rect())).inverted().map(QPointF(east));
    const double distanceKm = std::hypot(plane.x(), plane.y());
    QTest::mouseMove(view, east);
    QTRY_COMPARE(panel.pointerLabel()->text(), QStringLiteral("Azimuth 90.0°   %1 mi").arg(qRound(distanceKm / 1.609)));
}

void TestMap::labelsKeepApart_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("throughTheView");  // the window's map, at the display's scale
    QTest::addColumn<double>("dxLatitude");
    QTest::addColumn<double>("dxLongitude");
    QTest::addColumn<bool>("miles");
    // From Paris: London a few pixels away, a station beside the antipode,
    // one where the 5000 km label would go, one on the 10000 km ring.
    const struct {
        const char *name;
        double latitude, longitude;
    } stations[] = {{"London", 51.5, -0.12}, {"near the antipode", -45, -178}, {"on the 5000 km label", 88.6, 95},
                    {"Tokyo", 35.7, 139.7}};
    for (int size : {400, 800, 1600}) {
        for (const auto &dx : stations)
            QTest::addRow("%d px, %s", size, dx.name) << size << false << dx.latitude << dx.longitude << false;
        QTest::addRow("%d px, London, miles", size) << size << false << 51.5 << -0.12 << true;
    }
    QTest::addRow("window of 520 px, London") << 520 << true << 51.5 << -0.12 << false;
    QTest::addRow("window of 300 px, London") << 300 << true << 51.5 << -0.12 << false;
}

// No label covers another, each is inside the picture, and none is small.
void TestMap::labelsKeepApart()
{
    QFETCH(int, size);
    QFETCH(bool, throughTheView);
    QFETCH(double, dxLatitude);
    QFETCH(double, dxLongitude);
    QFETCH(bool, miles);
    MapContent content;
    content.centreLatitude = 48.85;
    content.centreLongitude = 2.35;
    content.centreLabel = QStringLiteral("JN18EU");
    content.dx = GeoPoint{dxLatitude, dxLongitude};
    content.dxLabel = QStringLiteral("IO91WM");
    content.miles = miles;
    content.cornerText = mapCornerText(content.centreLabel, QDateTime(QDate(2027, 3, 20), QTime(18, 0), Qt::UTC));
    QRectF area(0, 0, size, size);
    std::unique_ptr<MapView> view;
    if (throughTheView) {
        view = std::make_unique<MapView>();
        view->resize(size, size + 40);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        view->setLocal(content.centreLatitude, content.centreLongitude, content.centreLabel);
        view->setDx(content.dx, content.dxLabel);
        content = view->content();
        area = QRectF(view->rect());
    }
    const AzimuthalProjection projection(content.centreLatitude, content.centreLongitude);
    const QList<MapLabel> labels = mapLabels(area, content, projection);
    QStringList kinds;
    for (const MapLabel &label : labels)
        kinds << label.text;
    // Every text is there: 12 bearing labels, legend, corner when given,
    // centre, DX, antipode, three rings.
    const int legend = std::count_if(labels.begin(), labels.end(),
                                     [](const MapLabel &l) { return l.kind == MapLabel::Kind::Legend; });
    QCOMPARE(legend, MapPainter::mapSquare(area).width() >= 520 ? 1 : legend);
    const int expected = 12 + legend + (content.cornerText.isEmpty() ? 0 : 1) + 2 + 1 + 3;
    QCOMPARE(labels.size(), expected);
    for (int i = 0; i < labels.size(); ++i) {
        QVERIFY2(area.contains(labels[i].box), qPrintable(labels[i].text));
        for (int j = i + 1; j < labels.size(); ++j) {
            QVERIFY2(!labels[i].box.intersects(labels[j].box),
                     qPrintable(QStringLiteral("'%1' and '%2' overlap").arg(labels[i].text, labels[j].text)));
        }
    }
    // Never under 11 px from 400 px up; 13 px at 800 px.
    const int pixels = mapLabelPixels(MapPainter::mapSquare(area));
    QVERIFY2(MapPainter::mapSquare(area).width() < 400 || pixels >= 11, qPrintable(QString::number(pixels)));
    if (size == 800)
        QCOMPARE(pixels, 13);
}

// Small islands far from Paris, each at most a few pixels across at 800 px:
// the pixel where each lies, or one beside it, has the land's colour.
void TestMap::smallIslandsShowLand()
{
    MapContent content;
    content.centreLatitude = 48.85;
    content.centreLongitude = 2.35;
    MapPainter painter;
    QImage image(800, 800, QImage::Format_RGB32);
    {
        QPainter p(&image);
        painter.paintBackground(p, QRectF(0, 0, 800, 800), content);
    }
    const QTransform toDevice = MapPainter::planeToDevice(QRectF(0, 0, 800, 800));
    const Place islands[] = {{"Oahu", 21.47, -157.98, true},     {"Mauritius", -20.25, 57.57, true},
                             {"Réunion", -21.11, 55.53, true},   {"Malta", 35.89, 14.44, true},
                             {"Barbados", 13.17, -59.55, true},  {"Tahiti", -17.65, -149.43, true}};
    for (const Place &island : islands) {
        const PlanePoint plane = painter.projection().forward(island.latitude, island.longitude);
        const QPoint pixel = toDevice.map(QPointF(plane.x, plane.y)).toPoint();
        int land = 0;
        QStringList seen;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor c(image.pixel(pixel + QPoint(dx, dy)));
                land += c == kLandColour;
                seen << c.name();
            }
        }
        QVERIFY2(land >= 1, qPrintable(QStringLiteral("%1 at %2,%3: %4").arg(QString::fromUtf8(island.name))
                                           .arg(pixel.x()).arg(pixel.y()).arg(seen.join(u' '))));
    }
}

// "Now" follows the clock; a chosen date and hour holds the grey line
// there, in the window and in what it saves; "Now" again follows the clock.
void TestMap::timeControlMovesTheGreyLine()
{
    QDateTime now(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC);
    RecordingPlatform platform;
    MapPanel panel(platform);
    panel.resize(800, 900);
    panel.view()->setClock([&now] { return now; });
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    MapView *view = panel.view();
    view->setLocal(48.85, 2.35, QStringLiteral("JN18EU"));
    auto *check = panel.findChild<QCheckBox *>(QStringLiteral("CheckMapNow"));
    auto *edit = panel.findChild<QDateTimeEdit *>(QStringLiteral("EditMapTime"));
    QVERIFY(check && edit);
    QCOMPARE(check->text(), QStringLiteral("Now"));
    QVERIFY(check->isChecked());
    QVERIFY(!edit->isEnabled());
    QCOMPARE(edit->dateTime(), now);
    const QPoint pacific = view->pointOf(5, -140).toPoint();  // night at 12:00 UTC
    QVERIFY(colourName(view->grab().toImage().pixel(pacific)) != kSeaColour.name());

    check->click();
    QVERIFY(edit->isEnabled());
    edit->setDateTime(QDateTime(QDate(2024, 3, 20), QTime(23, 30), Qt::UTC));
    QCOMPARE(view->content().sunTime, QDateTime(QDate(2024, 3, 20), QTime(23, 30), Qt::UTC));
    QCOMPARE(colourName(view->grab().toImage().pixel(pacific)), kSeaColour.name());
    // The clock moving on does not move a chosen instant.
    now = now.addSecs(3600);
    view->tick();
    QCOMPARE(view->content().sunTime, QDateTime(QDate(2024, 3, 20), QTime(23, 30), Qt::UTC));

    check->click();
    QCOMPARE(view->content().sunTime, now);
    QCOMPARE(edit->dateTime(), now);
    QVERIFY(colourName(view->grab().toImage().pixel(pacific)) != kSeaColour.name());
    panel.setLanguage(Language::French);
    QCOMPARE(check->text(), QStringLiteral("Maintenant"));
}

void TestMap::sunTimesOfBothStations_data()
{
    QTest::addColumn<double>("dxLatitude");
    QTest::addColumn<double>("dxLongitude");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("french");
    const QString paris = QStringLiteral("JN18EU: sunrise 05:54, sunset 18:02 UTC (local time 06:54, 19:02)");
    QTest::newRow("Tokyo: its sunrise on the UTC day before")
        << 35.7 << 139.7
        << paris + QStringLiteral("\nPM95: sunrise 03-19 20:45, sunset 08:52 UTC (local time 21:45, 09:52)")
        << QStringLiteral("JN18EU\u00a0: lever 05:54, coucher 18:02 UTC (heure locale 06:54, 19:02)\n"
                          "PM95\u00a0: lever 03-19 20:45, coucher 08:52 UTC (heure locale 21:45, 09:52)");
    QTest::newRow("midnight sun") << 0.0 << 0.0 << QString() << QString();
}

void TestMap::sunTimesOfBothStations()
{
    QFETCH(double, dxLatitude);
    QFETCH(double, dxLongitude);
    QFETCH(QString, english);
    QFETCH(QString, french);
    // Local time: Paris's, an hour ahead of UTC in March.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Paris");
    RecordingPlatform platform;
    MapPanel panel(platform);
    MapView *view = panel.view();
    if (english.isEmpty()) {
        // Beyond the polar circles in June: no set in the north, no rise in the south.
        view->setFixedTime(QDateTime(QDate(2027, 6, 21), QTime(12, 0), Qt::UTC));
        view->setLocal(78, 15, QStringLiteral("JQ68"));
        view->setDx(GeoPoint{-78, 166}, QStringLiteral("RB32"));
        QCOMPARE(panel.sunTimesLabel()->text(), QStringLiteral("JQ68: the sun does not set that day\n"
                                                               "RB32: the sun does not rise that day"));
        panel.setLanguage(Language::French);
        QCOMPARE(panel.sunTimesLabel()->text(),
                 QStringLiteral("JQ68\u00a0: le soleil ne se couche pas ce jour-là\n"
                                "RB32\u00a0: le soleil ne se lève pas ce jour-là"));
    } else {
        view->setFixedTime(QDateTime(QDate(2027, 3, 20), QTime(18, 0), Qt::UTC));
        view->setLocal(48.854, 2.375, QStringLiteral("JN18EU"));
        view->setDx(GeoPoint{dxLatitude, dxLongitude}, QStringLiteral("PM95"));
        QCOMPARE(panel.sunTimesLabel()->text(), english);
        panel.setLanguage(Language::French);
        QCOMPARE(panel.sunTimesLabel()->text(), french);
        // Without the DX station, the centre's line alone.
        view->setDx(std::nullopt, QString());
        QCOMPARE(panel.sunTimesLabel()->text(), french.section(u'\n', 0, 0));
    }
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
}

void TestMap::exportErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown suffix") << "map.jpg" << 800 << "%1/map.jpg: the file name must end in .png, .svg or .pdf";
    QTest::newRow("no suffix") << "map" << 800 << "%1/map: the file name must end in .png, .svg or .pdf";
    QTest::newRow("too small") << "map.png" << 15 << "size 15 is outside 16 to 20000 pixels";
    QTest::newRow("too large") << "map.svg" << 20001 << "size 20001 is outside 16 to 20000 pixels";
    QTest::newRow("missing folder") << "none/map.png" << 800 << "%1/none/map.png: ";
}

void TestMap::exportErrors()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    MapPainter painter;
    QString why;
    QVERIFY(!writeMapFile(file, size, painter, MapContent(), &why));
    const QString expected = error.contains(u"%1") ? error.arg(dir.path()) : error;
    if (expected.endsWith(u": "))
        QVERIFY2(why.startsWith(expected) && why.size() > expected.size(), qPrintable(why));
    else
        QCOMPARE(why, expected);
    QVERIFY(!QFile::exists(file));
}

void TestMap::pointerShowsAzimuthAndDistance()
{
    RecordingPlatform platform;
    MapPanel panel(platform);
    panel.resize(600, 640);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    MapView *view = panel.view();
    view->setLocal(48.85, 2.35, QStringLiteral("JN18EU"));
    QLabel *label = panel.pointerLabel();
    QCOMPARE(label->objectName(), QStringLiteral("LabelPointer"));
    QVERIFY(label->text().isEmpty());

    // Straight right of the centre is due east.
    const QPoint centre = view->pointOf(48.85, 2.35).toPoint();
    const QPoint east = centre + QPoint(120, 0);
    QTest::mouseMove(view, east);
    const std::optional<GeoPoint> place = view->placeAt(east);
    QVERIFY(place.has_value());
    const int km = qRound(beamDistance(48.85, 2.35, place->latitude, place->longitude));
    QVERIFY(km > 3000);
    QTRY_COMPARE(label->text(), QStringLiteral("Azimuth 90.0°   %1 km").arg(km));

    panel.setLanguage(Language::French);
    QTest::mouseMove(view, centre + QPoint(0, 120));
    QTRY_COMPARE(label->text(), QStringLiteral("Azimut 180,0°   %1 km").arg(km));

    // Off the map: nothing shown.
    QTest::mouseMove(view, QPoint(2, 2));
    QTRY_VERIFY(label->text().isEmpty());
}

void TestMap::clickPicksThePlace()
{
    RecordingPlatform platform;
    MapPanel panel(platform);
    panel.resize(600, 640);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    MapView *view = panel.view();
    view->setLocal(48.85, 2.35, QStringLiteral("JN18EU"));
    QSignalSpy picked(&panel, &MapPanel::placePicked);

    const QPoint sydney = view->pointOf(-33.87, 151.21).toPoint();
    QTest::mouseClick(view, Qt::LeftButton, {}, sydney);
    QCOMPARE(picked.count(), 1);
    const double lat = picked[0][0].toDouble(), lon = picked[0][1].toDouble();
    // Within the pixel the click hit (about 50 km on this map).
    QVERIFY2(beamDistance(lat, lon, -33.87, 151.21) < 60, qPrintable(QStringLiteral("%1 %2").arg(lat).arg(lon)));

    // Outside the rim, and with the right button: nothing.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(view, Qt::RightButton, {}, sydney);
    QCOMPARE(picked.count(), 1);
}

void TestMap::dxPointAndPathsDrawn()
{
    MapView view;
    view.resize(800, 800);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setLocal(48.85, 2.35, QStringLiteral("JN18EU"));
    const QPointF dx = view.pointOf(40.7, -74.0);  // New York
    const QPointF centre = view.pointOf(48.85, 2.35);
    const QPointF halfway = (dx + centre) / 2;
    // Beyond the DX station on the same line: the long path.
    const QPointF beyond = dx + (dx - centre) * 0.3;

    QImage before = view.grab().toImage();
    QVERIFY(colourName(before.pixel(halfway.toPoint())) != QColor(0xd0, 0x10, 0x10).name());

    view.setDx(GeoPoint{40.7, -74.0}, QStringLiteral("FN30"));
    const QImage after = view.grab().toImage();
    QCOMPARE(colourName(after.pixel(dx.toPoint())), QColor(0xd0, 0x10, 0x10).name());
    QCOMPARE(colourName(after.pixel(halfway.toPoint())), QColor(0xd0, 0x10, 0x10).name());
    // The long-path line is dashed: somewhere along a few pixels it shows.
    bool longPathSeen = false;
    for (int i = 0; i < 12 && !longPathSeen; ++i) {
        const QPointF p = beyond + (dx - centre) / std::hypot(dx.x() - centre.x(), dx.y() - centre.y()) * i;
        longPathSeen = colourName(after.pixel(p.toPoint())) == QColor(0xe0, 0x80, 0x00).name();
    }
    QVERIFY(longPathSeen);

    view.setDx(std::nullopt, QString());
    QCOMPARE(colourName(view.grab().toImage().pixel(halfway.toPoint())), colourName(before.pixel(halfway.toPoint())));
}

void TestMap::greyLineFollowsTheClock()
{
    QDateTime now(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC);
    MapView view;
    view.resize(800, 800);
    view.setClock([&now] { return now; });
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setLocal(48.85, 2.35, QStringLiteral("JN18EU"));
    const QPoint pacific = view.pointOf(5, -140).toPoint();  // night at 12:00 UTC, off the grid
    const QRgb night = view.grab().toImage().pixel(pacific);
    QVERIFY(colourName(night) != kSeaColour.name());

    // Half a minute on: the same minute, the same picture.
    now = now.addSecs(30);
    view.tick();
    QCOMPARE(view.grab().toImage().pixel(pacific), night);
    // Twelve hours on, day in the Pacific.
    now = now.addSecs(12 * 3600);
    view.tick();
    QCOMPARE(colourName(view.grab().toImage().pixel(pacific)), kSeaColour.name());
}

void TestMap::saveAsButtonWritesTheChosenFile()
{
    QTemporaryDir dir;
    RecordingPlatform platform;
    MapPanel panel(platform);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.view()->setLocal(48.85, 2.35, QStringLiteral("JN18EU"));
    auto *size = panel.findChild<QSpinBox *>(QStringLiteral("SpinSize"));
    auto *save = panel.findChild<QPushButton *>(QStringLiteral("ButtonSaveAs"));
    QVERIFY(size && save);
    size->setValue(240);

    const QString png = dir.filePath(QStringLiteral("chosen.png"));
    platform.saved_files = {png};
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(platform.save_suggestions, QStringList{QStringLiteral("map-JN18EU.png")});
    QImage image;
    QVERIFY(image.load(png));
    QCOMPARE(image.size(), QSize(240, 240));
    QCOMPARE(colourName(image.pixel(120, 120)), kStationColour.name());
    QVERIFY(platform.messages.isEmpty());

    // Cancelled: nothing written, nothing said.
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(platform.save_suggestions.size(), 2);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("chosen.png")});
    QVERIFY(platform.messages.isEmpty());

    // A folder that is not there: the reason, as an error.
    const QString nowhere = dir.filePath(QStringLiteral("none/map.pdf"));
    platform.saved_files = {nowhere};
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].kind, Platform::MessageKind::Error);
    QVERIFY2(platform.messages[0].text.startsWith(nowhere + QStringLiteral(": ")), qPrintable(platform.messages[0].text));
}

void TestMap::printButtonPrints()
{
    QTemporaryDir dir;
    RecordingPlatform platform;
    MapPanel panel(platform);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.view()->setLocal(-33.87, 151.21, QStringLiteral("QF56OD"));
    auto *print = panel.findChild<QPushButton *>(QStringLiteral("ButtonPrint"));
    QVERIFY(print);

    // Cancelled in the dialog: no print.
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(platform.print_dialogs, 1);

    platform.print_to = dir.filePath(QStringLiteral("printed.pdf"));
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(platform.print_dialogs, 2);
    QProcess text;
    // The page holds the map with its corner: the locator is in the text.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
    text.start(pdftotext, {platform.print_to, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    QCOMPARE(text.exitCode(), 0);
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(words.contains(u"QF56OD") && words.contains(u"GSHHG") && words.contains(u"antipode"),
             qPrintable(words.left(300)));
}

void TestMap::svgExportThroughThePrintingModule()
{
    // The program's folders, as the panel looks them up, hold the module.
    const QStringList folders = print_module_folders(QCoreApplication::applicationDirPath());
    QVERIFY2(QFileInfo(QDir(folders.value(0)).filePath(QStringLiteral("quarbel-print.so"))).isFile(),
             qPrintable(folders.join(u',')));
    QTemporaryDir dir;
    RecordingPlatform platform;
    MapPanel panel(platform);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.view()->setLocal(48.85, 2.35, QStringLiteral("JN18EU"));
    auto *size = panel.findChild<QSpinBox *>(QStringLiteral("SpinSize"));
    auto *save = panel.findChild<QPushButton *>(QStringLiteral("ButtonSaveAs"));
    QVERIFY(size && save);
    size->setValue(300);
    const QString svg = dir.filePath(QStringLiteral("chosen.svg"));
    platform.saved_files = {svg};
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(platform.messages.isEmpty());

    QFile f(svg);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    QString viewBox, title;
    bool hasCorner = false;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (xml.name() == u"svg")
                viewBox = xml.attributes().value(QStringLiteral("viewBox")).toString();
            else if (xml.name() == u"title")
                title = xml.readElementText();
        } else if (xml.isCharacters() && xml.text().contains(u"JN18EU   ") && xml.text().contains(u"GSHHG")) {
            hasCorner = true;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(viewBox, QStringLiteral("0 0 300 300"));
    QCOMPARE(title, QStringLiteral("Great-circle map from JN18EU"));
    QVERIFY(hasCorner);
}

void TestMap::printingModuleMissing_data()
{
    QTest::addColumn<bool>("print");    // the Print button, else Save as an SVG file
    QTest::addColumn<bool>("damaged");  // a file of that name that is no library, else none
    QTest::addColumn<bool>("french");
    QTest::newRow("print, no module") << true << false << false;
    QTest::newRow("SVG, no module") << false << false << false;
    QTest::newRow("SVG, no module, French") << false << false << true;
    QTest::newRow("print, damaged module") << true << true << false;
    QTest::newRow("SVG, damaged module, French") << false << true << true;
}

void TestMap::printingModuleMissing()
{
    QFETCH(bool, print);
    QFETCH(bool, damaged);
    QFETCH(bool, french);
    QTemporaryDir dir, modules;
    QVERIFY(dir.isValid() && modules.isValid());
    const QString module = QDir(modules.path()).filePath(QStringLiteral("quarbel-print.so"));
    if (damaged) {
        QFile file(module);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a library\n");
    }
    RecordingPlatform platform;
    MapPanel panel(platform);
    panel.setLanguage(french ? Language::French : Language::English);
    panel.setPrintModuleFolders({modules.path()});
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.view()->setLocal(48.85, 2.35, QStringLiteral("JN18EU"));
    auto *size = panel.findChild<QSpinBox *>(QStringLiteral("SpinSize"));
    QVERIFY(size);
    size->setValue(200);

    // An SVG written before stays as it was.
    const QString target = dir.filePath(print ? QStringLiteral("printed.pdf") : QStringLiteral("map.svg"));
    if (print) {
        platform.print_to = target;
    } else {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier map");
        old.close();
        platform.saved_files = {target};
    }
    auto *button = panel.findChild<QPushButton *>(print ? QStringLiteral("ButtonPrint") : QStringLiteral("ButtonSaveAs"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].kind, Platform::MessageKind::Error);
    const QString text = platform.messages[0].text;
    if (!damaged) {
        QCOMPARE(text, french ? QStringLiteral("L'impression et l'export SVG ont besoin de quarbel-print.so, "
                                               "introuvable dans %1.").arg(modules.path())
                              : QStringLiteral("Printing and SVG export need quarbel-print.so, "
                                               "which was not found in %1.").arg(modules.path()));
    } else {
        const QString start = module + (french ? QStringLiteral(" n'a pas pu être chargé : ")
                                               : QStringLiteral(" could not be loaded: "));
        QVERIFY2(text.startsWith(start) && text.size() > start.size(), qPrintable(text));
    }
    QCOMPARE(platform.print_dialogs, 0);
    if (print) {
        QVERIFY(!QFile::exists(target));
    } else {
        QFile old(target);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("earlier map"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("map.svg")});
    }

    // PNG needs no module.
    const QString png = dir.filePath(QStringLiteral("map.png"));
    platform.saved_files = {png};
    QTest::mouseClick(panel.findChild<QPushButton *>(QStringLiteral("ButtonSaveAs")), Qt::LeftButton);
    QCOMPARE(platform.messages.size(), 1);
    QImage image;
    QVERIFY(image.load(png));
    QCOMPARE(image.size(), QSize(200, 200));
}

QTEST_MAIN(TestMap)
#include "tst_map.moc"
