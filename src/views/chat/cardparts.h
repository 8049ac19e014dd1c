#pragma once

#include "views/shared/theme.h"

#include <QWidget>

class TextBlock;

// The small pieces the chat's cards are made of. Each paints from Theme and
// shows outside text as plain text.
namespace cardparts {

// Room left under a raised card for its shadow.
constexpr int shadowRoom = 2;
// A widget's rect less the shadow's room at the bottom.
QRectF surfaceRect(const QWidget &widget);

// A raised card (shadow, fill, hairline) in rect; the shadow falls just below.
void paintRaised(QPainter &painter, const QRectF &rect, const QColor &fill, qreal radius);
// A card that lies flat: fill and a 1-point border inside its edge.
void paintFlat(QPainter &painter, const QRectF &rect, const QColor &fill, qreal radius, const QColor &border);

// Text at a step of the type scale, at a weight of its own.
TextBlock *text(const QString &text, const Theme::TextStyle &style, QFont::Weight weight,
                const ThemeColor &color, QWidget *parent);
// A small technical line in capitals: a mono step with letter spacing, on
// one line.
TextBlock *capsLine(const QString &text, const Theme::TextStyle &style, QFont::Weight weight,
                    qreal letterSpacing, const ThemeColor &color, QWidget *parent);
// A text that wraps, with extra space between its lines; 0 lines is no limit.
TextBlock *paragraph(const QString &text, const Theme::TextStyle &style, const ThemeColor &color,
                     qreal lineSpacing, int maximumLines, QWidget *parent);

} // namespace cardparts
