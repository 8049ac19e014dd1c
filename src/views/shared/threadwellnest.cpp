/*
 * Builds the motif's outline from a fixed table of strands. Each strand is sampled at evenly
 * spaced angles along a polar curve whose radius two sine wobbles vary, then scaled and offset
 * from the rectangle's centre. path() joins each strand's points into its own open subpath.
 */
#include "views/shared/threadwellnest.h"

#include <cmath>

const QList<ThreadwellNest::Strand> &ThreadwellNest::strands()
{
    static const QList<Strand> list = {
        {288.2, 0.172, 3, 5.625, 0.085, 5, 3.448, 13.6, -6.0, 5.367, 7.579, 0.822},
        {263.5, 0.241, 2, 5.084, 0.107, 7, 2.25, -18.0, 32.7, 0.946, 5.232, 0.993},
        {215.1, 0.111, 3, 0.577, 0.092, 7, 2.915, -16.6, -23.6, 4.971, 7.405, 0.942},
        {196.4, 0.12, 4, 2.318, 0.091, 5, 3.663, 3.7, 39.0, 4.252, 8.006, 0.99},
        {108.6, 0.262, 2, 5.953, 0.143, 5, 3.626, -6.2, 28.6, 0.293, 8.575, 0.858},
    };
    return list;
}

QList<QPointF> ThreadwellNest::strandPoints(const Strand &s, const QRectF &rect)
{
    // A 512 by 300 rectangle gives k = 300 / 1024 ≈ 0.293, so a centre offset of 100 units moves
    // about 29 points.
    const double k = std::min(rect.width(), rect.height()) / 1024.0;
    const QPointF mid = rect.center();
    QList<QPointF> points;
    points.reserve(SegmentsPerStrand + 1);
    for (int j = 0; j <= SegmentsPerStrand; ++j) {
        // j runs to SegmentsPerStrand inclusive, so t covers t0 through t0 + span and the points
        // bound that many segments.
        const double t = s.t0 + s.span * j / SegmentsPerStrand;
        const double r = s.R * (1 + s.a1 * std::sin(s.f1 * t + s.p1) + s.a2 * std::sin(s.f2 * t + s.p2));
        points.append(
            QPointF(mid.x() + k * (r * std::cos(t) + s.cx), mid.y() + k * (r * std::sin(t) * s.tilt + s.cy)));
    }
    return points;
}

QPainterPath ThreadwellNest::path(const QRectF &rect)
{
    QPainterPath path;
    for (const Strand &s : strands()) {
        const QList<QPointF> points = strandPoints(s, rect);
        // moveTo opens a new subpath, so strands are never joined to each other.
        path.moveTo(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            path.lineTo(points.at(i));
    }
    return path;
}
