/*
 * Paints a decorative banner: a rounded gradient card with a soft shadow, a dashed thread along
 * welcome::threadPath, and the tiles of welcome::tiles at the spots welcome::placeTiles gives,
 * each with a garment outline. On the first show an animation moves m_elapsedMs from 0 to
 * threadMs; threadProgress eases that into how much of the thread to draw, and tileProgress eases
 * each tile in after its own delay, fading, rising and tilting. With reduced motion the banner
 * goes straight to its settled picture. A negative m_elapsedMs means the entrance has not begun,
 * and then neither thread nor tiles are drawn.
 */
#include "views/settings/welcomebanner.h"

#include "views/settings/welcomelayout.h"
#include "views/shared/garmentoutline.h"
#include "views/shared/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal bannerRadius = Theme::Radius::large;
constexpr qreal tileRadius = Theme::Radius::card;
constexpr qreal tileRise = 16;
constexpr qreal threadWidth = 1.6;
// The thread keeps its own colour in both appearances.
constexpr QRgb threadColour = 0x8c4e34;

const ThemeColor &tileFill(welcome::TileFill fill)
{
    switch (fill) {
    case welcome::TileFill::SageMark:
        return Theme::sageMark();
    case welcome::TileFill::Denim:
        return Theme::denim();
    case welcome::TileFill::Rose:
        return Theme::rose();
    case welcome::TileFill::GlyphTile:
        return Theme::glyphTile();
    case welcome::TileFill::Honey:
        return Theme::honey();
    case welcome::TileFill::TileSage:
        return Theme::tileSage();
    case welcome::TileFill::Terracotta:
        return Theme::terracotta();
    }
    // Reached only for a value outside the listed enumerators.
    return Theme::glyphTile();
}

// The first `fraction` of a path's length, as a path of line segments.
QPainterPath trimmed(const QPainterPath &path, qreal fraction)
{
    if (fraction >= 1)
        return path;
    QPainterPath out;
    if (fraction <= 0)
        return out;
    // toSubpathPolygons flattens curves into polylines, which is why the result is made only of
    // straight segments.
    const QList<QPolygonF> polys = path.toSubpathPolygons();
    qreal total = 0;
    for (const QPolygonF &poly : polys)
        for (qsizetype i = 1; i < poly.size(); ++i)
            total += QLineF(poly[i - 1], poly[i]).length();
    // left is the length still to draw. With a total of 200 and a fraction of 0.25 it is 50; a
    // first segment of 30 is drawn whole, leaving 20, and a next segment of 40 ends at its
    // midpoint (20 / 40).
    qreal left = total * fraction;
    for (const QPolygonF &poly : polys) {
        if (poly.isEmpty())
            continue;
        // Each subpath begins with moveTo, so the gap between subpaths is never bridged by a line.
        out.moveTo(poly.first());
        for (qsizetype i = 1; i < poly.size(); ++i) {
            const QLineF seg(poly[i - 1], poly[i]);
            if (seg.length() >= left) {
                // The length check avoids dividing by zero on a segment of zero length.
                out.lineTo(seg.pointAt(seg.length() > 0 ? left / seg.length() : 0));
                return out;
            }
            left -= seg.length();
            out.lineTo(poly[i]);
        }
    }
    return out;
}
} // namespace

WelcomeBanner::WelcomeBanner(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomeBanner"));
    setAccessibleName(QString()); // decoration only
    setFixedHeight(bannerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The end value and the duration are both threadMs, so the animated value is the elapsed time
    // in milliseconds.
    m_entrance.setStartValue(0);
    m_entrance.setEndValue(threadMs);
    m_entrance.setDuration(threadMs);
    connect(&m_entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_elapsedMs = value.toInt();
        update();
    });
}

QSize WelcomeBanner::sizeHint() const
{
    return QSize(700, bannerHeight);
}

QSize WelcomeBanner::minimumSizeHint() const
{
    return QSize(0, bannerHeight);
}

void WelcomeBanner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The entrance plays once; later shows keep the settled picture.
    if (m_elapsedMs >= 0)
        return;
    if (Theme::reducedMotion()) {
        m_elapsedMs = threadMs;
        update();
        return;
    }
    m_elapsedMs = 0;
    m_entrance.start();
}

qreal WelcomeBanner::threadProgress() const
{
    if (m_elapsedMs < 0)
        return 0;
    return QEasingCurve(QEasingCurve::OutCubic)
        .valueForProgress(qBound(0.0, m_elapsedMs / qreal(threadMs), 1.0));
}

qreal WelcomeBanner::tileProgress(int index) const
{
    if (m_elapsedMs < 0)
        return 0;
    // Once the thread is finished every tile is drawn in place, even one whose own motion would
    // still be running.
    if (m_elapsedMs >= threadMs)
        return 1;
    const Theme::Motion motion = Theme::motion();
    // Each tile's clock starts at its delay: with a delay of 200 ms and a 300 ms motion, at 350 ms
    // t is 0.5, and before 200 ms t is clamped to 0.
    const qreal t = (m_elapsedMs - welcome::tileDelayMs(index)) / qreal(motion.durationMs);
    return motion.curve.valueForProgress(qBound(0.0, t, 1.0));
}

bool WelcomeBanner::isSettled() const
{
    return m_elapsedMs >= threadMs;
}

void WelcomeBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Trimming 9 points at the bottom leaves room for the shadow, which is moved 4 down and grows
    // by up to 3.
    const QRectF outer = QRectF(rect()).adjusted(2, 1, -2, -9); // room for the shadow
    const QPainterPath shape = Theme::roundedRect(outer, bannerRadius);

    // Shadow ink at 0.12, 4 points down, softened over a few rings.
    p.setPen(Qt::NoPen);
    // Each ring grows by i on the sides and bottom and by i - 1 at the top, with its radius
    // growing to match, so the overlap of the faint layers thickens toward the centre.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(Theme::shadowInk().at(0.03));
        p.drawPath(Theme::roundedRect(outer.translated(0, 4).adjusted(-i, -i + 1, i, i), bannerRadius + i));
    }
    p.setBrush(Theme::bannerGradient(outer));
    p.drawPath(shape);

    p.save();
    // Clipping to the card keeps the thread and tiles inside its rounded edge, and translating
    // makes every layout position relative to the card's top-left.
    p.setClipPath(shape);
    p.translate(outer.topLeft());
    const QSizeF size = outer.size();

    QColor thread = QColor::fromRgb(threadColour);
    thread.setAlphaF(0.75);
    QPen pen(thread, threadWidth, Qt::CustomDashLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Qt measures dashes in pen widths.
    pen.setDashPattern({2.5 / threadWidth, 6 / threadWidth});
    pen.setDashOffset(0);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(trimmed(welcome::threadPath(size), threadProgress()));

    const QList<welcome::Tile> &tiles = welcome::tiles();
    const QList<welcome::PlacedTile> placed = welcome::placeTiles(size);
    for (int i = 0; i < tiles.size(); ++i) {
        const qreal in = tileProgress(i);
        // A tile whose delay has not yet passed is skipped entirely.
        if (in <= 0)
            continue;
        const qreal s = placed[i].size;
        p.save();
        p.setOpacity(qBound(0.0, in, 1.0));
        // A tile rises from tileRise (16) below its anchor and reaches its full tilt as progress
        // goes to 1; at 0.5 it sits 8 points low, half-tilted and half-opaque.
        p.translate(placed[i].anchor + QPointF(0, tileRise * (1 - in)));
        p.rotate(tiles[i].tilt * in);
        // The tile is 1.3 times taller than it is wide, centred on the anchor.
        const QRectF tile(-s / 2, -1.3 * s / 2, s, 1.3 * s);
        // Shadow ink at 0.2, 6 points down.
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 3; ++k) {
            p.setBrush(Theme::shadowInk().at(0.06));
            p.drawPath(Theme::roundedRect(tile.translated(0, 6).adjusted(-k * 2, -k * 2, k * 2, k * 2),
                                          tileRadius + k * 2));
        }
        p.setBrush(tileFill(tiles[i].fill).color());
        p.drawPath(Theme::roundedRect(tile, tileRadius));
        // The outline fills a square 0.62 of the tile's width, centred on the tile.
        const qreal o = 0.62 * s;
        GarmentOutline::paint(p, QRectF(-o / 2, -o / 2, o, o), tiles[i].category, Theme::shadowInk().at(0.5));
        p.restore();
    }
    p.restore();
    // The border is drawn last, after the clip is lifted, so it lies over the edges of the tiles
    // and the thread.
    Theme::strokeInside(p, outer, bannerRadius, Theme::hairline().color());
}
