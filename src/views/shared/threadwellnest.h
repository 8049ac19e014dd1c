#pragma once

#include <QList>
#include <QPainterPath>
#include <QRectF>

// The application's thread motif: five looping strands, each an open
// polyline of 120 segments, drawn in a square of 1024 units centred on the
// rectangle's centre and scaled by its shorter side.
class ThreadwellNest
{
public:
    struct Strand
    {
        double R;  // base radius
        double a1; // first wobble: amplitude (a fraction of R), frequency, phase
        int f1;
        double p1;
        double a2; // second wobble
        int f2;
        double p2;
        double cx, cy; // centre offset in units
        double t0;     // start angle
        double span;   // angle swept
        double tilt;   // vertical squash
    };

    static const QList<Strand> &strands();
    static constexpr int SegmentsPerStrand = 120;

    // The points of one strand in rect.
    static QList<QPointF> strandPoints(const Strand &strand, const QRectF &rect);
    static QPainterPath path(const QRectF &rect);
};
