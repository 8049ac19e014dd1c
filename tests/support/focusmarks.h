#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace testsupport {

// What the keyboard focus draws on a widget that holds it: the window's
// pixels around the widget (or the frame it is the focus proxy of, or the
// panel it sits in) with the focus there, against the same pixels with no
// focus anywhere. `changed` counts the pixels that differ; `ring` those of
// them in the theme's focus ring colour; `seen` those whose two colours are
// 3:1 apart or more, the contrast a focus indicator needs against what was
// there before to be noticed (whatever its colour).
struct FocusMark
{
    int changed = 0;
    int ring = 0;
    int seen = 0;
    // Pixels in a ring colour that stand 3:1 from what was there: the ring
    // itself seen, not only the thin surface line inside it.
    int ringSeen = 0;
};
FocusMark focusMark(QWidget *widget);

// A stop of the window's tab chain and what its focus drew.
struct TabStop
{
    QPointer<QWidget> widget;
    QString name; // object name, or class name when it has none
    FocusMark mark;
};

// Walks the tab chain by pressing Tab on the focused widget, from `start`
// (given the focus first) until the focus comes back to it or `most` keys
// were pressed, marking each stop while it holds the focus: `start` is the
// last stop when the chain goes round.
QList<TabStop> walkTabChain(QWidget *start, int most = 120);

// How a text widget reads as drawn in its window, as a reader sees it. The
// fill is the label's commonest colour; every other pixel is a glyph pixel.
// Small, thin type never draws its colour whole: a stroke narrower than a
// pixel only tints the pixels it crosses, and a few pixels where strokes
// meet or stand upright may reach the colour while the letters read as a
// paler one. So a glyph colour counts only where it covers at least
// `glyphPixelsSeen` glyph pixels, taken together with the colours within
// two levels of it on every channel (the same stroke cut at another place
// within a pixel), and the text reads as the strongest such colour against
// the fill. A text of fewer than eight times that many glyph pixels (a lone
// digit) reads as the colour its strongest quarter of them reaches. `ratio` is 1 when nothing shows or no
// colour covers enough.
struct DrawnText
{
    QColor fill;
    QColor glyph; // invalid when no colour covers enough pixels
    qreal ratio = 1;
    int glyphPixels = 0; // every pixel not the fill
    int covered = 0;     // those of them the glyph colour covers
};
constexpr int glyphPixelsSeen = 8;
DrawnText drawnText(QWidget *text);
// drawnText(text).ratio
qreal drawnContrast(QWidget *text);

} // namespace testsupport
