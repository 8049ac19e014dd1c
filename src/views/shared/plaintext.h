#pragma once

#include <QStaticText>

class QFont;
class QString;

// `text` laid out once in `font` for drawing again and again: always plain
// text (names and answers come from records and the model, never markup).
QStaticText preparedPlainText(const QString &text, const QFont &font);

// A tooltip that shows `text` exactly as written. Qt reads a tooltip as rich
// text only when it looks like markup, so most texts go through unchanged
// (and read back as themselves); one that looks like markup is wrapped as
// escaped rich text. Never escape a tooltip by hand: "&amp;" in a plain
// tooltip shows as typed. A text past 500 code units shows as much of its
// start as fits in 500 with an ellipsis (clippedText).
QString plainToolTip(const QString &text);
