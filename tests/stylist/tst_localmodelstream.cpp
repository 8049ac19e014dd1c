/*
 * Drives LocalModelClient against a ScriptedModelServer that replays scripted server-sent event
 * streams, and checks the answer, the pieces handed to the thought callback, the assembled tool
 * calls and the errors thrown. Each test builds a reply with SseScript and queues it on a fresh
 * server. It then makes a client for that server's base URL and waits on chat or complete through
 * awaitTask, which yields the result or lets the LocalModelError escape. Each data-driven slot
 * pairs a _data function that fills QTest rows with a body that fetches one row at a time. Other
 * tests check the request body sent, the growth budget shared by an exchange's requests, the cap
 * on one event line, and the byte budget under verbose framing.
 */
#include "awaittask.h"
#include "model/answerlimits.h"
#include "scriptedmodelserver.h"
#include "serverpersonality.h"
#include "stylist/exchangebudget.h"
#include "stylist/localmodelclient.h"
#include "stylist/localmodelerror.h"

#include <QJsonDocument>
#include <QTest>
#include <algorithm>

using testsupport::awaitTask;

// Streamed chat turns end to end: the scripted server sends server-sent
// events, the client hands pieces to onThought and returns the answer and
// the tool calls.
class TestLocalModelStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chatStreams_data();
    void chatStreams();
    void chatBodyCarriesMessagesAndTools_data();
    void chatBodyCarriesMessagesAndTools();
    void noRequestOutgrowsTheFirstOfItsExchange_data();
    void noRequestOutgrowsTheFirstOfItsExchange();
    void messagesThatAreNotJsonSendNothing();
    void inlineThinkingStaysOutOfCompletions_data();
    void inlineThinkingStaysOutOfCompletions();
    void cutStreamIsOfflineWhateverWasGathered_data();
    void cutStreamIsOfflineWhateverWasGathered();
    void readerThatRunsTheEventLoopLosesNothing();
    void wholeToolCallAtItsLongestFitsOneLine_data();
    void wholeToolCallAtItsLongestFitsOneLine();
    void answersInVerboseFraming_data();
    void answersInVerboseFraming();
};

namespace {
// "R:" for a reasoning piece, "A:" for an answer piece.
QString thought(const QString &piece, bool reasoning)
{
    // The prefix lets a single QStringList record both the kind and the order of pieces, so a row
    // can demand, for example, "R:Think", "R:ing", "A:Yes" in exactly that sequence.
    return (reasoning ? QStringLiteral("R:") : QStringLiteral("A:")) + piece;
}

QString callText(const LocalModelClient::ToolCallRequest &c)
{
    // Flattens a call to the "id|name|arguments" form of the calls column, so a whole list of
    // calls compares with one QCOMPARE.
    return c.id + QLatin1Char('|') + c.name + QLatin1Char('|') + c.arguments;
}

QJsonObject choicesEvent(const QJsonArray &choices)
{
    // Wraps a choices array in the top-level object an event carries; used where one event must
    // hold more than one choice.
    return QJsonObject{{"choices", choices}};
}
} // namespace

void TestLocalModelStream::chatStreams_data()
{
    // Columns per row: the scripted reply, the expected answer, the expected pieces in arrival
    // order, the expected calls, and the error prefix.
    QTest::addColumn<HttpTestServer::Response>("reply");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("thoughts");
    QTest::addColumn<QStringList>("calls"); // "id|name|arguments"
    QTest::addColumn<QString>("error");     // the start of the error text; empty: none

    QTest::newRow("content only")
        << SseScript().content("Linen ").content("is ").content("cool.").done().toResponse()
        << "Linen is cool." << QStringList{"A:Linen ", "A:is ", "A:cool."} << QStringList{} << "";
    QTest::newRow("reasoning then answer")
        << SseScript().reasoning("Think").reasoning("ing").content("Yes").done().toResponse() << "Yes"
        << QStringList{"R:Think", "R:ing", "A:Yes"} << QStringList{} << "";
    // A reasoning model's thinking sent inline, as LM Studio does unless
    // asked to separate it: reasoning, however the events cut the tags.
    QTest::newRow("inline thinking split across events")
        << SseScript()
               .content("<thi")
               .content("nk>Mull")
               .content("ing</th")
               .content("ink>\n\nWear linen.")
               .done()
               .toResponse()
        << "Wear linen." << QStringList{"R:Mull", "R:ing", "A:Wear linen."} << QStringList{} << "";
    // A leading space before the tag still counts as the start, so "hm" is reasoning and only
    // "Yes" is answer.
    QTest::newRow("inline thinking in one event")
        << SseScript().content(" <think>hm</think>Yes").done().toResponse() << "Yes"
        << QStringList{"R:hm", "A:Yes"} << QStringList{} << "";
    // The tag is only recognised at the very start of the answer; here it arrives in the second
    // piece and passes through as answer text.
    QTest::newRow("a think tag later in the answer is answer text")
        << SseScript().content("Use ").content("<think> tags").done().toResponse() << "Use <think> tags"
        << QStringList{"A:Use ", "A:<think> tags"} << QStringList{} << "";
    // "<t" could still become a tag; when the stream ends without more, it is released as answer
    // text rather than lost.
    QTest::newRow("an answer that only starts like the tag")
        << SseScript().content("<t").done().toResponse() << "<t" << QStringList{"A:<t"} << QStringList{}
        << "";
    // Ends with a finish reason while still inside the tag: the text is reasoning, the answer is
    // empty, and no error is raised.
    QTest::newRow("thinking never closed") << SseScript().content("<think>still going").finish().toResponse()
                                           << "" << QStringList{"R:still going"} << QStringList{} << "";
    QTest::newRow("reasoning under its other name")
        << SseScript().reasoning("hmm", "reasoning").content("ok").done().toResponse() << "ok"
        << QStringList{"R:hmm", "A:ok"} << QStringList{} << "";
    QTest::newRow("reasoning and content in one event")
        << SseScript().delta({{"reasoning_content", "why"}, {"content", "because"}}).done().toResponse()
        << "because" << QStringList{"R:why", "A:because"} << QStringList{} << "";
    // An empty reasoning_content is still taken as the field found, so "reasoning" is not
    // consulted and "hidden" never reaches the callback.
    QTest::newRow("empty reasoning_content ends the search")
        << SseScript()
               .delta({{"reasoning_content", ""}, {"reasoning", "hidden"}, {"content", "a"}})
               .done()
               .toResponse()
        << "a" << QStringList{"A:a"} << QStringList{} << "";
    // Argument pieces with the same index are joined in arrival order; the id and name come from
    // the first event only.
    QTest::newRow("tool call assembled across events")
        << SseScript()
               .toolCall(0, "call_abc", "search_closet", "{\"colour\":")
               .toolCall(0, {}, {}, "\"sage\",")
               .toolCall(0, {}, {}, "\"limit\":3}")
               .done()
               .toResponse()
        << "" << QStringList{} << QStringList{"call_abc|search_closet|{\"colour\":\"sage\",\"limit\":3}"}
        << "";
    // Calls are returned by index, not by arrival: index 0 comes first even though index 1 started
    // earlier.
    QTest::newRow("interleaved calls come back by index")
        << SseScript()
               .toolCall(1, "b", "second", "{\"n\":")
               .toolCall(0, "a", "first", "{}")
               .toolCall(1, {}, {}, "2}")
               .done()
               .toResponse()
        << "" << QStringList{} << QStringList{"a|first|{}", "b|second|{\"n\":2}"} << "";
    // A call without an id gets "call_" plus its index, one without arguments gets "{}", and one
    // without a name is dropped entirely.
    QTest::newRow("missing id, arguments or name")
        << SseScript()
               .toolCall(0, {}, "no_id", "{\"x\":1}")
               .toolCall(1, "c1", "no_args", std::nullopt)
               .toolCall(2, "c2", {}, "{\"lost\":true}")
               .done()
               .toResponse()
        << "" << QStringList{} << QStringList{"call_0|no_id|{\"x\":1}", "c1|no_args|{}"} << "";
    // Names are joined like arguments, so a name repeated in each event doubles: "look" + "look".
    QTest::newRow("name pieces are appended")
        << SseScript().toolCall(0, "c", "look", "{").toolCall(0, "c", "look", "}").done().toResponse() << ""
        << QStringList{} << QStringList{"c|looklook|{}"} << "";
    // With no index at all, each event starts a new call, numbered 0, 1 and 2 as they arrive.
    QTest::newRow("calls without index are numbered in arrival order")
        << SseScript()
               .toolCall(std::nullopt, {}, "a", {})
               .toolCall(std::nullopt, {}, "b", {})
               .toolCall(std::nullopt, {}, "c", {})
               .done()
               .toResponse()
        << "" << QStringList{} << QStringList{"call_0|a|{}", "call_1|b|{}", "call_2|c|{}"} << "";
    // After indexes 0 and 1, an indexless event opens call 2.
    QTest::newRow("no index after indexes 0 and 1 starts call 2")
        << SseScript()
               .toolCall(0, {}, "a", {})
               .toolCall(1, {}, "b", {})
               .toolCall(std::nullopt, {}, "c", {})
               .done()
               .toResponse()
        << "" << QStringList{} << QStringList{"call_0|a|{}", "call_1|b|{}", "call_2|c|{}"} << "";
    // Unlike the row above, an indexless event after a lone index 1 continues that call, so
    // "{\"k\":" and "1}" make one argument string.
    QTest::newRow("no index after a lone index 1 joins it")
        << SseScript()
               .toolCall(1, "x", "a", "{\"k\":")
               .toolCall(std::nullopt, {}, {}, "1}")
               .done()
               .toResponse()
        << "" << QStringList{} << QStringList{"x|a|{\"k\":1}"} << "";
    QTest::newRow("answer and tool calls together")
        << SseScript().content("Let me look.").toolCall(0, "t", "search_closet", "{}").done().toResponse()
        << "Let me look." << QStringList{"A:Let me look."} << QStringList{"t|search_closet|{}"} << "";
    // [DONE] is recognised with no space after "data:", and the content after it is never read.
    QTest::newRow("[DONE] right after data:")
        << SseScript().content("a").line("data:[DONE]").content("after").toResponse() << "a"
        << QStringList{"A:a"} << QStringList{} << "";
    // Spaces and tabs around the marker are trimmed before it is compared.
    QTest::newRow("[DONE] with spaces and tabs around")
        << SseScript().content("a").line("data: \t [DONE] \t").content("after").toResponse() << "a"
        << QStringList{"A:a"} << QStringList{} << "";
    // A finish reason alone ends the stream successfully, without any [DONE] line.
    QTest::newRow("finish_reason without [DONE]")
        << SseScript().content("a").content("b").finish().toResponse() << "ab" << QStringList{"A:a", "A:b"}
        << QStringList{} << "";
    QTest::newRow("tool calls ended by finish_reason")
        << SseScript().toolCall(0, "c1", "search", "{}").finish("tool_calls").toResponse() << ""
        << QStringList{} << QStringList{"c1|search|{}"} << "";
    // The body ends by the connection closing, but since [DONE] came first this is a complete
    // stream, unlike the cut cases in cutStreamIsOfflineWhateverWasGathered.
    QTest::newRow("body ended by closing, after [DONE]")
        << SseScript().content("a").done().withoutFraming().toResponse() << "a" << QStringList{"A:a"}
        << QStringList{} << "";
    // The piece sent before the error has already reached the callback, yet no answer is returned,
    // and the content after the error never arrives.
    QTest::newRow("error event mid-stream")
        << SseScript().content("partial").errorEvent("model crashed").content("never").toResponse() << ""
        << QStringList{"A:partial"} << QStringList{}
        << "Your local model stopped with an error: model crashed";
    // From the JSON after "error:" only the message field appears in the description.
    QTest::newRow("llama.cpp's error line, then [DONE]")
        << SseScript()
               .content("partial")
               .line(
                   R"(error: {"code":400,"message":"Context size has been exceeded.","type":"exceed_context_size_error"})")
               .line("")
               .done()
               .toResponse()
        << "" << QStringList{"A:partial"} << QStringList{}
        << "Your local model stopped with an error: Context size has been exceeded.";
    // When the text after "error:" is not JSON, it is quoted as it stands.
    QTest::newRow("error line in plain text")
        << SseScript().content("partial").line("error: out of memory").line("").done().toResponse() << ""
        << QStringList{"A:partial"} << QStringList{}
        << "Your local model stopped with an error: out of memory";
    // An error whose value is a plain string does not stop the stream; the choices in the same
    // event are still read.
    QTest::newRow("error of another shape is read on")
        << SseScript()
               .event({{"error", "just text"},
                       {"choices", QJsonArray{QJsonObject{{"delta", QJsonObject{{"content", "x"}}}}}}})
               .done()
               .toResponse()
        << "x" << QStringList{"A:x"} << QStringList{} << "";
    // A plain JSON body with no data lines gives an empty answer and no pieces, without raising an
    // error.
    QTest::newRow("body without data lines")
        << HttpTestServer::Response::json(200, R"({"choices":[{"message":{"content":"hi"}}]})") << ""
        << QStringList{} << QStringList{} << "";
    // Null, numeric and empty content produce no piece; of two choices in one event, only the
    // first is read.
    QTest::newRow("content null, number, empty; only first choice")
        << SseScript()
               .delta({{"content", QJsonValue::Null}})
               .delta({{"content", 42}})
               .delta({{"content", ""}})
               .event(choicesEvent({QJsonObject{{"delta", QJsonObject{{"content", "first"}}}},
                                    QJsonObject{{"delta", QJsonObject{{"content", "second"}}}}}))
               .done()
               .toResponse()
        << "first" << QStringList{"A:first"} << QStringList{} << "";
    // Each data line is parsed on its own: the two halves are both invalid and skipped, and
    // reading goes on with "y".
    QTest::newRow("JSON over two data lines is not joined")
        << SseScript()
               .line("data: {\"choices\":[{\"delta\":")
               .line("data: {\"content\":\"x\"}}]}")
               .content("y")
               .done()
               .toResponse()
        << "y" << QStringList{"A:y"} << QStringList{} << "";
    // Only lines beginning exactly with lower-case "data:" are read; comments, other fields,
    // arrays and text that is not JSON are all skipped.
    QTest::newRow("other lines are ignored")
        << SseScript()
               .line("event: message")
               .line(": keep-alive")
               .line("id: 7")
               .line("Data: {\"choices\":[{\"delta\":{\"content\":\"upper\"}}]}")
               .line(" data: {\"choices\":[{\"delta\":{\"content\":\"indented\"}}]}")
               .line("data: [1,2]")
               .line("data: not json")
               .content("kept")
               .done()
               .toResponse()
        << "kept" << QStringList{"A:kept"} << QStringList{} << "";
    // A full message object is read in place of a delta, including its reasoning_content.
    QTest::newRow("whole messages instead of deltas")
        << SseScript()
               .message({{"role", "assistant"}, {"reasoning_content", "r"}, {"content", "whole"}})
               .done()
               .toResponse()
        << "whole" << QStringList{"R:r", "A:whole"} << QStringList{} << "";
    // Read as a browser reads an event stream: each ill-formed sequence is
    // one U+FFFD, and nothing of the text is lost.
    QTest::newRow("text that is not UTF-8")
        << SseScript()
               .content("Sage ")
               .line("data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"li\xffn\xc3\"}}]}")
               .line("")
               .content("en")
               .done()
               .toResponse()
        << "Sage li\ufffdn\ufffden" << QStringList{"A:Sage ", "A:li\ufffdn\ufffd", "A:en"} << QStringList{}
        << "";
    // CRLF endings split lines the same as LF.
    QTest::newRow("CRLF line ends")
        << SseScript().lineEnding("\r\n").content("a").content("b").done().toResponse() << "ab"
        << QStringList{"A:a", "A:b"} << QStringList{} << "";
    // A bare CR also ends a line.
    QTest::newRow("CR line ends")
        << SseScript().lineEnding("\r").content("a").content("b").done().toResponse() << "ab"
        << QStringList{"A:a", "A:b"} << QStringList{} << "";
    // The bytes are handed over in small chunks, so a line and a multi-byte character can both
    // break across chunks; the decoded text must still come out whole.
    QTest::newRow("lines and characters cut across chunks")
        << SseScript().content("Sage \U0001F33F linen").content("é€").done().splitEvery(5, 2).toResponse()
        << "Sage \U0001F33F linené€" << QStringList{"A:Sage \U0001F33F linen", "A:é€"} << QStringList{} << "";
    // The connection drops after both pieces were handed out: they stay in the thoughts, but the
    // call fails with the offline message.
    QTest::newRow("connection dropped mid-stream")
        << SseScript().content("partial").pause(50).content("more").closeMidStream().toResponse() << ""
        << QStringList{"A:partial", "A:more"} << QStringList{} << "Couldn't reach your local model \u2014 ";
}

void TestLocalModelStream::chatStreams()
{
    QFETCH(HttpTestServer::Response, reply);
    QFETCH(QString, answer);
    QFETCH(QStringList, thoughts);
    QFETCH(QStringList, calls);
    QFETCH(QString, error);

    ScriptedModelServer server;
    server.queueChat(reply);
    // The empty second argument makes a client with no further settings; QVERIFY guards against
    // make returning nothing.
    const auto client = LocalModelClient::make(server.baseURL(), {});
    QVERIFY(client);
    QStringList seen;
    const auto onThought = [&](const QString &piece, bool reasoning) { seen << thought(piece, reasoning); };
    // A row with an error prefix must end in the catch branch, and a row without one must end in
    // the try branch; each branch checks that the other was not expected.
    try {
        const auto result = awaitTask(client->chat(R"([{"role":"user","content":"hi"}])", std::nullopt,
                                                   QStringLiteral("m"), 0.6, onThought));
        QVERIFY2(error.isEmpty(), "expected a failure");
        QCOMPARE(result.answer, answer);
        QStringList got;
        for (const auto &c : result.toolCalls)
            got << callText(c);
        QCOMPARE(got, calls);
    } catch (const LocalModelError &e) {
        QVERIFY2(!error.isEmpty(), qPrintable(e.errorDescription()));
        QVERIFY2(e.errorDescription().startsWith(error), qPrintable(e.errorDescription()));
    }
    // Checked after both branches, so pieces delivered before a failure must still match.
    QCOMPARE(seen, thoughts);
}

void TestLocalModelStream::chatBodyCarriesMessagesAndTools_data()
{
    // Tools are sent only when the bytes parse as a non-empty array of objects; otherwise both
    // tools and tool_choice are left out.
    QTest::addColumn<std::optional<QByteArray>>("tools");
    QTest::addColumn<bool>("sent");
    QTest::newRow("no tools") << std::optional<QByteArray>() << false;
    QTest::newRow("empty list") << std::optional<QByteArray>("[]") << false;
    QTest::newRow("not JSON") << std::optional<QByteArray>("tools") << false;
    QTest::newRow("not all objects") << std::optional<QByteArray>(R"([{"type":"function"},1])") << false;
    QTest::newRow("tools")
        << std::optional<QByteArray>(
               R"([{"type":"function","function":{"name":"search_closet","parameters":{}}}])")
        << true;
}

void TestLocalModelStream::chatBodyCarriesMessagesAndTools()
{
    QFETCH(std::optional<QByteArray>, tools);
    QFETCH(bool, sent);
    ScriptedModelServer server;
    server.queueStream(SseScript().content("ok").done());
    const auto client = LocalModelClient::make(server.baseURL(), {});
    // Covers a system message, content given as parts, an assistant turn with tool_calls and a
    // tool reply; all must pass into the body unchanged.
    const QByteArray messages =
        R"([{"role":"system","content":"You are a stylist."},{"role":"user","content":[{"type":"text","text":"hi"}]},)"
        R"({"role":"assistant","content":"","tool_calls":[{"id":"a","type":"function","function":{"name":"f","arguments":"{}"}}]},)"
        R"({"role":"tool","tool_call_id":"a","content":"[]"}])";
    // The result is ignored; only the request body the server recorded matters here.
    awaitTask(client->chat(messages, tools, QStringLiteral("qwen3"), 0.6));

    const QJsonObject body = server.lastChatBody();
    QCOMPARE(body.value("model").toString(), QStringLiteral("qwen3"));
    QCOMPARE(body.value("temperature").toDouble(), 0.6);
    QCOMPARE(body.value("stream"), QJsonValue(true));
    // The messages are compared as parsed JSON, not as bytes, so key order and spacing do not
    // matter.
    QCOMPARE(body.value("messages").toArray(), QJsonDocument::fromJson(messages).array());
    QCOMPARE(body.contains("tools"), sent);
    QCOMPARE(body.contains("tool_choice"), sent);
    if (sent) {
        QCOMPARE(body.value("tools").toArray(), QJsonDocument::fromJson(*tools).array());
        QCOMPARE(body.value("tool_choice").toString(), QStringLiteral("auto"));
    }
}

void TestLocalModelStream::messagesThatAreNotJsonSendNothing()
{
    ScriptedModelServer server;
    const auto client = LocalModelClient::make(server.baseURL(), {});
    // Bad message JSON throws std::invalid_argument, not LocalModelError, and the zero request
    // count shows it is raised before anything is sent.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             awaitTask(client->chat("[{\"role\":", std::nullopt, QStringLiteral("m"), 0.6)));
    QCOMPARE(server.requests().size(), 0);
}

// The requests that share a budget (a chat turn's) may outgrow the first by
// answerlimits::requestGrowthBytes; a larger one is refused before it is
// sent.
void TestLocalModelStream::noRequestOutgrowsTheFirstOfItsExchange_data()
{
    // Each added unit is one 'x', so it is also one byte of the body.
    QTest::addColumn<qsizetype>("added"); // code units added to the conversation
    QTest::addColumn<bool>("sent");
    QTest::newRow("well within") << qsizetype(64 * 1024) << true;
    // The 1024 units below the limit leave room for the keys and punctuation of the added tool
    // message, which also grow the request.
    QTest::newRow("just within") << answerlimits::requestGrowthBytes - 1024 << true;
    QTest::newRow("past it") << answerlimits::requestGrowthBytes << false;
}

void TestLocalModelStream::noRequestOutgrowsTheFirstOfItsExchange()
{
    QFETCH(qsizetype, added);
    QFETCH(bool, sent);
    ScriptedModelServer server;
    // The same reply is served to every chat, so the second request is answered whenever it is
    // sent.
    server.setChatReply(SseScript().content("ok").done().toResponse());
    const auto client = LocalModelClient::make(server.baseURL(), {});
    // Passing one budget to both calls makes them one exchange; the first request sets the size
    // that later ones are measured against.
    const auto budget = std::make_shared<ExchangeBudget>();
    QJsonArray messages{QJsonObject{{"role", "user"}, {"content", "hi"}}};
    awaitTask(client->chat(messages, {}, QStringLiteral("m"), 0.6, {}, {}, budget));
    // Only the tool message is added; the first message stays as it was, so the growth is this
    // message alone.
    messages.append(QJsonObject{{"role", "tool"}, {"tool_call_id", "c"}, {"content", QString(added, 'x')}});
    try {
        awaitTask(client->chat(messages, {}, QStringLiteral("m"), 0.6, {}, {}, budget));
        QVERIFY(sent);
    } catch (const LocalModelError &e) {
        QVERIFY2(!sent, qPrintable(e.errorDescription()));
        QCOMPARE(e.kind(), LocalModelError::Kind::TooLarge);
    }
    // One recorded body shows that the refused request never reached the server.
    QCOMPARE(server.chatBodies().size(), sent ? 2 : 1);
}

void TestLocalModelStream::cutStreamIsOfflineWhateverWasGathered_data()
{
    QTest::addColumn<HttpTestServer::Response>("reply");
    // A lambda gives each row a fresh script with the same reasoning and answer pieces, since the
    // builders change the script they are called on.
    const auto answer = [] {
        return SseScript().reasoning("Let me see").content("Linen ").content("breathes");
    };
    // Whether Qt reports a chunked body cut with everything at once depends
    // on timing; a body framed by closing never reports anything.
    QTest::newRow("chunked, cut at once") << answer().closeMidStream().toResponse();
    QTest::newRow("chunked, cut after a pause")
        << answer().pause(50).content(" well").closeMidStream().toResponse();
    QTest::newRow("closed-framed, cut") << answer().withoutFraming().toResponse();
    QTest::newRow("closed-framed, cut after a pause")
        << answer().pause(50).content(" well").withoutFraming().toResponse();
    QTest::newRow("closed-framed, cut inside an event")
        << answer().line("data: {\"choices\":[{\"delta\":{\"content\":\" we").withoutFraming().toResponse();
    // The headers arrive and then the connection closes, with no body at all.
    QTest::newRow("headers only") << SseScript().withoutFraming().toResponse();
    // Cut inside a line of a chunked body: the transport knows the body is
    // not whole, even when the part that came already named a finish reason.
    QTest::newRow("chunked, cut inside an event")
        << answer().line("data: {\"choices\":[{\"delta\":{\"content\":\" we").closeMidStream().toResponse();
    // Even a finish reason already received does not make the stream whole when the cut falls
    // inside a later line.
    QTest::newRow("chunked, cut inside an event after a finish reason")
        << answer()
               .finish()
               .line("data: {\"choices\":[{\"delta\":{\"content\":\" we")
               .closeMidStream()
               .toResponse();
}

// A stream whose connection breaks before the stream says it is over is
// that failure, for both streamed requests, never the partial answer.
void TestLocalModelStream::cutStreamIsOfflineWhateverWasGathered()
{
    QFETCH(HttpTestServer::Response, reply);
    ScriptedModelServer server;
    // Two copies are queued, one for chat and one for complete, since both are expected to fail
    // the same way.
    server.queueChat(reply);
    server.queueChat(reply);
    const auto client = LocalModelClient::make(server.baseURL(), {});
    const QString text = QStringLiteral("Couldn't reach your local model \u2014 ");

    try {
        const auto result = awaitTask(
            client->chat(R"([{"role":"user","content":"hi"}])", std::nullopt, QStringLiteral("m"), 0.6));
        // Reaching this line means a partial answer was returned as if whole, which fails the row.
        QFAIL(qPrintable("chat returned an answer: " + result.answer));
    } catch (const LocalModelError &e) {
        QCOMPARE(e.kind(), LocalModelError::Kind::Offline);
        QVERIFY2(e.errorDescription().startsWith(text), qPrintable(e.errorDescription()));
    }
    // complete goes through the same stream reader, so it must fail the same way.
    try {
        const QString answer =
            awaitTask(client->complete(QStringLiteral("system"), QStringLiteral("user"), {},
                                       LocalModelClient::JSONMode::none(), QStringLiteral("m"), 0.2));
        QFAIL(qPrintable("the completion returned an answer: " + answer));
    } catch (const LocalModelError &e) {
        QCOMPARE(e.kind(), LocalModelError::Kind::Offline);
        QVERIFY2(e.errorDescription().startsWith(text), qPrintable(e.errorDescription()));
    }
}

void TestLocalModelStream::inlineThinkingStaysOutOfCompletions_data()
{
    QTest::addColumn<HttpTestServer::Response>("reply");
    const QString json = QStringLiteral("{\"name\":\"Linen shirt\"}");
    // Cutting the bytes every seven makes the think tags break across chunks as well as across
    // events.
    QTest::newRow("streamed") << SseScript()
                                     .content("<think>The user wants")
                                     .content(" a name.</think>")
                                     .content(json)
                                     .done()
                                     .splitEvery(7)
                                     .toResponse();
    // Here the reasoning arrives in the same string as the JSON, followed by a newline before it.
    QTest::newRow("one whole message")
        << SseScript()
               .message(QJsonObject{{"role", "assistant"}, {"content", "<think>A name.</think>\n" + json}})
               .done()
               .toResponse();
}

void TestLocalModelStream::inlineThinkingStaysOutOfCompletions()
{
    QFETCH(HttpTestServer::Response, reply);
    ScriptedModelServer server;
    server.queueChat(reply);
    const auto client = LocalModelClient::make(server.baseURL(), {});
    QVERIFY(client);
    const QString answer =
        awaitTask(client->complete(QStringLiteral("s"), QStringLiteral("u"), {},
                                   LocalModelClient::JSONMode::object(), QStringLiteral("m"), 0.2));
    // Only the JSON remains: the reasoning and the newline after the closing tag are removed from
    // what complete returns.
    QCOMPARE(answer, QStringLiteral("{\"name\":\"Linen shirt\"}"));
}

// Lines are read in the transfer's own buffer. A reader that runs the event
// loop while it reads one (a dialog, a nested wait) must not see the bytes
// that arrive meanwhile land in that buffer, or be dropped with it.
void TestLocalModelStream::readerThatRunsTheEventLoopLosesNothing()
{
    ScriptedModelServer server;
    SseScript script;
    // The pause lets the first piece be delivered on its own before the rest is sent.
    script.content(QStringLiteral("first "));
    script.pause(20);
    QString expected = QStringLiteral("first ");
    // Two hundred further pieces make sure plenty of data arrives while the callback is running.
    for (int i = 0; i < 200; ++i) {
        script.content(QStringLiteral("piece%1 ").arg(i));
        expected += QStringLiteral("piece%1 ").arg(i);
    }
    server.queueStream(script.done());
    const auto client = LocalModelClient::make(server.baseURL(), {});
    QVERIFY(client);
    QString seen;
    bool allSent = false;
    // On the first piece only, the callback spins the event loop through qWaitFor until the server
    // reports no answers under way; allSent stays false if that takes longer than 5000 ms.
    const auto onThought = [&](const QString &piece, bool) {
        // The rest of the stream arrives while the first piece is read: the
        // server sends all of it.
        if (seen.isEmpty())
            allSent = QTest::qWaitFor([&] { return server.http().answersUnderWay() == 0; }, 5000);
        seen += piece;
    };
    const auto result = awaitTask(client->chat(R"([{"role":"user","content":"hi"}])", std::nullopt,
                                               QStringLiteral("m"), 0.6, onThought));
    // The server has sent everything while the first piece was still being handled, and yet every
    // piece must still appear, in order.
    QVERIFY(allSent);
    QCOMPARE(result.answer, expected);
    QCOMPARE(seen, expected);
}

// The longest event a real server sends is a whole tool call in one event:
// at the longest arguments the chat takes, as each server frames it, it fits
// one event line and is read whole. (The figures printed are the sizes the
// line cap was set by, docs/local-model.md.)
void TestLocalModelStream::wholeToolCallAtItsLongestFitsOneLine_data()
{
    QTest::addColumn<QString>("arguments");
    // Each row is exactly this many code units, checked again at the start of the test.
    const qsizetype longest = answerlimits::toolArgumentsLength;
    const QByteArray head = R"({"note":")";
    // Head, filler and the closing quote and brace add up to exactly longest units of ordinary
    // JSON.
    QTest::newRow("plain text") << QString::fromLatin1(head + QByteArray(longest - head.size() - 2, 'a') +
                                                       "\"}");
    QTest::newRow("quotes throughout") << QString(longest, QLatin1Char('"'));
    QTest::newRow("accents throughout") << QString(longest, QChar(0xe9));
    QTest::newRow("control characters throughout") << QString(longest, QChar(1));
}

void TestLocalModelStream::wholeToolCallAtItsLongestFitsOneLine()
{
    QFETCH(QString, arguments);
    QCOMPARE(arguments.size(), answerlimits::toolArgumentsLength);
    const SseScript script = SseScript().toolCall(0, "call_a", "find_garments", arguments).finish().done();
    qsizetype widest = 0;
    // Measures the widest line of the script as the server would send it, before anything is
    // served.
    for (const QByteArray &line : script.bytes().split('\n'))
        widest = std::max(widest, line.size());
    // Prints the width for the server personality in use, so the margin under the cap can be read
    // from the test log.
    qInfo("%s: the whole call is one line of %lld bytes",
          qPrintable(serverPersonalityName(serverPersonality())), static_cast<long long>(widest));
    // The line must fit the client's cap, so the call is read rather than refused as an overlong
    // line.
    QVERIFY(widest <= LocalModelClient::maxEventLineBytes);

    ScriptedModelServer server;
    server.queueChat(script.toResponse());
    const auto client = LocalModelClient::make(server.baseURL(), {});
    QVERIFY(client);
    const auto result = awaitTask(
        client->chat(R"([{"role":"user","content":"hi"}])", std::nullopt, QStringLiteral("m"), 0.6));
    // The call also has to come back whole, with arguments identical to those sent.
    QCOMPARE(result.toolCalls.size(), 1);
    QCOMPARE(result.toolCalls.first().arguments, arguments);
}

// Answers streamed a token an event, each event a line of 260 bytes as
// llama.cpp frames them. The exchange's budget allows for that framing: a
// typed answer just under its cap is read whole. Framing far past it (a
// one-character token in each such line) still stops the exchange: a typed
// answer is refused, a chat answer is kept as far as it came, cut.
void TestLocalModelStream::answersInVerboseFraming_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<qsizetype>("units");
    QTest::addColumn<qsizetype>("tokenUnits");
    QTest::addColumn<QString>("outcome"); // "read", "refused" or "cut"
    // The cap counted in code units, two bytes each, so a row can sit just under it.
    const qsizetype cap = answerlimits::typedAnswerBytes / qsizetype(sizeof(QChar));
    // Each row sends units/tokenUnits lines of 260 bytes; the one-character row below, for
    // example, is 150,000 lines, 39,000,000 bytes.
    QTest::newRow("a typed answer just under its cap, four characters a token")
        << true << cap - 4 << qsizetype(4) << "read";
    QTest::newRow("a typed answer of 300,000 units, four characters a token")
        << true << qsizetype(300'000) << qsizetype(4) << "read";
    QTest::newRow("a typed answer, one character a token")
        << true << qsizetype(150'000) << qsizetype(1) << "refused";
    QTest::newRow("a chat answer, four characters a token")
        << false << qsizetype(600'000) << qsizetype(4) << "read";
    QTest::newRow("a chat answer, one character a token")
        << false << qsizetype(150'000) << qsizetype(1) << "cut";
}

void TestLocalModelStream::answersInVerboseFraming()
{
    QFETCH(bool, typed);
    QFETCH(qsizetype, units);
    QFETCH(qsizetype, tokenUnits);
    QFETCH(QString, outcome);
    constexpr qsizetype lineBytes = 260;
    SseScript script;
    script.framedContent(units, tokenUnits, lineBytes);
    // The offset of the first newline equals the line length, which proves the framing really
    // gives 260-byte lines.
    QCOMPARE(script.bytes().indexOf('\n'), lineBytes);
    ScriptedModelServer server;
    // The paced response delivers the stream gradually instead of all at once.
    server.queueChat(script.finish().done().toPacedResponse());
    const auto client = LocalModelClient::make(server.baseURL(), {});
    QVERIFY(client);

    QString answer;
    bool cut = false;
    std::optional<LocalModelError> failure;
    try {
        // A typed answer goes through complete and a chat answer through chat, so one row shape
        // covers both.
        if (typed) {
            answer = awaitTask(client->complete(QStringLiteral("s"), QStringLiteral("u"), {},
                                                LocalModelClient::JSONMode::none(), QStringLiteral("m"), 0.2),
                               60'000);
        } else {
            const auto reply = awaitTask(
                client->chat(R"([{"role":"user","content":"hi"}])", std::nullopt, QStringLiteral("m"), 0.6),
                60'000);
            answer = reply.answer;
            cut = reply.cutForLength;
        }
    } catch (const LocalModelError &e) {
        // Catching here instead of failing lets the refused row inspect the error while the other
        // rows require that there was none.
        failure = e;
    }
    if (outcome == QLatin1String("refused")) {
        // For a refused typed answer, only the error kind is checked; no text is returned.
        QVERIFY(failure);
        QCOMPARE(failure->kind(), LocalModelError::Kind::TooLarge);
        return;
    }
    QVERIFY2(!failure, qPrintable(failure ? failure->errorDescription() : QString()));
    QCOMPARE(cut, outcome == QLatin1String("cut"));
    // Every character must be 'w', which shows that nothing from the framing leaked into the
    // answer.
    QVERIFY(answer.count(QLatin1Char('w')) == answer.size());
    if (cut) {
        // Stopped by the bytes of the exchange: well into the answer.
        QVERIFY2(answer.size() > 50'000 && answer.size() < units, qPrintable(QString::number(answer.size())));
        return;
    }
    // An answer that was read must be complete, of exactly the length sent.
    QCOMPARE(answer.size(), units);
}

// Runs the tests with an event loop but no GUI, which the network replies and qWaitFor need.
QTEST_GUILESS_MAIN(TestLocalModelStream)
#include "tst_localmodelstream.moc"
