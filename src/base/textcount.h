#pragma once

#include <QString>

// Counting and cutting text in whole characters (grapheme clusters), the
// way a reader counts them: an emoji with a skin tone is one character and is
// never cut in half.

qsizetype characterCount(const QString &text);

// The first `count` characters of `text` (all of it when shorter).
QString leadingCharacters(const QString &text, qsizetype count);

// `text` when it holds at most `maxLength` code units; otherwise as much of
// its start as leaves room for an ellipsis within `maxLength`, cut where a
// character ends (a character longer than that is cut between code points),
// then "…". Looks at no more than the first `maxLength` code units, so a
// megabyte costs what its first few hundred characters cost.
QString clippedText(const QString &text, qsizetype maxLength);

// `text` when it holds at most `maxLength` code units; otherwise as much of
// its start and of its end as leaves room for an ellipsis between them
// within `maxLength` (the start cut as clippedText cuts it, the end starting
// where a character starts), as "start…end". `head`, when given, is set to
// the code units of the start kept before the ellipsis (all of `text` when
// it is not cut). Looks at no more than its two ends.
QString clippedMiddle(const QString &text, qsizetype maxLength, qsizetype *head = nullptr);
