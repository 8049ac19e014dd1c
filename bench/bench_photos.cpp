// The photo reader and the photo inbox on their hot paths. Prints, from one
// run:
// - reading a 12-megapixel photo against decoding the same file at an eighth
//   of its size (near 1 when the reader decodes small and its own work is
//   cheap; the goal is at most 1.5) and against a full-size decode;
// - the same read with a (tiny) classifier installed;
// - importing 50 photos into the inbox at once against the sum of 50 single
//   imports (well below 1 when the photo copies use every core).
#include "awaittask.h"
#include "benchsupport.h"
#include "memorysecretstore.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "readers/imageclassifier.h"
#include "readers/photoinbox.h"
#include "readers/photoreader.h"
#include "stylist/ondeviceengine.h"
#include "stylist/stylistservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

using benchsupport::scratch;

const QString &twelveMegapixelFile()
{
    static const QString path = [] {
        const QString p = scratch().filePath(QStringLiteral("photo-12mp.jpg"));
        QImageWriter writer(p, "jpeg");
        writer.setQuality(90);
        writer.write(benchsupport::detailedPhoto(7, QSize(4000, 3000)));
        return p;
    }();
    return path;
}

// An empty model folder, or one with a tiny classifier made by the tests'
// generator (Debian's python3-onnx); empty text when it cannot be made.
QString modelFolder(bool withModel)
{
    const QString dir = scratch().filePath(withModel ? QStringLiteral("model") : QStringLiteral("no-model"));
    QDir().mkpath(dir);
    if (!withModel)
        return dir;
    static bool made = [&] {
        const QString script = QFileInfo(QStringLiteral(__FILE__))
                                   .dir()
                                   .filePath(QStringLiteral("../tests/data/make_classifier.py"));
        const QString spec = scratch().filePath(QStringLiteral("spec.json"));
        QFile f(spec);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(R"({"labels":["jersey","jean","cardigan","trench_coat"],)"
                R"("weights":[[1,0,0,0],[0,1,0,0],[0,0,1,0]],"bias":[0,0,0,0],"softmax":true})");
        f.close();
        return QProcess::execute(QStringLiteral("/usr/bin/python3"), {script, spec, dir}) == 0;
    }();
    return made ? dir : QString();
}

void readPhoto(benchmark::State &state, bool withModel)
{
    const QString dir = modelFolder(withModel);
    if (dir.isEmpty()) {
        state.SkipWithError("could not make the test classifier");
        return;
    }
    ImageClassifier::setModelDirectory(dir);
    const QString &path = twelveMegapixelFile();
    for (auto _ : state) {
        const PhotoScan scan = PhotoReader::read(path);
        benchmark::DoNotOptimize(scan.colours.size());
    }
}

void BM_PhotoReaderRead(benchmark::State &state)
{
    readPhoto(state, false);
}
BENCHMARK(BM_PhotoReaderRead)->Unit(benchmark::kMillisecond);

void BM_PhotoReaderReadWithClassifier(benchmark::State &state)
{
    readPhoto(state, true);
}
BENCHMARK(BM_PhotoReaderReadWithClassifier)->Unit(benchmark::kMillisecond);

void BM_DecodeEighth(benchmark::State &state)
{
    const QString &path = twelveMegapixelFile();
    for (auto _ : state) {
        QImageReader reader(path);
        reader.setScaledSize(QSize(500, 375));
        QImage image = reader.read();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_DecodeEighth)->Unit(benchmark::kMillisecond);

void BM_DecodeFull(benchmark::State &state)
{
    const QString &path = twelveMegapixelFile();
    for (auto _ : state) {
        QImageReader reader(path);
        QImage image = reader.read();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_DecodeFull)->Unit(benchmark::kMillisecond);

constexpr int BatchSize = 50;

// Fifty 12-megapixel photo files (copies of one).
const QStringList &batchFiles()
{
    static const QStringList files = [] {
        QStringList list;
        for (int i = 0; i < BatchSize; ++i) {
            const QString p = scratch().filePath(QStringLiteral("batch-%1.jpg").arg(i));
            QFile::copy(twelveMegapixelFile(), p);
            list.append(p);
        }
        return list;
    }();
    return files;
}

// An inbox on its own store, with a model that is not ready (the drafts are
// only scanned).
struct InboxBench
{
    InboxBench()
        : settings(std::make_unique<QSettings>(scratch().filePath(QStringLiteral("settings.ini")),
                                               QSettings::IniFormat),
                   std::make_shared<MemorySecretStore>()),
          stylist((settings.setBackend(StylistBackend::Apple), settings), OnDeviceEngine::systemDefault()),
          store(StoreContext::open(scratch().filePath(QStringLiteral("inbox.store")))),
          inbox(&stylist, ImageStore(scratch().filePath(QStringLiteral("images"))))
    {
        ImageClassifier::setModelDirectory(modelFolder(false));
        inbox.attach(store.get());
    }
    // Waits for the reading of the drafts, then removes them and their photos.
    void clear()
    {
        if (!QTest::qWaitFor([&] { return !inbox.isWorking(); }, 120'000))
            std::fprintf(stderr, "the inbox is still reading\n");
        for (const GarmentPtr &draft : store->garments())
            inbox.discard(draft);
    }

    ModelSettings settings;
    StylistService stylist;
    std::unique_ptr<StoreContext> store;
    PhotoInbox inbox;
};

InboxBench &inboxBench()
{
    static InboxBench bench;
    return bench;
}

void BM_InboxImportOne(benchmark::State &state)
{
    InboxBench &bench = inboxBench();
    const QStringList &files = batchFiles();
    int i = 0;
    for (auto _ : state) {
        testsupport::awaitTask(bench.inbox.importFiles({files.at(i++ % BatchSize)}), 120'000);
        state.PauseTiming();
        bench.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InboxImportOne)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_InboxImportFifty(benchmark::State &state)
{
    InboxBench &bench = inboxBench();
    const QStringList &files = batchFiles();
    for (auto _ : state) {
        testsupport::awaitTask(bench.inbox.importFiles(files), 600'000);
        state.PauseTiming();
        if (bench.store->garments().size() != BatchSize)
            state.SkipWithError("not every photo became a draft");
        bench.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InboxImportFifty)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchsupport::RatioReporter reporter;
    benchsupport::runBenchmarks(argc, argv, reporter);

    std::printf("\n");
    reporter.printRatio("12 MP read / decode at 1/8", "BM_PhotoReaderRead", "BM_DecodeEighth", "at most 1.5");
    reporter.printRatio("12 MP read / full decode", "BM_PhotoReaderRead", "BM_DecodeFull");
    reporter.printRatio("12 MP read with a classifier / decode at 1/8", "BM_PhotoReaderReadWithClassifier",
                        "BM_DecodeEighth");
    const auto time = [&reporter](const char *name) { return reporter.time(name); };
    if (time("BM_InboxImportFifty") > 0 && time("BM_InboxImportOne") > 0)
        std::printf("%-72s %7.3f\n", "inbox: import of 50 photos / 50 single imports",
                    time("BM_InboxImportFifty") / (BatchSize * time("BM_InboxImportOne")));
    return 0;
}
