#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

// What a structured answer shows as thought text while it streams: the text
// values of the JSON read so far, each finished one on a line of its own and
// the one still open last, without keys, numbers or punctuation. Anything
// outside the JSON (a fence, a sentence before it) shows nothing.
//
// A text that continues another gives a thought that continues the other's,
// so the thought lines can take it as a growing text: an escape cut off at
// the end waits for the rest.
QString answerThought(const QString &partialJson);

// The same, read piece by piece as the answer streams: each piece gives the
// thought text it adds, so an answer is read once however long it grows.
// answerThought(a + b) is read(a) + read(b).
class AnswerThoughtReader
{
public:
    QString read(QStringView piece);

private:
    // The open containers, innermost last: true for an object.
    QVarLengthArray<bool, 16> m_open;
    // In an object, whether the next text is a key.
    bool m_keyNext = false;
    bool m_inText = false;
    // Whether the text being read shows (a value, not a key).
    bool m_shown = false;
    // An escape whose end is still to come.
    QString m_escape;
};
