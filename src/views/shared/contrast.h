#pragma once

#include <QColor>

// How well one colour stands out on another, for text and outlines drawn on
// a coloured fill.
namespace contrast {
// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black
// on white), as the web's accessibility guidelines compute it.
qreal ratio(const QColor &a, const QColor &b);
// Text on a coloured fill: the on-accent paper or the light appearance's
// ink, whichever stands out more, in either appearance.
QColor textOn(const QColor &fill);
// A shape filled with `fill` is too close to the `surface` under it to show
// its outline without an edge (a hairline just inside it).
bool needsEdge(const QColor &fill, const QColor &surface);
// The focus ring's colour over a fill: the theme's ring colour where it
// stands out from the fill at 3:1 (what a focus indicator needs to be
// seen), else the accent, else the accent's stronger step, else the text.
// A control drawn with an outline of its own (a selection's border) gives
// it too: the ring lies along it and must stand out from it as well.
QColor ringOn(const QColor &fill, const QColor &border = QColor());
} // namespace contrast
