#pragma once

#include "stylist/exchangebudget.h"
#include "stylist/localmodelclient.h"
#include "stylist/surrogatehalves.h"
#include "stylist/toolcallassembler.h"

#include <QByteArrayView>
#include <memory>

namespace simdjson::dom {
class parser;
}

// Reads the server-sent events of a streamed chat completion, one line at a
// time: "data:" lines carry a JSON object each, "[DONE]" ends the stream, an
// "error:" line (llama.cpp's way to report a failure mid-stream) is that
// failure, everything else is ignored. Reasoning and answer pieces go to
// `onThought` as they are read. No network here, so it can be fed arbitrary
// bytes.
//
// A leading "<think>…</think>" block in the answer text (servers that send a
// reasoning model's thinking inline) is read as reasoning, however the
// events cut it.
//
// Two budgets, counted as each line arrives. The exchange's (ExchangeBudget,
// which a chat turn shares among its requests) takes every byte of every
// line, whatever the reader makes of it, and, once a chat reply is read,
// its tool calls as they will be sent back. The reply's own holds what it
// keeps in memory: answer text, reasoning, and tool-call names and arguments
// together stop at answerlimits::replyTextBytes, a completion's answer (a
// typed answer) at answerlimits::typedAnswerBytes, the tool calls at the
// number and lengths in answerlimits.h. Past any of them the reader throws
// LocalModelError::tooLarge and the reply is refused whole. (Lines come
// from SseLineSplitter, which holds them to answerlimits::eventLineBytes.)
// A chat reply that is answer text alone when the exchange's bytes, the
// reply's text or the answer's length run out is a long answer, not a
// broken one: answerCut() says so, and the caller keeps what was read.
// The exchange's budget allows for the framing of the text read
// (answerlimits::framingBytesPerUnit), so the most verbose framing a real
// server uses never stops an answer within its cap.
//
// Event text that is not well-formed UTF-8 is read as a browser decodes an
// event stream: each maximal ill-formed subsequence becomes one U+FFFD. So
// does each escape of a lone surrogate ("\ud800" without its low half), so
// no text the reader gives holds half a character; but a high half that
// ends one piece of a text (the answer, the reasoning, a call's name or
// arguments) is held for the next piece, and makes a character with the
// low half that opens it (surrogatehalves.h).
//
// The two requests read the events slightly differently:
//   Chat       — a choice's "delta", else its "message", gives reasoning,
//                content and tool-call pieces; all pieces reach onThought.
//   Completion — a "delta" gives reasoning and content; a whole "message"
//                gives only its content, which does not reach onThought.
class SseStreamReader
{
public:
    enum class Kind { Chat, Completion };

    // Counts into `budget` when one is given (it must outlive the reader),
    // else into one of its own.
    SseStreamReader(Kind kind, LocalModelClient::OnThought onThought, ExchangeBudget *budget = nullptr);
    ~SseStreamReader();
    SseStreamReader(const SseStreamReader &) = delete;
    SseStreamReader &operator=(const SseStreamReader &) = delete;

    // Event lines are parsed by simdjson, and Qt's parser decides only those
    // simdjson refuses, up to answerlimits::slowParseLineBytes. With `qtOnly`
    // every line goes through Qt's parser, whatever its size, which the
    // tests and the fuzzer compare with the usual way.
    void setQtParserOnly(bool qtOnly) { m_qtOnly = qtOnly; }

    // Reads one line (without its terminator), which took `ending` more
    // bytes on the wire for its terminator (SseLineSplitter says how many).
    // A byte order mark that opens the first line is skipped.
    // Returns false once "[DONE]" has been read: the stream is over and
    // later lines must not be read.
    // Throws LocalModelError::inStream(message) for an event that carries
    // an error object with a message, and for an "error:" line.
    bool readLine(QByteArrayView line, qsizetype ending = 1);

    // The stream ended: text held back while it might have been a thinking
    // tag is the answer's after all.
    void finish();

    QString answer() const { return m_answer; }
    // Whether any data line held a JSON object.
    bool sawEvent() const { return m_sawEvent; }
    // The reply was refused at a length or byte budget while it held answer
    // text and no piece of a tool call: answer() is the start of a long
    // answer, kept as one cut for length. (Chat replies only.)
    bool answerCut() const
    {
        return m_stoppedAtLength && m_kind == Kind::Chat && !m_answer.isEmpty() && m_toolCalls.isEmpty();
    }
    // Whether the stream said it was over: "[DONE]", or a finish_reason on
    // the choice that is read. Servers end every whole answer with one or
    // both, so a body that stops without either was cut short.
    bool sawEnd() const { return m_sawDone || m_sawFinish; }
    QList<LocalModelClient::ToolCallRequest> toolCalls() const { return m_toolCalls.calls(); }
    // Grows whenever something the reader can use arrives: answer text,
    // reasoning, a tool call's name or arguments, the end of the stream.
    // Comments, blank lines, ignored fields and repeated ids leave it as it
    // is, so the idle time-out can restart on it alone.
    qint64 progress() const { return m_progress; }
    // Code units of answer text looked at while it might still open a
    // thinking block: each unit once, however the events cut the text.
    qsizetype heldUnitsScanned() const { return m_heldScanned; }

private:
    [[noreturn]] void readErrorLine(QByteArrayView payload);
    // Refuses the reply as too large at a length or byte budget.
    [[noreturn]] void refuseLength(const char *limit);

    // Reads one parsed event, whichever parser read it (eventjson.h).
    template <class View> void readEvent(const View &event);
    template <class View> void readChoice(const View &choice);
    // Counts `units` UTF-16 code units of text, `bytes` of the line as
    // JSON, against the reply's budget.
    void count(qsizetype units, qsizetype bytes);
    // Reads one line once it has been counted.
    bool readCountedLine(QByteArrayView line);
    // Counts the calls of a finished chat reply as they will be sent back.
    void countSentBack() const;
    // Answer text as it arrives, less a leading thinking block.
    void readContent(QString piece, bool streamed);
    void addAnswer(QString text, bool streamed);
    void addReasoning(const QString &text, bool streamed);

    // After: the block just closed, and blank space is still skipped.
    enum class Think { Start, Inside, After, Done };

    Kind m_kind;
    LocalModelClient::OnThought m_onThought;
    QString m_answer;
    bool m_sawEvent = false;
    bool m_sawDone = false;
    bool m_sawFinish = false;
    ToolCallAssembler m_toolCalls;
    Think m_think = Think::Start;
    QString m_held;            // text that may still be (part of) a thinking tag
    qsizetype m_heldBlank = 0; // leading blank space of m_held already looked at
    qsizetype m_heldScanned = 0;
    bool m_heldStreamed = false;
    std::unique_ptr<ExchangeBudget> m_ownBudget;
    ExchangeBudget &m_budget;
    qint64 m_progress = 0;
    bool m_stoppedAtLength = false;
    // The text the line being read carried: its units and its bytes.
    qsizetype m_lineUnits = 0;
    qsizetype m_lineTextBytes = 0;
    qsizetype m_textBytes = 0;
    qsizetype m_answerCap; // bytes as UTF-16
    bool m_qtOnly = false;
    bool m_firstLine = true;
    // The line being read carries marks of halves (surrogatehalves.h).
    bool m_lineMarked = false;
    surrogatehalves::HalfJoin m_answerHalves;
    surrogatehalves::HalfJoin m_reasoningHalves;
    // For a line read while the thread's parser is in use (threadjsonparser.h).
    std::unique_ptr<simdjson::dom::parser> m_spareParser;
};
