#pragma once

#include <QString>

// Counting and cutting text in whole characters (grapheme clusters), the
// way a reader counts them: an emoji with a skin tone is one character and is
// never cut in half.

qsizetype characterCount(const QString &text);

// The first `count` characters of `text` (all of it when shorter).
QString leadingCharacters(const QString &text, qsizetype count);
