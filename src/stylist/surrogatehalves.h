#pragma once

#include <QByteArray>
#include <QString>

// A surrogate pair whose two escaped halves come in two events of a stream:
// one piece of a text ends with "\ud83d", the next piece of the same text
// opens with "\udc57". Each event is parsed on its own, where each half is
// lone (and reads as U+FFFD), so the halves at the edges of a text are
// marked in the event's JSON before it is parsed, and the reader of that
// text joins them across its pieces (HalfJoin). A mark is a private-use
// character that carries the half (U+10D800 plus the half's offset from
// U+D800), written in place of the half's escape; it exists only between
// the line's rewriting and the reading of its texts.
namespace surrogatehalves {

// `json` (one event's JSON) with each escape of a lone surrogate written as
// \ufffd, as replaceLoneSurrogateEscapes (base/utf8.h) does, except a high
// half that ends a text and a low half that opens one: those are written
// as their marks. Returns whether any mark was written. A line that holds a
// character of the marks' range of its own gets none (its halves all read
// as U+FFFD), so a mark is never taken for text or text for a mark.
bool markEdgeHalves(QByteArray &json);

// Any mark in `text` (a text whose pieces are not joined: a call's id, an
// error's message) as U+FFFD.
QString unmarked(QString text);

// The pieces of one text (the answer, the reasoning, one call's name or
// arguments), read as they arrive: a high half that ends a piece is held;
// if the next piece opens with its low half they make the character,
// otherwise it reads as U+FFFD.
class HalfJoin
{
public:
    // `piece` as it reads, from a line whose marks markEdgeHalves wrote
    // (`marked`; in any other line no character is taken for a mark). An
    // empty piece leaves a held half held.
    QString take(QString piece, bool marked);
    // The text is over: a held half as U+FFFD, or nothing.
    QString finish();
    bool holding() const { return m_high != 0; }

private:
    char16_t m_high = 0;
};

} // namespace surrogatehalves
