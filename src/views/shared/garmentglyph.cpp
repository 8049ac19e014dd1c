/*
 * Paints a piece's category as a drawn garment on a rounded tile, with small swatches for its
 * extra colours. Outlines and seams are strings in a small path language on a 100×100 box, which
 * path() scales to the target rect. paint() is the entry point for widgets and other painters. It
 * looks up a cached pixmap keyed by category, colours, size, radius, pixel ratio and light or dark
 * look. Only on a miss does it run paintUncached(), which draws the tile, paintGarment() and the
 * swatches.
 */
#include "views/shared/garmentglyph.h"

#include "views/shared/hexcolour.h"
#include "views/shared/theme.h"

#include <QCache>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Main colour used when a piece lists no colours.
const char *MainFallback = "#6f8a4e";

} // namespace

GarmentGlyph::GarmentGlyph(GarmentCategory category, const QStringList &colors, qreal size, qreal radius,
                           QWidget *parent)
    : QWidget(parent), m_category(category), m_colours(colors), m_size(size), m_radius(radius)
{
    setObjectName(QStringLiteral("garmentGlyph"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

void GarmentGlyph::setGarment(GarmentCategory category, const QStringList &colors)
{
    // Unchanged input returns without scheduling a repaint.
    if (category == m_category && colors == m_colours)
        return;
    m_category = category;
    m_colours = colors;
    update();
}

QSize GarmentGlyph::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

void GarmentGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, m_size, m_size), m_category, m_colours, m_radius);
}

QPainterPath GarmentGlyph::path(const QString &text, const QRectF &rect)
{
    // Scale from the 100-unit box: a 50-wide rect gives sx 0.5, so "M33,24" moves to (16.5, 12)
    // past the rect's origin.
    const qreal sx = rect.width() / 100.0;
    const qreal sy = rect.height() / 100.0;
    QString spaced = text;
    // Commas and command letters become separators, so "M33,24 L67,24" splits into the tokens M 33
    // 24 L 67 24.
    spaced.replace(u',', u' ');
    static const QRegularExpression commands(QStringLiteral("([MLQZ])"));
    spaced.replace(commands, QStringLiteral(" \\1 "));
    const QStringList tokens = spaced.split(u' ', Qt::SkipEmptyParts);

    auto number = [&tokens](qsizetype i) {
        // A missing or non-numeric number reads as 0, which puts that coordinate on the rect's
        // left or top edge.
        return i < tokens.size() ? tokens.at(i).toDouble() : 0.0; // unreadable reads 0
    };
    auto point = [&](qsizetype i) {
        return QPointF(rect.x() + number(i) * sx, rect.y() + number(i + 1) * sy);
    };

    QPainterPath p;
    qsizetype i = 0;
    // M and L take two numbers, Q takes a control point and an end point (four numbers), and Z
    // takes none. Any other token, lowercase letters included, is skipped on its own, and so are
    // its numbers, one by one.
    while (i < tokens.size()) {
        const QString &t = tokens.at(i);
        if (t == u"M") {
            p.moveTo(point(i + 1));
            i += 3;
        } else if (t == u"L") {
            p.lineTo(point(i + 1));
            i += 3;
        } else if (t == u"Q") {
            p.quadTo(point(i + 1), point(i + 3));
            i += 5;
        } else if (t == u"Z") {
            p.closeSubpath();
            i += 1;
        } else {
            i += 1;
        }
    }
    return p;
}

QString GarmentGlyph::outline(GarmentCategory category)
{
    // Tops breaks out of the switch to the outline at the end, which any value outside the listed
    // categories also gets.
    switch (category) {
    case GarmentCategory::Tops:
        break;
    case GarmentCategory::Bottoms:
        return QStringLiteral("M33,24 L67,24 Q68,24 68,27 L62,76 Q62,78 60,78 L54,78 Q52,78 52,76 L50,46 "
                              "L48,76 Q48,78 46,78 L40,78 Q38,78 38,76 L32,27 Q32,24 33,24 Z");
    case GarmentCategory::Outer:
        return QStringLiteral("M34,30 L27,27 L16,41 L24,52 L31,47 L31,80 Q31,82 33,82 L67,82 Q69,82 69,80 "
                              "L69,47 L76,52 L84,41 L73,27 L66,30 Q58,38 50,38 Q42,38 34,30 Z");
    case GarmentCategory::Dresses:
        return QStringLiteral("M34,30 L27,27 L17,40 L24,50 L31,46 L33,52 Q23,72 25,82 L75,82 Q77,72 67,52 "
                              "L69,46 L76,50 L83,40 L73,27 L66,30 Q58,39 50,39 Q42,39 34,30 Z");
    }
    return QStringLiteral("M34,30 L27,27 L16,40 L24,51 L31,46 L31,74 Q31,78 35,78 L65,78 Q69,78 69,74 "
                          "L69,46 L76,51 L84,40 L73,27 L66,30 Q58,39 50,39 Q42,39 34,30 Z");
}

QStringList GarmentGlyph::details(GarmentCategory category)
{
    switch (category) {
    case GarmentCategory::Tops:
        return {QStringLiteral("M40,33 Q50,41 60,33"), QStringLiteral("M50,42 L50,76")};
    case GarmentCategory::Bottoms:
        return {QStringLiteral("M32,30 L68,30"), QStringLiteral("M50,46 L50,32")};
    case GarmentCategory::Outer:
        return {QStringLiteral("M50,40 L50,82"), QStringLiteral("M44,35 L50,40 L56,35")};
    case GarmentCategory::Dresses:
        return {QStringLiteral("M40,33 Q50,41 60,33"), QStringLiteral("M33,52 Q50,58 67,52"),
                QStringLiteral("M50,52 L50,80")};
    }
    // A value outside the listed categories gets no seams.
    return {};
}

qreal GarmentGlyph::swatchSide(qreal size)
{
    // 12% of the glyph's side, at least 6: a side of 40 gives 6, a side of 100 gives 12.
    return qMax(0.12 * size, 6.0);
}

QList<QRectF> GarmentGlyph::swatchRects(const QRectF &rect, const QStringList &colors)
{
    // The first colour fills the piece, and at most three more get swatches, so a single colour
    // gives none.
    const qsizetype count = std::clamp<qsizetype>(colors.size() - 1, 0, 3);
    const qreal side = swatchSide(rect.width());
    const qreal gap = 2, padding = 4;
    QList<QRectF> rects;
    // Swatches are right-aligned inside the bottom-right padding. In a 100×100 rect at the origin
    // with three colours, count is 2 and side is 12, so the rects start at x 70 and 84, end at 96,
    // and sit at y 84.
    qreal x = rect.right() - padding - count * side - (count - 1) * gap;
    const qreal y = rect.bottom() - padding - side;
    for (qsizetype i = 0; i < count; ++i, x += side + gap)
        rects.append(QRectF(x, y, side, side));
    return rects;
}

void GarmentGlyph::paintGarment(QPainter &painter, const QRectF &rect, GarmentCategory category,
                                const QColor &main)
{
    const qreal w = rect.width(), h = rect.height();
    // u is the stroke unit, 1.6% of the width, and also the radius of the buttons.
    const qreal u = 1.6 * w / 100;
    const QColor ink = Theme::shadowInk().color();
    auto faded = [](QColor c, qreal opacity) {
        c.setAlphaF(float(c.alphaF() * opacity));
        return c;
    };
    const QPainterPath body = path(outline(category), rect);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The shadow is the body shifted 1.5% right and 2% down. It is drawn before the fill, so the
    // piece covers all of it but the offset edge.
    painter.fillPath(body.translated(1.5 * w / 100, 2 * h / 100), faded(ink, 0.16));
    painter.fillPath(body, main);

    QPen outlinePen(faded(ink, 0.28), 1.6 * u, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    painter.strokePath(body, outlinePen);
    const QPen seamPen(faded(ink, 0.2), 1.4 * w / 100 * 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (const QString &detail : details(category))
        painter.strokePath(path(detail, rect), seamPen);

    // Outerwear gets two buttons on the centre line, at 52% and 64% of the height.
    if (category == GarmentCategory::Outer) {
        painter.setBrush(faded(ink, 0.25));
        painter.drawEllipse(QPointF(rect.x() + 0.5 * w, rect.y() + 0.52 * h), u, u);
        painter.drawEllipse(QPointF(rect.x() + 0.5 * w, rect.y() + 0.64 * h), u, u);
    }

    // Sheen over the top-left of the piece.
    QPainterPath corner;
    corner.moveTo(rect.topLeft());
    corner.lineTo(rect.x() + 0.6 * w, rect.y());
    corner.lineTo(rect.x(), rect.y() + 0.6 * h);
    corner.closeSubpath();
    // The clip narrows to the triangle from the top left to 60% along the top and left edges. Only
    // restore() lifts it, so the sheen has to be drawn last.
    painter.setClipPath(corner, Qt::IntersectClip);
    painter.fillPath(body, QColor::fromRgbF(1, 250 / 255.f, 240 / 255.f, 0.18f));
    painter.restore();
}

void GarmentGlyph::paint(QPainter &painter, const QRectF &rect, GarmentCategory category,
                         const QStringList &colors, qreal radius)
{
    // A glyph costs a dozen antialiased paths; a grid repaints the same few
    // over and over, so each is painted once per look and size and kept.
    static QCache<QString, QPixmap> cache(32 * 1024); // KiB
    // Without a paint device the ratio is taken as 1.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(qCeil(rect.width() * dpr), qCeil(rect.height() * dpr));
    // A rect that rounds to no pixels paints nothing.
    if (pixels.isEmpty())
        return;
    // The key holds the logical size and the ratio, so the same look at another ratio gets its own
    // pixmap. Of the theme, only light or dark is part of it.
    const QString key = QString::number(int(category)) + u'|' + colors.join(u',') + u'|' +
                        QString::number(rect.width()) + u'x' + QString::number(rect.height()) + u'|' +
                        QString::number(radius) + u'|' + QString::number(dpr) +
                        (Theme::isDark() ? u'd' : u'l');
    QPixmap *pixmap = cache.object(key);
    if (!pixmap) {
        pixmap = new QPixmap(pixels);
        pixmap->setDevicePixelRatio(dpr);
        pixmap->fill(Qt::transparent);
        QPainter p(pixmap);
        // Painted at the pixmap's origin in logical units; the ratio set above scales it up to the
        // full pixel size.
        paintUncached(p, QRectF(QPointF(0, 0), rect.size()), category, colors, radius);
        p.end();
        // Cost is four bytes per pixel in KiB, at least 1: an 80×80 pixmap costs 25.
        cache.insert(key, pixmap, qMax(1, pixels.width() * pixels.height() * 4 / 1024));
    }
    painter.drawPixmap(rect.topLeft(), *pixmap);
}

void GarmentGlyph::paintUncached(QPainter &painter, const QRectF &rect, GarmentCategory category,
                                 const QStringList &colors, qreal radius)
{
    const QColor main = colourFromHex(colors.isEmpty() ? QString::fromLatin1(MainFallback) : colors.first());
    const QPainterPath tile = Theme::roundedRect(rect, radius);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(tile, Qt::IntersectClip);
    painter.fillPath(tile, Theme::glyphTile().color());
    // The gradient goes on at half the current opacity, and doubling afterwards brings the opacity
    // back before the garment is painted.
    painter.setOpacity(painter.opacity() * 0.5);
    painter.fillPath(tile, Theme::glyphGradient(rect));
    painter.setOpacity(painter.opacity() * 2);
    paintGarment(painter, rect, category, main);

    const QList<QRectF> swatches = swatchRects(rect, colors);
    QColor swatchBorder = Theme::shadowInk().at(0.15);
    for (qsizetype i = 0; i < swatches.size(); ++i) {
        const QRectF &r = swatches.at(i);
        // Swatch i shows colour i+1; swatchRects gives at most one rect per colour after the
        // first, so the index stays in range.
        painter.fillPath(Theme::roundedRect(r, 2), colourFromHex(colors.at(i + 1)));
        Theme::strokeInside(painter, r, 2, swatchBorder, 0.5);
    }
    painter.restore();
    // Drawn after restore(), so the border lies outside the tile clip and the opacity changes.
    Theme::strokeInside(painter, rect, radius, Theme::hairline());
}
