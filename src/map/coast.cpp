// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/coast.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace quarbel {

namespace {

// Plane distance beyond which an edge is followed along its great circle.
constexpr double kLongEdgeKm = 400;

struct Unit {
    double x, y, z;
};

Unit unitVector(const GeoPoint &p)
{
    double sLat, cLat, sLon, cLon;
    sincosDegrees(p.latitude, sLat, cLat);
    sincosDegrees(p.longitude, sLon, cLon);
    return Unit{cLat * cLon, cLat * sLon, sLat};
}

GeoPoint midpoint(const GeoPoint &a, const GeoPoint &b)
{
    const Unit u = unitVector(a), v = unitVector(b);
    const double x = u.x + v.x, y = u.y + v.y, z = u.z + v.z;
    return GeoPoint{std::atan2(z, std::hypot(x, y)) / kRadiansPerDegree, std::atan2(y, x) / kRadiansPerDegree};
}

double wrapPi(double a)
{
    return std::remainder(a, 2 * kPi);
}

// Adds the edge a..b (a already in the ring) with the points the
// stretching needs, b included.
void addEdge(std::vector<PlanePoint> &out, const GeoPoint &a, PlanePoint pa, const GeoPoint &b,
             PlanePoint pb, const AzimuthalProjection &projection, int depth)
{
    if (depth < 14 && std::hypot(pb.x - pa.x, pb.y - pa.y) > kLongEdgeKm) {
        const GeoPoint m = midpoint(a, b);
        const PlanePoint pm = projection.forward(m.latitude, m.longitude);
        addEdge(out, a, pa, m, pm, projection, depth + 1);
        addEdge(out, m, pm, b, pb, projection, depth + 1);
        return;
    }
    out.push_back(pb);
}

} // namespace

QString Coastlines::attribution()
{
    return QStringLiteral("Coastlines: GSHHG 2.3.7, P. Wessel and W. H. F. Smith, LGPL");
}

std::optional<Coastlines> Coastlines::read(const QByteArray &data, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<Coastlines> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const char *p = data.constData();
    const char *end = p + data.size();
    auto need = [&](qsizetype n) { return end - p >= n; };
    if (!need(10) || QByteArray(p, 8) != "QCOAST1\n")
        return fail(QStringLiteral("not a coastline file"));
    p += 8;
    const unsigned sections = qFromLittleEndian<quint16>(p);
    p += 2;
    Coastlines result;
    for (unsigned s = 0; s < sections; ++s) {
        if (!need(6))
            return fail(QStringLiteral("truncated section header"));
        const char letter = p[0];
        const quint32 count = qFromLittleEndian<quint32>(p + 2);
        p += 6;
        std::vector<CoastPolygon> *target = letter == 'c' ? &result.m_crude
                                            : letter == 'l' ? &result.m_low
                                                            : nullptr;
        if (!target)
            return fail(QStringLiteral("unknown resolution '%1'").arg(QChar(letter)));
        target->reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            if (!need(6))
                return fail(QStringLiteral("truncated polygon header"));
            CoastPolygon polygon;
            polygon.level = quint8(p[0]);
            const quint32 n = qFromLittleEndian<quint32>(p + 2);
            p += 6;
            if (polygon.level < 1 || polygon.level > 4 || n < 3 || !need(qsizetype(n) * 4))
                return fail(QStringLiteral("damaged polygon %1").arg(i));
            polygon.points.resize(n);
            polygon.units.resize(n);
            for (quint32 k = 0; k < n; ++k, p += 4) {
                const int lon = qFromLittleEndian<qint16>(p), lat = qFromLittleEndian<qint16>(p + 2);
                if (lon < -18000 || lon > 18000 || lat < -9000 || lat > 9000)
                    return fail(QStringLiteral("point out of range in polygon %1").arg(i));
                polygon.points[k] = GeoPoint{lat / 100.0, lon / 100.0};
                polygon.units[k] = UnitPosition::of(lat / 100.0, lon / 100.0);
            }
            target->push_back(std::move(polygon));
        }
    }
    if (p != end)
        return fail(QStringLiteral("trailing bytes"));
    return result;
}

const Coastlines &Coastlines::builtIn()
{
    static const Coastlines coast = [] {
        QFile file(QStringLiteral(":/coast.bin"));
        QString error = QStringLiteral("resource missing");
        if (file.open(QIODevice::ReadOnly)) {
            if (std::optional<Coastlines> c = read(file.readAll(), &error))
                return std::move(*c);
        }
        qWarning("Coastlines not available: %s", qPrintable(error));
        return Coastlines();
    }();
    return coast;
}

void addProjectedRing(QPainterPath &path, const CoastPolygon &polygon,
                      const AzimuthalProjection &projection)
{
    const std::vector<GeoPoint> &ring = polygon.points;
    const size_t n = ring.size();
    if (n < 3)
        return;
    std::vector<PlanePoint> plane;
    plane.reserve(n + 8);
    std::vector<PlanePoint> projected(n);
    if (polygon.units.size() == n) {
        for (size_t i = 0; i < n; ++i)
            projected[i] = projection.forward(polygon.units[i]);
    } else {
        for (size_t i = 0; i < n; ++i)
            projected[i] = projection.forward(ring[i].latitude, ring[i].longitude);
    }
    plane.push_back(projected[0]);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        addEdge(plane, ring[i], projected[i], ring[j], projected[j], projection, 0);
    }
    plane.pop_back();  // the first point again

    // A ring that winds round the centre holds either the centre or the
    // antipode; land is the smaller side. The winding number comes from the
    // crossings of the ray x > 0 (no trigonometry: most rings wind round
    // nothing); the area of the centre's side, in units of R^2, only for
    // the few that do.
    int winding = 0;
    for (size_t i = 0, m = plane.size(); i < m; ++i) {
        const PlanePoint &a = plane[i], &b = plane[(i + 1) % m];
        const double side = a.x * b.y - b.x * a.y;  // origin left of a->b when > 0
        if (a.y <= 0 && b.y > 0 && side > 0)
            ++winding;
        else if (a.y > 0 && b.y <= 0 && side < 0)
            --winding;
    }
    bool holdsAntipode = false;
    if (winding != 0) {
        double area = 0;
        double prevAngle = std::atan2(plane.back().x, plane.back().y);
        double prevArc = std::hypot(plane.back().x, plane.back().y) / kSphereRadiusKm;
        for (const PlanePoint &q : plane) {
            const double angle = std::atan2(q.x, q.y);
            const double arc = std::hypot(q.x, q.y) / kSphereRadiusKm;
            area += (1 - std::cos((arc + prevArc) / 2)) * wrapPi(angle - prevAngle);
            prevAngle = angle;
            prevArc = arc;
        }
        holdsAntipode = std::fabs(area) > 2 * kPi;
    }

    if (holdsAntipode)
        path.addEllipse(QPointF(0, 0), kRimRadiusKm, kRimRadiusKm);
    path.moveTo(plane[0].x, plane[0].y);
    for (size_t i = 1; i < plane.size(); ++i)
        path.lineTo(plane[i].x, plane[i].y);
    path.closeSubpath();
}

ProjectedCoast projectCoast(const std::vector<CoastPolygon> &polygons,
                            const AzimuthalProjection &projection)
{
    ProjectedCoast result;
    for (QPainterPath &p : result.level)
        p.setFillRule(Qt::OddEvenFill);
    size_t points[4] = {};
    for (const CoastPolygon &polygon : polygons)
        points[polygon.level - 1] += polygon.points.size() + 2;
    for (int level = 0; level < 4; ++level)
        result.level[level].reserve(int(points[level] + points[level] / 16));
    for (const CoastPolygon &polygon : polygons) {
        addProjectedRing(result.level[polygon.level - 1], polygon, projection);
        if (polygon.level % 2 == 0 || polygon.units.size() > 400)
            continue;
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (const UnitPosition &u : polygon.units) {
            const PlanePoint p = projection.forward(u);
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        if (x1 - x0 < 300 && y1 - y0 < 300)
            result.smallLand.push_back(QRectF(x0, y0, x1 - x0, y1 - y0));
    }
    return result;
}

} // namespace quarbel
