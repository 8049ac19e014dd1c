/*
 * Paints a miniature app window for an appearance mode: a sidebar with an app square and three
 * faint lines, and a content area with a title line and three tiles, each with a colour swatch.
 * Light and Dark use fixed palettes of their own, not the app's theme. System paints the light
 * pane, then paints the dark pane again clipped to the right half, giving a split picture. paint()
 * is static, so AppearanceCard draws with it on its own painter, and the widget's paintEvent uses
 * it over its whole rectangle.
 */
#include "views/settings/appearancepreview.h"

#include "views/shared/hexcolour.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {

// The preview's own colours: a picture of each appearance, so they do not
// follow the app's.
struct PreviewPalette
{
    // page fills the content area, sidebar its strip, tile the three tiles, and ink the faded
    // lines and title.
    QColor page, sidebar, tile, ink;
};

const PreviewPalette &lightPalette()
{
    // Built on the first call and reused by every paint after it.
    static const PreviewPalette palette{
        colourFromHex(QStringLiteral("#faf4e8")), colourFromHex(QStringLiteral("#f2e8d3")),
        colourFromHex(QStringLiteral("#fdfaf2")), colourFromHex(QStringLiteral("#2a2620"))};
    return palette;
}

const PreviewPalette &darkPalette()
{
    static const PreviewPalette palette{
        colourFromHex(QStringLiteral("#1e1b16")), colourFromHex(QStringLiteral("#27231d")),
        colourFromHex(QStringLiteral("#332e26")), colourFromHex(QStringLiteral("#f3ead8"))};
    return palette;
}

QColor withOpacity(QColor colour, qreal opacity)
{
    // Scales the alpha the colour already has, so 0.5 on an opaque colour gives half alpha and on
    // a half-transparent one a quarter.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

void paintCapsule(QPainter &p, const QRectF &r, const QColor &fill)
{
    p.setBrush(fill);
    // A radius of half the height rounds both ends fully.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

void paintPane(QPainter &p, const QRectF &rect, const PreviewPalette &palette)
{
    static const QColor appSquare = colourFromHex(QStringLiteral("#e8a88b"));
    static const QColor swatches[] = {colourFromHex(QStringLiteral("#6f8a4e")),
                                      colourFromHex(QStringLiteral("#6a8bab")),
                                      colourFromHex(QStringLiteral("#d98a67"))};
    constexpr qreal sidebarPad = 8;
    constexpr qreal square = 12;
    constexpr qreal sidebarLine = 22;
    constexpr qreal sidebarLineHeight = 3.5;
    constexpr qreal sidebarGap = 5;
    constexpr qreal contentPad = 9;
    constexpr qreal titleWidth = 46;
    constexpr qreal titleHeight = 5;
    constexpr qreal contentGap = 7;
    constexpr qreal tileGap = 5;
    constexpr qreal tileHeight = 34;
    constexpr qreal swatchInset = 4;
    constexpr qreal swatchHeight = 14;

    // Saving and restoring keeps the pen and brush changes off the caller's painter.
    p.save();
    p.setPen(Qt::NoPen);
    // 22 + 2 × 8 = 38 wide, but never wider than the pane.
    const qreal sidebarWidth = sidebarLine + 2 * sidebarPad;
    const QRectF sidebar(rect.left(), rect.top(), qMin(sidebarWidth, rect.width()), rect.height());
    p.fillRect(sidebar, palette.sidebar);
    qreal y = sidebar.top() + sidebarPad;
    const qreal x = sidebar.left() + sidebarPad;
    p.setBrush(appSquare);
    p.drawPath(Theme::roundedRect(QRectF(x, y, square, square), 3));
    y += square + sidebarGap;
    // Three lines, the first darker; each step moves down 3.5 + 5 = 8.5.
    for (const qreal opacity : {0.55, 0.22, 0.22}) {
        paintCapsule(p, QRectF(x, y, sidebarLine, sidebarLineHeight), withOpacity(palette.ink, opacity));
        y += sidebarLineHeight + sidebarGap;
    }

    // The content area runs from the sidebar's right edge to the pane's; a pane 38 or narrower
    // leaves it no width.
    const QRectF content(sidebar.right(), rect.top(), rect.right() - sidebar.right(), rect.height());
    p.fillRect(content, palette.page);
    const QRectF inner = content.adjusted(contentPad, contentPad, -contentPad, -contentPad);
    paintCapsule(p, QRectF(inner.left(), inner.top(), titleWidth, titleHeight),
                 withOpacity(palette.ink, 0.8));
    // Three tiles share the inner width less two gaps: an inner width of 100 gives (100 − 10) / 3
    // = 30 each. Clamped at zero for narrow panes.
    const qreal tileWidth = qMax<qreal>(0, (inner.width() - 2 * tileGap) / 3);
    const qreal tileTop = inner.top() + titleHeight + contentGap;
    for (int i = 0; i < 3; ++i) {
        const QRectF tile(inner.left() + i * (tileWidth + tileGap), tileTop, tileWidth, tileHeight);
        p.setBrush(palette.tile);
        p.drawPath(Theme::roundedRect(tile, 4));
        // The swatch is inset on the top and both sides, with its width clamped so a narrow tile
        // never gives a negative width.
        const QRectF swatch(tile.left() + swatchInset, tile.top() + swatchInset,
                            qMax<qreal>(0, tile.width() - 2 * swatchInset), swatchHeight);
        p.setBrush(swatches[i]);
        p.drawPath(Theme::roundedRect(swatch, 2));
    }
    p.restore();
}

} // namespace

AppearancePreview::AppearancePreview(AppAppearance mode, QWidget *parent) : QWidget(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("appearancePreview"));
    setAccessibleName(QString()); // a picture of the card's own label
}

void AppearancePreview::paint(QPainter &painter, const QRectF &rect, AppAppearance mode)
{
    switch (mode) {
    case AppAppearance::Light:
        paintPane(painter, rect, lightPalette());
        return;
    case AppAppearance::Dark:
        paintPane(painter, rect, darkPalette());
        return;
    case AppAppearance::System:
        break;
    }
    // Only System gets here: the full light pane goes down first as the left half.
    paintPane(painter, rect, lightPalette());
    painter.save();
    const qreal half = rect.width() / 2;
    // IntersectClip keeps the dark half inside any clip the caller has set, such as the card's
    // rounded preview, instead of replacing it.
    painter.setClipRect(QRectF(rect.left() + half, rect.top(), rect.width() - half, rect.height()),
                        Qt::IntersectClip);
    paintPane(painter, rect, darkPalette());
    painter.restore();
}

void AppearancePreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The standalone widget draws the preview over its whole rectangle, with no rounding or
    // outline of its own.
    paint(p, rect(), m_mode);
}
