#include "awaittask.h"
#include "chat/chatengine.h"
#include "chat/localchatbackend.h"
#include "chattestbed.h"
#include "hostilereplies.h"
#include "model/answerlimits.h"
#include "model/lens.h"
#include "model/lensresult.h"
#include "model/stylisterror.h"
#include "scriptedmodelserver.h"
#include "ssescript.h"
#include "stylist/genoutfit.h"
#include "stylist/localmodelclient.h"
#include "stylist/localmodelerror.h"
#include "stylist/stylistservice.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;
using testsupport::ChatTestBed;

// A chat turn as a whole against a model server that misbehaves across its
// rounds: every request of the turn is answered the same way, so whatever a
// reply costs is paid again each round unless the turn itself keeps count.
// The turn must end with a clear refusal or time-out, never send back more
// than it was first asked plus a little, and never stay "Thinking" on a
// stream that trickles bytes the chat cannot use. Real sockets on 127.0.0.1
// and a real store file throughout.
class TestTurnBudget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void repliesRepeatedEveryRoundAreRefused_data();
    void repliesRepeatedEveryRoundAreRefused();
    void floodOfIgnoredBytesIsRefused_data();
    void floodOfIgnoredBytesIsRefused();
    void trickleOfUselessBytesTimesOut_data();
    void trickleOfUselessBytesTimesOut();
    void answerAfterLongLeadingSpaceIsRead_data();
    void answerAfterLongLeadingSpaceIsRead();
    void answerStoppedByTheBudgetIsKeptCut();
    void turnStoppedAfterItsToolsRan_data();
    void turnStoppedAfterItsToolsRan();
};

namespace {

const QString Model = QStringLiteral("qwen");
// What a turn's requests may grow by over its first.
constexpr qsizetype requestGrowth = 2 * 1024 * 1024;

QString tooLargeText()
{
    return LocalModelError::tooLarge().errorDescription();
}

Lens planner()
{
    for (const Lens &lens : Lens::builtIns())
        if (lens.id == QLatin1String("planner"))
            return lens;
    qFatal("no planner lens");
}

// A bed whose local backend is the scripted server, Internet access off.
struct Fixture
{
    ChatTestBed bed;
    ScriptedModelServer server;

    Fixture()
    {
        server.setModels({Model});
        bed.settings().setBaseURL(server.baseURL());
        bed.settings().setModel(Model);
        bed.settings().setInternetAccess(false);
    }

    // Sends a message and waits up to `boundMs` for the turn to end; a turn
    // still running then is stopped, and the wait fails.
    bool turn(int boundMs = 20'000)
    {
        ChatEngine &engine = bed.engine();
        QSignalSpy ended(&engine, &ChatEngine::turnTaskEnded);
        engine.send(QStringLiteral("What goes with the sage shirt?"));
        if (ended.wait(boundMs) && !engine.isWorking())
            return true;
        engine.stop();
        if (ended.isEmpty())
            ended.wait(5'000);
        return false;
    }

    // Runs the planner lens over two pieces and waits up to `boundMs` for
    // it to end: its failure text, or empty when it gave a result; none
    // when it was still running (it is then stopped).
    std::optional<QString> lensRun(int boundMs)
    {
        const QList<GarmentPtr> pieces{bed.addPiece(QStringLiteral("Sage shirt"), 1),
                                       bed.addPiece(QStringLiteral("Stone chinos"), 2)};
        CancelSource stop;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, [&stop] { stop.cancel(); });
        bound.start(boundMs);
        try {
            testsupport::awaitTask(bed.stylist().runLens(planner(), pieces, std::nullopt, stop.token()),
                                   2 * boundMs);
            return QString();
        } catch (const Cancelled &) {
            return std::nullopt;
        } catch (const StylistError &e) {
            return e.message();
        }
    }

    QList<HttpTestServer::Request> chatRequests() const
    {
        return server.requestsTo(QStringLiteral("/chat/completions"));
    }

    ChatMessagePtr lastAssistant()
    {
        const QList<ChatMessagePtr> messages = bed.engine().messages();
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if ((*it)->isAssistant())
                return *it;
        return nullptr;
    }
};

// One event line of about 512 KB whose bytes the reader does not use.
QByteArray ignoredLine(const QByteArray &kind)
{
    const QByteArray filler(512'000, 'x');
    if (kind == "top-level member")
        return R"(data: {"choices":[{"index":0,"delta":{}}],"padding":")" + filler + "\"}\n\n";
    if (kind == "unknown member of the delta")
        return R"(data: {"choices":[{"index":0,"delta":{"padding":")" + filler + "\"}}]}\n\n";
    if (kind == "a tool call's id")
        return R"(data: {"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":")" + filler +
               "\"}]}}]}\n\n";
    if (kind == "data that is not an object")
        return "data: \"" + filler + "\"\n\n";
    if (kind == "comment")
        return ": " + filler + "\n";
    if (kind == "blank lines ending in CR LF")
        return QByteArray("\r\n").repeated(256'000);
    qFatal("no ignored line of kind %s", kind.constData());
}

// A chat reply that has started to think, then stays alive on `every`
// written every 50 ms (for far longer than any test waits).
HttpTestServer::Response trickle(const QByteArray &every, const QByteArray &first = {})
{
    HttpTestServer::Response response = SseScript().reasoning(QStringLiteral("Let me look.")).toResponse();
    if (!first.isEmpty())
        response.chunks.append({first, 50});
    for (int i = 0; i < 400; ++i)
        response.chunks.append({every, 50});
    return response;
}

} // namespace

Q_DECLARE_METATYPE(HttpTestServer::Response)

void TestTurnBudget::repliesRepeatedEveryRoundAreRefused_data()
{
    QTest::addColumn<HttpTestServer::Response>("reply");
    QTest::addColumn<bool>("answerCut"); // stopped in a round's answer text, which is kept cut

    QTest::newRow("16 calls of 64 Ki units of arguments and 7 M units of text")
        << hostilereplies::callsWithLongArgumentsAndText().toPacedResponse() << false;
    QTest::newRow("one call and 8 M units of text")
        << hostilereplies::oneCallAndLongText().toPacedResponse() << true;
    QTest::newRow("16 calls of 64 Ki control characters")
        << hostilereplies::callsOfControlCharacters().toPacedResponse() << false;
    QTest::newRow("16 call ids of 500,000 characters")
        << hostilereplies::longCallIds().toPacedResponse() << false;
    QTest::newRow("a tool name of 8.3 M units") << hostilereplies::longToolName().toPacedResponse() << false;
}

// Each reply alone passes every limit of one reply. Sent again for every
// request of the turn, it must be refused as too large before the turn has
// sent back more than its first request plus a little, or, stopped while it
// is answer text alone, end as a long answer cut for length. (A request
// past that bound is answered with an error, so a turn that keeps growing
// stops there.)
void TestTurnBudget::repliesRepeatedEveryRoundAreRefused()
{
    QFETCH(HttpTestServer::Response, reply);
    QFETCH(bool, answerCut);

    Fixture f;
    f.bed.addPiece(QStringLiteral("Sage shirt"), 1);
    qsizetype first = -1;
    f.server.http().route(
        "POST", QStringLiteral("/v1/chat/completions"), [&](const HttpTestServer::Request &request) {
            if (first < 0)
                first = request.body.size();
            if (request.body.size() > first + requestGrowth)
                return ScriptedModelServer::errorReply(500, QStringLiteral("request too large"));
            return reply;
        });

    QVERIFY(f.turn(60'000));

    const QList<HttpTestServer::Request> requests = f.chatRequests();
    QVERIFY(!requests.isEmpty());
    for (qsizetype i = 1; i < requests.size(); ++i)
        QVERIFY2(requests.at(i).body.size() <= first + requestGrowth,
                 qPrintable(QStringLiteral("request %1 is %2 bytes, the first %3")
                                .arg(i + 1)
                                .arg(requests.at(i).body.size())
                                .arg(first)));
    QCOMPARE(f.bed.engine().error().value_or(QString()), answerCut ? QString() : tooLargeText());
    const ChatMessagePtr assistant = f.lastAssistant();
    QVERIFY(assistant);
    QVERIFY(!assistant->text().startsWith(QStringLiteral("Done.")));
    QCOMPARE(assistant->text().endsWith(ChatEngine::cutForLengthText()), answerCut);
}

void TestTurnBudget::floodOfIgnoredBytesIsRefused_data()
{
    QTest::addColumn<QByteArray>("line");

    for (const char *kind : {"top-level member", "unknown member of the delta", "a tool call's id",
                             "data that is not an object", "comment", "blank lines ending in CR LF"})
        QTest::newRow(kind) << ignoredLine(kind);
}

// Lines of bytes the reader ignores, one after another: they count against
// the turn like any other, each with its line ending as it arrived, so the
// reply is refused as too large once the exchange's bytes have been sent
// (and what the sockets hold), long before the server has sent them all (it
// gives up and drops the connection after `flood` bytes, which would end
// the reply as cut short).
void TestTurnBudget::floodOfIgnoredBytesIsRefused()
{
    QFETCH(QByteArray, line);

    constexpr qint64 flood = 96 * 1024 * 1024;
    Fixture f;
    f.server.http().route("POST", QStringLiteral("/v1/chat/completions"),
                          HttpTestServer::Response::endless(200, {}, line, "text/event-stream"));
    f.server.http().setEndlessLimit(flood);

    QVERIFY(f.turn());

    QCOMPARE(f.bed.engine().error().value_or(QString()), tooLargeText());
    QCOMPARE(f.chatRequests().size(), 1);
    constexpr qint64 inFlight = 8 * 1024 * 1024;
    QVERIFY2(f.server.http().endlessBytesWritten() < answerlimits::exchangeBytes + inFlight,
             qPrintable(QString::number(f.server.http().endlessBytesWritten())));
}

void TestTurnBudget::trickleOfUselessBytesTimesOut_data()
{
    QTest::addColumn<HttpTestServer::Response>("reply");
    QTest::addColumn<bool>("lens"); // a lens run rather than a chat turn

    const QList<std::pair<const char *, HttpTestServer::Response>> trickles{
        {"a comment a byte at a time", trickle("x", ":")},
        {"keep-alive comments", trickle(": keep-alive\n\n")},
        {"blank lines", trickle("\n")},
        {"events of ignored fields", trickle(R"(data: {"choices":[{"index":0,"delta":{}}],"x":1})"
                                             "\n\n")},
    };
    for (const auto &[name, reply] : trickles) {
        QTest::addRow("chat, %s", name) << reply << false;
        QTest::addRow("lens, %s", name) << reply << true;
    }
}

// A server that keeps a stream alive with bytes the chat cannot use: the
// idle time-out still ends it with its own text, within a few idle periods
// (the bound only catches a stream that never ends).
void TestTurnBudget::trickleOfUselessBytesTimesOut()
{
    QFETCH(HttpTestServer::Response, reply);
    QFETCH(bool, lens);

    constexpr auto idle = 300ms;
    constexpr int bound = 4'000;
    const LocalModelClient::ScopedTimeouts shortWaits({idle, idle, idle, idle});
    const QString tooSlow = LocalModelError::offline(LocalModelError::tooSlow).errorDescription();
    Fixture f;
    f.server.setChatReply(reply);

    if (!lens) {
        QVERIFY2(f.turn(bound), "the turn was still thinking");
        QCOMPARE(f.bed.engine().error().value_or(QString()), tooSlow);
        return;
    }

    const std::optional<QString> failure = f.lensRun(bound);
    QVERIFY2(failure, "the lens run was still running");
    QCOMPARE(*failure, tooSlow);
}

void TestTurnBudget::answerAfterLongLeadingSpaceIsRead_data()
{
    QTest::addColumn<bool>("lens"); // a lens run rather than a chat turn
    QTest::newRow("chat") << false;
    QTest::newRow("lens") << true;
}

// A looping model's blank space before its answer, in pieces a few tokens
// long. The chat reads the answer and keeps it without the space; a lens
// run reads its answer or refuses it as too large, either way at once.
// (The bound only catches a read that does not end.)
void TestTurnBudget::answerAfterLongLeadingSpaceIsRead()
{
    QFETCH(bool, lens);

    Fixture f;
    SseScript script;
    const QString spaces(512, QLatin1Char(' '));
    for (int i = 0; i < 8'000'000 / 512; ++i)
        script.content(spaces);
    GenOutfit outfit;
    outfit.title = QStringLiteral("Linen over stone");
    outfit.note = QStringLiteral("Soft layers.");
    outfit.pieces = {1, 2};
    script.content(lens ? QString::fromUtf8(QJsonDocument(outfit.generatedContent()).toJson())
                        : QStringLiteral("Linen over stone."));
    f.server.setChatReply(script.done().toPacedResponse());

    if (lens) {
        const std::optional<QString> failure = f.lensRun(20'000);
        QVERIFY2(failure, "the lens run was still reading");
        QVERIFY2(failure->isEmpty() || *failure == tooLargeText(), qPrintable(*failure));
        return;
    }
    QVERIFY2(f.turn(), "the turn was still reading");
    QCOMPARE(f.bed.engine().error().value_or(QString()), QString());
    QCOMPARE(f.lastAssistant()->text(), QStringLiteral("Linen over stone."));
}

// An answer whose framing runs the turn's bytes out (a one-character token
// in each 260-byte event) is a long answer: the message keeps its start
// with the note that it was cut, and no error is shown.
void TestTurnBudget::answerStoppedByTheBudgetIsKeptCut()
{
    Fixture f;
    f.server.setChatReply(SseScript().framedContent(150'000, 1, 260).finish().done().toPacedResponse());

    QVERIFY2(f.turn(), "the turn was still reading");
    QCOMPARE(f.bed.engine().error().value_or(QString()), QString());
    QCOMPARE(f.chatRequests().size(), 1);
    const QString text = f.lastAssistant()->text();
    QVERIFY2(text.startsWith(QStringLiteral("wwww")), qPrintable(text.left(80)));
    QVERIFY2(text.endsWith(QStringLiteral("\n\n") + ChatEngine::cutForLengthText()),
             qPrintable(text.right(80)));
    QVERIFY(text.size() <= LocalChatBackend::maxReplyLength);
}

void TestTurnBudget::turnStoppedAfterItsToolsRan_data()
{
    QTest::addColumn<int>("renames");
    QTest::addColumn<bool>("outgrow"); // long names and more, so the next request outgrows the first
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("changed");

    QTest::newRow("eight renames to long names, whose echo outgrows the first request")
        << 8 << true << 1 << true;
    QTest::newRow("eight renames, then the server fails") << 8 << false << 2 << true;
    QTest::newRow("a search, then the server fails") << 0 << false << 2 << false;
}

// A turn that fails after its tools ran: the cards stand, each with its own
// undo, and the reply says the changes were made rather than asking to try
// again (which would make them twice). A turn that changed nothing still
// asks to try again.
void TestTurnBudget::turnStoppedAfterItsToolsRan()
{
    QFETCH(int, renames);
    QFETCH(bool, outgrow);
    QFETCH(int, requests);
    QFETCH(bool, changed);

    Fixture f;
    QList<GarmentPtr> pieces;
    for (int i = 0; i < 8; ++i)
        pieces.append(f.bed.addPiece(QStringLiteral("Piece %1").arg(i), i));
    ChatEngine &engine = f.bed.engine();
    const QChar wide(0x4e00); // three bytes in UTF-8, as a CJK name is
    SseScript reply;
    int call = 0;
    if (outgrow) {
        // Text alongside the calls that goes back with them, six bytes a
        // character, and searches that go back as long as they came: with
        // the renames, just under what the reply may send back, and over
        // what the next request may grow by once the answers join them.
        reply.content(QString(LocalChatBackend::maxReplyLength, QChar(0x0001)));
        for (; call < 3; ++call)
            reply.toolCall(call, QStringLiteral("call_%1").arg(call), QStringLiteral("find_garments"),
                           QStringLiteral("{\"query\":\"") + QString(65'000, wide) + QStringLiteral("\"}"));
    }
    for (int i = 0; i < renames; ++i, ++call) {
        const QString name = outgrow ? QString(60'000, wide) : QStringLiteral("Renamed %1").arg(i);
        const QJsonObject arguments{{QStringLiteral("garment_id"), engine.shortID(*pieces.at(i))},
                                    {QStringLiteral("name"), name}};
        reply.toolCall(call, QStringLiteral("call_%1").arg(call), QStringLiteral("update_garment"),
                       QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
    }
    if (renames == 0)
        reply.toolCall(call, QStringLiteral("call_0"), QStringLiteral("find_garments"),
                       QStringLiteral("{\"query\":\"piece\"}"));
    f.server.queueChat(reply.done().toPacedResponse());
    f.server.queueChat(ScriptedModelServer::errorReply(500, QStringLiteral("overloaded")));

    QVERIFY(f.turn());
    QCOMPARE(f.chatRequests().size(), requests);
    QVERIFY(engine.error());
    if (outgrow)
        QCOMPARE(*engine.error(), tooLargeText());
    QVERIFY(f.bed.reopen());
    const ChatMessagePtr assistant = f.lastAssistant();
    QCOMPARE(assistant->text(),
             changed ? ChatEngine::changesMadeText() : QStringLiteral("That didn't work. Try again."));
    int done = 0;
    for (const ChatCard &card : assistant->cards())
        done += card.as<ChatCard::Done>() ? 1 : 0;
    QCOMPARE(done, renames);
    for (int i = 0; i < renames; ++i)
        QVERIFY(f.bed.store().garment(pieces.at(i)->id())->name() != QStringLiteral("Piece %1").arg(i));
}

QTEST_GUILESS_MAIN(TestTurnBudget)
#include "tst_turnbudget.moc"
