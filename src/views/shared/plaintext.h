#pragma once

#include <QStaticText>
#include <QtGlobal>

class QFont;
class QString;

// `text` laid out once in `font` for drawing again and again: always plain
// text (names and answers come from records and the model, never markup).
QStaticText preparedPlainText(const QString &text, const QFont &font);

// A tooltip that shows `text` exactly as written. Qt reads a tooltip as rich
// text only when it looks like markup, so most texts go through unchanged
// (and read back as themselves); one that looks like markup is wrapped as
// escaped rich text. Never escape a tooltip by hand: "&amp;" in a plain
// tooltip shows as typed. A text past longestToolTip code units shows its
// start and an ellipsis within that length (clippedText). Every tooltip
// passes this rule (tooltiprule).
QString plainToolTip(const QString &text);

// A text assistive technology is given as a control's name, description or
// value where the control shows it cut (a button's label, a card's title, a
// tile's name, a chip's tag): cut as the tooltip is, to longestToolTip code
// units ending in an ellipsis, so a screen reader neither lays out nor reads
// out the whole of a stored 30,000-character text. A text the control shows
// whole (a chat message) is heard whole.
QString accessibleText(const QString &text);

// Qt lays a tooltip out whole, on one line: a stored name of 30,000 CJK
// characters paused the window 1.4 s as the pointer rested on it.
inline constexpr qsizetype longestToolTip = 500;
