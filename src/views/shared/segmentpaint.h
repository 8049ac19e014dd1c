#pragma once

#include <QColor>

class QAbstractButton;
class QPainter;
class QWidget;

// The look shared by the app's segmented pickers: a glass capsule track and,
// inside it, capsule segments that fill with ink when chosen.
namespace segmentpaint {

// Paints the segment's capsule for its checked, hovered and focused state;
// returns the colour its symbol and label take.
QColor paintSegment(QPainter &p, const QAbstractButton &segment);

// Paints the picker's glass track over the whole widget.
void paintTrack(QPainter &p, const QWidget &picker);

} // namespace segmentpaint
