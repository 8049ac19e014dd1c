// The chat's system text on a large closet. Prints, from one run:
// - building a turn's instructions with the closet summary for a store of
//   10,000 pieces, against loading those pieces from the store file (the
//   summary should cost a small fraction of the load: at most 0.2).
#include "chat/chatengine.h"
#include "chat/chattools.h"
#include "memorysecretstore.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "scriptedondeviceengine.h"
#include "stylist/stylistservice.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int ClosetPieces = 10000;

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// A closet with the variety of a real one: a few hundred brands, a few dozen
// tags, colours from the palette and from photos.
QString closetStore()
{
    static const QString path = [] {
        const QString file = scratch().filePath(QStringLiteral("closet.store"));
        auto store = StoreContext::open(file);
        QRandomGenerator rng(11);
        const QStringList swatches{"#6f8a4e", "#aec088", "#efc46f", "#e8a88b",
                                   "#6a8bab", "#e8dbbf", "#2a2620"};
        const QDateTime start = QDateTime::currentDateTimeUtc().addYears(-5);
        for (int i = 0; i < ClosetPieces; ++i) {
            const QString main =
                i % 3 ? swatches[i % swatches.size()]
                      : QStringLiteral("#%1").arg(rng.bounded(0x1000000), 6, 16, QLatin1Char('0'));
            QStringList tags;
            for (int t = 0; t < 3; ++t)
                tags.append(QStringLiteral("tag%1").arg(rng.bounded(40)));
            auto piece = std::make_shared<Garment>(
                QStringLiteral("Piece %1").arg(i), QStringLiteral("Cotton"),
                i % 5 ? QStringLiteral("Brand %1").arg(rng.bounded(300)) : QString(), GarmentCategory(i % 4),
                QStringList{main, QStringLiteral("#e7dcc6")}, QStringList{QStringLiteral("Spring")}, tags,
                i % 3 ? std::optional<double>(i * 1.5) : std::nullopt, start.addSecs(i * 3600LL),
                i % 50 ? QStringLiteral("ready") : QStringLiteral("review"), QStringLiteral("Some notes."),
                QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E.jpg"));
            store->insert(piece);
        }
        if (!store->save())
            std::fprintf(stderr, "could not build the bench store: %s\n", qPrintable(store->lastError()));
        return file;
    }();
    return path;
}

void BM_LoadClosetFromStore(benchmark::State &state)
{
    const QString path = closetStore();
    for (auto _ : state) {
        auto store = StoreContext::open(path);
        benchmark::DoNotOptimize(store->garments().size());
    }
}
BENCHMARK(BM_LoadClosetFromStore)->Unit(benchmark::kMillisecond);

void BM_InstructionsWithClosetSummary(benchmark::State &state)
{
    auto store = StoreContext::open(closetStore());
    ModelSettings settings(
        std::make_unique<QSettings>(scratch().filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    StylistService stylist(settings, std::make_shared<ScriptedOnDeviceEngine>());
    ChatEngine engine(*store, settings, stylist);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.instructions().size());
}
BENCHMARK(BM_InstructionsWithClosetSummary)->Unit(benchmark::kMillisecond);

// find_garments as the model calls it: the closet newest first, the query
// matched against each piece's search text, the tiles card stored and the
// answer written. The card list is emptied between calls so it does not grow.
void BM_FindGarmentsTool(benchmark::State &state)
{
    auto store = StoreContext::open(closetStore());
    ModelSettings settings(
        std::make_unique<QSettings>(scratch().filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    StylistService stylist(settings, std::make_shared<ScriptedOnDeviceEngine>());
    ChatEngine engine(*store, settings, stylist);
    auto turn =
        std::make_shared<ChatMessage>(QStringLiteral("assistant"), QString(), QStringList(), QStringList());
    store->insert(turn);
    store->save();
    engine.reload();
    engine.setCurrentAssistant(turn);
    ChatTools tools(engine);
    const QJsonObject arguments{{QStringLiteral("query"), QStringLiteral("piece 12")}};
    for (auto _ : state) {
        std::optional<QString> text = tools.runImmediateTool(QStringLiteral("find_garments"), arguments);
        benchmark::DoNotOptimize(text);
        state.PauseTiming();
        turn->setCardsData(QByteArrayLiteral("[]"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FindGarmentsTool)->Unit(benchmark::kMillisecond);

// The search of find_garments alone: the closet newest first, the query
// matched and the answer's lines, without storing the tiles card.
void BM_FindGarmentsSearch(benchmark::State &state)
{
    auto store = StoreContext::open(closetStore());
    ModelSettings settings(
        std::make_unique<QSettings>(scratch().filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    StylistService stylist(settings, std::make_shared<ScriptedOnDeviceEngine>());
    ChatEngine engine(*store, settings, stylist);
    const QJsonObject arguments{{QStringLiteral("query"), QStringLiteral("piece 12")}};
    for (auto _ : state) {
        const QList<GarmentPtr> matches = findMatches(engine.allGarments(), arguments);
        QStringList lines;
        for (const GarmentPtr &piece : matches.mid(0, 12))
            lines.append(findLine(*piece));
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_FindGarmentsSearch)->Unit(benchmark::kMillisecond);

// The same closet's names scanned for the same text, and nothing else.
void BM_NameSubstringScan(benchmark::State &state)
{
    auto store = StoreContext::open(closetStore());
    const QString query = QStringLiteral("piece 12");
    for (auto _ : state) {
        int found = 0;
        for (const GarmentPtr &piece : store->garments())
            found += piece->name().contains(query, Qt::CaseInsensitive);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_NameSubstringScan)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] = run.real_accumulated_time * 1e9 / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double load = reporter.times["BM_LoadClosetFromStore"];
    const double summary = reporter.times["BM_InstructionsWithClosetSummary"];
    if (load > 0 && summary > 0)
        std::printf("\n%-62s %6.3f (goal <= 0.2)\n", "instructions + summary of 10,000 pieces / loading them",
                    summary / load);
    const double tool = reporter.times["BM_FindGarmentsTool"];
    const double search = reporter.times["BM_FindGarmentsSearch"];
    const double scan = reporter.times["BM_NameSubstringScan"];
    if (search > 0 && scan > 0)
        std::printf("%-62s %6.3f (goal <= 3)\n",
                    "find_garments' search of 10,000 pieces / substring scan of names", search / scan);
    if (tool > 0 && scan > 0)
        std::printf("%-62s %6.3f\n", "  the whole call, its card stored and saved / the same scan",
                    tool / scan);
    return 0;
}
