#include "model/answerlimits.h"
#include "stylist/exchangebudget.h"
#include "stylist/localmodelerror.h"
#include "stylist/ssestreamreader.h"

#include <QTest>

// Event lines read the usual way (simdjson, with Qt's parser for the lines
// simdjson refuses) give the pieces listed, and what Qt's parser alone
// makes of them, whatever the pieces hold.
class TestSseStreamReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsAsQtsParserDoes_data();
    void readsAsQtsParserDoes();
    void halvesOfAPairJoinAcrossEvents_data();
    void halvesOfAPairJoinAcrossEvents();
    void typedAnswerStopsAtItsCap_data();
    void typedAnswerStopsAtItsCap();
    void oneBudgetPerReply_data();
    void oneBudgetPerReply();
    void everyLineCountsAndOnlyUsefulOnesShowProgress_data();
    void everyLineCountsAndOnlyUsefulOnesShowProgress();
    void roundsShareOneBudget_data();
    void roundsShareOneBudget();
    void toolCallsCountAsTheyWillBeSentBack_data();
    void toolCallsCountAsTheyWillBeSentBack();
    void leadingBlankSpaceIsReadInOnePass_data();
    void leadingBlankSpaceIsReadInOnePass();
};

namespace {
struct Reading
{
    QStringList pieces; // "a:" answer, "r:" reasoning
    QString answer;
    QStringList calls; // "id|name|arguments"
    QString error;
    bool sawEnd = false;
};

Reading readAll(SseStreamReader::Kind kind, const QList<QByteArray> &lines, bool qtOnly)
{
    Reading reading;
    SseStreamReader reader(kind, [&](const QString &piece, bool reasoning) {
        reading.pieces.append((reasoning ? QStringLiteral("r:") : QStringLiteral("a:")) + piece);
    });
    reader.setQtParserOnly(qtOnly);
    try {
        for (const QByteArray &line : lines) {
            if (!reader.readLine(line))
                break;
        }
        reader.finish();
    } catch (const LocalModelError &e) {
        reading.error = e.errorDescription();
    }
    reading.answer = reader.answer();
    for (const auto &call : reader.toolCalls())
        reading.calls.append(call.id + QLatin1Char('|') + call.name + QLatin1Char('|') + call.arguments);
    reading.sawEnd = reader.sawEnd();
    return reading;
}

// An event as a server streams it, with `text` as the delta's content.
QByteArray content(const QByteArray &text, const QByteArray &finish = "null")
{
    return R"(data: {"id":"c1","object":"chat.completion.chunk","choices":[{"index":0,"delta":{"content":")" +
           text + R"("},"finish_reason":)" + finish + "}]}";
}

QByteArray reasoning(const QByteArray &text)
{
    return R"(data: {"id":"c1","choices":[{"index":0,"delta":{"reasoning_content":")" + text +
           R"("},"finish_reason":null}]})";
}

// A piece of a tool call: `index` < 0 leaves the index out, an empty name
// the name.
QByteArray toolCall(int index, const QByteArray &name, const QByteArray &arguments)
{
    QByteArray call = R"({"type":"function",)";
    if (index >= 0)
        call += R"("index":)" + QByteArray::number(index) + ',';
    call += R"("function":{)";
    if (!name.isEmpty())
        call += R"("name":")" + name + R"(",)";
    call += R"("arguments":")" + arguments + R"("}})";
    return R"(data: {"choices":[{"index":0,"delta":{"tool_calls":[)" + call + R"(]},"finish_reason":null}]})";
}
} // namespace

void TestSseStreamReader::readsAsQtsParserDoes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QStringList>("pieces");
    const int chat = int(SseStreamReader::Kind::Chat);

    QTest::newRow("plain pieces") << chat
                                  << QList<QByteArray>{content("Linen "), "", content("is "),
                                                       content("cool.")}
                                  << QStringList{"a:Linen ", "a:is ", "a:cool."};
    QTest::newRow("escapes in later pieces")
        << chat
        << QList<QByteArray>{content("a"),
                             content(R"(say \"hi\")"),
                             content(R"(one\ntwo)"),
                             content(R"(\u00e9\ud83c\udf3f)"),
                             content(R"(back\\slash)"),
                             content("b")}
        << QStringList{"a:a", "a:say \"hi\"", "a:one\ntwo", "a:é🌿", "a:back\\slash", "a:b"};
    QTest::newRow("multi-byte text") << chat << QList<QByteArray>{content("a"), content("é 🌿 ü")}
                                     << QStringList{"a:a", "a:é 🌿 ü"};
    // Read as a browser reads an event stream: each ill-formed sequence is
    // one U+FFFD.
    QTest::newRow("invalid UTF-8 in a later piece")
        << chat
        << QList<QByteArray>{content("a"), content("\xff\xfe"), content("\xc3"), content("\xed\xa0\x80!"),
                             content("b")}
        << QStringList{"a:a", "a:\ufffd\ufffd", "a:\ufffd", "a:\ufffd\ufffd\ufffd!", "a:b"};
    // A character cut short is one U+FFFD however many of its bytes came;
    // a lead byte whose next byte cannot follow it is one on its own.
    QTest::newRow("invalid UTF-8: cut characters")
        << chat
        << QList<QByteArray>{content("\xe4\xb8"
                                     "a"),
                             content("\xf0\x9f\x8c!"), content("\xe0\x80"), content("\xf4\x90\x80\x80")}
        << QStringList{"a:\ufffda", "a:\ufffd!", "a:\ufffd\ufffd", "a:\ufffd\ufffd\ufffd\ufffd"};
    QTest::newRow("invalid UTF-8 in reasoning and a key")
        << chat
        << QList<QByteArray>{reasoning("x\x80y"),
                             R"(data: {"choices":[{"delta":{"content":"a","c\xffntent":"b"}}]})"}
        << QStringList{"r:x\ufffdy", "a:a"};
    QTest::newRow("a byte order mark opening a piece")
        << chat
        << QList<QByteArray>{content("\xef\xbb\xbf"
                                     "a"),
                             content(R"(\ufeffb)"), content("c\xef\xbb\xbf")}
        << QStringList{"a:\ufeffa", "a:\ufeffb", "a:c\ufeff"};
    // simdjson refuses it; Qt's parser takes it.
    QTest::newRow("raw control character in a later piece")
        << chat << QList<QByteArray>{content("a"), content("tab\there"), content("b")}
        << QStringList{"a:a", "a:tab\there", "a:b"};
    // An escaped lone surrogate is U+FFFD, as a raw one is above; the
    // characters beside it stay as they are.
    const QString fffd(QChar::ReplacementCharacter);
    QTest::newRow("lone surrogate escapes") << chat
                                            << QList<QByteArray>{content("a"),
                                                                 content(R"(Blue\ud800Shirt)"),
                                                                 content(R"(Red\udc00Coat)"),
                                                                 content(R"(Red\ud800\"Coat)"),
                                                                 content(R"(Red\uDC00\"Coat)"),
                                                                 content(R"(end\ud83c)"),
                                                                 content(R"(\udf3f\ud83c\ud83c\udf3f)"),
                                                                 content(R"(\\ud800 \\\ud800)")}
                                            << QStringList{"a:a",
                                                           "a:Blue" + fffd + "Shirt",
                                                           "a:Red" + fffd + "Coat",
                                                           "a:Red" + fffd + "\"Coat",
                                                           "a:Red" + fffd + "\"Coat",
                                                           "a:end",
                                                           "a:\U0001F33F" + fffd + "\U0001F33F",
                                                           "a:\\ud800 \\",
                                                           "a:" + fffd};
    QTest::newRow("lone surrogate escapes in reasoning and a tool call")
        << chat
        << QList<QByteArray>{reasoning(R"(Hm\udc00m)"),
                             toolCall(0, R"(find\ud800)", R"({\"query\":\"x\ud800\"})"), content("b")}
        << QStringList{"r:Hm" + fffd + "m", "a:b"};
    // An event stream may open with a byte order mark; only there is it
    // passed over.
    QTest::newRow("a byte order mark opening the stream")
        << chat << QList<QByteArray>{"\xef\xbb\xbf" + content("a"), content("b")}
        << QStringList{"a:a", "a:b"};
    QTest::newRow("a byte order mark opening a later line")
        << chat << QList<QByteArray>{content("a"), "\xef\xbb\xbf" + content("b")} << QStringList{"a:a"};
    QTest::newRow("a later piece that closes its string early")
        << chat << QList<QByteArray>{content("a"), content(R"(x","content":"y)"), content(R"(x","role":"y)")}
        << QStringList{"a:a", "a:y", "a:x"};
    QTest::newRow("text after the object")
        << chat << QList<QByteArray>{content("a"), content("a") + R"("}]})"} << QStringList{"a:a"};
    // Long pieces are checked eight bytes at a time, short ones byte by byte.
    QTest::newRow("long pieces")
        << chat
        << QList<QByteArray>{content("a"),
                             content("stone chinos and white trainers, twice"),
                             content(R"(stone chinos and white trainers, \"twice\")"),
                             content(R"(stone chinos and\nwhite trainers)"),
                             content("stone chinos and\twhite"),
                             content("stone chinos and white \xc3\xa9t\xc3\xa9 trainers"),
                             content("stone chinos and white \xc3 trainers"),
                             content("b")}
        << QStringList{"a:a",
                       "a:stone chinos and white trainers, twice",
                       "a:stone chinos and white trainers, \"twice\"",
                       "a:stone chinos and\nwhite trainers",
                       "a:stone chinos and\twhite",
                       "a:stone chinos and white été trainers",
                       "a:stone chinos and white \ufffd trainers",
                       "a:b"};
    QTest::newRow("empty piece") << chat << QList<QByteArray>{content("a"), content(""), content("b")}
                                 << QStringList{"a:a", "a:b"};
    QTest::newRow("the last piece ends the answer")
        << chat << QList<QByteArray>{content("a"), content("b", R"("stop")")} << QStringList{"a:a", "a:b"};
    QTest::newRow("spacing differs")
        << chat
        << QList<QByteArray>{R"(data: {"choices":[{"delta":{"content":"a"}}]})",
                             R"(data: {"choices": [{"delta": {"content": "b"}}]})"}
        << QStringList{"a:a", "a:b"};
    QTest::newRow("reasoning, then the answer")
        << chat << QList<QByteArray>{reasoning("Think"), reasoning("ing"), reasoning(""), content("Yes")}
        << QStringList{"r:Think", "r:ing", "a:Yes"};
    QTest::newRow("reasoning beside an empty content")
        << chat
        << QList<
               QByteArray>{R"(data: {"choices":[{"delta":{"role":"assistant","content":"","reasoning":"x"}}]})",
                           R"(data: {"choices":[{"delta":{"role":"assistant","content":"","reasoning":"y"}}]})",
                           R"(data: {"choices":[{"delta":{"role":"assistant","content":"z"}}]})"}
        << QStringList{"r:x", "r:y", "a:z"};
    QTest::newRow("thinking tags across pieces")
        << chat << QList<QByteArray>{content("<thi"), content("nk>plan</th"), content("ink> answer")}
        << QStringList{"r:plan", "a:answer"};
    // Blank space after the block is no answer, whether it comes in the
    // closing tag's event or in the ones after it.
    QTest::newRow("blank space in the events after the thinking tag")
        << chat
        << QList<QByteArray>{content("<think>plan</think>"), content(R"( \n)"), content(R"(\n answer )")}
        << QStringList{"r:plan", "a:answer "};
    QTest::newRow("blank space with the thinking tag")
        << chat << QList<QByteArray>{content("<think>plan</think> \\n"), content(R"(\n answer )")}
        << QStringList{"r:plan", "a:answer "};
    // The member that changes is not the delta's content.
    QTest::newRow("content named elsewhere too")
        << chat
        << QList<QByteArray>{R"(data: {"choices":[{"delta":{"content":"a"}}],"x":{"content":"a"}})",
                             R"(data: {"choices":[{"delta":{"content":"a"}}],"x":{"content":"b"}})"}
        << QStringList{"a:a", "a:a"};
    QTest::newRow("content named twice")
        << chat
        << QList<QByteArray>{R"(data: {"choices":[{"delta":{"content":"a","content":"b"}}]})",
                             R"(data: {"choices":[{"delta":{"content":"a","content":"c"}}]})"}
        << QStringList{"a:b", "a:c"};
    QTest::newRow("content spelled with an escape")
        << chat
        << QList<QByteArray>{R"(data: {"choices":[{"delta":{"cont\u0065nt":"a"}}],"x":{"content":"a"}})",
                             R"(data: {"choices":[{"delta":{"cont\u0065nt":"a"}}],"x":{"content":"b"}})"}
        << QStringList{"a:a", "a:a"};
    QTest::newRow("a second choice")
        << chat
        << QList<QByteArray>{R"(data: {"choices":[{"delta":{"content":"a"}},{"delta":{"content":"b"}}]})",
                             R"(data: {"choices":[{"delta":{"content":"a"}},{"delta":{"content":"c"}}]})"}
        << QStringList{"a:a", "a:a"};
    QTest::newRow("tool calls after pieces")
        << chat
        << QList<
               QByteArray>{content("a"),
                           R"(data: {"id":"c1","object":"chat.completion.chunk","choices":[{"index":0,"delta":{"content":"b","tool_calls":[{"index":0,"id":"call_a","function":{"name":"search_closet","arguments":"{}"}}]},"finish_reason":null}]})",
                           content("c")}
        << QStringList{"a:a", "a:b", "a:c"};
    QTest::newRow("an error beside the piece")
        << chat
        << QList<
               QByteArray>{content("a"),
                           R"(data: {"id":"c1","object":"chat.completion.chunk","choices":[{"index":0,"delta":{"content":"b"},"finish_reason":null}],"error":{"message":"overloaded"}})"}
        << QStringList{"a:a"};
    QTest::newRow("completion pieces")
        << int(SseStreamReader::Kind::Completion)
        << QList<QByteArray>{content("{\\\"a\\\":"), content("1"), content("}"), "data: [DONE]", content("x")}
        << QStringList{"a:{\"a\":", "a:1", "a:}"};
}

void TestSseStreamReader::readsAsQtsParserDoes()
{
    QFETCH(int, kind);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QStringList, pieces);
    const Reading usual = readAll(SseStreamReader::Kind(kind), lines, false);
    const Reading qtOnly = readAll(SseStreamReader::Kind(kind), lines, true);
    QCOMPARE(usual.pieces, qtOnly.pieces);
    QCOMPARE(usual.pieces, pieces);
    QCOMPARE(usual.answer, qtOnly.answer);
    QCOMPARE(usual.calls, qtOnly.calls);
    QCOMPARE(usual.error, qtOnly.error);
    QCOMPARE(usual.sawEnd, qtOnly.sawEnd);
}

// A pair whose two escaped halves come in two events of one text (answer,
// reasoning, a call's name or arguments) is one character; a high half
// with no low half to open the next piece reads as U+FFFD, and so does a
// low half that opens a piece of another text. A character of the range
// the reader marks halves with stays what it is.
void TestSseStreamReader::halvesOfAPairJoinAcrossEvents_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("calls");
    const QString fffd(QChar::ReplacementCharacter);
    const QString dress = QStringLiteral("\U0001F457");

    QTest::newRow("answer text") << QList<QByteArray>{content(R"(answer A\ud83d)"), content(R"(\udc57B end)")}
                                 << QStringList{"a:answer A", "a:" + dress + "B end"} << QStringList{};
    QTest::newRow("answer text, the low half alone")
        << QList<QByteArray>{content(R"(A\ud83d)"), content(R"(\udc57)"), content("B")}
        << QStringList{"a:A", "a:" + dress, "a:B"} << QStringList{};
    QTest::newRow("reasoning") << QList<QByteArray>{reasoning(R"(think A\ud83d)"), reasoning(R"(\udc57B)")}
                               << QStringList{"r:think A", "r:" + dress + "B"} << QStringList{};
    QTest::newRow("a tool call's name")
        << QList<QByteArray>{toolCall(0, R"(Outer\ud83d)", ""), toolCall(0, R"(\udc57split)", "{}")}
        << QStringList{} << QStringList{"call_0|Outer" + dress + "split|{}"};
    QTest::newRow("a tool call's arguments")
        << QList<QByteArray>{toolCall(0, "find_garments", R"({\"query\":\"A\ud83d)"),
                             toolCall(0, "", R"(\udc57B\"})")}
        << QStringList{} << QStringList{"call_0|find_garments|{\"query\":\"A" + dress + "B\"}"};
    QTest::newRow("two calls, each its own halves")
        << QList<QByteArray>{toolCall(0, R"(one\ud83d)", ""), toolCall(1, R"(two\ud83c)", ""),
                             toolCall(1, R"(\udf3f)", "{}"), toolCall(0, R"(\udc57)", "{}")}
        << QStringList{} << QStringList{"call_0|one" + dress + "|{}", "call_1|two\U0001F33F|{}"};
    QTest::newRow("a pair inside one event") << QList<QByteArray>{content(R"(A\ud83d\udc57B)")}
                                             << QStringList{"a:A" + dress + "B"} << QStringList{};
    QTest::newRow("no low half after it") << QList<QByteArray>{content(R"(A\ud83d)"), content("B")}
                                          << QStringList{"a:A", "a:" + fffd + "B"} << QStringList{};
    QTest::newRow("the stream ends after it")
        << QList<QByteArray>{content(R"(A\ud83d)")} << QStringList{"a:A", "a:" + fffd} << QStringList{};
    QTest::newRow("a call's name ends with it") << QList<QByteArray>{toolCall(0, R"(find\ud83d)", "{}")}
                                                << QStringList{} << QStringList{"call_0|find" + fffd + "|{}"};
    QTest::newRow("the low half inside the next piece")
        << QList<QByteArray>{content(R"(A\ud83d)"), content(R"(x\udc57)")}
        << QStringList{"a:A", "a:" + fffd + "x" + fffd} << QStringList{};
    QTest::newRow("the low half after an escaped quote")
        << QList<QByteArray>{content(R"(A\ud83d)"), content(R"(\"\udc57)")}
        << QStringList{"a:A", "a:" + fffd + "\"" + fffd} << QStringList{};
    QTest::newRow("the low half opens another text")
        << QList<QByteArray>{reasoning(R"(x\ud83d)"), content(R"(\udc57y)")}
        << QStringList{"r:x", "a:" + fffd + "y", "r:" + fffd} << QStringList{};
    QTest::newRow("a character of the marks' range, raw")
        << QList<QByteArray>{content("A\xf4\x8d\xa0\xbd"), content(R"(\udc57x)")}
        << QStringList{"a:A\U0010D83D", "a:" + fffd + "x"} << QStringList{};
    QTest::newRow("a character of the marks' range beside a half")
        << QList<QByteArray>{content(R"(A\udbf6\udc3d\ud83d)"), content(R"(\udc57x)")}
        << QStringList{"a:A\U0010D83D" + fffd, "a:" + fffd + "x"} << QStringList{};
}

void TestSseStreamReader::halvesOfAPairJoinAcrossEvents()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, calls);
    const int chat = int(SseStreamReader::Kind::Chat);
    for (const bool qtOnly : {false, true}) {
        const Reading reading = readAll(SseStreamReader::Kind(chat), lines, qtOnly);
        QCOMPARE(reading.error, QString());
        QCOMPARE(reading.pieces, pieces);
        QCOMPARE(reading.calls, calls);
    }
}

// A completion's answer is a typed answer, with a cap of its own on its
// size; a chat's answer of the same size is read.
void TestSseStreamReader::typedAnswerStopsAtItsCap_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qsizetype>("characters");
    QTest::addColumn<bool>("refused");
    const qsizetype cap = answerlimits::typedAnswerBytes / qsizetype(sizeof(QChar));
    const int completion = int(SseStreamReader::Kind::Completion);
    QTest::newRow("a typed answer at the cap") << completion << cap << false;
    QTest::newRow("a typed answer past the cap") << completion << cap + 1 << true;
    QTest::newRow("a chat answer past it") << int(SseStreamReader::Kind::Chat) << cap + 1 << false;
}

void TestSseStreamReader::typedAnswerStopsAtItsCap()
{
    QFETCH(int, kind);
    QFETCH(qsizetype, characters);
    QFETCH(bool, refused);
    constexpr qsizetype piece = 64 * 1024;
    QList<QByteArray> lines;
    for (qsizetype at = 0; at < characters; at += piece)
        lines << content(QByteArray(std::min(piece, characters - at), 'w'));
    lines << "data: [DONE]";
    SseStreamReader reader(SseStreamReader::Kind(kind), {});
    std::optional<LocalModelError> failure;
    try {
        for (const QByteArray &line : std::as_const(lines))
            reader.readLine(line);
    } catch (const LocalModelError &e) {
        failure = e;
    }
    QCOMPARE(failure.has_value(), refused);
    if (failure)
        QCOMPARE(failure->kind(), LocalModelError::Kind::TooLarge);
    else
        QCOMPARE(reader.answer().size(), characters);
}

// Answer text, reasoning, tool-call names and arguments and the number of
// tool calls all count against one reply's budget, as they arrive; past it
// the reply is refused as too large.
void TestSseStreamReader::oneBudgetPerReply_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("calls"); // read when not refused

    const auto calls = [](int count, bool indexed) {
        QList<QByteArray> lines;
        for (int i = 0; i < count; ++i)
            lines << toolCall(indexed ? i : -1, "find_garments", "{}");
        return lines << "data: [DONE]";
    };
    const int most = int(answerlimits::toolCalls);
    QTest::newRow("as many tool calls as the chat runs") << calls(most, true) << false << most;
    QTest::newRow("one tool call more") << calls(most + 1, true) << true << 0;
    QTest::newRow("one call more, without indexes") << calls(most + 1, false) << true << 0;
    // A call that never gets a name still takes its place.
    QList<QByteArray> nameless = calls(most, true);
    nameless.insert(0, toolCall(most, {}, "{}"));
    QTest::newRow("a nameless call among them") << nameless << true << 0;

    // Arguments in pieces of 1,024 characters, `total` in all.
    const auto arguments = [](qsizetype total) {
        QList<QByteArray> lines{toolCall(0, "find_garments", {})};
        for (qsizetype at = 0; at < total; at += 1024)
            lines << toolCall(0, {}, QByteArray(std::min<qsizetype>(1024, total - at), 'a'));
        return lines << "data: [DONE]";
    };
    const qsizetype longest = answerlimits::toolArgumentsLength;
    QTest::newRow("arguments at their limit") << arguments(longest) << false << 1;
    QTest::newRow("arguments one past it") << arguments(longest + 1) << true << 0;
    QTest::newRow("arguments past it in one event")
        << QList<QByteArray>{toolCall(0, "find_garments", QByteArray(longest + 1, 'a'))} << true << 0;

    // An id and a name go back with every later request: each has a small
    // limit of its own.
    const auto withId = [](const QByteArray &id) {
        return QList<QByteArray>{R"(data: {"choices":[{"delta":{"tool_calls":[{"index":0,"id":")" + id +
                                     R"(","function":{"name":"find_garments","arguments":"{}"}}]}}]})",
                                 "data: [DONE]"};
    };
    QTest::newRow("an id at its limit")
        << withId(QByteArray(answerlimits::toolCallIdLength, 'i')) << false << 1;
    QTest::newRow("an id past it") << withId(QByteArray(answerlimits::toolCallIdLength + 1, 'i')) << true
                                   << 0;
    const qsizetype longestName = answerlimits::toolNameLength;
    QTest::newRow("a name at its limit")
        << QList<QByteArray>{toolCall(0, QByteArray(longestName, 'n'), "{}"), "data: [DONE]"} << false << 1;
    QTest::newRow("a name past it, in pieces")
        << QList<QByteArray>{toolCall(0, QByteArray(longestName - 8, 'n'), {}),
                             toolCall(0, QByteArray(9, 'n'), "{}"), "data: [DONE]"}
        << true << 0;

    // Answer text fills the reply's budget but for a few characters, which
    // a tool call's name and arguments then take.
    const qsizetype budget = LocalModelClient::maxAnswerBytes / qsizetype(sizeof(QChar));
    const auto answerThenCall = [&](qsizetype room, const QByteArray &name, const QByteArray &args) {
        QList<QByteArray> lines;
        constexpr qsizetype piece = 64 * 1024;
        const qsizetype text = budget - room;
        for (qsizetype at = 0; at < text; at += piece)
            lines << content(QByteArray(std::min(piece, text - at), 'w'));
        return lines << toolCall(0, name, args) << "data: [DONE]";
    };
    QTest::newRow("a call's name and arguments within the budget")
        << answerThenCall(16, "find_garments", "{}") << false << 1;
    QTest::newRow("a call's arguments past the budget")
        << answerThenCall(16, "find_garments", QByteArray(8, ' ') + "{}") << true << 0;
    QTest::newRow("a call's name past the budget")
        << answerThenCall(16, QByteArray(17, 'n'), {}) << true << 0;

    // Blank space that may still open a thinking block counts as it comes.
    QList<QByteArray> blank;
    for (qsizetype at = 0; at <= budget; at += 64 * 1024)
        blank << content(QByteArray(64 * 1024, ' '));
    QTest::newRow("blank space past the budget") << blank << true << 0;

    // One event line holds at most the line cap (the splitter stops a
    // longer one before it is a line).
    const auto lineOf = [](qsizetype bytes) {
        const QByteArray head = R"(data: {"choices":[{"delta":{"content":"a"}}],"x":")";
        return QList<QByteArray>{head + QByteArray(bytes - head.size() - 2, 'x') + "\"}", "data: [DONE]"};
    };
    QTest::newRow("a line at the cap") << lineOf(LocalModelClient::maxEventLineBytes) << false << 0;
    // Only a short line that simdjson refuses goes to Qt's parser.
    const auto controlLine = [](qsizetype bytes) {
        const QByteArray head = "data: {\"choices\":[{\"delta\":{\"content\":\"a\tb\"}}],\"x\":\"";
        return QList<QByteArray>{head + QByteArray(bytes - head.size() - 2, 'x') + "\"}", "data: [DONE]"};
    };
    QTest::newRow("a raw control character in a short line")
        << controlLine(answerlimits::slowParseLineBytes + 6) << false << 0;
    QTest::newRow("a raw control character in a long line")
        << controlLine(answerlimits::slowParseLineBytes + 7) << true << 0;
    // An escaped lone surrogate no longer sends a line there.
    const auto surrogateLine = [](qsizetype bytes) {
        const QByteArray head = R"(data: {"choices":[{"delta":{"content":"\ud83c"}}],"x":")";
        return QList<QByteArray>{head + QByteArray(bytes - head.size() - 2, 'x') + "\"}", "data: [DONE]"};
    };
    QTest::newRow("a lone surrogate in a long line")
        << surrogateLine(answerlimits::slowParseLineBytes + 7) << false << 0;
    // The longest event a real server sends: a whole call, whose arguments
    // at their limit are escaped throughout.
    QByteArray escaped;
    for (qsizetype i = 0; i < longest; ++i)
        escaped += "\\u0001";
    QTest::newRow("a whole call escaped throughout")
        << QList<QByteArray>{toolCall(0, "find_garments", escaped), "data: [DONE]"} << false << 1;
}

void TestSseStreamReader::oneBudgetPerReply()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(bool, refused);
    QFETCH(int, calls);
    // A reply past its budget stops as the lines arrive, not when the
    // stream ends.
    SseStreamReader reader(SseStreamReader::Kind::Chat, {});
    std::optional<LocalModelError> failure;
    try {
        for (const QByteArray &line : std::as_const(lines)) {
            if (!reader.readLine(line))
                break;
        }
    } catch (const LocalModelError &e) {
        failure = e;
    }
    QCOMPARE(failure.has_value(), refused);
    if (failure) {
        QCOMPARE(failure->kind(), LocalModelError::Kind::TooLarge);
        return;
    }
    reader.finish();
    QCOMPARE(reader.toolCalls().size(), calls);
}

// Every line read counts against the exchange, whatever the reader makes of
// it; only what the chat can use shows that the server is still at work
// (the idle time-out restarts on that alone).
void TestSseStreamReader::everyLineCountsAndOnlyUsefulOnesShowProgress_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("useful");
    const QByteArray filler(1000, 'x');
    QTest::newRow("a comment") << ": " + filler << false;
    QTest::newRow("a blank keep-alive line") << QByteArray() << false;
    QTest::newRow("an event name") << QByteArray("event: ping") << false;
    QTest::newRow("a data line that is no object") << "data: [\"" + filler + "\"]" << false;
    QTest::newRow("a top-level member") << R"(data: {"x":")" + filler + R"(","choices":[]})" << false;
    QTest::newRow("an unknown member of the delta")
        << R"(data: {"choices":[{"delta":{"x":")" + filler + R"("}}]})" << false;
    QTest::newRow("a role alone") << QByteArray(R"(data: {"choices":[{"delta":{"role":"assistant"}}]})")
                                  << false;
    QTest::newRow("an empty piece") << content("") << false;
    QTest::newRow("a tool call's id alone")
        << QByteArray(R"(data: {"choices":[{"delta":{"tool_calls":[{"index":0,"id":"call_1"}]}}]})") << false;
    QTest::newRow("answer text") << content("Linen") << true;
    QTest::newRow("blank answer text") << content(" ") << true;
    QTest::newRow("reasoning") << reasoning("Hm") << true;
    QTest::newRow("a tool call's name") << toolCall(0, "find_garments", {}) << true;
    QTest::newRow("a finish reason") << content("", R"("stop")") << true;
    QTest::newRow("the end") << QByteArray("data: [DONE]") << true;
}

void TestSseStreamReader::everyLineCountsAndOnlyUsefulOnesShowProgress()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, useful);
    ExchangeBudget budget;
    SseStreamReader reader(SseStreamReader::Kind::Chat, {}, &budget);
    reader.readLine(content("a"));
    const qsizetype spent = budget.spent();
    const qint64 progress = reader.progress();
    reader.readLine(line);
    QCOMPARE(budget.spent() - spent, line.size() + 1);
    QCOMPARE(reader.progress() != progress, useful);
}

// The requests of one chat turn read against one budget: each reply stays
// within its own, and the turn still ends once all of them together pass
// the exchange's.
void TestSseStreamReader::roundsShareOneBudget_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("linesPerReply");
    QTest::addColumn<qsizetype>("whole"); // the lines read before the one refused
    const QByteArray ignored = R"(data: {"x":")" + QByteArray(400 * 1024, 'x') + R"(","choices":[]})";
    QTest::newRow("a member the reader ignores")
        << ignored << 10 << answerlimits::exchangeBytes / (ignored.size() + 1);
    const QByteArray comment = ": " + QByteArray(400 * 1024, 'x');
    QTest::newRow("comments") << comment << 10 << answerlimits::exchangeBytes / (comment.size() + 1);
    // The bytes around a line's text widen the limit, never the text: a line
    // is refused once the text read with it passes the limit, less the
    // framing of the lines before it.
    constexpr qsizetype text = 64 * 1024;
    const QByteArray answer = content(QByteArray(text, 'w'));
    const qsizetype framing = answer.size() + 1 - text;
    QTest::newRow("answer text") << answer << 96 << (answerlimits::exchangeBytes - framing) / text;
}

void TestSseStreamReader::roundsShareOneBudget()
{
    QFETCH(QByteArray, line);
    QFETCH(int, linesPerReply);
    QFETCH(qsizetype, whole);
    ExchangeBudget budget;
    qsizetype read = 0;
    std::optional<LocalModelError> failure;
    try {
        for (int reply = 0; reply < 8 * 100; ++reply) {
            SseStreamReader reader(SseStreamReader::Kind::Chat, {}, &budget);
            for (int i = 0; i < linesPerReply; ++i) {
                reader.readLine(line);
                ++read;
            }
            reader.finish();
        }
    } catch (const LocalModelError &e) {
        failure = e;
    }
    QVERIFY(failure);
    QCOMPARE(failure->kind(), LocalModelError::Kind::TooLarge);
    // Refused at the first line past the budget, in a later reply.
    QCOMPARE(read, whole);
    QVERIFY(read > linesPerReply);
}

// A reply's tool calls go back in the turn's later requests: they are
// counted in the bytes they will be sent as (escaped), over the whole turn,
// and a reply that would outgrow the turn's requests by too much is refused
// when it is read, before any of it runs.
void TestSseStreamReader::toolCallsCountAsTheyWillBeSentBack_data()
{
    QTest::addColumn<QByteArray>("unit"); // one code unit of arguments, as the event writes it
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("replies");
    QTest::addColumn<bool>("refused");
    const QByteArray plain("a");
    const QByteArray control("\\u0001"); // sent back as six bytes
    QTest::newRow("sixteen calls of plain arguments") << plain << 16 << 1 << false;
    QTest::newRow("the same again in a second reply") << plain << 16 << 2 << true;
    QTest::newRow("five calls of control characters") << control << 5 << 1 << false;
    QTest::newRow("six calls of control characters") << control << 6 << 1 << true;
}

void TestSseStreamReader::toolCallsCountAsTheyWillBeSentBack()
{
    QFETCH(QByteArray, unit);
    QFETCH(int, calls);
    QFETCH(int, replies);
    QFETCH(bool, refused);
    const QByteArray arguments = unit.repeated(answerlimits::toolArgumentsLength);
    ExchangeBudget budget;
    std::optional<LocalModelError> failure;
    int read = 0;
    try {
        for (int reply = 0; reply < replies; ++reply) {
            SseStreamReader reader(SseStreamReader::Kind::Chat, {}, &budget);
            for (int i = 0; i < calls; ++i)
                reader.readLine(toolCall(i, "find_garments", arguments));
            reader.readLine("data: [DONE]");
            reader.finish();
            ++read;
        }
    } catch (const LocalModelError &e) {
        failure = e;
    }
    QCOMPARE(failure.has_value(), refused);
    if (failure) {
        QCOMPARE(failure->kind(), LocalModelError::Kind::TooLarge);
        QCOMPARE(read, replies - 1);
    }
}

// Blank space that may still open a thinking block is looked at once, not
// again with every event; in a typed answer it stops at the typed cap.
void TestSseStreamReader::leadingBlankSpaceIsReadInOnePass_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a chat answer") << int(SseStreamReader::Kind::Chat) << false;
    QTest::newRow("a typed answer") << int(SseStreamReader::Kind::Completion) << true;
}

void TestSseStreamReader::leadingBlankSpaceIsReadInOnePass()
{
    QFETCH(int, kind);
    QFETCH(bool, refused);
    constexpr qsizetype events = 1000;
    constexpr qsizetype perEvent = 8000; // 8 M spaces in all
    const QByteArray blank = content(QByteArray(perEvent, ' '));
    SseStreamReader reader(SseStreamReader::Kind(kind), {});
    std::optional<LocalModelError> failure;
    qsizetype spaces = 0;
    try {
        for (qsizetype i = 0; i < events; ++i) {
            reader.readLine(blank);
            spaces += perEvent;
        }
        reader.readLine(content("Linen."));
        reader.readLine("data: [DONE]");
        reader.finish();
    } catch (const LocalModelError &e) {
        failure = e;
    }
    QCOMPARE(failure.has_value(), refused);
    // Each unit once, and the one after the blank space.
    QVERIFY2(reader.heldUnitsScanned() <= spaces + 1, QByteArray::number(reader.heldUnitsScanned()));
    if (failure) {
        QCOMPARE(failure->kind(), LocalModelError::Kind::TooLarge);
        QVERIFY(spaces <= answerlimits::typedAnswerBytes / qsizetype(sizeof(QChar)));
        return;
    }
    QCOMPARE(reader.answer().size(), spaces + 6);
    QVERIFY(reader.answer().endsWith(QLatin1String(" Linen.")));
}

QTEST_GUILESS_MAIN(TestSseStreamReader)
#include "tst_ssestreamreader.moc"
