/*
 * Maps symbol names to outlines in a 24 by 24 box centred on (12, 12). Each outline is either a
 * glyph taken from the icon font or a path built here. Names the registry lacks, and glyphs the
 * font lacks or cannot load, all become the dashed fallback. path builds each outline once and
 * caches it by name. paint scales that outline to points × iconScale pixels. When the ink stays
 * within 1.5 pixels of its square it is handed to Theme::paintKeptShape under the key "icon:" plus
 * the name; otherwise it is filled directly. icon renders the same painting into a transparent
 * pixmap.
 */
#include "views/shared/icons.h"

#include "views/shared/theme.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QTransform>

namespace {

using DrawFn = QPainterPath (*)();

// A nonzero draw takes precedence in Icons::path; codepoint is read only when draw is null.
struct Entry
{
    char16_t codepoint = 0; // a Material Design Icons glyph, or 0 for a drawn one
    DrawFn draw = nullptr;
};

// A four-pointed star with softly pinched sides.
void addStar(QPainterPath &path, qreal cx, qreal cy, qreal r)
{
    // k sets how far the sides pinch in: each side's control point sits k off the centre
    // diagonally, so with r 8 it is 1.44 away.
    const qreal k = r * 0.18;
    path.moveTo(cx, cy - r);
    // Each curve runs tip to tip, bowing toward the centre through its control point.
    path.quadTo(cx + k, cy - k, cx + r, cy);
    path.quadTo(cx + k, cy + k, cx, cy + r);
    path.quadTo(cx - k, cy + k, cx - r, cy);
    path.quadTo(cx - k, cy - k, cx, cy - r);
    path.closeSubpath();
}

QPainterPath drawSparkles()
{
    QPainterPath path;
    // Three stars of falling size; centredOnInk later moves their joint bounds to (12, 12).
    addStar(path, 9.5, 14, 8);
    addStar(path, 18.5, 5.5, 3.6);
    addStar(path, 19, 16.5, 2.6);
    return path;
}

QPainterPath drawRaisedHand()
{
    QPainterPath hand;
    // Winding fill unions the overlapping palm, fingers and thumb, and simplified then merges them
    // into one outline.
    hand.setFillRule(Qt::WindingFill);
    hand.addRoundedRect(QRectF(6.5, 10.5, 12, 11.5), 4.5, 4.5);
    // Top edge of each finger; fingers are 2.7 wide at 3.05 spacing from x 6.5, and all reach down
    // into the palm starting at 10.5.
    const qreal tops[] = {4.2, 2.6, 3.4, 5.6};
    for (int i = 0; i < 4; ++i)
        hand.addRoundedRect(QRectF(6.5 + i * 3.05, tops[i], 2.7, 12), 1.35, 1.35);
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-1.35, -5, 2.7, 8), 1.35, 1.35);
    // The thumb is built around its origin, rotated by -35 degrees and then placed at (5.2, 15).
    hand.addPath(QTransform().translate(5.2, 15).rotate(-35).map(thumb));
    return hand.simplified();
}

// Drawn when a name is unknown: a dashed square around a question dot.
QPainterPath drawFallback()
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(3, 3, 18, 18), 4, 4);
    QPainterPathStroker stroker;
    // Stroking turns the square into a filled dashed band 1.8 wide, so the fallback is filled like
    // every other path.
    stroker.setWidth(1.8);
    stroker.setDashPattern(QVector<qreal>{2.2, 1.6});
    QPainterPath path = stroker.createStroke(outline);
    // The dot is a separate subpath inside the dashed band.
    path.addEllipse(QPointF(12, 12), 2.2, 2.2);
    return path;
}

const QHash<QString, Entry> &registry()
{
    // Built once on first call. Several names share one codepoint, and two are drawn paths rather
    // than glyphs.
    static const QHash<QString, Entry> entries = {
        {QStringLiteral("arrow.clockwise"), {0xF450}},
        {QStringLiteral("arrow.down.doc"), {0xF220}},
        {QStringLiteral("arrow.right"), {0xF054}},
        {QStringLiteral("arrow.turn.down.right"), {0xF60D}},
        {QStringLiteral("arrow.up"), {0xF05D}},
        {QStringLiteral("arrow.up.right"), {0xF05C}},
        {QStringLiteral("arrow.uturn.backward"), {0xF54C}},
        {QStringLiteral("briefcase"), {0xF0D6}},
        {QStringLiteral("calendar"), {0xF0ED}},
        {QStringLiteral("camera"), {0xF100}},
        {QStringLiteral("camera.macro"), {0xF24A}},
        {QStringLiteral("camera.viewfinder"), {0xF104}},
        {QStringLiteral("checkmark"), {0xF12C}},
        {QStringLiteral("checkmark.circle"), {0xF5E1}},
        {QStringLiteral("checkmark.circle.fill"), {0xF5E0}},
        {QStringLiteral("chevron.down"), {0xF140}},
        {QStringLiteral("chevron.left"), {0xF141}},
        {QStringLiteral("chevron.up"), {0xF143}},
        {QStringLiteral("circle"), {0xF130}},
        {QStringLiteral("circle.lefthalf.filled"), {0xF197}},
        {QStringLiteral("cloud.sun"), {0xF595}},
        {QStringLiteral("crown"), {0xF1A5}},
        {QStringLiteral("cup.and.saucer"), {0xF176}},
        {QStringLiteral("dollarsign.circle"), {0xF1B3}},
        {QStringLiteral("exclamationmark.circle"), {0xF5D6}},
        {QStringLiteral("exclamationmark.triangle"), {0xF02A}},
        {QStringLiteral("folder"), {0xF24B}},
        {QStringLiteral("gearshape"), {0xF493}},
        {QStringLiteral("hand.point.up.left"), {0xF2C7}},
        {QStringLiteral("hand.raised"), {0, &drawRaisedHand}},
        {QStringLiteral("hanger"), {0xF2C8}},
        {QStringLiteral("heart"), {0xF2D1}},
        {QStringLiteral("info.circle"), {0xF2FD}},
        {QStringLiteral("iphone"), {0xF120}},
        {QStringLiteral("leaf"), {0xF32A}},
        {QStringLiteral("link"), {0xF339}},
        {QStringLiteral("link.badge.plus"), {0xF339}},
        {QStringLiteral("magnifyingglass"), {0xF349}},
        {QStringLiteral("minus.circle"), {0xF377}},
        {QStringLiteral("moon"), {0xF594}},
        {QStringLiteral("moon.stars"), {0xF594}},
        {QStringLiteral("mountain.2"), {0xF2F5}},
        {QStringLiteral("network"), {0xF59F}},
        {QStringLiteral("network.slash"), {0xF1E8}},
        {QStringLiteral("number"), {0xF423}},
        {QStringLiteral("paintpalette"), {0xF3D8}},
        {QStringLiteral("pencil"), {0xF3EB}},
        {QStringLiteral("photo"), {0xF2E9}},
        {QStringLiteral("photo.on.rectangle.angled"), {0xF2EB}},
        {QStringLiteral("photo.stack"), {0xF2F9}},
        {QStringLiteral("plus"), {0xF415}},
        {QStringLiteral("questionmark"), {0xF2D6}},
        {QStringLiteral("scissors"), {0xF190}},
        {QStringLiteral("slider.horizontal.3"), {0xF62E}},
        {QStringLiteral("sparkles"), {0, &drawSparkles}},
        {QStringLiteral("square.grid.2x2"), {0xF570}},
        {QStringLiteral("square.grid.3x3"), {0xF573}},
        {QStringLiteral("square.stack"), {0xF137}},
        {QStringLiteral("stop.fill"), {0xF4DB}},
        {QStringLiteral("sun.horizon"), {0xF59A}},
        {QStringLiteral("sun.max"), {0xF5A8}},
        {QStringLiteral("swatchpalette"), {0xF3D9}},
        {QStringLiteral("tag"), {0xF4FC}},
        {QStringLiteral("text.bubble"), {0xF36A}},
        {QStringLiteral("text.quote"), {0xF27E}},
        {QStringLiteral("trash"), {0xF1C0}},
        {QStringLiteral("wand.and.stars"), {0xF068}},
        {QStringLiteral("wrench.and.screwdriver"), {0xF5B7}},
        {QStringLiteral("xmark"), {0xF156}},
        {QStringLiteral("xmark.circle"), {0xF15A}},
    };
    return entries;
}

QString iconFontFamily()
{
    // Resolved once: an installed family of that name is used first, else the font file at a fixed
    // system path is loaded; if both fail the result is empty and every glyph falls back.
    static const QString family = [] {
        const QString name = QStringLiteral("Material Design Icons");
        if (QFontDatabase::families().contains(name))
            return name;
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(
            "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf"));
        const QStringList loaded = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return loaded.isEmpty() ? QString() : loaded.first();
    }();
    return family;
}

QPainterPath glyphPath(char16_t codepoint)
{
    const QString family = iconFontFamily();
    if (family.isEmpty())
        return {};
    QFont font(family);
    // A 24-pixel font puts the glyph at the scale of the 24 box.
    font.setPixelSize(24);
    // No font merging, so the inFont check and addText both use this font alone, never a
    // substitute.
    font.setStyleStrategy(QFont::NoFontMerging);
    if (!QFontMetricsF(font).inFont(QChar(codepoint)))
        return {};
    QPainterPath path;
    path.addText(0, 0, font, QString(QChar(codepoint)));
    if (path.isEmpty())
        return {};
    const QPointF centre = path.boundingRect().center();
    // Moves the glyph's bounds centre to (12, 12): a centre at (11, -9) shifts by (1, 21).
    return QTransform::fromTranslate(12 - centre.x(), 12 - centre.y()).map(path);
}

QPainterPath centredOnInk(const QPainterPath &path)
{
    const QPointF centre = path.boundingRect().center();
    return QTransform::fromTranslate(12 - centre.x(), 12 - centre.y()).map(path);
}

} // namespace

QStringList Icons::names()
{
    // QHash keys come unordered, hence the sort.
    QStringList list = registry().keys();
    list.sort();
    return list;
}

bool Icons::contains(const QString &name)
{
    return registry().contains(name);
}

QPainterPath Icons::path(const QString &name)
{
    // Paths are made once per name and painting thread-free (GUI thread).
    static QHash<QString, QPainterPath> cache;
    auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    QPainterPath path;
    const auto entry = registry().constFind(name);
    if (entry != registry().constEnd())
        path = entry->draw ? centredOnInk(entry->draw()) : glyphPath(entry->codepoint);
    // An empty result from a missing font, absent glyph, or empty drawing also gets the fallback.
    if (path.isEmpty())
        path = drawFallback();
    // Every name asked for is cached, unknown ones included, so a failed lookup is not retried.
    cache.insert(name, path);
    return path;
}

void Icons::paint(QPainter &painter, const QString &name, const QRectF &rect, qreal points,
                  const QColor &color)
{
    const qreal side = points * Theme::iconScale;
    const QPainterPath shape = path(name);
    const auto fill = [&](QPainter &p, const QPointF &centre) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(centre);
        // Moves to the centre, scales the 24 box to side pixels, then shifts box point (12, 12)
        // onto that centre.
        p.scale(side / 24, side / 24);
        p.translate(-12, -12);
        p.fillPath(shape, color);
        p.restore();
    };
    // A symbol is a detailed path; kept as painted, it is blended rather
    // than filled again on every paint. One that reaches further out of its
    // square than the kept margin is filled in place.
    const QRectF square(rect.center() - QPointF(side, side) / 2, QSizeF(side, side));
    const QRectF ink = shape.boundingRect();
    constexpr qreal slack = 1.5;
    // The ink bounds, scaled to pixels, may pass the square by at most slack on each side: at side
    // 24, a left edge at -1 passes and one at -2 is filled in place.
    if (side > 0 && ink.left() * side / 24 >= -slack && ink.top() * side / 24 >= -slack &&
        (ink.right() - 24) * side / 24 <= slack && (ink.bottom() - 24) * side / 24 <= slack) {
        Theme::paintKeptShape(painter, square, QStringLiteral("icon:") + name, color,
                              [&](QPainter &p, const QRectF &at) { fill(p, at.center()); });
        return;
    }
    fill(painter, rect.center());
}

QIcon Icons::icon(const QString &name, qreal points, const QColor &color, qreal devicePixelRatio)
{
    // Logical side rounded up; the pixmap is that many device pixels times the ratio, with the
    // ratio set so painting uses logical units.
    const int side = qCeil(points * Theme::iconScale);
    QPixmap pixmap(QSize(side, side) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, name, QRectF(0, 0, side, side), points, color);
    // The painter is ended before the pixmap is wrapped in an icon.
    painter.end();
    return QIcon(pixmap);
}
