#pragma once

#include <QtGlobal>

// How much of a model's answer is read. The instructions ask for a few
// words, a few sentences and a handful of looks; the limits leave a wide
// margin over that (about ten times) and stop only a runaway answer, which
// would otherwise freeze the screens that show it and swell the store that
// keeps it. Texts are cut with an ellipsis; lists keep their first entries.
namespace answerlimits {

// Titles, names, taglines, criteria, asks, reasons, tags, colours and the
// one-word fields (kind, flag, category, material).
inline constexpr qsizetype shortText = 300;
// Notes and the one-sentence explanations of a blocked ask.
inline constexpr qsizetype longText = 3000;

inline constexpr qsizetype alternates = 20;  // asked: 1 to 2
inline constexpr qsizetype looks = 30;       // asked: 3
inline constexpr qsizetype editItems = 40;   // asked: 2 to 4
inline constexpr qsizetype criteria = 40;    // asked: 1 to 4
inline constexpr qsizetype blockedAsks = 30; // asked: 0 to 3
inline constexpr qsizetype colours = 30;     // asked: 1 to 3
inline constexpr qsizetype tags = 30;        // asked: up to 3
inline constexpr qsizetype seasons = 16;     // asked: some of the four
// The different words of one closet search (find_garments' "query"), each
// matched once however often it is written; later ones are left out, and
// the tool's answer says so. Each word is a pass over the whole closet.
inline constexpr qsizetype queryWords = 16; // asked: a few

// The longest tag a piece keeps, in characters (code points, as tagtext.h
// counts them), wherever the tag is made: typed in a form, read from a photo
// or sent by the chat. Tags are a word or two; a longer one is refused (or
// cut as it is typed, at a whole character), never stored.
inline constexpr qsizetype tagLength = 64;

// The most a typed answer (an outfit, a capsule, an edit, a lens analysis, a
// photo read) may hold, as UTF-16 in memory; past it the stream stops and
// the reply is refused as too large. Below it Qt's parser reads the answer
// whole. At least four times the largest answer the limits above keep whole
// (every text at its longest, and a list naming each piece of the listed
// closet): tst_generatedresults builds that answer and holds the cap to it.
// Kept this small because Qt's parser spends about 21 bytes per character
// on a dense list of small numbers (bench_typedanswers).
inline constexpr qsizetype typedAnswerBytes = 2 * 1024 * 1024;

// The tool calls of one chat reply: the chat runs at most this many, and a
// reply with more stops being read at the first call past them (refused as
// too large, with nothing of it kept or sent back). The only place the
// number is checked is where the stream is read.
inline constexpr qsizetype toolCalls = 16;
// The longest arguments of one tool call, in UTF-16 code units; a call whose
// arguments grow past it stops the reply the same way. A chat tool's longest
// real arguments (an outfit or an edit naming 64 pieces) are a few KiB.
inline constexpr qsizetype toolArgumentsLength = 64 * 1024;
// The longest id and name of one tool call, in UTF-16 code units; past them
// the reply is refused the same way. Both go back to the server in every
// later request of the turn, and an unknown name goes back a second time in
// the tool's answer ("Unknown tool <name>."). Servers make ids of a few tens
// of characters; a name is one of the chat's tools, a few words.
inline constexpr qsizetype toolCallIdLength = 256;
inline constexpr qsizetype toolNameLength = 128;

// What a model server may make the application read and send, in bytes.
//
// One server-sent-event line: longer ones end the reply. The longest event
// a real server sends is a whole tool call in one event; its arguments hold
// at most toolArgumentsLength code units, each at most six bytes as escaped
// JSON ("\u0001"), so that call still fits with room for the event around
// it. A line this long is parsed within a frame (docs/local-model.md).
inline constexpr qsizetype eventLineBytes = 512 * 1024;
static_assert(eventLineBytes >= 6 * toolArgumentsLength + 64 * 1024);
// An event line simdjson refuses goes to Qt's parser only up to this size:
// Qt's tree of a longer one could take more than a frame and tens of
// megabytes, so it ends the reply instead.
inline constexpr qsizetype slowParseLineBytes = 64 * 1024;
// A whole body (the model list, the image probe).
inline constexpr qsizetype bodyBytes = 4 * 1024 * 1024;
// The start of a failing streamed request's error body that is read for its
// message; the rest is not waited for.
inline constexpr qsizetype errorBodyBytes = 8'192;
// The text one streamed reply holds in memory (answer, reasoning, tool-call
// names and arguments, as UTF-16); a typed answer stops sooner, at
// typedAnswerBytes.
inline constexpr qsizetype replyTextBytes = 16 * 1024 * 1024;
// Everything a model server sends over one exchange (every request of a chat
// turn, or the one request of a completion), counted as read: every byte of
// every line, fields the reader ignores, comments and blank keep-alive lines
// included; plus what the application sends back of it (see below).
inline constexpr qsizetype exchangeBytes = 16 * 1024 * 1024;
// The framing a server may send around the text the reader can use (answer,
// reasoning, tool-call names and arguments), in bytes per UTF-16 code unit,
// allowed over exchangeBytes: llama.cpp sends each token (about four
// characters) in an event line of about 260 bytes, some 65 bytes a unit,
// and this leaves a fifth more. A line's framing is its bytes other than
// its text, allowed up to this much for each unit it carries, and for
// framedUnits units of an exchange in all, so one exchange reads at most
// exchangeBytes + framingBytesPerUnit * framedUnits (96 MiB) however its
// text is framed. The text itself, and bytes that carry none (ignored
// fields, comments, keep-alive lines), still stop at exchangeBytes. A typed
// answer at its cap is read in that framing; a chat answer stopped there is
// kept cut for length.
inline constexpr qsizetype framingBytesPerUnit = 80;
inline constexpr qsizetype framedUnits = typedAnswerBytes / 2;
static_assert(framingBytesPerUnit * 4 >= 260 * 6 / 5, "llama.cpp's framing of a four-character token");
// How much a later request of a chat turn may outgrow the turn's first: what
// goes back of the model's replies (kept answers, tool calls, as the bytes
// they are sent as) and the tools' answers together.
inline constexpr qsizetype requestGrowthBytes = 2 * 1024 * 1024;
// The most objects and lists a typed answer may hold in all, counted by
// simdjson before Qt's parser builds anything; past it the answer is
// refused as too large. Qt's tree spends about 160 bytes on each (an
// object more with its keys), so brackets alone, well under the byte cap,
// would cost it 40 to 85 MB; at this limit they cost about 10 MB. The
// largest answer the limits above keep whole holds about a hundred, and a
// runaway list of ten thousand looks (each with its piece list) is still
// read and cut.
inline constexpr qsizetype typedAnswerContainers = 64 * 1024;
// An answer simdjson refuses goes to Qt's parser only up to this many bytes
// as UTF-16: Qt's parser takes a few things simdjson does not (a raw
// control character in a text), and it words the error of a broken answer. A quarter of
// the cap holds the largest answer kept whole, and the densest tree Qt
// builds of a text that long stays near 20 MB.
inline constexpr qsizetype typedAnswerUncountedBytes = typedAnswerBytes / 4;

} // namespace answerlimits
