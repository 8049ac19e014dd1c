// The window's first frame. Prints, from one run, the time from making the
// main window on an open store to its first painted frame, for a store of
// 10,000 pieces against an empty store (target: at most 1.5). Opening and
// loading the store itself is measured by bench_store; here the store is
// open already, so the ratio shows what the window adds per piece.
#include "app/mainwindow.h"
#include "memorysecretstore.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "scriptedondeviceengine.h"
#include "stylist/stylistservice.h"

#include <QApplication>
#include <QPixmap>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int LargePieces = 10000;

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

GarmentPtr makePiece(int i)
{
    // One in fifty waits in the photo inbox, so both lists have work.
    return std::make_shared<Garment>(
        QStringLiteral("Piece %1").arg(i), QStringLiteral("Cotton"), QStringLiteral("Brand %1").arg(i % 40),
        GarmentCategory(i % 4), QStringList{QStringLiteral("#6f8a4e"), QStringLiteral("#e7dcc6")},
        QStringList{QStringLiteral("spring")}, QStringList{QStringLiteral("work")}, std::nullopt,
        QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(i) * 97 % 500000),
        i % 50 ? QStringLiteral("ready") : QStringLiteral("review"), QString());
}

std::unique_ptr<StoreContext> openStore(int pieces)
{
    const QString path = scratch().filePath(QStringLiteral("shell-%1.store").arg(pieces));
    auto store = StoreContext::open(path);
    if (store->garments().isEmpty() && pieces > 0) {
        for (int i = 0; i < pieces; ++i)
            store->insert(makePiece(i));
        if (!store->save())
            std::fprintf(stderr, "could not build the bench store: %s\n", qPrintable(store->lastError()));
    }
    return store;
}

struct Services
{
    ModelSettings settings{
        std::make_unique<QSettings>(scratch().filePath(QStringLiteral("bench.conf")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>()};
    std::shared_ptr<ScriptedOnDeviceEngine> engine = std::make_shared<ScriptedOnDeviceEngine>();
    std::unique_ptr<StylistService> stylist;
    Services()
    {
        settings.setBackend(StylistBackend::Apple);
        stylist = std::make_unique<StylistService>(settings, engine);
    }
};

void firstFrame(benchmark::State &state, int pieces)
{
    auto store = openStore(pieces);
    Services services;
    for (auto _ : state) {
        auto window =
            std::make_unique<MainWindow>(store.get(), services.settings, nullptr, services.stylist.get());
        window->show();
        // The first frame: the whole window rendered once.
        QPixmap frame = window->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        // Closing and tearing the window down is no part of its first frame.
        state.PauseTiming();
        window->close();
        QApplication::processEvents();
        window.reset();
        frame = QPixmap();
        state.ResumeTiming();
    }
}

void BM_FirstFrameEmptyStore(benchmark::State &state)
{
    firstFrame(state, 0);
}
BENCHMARK(BM_FirstFrameEmptyStore)->Unit(benchmark::kMillisecond);

void BM_FirstFrameLargeStore(benchmark::State &state)
{
    firstFrame(state, LargePieces);
}
BENCHMARK(BM_FirstFrameLargeStore)->Unit(benchmark::kMillisecond);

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
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double large = reporter.times["BM_FirstFrameLargeStore"];
    const double empty = reporter.times["BM_FirstFrameEmptyStore"];
    if (large > 0 && empty > 0)
        std::printf("\n%-62s %6.2f (target <= 1.5)\n", "first frame: 10,000-piece store / empty store",
                    large / empty);
    return 0;
}
