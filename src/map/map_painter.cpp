#include "map/map_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace quarbel {

namespace {

constexpr double kDegree = kPi / 180;

const QColor kSea(0xdd, 0xee, 0xf8);
const QColor kLand(0xe9, 0xe3, 0xc4);
const QColor kShore(0x8c, 0x82, 0x5a);
const QColor kNight(0x10, 0x20, 0x50, 80);
const QColor kTerminator(0x30, 0x30, 0x80);
const QColor kGrid(0x90, 0xa0, 0xb0);
const QColor kRing(0x60, 0x70, 0x80);
const QColor kShortPath(0xd0, 0x10, 0x10);
const QColor kLongPath(0xe0, 0x80, 0x00);
const QColor kRotator(0x00, 0x90, 0x30);
const QColor kStation(0xc0, 0x00, 0x00);
const QColor kBearing(0x20, 0x2c, 0x38);

// Around the rim: the bearing ring's ticks (long ones 2% of the side) and
// its labels take the margin.
constexpr double kMargin = 0.065;
constexpr double kShortTick = 0.010;
constexpr double kLongTick = 0.020;

// Lines of the graticule: one polyline per meridian or parallel, broken
// where the projection tears it (at the antipode).
void addLine(QPainterPath &path, const AzimuthalProjection &projection, double lat0, double lon0,
             double lat1, double lon1, int steps)
{
    bool drawing = false;
    PlanePoint previous{};
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const PlanePoint p = projection.forward(lat0 + (lat1 - lat0) * t, lon0 + (lon1 - lon0) * t);
        if (drawing && std::hypot(p.x - previous.x, p.y - previous.y) > 3000)
            drawing = false;
        if (drawing)
            path.lineTo(p.x, p.y);
        else
            path.moveTo(p.x, p.y);
        drawing = true;
        previous = p;
    }
}

// In proportion to the map: 13 px on an 800 px map, 26 px on 1600.
QFont mapFont(const QRectF &square)
{
    QFont font;
    font.setPixelSize(std::max(9, qRound(square.width() * 13 / 800)));
    return font;
}

// Text with a light halo so that it reads on land, sea and night alike.
void drawLabel(QPainter &painter, const QPointF &at, const QString &text, const QColor &colour,
               Qt::Alignment align = Qt::AlignLeft | Qt::AlignBottom)
{
    const QFontMetricsF fm(painter.font());
    const QSizeF size(fm.horizontalAdvance(text), fm.height());
    QPointF topLeft = at;
    if (align & Qt::AlignHCenter)
        topLeft.rx() -= size.width() / 2;
    else if (align & Qt::AlignRight)
        topLeft.rx() -= size.width();
    if (align & Qt::AlignBottom)
        topLeft.ry() -= size.height();
    else if (align & Qt::AlignVCenter)
        topLeft.ry() -= size.height() / 2;
    const QRectF box(topLeft, size);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 170));
    painter.drawRect(box.adjusted(-2, 0, 2, 0));
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace

double terminatorDistance(PlanePoint subsolar, double azimuth)
{
    // The sun's direction in the centre's frame: up component cos(s), the
    // rest towards the subsolar azimuth. Along azimuth a the height of the
    // sun is cos(s) cos(c) + sin(s) cos(a - b) sin(c); its zero in 0..pi.
    const double s = std::hypot(subsolar.x, subsolar.y) / kSphereRadiusKm;
    const double b = std::atan2(subsolar.x, subsolar.y);
    const double up = std::cos(s);
    const double along = std::sin(s) * std::cos(azimuth * kDegree - b);
    const double arc = up >= 0 ? std::atan2(up, -along) : std::atan2(-up, along);
    return arc * kSphereRadiusKm;
}

QPainterPath nightSide(const AzimuthalProjection &projection, const SunPosition &sun,
                       QPainterPath *terminator)
{
    const PlanePoint subsolar = projection.forward(sun.declination, sun.subsolarLongitude);
    QPolygonF line;
    constexpr int kSteps = 720;
    for (int i = 0; i <= kSteps; ++i) {
        const double azimuth = 360.0 * i / kSteps;
        const PlanePoint p = AzimuthalProjection::alongPath(azimuth, terminatorDistance(subsolar, azimuth));
        line.append(QPointF(p.x, p.y));
    }
    QPainterPath night;
    night.setFillRule(Qt::OddEvenFill);
    const bool centreInDaylight = std::hypot(subsolar.x, subsolar.y) < kRimRadiusKm / 2;
    if (centreInDaylight)
        night.addEllipse(QPointF(0, 0), kRimRadiusKm, kRimRadiusKm);
    night.addPolygon(line);
    night.closeSubpath();
    if (terminator) {
        *terminator = QPainterPath();
        terminator->addPolygon(line);
    }
    return night;
}

MapPainter::MapPainter(CoastResolution resolution) : m_resolution(resolution) {}

void MapPainter::setCentre(double latitude, double longitude)
{
    if (m_projected && latitude == m_projection.centreLatitude()
        && std::remainder(longitude - m_projection.centreLongitude(), 360.0) == 0)
        return;
    m_projection = AzimuthalProjection(latitude, longitude);
    m_coast = projectCoast(Coastlines::builtIn().polygons(m_resolution), m_projection);
    m_graticule = QPainterPath();
    for (int lon = -180; lon < 180; lon += 30)
        addLine(m_graticule, m_projection, -90, lon, 90, lon, 180);
    for (int lat = -60; lat <= 60; lat += 30)
        addLine(m_graticule, m_projection, lat, -180, lat, 180, 360);
    m_projected = true;
}

QRectF MapPainter::mapSquare(const QRectF &area)
{
    const double side = std::min(area.width(), area.height());
    return QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
}

QTransform MapPainter::planeToDevice(const QRectF &area)
{
    const QRectF square = mapSquare(area);
    const double margin = square.width() * kMargin;
    const double scale = (square.width() / 2 - margin) / kRimRadiusKm;
    QTransform t;
    // The centre on a whole pixel, so that pointer positions measure from it.
    t.translate(std::floor(square.center().x()), std::floor(square.center().y()));
    t.scale(scale, -scale);
    return t;
}

void MapPainter::paintBackground(QPainter &painter, const QRectF &area, const MapContent &content)
{
    setCentre(content.centreLatitude, content.centreLongitude);
    const QRectF square = mapSquare(area);
    const QTransform toDevice = planeToDevice(area);
    // Cosmetic pens (widths in device pixels) draw long outlines far faster
    // than scaled ones; they grow with large maps so that prints keep them.
    const double unit = std::max(1.0, square.width() / 800);
    auto pen = [unit](const QColor &colour, double width, Qt::PenStyle style = Qt::SolidLine) {
        QPen p(colour, width * unit, style);
        p.setCosmetic(true);
        return p;
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, Qt::white);

    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), kRimRadiusKm, kRimRadiusKm);

    painter.setTransform(toDevice, true);
    painter.setClipPath(disc, Qt::IntersectClip);
    painter.fillPath(disc, kSea);
    // Filling tens of thousands of points with antialiasing costs ten times
    // more than without; the antialiased shore line drawn over the fill
    // smooths the edge just as well.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int level = 0; level < 4; ++level)
        painter.fillPath(m_coast.level[level], level % 2 == 0 ? kLand : kSea);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPen shore = pen(kShore, 0.6);
    for (const QPainterPath &outline : m_coast.level)
        painter.strokePath(outline, shore);

    if (content.sunTime) {
        QPainterPath terminator;
        const QPainterPath night = nightSide(m_projection, sunPosition(*content.sunTime), &terminator);
        painter.fillPath(night, kNight);
        painter.strokePath(terminator, pen(kTerminator, 1.0));
    }

    painter.strokePath(m_graticule, pen(kGrid, 0.7));
    QPainterPath rings;
    const QList<DistanceRing> ringList = distanceRings(content.miles);
    for (const DistanceRing &ring : ringList)
        rings.addEllipse(QPointF(0, 0), ring.radiusKm, ring.radiusKm);
    painter.strokePath(rings, pen(kRing, 0.8, Qt::DashLine));
    painter.setClipping(false);
    painter.strokePath(disc, pen(kRing, 1.5));
    painter.restore();
    paintBearingRing(painter, area, content);

    // Labels in device coordinates, upright.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(mapFont(square));
    for (const DistanceRing &ring : ringList) {
        const double km = ring.radiusKm;
        const QPointF at = toDevice.map(QPointF(km * std::sin(20 * kDegree), km * std::cos(20 * kDegree)));
        drawLabel(painter, at, ring.label, kRing, Qt::AlignLeft | Qt::AlignVCenter);
    }
    const QPointF bottom = toDevice.map(QPointF(0, -kRimRadiusKm));
    drawLabel(painter, bottom - QPointF(0, 2), QStringLiteral("antipode"), kRing,
              Qt::AlignHCenter | Qt::AlignBottom);
    painter.restore();
}

void MapPainter::paintOverlay(QPainter &painter, const QRectF &area, const MapContent &content) const
{
    const QRectF square = mapSquare(area);
    const QTransform toDevice = planeToDevice(area);
    const double unit = std::max(1.0, square.width() / 400);  // line width in device units
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(mapFont(square));
    auto at = [&](PlanePoint p) { return toDevice.map(QPointF(p.x, p.y)); };
    const QPointF centre = at(PlanePoint{0, 0});

    if (content.rotatorHeading) {
        painter.setPen(QPen(kRotator, 1.5 * unit));
        painter.drawLine(centre, at(AzimuthalProjection::alongPath(*content.rotatorHeading, kRimRadiusKm)));
    }

    if (content.beamAzimuth && !content.dx) {
        painter.setPen(QPen(kShortPath, 2 * unit));
        painter.drawLine(centre, at(AzimuthalProjection::alongPath(*content.beamAzimuth, kRimRadiusKm)));
    }

    if (content.dx) {
        const PlanePoint p = m_projection.forward(content.dx->latitude, content.dx->longitude);
        const double distance = std::hypot(p.x, p.y);
        const double azimuth = distance > 0 ? std::atan2(p.x, p.y) / kDegree : 0;
        // The long path: on from the DX station to the antipode, and from the
        // centre the other way round to the rim.
        painter.setPen(QPen(kLongPath, 1.5 * unit, Qt::DashLine));
        painter.drawLine(at(p), at(AzimuthalProjection::alongPath(azimuth, kRimRadiusKm)));
        painter.drawLine(centre, at(AzimuthalProjection::alongPath(azimuth + 180, kRimRadiusKm)));
        painter.setPen(QPen(kShortPath, 2 * unit));
        painter.drawLine(centre, at(p));
        painter.setPen(Qt::NoPen);
        painter.setBrush(kShortPath);
        painter.drawEllipse(at(p), 3 * unit, 3 * unit);
        if (!content.dxLabel.isEmpty())
            drawLabel(painter, at(p) + QPointF(4 * unit, -2 * unit), content.dxLabel, kShortPath);
    }

    painter.setPen(QPen(Qt::black, unit));
    painter.setBrush(kStation);
    painter.drawEllipse(centre, 3 * unit, 3 * unit);
    if (!content.centreLabel.isEmpty())
        drawLabel(painter, centre + QPointF(4 * unit, 4 * unit), content.centreLabel, Qt::black,
                  Qt::AlignLeft | Qt::AlignTop);
    painter.restore();
}

QList<DistanceRing> distanceRings(bool miles)
{
    const double unitKm = miles ? 1.609 : 1.0;
    const int step = miles ? 3000 : 5000;
    QList<DistanceRing> rings;
    for (int n = step; n * unitKm < kRimRadiusKm - 1000; n += step)
        rings.append(DistanceRing{n * unitKm, QStringLiteral("%1 %2").arg(n).arg(miles ? u"mi" : u"km")});
    return rings;
}

QList<BearingTick> bearingTicks(const QRectF &area)
{
    const QRectF square = MapPainter::mapSquare(area);
    const QTransform toDevice = MapPainter::planeToDevice(area);
    const QPointF centre = toDevice.map(QPointF(0, 0));
    QList<BearingTick> ticks;
    for (int azimuth = 0; azimuth < 360; azimuth += 10) {
        const PlanePoint rim = AzimuthalProjection::alongPath(azimuth, kRimRadiusKm);
        const QPointF inner = toDevice.map(QPointF(rim.x, rim.y));
        const QPointF outward = (inner - centre) / std::hypot(inner.x() - centre.x(), inner.y() - centre.y());
        const double length = square.width() * (azimuth % 30 == 0 ? kLongTick : kShortTick);
        ticks.append(BearingTick{double(azimuth), inner, inner + outward * length});
    }
    return ticks;
}

void MapPainter::paintBearingRing(QPainter &painter, const QRectF &area, const MapContent &content)
{
    const QRectF square = mapSquare(area);
    const QList<BearingTick> ticks = bearingTicks(area);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(kBearing, std::max(1.0, square.width() / 800));
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    for (const BearingTick &tick : ticks)
        painter.drawLine(tick.inner, tick.outer);

    QFont font = mapFont(square);
    painter.setFont(font);
    const QFontMetricsF fm(font);
    const double gap = square.width() * 0.005;
    for (const BearingTick &tick : ticks) {
        const int azimuth = int(tick.azimuth);
        if (azimuth % 30 != 0)
            continue;
        QString text = QString::number(azimuth);
        if (azimuth % 90 == 0 && content.cardinals.size() == 4)
            text = content.cardinals.at(azimuth / 90);
        // The label's box just clear of the long tick, along the radius.
        const QSizeF size(fm.horizontalAdvance(text), fm.height());
        const QPointF outward = (tick.outer - tick.inner) / (square.width() * kLongTick);
        const double reach = std::fabs(outward.x()) * size.width() / 2 + std::fabs(outward.y()) * size.height() / 2;
        const QPointF middle = tick.outer + outward * (gap + reach);
        const QRectF box(middle - QPointF(size.width() / 2, size.height() / 2), size);
        painter.drawText(box, Qt::AlignCenter, text);
    }
    painter.restore();
}

void MapPainter::paintCorner(QPainter &painter, const QRectF &area, const MapContent &content) const
{
    if (content.cornerText.isEmpty())
        return;
    painter.save();
    QFont font = mapFont(mapSquare(area));
    font.setPixelSize(std::max(8, font.pixelSize() * 4 / 5));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF box = area.adjusted(4, 4, -4, -4);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignBottom, content.cornerText);
    painter.restore();
}

void MapPainter::paint(QPainter &painter, const QRectF &area, const MapContent &content)
{
    paintBackground(painter, area, content);
    paintOverlay(painter, area, content);
    paintCorner(painter, area, content);
}

} // namespace quarbel
