#pragma once

#include <QString>

// The one rule for a tag, wherever it enters: typed in the add and edit form
// or on a piece's page, read from a photo, or sent by the chat.
namespace tagtext {

// A tag's length in characters as the limit counts them, code points: an
// emoji is one however many code units it takes, and a letter that grows
// when lower-cased ("İ" becomes "i̇") counts what it became.
qsizetype length(const QString &tag);
// Whether a tag is short enough to keep (answerlimits::tagLength).
bool fits(const QString &tag);

// A typed or sent tag as it is kept: blanks round it dropped, lower-cased.
QString kept(const QString &typed);

// As much of the start of `text` as holds `room` characters, cut where a
// character ends: never half a surrogate pair, and never an emoji from its
// modifier or a letter from its accent.
QString fittingStart(const QString &text, qsizetype room);

// The one sentence for a tag refused as too long.
QString tooLongText();

} // namespace tagtext
