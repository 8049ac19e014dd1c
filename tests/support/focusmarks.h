#pragma once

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

// How well a text widget reads as drawn in its window: the contrast ratio
// between the fill behind it (the colour most of its pixels have) and the
// pixel of its glyphs that stands out most. Small, light type never draws
// its colour whole, so this is what the eye gets; 1 when nothing shows.
qreal drawnContrast(QWidget *text);

} // namespace testsupport
