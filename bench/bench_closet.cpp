// The closet page on a closet of 10,000 pieces. Prints, from one run:
// - a scroll step of the roomy grid (the page scrolled on by a wheel step and
//   one viewport painted) whose pieces all have photos, already in the
//   thumbnail cache, against the same step over 10,000 pieces without photos
//   (goal: at most 2);
// - the grid following a typed query (the pieces filtered, sorted and handed
//   to the grid, its change motion started) against loading the pieces from
//   the store file (goal: at most 0.1), and the same at 100,000 pieces, so a
//   cost that grows with the closet as fast as the load does still shows;
// - the grid's pieces sorted by name against by most recent, 100,000 pieces
//   (goal: at most 1.5), and by name again after one piece was renamed.
#include "benchsupport.h"
#include "model/closetlists.h"
#include "model/imagestore.h"
#include "model/storecontext.h"
#include "views/closet/closetgrid.h"
#include "views/closet/closetgridview.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/theme.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using benchsupport::scratch;

namespace {

constexpr int Pieces = 10000;
constexpr int LargePieces = 100000;
// Distinct photo files, named in turn by the pieces: enough for many screens
// of different photos, few enough to make quickly.
constexpr int DistinctPhotos = 300;
constexpr QSize Viewport(1100, 800);
constexpr int WheelStep = 120;

// A store's closet pieces in the grid, inside a scroll area of a window's
// size, as the closet page holds it.
struct GridPage
{
    GridPage(const QString &storeFile, PhotoThumbnails &thumbnails)
    {
        auto store = StoreContext::open(storeFile);
        pieces = store->closetLists().closetPieces;
        area.setFrameShape(QFrame::NoFrame);
        area.setWidgetResizable(true);
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        grid = new ClosetGridView(column, &thumbnails);
        layout->addWidget(grid);
        layout->addStretch(1);
        area.setWidget(column);
        area.resize(Viewport);
        area.show();
        grid->setPieces(closetgrid::shown(pieces, std::nullopt, ClosetSort::Recent, QString()));
        QCoreApplication::processEvents();
    }

    // Scrolls on by a wheel step (back to the top after the end) and paints
    // what is then in view.
    void scrollStep(QImage &canvas)
    {
        QScrollBar *bar = area.verticalScrollBar();
        const int next = bar->value() + WheelStep;
        bar->setValue(next > bar->maximum() ? 0 : next);
        area.viewport()->render(&canvas);
    }

    QList<GarmentPtr> pieces;
    QScrollArea area;
    ClosetGridView *grid = nullptr;
};

struct Bench
{
    ImageStore images{scratch().filePath(QStringLiteral("images"))};
    PhotoThumbnails thumbnails{images};
    QImage canvas{Viewport, QImage::Format_ARGB32_Premultiplied};
    std::unique_ptr<GridPage> withPhotos;
    std::unique_ptr<GridPage> plain;
    QString plainStore;
    std::unique_ptr<GridPage> large;
    QString largeStore;

    Bench()
    {
        QStringList photos;
        for (int i = 0; i < DistinctPhotos; ++i)
            photos.append(images.saveData(benchsupport::photoData(i)));
        withPhotos = std::make_unique<GridPage>(
            benchsupport::closetStore(QStringLiteral("photos.store"), Pieces, photos), thumbnails);
        plainStore = benchsupport::closetStore(QStringLiteral("plain.store"), Pieces);
        plain = std::make_unique<GridPage>(plainStore, thumbnails);
        largeStore = benchsupport::closetStore(QStringLiteral("large.store"), LargePieces);
        large = std::make_unique<GridPage>(largeStore, thumbnails);

        // Warm the thumbnail cache: scroll until every photo was asked for
        // once, then wait for the decodes and paint once more.
        const int rowsWithEveryPhoto = DistinctPhotos / qMax(1, withPhotos->grid->columnCount()) + 2;
        const int steps = rowsWithEveryPhoto * (withPhotos->grid->gridSize().height() / WheelStep + 1);
        for (int pass = 0; pass < 2; ++pass) {
            withPhotos->area.verticalScrollBar()->setValue(0);
            for (int i = 0; i < steps; ++i)
                withPhotos->scrollStep(canvas);
            thumbnails.waitForIdle();
            QCoreApplication::processEvents();
        }
        withPhotos->area.verticalScrollBar()->setValue(0);
    }
};

// Made on first use and dropped before the application object goes.
std::unique_ptr<Bench> theBench;

Bench &bench()
{
    if (!theBench)
        theBench = std::make_unique<Bench>();
    return *theBench;
}

void BM_ClosetScrollStepPhotos(benchmark::State &state)
{
    Bench &b = bench();
    int decoded = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&b.thumbnails, &PhotoThumbnails::ready, [&decoded] { ++decoded; });
    for (auto _ : state) {
        b.withPhotos->scrollStep(b.canvas);
        benchmark::DoNotOptimize(b.canvas.constBits());
    }
    // A photo missing from the cache would have started a decode.
    b.thumbnails.waitForIdle();
    QCoreApplication::processEvents();
    QObject::disconnect(counting);
    state.counters["decodes"] = decoded;
}
BENCHMARK(BM_ClosetScrollStepPhotos)->Unit(benchmark::kMicrosecond);

void BM_ClosetScrollStepPlain(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        b.plain->scrollStep(b.canvas);
        benchmark::DoNotOptimize(b.canvas.constBits());
    }
}
BENCHMARK(BM_ClosetScrollStepPlain)->Unit(benchmark::kMicrosecond);

void loadFromStore(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        auto store = StoreContext::open(path);
        benchmark::DoNotOptimize(store->garments().size());
    }
}

void BM_ClosetLoadFromStore(benchmark::State &state)
{
    loadFromStore(state, bench().plainStore);
}
BENCHMARK(BM_ClosetLoadFromStore)->Unit(benchmark::kMillisecond);

void BM_ClosetLoadFromLargeStore(benchmark::State &state)
{
    loadFromStore(state, bench().largeStore);
}
BENCHMARK(BM_ClosetLoadFromLargeStore)->Unit(benchmark::kMillisecond);

void typedQuery(benchmark::State &state, GridPage &page)
{
    // Two queries in turn, so the grid's pieces change every time: a brand
    // and a tag, each matching a part of the closet.
    const QString queries[] = {QStringLiteral(" brand 1"), QStringLiteral("tag3")};
    int i = 0;
    // With the grid's change motion: its start is part of following a query.
    Theme::setReducedMotion(false);
    for (auto _ : state) {
        const QList<GarmentPtr> shown =
            closetgrid::shown(page.pieces, std::nullopt, ClosetSort::Recent, queries[i++ % 2]);
        page.grid->setPieces(shown);
        benchmark::DoNotOptimize(shown.size());
    }
    Theme::setReducedMotion(true);
    page.grid->setPieces(page.pieces);
}

void BM_ClosetTypedQuery(benchmark::State &state)
{
    typedQuery(state, *bench().plain);
}
BENCHMARK(BM_ClosetTypedQuery)->Unit(benchmark::kMillisecond);

void BM_ClosetTypedQueryLarge(benchmark::State &state)
{
    typedQuery(state, *bench().large);
}
BENCHMARK(BM_ClosetTypedQueryLarge)->Unit(benchmark::kMillisecond);

void sorted(benchmark::State &state, ClosetSort sort)
{
    const QList<GarmentPtr> &pieces = bench().large->pieces;
    for (auto _ : state) {
        const QList<GarmentPtr> shown = closetgrid::shown(pieces, std::nullopt, sort, QString());
        benchmark::DoNotOptimize(shown.size());
    }
}

void BM_SortByName(benchmark::State &state)
{
    sorted(state, ClosetSort::Name);
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

void BM_SortByRecent(benchmark::State &state)
{
    sorted(state, ClosetSort::Recent);
}
BENCHMARK(BM_SortByRecent)->Unit(benchmark::kMillisecond);

void BM_SortByNameAfterRename(benchmark::State &state)
{
    const QList<GarmentPtr> &pieces = bench().large->pieces;
    int n = 0;
    for (auto _ : state) {
        pieces.at(n % pieces.size())->setName(QStringLiteral("Renamed %1").arg(n));
        ++n;
        const QList<GarmentPtr> shown = closetgrid::shown(pieces, std::nullopt, ClosetSort::Name, QString());
        benchmark::DoNotOptimize(shown.size());
    }
}
BENCHMARK(BM_SortByNameAfterRename)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Theme::setAppearance(AppAppearance::Light);
    // Scrolling is measured without a change motion playing.
    Theme::setReducedMotion(true);
    benchsupport::RatioReporter reporter;
    benchsupport::runBenchmarks(argc, argv, reporter);
    theBench.reset();

    std::printf("\n");
    reporter.printRatio("closet scroll step, 10,000 pieces: cached photos / no photos",
                        "BM_ClosetScrollStepPhotos", "BM_ClosetScrollStepPlain", "at most 2");
    reporter.printRatio("closet grid after a typed query / loading 10,000 pieces", "BM_ClosetTypedQuery",
                        "BM_ClosetLoadFromStore", "at most 0.1");
    reporter.printRatio("closet grid after a typed query / loading, 100,000 pieces",
                        "BM_ClosetTypedQueryLarge", "BM_ClosetLoadFromLargeStore", "at most 0.1");
    reporter.printRatio("closet grid after a typed query: 100,000 pieces / 10,000 pieces",
                        "BM_ClosetTypedQueryLarge", "BM_ClosetTypedQuery");
    reporter.printRatio("sorting by name / by most recent, 100,000 pieces", "BM_SortByName",
                        "BM_SortByRecent", "at most 1.5");
    reporter.printRatio("sorting by name after one piece renamed / by most recent, 100,000 pieces",
                        "BM_SortByNameAfterRename", "BM_SortByRecent");
    return 0;
}
