#pragma once

#include <QColor>

// The colour `t` of the way from `from` to `to`, channel by channel with
// alpha; `t` is held to 0..1, so a motion that overshoots its ends stays
// between the two colours.
QColor mixColour(const QColor &from, const QColor &to, qreal t);
