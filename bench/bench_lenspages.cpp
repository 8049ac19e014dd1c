// The lens pages on a closet of 10,000 pieces. Prints, from one run:
// - a scope chip toggled on the lens page (the scope, its lines, the chips
//   and the run gate worked out again) against loading the pieces from the
//   store file (goal: at most 0.1);
// - opening the lens list (made, laid out and painted once) with 10,000
//   pieces and 500 stored runs against opening it on an empty store (goal:
//   at most 1.5);
// - one keystroke in the piece picker's search over 10,000 pieces (the
//   tiles filtered and handed to the grid) against loading the pieces
//   (goal: at most 0.1).
// The lines against loading the pieces are printed at 100,000 pieces too,
// and each step from 10,000 to 100,000 on its own, so a cost that grows with
// the closet as fast as the load does still shows.
#include "app/apppages.h"
#include "benchsupport.h"
#include "model/lens.h"
#include "model/lensrun.h"
#include "model/storecontext.h"
#include "views/lens/lensesview.h"
#include "views/lens/lensintroview.h"
#include "views/lens/piecepickersheet.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"

#include <QApplication>
#include <QImage>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using benchsupport::scratch;

namespace {

constexpr int Pieces = 10000;
constexpr int LargePieces = 100000;
constexpr int Runs = 500;
constexpr QSize Viewport(1100, 800);

const Lens &curator()
{
    return Lens::builtIns().at(2);
}

struct Bench
{
    QString closetFile;
    QString runsFile;
    QString emptyFile;
    std::unique_ptr<StoreContext> closet;
    std::unique_ptr<StoreContext> withRuns;
    std::unique_ptr<StoreContext> empty;
    std::unique_ptr<ContentView> closetWindow;
    std::unique_ptr<ContentView> runsWindow;
    std::unique_ptr<ContentView> emptyWindow;
    QImage canvas{Viewport, QImage::Format_ARGB32_Premultiplied};

    Bench()
    {
        closetFile = benchsupport::closetStore(QStringLiteral("lens-closet.store"), Pieces);
        runsFile = benchsupport::closetStore(QStringLiteral("lens-runs.store"), Pieces);
        emptyFile = scratch().filePath(QStringLiteral("lens-empty.store"));
        closet = StoreContext::open(closetFile);
        withRuns = StoreContext::open(runsFile);
        empty = StoreContext::open(emptyFile);
        // 500 runs spread over the built-in lenses and a few hundred others.
        const QList<GarmentPtr> pieces = withRuns->closetLists().closetPieces;
        for (int i = 0; i < Runs; ++i) {
            LensResult result;
            result.title = QStringLiteral("Run %1").arg(i);
            result.note = QStringLiteral("A note on what the run found, as long as a model writes it.");
            for (int k = 0; k < 4; ++k)
                result.pieces.append(pieces.at((i * 7 + k) % pieces.size())->id());
            const QString lensId =
                i % 5 == 0 ? Lens::builtIns().at(i / 5 % 5).id : QUuid::createUuid().toString();
            withRuns->insert(std::make_shared<LensRun>(
                lensId, QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC).addSecs(60 * i),
                result.toJsonBytes()));
        }
        withRuns->save();
        closetWindow = std::make_unique<ContentView>(AppPages::instance(), closet.get());
        runsWindow = std::make_unique<ContentView>(AppPages::instance(), withRuns.get());
        emptyWindow = std::make_unique<ContentView>(AppPages::instance(), empty.get());
    }
};

// A closet of 100,000 pieces in a window of its own: made once, on first
// use, as it takes a while.
struct LargeCloset
{
    QString file = benchsupport::closetStore(QStringLiteral("lens-large.store"), LargePieces);
    std::unique_ptr<StoreContext> store = StoreContext::open(file);
    std::unique_ptr<ContentView> window = std::make_unique<ContentView>(AppPages::instance(), store.get());
};

std::unique_ptr<Bench> theBench;
std::unique_ptr<LargeCloset> theLargeCloset;

Bench &bench()
{
    if (!theBench)
        theBench = std::make_unique<Bench>();
    return *theBench;
}

LargeCloset &largeCloset()
{
    if (!theLargeCloset)
        theLargeCloset = std::make_unique<LargeCloset>();
    return *theLargeCloset;
}

void loadFromStore(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        auto store = StoreContext::open(path);
        benchmark::DoNotOptimize(store->garments().size());
    }
}

void BM_LensLoadFromStore(benchmark::State &state)
{
    loadFromStore(state, bench().closetFile);
}
BENCHMARK(BM_LensLoadFromStore)->Unit(benchmark::kMillisecond);

void BM_LensLoadFromLargeStore(benchmark::State &state)
{
    loadFromStore(state, largeCloset().file);
}
BENCHMARK(BM_LensLoadFromLargeStore)->Unit(benchmark::kMillisecond);

void scopeChipToggle(benchmark::State &state, ContentView &window)
{
    LensIntroView page(window.host(), curator(), false);
    page.resize(Viewport);
    const QStringList tags = page.scope().tagsByFrequency();
    const QString tag = tags.isEmpty() ? QStringLiteral("none") : tags.first();
    for (auto _ : state) {
        page.toggleTag(tag);
        benchmark::DoNotOptimize(page.scope().runPieces().size());
        benchmark::DoNotOptimize(page.canRun());
    }
}

void BM_LensScopeChipToggle(benchmark::State &state)
{
    scopeChipToggle(state, *bench().closetWindow);
}
BENCHMARK(BM_LensScopeChipToggle)->Unit(benchmark::kMillisecond);

void BM_LensScopeChipToggleLarge(benchmark::State &state)
{
    scopeChipToggle(state, *largeCloset().window);
}
BENCHMARK(BM_LensScopeChipToggleLarge)->Unit(benchmark::kMillisecond);

void openList(benchmark::State &state, ContentView &window, QImage &canvas)
{
    for (auto _ : state) {
        LensesView page(window.host());
        page.resize(Viewport);
        page.render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

void BM_LensListOpen10000Pieces500Runs(benchmark::State &state)
{
    openList(state, *bench().runsWindow, bench().canvas);
}
BENCHMARK(BM_LensListOpen10000Pieces500Runs)->Unit(benchmark::kMillisecond);

void BM_LensListOpenEmptyStore(benchmark::State &state)
{
    openList(state, *bench().emptyWindow, bench().canvas);
}
BENCHMARK(BM_LensListOpenEmptyStore)->Unit(benchmark::kMillisecond);

void pickerKeystroke(benchmark::State &state, StoreContext &store)
{
    PiecePickerSheet sheet(store.closetLists().closetPieces, {}, Tone::Sage);
    sheet.resize(760, 580);
    // Two searches in turn, so the shown tiles change every time.
    const QString searches[] = {QStringLiteral("brand 1"), QStringLiteral("tag3")};
    int i = 0;
    for (auto _ : state) {
        sheet.setSearch(searches[i++ % 2]);
        benchmark::DoNotOptimize(sheet.shownPieces().size());
    }
}

void BM_LensPickerKeystroke(benchmark::State &state)
{
    pickerKeystroke(state, *bench().closet);
}
BENCHMARK(BM_LensPickerKeystroke)->Unit(benchmark::kMillisecond);

void BM_LensPickerKeystrokeLarge(benchmark::State &state)
{
    pickerKeystroke(state, *largeCloset().store);
}
BENCHMARK(BM_LensPickerKeystrokeLarge)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Theme::setAppearance(AppAppearance::Light);
    Theme::setReducedMotion(true);
    benchsupport::RatioReporter reporter;
    benchsupport::runBenchmarks(argc, argv, reporter);
    theBench.reset();
    theLargeCloset.reset();

    std::printf("\n");
    reporter.printRatio("lens page scope chip toggle, 10,000 pieces / loading 10,000 pieces",
                        "BM_LensScopeChipToggle", "BM_LensLoadFromStore", "at most 0.1");
    reporter.printRatio("lens page scope chip toggle / loading, 100,000 pieces",
                        "BM_LensScopeChipToggleLarge", "BM_LensLoadFromLargeStore", "at most 0.1");
    reporter.printRatio("lens page scope chip toggle: 100,000 pieces / 10,000 pieces",
                        "BM_LensScopeChipToggleLarge", "BM_LensScopeChipToggle");
    reporter.printRatio("lens list open, 10,000 pieces and 500 runs / empty store",
                        "BM_LensListOpen10000Pieces500Runs", "BM_LensListOpenEmptyStore", "at most 1.5");
    reporter.printRatio("piece picker keystroke, 10,000 pieces / loading 10,000 pieces",
                        "BM_LensPickerKeystroke", "BM_LensLoadFromStore", "at most 0.1");
    reporter.printRatio("piece picker keystroke / loading, 100,000 pieces", "BM_LensPickerKeystrokeLarge",
                        "BM_LensLoadFromLargeStore", "at most 0.1");
    reporter.printRatio("piece picker keystroke: 100,000 pieces / 10,000 pieces",
                        "BM_LensPickerKeystrokeLarge", "BM_LensPickerKeystroke");
    reporter.printRatio("loading the pieces: 100,000 / 10,000", "BM_LensLoadFromLargeStore",
                        "BM_LensLoadFromStore");
    return 0;
}
