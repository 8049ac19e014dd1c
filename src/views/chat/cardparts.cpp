/*
 * Small helpers that paint card surfaces and create TextBlock widgets with theme fonts, so every
 * card takes its look from the same calls.
 */
#include "views/chat/cardparts.h"

#include "views/shared/textblock.h"

#include <QPainter>

namespace cardparts {

QRectF surfaceRect(const QWidget &widget)
{
    // Only the bottom edge moves up, by shadowRoom, leaving that strip for the raised card's
    // shadow.
    return QRectF(widget.rect()).adjusted(0, 0, 0, -shadowRoom);
}

void paintRaised(QPainter &painter, const QRectF &rect, const QColor &fill, qreal radius)
{
    Theme::paintRaisedSurface(painter, rect, fill, radius);
}

void paintFlat(QPainter &painter, const QRectF &rect, const QColor &fill, qreal radius, const QColor &border)
{
    // save and restore leave the caller's pen, brush and hints as they were; the border is stroked
    // afterwards with its own settings.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(Theme::roundedRect(rect, radius));
    painter.restore();
    Theme::strokeInside(painter, rect, radius, border);
}

TextBlock *text(const QString &text, const Theme::TextStyle &style, QFont::Weight weight,
                const ThemeColor &color, QWidget *parent)
{
    return new TextBlock(text, Theme::font(style, weight), color, parent);
}

TextBlock *capsLine(const QString &text, const Theme::TextStyle &style, QFont::Weight weight,
                    qreal letterSpacing, const ThemeColor &color, QWidget *parent)
{
    // AbsoluteSpacing adds a fixed number of pixels between letters, whatever the font size.
    QFont font = Theme::font(style, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    // The text is uppercased here, so callers pass it in its normal case.
    auto *block = new TextBlock(text.toUpper(), font, color, parent);
    block->setSingleLine(true);
    return block;
}

TextBlock *paragraph(const QString &text, const Theme::TextStyle &style, const ThemeColor &color,
                     qreal lineSpacing, int maximumLines, QWidget *parent)
{
    // Weight is left to the style's default here, unlike text() and capsLine().
    auto *block = new TextBlock(text, Theme::font(style), color, parent);
    block->setExtraLineSpacing(lineSpacing);
    block->setMaximumLines(maximumLines);
    return block;
}

} // namespace cardparts
