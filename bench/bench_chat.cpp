// The chat's system text on a large closet. Prints, from one run:
// - building a turn's instructions with the closet summary for a store of
//   10,000 pieces, against loading those pieces from the store file (the
//   summary should cost a small fraction of the load: at most 0.2), and the
//   same on the first turn after a piece changed (the same goal), when the
//   handles and the summary follow the change; both again at 100,000
//   pieces, and each step from 10,000 to 100,000 on its own, so a cost that
//   grows with the closet as fast as the load does still shows;
// - a streamed answer of about 200 KB through a whole local chat turn
//   (conversation built, tools offered, both live buffers, the final text
//   saved), against the model client reading the same stream on its own
//   (goal: at most 1.3).
#include "awaittask.h"
#include "benchsupport.h"
#include "chat/chatengine.h"
#include "chat/chattools.h"
#include "chat/garmentquery.h"
#include "chat/localchatbackend.h"
#include "chat/tooldefinitions.h"
#include "memorysecretstore.h"
#include "model/answerlimits.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "scriptedmodelserver.h"
#include "scriptedondeviceengine.h"
#include "stylist/localmodelclient.h"
#include "stylist/stylistservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int ClosetPieces = 10000;
constexpr int LargeClosetPieces = 100000;

using benchsupport::scratch;

// A closet with the variety of a real one; every piece names a photo.
QString closetStore(int pieces)
{
    return benchsupport::closetStore(QStringLiteral("closet-%1.store").arg(pieces), pieces,
                                     {QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E.jpg")});
}

void loadCloset(benchmark::State &state, int pieces)
{
    const QString path = closetStore(pieces);
    for (auto _ : state) {
        auto store = StoreContext::open(path);
        benchmark::DoNotOptimize(store->garments().size());
    }
}

void BM_LoadClosetFromStore(benchmark::State &state)
{
    loadCloset(state, ClosetPieces);
}
BENCHMARK(BM_LoadClosetFromStore)->Unit(benchmark::kMillisecond);

void BM_LoadLargeClosetFromStore(benchmark::State &state)
{
    loadCloset(state, LargeClosetPieces);
}
BENCHMARK(BM_LoadLargeClosetFromStore)->Unit(benchmark::kMillisecond);

// The chat engine on a closet store of `pieces`, as a turn meets it.
struct EngineOnCloset
{
    explicit EngineOnCloset(int pieces) : store(StoreContext::open(closetStore(pieces))) {}

    std::unique_ptr<StoreContext> store;
    ModelSettings settings{
        std::make_unique<QSettings>(scratch().filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>()};
    StylistService stylist{settings, std::make_shared<ScriptedOnDeviceEngine>()};
    ChatEngine engine{*store, settings, stylist};

    // An assistant message stored as the turn under way, which tools write
    // their cards to.
    ChatMessagePtr startTurn()
    {
        auto turn = std::make_shared<ChatMessage>(QStringLiteral("assistant"), QString(), QStringList(),
                                                  QStringList());
        store->insert(turn);
        store->save();
        engine.reload();
        engine.setCurrentAssistant(turn);
        return turn;
    }
};

void instructionsWithSummary(benchmark::State &state, int pieces)
{
    EngineOnCloset chat(pieces);
    for (auto _ : state)
        benchmark::DoNotOptimize(chat.engine.instructions().size());
}

void BM_InstructionsWithClosetSummary(benchmark::State &state)
{
    instructionsWithSummary(state, ClosetPieces);
}
BENCHMARK(BM_InstructionsWithClosetSummary)->Unit(benchmark::kMillisecond);

void BM_InstructionsWithLargeClosetSummary(benchmark::State &state)
{
    instructionsWithSummary(state, LargeClosetPieces);
}
BENCHMARK(BM_InstructionsWithLargeClosetSummary)->Unit(benchmark::kMillisecond);

void instructionsAfterAChange(benchmark::State &state, int count)
{
    EngineOnCloset chat(count);
    const QList<GarmentPtr> pieces = chat.store->garments();
    int n = 0;
    for (auto _ : state) {
        pieces.at(n % pieces.size())->setTags({n % 2 ? QStringLiteral("changed") : QStringLiteral("work")});
        ++n;
        benchmark::DoNotOptimize(chat.engine.instructions().size());
    }
}

void BM_InstructionsAfterAChange(benchmark::State &state)
{
    instructionsAfterAChange(state, ClosetPieces);
}
BENCHMARK(BM_InstructionsAfterAChange)->Unit(benchmark::kMillisecond);

void BM_InstructionsAfterAChangeLarge(benchmark::State &state)
{
    instructionsAfterAChange(state, LargeClosetPieces);
}
BENCHMARK(BM_InstructionsAfterAChangeLarge)->Unit(benchmark::kMillisecond);

// A local model's long answer: about 200 KB of text in pieces of the size
// servers stream, after a little reasoning.
ScriptedModelServer &answerServer()
{
    static ScriptedModelServer *server = [] {
        auto *s = new ScriptedModelServer(QCoreApplication::instance());
        SseScript script;
        for (int i = 0; i < 40; ++i)
            script.reasoning(QStringLiteral("They asked about linen, "));
        for (int i = 0; i < 4'600; ++i)
            script.content(QStringLiteral("The sage linen shirt goes with stone chinos. "));
        s->setChatReply(script.done().toResponse());
        return s;
    }();
    return *server;
}

void BM_ClientStreamLongAnswer(benchmark::State &state)
{
    const auto client = LocalModelClient::make(answerServer().baseURL(), QString());
    const QByteArray messages = R"([{"role":"user","content":"What goes with the sage shirt?"}])";
    const QByteArray tools = QJsonDocument(chatToolDefinitions(false)).toJson(QJsonDocument::Compact);
    for (auto _ : state) {
        qsizetype pieces = 0;
        auto chat = client->chat(messages, tools, QStringLiteral("m"), 0.6,
                                 [&pieces](const QString &, bool) { ++pieces; });
        const LocalModelClient::ChatReply reply = testsupport::awaitTask(std::move(chat));
        if (reply.answer.size() < 200'000)
            state.SkipWithError("short answer");
        benchmark::DoNotOptimize(pieces);
    }
}
BENCHMARK(BM_ClientStreamLongAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_LocalTurnLongAnswer(benchmark::State &state)
{
    // A store of its own for each run, so the conversation does not grow.
    QTemporaryDir dir;
    auto store = StoreContext::open(dir.filePath(QStringLiteral("turn.store")));
    ModelSettings settings(
        std::make_unique<QSettings>(dir.filePath(QStringLiteral("turn.ini")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    settings.setBackend(StylistBackend::Local);
    settings.setBaseURL(answerServer().baseURL());
    settings.setModel(QStringLiteral("m"));
    settings.setInternetAccess(false);
    StylistService stylist(settings, std::make_shared<ScriptedOnDeviceEngine>());
    // A small closet and a short conversation before this turn.
    for (int i = 0; i < 30; ++i) {
        store->insert(std::make_shared<Garment>(
            QStringLiteral("Piece %1").arg(i), QStringLiteral("Linen"), QString(), GarmentCategory(i % 4),
            QStringList{QStringLiteral("#6f8a4e")}, QStringList{QStringLiteral("Summer")}, QStringList(),
            std::nullopt, QDateTime::currentDateTimeUtc().addDays(-i), QStringLiteral("ready"), QString(),
            std::nullopt));
    }
    for (int i = 0; i < 10; ++i) {
        store->insert(
            std::make_shared<ChatMessage>(i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                                          QStringLiteral("Message %1").arg(i), QStringList(), QStringList()));
    }
    auto user = std::make_shared<ChatMessage>(QStringLiteral("user"), QStringLiteral("What goes with it?"),
                                              QStringList(), QStringList());
    auto assistant =
        std::make_shared<ChatMessage>(QStringLiteral("assistant"), QString(), QStringList(), QStringList());
    store->insert(user);
    store->insert(assistant);
    store->save();
    ChatEngine engine(*store, settings, stylist);
    engine.setCurrentAssistant(assistant);
    LocalChatBackend backend;
    CancelSource cancel;
    for (auto _ : state) {
        auto turn = backend.runTurn(engine, ChatTurn{user, assistant, {}, cancel.token()});
        testsupport::awaitTask(std::move(turn));
        store->save();
        // The message keeps the bounded start of the answer.
        if (assistant->text().size() < LocalChatBackend::maxReplyLength - 1)
            state.SkipWithError("short answer");
    }
}
BENCHMARK(BM_LocalTurnLongAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// find_garments as the model calls it: the closet newest first, the query
// matched against each piece's search text, the tiles card stored and the
// answer written. The card list is emptied between calls so it does not grow.
void BM_FindGarmentsTool(benchmark::State &state)
{
    EngineOnCloset chat(ClosetPieces);
    const ChatMessagePtr turn = chat.startTurn();
    ChatTools tools(chat.engine);
    const QJsonObject arguments{{QStringLiteral("query"), QStringLiteral("piece 12")}};
    for (auto _ : state) {
        QString text = testsupport::awaitTask(tools.runTool(QStringLiteral("find_garments"), arguments));
        benchmark::DoNotOptimize(text);
        state.PauseTiming();
        turn->setCardsData(QByteArrayLiteral("[]"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FindGarmentsTool)->Unit(benchmark::kMillisecond);

// The search of find_garments alone, as the tool runs it: the closet newest
// first, the query's words matched in the window's slices with the event
// loop run between them, and the answer's lines, without storing the tiles
// card.
void BM_FindGarmentsSearch(benchmark::State &state)
{
    EngineOnCloset chat(ClosetPieces);
    const QueryWords words = queryWords(QStringLiteral("piece 12"), answerlimits::queryWords);
    for (auto _ : state) {
        const QList<GarmentPtr> matches =
            testsupport::awaitTask(closetSearch(chat.engine, GarmentQuery(words.words), CancelToken()));
        QStringList lines;
        for (const GarmentPtr &piece : matches.mid(0, 12))
            lines.append(findLine(*piece, chat.engine.shortID(*piece)));
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_FindGarmentsSearch)->Unit(benchmark::kMillisecond);

// The same closet's names scanned for the same text, and nothing else.
void BM_NameSubstringScan(benchmark::State &state)
{
    auto store = StoreContext::open(closetStore(ClosetPieces));
    const QString query = QStringLiteral("piece 12");
    for (auto _ : state) {
        int found = 0;
        for (const GarmentPtr &piece : store->garments())
            found += piece->name().contains(query, Qt::CaseInsensitive);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_NameSubstringScan)->Unit(benchmark::kMillisecond);

// find_garments over 100,000 pieces with a query a runaway model writes, as
// the window's event loop sees it: the longest gap of a 16 ms heartbeat
// while the call runs (the closet read, the words matched in slices on the
// window's thread, the card stored) is how long the window is held. The time per
// call is the whole call's.
void findOnLargeCloset(benchmark::State &state, const std::string &name, const QString &query)
{
    EngineOnCloset chat(LargeClosetPieces);
    const ChatMessagePtr turn = chat.startTurn();
    ChatTools tools(chat.engine);
    const QJsonObject arguments{{QStringLiteral("query"), query}};
    // The first call pays for the closet's handles, made once per closet.
    testsupport::awaitTask(tools.runTool(QStringLiteral("find_garments"), arguments));
    std::vector<double> pauses;
    for (auto _ : state) {
        turn->setCardsData(QByteArrayLiteral("[]"));
        QElapsedTimer beat;
        beat.start();
        qint64 longest = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] { longest = std::max(longest, beat.restart()); });
        heartbeat.start(16);
        QElapsedTimer timer;
        timer.start();
        QString text = testsupport::awaitTask(tools.runTool(QStringLiteral("find_garments"), arguments));
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        heartbeat.stop();
        longest = std::max(longest, beat.elapsed());
        benchmark::DoNotOptimize(text);
        pauses.push_back(double(longest));
    }
    // The median of the runs' longest pauses, and the longest of all: a
    // shared machine now and then takes the thread away in any one run.
    std::sort(pauses.begin(), pauses.end());
    benchsupport::measured()[name] = pauses[pauses.size() / 2];
    benchsupport::measured()[name + "Max"] = pauses.back();
    state.counters["pause_ms"] = pauses[pauses.size() / 2];
    chat.store->remove(turn);
    chat.store->save();
}

void BM_FindLargeClosetOrdinary(benchmark::State &state)
{
    findOnLargeCloset(state, "FindOrdinary", QStringLiteral("piece 12"));
}
BENCHMARK(BM_FindLargeClosetOrdinary)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_FindLargeClosetRepeatedWord(benchmark::State &state)
{
    findOnLargeCloset(state, "FindRepeatedWord", QStringLiteral("e ").repeated(32'000));
}
BENCHMARK(BM_FindLargeClosetRepeatedWord)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// 5,000 different words, the first of them parts of texts every piece of the
// bench's closet holds ("piece", "cotton", "tag"), so no piece drops out early.
void BM_FindLargeClosetDistinctWords(benchmark::State &state)
{
    QStringList words;
    for (const QString &text : {QStringLiteral("cotton"), QStringLiteral("piece"), QStringLiteral("tag")})
        for (qsizetype length = text.size(); length >= 1; --length)
            for (qsizetype at = 0; at + length <= text.size(); ++at)
                if (!words.contains(text.mid(at, length)))
                    words.append(text.mid(at, length));
    for (int i = 0; words.size() < 5'000; ++i)
        words.append(QStringLiteral("w%1").arg(i));
    findOnLargeCloset(state, "FindDistinctWords", words.join(QLatin1Char(' ')));
}
BENCHMARK(BM_FindLargeClosetDistinctWords)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void printFindPauses()
{
    const auto value = [](const std::string &name) {
        const auto it = benchsupport::measured().find(name);
        return it == benchsupport::measured().end() ? -1.0 : it->second;
    };
    const std::pair<const char *, const char *> lines[] = {
        {"FindOrdinary", "an ordinary query (\"piece 12\")"},
        {"FindRepeatedWord", "\"e \" 32,000 times"},
        {"FindDistinctWords", "5,000 different words, the first in every piece"},
    };
    std::printf("find_garments over 100,000 pieces, the longest pause of the window:\n");
    for (const auto &[name, label] : lines) {
        if (value(name) < 0)
            continue;
        std::printf("%-72s %7.1f ms (goal: under 100 ms; longest of the runs %.1f ms)\n",
                    (std::string("  ") + label).c_str(), value(name), value(std::string(name) + "Max"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The turn's one line per request would fill the table.
    QLoggingCategory::setFilterRules(QStringLiteral("threadwell.model.info=false"));
    benchsupport::RatioReporter reporter;
    benchsupport::runBenchmarks(argc, argv, reporter);

    std::printf("\n");
    reporter.printRatio("instructions + summary of 10,000 pieces / loading them",
                        "BM_InstructionsWithClosetSummary", "BM_LoadClosetFromStore", "at most 0.2");
    reporter.printRatio("  the same on the first turn after a piece changed / loading them",
                        "BM_InstructionsAfterAChange", "BM_LoadClosetFromStore", "at most 0.2");
    reporter.printRatio("instructions + summary / loading the pieces, 100,000 pieces",
                        "BM_InstructionsWithLargeClosetSummary", "BM_LoadLargeClosetFromStore",
                        "at most 0.2");
    reporter.printRatio("  the same on the first turn after a piece changed / loading them",
                        "BM_InstructionsAfterAChangeLarge", "BM_LoadLargeClosetFromStore", "at most 0.2");
    reporter.printRatio("instructions + summary: 100,000 pieces / 10,000",
                        "BM_InstructionsWithLargeClosetSummary", "BM_InstructionsWithClosetSummary");
    reporter.printRatio("  the same after a piece changed: 100,000 pieces / 10,000",
                        "BM_InstructionsAfterAChangeLarge", "BM_InstructionsAfterAChange");
    reporter.printRatio("loading the pieces: 100,000 / 10,000", "BM_LoadLargeClosetFromStore",
                        "BM_LoadClosetFromStore");
    reporter.printRatio("a 200 KB answer: whole local turn / client stream read", "BM_LocalTurnLongAnswer",
                        "BM_ClientStreamLongAnswer", "at most 1.3");
    reporter.printRatio("find_garments' search of 10,000 pieces / substring scan of names",
                        "BM_FindGarmentsSearch", "BM_NameSubstringScan", "at most 3");
    reporter.printRatio("  the whole call, its card stored and saved / the same scan", "BM_FindGarmentsTool",
                        "BM_NameSubstringScan");
    printFindPauses();
    return 0;
}
