// What one model reply costs the chat as the app receives it: streamed by a
// model server on a thread of its own over loopback, read by the model
// client (which refuses a reply past the limits of one before any of it
// runs), then its tool calls run through the dispatcher (arguments read,
// closet read and changed, cards written and saved), on a store of 300
// pieces. Prints, from one run, each hostile reply against the largest
// ordinary reply the limits allow (16 ordinary tool calls): the goal is at
// most 1.5 for every one of them.
// - 40,000 tags for one piece;
// - 1,000 tool calls in one reply;
// - 16 calls whose arguments are deeply nested junk, in CPU time on both
//   sides (the reply is refused at its first call, and the loopback server
//   writing the rest the client refused took the wall time);
// - 16 layouts naming 20,000 pieces that don't exist each (5,000 items for
//   an edit), in CPU time on both sides; and the same with arguments just
//   under the size read, printed without a goal.
// Arguments stream in pieces of 4 Ki units after each call's id and name,
// as servers send a call that is written as it is generated.
// Also a card written to a message that already holds as many cards as one
// turn can leave, against one written to an empty message (goal: at most
// 1.5).
#include "awaittask.h"
#include "benchsupport.h"
#include "chat/chatengine.h"
#include "chat/localchatbackend.h"
#include "hostilereplies.h"
#include "memorysecretstore.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "modelserverthread.h"
#include "scriptedondeviceengine.h"
#include "ssescript.h"
#include "stylist/localmodelclient.h"
#include "stylist/localmodelerror.h"
#include "stylist/stylistservice.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

namespace {

using Calls = QList<LocalModelClient::ToolCallRequest>;

constexpr int ClosetPieces = 300;

QString text(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A reply's calls as a server streams them: each call's id and name with
// the first piece of its arguments, the rest in pieces after it.
SseScript streamed(const Calls &calls)
{
    constexpr qsizetype piece = 4 * 1024;
    SseScript script;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        const QString &arguments = calls.at(i).arguments;
        script.toolCall(int(i), calls.at(i).id, calls.at(i).name,
                        arguments.first(std::min(piece, arguments.size())));
        for (qsizetype at = piece; at < arguments.size(); at += piece)
            script.toolCall(int(i), {}, {}, arguments.sliced(at, std::min(piece, arguments.size() - at)));
    }
    return script.done();
}

// An engine on a closet store of its own, with a turn's assistant message,
// and a model server whose replies it receives.
struct Bench
{
    ModelServerThread server;
    std::optional<LocalModelClient> client = LocalModelClient::make(server.baseURL(), {});
    QTemporaryDir dir;
    std::unique_ptr<StoreContext> store;
    std::unique_ptr<ModelSettings> settings;
    std::unique_ptr<StylistService> stylist;
    std::unique_ptr<ChatEngine> engine;
    ChatMessagePtr turn;
    QList<GarmentPtr> pieces;
    QStringList handles;

    Bench()
    {
        QFile::copy(benchsupport::closetStore(QStringLiteral("engine.store"), ClosetPieces),
                    dir.filePath(QStringLiteral("engine.store")));
        store = StoreContext::open(dir.filePath(QStringLiteral("engine.store")));
        settings = std::make_unique<ModelSettings>(
            std::make_unique<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat),
            std::make_shared<MemorySecretStore>());
        stylist = std::make_unique<StylistService>(*settings, std::make_shared<ScriptedOnDeviceEngine>());
        engine = std::make_unique<ChatEngine>(*store, *settings, *stylist);
        pieces = engine->allGarments();
        for (const GarmentPtr &piece : pieces)
            handles.append(engine->shortID(*piece));
        newTurn();
    }

    // A fresh assistant message, the earlier one gone, so runs don't grow
    // the conversation.
    void newTurn()
    {
        if (turn)
            store->remove(turn);
        turn = std::make_shared<ChatMessage>(QStringLiteral("assistant"), QString(), QStringList(),
                                             QStringList());
        store->insert(turn);
        store->save();
        engine->reload();
        engine->setCurrentAssistant(turn);
    }

    // Every request answered with these calls, streamed.
    void answerWith(const Calls &calls)
    {
        const HttpTestServer::Response reply = streamed(calls).toResponse();
        server.run([reply](ScriptedModelServer &s) { s.setChatReply(reply); });
    }

    // One reply as the app receives it: read by the model client, and the
    // calls it let through run as the local turn runs them (none of a reply
    // refused as too large), then the turn's closing save.
    void receive()
    {
        Calls calls;
        try {
            calls = testsupport::awaitTask(
                        client->chat(QByteArrayLiteral(R"([{"role":"user","content":"please"}])"),
                                     std::nullopt, QStringLiteral("m"), 0.6))
                        .toolCalls;
        } catch (const LocalModelError &) {
        }
        run(calls);
    }

    // The reply's calls as the local turn runs them, then its closing save.
    void run(const Calls &calls)
    {
        CancelSource cancel;
        const QStringList answers =
            testsupport::awaitTask(LocalChatBackend::runToolCalls(*engine, calls, cancel.token()));
        benchmark::DoNotOptimize(answers.size());
        store->save();
        engine->reload();
    }
};

// 16 ordinary calls: proposals, changes, searches and layouts, each leaving
// a card; `round` makes each run's changes real ones.
Calls ordinaryReply(const Bench &b, int round)
{
    Calls calls;
    auto add = [&](const QString &name, const QJsonObject &args) {
        calls.append({QStringLiteral("call_%1").arg(calls.size()), name, text(args)});
    };
    for (int i = 0; i < 4; ++i)
        add(QStringLiteral("propose_garment"), {{"name", QStringLiteral("Linen shirt %1").arg(i)},
                                                {"category", "tops"},
                                                {"colours", QJsonArray{"sage", "cream"}},
                                                {"tags", QJsonArray{"summer", "linen", "work", "light"}},
                                                {"material", "Linen"}});
    for (int i = 0; i < 4; ++i)
        add(QStringLiteral("update_garment"), {{"garment_id", b.handles.at(i)},
                                               {"name", QStringLiteral("Renamed %1 %2").arg(i).arg(round)},
                                               {"add_tags", QJsonArray{"favourite", "weekend", "travel"}},
                                               {"remove_tags", QJsonArray{"old"}}});
    for (int i = 0; i < 4; ++i)
        add(QStringLiteral("find_garments"), {{"query", QStringLiteral("piece %1").arg(i + 1)}});
    for (int i = 0; i < 2; ++i)
        add(QStringLiteral("show_outfit"),
            {{"pieces", QJsonArray{b.handles.at(10 + i), b.handles.at(20 + i), b.handles.at(30 + i)}},
             {"alternates",
              QJsonArray{QJsonObject{{"title", "Softer"}, {"pieces", QJsonArray{b.handles.at(40)}}}}}});
    for (int i = 0; i < 2; ++i)
        add(QStringLiteral("remove_garment"),
            {{"garment_id", b.handles.at(50 + i)}, {"reason", "Worn out."}});
    return calls;
}

void BM_OrdinaryReply(benchmark::State &state)
{
    Bench b;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.answerWith(ordinaryReply(b, ++round));
        b.newTurn();
        state.ResumeTiming();
        b.receive();
    }
}
BENCHMARK(BM_OrdinaryReply)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_ReplyWith40000Tags(benchmark::State &state)
{
    Bench b;
    b.answerWith({hostilereplies::fortyThousandTags(b.handles.at(0))});
    for (auto _ : state) {
        state.PauseTiming();
        b.pieces.at(0)->setTags({});
        b.newTurn();
        state.ResumeTiming();
        b.receive();
    }
}
BENCHMARK(BM_ReplyWith40000Tags)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_ReplyWith1000ToolCalls(benchmark::State &state)
{
    Bench b;
    b.answerWith(hostilereplies::thousandProposals());
    for (auto _ : state) {
        state.PauseTiming();
        b.newTurn();
        state.ResumeTiming();
        b.receive();
    }
}
BENCHMARK(BM_ReplyWith1000ToolCalls)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_ReplyWithNestedJunk(benchmark::State &state)
{
    Bench b;
    const QString nested = QString(100'000, QLatin1Char('[')) + QString(100'000, QLatin1Char(']'));
    Calls calls;
    const QStringList tools{"update_garment", "propose_garment", "show_edit", "find_garments"};
    for (int i = 0; i < 16; ++i)
        calls.append({QStringLiteral("c%1").arg(i), tools.at(i % 4),
                      QStringLiteral("{\"garment_id\":%1,\"items\":%1}").arg(nested)});
    b.answerWith(calls);
    for (auto _ : state) {
        state.PauseTiming();
        b.newTurn();
        state.ResumeTiming();
        b.receive();
    }
}
BENCHMARK(BM_ReplyWithNestedJunk)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// 16 layouts, half outfits naming `handles` pieces that don't exist, half
// edits of `items` such pieces.
void missingPieces(benchmark::State &state, int handles, int items)
{
    Bench b;
    QJsonArray unknown;
    for (int i = 0; i < handles; ++i)
        unknown.append(QStringLiteral("g%1").arg(i, 8, 16, QLatin1Char('f')));
    QJsonArray edits;
    for (int i = 0; i < items; ++i)
        edits.append(QJsonObject{{"piece", QStringLiteral("nothing %1").arg(i)}, {"reason", "x"}});
    Calls calls;
    for (int i = 0; i < 16; ++i) {
        if (i % 2)
            calls.append(
                {QStringLiteral("c%1").arg(i), QStringLiteral("show_edit"), text({{"items", edits}})});
        else
            calls.append(
                {QStringLiteral("c%1").arg(i), QStringLiteral("show_outfit"), text({{"pieces", unknown}})});
    }
    b.answerWith(calls);
    for (auto _ : state) {
        state.PauseTiming();
        b.newTurn();
        state.ResumeTiming();
        b.receive();
    }
}

void BM_ReplyNamingMissingPieces(benchmark::State &state)
{
    missingPieces(state, 20'000, 5'000);
}
BENCHMARK(BM_ReplyNamingMissingPieces)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// The same with each call's arguments just under the size the reader takes.
void BM_ReplyNamingMissingPiecesUnderTheCap(benchmark::State &state)
{
    missingPieces(state, 4'500, 1'600);
}
BENCHMARK(BM_ReplyNamingMissingPiecesUnderTheCap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// One find_garments card written to a message holding `held` cards.
void cardWrite(benchmark::State &state, int count)
{
    Bench b;
    const Calls calls{{QStringLiteral("c0"), QStringLiteral("find_garments"), text({{"query", "piece 1"}})}};
    ChatCard filler =
        ChatCard::Activity{QString(), QStringLiteral("Looked"), QStringLiteral("find_garments")};
    QList<ChatCard> held;
    for (int i = 0; i < count; ++i) {
        filler.as<ChatCard::Activity>()->id = QStringLiteral("a%1").arg(i);
        held.append(filler);
    }
    for (auto _ : state) {
        state.PauseTiming();
        b.newTurn();
        b.turn->setCards(held);
        b.store->save();
        b.engine->reload();
        state.ResumeTiming();
        b.run(calls);
    }
}
void BM_CardWriteBesideNone(benchmark::State &state)
{
    cardWrite(state, 0);
}
BENCHMARK(BM_CardWriteBesideNone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// The most one turn's message can hold: 8 requests of 16 calls.
void BM_CardWriteBeside128(benchmark::State &state)
{
    cardWrite(state, 128);
}
BENCHMARK(BM_CardWriteBeside128)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// Far past that: the store still writes the message's whole card list, so
// this grows with the bytes, but nothing is decoded or encoded again.
void BM_CardWriteBeside2000(benchmark::State &state)
{
    cardWrite(state, 2000);
}
BENCHMARK(BM_CardWriteBeside2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("threadwell.model.info=false"));
    benchsupport::RatioReporter reporter;
    benchsupport::runBenchmarks(argc, argv, reporter);

    std::printf("\n");
    reporter.printRatio("40,000 tags / 16 ordinary tool calls", "BM_ReplyWith40000Tags", "BM_OrdinaryReply",
                        "at most 1.5");
    reporter.printRatio("1,000 tool calls / 16 ordinary tool calls", "BM_ReplyWith1000ToolCalls",
                        "BM_OrdinaryReply", "at most 1.5");
    // In CPU time: the client refuses this reply at its first call, and the
    // wall time was the loopback server writing what was already refused.
    reporter.printCpuRatio("16 calls of nested junk / 16 ordinary tool calls (CPU time)",
                           "BM_ReplyWithNestedJunk", "BM_OrdinaryReply", "at most 1.5");
    // In CPU time: the ordinary reply's disk flush would make this line
    // read by the disk's load rather than by the engine's work.
    reporter.printCpuRatio("16 layouts of missing pieces / 16 ordinary tool calls (CPU time)",
                           "BM_ReplyNamingMissingPieces", "BM_OrdinaryReply", "at most 1.5");
    reporter.printCpuRatio("  arguments just under the cap / 16 ordinary tool calls (CPU time)",
                           "BM_ReplyNamingMissingPiecesUnderTheCap", "BM_OrdinaryReply");
    reporter.printRatio("a card written beside 128 cards / beside none", "BM_CardWriteBeside128",
                        "BM_CardWriteBesideNone", "at most 1.5");
    reporter.printRatio("  beside 2,000 cards / beside none", "BM_CardWriteBeside2000",
                        "BM_CardWriteBesideNone");
    return 0;
}
