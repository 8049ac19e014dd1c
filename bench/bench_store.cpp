// The store and the photo store on their hot paths. Prints, from one run:
// - how long opening and loading a large closet takes;
// - a one-piece save in a large store against the same in a small one (near
//   1 when a save's cost does not grow with the store), with the closet
//   lists following the change as the pages read them after a save (the
//   page's own update is in bench_shell's change line);
// - storing a 12-megapixel photo against merely decoding it at full size
//   (below 1 when the store decodes straight to the bounded size).
#include "model/imagestore.h"
#include "model/storecontext.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int LargePieces = 10000;
constexpr int LargeMessages = 2000;
constexpr int SmallPieces = 100;

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

GarmentPtr makePiece(int i)
{
    return std::make_shared<Garment>(
        QStringLiteral("Piece %1").arg(i), QStringLiteral("Cotton"), QStringLiteral("Brand"),
        GarmentCategory(i % 4), QStringList{QStringLiteral("#6f8a4e"), QStringLiteral("#e7dcc6")},
        QStringList{QStringLiteral("spring")}, QStringList{QStringLiteral("work"), QStringLiteral("weekend")},
        i % 3 ? std::optional<double>(i * 1.5) : std::nullopt, QDateTime::currentDateTimeUtc(),
        QStringLiteral("ready"), QStringLiteral("Some notes about the piece."),
        QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E.jpg"));
}

// A store file with the given numbers of pieces and messages, made once.
QString storeWith(int pieces, int messages)
{
    static std::map<std::pair<int, int>, QString> made;
    auto it = made.find({pieces, messages});
    if (it != made.end())
        return it->second;
    const QString path = scratch().filePath(QStringLiteral("store-%1-%2.store").arg(pieces).arg(messages));
    auto store = StoreContext::open(path);
    for (int i = 0; i < pieces; ++i)
        store->insert(makePiece(i));
    for (int i = 0; i < messages; ++i) {
        auto m = std::make_shared<ChatMessage>(
            i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
            QStringLiteral("A message of moderate length about outfits. ").repeated(4), QStringList{},
            QStringList{});
        m->setCardsData(QByteArray("[{\"note\":{\"id\":\"x\",\"text\":\"") + QByteArray(600, 'a') + "\"}}]");
        store->insert(m);
    }
    if (!store->save())
        std::fprintf(stderr, "could not build the bench store: %s\n", qPrintable(store->lastError()));
    made.emplace(std::make_pair(pieces, messages), path);
    return path;
}

void BM_OpenAndLoadLargeStore(benchmark::State &state)
{
    const QString path = storeWith(LargePieces, LargeMessages);
    for (auto _ : state) {
        auto store = StoreContext::open(path);
        benchmark::DoNotOptimize(store->garments().size() + store->chatMessages().size());
    }
}
BENCHMARK(BM_OpenAndLoadLargeStore)->Unit(benchmark::kMillisecond);

void saveOneChange(benchmark::State &state, int pieces, int messages)
{
    auto store = StoreContext::open(storeWith(pieces, messages));
    const GarmentPtr piece = store->garments().at(pieces / 2);
    int n = 0;
    for (auto _ : state) {
        piece->setName(QStringLiteral("Renamed %1").arg(++n));
        if (!store->save())
            state.SkipWithError("save failed");
        benchmark::DoNotOptimize(store->closetLists().closetPieces.size());
    }
}

void BM_SaveOnePieceInLargeStore(benchmark::State &state)
{
    saveOneChange(state, LargePieces, LargeMessages);
}
BENCHMARK(BM_SaveOnePieceInLargeStore)->Unit(benchmark::kMicrosecond);

void BM_SaveOnePieceInSmallStore(benchmark::State &state)
{
    saveOneChange(state, SmallPieces, 0);
}
BENCHMARK(BM_SaveOnePieceInSmallStore)->Unit(benchmark::kMicrosecond);

// A 4000 x 3000 photo with enough detail that JPEG has real work to do.
const QByteArray &twelveMegapixelJpeg()
{
    static const QByteArray bytes = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QRandomGenerator rng(7);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x / 8) % 256, (y / 6) % 256, int(rng.bounded(64)) + ((x + y) / 32) % 192);
        }
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(image);
        return out;
    }();
    return bytes;
}

void BM_SaveTwelveMegapixelPhoto(benchmark::State &state)
{
    const QByteArray &jpeg = twelveMegapixelJpeg();
    const ImageStore store(scratch().filePath(QStringLiteral("images")));
    for (auto _ : state) {
        const QString name = store.saveData(jpeg);
        state.PauseTiming();
        store.remove(name);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveTwelveMegapixelPhoto)->Unit(benchmark::kMillisecond);

void BM_DecodeTwelveMegapixelPhotoFull(benchmark::State &state)
{
    const QByteArray &jpeg = twelveMegapixelJpeg();
    for (auto _ : state) {
        QImage image = QImage::fromData(jpeg, "jpeg");
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_DecodeTwelveMegapixelPhotoFull)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration (in ns) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                times[run.benchmark_name()] = run.real_accumulated_time * 1e9 / double(run.iterations);
                cpuTimes[run.benchmark_name()] = run.cpu_accumulated_time * 1e9 / double(run.iterations);
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto lookup = [](const std::map<std::string, double> &m, const char *name) {
        auto it = m.find(name);
        return it == m.end() ? 0.0 : it->second;
    };
    auto time = [&](const char *name) { return lookup(reporter.times, name); };
    auto cpu = [&](const char *name) { return lookup(reporter.cpuTimes, name); };
    // Wall-clock ratios include the disk's flush at each commit; the CPU
    // ratio shows the store's own work.
    auto ratio = [&](const char *label, const char *a, const char *b) {
        if (time(a) > 0 && time(b) > 0)
            std::printf("%-62s %6.2f (CPU %.2f)\n", label, time(a) / time(b), cpu(a) / cpu(b));
    };
    std::printf("\n");
    if (time("BM_OpenAndLoadLargeStore") > 0)
        std::printf("%-62s %6.1f ms\n", "open and load 10,000 pieces + 2,000 messages",
                    time("BM_OpenAndLoadLargeStore") / 1e6);
    ratio("save one piece + lists: 10,000-piece store / 100-piece store", "BM_SaveOnePieceInLargeStore",
          "BM_SaveOnePieceInSmallStore");
    ratio("12 MP photo: store (bounded decode + encode) / full decode", "BM_SaveTwelveMegapixelPhoto",
          "BM_DecodeTwelveMegapixelPhotoFull");
    return 0;
}
