// Lens results on realistic closets. Prints, from one run:
// - painting the whole result page of a capsule of 30 pieces (with three
//   looks) against painting 30 plain named tiles (each piece's picture from
//   the thumbnail cache at the set's size, its name under it) (goal: at
//   most 2);
// - painting the whole palette result of a closet of 10,000 pieces, band by
//   band as it scrolls past, against painting 10,000 named tiles at the
//   palette's size in the same bands (goal: at most 2);
// - both again against the bare pictures with no text, for comparison;
// - finding the pieces a palette result counts (it names all of them) in a
//   closet of 10,000 pieces, as its page does, against loading the pieces
//   from the store file (goal: at most 0.05), and the same at 100,000
//   pieces, so a cost that grows with the closet as fast as the load does
//   still shows;
// - opening a stored outfit run whose title, note and looks' names and notes
//   are each a megabyte without a space (as an older version stored them)
//   against opening an ordinary run: reading the stored bytes, making the
//   result page, laying it out in a window's size and painting what shows
//   (in CPU time, and in real time beside it; no goal: answers are cut
//   before they are stored, so only runs of an older version are this
//   large).
#include "app/apppages.h"
#include "benchsupport.h"
#include "model/imagestore.h"
#include "model/lens.h"
#include "model/lensrun.h"
#include "model/storecontext.h"
#include "stylist/palettecount.h"
#include "views/lens/resultview.h"
#include "views/results/palettebreakdown.h"
#include "views/results/paletteresultview.h"
#include "views/results/resultsurface.h"
#include "views/shared/garmentart.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QStandardPaths>
#include <QStaticText>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

using benchsupport::scratch;

namespace {

constexpr int ClosetPieces = 10000;
constexpr int LargePieces = 100000;
constexpr int CapsulePieces = 30;
constexpr int DistinctPhotos = 300;
constexpr int ColumnWidth = 780; // the result page's column
constexpr int Band = 800;        // one screen of the page
constexpr qreal CapsuleSide = 84;
constexpr qreal PaletteSide = 64;
constexpr qreal TileRadius = 6;
constexpr int TileGap = 12;

// Paints `widget` whole into `canvas`, one band of the canvas's height at a
// time, as scrolling past every part of it would.
void paintInBands(QWidget &widget, QImage &canvas)
{
    for (int top = 0; top < widget.height(); top += canvas.height()) {
        canvas.fill(Qt::transparent);
        // Only what the result paints: in the window the page under it is
        // filled once whatever it shows, and the tiles get no fill either.
        widget.render(&canvas, QPoint(), QRegion(0, top, widget.width(), canvas.height()),
                      QWidget::DrawChildren);
    }
}

// Plain tiles: each piece's picture at `side`, in rows across the column,
// painted band by band into `canvas`.
void paintPlainTiles(const QList<GarmentPtr> &pieces, qreal side, QImage &canvas, PhotoThumbnails &thumbnails)
{
    const int across = qMax(1, (ColumnWidth + TileGap) / int(side + TileGap));
    const int perBand = across * qMax(1, canvas.height() / int(side + TileGap));
    for (qsizetype start = 0; start < pieces.size(); start += perBand) {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        const qsizetype end = qMin(pieces.size(), start + perBand);
        for (qsizetype i = start; i < end; ++i) {
            const int at = int(i - start);
            const QRectF r((at % across) * (side + TileGap), (at / across) * (side + TileGap), side, side);
            GarmentArt::paint(p, r, GarmentArt::Content::of(*pieces.at(i)), TileRadius, 1, thumbnails);
        }
    }
}

// Named tiles: the same pictures with each piece's name under it, cut to
// the picture's width, as any list of pieces shows them. The names are laid
// out once, ahead (the result page lays its own out once too).
struct NamedTiles
{
    QFont font = Theme::font(12, QFont::Medium);
    QHash<const Garment *, QStaticText> names;

    void prepare(const QList<GarmentPtr> &pieces, qreal side)
    {
        const QFontMetricsF metrics(font);
        for (const GarmentPtr &piece : pieces) {
            QStaticText name(metrics.elidedText(piece->name(), Qt::ElideRight, side));
            name.setTextFormat(Qt::PlainText);
            name.prepare(QTransform(), font);
            names.insert(piece.get(), name);
        }
    }

    void paint(const QList<GarmentPtr> &pieces, qreal side, QImage &canvas, PhotoThumbnails &thumbnails) const
    {
        const qreal nameHeight = qCeil(QFontMetricsF(font).height());
        const qreal rowHeight = side + 6 + nameHeight + TileGap;
        const int across = qMax(1, (ColumnWidth + TileGap) / int(side + TileGap));
        const int perBand = across * qMax(1, int(canvas.height() / rowHeight));
        for (qsizetype start = 0; start < pieces.size(); start += perBand) {
            canvas.fill(Qt::transparent);
            QPainter p(&canvas);
            p.setFont(font);
            p.setPen(Theme::text().color());
            const qsizetype end = qMin(pieces.size(), start + perBand);
            for (qsizetype i = start; i < end; ++i) {
                const int at = int(i - start);
                const QRectF r((at % across) * (side + TileGap), (at / across) * rowHeight, side, side);
                const Garment &piece = *pieces.at(i);
                GarmentArt::paint(p, r, GarmentArt::Content::of(piece), TileRadius, 1, thumbnails);
                p.drawStaticText(QPointF(r.left(), r.bottom() + 6), names.value(&piece));
            }
        }
    }
};

struct Bench
{
    ImageStore images{scratch().filePath(QStringLiteral("images"))};
    PhotoThumbnails thumbnails{images};
    QImage canvas{QSize(ColumnWidth, Band), QImage::Format_ARGB32_Premultiplied};
    // The capsule's page fits a canvas of its own height: painted in one go.
    QImage pageCanvas;
    QString storeFile;
    QList<GarmentPtr> closet;
    QList<GarmentPtr> capsulePieces;
    std::unique_ptr<ResultSurface> capsule;
    std::unique_ptr<PaletteResultView> palette;
    LensResult paletteResult;
    NamedTiles capsuleNames;
    NamedTiles paletteNames;
    std::unique_ptr<StoreContext> store;

    Bench()
    {
        QStringList photos;
        for (int i = 0; i < DistinctPhotos; ++i)
            photos.append(images.saveData(benchsupport::photoData(i)));
        storeFile = benchsupport::closetStore(QStringLiteral("lensresults.store"), ClosetPieces, photos);
        store = StoreContext::open(storeFile);
        closet = store->closetLists().closetPieces;

        LensResult set;
        set.kind = ResultKind::Capsule;
        set.title = QStringLiteral("A set of thirty");
        set.note = QStringLiteral("Neutral grounds, a few layers and two colours that lift them.");
        for (int i = 0; i < CapsulePieces; ++i) {
            set.pieces << closet.at(i)->id();
            capsulePieces << closet.at(i);
        }
        for (int l = 0; l < 3; ++l) {
            LookRef look;
            look.title = QStringLiteral("Look %1").arg(l + 1);
            look.pieces = {closet.at(l)->id(), closet.at(l + 3)->id(), closet.at(l + 6)->id()};
            set.looks << look;
        }
        capsule = std::make_unique<ResultSurface>(set, closet, Tone::Denim, false, nullptr, &thumbnails);
        capsule->resize(ColumnWidth, capsule->heightForWidth(ColumnWidth));
        capsule->layout()->activate();
        pageCanvas = QImage(capsule->size(), QImage::Format_ARGB32_Premultiplied);

        paletteResult = palettecount::result(closet);
        palette = std::make_unique<PaletteResultView>(paletteResult, closet, nullptr, &thumbnails);
        palette->resize(ColumnWidth, palette->heightForWidth(ColumnWidth));
        palette->layout()->activate();

        capsuleNames.prepare(capsulePieces, CapsuleSide);
        paletteNames.prepare(closet, PaletteSide);

        // Warm the cache: paint everything once, wait for the decodes.
        for (int pass = 0; pass < 2; ++pass) {
            paintInBands(*capsule, pageCanvas);
            paintInBands(*palette, canvas);
            paintPlainTiles(closet, PaletteSide, canvas, thumbnails);
            paintPlainTiles(capsulePieces, CapsuleSide, pageCanvas, thumbnails);
            paletteNames.paint(closet, PaletteSide, canvas, thumbnails);
            capsuleNames.paint(capsulePieces, CapsuleSide, pageCanvas, thumbnails);
            thumbnails.waitForIdle();
            QCoreApplication::processEvents();
        }
    }
};

// A closet of 100,000 pieces and its palette result, made once, on first
// use, as it takes a while.
struct LargeCloset
{
    QString storeFile = benchsupport::closetStore(QStringLiteral("lensresults-large.store"), LargePieces);
    std::unique_ptr<StoreContext> store = StoreContext::open(storeFile);
    QList<GarmentPtr> closet = store->closetLists().closetPieces;
    LensResult paletteResult = palettecount::result(closet);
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

void BM_CapsulePagePaint(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        paintInBands(*b.capsule, b.pageCanvas);
        benchmark::DoNotOptimize(b.pageCanvas.constBits());
    }
    state.counters["height"] = b.capsule->height();
}
BENCHMARK(BM_CapsulePagePaint)->Unit(benchmark::kMicrosecond);

void BM_CapsulePlainTiles(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        paintPlainTiles(b.capsulePieces, CapsuleSide, b.pageCanvas, b.thumbnails);
        benchmark::DoNotOptimize(b.pageCanvas.constBits());
    }
}
BENCHMARK(BM_CapsulePlainTiles)->Unit(benchmark::kMicrosecond);

void BM_CapsuleNamedTiles(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        b.capsuleNames.paint(b.capsulePieces, CapsuleSide, b.pageCanvas, b.thumbnails);
        benchmark::DoNotOptimize(b.pageCanvas.constBits());
    }
}
BENCHMARK(BM_CapsuleNamedTiles)->Unit(benchmark::kMicrosecond);

void BM_PalettePaint(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        paintInBands(*b.palette, b.canvas);
        benchmark::DoNotOptimize(b.canvas.constBits());
    }
    state.counters["height"] = b.palette->height();
}
BENCHMARK(BM_PalettePaint)->Unit(benchmark::kMillisecond);

void BM_PalettePlainTiles(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        paintPlainTiles(b.closet, PaletteSide, b.canvas, b.thumbnails);
        benchmark::DoNotOptimize(b.canvas.constBits());
    }
}
BENCHMARK(BM_PalettePlainTiles)->Unit(benchmark::kMillisecond);

void BM_PaletteNamedTiles(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        b.paletteNames.paint(b.closet, PaletteSide, b.canvas, b.thumbnails);
        benchmark::DoNotOptimize(b.canvas.constBits());
    }
}
BENCHMARK(BM_PaletteNamedTiles)->Unit(benchmark::kMillisecond);

// What the palette page does with its ids: it finds the counted pieces in
// one pass over the closet (the piece index is built only for the other
// results, which name a few dozen pieces).
void resolvePaletteIds(benchmark::State &state, const LensResult &result, const QList<GarmentPtr> &closet)
{
    for (auto _ : state) {
        const QList<GarmentPtr> counted = PaletteBreakdown::countedPieces(result, closet);
        benchmark::DoNotOptimize(counted.size());
    }
}

void BM_ResolvePaletteIds(benchmark::State &state)
{
    resolvePaletteIds(state, bench().paletteResult, bench().closet);
}
BENCHMARK(BM_ResolvePaletteIds)->Unit(benchmark::kMillisecond);

void BM_ResolvePaletteIdsLarge(benchmark::State &state)
{
    resolvePaletteIds(state, largeCloset().paletteResult, largeCloset().closet);
}
BENCHMARK(BM_ResolvePaletteIdsLarge)->Unit(benchmark::kMillisecond);

void loadFromStore(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        auto store = StoreContext::open(path);
        benchmark::DoNotOptimize(store->garments().size());
    }
}

void BM_LoadFromStore(benchmark::State &state)
{
    loadFromStore(state, bench().storeFile);
}
BENCHMARK(BM_LoadFromStore)->Unit(benchmark::kMillisecond);

void BM_LoadFromLargeStore(benchmark::State &state)
{
    loadFromStore(state, largeCloset().storeFile);
}
// A load takes about a second, so left to itself it runs once: one sample,
// which a busy moment on the machine can move by half, would set the ratios.
BENCHMARK(BM_LoadFromLargeStore)->Unit(benchmark::kMillisecond)->Iterations(3);

// A stored outfit run over the closet's first pieces, with two alternates;
// `title` and `note` are its own and its looks'.
LensRun storedRun(const QList<GarmentPtr> &closet, const QString &title, const QString &note)
{
    LensResult r;
    r.kind = ResultKind::Outfit;
    r.title = title;
    r.note = note;
    r.pieces = {closet.at(0)->id(), closet.at(1)->id(), closet.at(2)->id()};
    for (int l = 0; l < 2; ++l) {
        LookRef look;
        look.title = title;
        look.note = note;
        look.pieces = {closet.at(3 + l)->id(), closet.at(5 + l)->id()};
        r.alternates << look;
    }
    return LensRun(QStringLiteral("colorist"), QDateTime::currentDateTimeUtc(), r.toJsonBytes());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double threadCpuTime()
{
    return benchsupport::cpuClockNs(CLOCK_THREAD_CPUTIME_ID);
}

using benchsupport::measured;

// Reads the stored bytes, makes the result page, lays it out in a window's
// size and paints what shows.
void openRun(const LensRun &run, PageHost &host, PhotoThumbnails &thumbnails, QImage &screen)
{
    const std::optional<LensResult> result = run.result();
    ResultView page(host, Lens::builtIns().first(), *result, nullptr, &thumbnails);
    page.resize(screen.size());
    screen.fill(Qt::transparent);
    page.render(&screen);
    benchmark::DoNotOptimize(screen.constBits());
}

// Opens the run with megabyte fields and the ordinary one in turn (which
// goes first changes every time), so a change in the machine's load or in
// the heap's state falls on both. Between two opens the window's event loop
// would have run: what the pages left for it (their parts set aside for
// deleting) is handed over untimed, else the queue grows with every open
// and makes each later one dearer. The photos are decoded ahead, as they
// are once a page has shown. The goal reads the medians of this thread's
// CPU time, which other processes on a busy machine leave alone; the same
// in real time is printed beside it.
void BM_OpenStoredRuns(benchmark::State &state)
{
    Bench &b = bench();
    const QString megabyte(1 << 20, QLatin1Char('w'));
    const LensRun runs[2] = {
        storedRun(b.closet, megabyte, megabyte),
        storedRun(b.closet, QStringLiteral("Blues for a grey day"),
                  QStringLiteral("Denim and slate sit close on the wheel; the cream "
                                 "tee keeps the pair from reading heavy.")),
    };
    ContentView window(AppPages::instance(), b.store.get());
    QImage screen(QSize(1100, 800), QImage::Format_ARGB32_Premultiplied);
    const auto settle = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (const LensRun &run : runs)
        openRun(run, window.host(), b.thumbnails, screen);
    b.thumbnails.waitForIdle();
    settle();

    std::vector<double> cpu[2];
    std::vector<double> real[2];
    for (auto _ : state) {
        const int first = int(cpu[0].size() % 2);
        for (int turn = 0; turn < 2; ++turn) {
            const int side = (first + turn) % 2;
            QElapsedTimer timer;
            timer.start();
            const double cpuAtStart = threadCpuTime();
            openRun(runs[side], window.host(), b.thumbnails, screen);
            cpu[side].push_back(threadCpuTime() - cpuAtStart);
            real[side].push_back(double(timer.nsecsElapsed()));
            state.PauseTiming();
            settle();
            state.ResumeTiming();
        }
    }
    measured()["OpenRunMegabyteFields"] = median(cpu[0]);
    measured()["OpenRunOrdinary"] = median(cpu[1]);
    measured()["OpenRunMegabyteFieldsReal"] = median(real[0]);
    measured()["OpenRunOrdinaryReal"] = median(real[1]);
    state.counters["megabyte_ms"] = median(cpu[0]) / 1e6;
    state.counters["ordinary_ms"] = median(cpu[1]) / 1e6;
}
BENCHMARK(BM_OpenStoredRuns)->Unit(benchmark::kMillisecond)->MinTime(2);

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
    reporter.printRatio("capsule result page of 30 pieces / 30 named tiles", "BM_CapsulePagePaint",
                        "BM_CapsuleNamedTiles", "at most 2");
    reporter.printRatio("palette result of 10,000 pieces / 10,000 named tiles", "BM_PalettePaint",
                        "BM_PaletteNamedTiles", "at most 2");
    // The same against bare pictures with no text at all: the text is most of the difference.
    reporter.printRatio("capsule result page / 30 bare pictures", "BM_CapsulePagePaint",
                        "BM_CapsulePlainTiles", nullptr);
    reporter.printRatio("palette result / 10,000 bare pictures", "BM_PalettePaint", "BM_PalettePlainTiles",
                        nullptr);
    reporter.printRatio("resolving a palette result's 10,000 ids / loading 10,000 pieces",
                        "BM_ResolvePaletteIds", "BM_LoadFromStore", "at most 0.05");
    reporter.printRatio("resolving a palette result's ids / loading the pieces, 100,000 pieces",
                        "BM_ResolvePaletteIdsLarge", "BM_LoadFromLargeStore", "at most 0.05");
    reporter.printRatio("resolving a palette result's ids: 100,000 pieces / 10,000 pieces",
                        "BM_ResolvePaletteIdsLarge", "BM_ResolvePaletteIds");
    reporter.printRatio("loading the pieces: 100,000 / 10,000", "BM_LoadFromLargeStore", "BM_LoadFromStore");
    for (const auto &[name, time] : measured())
        reporter.setTime(name, time);
    reporter.printRatio("opening a stored run with 1 MiB fields / an ordinary run (CPU)",
                        "OpenRunMegabyteFields", "OpenRunOrdinary");
    reporter.printRatio("opening a stored run: the same in real time", "OpenRunMegabyteFieldsReal",
                        "OpenRunOrdinaryReal");
    return 0;
}
