// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/map_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace quarbel {

namespace {

const QColor kSea(0xdd, 0xee, 0xf8);
const QColor kLand(0xe9, 0xe3, 0xc4);
const QColor kShore(0x8c, 0x82, 0x5a);
const QColor kNight(0x18, 0x28, 0x60);  // its alpha from nightAlpha()
const QColor kTerminator(0x30, 0x30, 0x80);
const QColor kGrid(0x90, 0xa0, 0xb0);
const QColor kRing(0x60, 0x70, 0x80);
const QColor kShortPath(0xd0, 0x10, 0x10);
const QColor kLongPath(0xe0, 0x80, 0x00);
const QColor kRotator(0x00, 0x90, 0x30);
const QColor kStation(0xc0, 0x00, 0x00);
const QColor kBearing(0x20, 0x2c, 0x38);
// Label texts: dark, on a light halo.
const QColor kText(0x18, 0x20, 0x28);
const QColor kDxText(0x90, 0x00, 0x00);
const QColor kHalo(255, 255, 255, 230);

constexpr int kTwilightAlpha = 34;
constexpr int kNightAlpha = 72;

// Around the rim: the bearing ring's ticks (long ones 2% of the side) and
// its labels take the margin.
constexpr double kMargin = 0.065;
constexpr double kShortTick = 0.010;
constexpr double kLongTick = 0.020;

// Lines of the graticule: one polyline per meridian or parallel, broken
// where the projection tears it (at the antipode).
void addLine(QList<QPolygonF> &lines, const AzimuthalProjection &projection, double lat0, double lon0,
             double lat1, double lon1, int steps)
{
    QPolygonF line;
    PlanePoint previous{};
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const PlanePoint p = projection.forward(lat0 + (lat1 - lat0) * t, lon0 + (lon1 - lon0) * t);
        if (!line.isEmpty() && std::hypot(p.x - previous.x, p.y - previous.y) > 3000) {
            if (line.size() > 1)
                lines.append(line);
            line.clear();
        }
        line.append(QPointF(p.x, p.y));
        previous = p;
    }
    if (line.size() > 1)
        lines.append(line);
}

QFont mapFont(const QRectF &square)
{
    QFont font;
    font.setPixelSize(mapLabelPixels(square));
    return font;
}

// The box of a text placed at `at` with the given alignment.
QRectF labelBox(const QFontMetricsF &fm, const QPointF &at, const QString &text, Qt::Alignment align)
{
    const QSizeF size(fm.horizontalAdvance(text) + 4, fm.height());
    QPointF topLeft = at;
    if (align & Qt::AlignHCenter)
        topLeft.rx() -= size.width() / 2;
    else if (align & Qt::AlignRight)
        topLeft.rx() -= size.width();
    if (align & Qt::AlignBottom)
        topLeft.ry() -= size.height();
    else if (align & Qt::AlignVCenter)
        topLeft.ry() -= size.height() / 2;
    return QRectF(topLeft, size);
}

// Dark text with a light halo around each letter, so that it reads on
// land, sea and night alike; drawn as text, so that SVG keeps it as text.
void drawHaloText(QPainter &painter, const QRectF &box, const QString &text, const QColor &colour)
{
    const double halo = std::max(1.0, painter.font().pixelSize() / 9.0);
    painter.save();
    painter.setPen(kHalo);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy)
                painter.drawText(box.translated(dx * halo, dy * halo), Qt::AlignCenter, text);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

// The legend's rows: a line or a patch, and its words.
struct LegendRow {
    QColor colour;
    Qt::PenStyle style;  // NoPen: a patch of colour
    QString text;
};

QList<LegendRow> legendRows(const MapContent &content)
{
    const MapWords &w = content.words;
    QColor twilight = kNight, night = kNight;
    twilight.setAlpha(kTwilightAlpha);
    night.setAlpha(kNightAlpha);
    return {{kShortPath, Qt::SolidLine, w.shortPath},
            {kLongPath, Qt::DashLine, w.longPath},
            {kRotator, Qt::SolidLine, w.heading},
            {twilight, Qt::NoPen, w.twilight},
            {night, Qt::NoPen, w.night}};
}

// The legend in the top left corner of the map square, outside the rim;
// none on maps too small to spare the room.
QRectF legendBox(const QRectF &square, const MapContent &content, QFont *fontOut = nullptr)
{
    if (square.width() < 300)
        return QRectF();
    QFont font;
    font.setPixelSize(std::max(9, int(mapLabelPixels(square) * 0.85)));
    const QFontMetricsF fm(font);
    double width = 0;
    const QList<LegendRow> rows = legendRows(content);
    for (const LegendRow &row : rows)
        width = std::max(width, fm.horizontalAdvance(row.text));
    const double swatch = fm.height() * 1.6;
    if (fontOut)
        *fontOut = font;
    return QRectF(square.topLeft() + QPointF(2, 2),
                  QSizeF(swatch + width + fm.height() * 0.9, fm.height() * rows.size() + fm.height() * 0.5));
}

QList<MapLabel> bearingLabels(const QRectF &area, const MapContent &content);

// The corner's text at the bottom left, in a smaller font than the labels,
// made smaller still where it would reach the bearing ring's labels.
QRectF cornerBox(const QRectF &area, const MapContent &content, QFont *fontOut = nullptr)
{
    if (content.cornerText.isEmpty())
        return QRectF();
    const QList<MapLabel> bearing = bearingLabels(area, content);
    QFont font;
    const QRectF box = area.adjusted(4, 4, -4, -4);
    QRectF used;
    for (int pixels = std::max(8, mapLabelPixels(MapPainter::mapSquare(area)) * 4 / 5); pixels >= 5; --pixels) {
        font.setPixelSize(pixels);
        used = QFontMetricsF(font).boundingRect(box, Qt::AlignLeft | Qt::AlignBottom, content.cornerText);
        if (std::none_of(bearing.begin(), bearing.end(), [&](const MapLabel &l) { return l.box.intersects(used); }))
            break;
    }
    if (fontOut)
        *fontOut = font;
    return used;
}

// The bearing ring's labels, just clear of their long ticks.
QList<MapLabel> bearingLabels(const QRectF &area, const MapContent &content)
{
    const QRectF square = MapPainter::mapSquare(area);
    const QFontMetricsF fm(mapFont(square));
    const double gap = square.width() * 0.005;
    QList<MapLabel> labels;
    for (const BearingTick &tick : bearingTicks(area)) {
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
        labels.append(MapLabel{MapLabel::Kind::Bearing, text,
                               QRectF(middle - QPointF(size.width() / 2, size.height() / 2), size)});
    }
    return labels;
}

// Whether a box may go where the boxes taken are, inside the area.
bool fits(const QRectF &box, const QList<QRectF> &taken, const QRectF &area)
{
    if (!area.contains(box))
        return false;
    return std::none_of(taken.begin(), taken.end(), [&](const QRectF &t) { return t.intersects(box); });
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
    const double along = std::sin(s) * std::cos(azimuth * kRadiansPerDegree - b);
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
    m_graticule.clear();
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

int mapLabelPixels(const QRectF &square)
{
    const double side = square.width();
    return std::max(1, qRound(std::max(std::min(11.0, side / 30), side * 13 / 800)));
}

int nightAlpha(double elevation)
{
    if (elevation >= 0)
        return 0;
    return elevation >= -6 ? kTwilightAlpha : kNightAlpha;
}

namespace {

// The night and the twilight band as an image over the plane's square
// (row 0 to the south, as the plane's y runs), cells cells a side; drawn
// smoothed over the map. A cell's shade is that of the sun's elevation at
// its centre.
QImage nightShade(const AzimuthalProjection &projection, const SunPosition &sun, int cells)
{
    const PlanePoint subsolar = projection.forward(sun.declination, sun.subsolarLongitude);
    const double s = std::hypot(subsolar.x, subsolar.y) / kSphereRadiusKm;
    const double b = std::atan2(subsolar.x, subsolar.y);
    const double up = std::cos(s), side = std::sin(s), sinB = std::sin(b), cosB = std::cos(b);
    const double sinTwilight = std::sin(-6 * kRadiansPerDegree);
    QImage image(cells, cells, QImage::Format_ARGB32_Premultiplied);
    const double cell = 2 * kRimRadiusKm / cells;
    auto premultiplied = [](int alpha) {
        return qRgba(kNight.red() * alpha / 255, kNight.green() * alpha / 255, kNight.blue() * alpha / 255, alpha);
    };
    // The shade steps at 0 and -6 degrees, each edge spread over one cell
    // (its change of the sine of the elevation) so that the smoothing
    // draws it without steps.
    const double blur = 1.0 * cell / kSphereRadiusKm;
    auto ramp = [blur](double below) { return std::clamp(below / blur + 0.5, 0.0, 1.0); };
    for (int row = 0; row < cells; ++row) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(row));
        const double y = -kRimRadiusKm + (row + 0.5) * cell;
        for (int column = 0; column < cells; ++column) {
            const double x = -kRimRadiusKm + (column + 0.5) * cell;
            const double r = std::hypot(x, y);
            // Nothing outside the rim: SVG files keep no clipping.
            if (r > kRimRadiusKm + cell) {
                line[column] = 0;
                continue;
            }
            // The sine of the sun's elevation at distance c along azimuth a:
            // cos(s) cos(c) + sin(s) cos(a - b) sin(c).
            const double c = std::min(r, kRimRadiusKm) / kSphereRadiusKm;
            const double towards = r > 0 ? (x * sinB + y * cosB) / r : 0;
            const double height = up * std::cos(c) + side * towards * std::sin(c);
            const double alpha = kTwilightAlpha * ramp(-height) + (kNightAlpha - kTwilightAlpha) * ramp(sinTwilight - height);
            line[column] = alpha <= 0 ? 0 : premultiplied(qRound(alpha));
        }
    }
    return image;
}

} // namespace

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
    // The shore the same fine line at every size: a wider one would cover
    // the small islands it goes round.
    QPen shore(kShore, 0.6);
    shore.setCosmetic(true);
    for (const QPainterPath &outline : m_coast.level)
        painter.strokePath(outline, shore);
    // An island smaller than a few pixels still shows a dot of land.
    {
        const double pixelKm = 1 / toDevice.m11();
        const double dot = 1.6 * pixelKm;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kLand);
        for (const QRectF &island : m_coast.smallLand) {
            if (island.width() < 3 * pixelKm && island.height() < 3 * pixelKm)
                painter.drawEllipse(island.center(), dot / 2, dot / 2);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, true);
    }

    if (content.sunTime) {
        const SunPosition sun = sunPosition(*content.sunTime);
        // One cell about every two pixels: the band's edges come out soft,
        // as the light fades.
        const int cells = std::clamp(int(square.width() / 2), 64, 640);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(-kRimRadiusKm, -kRimRadiusKm, 2 * kRimRadiusKm, 2 * kRimRadiusKm),
                          nightShade(m_projection, sun, cells));
        painter.restore();
        QPainterPath terminator;
        nightSide(m_projection, sun, &terminator);
        painter.strokePath(terminator, pen(kTerminator, 1.0));
    }

    // Line by line: a pen wider than a pixel (maps above 800 px) is drawn
    // as an outline filled band by band, and each band goes over the whole
    // outline again. One outline of all the meridians and parallels made
    // the time grow with the square of the size.
    painter.setPen(pen(kGrid, 0.7));
    painter.setBrush(Qt::NoBrush);
    for (const QPolygonF &line : std::as_const(m_graticule))
        painter.drawPolyline(line);
    for (const DistanceRing &ring : distanceRings(content.miles)) {
        QPainterPath circle;
        circle.addEllipse(QPointF(0, 0), ring.radiusKm, ring.radiusKm);
        painter.strokePath(circle, pen(kRing, 0.8, Qt::DashLine));
    }
    painter.setClipping(false);
    painter.strokePath(disc, pen(kRing, 1.5));
    painter.restore();
    paintBearingRing(painter, area, content);
}

QList<MapLabel> mapLabels(const QRectF &area, const MapContent &content, const AzimuthalProjection &projection)
{
    const QRectF square = MapPainter::mapSquare(area);
    const QTransform toDevice = MapPainter::planeToDevice(area);
    const double unit = std::max(1.0, square.width() / 400);
    const QFontMetricsF fm(mapFont(square));
    QList<MapLabel> labels = bearingLabels(area, content);
    // The legend where the bearing ring's labels leave it room.
    if (const QRectF legend = legendBox(square, content); !legend.isNull()
        && std::none_of(labels.begin(), labels.end(), [&](const MapLabel &l) { return l.box.intersects(legend); }))
        labels.append(MapLabel{MapLabel::Kind::Legend, QString(), legend});
    if (const QRectF corner = cornerBox(area, content); !corner.isNull())
        labels.append(MapLabel{MapLabel::Kind::Corner, content.cornerText, corner});
    QList<QRectF> taken;
    for (const MapLabel &label : labels)
        taken.append(label.box);
    const QPointF centre = toDevice.map(QPointF(0, 0));
    // The station marks are not to be covered either.
    const double mark = 4 * unit;
    taken.append(QRectF(centre - QPointF(mark, mark), QSizeF(2 * mark, 2 * mark)));
    std::optional<QPointF> dx;
    if (content.dx) {
        const PlanePoint p = projection.forward(content.dx->latitude, content.dx->longitude);
        dx = toDevice.map(QPointF(p.x, p.y));
        taken.append(QRectF(*dx - QPointF(mark, mark), QSizeF(2 * mark, 2 * mark)));
    }

    // The first of the candidate boxes that is free; else the first.
    auto place = [&](MapLabel::Kind kind, const QString &text, const QList<QRectF> &candidates) {
        QRectF chosen = candidates.first();
        for (const QRectF &box : candidates) {
            if (fits(box, taken, area)) {
                chosen = box;
                break;
            }
        }
        taken.append(chosen);
        labels.append(MapLabel{kind, text, chosen});
    };
    // Around a point: right below, right above, left below, left above,
    // then straight below and above.
    auto around = [&](const QPointF &at, const QString &text) {
        const double d = 4 * unit;
        return QList<QRectF>{labelBox(fm, at + QPointF(d, d), text, Qt::AlignLeft | Qt::AlignTop),
                             labelBox(fm, at + QPointF(d, -d), text, Qt::AlignLeft | Qt::AlignBottom),
                             labelBox(fm, at + QPointF(-d, d), text, Qt::AlignRight | Qt::AlignTop),
                             labelBox(fm, at + QPointF(-d, -d), text, Qt::AlignRight | Qt::AlignBottom),
                             labelBox(fm, at + QPointF(0, d * 1.5), text, Qt::AlignHCenter | Qt::AlignTop),
                             labelBox(fm, at + QPointF(0, -d * 1.5), text, Qt::AlignHCenter | Qt::AlignBottom)};
    };
    if (!content.centreLabel.isEmpty())
        place(MapLabel::Kind::Centre, content.centreLabel, around(centre, content.centreLabel));
    if (dx && !content.dxLabel.isEmpty())
        place(MapLabel::Kind::Dx, content.dxLabel, around(*dx, content.dxLabel));

    // "antipode" just inside the bottom of the rim, else beside that.
    const QString antipode = content.words.antipode;
    if (!antipode.isEmpty()) {
        const QPointF bottom = toDevice.map(QPointF(0, -kRimRadiusKm)) - QPointF(0, 2);
        const double w = fm.horizontalAdvance(antipode);
        QList<QRectF> candidates;
        for (double shift : {0.0, -0.8, 0.8, -1.6, 1.6})
            candidates.append(labelBox(fm, bottom + QPointF(shift * w, -fm.height() * std::fabs(shift) * 0.3),
                                       antipode, Qt::AlignHCenter | Qt::AlignBottom));
        place(MapLabel::Kind::Antipode, antipode, candidates);
    }
    // Each ring's distance on the ring, where the other labels leave room.
    for (const DistanceRing &ring : distanceRings(content.miles)) {
        QList<QRectF> candidates;
        for (double azimuth : {20.0, 45.0, 340.0, 315.0, 70.0, 290.0, 160.0, 200.0, 110.0, 250.0}) {
            const QPointF at = toDevice.map(QPointF(ring.radiusKm * std::sin(azimuth * kRadiansPerDegree),
                                                    ring.radiusKm * std::cos(azimuth * kRadiansPerDegree)));
            candidates.append(labelBox(fm, at, ring.label, Qt::AlignHCenter | Qt::AlignVCenter));
        }
        place(MapLabel::Kind::Ring, ring.label, candidates);
    }
    return labels;
}

void MapPainter::paintOverlay(QPainter &painter, const QRectF &area, const MapContent &content) const
{
    const QRectF square = mapSquare(area);
    const QTransform toDevice = planeToDevice(area);
    const double unit = std::max(1.0, square.width() / 400);  // line width in device units
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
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
        const double azimuth = distance > 0 ? std::atan2(p.x, p.y) / kRadiansPerDegree : 0;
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
    }

    painter.setPen(QPen(Qt::black, unit));
    painter.setBrush(kStation);
    painter.drawEllipse(centre, 3 * unit, 3 * unit);

    painter.setFont(mapFont(square));
    for (const MapLabel &label : mapLabels(area, content, m_projection)) {
        switch (label.kind) {
        case MapLabel::Kind::Centre:
            drawHaloText(painter, label.box, label.text, kText);
            break;
        case MapLabel::Kind::Dx:
            drawHaloText(painter, label.box, label.text, kDxText);
            break;
        case MapLabel::Kind::Antipode:
        case MapLabel::Kind::Ring:
            drawHaloText(painter, label.box, label.text, kText);
            break;
        case MapLabel::Kind::Legend:
            paintLegend(painter, square, content);
            break;
        default:
            break;
        }
    }
    painter.restore();
}

void MapPainter::paintLegend(QPainter &painter, const QRectF &square, const MapContent &content)
{
    QFont font;
    const QRectF box = legendBox(square, content, &font);
    if (box.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    const QFontMetricsF fm(font);
    painter.setPen(QPen(QColor(0x90, 0x98, 0xa0), 1));
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRect(box);
    const double row = fm.height();
    const double swatch = row * 1.6;
    double y = box.top() + row * 0.25;
    for (const LegendRow &entry : legendRows(content)) {
        const QRectF sample(box.left() + row * 0.3, y + row * 0.2, swatch - row * 0.6, row * 0.6);
        if (entry.style == Qt::NoPen) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kSea);
            painter.drawRect(sample);
            painter.setBrush(entry.colour);
            painter.drawRect(sample);
        } else {
            QPen pen(entry.colour, std::max(1.5, row / 7), entry.style);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(sample.left(), sample.center().y()), QPointF(sample.right(), sample.center().y()));
        }
        painter.setPen(kText);
        painter.drawText(QRectF(box.left() + swatch, y, box.width() - swatch, row),
                         Qt::AlignLeft | Qt::AlignVCenter, entry.text);
        y += row;
    }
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

    painter.setFont(mapFont(square));
    painter.setPen(kBearing);
    for (const MapLabel &label : bearingLabels(area, content))
        painter.drawText(label.box, Qt::AlignCenter, label.text);
    painter.restore();
}

void MapPainter::paintCorner(QPainter &painter, const QRectF &area, const MapContent &content) const
{
    if (content.cornerText.isEmpty())
        return;
    painter.save();
    QFont font;
    cornerBox(area, content, &font);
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
