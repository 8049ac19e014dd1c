#pragma once

#include <QString>

// What a structured answer shows as thought text while it streams: the text
// values of the JSON read so far, each finished one on a line of its own and
// the one still open last, without keys, numbers or punctuation. Anything
// outside the JSON (a fence, a sentence before it) shows nothing.
//
// A text that continues another gives a thought that continues the other's,
// so the thought lines can take it as a growing text: an escape cut off at
// the end waits for the rest.
QString answerThought(const QString &partialJson);
