/*
 * Measures what a test can see on screen by grabbing widget pixels. focusMark compares grabs taken
 * with and without focus and counts changed pixels that match a theme ring colour or stand out by
 * contrast. drawnText takes the commonest colour as the fill and picks the glyph colour by
 * contrast against it. walkTabChain presses Tab from a start widget and records a focus mark at
 * each stop.
 */
#include "focusmarks.h"

#include "views/shared/theme.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

// The frame a field draws its focus on is the widget it hands the focus to.
QWidget *drawnBy(QWidget *widget)
{
    // Climbs while the parent hands its focus to the current widget, so a field proxied by its
    // frame yields the frame.
    QWidget *shown = widget;
    while (shown->parentWidget() && shown->parentWidget()->focusProxy() == shown)
        shown = shown->parentWidget();
    return shown;
}

bool isRingColour(const QColor &colour, const QColor &ring)
{
    // Sums the per-channel differences; differences of 10, 15 and 10 give 35, which counts as ring
    // colour.
    return qAbs(colour.red() - ring.red()) + qAbs(colour.green() - ring.green()) +
               qAbs(colour.blue() - ring.blue()) <
           40;
}

double luminance(const QColor &colour)
{
    // Each 0–1 channel is turned back to linear light, then weighted, giving 0 for black and 1 for
    // white.
    auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The result runs from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

FocusMark focusMark(QWidget *widget)
{
    FocusMark mark;
    if (!widget || !widget->hasFocus())
        return mark;
    QWidget *shown = drawnBy(widget);
    QWidget *top = shown->window();
    // A ring drawn around the outline reaches past it, the panel a field
    // sits in further.
    const int around = 12;
    // The area is cut to the window's rectangle so the grab never asks for pixels outside it.
    const QRect area =
        QRect(shown->mapTo(top, QPoint(0, 0)), shown->size()).adjusted(-around, -around, around, around) &
        top->rect();
    const QImage focused = top->grab(area).toImage();
    // The focused grab must come first; focus is then given back so the caller's state is as it
    // was.
    widget->clearFocus();
    const QImage plain = top->grab(area).toImage();
    widget->setFocus(Qt::OtherFocusReason);
    // The ring is the theme's ring colour, or the colour a ring takes where
    // that one would not stand out from what it lies on (contrast::ringOn).
    const QList<QColor> rings = {Theme::focusRing().color(), Theme::accent().color(),
                                 Theme::accentPressed().color(), Theme::text().color()};
    // Only the overlap of both grabs is compared, in case their sizes differ.
    for (int y = 0; y < focused.height() && y < plain.height(); ++y) {
        for (int x = 0; x < focused.width() && x < plain.width(); ++x) {
            const QColor now = focused.pixelColor(x, y);
            const QColor before = plain.pixelColor(x, y);
            if (now == before)
                continue;
            ++mark.changed;
            const bool inRingColour = std::any_of(
                rings.cbegin(), rings.cend(), [&now](const QColor &ring) { return isRingColour(now, ring); });
            // A changed pixel counts as seen when it contrasts at least 3:1 with the same pixel
            // unfocused.
            const bool seen = contrast(now, before) >= 3;
            mark.ring += inRingColour;
            mark.seen += seen;
            mark.ringSeen += inRingColour && seen;
        }
    }
    return mark;
}

DrawnText drawnText(QWidget *text)
{
    DrawnText read;
    if (!text || !text->isVisible())
        return read;
    QWidget *top = text->window();
    const QImage drawn = top->grab(QRect(text->mapTo(top, QPoint(0, 0)), text->size())).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ++counts[drawn.pixel(x, y) | 0xff000000];
    if (counts.isEmpty())
        return read;
    // The fill is the commonest colour; on a tie the one met first in hash order stays.
    QRgb fill = counts.cbegin().key();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(fill))
            fill = it.key();
    read.fill = QColor::fromRgb(fill);

    // The glyph colours, strongest first.
    struct Glyph
    {
        QRgb colour;
        int count;
        double ratio;
    };
    QList<Glyph> glyphs;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.key() != fill)
            read.glyphPixels += it.value();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.key() != fill)
            glyphs.append({it.key(), it.value(), contrast(QColor::fromRgb(it.key()), read.fill)});
    // Candidates are sorted by contrast against the fill, highest first.
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph &a, const Glyph &b) { return a.ratio > b.ratio; });
    // A text of a glyph or two (a lone digit) may draw no colour on that
    // many pixels: it reads as the colour its strongest quarter reaches.
    if (read.glyphPixels < 8 * glyphPixelsSeen) {
        int covered = 0;
        for (const Glyph &glyph : glyphs) {
            covered += glyph.count;
            if (4 * covered >= read.glyphPixels) {
                read.glyph = QColor::fromRgb(glyph.colour);
                read.ratio = glyph.ratio;
                read.covered = covered;
                break;
            }
        }
        return read;
    }
    // Each candidate gathers the pixels of colours within 2 per channel, up to 125 neighbours,
    // leaving out the fill and out-of-range values; the first, strongest, to reach glyphPixelsSeen
    // wins, and if none does the glyph fields stay unset.
    constexpr int levels = 2;
    for (const Glyph &glyph : glyphs) {
        int covered = 0;
        for (int r = qRed(glyph.colour) - levels; r <= qRed(glyph.colour) + levels; ++r)
            for (int g = qGreen(glyph.colour) - levels; g <= qGreen(glyph.colour) + levels; ++g)
                for (int b = qBlue(glyph.colour) - levels; b <= qBlue(glyph.colour) + levels; ++b) {
                    const QRgb near = qRgb(r, g, b);
                    if (near != fill && r >= 0 && g >= 0 && b >= 0 && r < 256 && g < 256 && b < 256)
                        covered += counts.value(near);
                }
        if (covered >= glyphPixelsSeen) {
            read.glyph = QColor::fromRgb(glyph.colour);
            read.ratio = glyph.ratio;
            read.covered = covered;
            break;
        }
    }
    return read;
}

qreal drawnContrast(QWidget *text)
{
    return drawnText(text).ratio;
}

QList<TabStop> walkTabChain(QWidget *start, int most)
{
    QList<TabStop> stops;
    // Stops early when focus goes nowhere or comes back to start; most bounds presses on a chain
    // that never returns.
    start->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < most; ++i) {
        QWidget *from = QApplication::focusWidget();
        if (!from)
            break;
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now)
            break;
        // Unnamed widgets are reported by their class name.
        const QString name = now->objectName().isEmpty() ? QString::fromLatin1(now->metaObject()->className())
                                                         : now->objectName();
        stops.append({now, name, focusMark(now)});
        if (now == start)
            break;
    }
    return stops;
}

} // namespace testsupport
