#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Strict UTF-8 handling for bytes from outside (server replies, pages).

// The text of `bytes` when they are well-formed UTF-8 (no overlong forms,
// surrogates or code points past U+10FFFF); none otherwise.
std::optional<QString> decodeUtf8Strict(QByteArrayView bytes);

// The length of the well-formed UTF-8 sequence `bytes` begins with (1 to 4),
// or 0 when it begins with none (or is empty).
int wholeUtf8SequenceLength(QByteArrayView bytes);

// `bytes` without a multi-byte sequence that was cut off at the very end, so
// a body read up to a byte limit still decodes. Anything else is left as is.
QByteArrayView dropIncompleteUtf8Tail(QByteArrayView bytes);

// `bytes` with each maximal ill-formed subsequence replaced by one U+FFFD, as
// the WHATWG Encoding Standard and Unicode's "best practice" decode: a cut
// character counts once however many of its bytes came ("\xE4\xB8a" reads as
// U+FFFD and "a"), and every other byte that cannot start a character
// (a stray continuation byte, C0, C1, F5 to FF) counts on its own.
QByteArray repairUtf8(QByteArrayView bytes);

// `text` with each lone surrogate (a high half not followed by a low one, or
// a low half not preceded by a high one) replaced by U+FFFD. SQLite's reading
// of UTF-16 pairs a lone half with whatever unit follows it, swallowing that
// character, so text is stored in whole characters only.
QString replaceLoneSurrogates(QString text);

// The UTF-16 code unit that the four hex digits at `at` of a JSON text
// spell (the digits of a \u escape), or -1 where they are not four hex
// digits.
int hexUnitAt(QByteArrayView json, qsizetype at);

// JSON text with each \u escape of a lone surrogate (a high half whose next
// escape is not its low half, or a low half on its own) written as \ufffd.
// Qt's parser keeps a lone half as it is, where a later conversion may
// pair it with its neighbour; simdjson refuses the document. The two
// escapes are the same length, so nothing else in `json` moves. Returns
// whether anything was replaced.
bool replaceLoneSurrogateEscapes(QByteArray &json);
// The position of the first such escape (its backslash) at or after `from`;
// -1 when there is none.
qsizetype loneSurrogateEscapeAt(QByteArrayView json, qsizetype from = 0);
