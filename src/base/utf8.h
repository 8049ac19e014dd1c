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
