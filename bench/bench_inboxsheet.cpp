// The photo inbox sheet with fifty photos. Prints, from one run, dropping 50
// phone-sized photos on the sheet in the window until every one is a draft
// waiting in review (the model not ready, so each is only scanned) against
// what each photo costs at the least: storing its bounded copy and reading
// that copy with the photo reader, one photo after the other. The goal is
// at most 1.5: the drafts, the saves and the rows cost little beside that.
#include "app/apppages.h"
#include "benchsupport.h"
#include "memorysecretstore.h"
#include "model/imagestore.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "readers/imageclassifier.h"
#include "readers/photoinbox.h"
#include "readers/photoreader.h"
#include "stylist/ondeviceengine.h"
#include "stylist/stylistservice.h"
#include "views/closet/draftrow.h"
#include "views/closet/inboxview.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

using benchsupport::scratch;

namespace {

constexpr int BatchSize = 50;
// Fifty photo files (copies of a few).
const QStringList &batchFiles()
{
    static const QStringList files = [] {
        QStringList originals;
        for (int i = 0; i < 5; ++i) {
            const QString p = scratch().filePath(QStringLiteral("original-%1.jpg").arg(i));
            QImageWriter writer(p, "jpeg");
            writer.setQuality(90);
            writer.write(benchsupport::detailedPhoto(i, QSize(4032, 3024)));
            originals.append(p);
        }
        QStringList list;
        for (int i = 0; i < BatchSize; ++i) {
            const QString p = scratch().filePath(QStringLiteral("photo-%1.jpg").arg(i));
            QFile::copy(originals.at(i % originals.size()), p);
            list.append(p);
        }
        return list;
    }();
    return files;
}

// The window's content on its own store with the inbox sheet open; the model
// is not ready.
struct SheetBench
{
    SheetBench()
        : settings(std::make_unique<QSettings>(scratch().filePath(QStringLiteral("settings.ini")),
                                               QSettings::IniFormat),
                   std::make_shared<MemorySecretStore>()),
          stylist((settings.setBackend(StylistBackend::Apple), settings), OnDeviceEngine::systemDefault()),
          store(StoreContext::open(scratch().filePath(QStringLiteral("sheet.store"))))
    {
        ImageClassifier::setModelDirectory(scratch().filePath(QStringLiteral("no-model")));
        content = std::make_unique<ContentView>(AppPages::instance(), store.get(), nullptr, &stylist);
        content->resize(1280, 800);
        content->show();
        // With no window or no store the sheet stays null and the benchmark says so.
        if (!QTest::qWaitForWindowExposed(content.get()) ||
            !QTest::qWaitFor([&] { return content->inbox()->context() != nullptr; }, 5000))
            return;
        content->showInbox();
        sheet = qobject_cast<InboxView *>(content->sheet());
    }
    ~SheetBench()
    {
        content.reset();
        store.reset();
    }
    bool allInReview() const
    {
        const QList<GarmentPtr> drafts = content->inboxDrafts();
        if (drafts.size() != BatchSize || content->inbox()->isWorking() || content->inbox()->loading() != 0)
            return false;
        for (const GarmentPtr &d : drafts)
            if (d->statusRaw() != QLatin1String("review"))
                return false;
        return sheet->rows().size() == BatchSize;
    }
    void clear()
    {
        for (const GarmentPtr &draft : store->garments())
            content->inbox()->discard(draft);
        QCoreApplication::processEvents();
    }

    ModelSettings settings;
    StylistService stylist;
    std::unique_ptr<StoreContext> store;
    std::unique_ptr<ContentView> content;
    InboxView *sheet = nullptr;
};

// Made on first use and dropped in main, while the application still lives.
std::unique_ptr<SheetBench> g_sheetBench;

SheetBench &sheetBench()
{
    if (!g_sheetBench)
        g_sheetBench = std::make_unique<SheetBench>();
    return *g_sheetBench;
}

void BM_SheetDropFiftyUntilReview(benchmark::State &state)
{
    SheetBench &bench = sheetBench();
    if (!bench.sheet) {
        state.SkipWithError("the inbox sheet did not open");
        return;
    }
    QList<QUrl> urls;
    for (const QString &file : batchFiles())
        urls.append(QUrl::fromLocalFile(file));
    for (auto _ : state) {
        bench.sheet->dropFiles(urls);
        if (!QTest::qWaitFor([&] { return bench.allInReview(); }, 600'000))
            state.SkipWithError("not every photo became a draft in review");
        state.PauseTiming();
        bench.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SheetDropFiftyUntilReview)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same fifty photos through the inbox alone, with no window: what the
// sheet and the window add is the difference.
void BM_InboxAloneFiftyUntilReview(benchmark::State &state)
{
    ModelSettings settings(
        std::make_unique<QSettings>(scratch().filePath(QStringLiteral("alone.ini")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    settings.setBackend(StylistBackend::Apple);
    StylistService stylist(settings, OnDeviceEngine::systemDefault());
    auto store = StoreContext::open(scratch().filePath(QStringLiteral("alone.store")));
    PhotoInbox inbox(&stylist, ImageStore(scratch().filePath(QStringLiteral("alone-images"))));
    inbox.attach(store.get());
    ImageClassifier::setModelDirectory(scratch().filePath(QStringLiteral("no-model")));
    auto allInReview = [&] {
        const QList<GarmentPtr> drafts = store->garments();
        if (drafts.size() != BatchSize || inbox.isWorking() || inbox.loading() != 0)
            return false;
        for (const GarmentPtr &d : drafts)
            if (d->statusRaw() != QLatin1String("review"))
                return false;
        return true;
    };
    for (auto _ : state) {
        auto importing = inbox.importFiles(batchFiles());
        if (!QTest::qWaitFor(allInReview, 600'000))
            state.SkipWithError("not every photo became a draft in review");
        state.PauseTiming();
        for (const GarmentPtr &draft : store->garments())
            inbox.discard(draft);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InboxAloneFiftyUntilReview)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The yardstick: each photo stored as the inbox stores it (decoded to the
// bounded size and written as a JPEG) and that stored copy read by the photo
// reader, which is what the inbox scans. The originals are never read whole.
void BM_StoreAndReadFifty(benchmark::State &state)
{
    ImageClassifier::setModelDirectory(scratch().filePath(QStringLiteral("no-model")));
    const ImageStore images(scratch().filePath(QStringLiteral("yardstick-images")));
    const QStringList &files = batchFiles();
    QStringList stored;
    for (auto _ : state) {
        for (const QString &file : files) {
            const QString name = images.saveFile(file);
            const PhotoScan scan = PhotoReader::read(images.pathFor(name).value_or(QString()));
            benchmark::DoNotOptimize(scan.colours.size());
            stored.append(name);
        }
        state.PauseTiming();
        for (const QString &name : std::as_const(stored))
            images.remove(name);
        stored.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreAndReadFifty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Stores one piece whose name, material, brand and second tag are 30,000
// CJK characters (`longTexts`) or a few words, and its notes too when
// `longNotes`; nullptr if it was not stored.
GarmentPtr storeOnePiece(StoreContext *store, bool longTexts, const QString &status, bool longNotes)
{
    QString text = QStringLiteral("Organic cotton");
    if (longTexts) {
        text.clear();
        for (int i = 0; i < 30000; ++i)
            text += QChar(0x7F8A + i % 7);
    }
    auto piece = std::make_shared<Garment>(
        longTexts ? text : QStringLiteral("Striped tee"), text, text, GarmentCategory::Tops,
        QStringList{"#6f8a4e"}, QStringList{}, QStringList{QStringLiteral("cozy"), text}, std::nullopt,
        QDateTime::currentDateTimeUtc(), status, longTexts && longNotes ? text : QString());
    if (!store || !store->insert(piece) || !store->save())
        return nullptr;
    return piece;
}

// A window at 1400 x 900 over a store of that one piece, with the on-device
// model chosen; `piece` is nullptr, and there is no window, if it was not
// stored.
struct WindowOverOnePiece
{
    WindowOverOnePiece(const QString &stem, bool longTexts, const QString &status, bool longNotes = false)
        : store(StoreContext::open(scratch().filePath(stem + QStringLiteral(".store")))),
          piece(storeOnePiece(store.get(), longTexts, status, longNotes)),
          settings(std::make_unique<QSettings>(scratch().filePath(stem + QStringLiteral(".ini")),
                                               QSettings::IniFormat),
                   std::make_shared<MemorySecretStore>()),
          stylist(
              [this]() -> ModelSettings & {
                  settings.setBackend(StylistBackend::Apple);
                  return settings;
              }(),
              OnDeviceEngine::systemDefault())
    {
        if (!piece)
            return;
        content.emplace(AppPages::instance(), store.get(), nullptr, &stylist);
        content->resize(1400, 900);
        content->show();
    }

    std::unique_ptr<StoreContext> store;
    GarmentPtr piece;
    ModelSettings settings;
    StylistService stylist;
    std::optional<ContentView> content; // once the piece is stored
};

// Opening the sheet over one draft whose name, material, brand, tag and
// notes are 30,000 CJK characters (arg 1) or a few words (arg 0), and its
// edit sheet from the draft's Check button, each drawn once: the texts are
// laid out only as far as they show (the name, brand and notes fields hold
// them cut until they are worked), so the long ones should cost about what
// the short ones do, and opening stay under the 100 ms a pause may take.
void BM_SheetOpensOverLongTexts(benchmark::State &state)
{
    const bool longTexts = state.range(0) == 1;
    WindowOverOnePiece window(longTexts ? QStringLiteral("long") : QStringLiteral("short"), longTexts,
                              QStringLiteral("review"), true);
    if (!window.piece) {
        state.SkipWithError("the draft was not stored");
        return;
    }
    ContentView &content = *window.content;
    const GarmentPtr &draft = window.piece;
    if (!QTest::qWaitForWindowExposed(&content) ||
        !QTest::qWaitFor([&] { return content.inbox()->context() != nullptr; }, 5000)) {
        state.SkipWithError("the window did not open");
        return;
    }
    for (auto _ : state) {
        content.showInbox();
        auto *sheet = qobject_cast<InboxView *>(content.sheet());
        if (!sheet) {
            state.SkipWithError("the inbox sheet did not open");
            break;
        }
        sheet->grab();
        DraftRow *row = sheet->rowFor(draft->id());
        auto *check = row ? row->findChild<QAbstractButton *>(QStringLiteral("draftCheck")) : nullptr;
        if (!check) {
            state.SkipWithError("the draft has no Check button");
            break;
        }
        check->click();
        if (QWidget *editor = sheet->editor())
            editor->grab();
        state.PauseTiming();
        if (sheet->editor())
            sheet->editor()->reject();
        QCoreApplication::processEvents();
        sheet->reject();
        if (!QTest::qWaitFor([&] { return content.sheet() == nullptr; }, 5000))
            state.SkipWithError("the inbox sheet did not close");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SheetOpensOverLongTexts)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// The same texts on a stored piece of the closet: its page pushed and drawn,
// then its edit sheet opened from Edit and drawn, as in the inbox above.
void BM_PiecePageOpensOverLongTexts(benchmark::State &state)
{
    const bool longTexts = state.range(0) == 1;
    WindowOverOnePiece window(longTexts ? QStringLiteral("long-piece") : QStringLiteral("short-piece"),
                              longTexts, QStringLiteral("ready"));
    if (!window.piece) {
        state.SkipWithError("the piece was not stored");
        return;
    }
    ContentView &content = *window.content;
    const GarmentPtr &piece = window.piece;
    if (!QTest::qWaitForWindowExposed(&content)) {
        state.SkipWithError("the window did not open");
        return;
    }
    for (auto _ : state) {
        content.navigator()->push(Route::garment(piece->id()));
        QCoreApplication::sendPostedEvents();
        content.grab();
        QAbstractButton *edit = nullptr;
        for (auto *button : content.findChildren<QAbstractButton *>(QStringLiteral("editButton")))
            if (button->isVisible())
                edit = button;
        if (!edit) {
            state.SkipWithError("the piece page has no Edit button");
            break;
        }
        edit->click();
        QDialog *sheet = content.sheet();
        if (!sheet) {
            state.SkipWithError("the edit sheet did not open");
            break;
        }
        sheet->grab();
        state.PauseTiming();
        sheet->reject();
        if (!QTest::qWaitFor([&] { return content.sheet() == nullptr; }, 5000))
            state.SkipWithError("the edit sheet did not close");
        content.navigator()->pop();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PiecePageOpensOverLongTexts)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// Keeps each benchmark's time per iteration (in ns) for the ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
                const double ns = run.real_accumulated_time * 1e9 / double(run.iterations);
                times[run.benchmark_name().substr(0, run.benchmark_name().find('/'))] = ns;
                // With its argument too, for the benchmarks run at several.
                times[run.benchmark_name().substr(
                    0, run.benchmark_name().find('/', run.benchmark_name().find('/') + 1))] = ns;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    Theme::setReducedMotion(true);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_sheetBench.reset();

    auto time = [&](const char *name) {
        auto it = reporter.times.find(name);
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    if (time("BM_SheetDropFiftyUntilReview") > 0 && time("BM_StoreAndReadFifty") > 0)
        std::printf("\n%-66s %6.2f\n",
                    "inbox sheet: 50 photos dropped until in review / stored and read (goal: at most 1.5)",
                    time("BM_SheetDropFiftyUntilReview") / time("BM_StoreAndReadFifty"));
    if (time("BM_InboxAloneFiftyUntilReview") > 0 && time("BM_StoreAndReadFifty") > 0)
        std::printf("%-66s %6.2f\n", "inbox alone, no window: 50 photos until in review / stored and read",
                    time("BM_InboxAloneFiftyUntilReview") / time("BM_StoreAndReadFifty"));
    if (time("BM_SheetOpensOverLongTexts/0") > 0) {
        const double shortMs = time("BM_SheetOpensOverLongTexts/0") / 1e6;
        const double longMs = time("BM_SheetOpensOverLongTexts/1") / 1e6;
        std::printf("%-66s %6.2f\n", "inbox and edit sheet opened over 30,000-CJK texts / over short ones",
                    longMs / shortMs);
        std::printf("%-66s %6.1f\n", "  the same, milliseconds over 30,000-CJK texts (goal: under 100)",
                    longMs);
    }
    if (time("BM_PiecePageOpensOverLongTexts/0") > 0) {
        const double shortMs = time("BM_PiecePageOpensOverLongTexts/0") / 1e6;
        const double longMs = time("BM_PiecePageOpensOverLongTexts/1") / 1e6;
        std::printf("%-66s %6.2f\n", "piece page and edit sheet over 30,000-CJK texts / over short ones",
                    longMs / shortMs);
        std::printf("%-66s %6.1f\n", "  the same, milliseconds over 30,000-CJK texts (goal: under 100)",
                    longMs);
    }
    return 0;
}
