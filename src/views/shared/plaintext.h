#pragma once

#include <QStaticText>

class QFont;
class QString;

// `text` laid out once in `font` for drawing again and again: always plain
// text (names and answers come from records and the model, never markup).
QStaticText preparedPlainText(const QString &text, const QFont &font);
