#include "views/shared/theme.h"

#include "views/shared/threadwellstyle.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QStyle>
#include <bit>
#include <cmath>
#include <initializer_list>

namespace {

// Read once per process; widgets ask on every paint.
bool g_dark = false;
bool g_reducedMotion = qEnvironmentVariableIsSet("THREADWELL_REDUCED_MOTION");

QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

QColor rgba(int r, int g, int b, qreal opacity)
{
    QColor c(r, g, b);
    c.setAlphaF(float(opacity));
    return c;
}

} // namespace

// Two-valued and fixed colours, each made once on first use.
#define TW_COLOUR2(name, light, dark)                                                                        \
    const ThemeColor &Theme::name()                                                                          \
    {                                                                                                        \
        static const ThemeColor c(rgb(light), rgb(dark));                                                    \
        return c;                                                                                            \
    }
#define TW_COLOUR1(name, value)                                                                              \
    const ThemeColor &Theme::name()                                                                          \
    {                                                                                                        \
        static const ThemeColor c(rgb(value));                                                               \
        return c;                                                                                            \
    }

TW_COLOUR2(sageTint, 0xe4ead2, 0x2c3422)
TW_COLOUR1(tileSage, 0xaec088)
TW_COLOUR1(sageMark, 0x627a45)
TW_COLOUR2(sageStrong, 0x5a7240, 0x86a062)
TW_COLOUR2(sageDeep, 0x4f6340, 0xb5c795)
TW_COLOUR2(honeyWash, 0xfdf6e3, 0x2e2717)
TW_COLOUR2(honeyTint, 0xfbecc4, 0x3a301a)
TW_COLOUR1(honey, 0xefc46f)
TW_COLOUR1(honeyMark, 0xe8b658)
TW_COLOUR2(honeyDeep, 0x8a6325, 0xe3bd6c)
TW_COLOUR2(denimTint, 0xd8e1ea, 0x232d38)
TW_COLOUR1(denim, 0x6a8bab)
TW_COLOUR1(denimMark, 0x527393)
TW_COLOUR2(denimDeep, 0x33475c, 0xa9c1d8)
TW_COLOUR2(peachWash, 0xfdf1ea, 0x2f211a)
TW_COLOUR2(peachTint, 0xfadfcf, 0x3d2a20)
TW_COLOUR2(peachLine, 0xf5cbb3, 0x5a3b2c)
TW_COLOUR1(rose, 0xeeae8f)
TW_COLOUR1(clay, 0xe8a88b)
TW_COLOUR1(peachMark, 0xd98a67)
// Light: two steps darker than #b16a4a, so "Fabric?" and "brand?" on a
// proposal card read at 4.5:1 as drawn on the card, whose fill is the
// background (#a36143, the terracotta's value, read 4.41:1 there).
TW_COLOUR2(peachStrong, 0x9e5e41, 0xe09a78)
TW_COLOUR2(peachDeep, 0x8c4e34, 0xf0b79b)
TW_COLOUR2(paper, 0xfdfaf2, 0x27231d)
TW_COLOUR2(paper2, 0xfaf4e8, 0x1e1b16)
TW_COLOUR2(paper3, 0xf2e8d3, 0x332e26)
TW_COLOUR2(paper4, 0xe8dbbf, 0x403a30)
TW_COLOUR2(ink, 0x2a2620, 0xf3ead8)
TW_COLOUR2(ink2, 0x3a342c, 0xe6dcc8)
TW_COLOUR2(ink3, 0x4a4238, 0xd6cbb5)
// Muted and faint text carry meaning (hints, placeholders, notes, counts):
// each reads at 4.5:1 on every fill text lies on, in both appearances. Same
// hues as #807564 / #9c917c and #9c927f / #7f7564, steps darker in light and
// lighter in dark; muted stays a little stronger than faint.
TW_COLOUR2(ink4, 0x6b6153, 0xa9a08d)
TW_COLOUR2(ink5, 0x706757, 0xa29889)
TW_COLOUR2(danger, 0xb1412b, 0xe0715a)
TW_COLOUR2(dangerTint, 0xf5d5c9, 0x44211a)
TW_COLOUR1(onAccent, 0xfdfaf2)
TW_COLOUR1(logoThread, 0xcdaa9f)
TW_COLOUR1(logoTile, 0x4a2b40)
TW_COLOUR2(glyphTile, 0xfaf4e8, 0xd8ccb0)
TW_COLOUR2(inkMark, 0x2a2620, 0x5a5146)
// A step darker than the peach strong it was (#b16a4a), so the paper label of
// the buttons it fills reads at 4.5:1 or better; the hue is kept.
TW_COLOUR1(terracotta, 0xa36143)
TW_COLOUR1(shadowInk, 0x3c301e)
// The accent in light (3.5:1 or more on every light fill); in dark the
// accent's lighter step, 3.9:1 or more on every dark fill (the accent
// itself reads 2.4 to 2.8:1 on the sidebar, a raised well and the tint).
TW_COLOUR2(focusRing, 0x627a45, 0x86a062)

#undef TW_COLOUR1
#undef TW_COLOUR2

const ThemeColor &Theme::hairline()
{
    static const ThemeColor c(rgba(60, 48, 30, 0.08), rgba(255, 240, 215, 0.10));
    return c;
}

const ThemeColor &Theme::hairlineStrong()
{
    static const ThemeColor c(rgba(60, 48, 30, 0.16), rgba(255, 240, 215, 0.20));
    return c;
}

Theme::Theme()
{
    // The desktop's palette before this theme first replaces it.
    m_desktopDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    g_dark = m_desktopDark;
}

Theme &Theme::instance()
{
    static Theme *theme = new Theme; // lives for the whole run, like the application's palette
    return *theme;
}

bool Theme::isDark()
{
    return g_dark;
}

AppAppearance Theme::appearance()
{
    return instance().m_appearance;
}

bool Theme::resolveDark(AppAppearance appearance, bool desktopDark)
{
    switch (appearance) {
    case AppAppearance::Light:
        return false;
    case AppAppearance::Dark:
        return true;
    case AppAppearance::System:
        break;
    }
    return desktopDark;
}

bool Theme::desktopIsDark()
{
    return instance().m_desktopDark;
}

void Theme::setAppearance(AppAppearance appearance)
{
    Theme &theme = instance();
    theme.m_appearance = appearance;
    const bool dark = resolveDark(appearance, theme.m_desktopDark);
    if (theme.m_applied && dark == g_dark)
        return;
    theme.apply(dark);
}

void Theme::apply(bool dark)
{
    g_dark = dark;
    m_applied = true;
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        if (!qobject_cast<ThreadwellStyle *>(QApplication::style()))
            QApplication::setStyle(new ThreadwellStyle);
        QApplication::setPalette(palette(dark));
        QApplication::setFont(font(Text::body.points, QFont::Normal, Design::Default));
    }
    Q_EMIT changed();
}

QPalette Theme::palette(bool dark)
{
    auto c = [dark](const ThemeColor &tc) { return tc.resolved(dark); };
    QPalette p;
    p.setColor(QPalette::Window, c(background()));
    p.setColor(QPalette::WindowText, c(text()));
    p.setColor(QPalette::Base, c(surface()));
    p.setColor(QPalette::AlternateBase, c(inkTint()));
    p.setColor(QPalette::Text, c(text()));
    p.setColor(QPalette::Button, c(background()));
    p.setColor(QPalette::ButtonText, c(text()));
    p.setColor(QPalette::ToolTipBase, c(surface()));
    p.setColor(QPalette::ToolTipText, c(text()));
    p.setColor(QPalette::Highlight, c(accent()));
    p.setColor(QPalette::HighlightedText, c(onAccent()));
    p.setColor(QPalette::PlaceholderText, c(textMuted()));
    p.setColor(QPalette::Link, c(accentDeep()));
    p.setColor(QPalette::LinkVisited, c(accentDeep()));
    p.setColor(QPalette::BrightText, c(paper()));
    // Fusion draws bevels and frames from these; keep them near the paper.
    p.setColor(QPalette::Light, c(surface()));
    p.setColor(QPalette::Midlight, c(inkTint()));
    p.setColor(QPalette::Mid, c(placeholder()));
    p.setColor(QPalette::Dark, c(textFaint()));
    p.setColor(QPalette::Shadow, c(shadowInk()));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c(textFaint()));
    p.setColor(QPalette::Disabled, QPalette::Highlight, c(placeholder()));
    return p;
}

bool Theme::reducedMotion()
{
    return g_reducedMotion;
}

void Theme::setReducedMotion(bool reduced)
{
    g_reducedMotion = reduced;
}

QLinearGradient Theme::bannerGradient(const QRectF &rect)
{
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    g.setColorAt(0, honeyMark().color());
    g.setColorAt(0.5, clay().color());
    g.setColorAt(1, peachLine().color());
    return g;
}

QLinearGradient Theme::glyphGradient(const QRectF &rect)
{
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    g.setColorAt(0, tileSage().color());
    g.setColorAt(0.5, rgb(0xf4d98a));
    g.setColorAt(1, rose().color());
    return g;
}

namespace {
QEasingCurve overshootCurve()
{
    // Cubic (0.34, 1.2) (0.5, 1.0): overshoots its end slightly and settles back.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.34, 1.2), QPointF(0.5, 1.0), QPointF(1, 1));
    return curve;
}
} // namespace

Theme::Motion Theme::motion()
{
    return {overshootCurve(), 220};
}

Theme::Motion Theme::motionQuick()
{
    return {overshootCurve(), 120};
}

QFont Theme::font(qreal points, QFont::Weight weight, Design design)
{
    QFont f;
    switch (design) {
    case Design::Rounded:
        // Fontconfig lists Quicksand's medium cut as a family of its own:
        // asked for by weight alone, Quicksand draws its regular.
        if (weight == QFont::Medium)
            f.setFamilies({QStringLiteral("Quicksand Medium"), QStringLiteral("Quicksand"),
                           QStringLiteral("Inter"), QStringLiteral("Noto Sans")});
        else
            f.setFamilies(
                {QStringLiteral("Quicksand"), QStringLiteral("Inter"), QStringLiteral("Noto Sans")});
        break;
    case Design::Default:
        f.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Sans")});
        break;
    case Design::Serif:
        f.setFamilies({QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif")});
        f.setStyleHint(QFont::Serif);
        break;
    case Design::Mono:
        f.setFamilies({QStringLiteral("JetBrains Mono"), QStringLiteral("DejaVu Sans Mono")});
        f.setStyleHint(QFont::Monospace);
        break;
    }
    // 1 point = 1 pixel; half points round up.
    f.setPixelSize(qMax(1, qRound(points)));
    f.setWeight(weight);
    return f;
}

QPainterPath Theme::roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    const qreal r = qMin(radius, qMin(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

namespace {

bool g_keepShapes = true;

// Strokes and fills antialiased paths, which Qt blends span by span and
// spreads over its thread pool; a page paints dozens of them. Where the
// painter copies pixels one for one (one device pixel per point, moved
// only, drawing over), a shape is painted once into a pixmap kept in
// QPixmapCache and blended from there in one pass. The key holds every
// input of the shape and its position within a device pixel, so a kept
// shape looks as painted in place.
template <typename Kind, typename Paint>
void paintKept(QPainter &painter, const QRectF &rect, const Kind &kind, std::initializer_list<qreal> numbers,
               std::initializer_list<QColor> colours, Paint paint)
{
    // Room around the rectangle for what is drawn outside it (the shadow).
    constexpr int margin = 2;
    // A shape larger than an eighth of the cache is painted in place: kept,
    // a few of them would push out everything else.
    const qreal largest = qreal(QPixmapCache::cacheLimit()) * 1024 / 4 / 8;
    const QTransform &transform = painter.worldTransform();
    if (!g_keepShapes || !painter.device() || painter.device()->devicePixelRatioF() != 1.0 ||
        transform.type() > QTransform::TxTranslate ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || rect.isEmpty() ||
        (rect.width() + 2 * margin + 1) * (rect.height() + 2 * margin + 1) > largest) {
        paint(painter, rect);
        return;
    }
    // The shape's place within a device pixel, in 64ths.
    const QPointF device = transform.map(rect.topLeft());
    const QPoint fraction(qRound((device.x() - std::floor(device.x())) * 64),
                          qRound((device.y() - std::floor(device.y())) * 64));
    const QPointF offset = QPointF(fraction) / 64;

    // The key is the inputs' bits, not their text: a page looks dozens of
    // shapes up on every paint.
    QString key;
    key.reserve(kind.size() + 1 + 4 * (3 + int(numbers.size())) + 2 * int(colours.size()));
    key += kind;
    key += QChar(u'|');
    const auto bits = [&key](quint64 n, int chars) {
        for (int i = 0; i < chars; ++i, n >>= 16)
            key += QChar(char16_t(n & 0xffff));
    };
    const auto number = [&bits](qreal n) { bits(std::bit_cast<quint64>(n), 4); };
    number(rect.width());
    number(rect.height());
    number(fraction.x() * 65 + fraction.y());
    for (qreal n : numbers)
        number(n);
    for (const QColor &c : colours)
        bits(c.isValid() ? c.rgba() : 0, 2);

    QPixmap kept;
    if (!QPixmapCache::find(key, &kept)) {
        const QSize size(qCeil(rect.width() + offset.x()) + 2 * margin,
                         qCeil(rect.height() + offset.y()) + 2 * margin);
        kept = QPixmap(size);
        kept.fill(Qt::transparent);
        QPainter p(&kept);
        paint(p, QRectF(QPointF(margin, margin) + offset, rect.size()));
        p.end();
        QPixmapCache::insert(key, kept);
    }
    Theme::drawPixelCopy(painter, rect.topLeft() - offset - QPointF(margin, margin), kept);
}

void strokeInsideNow(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color, qreal width)
{
    const qreal half = width / 2;
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(
        Theme::roundedRect(rect.adjusted(half, half, -half, -half), qMax<qreal>(0, radius - half)));
    painter.restore();
}

void paintSoftShadowNow(QPainter &painter, const QRectF &rect, qreal radius)
{
    // A 1-point blur, approximated by two offset fills of falling opacity.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::shadowInk().at(0.04));
    painter.drawPath(Theme::roundedRect(rect.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5), radius + 0.5));
    painter.setBrush(Theme::shadowInk().at(0.06));
    painter.drawPath(Theme::roundedRect(rect.translated(0, 1), radius));
    painter.restore();
}

void fillShape(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(Theme::roundedRect(rect, radius));
    painter.restore();
}

} // namespace

void Theme::drawPixelCopy(QPainter &painter, const QPointF &at, const QPixmap &pixmap)
{
    if (!painter.device() || painter.device()->devicePixelRatioF() != 1.0) {
        painter.drawPixmap(at, pixmap);
        return;
    }
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(at, pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void Theme::setKeepsPaintedShapes(bool keep)
{
    g_keepShapes = keep;
}

void Theme::strokeInside(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color,
                         qreal width)
{
    paintKept(painter, rect, QLatin1StringView("stroke"), {radius, width}, {color},
              [&](QPainter &p, const QRectF &r) { strokeInsideNow(p, r, radius, color, width); });
}

void Theme::paintKeptShape(QPainter &painter, const QRectF &rect, const QString &kind, const QColor &color,
                           const std::function<void(QPainter &, const QRectF &)> &paint)
{
    paintKept(painter, rect, kind, {}, {color}, paint);
}

void Theme::fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color)
{
    paintKept(painter, rect, QLatin1StringView("fill"), {radius}, {color},
              [&](QPainter &p, const QRectF &r) { fillShape(p, r, radius, color); });
}

void Theme::paintSoftShadow(QPainter &painter, const QRectF &rect, qreal radius)
{
    const QColor ink = shadowInk();
    paintKept(painter, rect, QLatin1StringView("shadow"), {radius}, {ink},
              [&](QPainter &p, const QRectF &r) { paintSoftShadowNow(p, r, radius); });
}

void Theme::paintRaisedSurface(QPainter &painter, const QRectF &rect, const QColor &fill, qreal cornerRadius)
{
    const QColor ink = shadowInk();
    const QColor line = hairline();
    paintKept(painter, rect, QLatin1StringView("raised"), {cornerRadius}, {fill, ink, line},
              [&](QPainter &p, const QRectF &r) {
                  paintSoftShadowNow(p, r, cornerRadius);
                  fillShape(p, r, cornerRadius, fill);
                  strokeInsideNow(p, r, cornerRadius, line, hairlineWidth);
              });
}

void Theme::paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius)
{
    paintFocusRing(painter, rect, radius, focusRing());
}

void Theme::paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const QColor &ring)
{
    const QColor inner = surface();
    paintKept(painter, rect, QLatin1StringView("focus"), {radius}, {ring, inner},
              [&](QPainter &p, const QRectF &r) {
                  const qreal w = focusRingWidth;
                  strokeInsideNow(p, r, radius, ring, w);
                  strokeInsideNow(p, r.adjusted(w, w, -w, -w), qMax<qreal>(0, radius - w), inner,
                                  hairlineWidth);
              });
}

void Theme::paintGlass(QPainter &painter, const QRectF &rect, qreal radius, const QColor &tint, qreal hover)
{
    // Glass over the page: most of the surface, a little more under the pointer.
    constexpr qreal restOpacity = 0.72;
    constexpr qreal hoverOpacity = 0.9;
    const qreal h = qBound<qreal>(0, hover, 1);
    const QColor glass = surface().at(restOpacity + (hoverOpacity - restOpacity) * h);
    const QColor line = hairline();
    paintKept(painter, rect, QLatin1StringView("glass"), {radius}, {glass, tint, line},
              [&](QPainter &p, const QRectF &r) {
                  fillShape(p, r, radius, glass);
                  if (tint.isValid() && tint.alpha() > 0)
                      fillShape(p, r, radius, tint);
                  strokeInsideNow(p, r, radius, line, hairlineWidth);
              });
}
