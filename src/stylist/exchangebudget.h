#pragma once

#include "model/answerlimits.h"

#include <QStringView>
#include <QtGlobal>

// What one exchange with the model server may cost, whatever its shape: a
// chat turn over all its requests, or the one request of a completion. The
// reader counts into it as each line arrives, and the chat before each
// request it sends; past any of its limits the exchange fails with
// LocalModelError::tooLarge, the limit named in the log.
//
// - Everything the server sends counts as it is read (countRead): every byte
//   of every line, those the reader ignores (comments, blank keep-alive
//   lines, fields it has no use for, data lines that are no objects) as much
//   as answer text, reasoning and tool calls. A turn of eight requests reads
//   no more in all than one reply could.
// - The framing around text the reader can use widens the limit
//   (allowFraming): a line's bytes other than its text, up to
//   answerlimits::framingBytesPerUnit for each code unit of text it
//   carries, and at most that for answerlimits::framedUnits units in all.
//   So a long answer streamed a token an event is read, while the text
//   itself, and bytes that carry no text, stop at
//   answerlimits::exchangeBytes.
// - What the chat sends back of the model's replies (tool calls as the bytes
//   they are sent as, countSentBack) is counted when a reply is read, so a
//   reply that could not be sent back is refused before any of it runs.
// - Every request is measured as it is sent (countRequest): none may outgrow
//   the exchange's first by more than answerlimits::requestGrowthBytes, and
//   what each adds to the first counts against the same total as what was
//   read.
//
// Lives on the thread of the exchange; one budget per exchange.
class ExchangeBudget
{
public:
    // `bytes` read from the server (a line and its end).
    void countRead(qsizetype bytes);
    // A line read carried `units` UTF-16 code units of text the reader
    // could use in `framingBytes` bytes besides that text.
    void allowFraming(qsizetype units, qsizetype framingBytes);
    // `bytes` a later request will carry back of what the model sent.
    void countSentBack(qsizetype bytes);
    // A request of `bytes` is about to be sent.
    void countRequest(qsizetype bytes);

    // Bytes counted so far against limit().
    qsizetype spent() const { return m_spent; }
    // answerlimits::exchangeBytes, and the framing allowed so far.
    qsizetype limit() const { return answerlimits::exchangeBytes + m_framing; }

    // The bytes `text` takes as a JSON string's content in UTF-8 (without
    // the quotes): a quote or backslash 2, a control character 2 or 6
    // ("\n", "\u0001"), other characters their UTF-8 length, a lone surrogate
    // the 6 of its escape.
    static qsizetype jsonStringBytes(QStringView text);

private:
    qsizetype m_spent = 0;
    qsizetype m_framing = 0;
    qsizetype m_sentBack = 0;
    qsizetype m_firstRequest = -1;
};
