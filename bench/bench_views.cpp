// The shared views on their hot path. Prints, from one run:
// - painting garment art for 60 tiles whose photos are in the thumbnail cache
//   against drawing the same 60 pixmaps plainly (goal: at most 2);
// - painting 60 glyphs (pieces without photos) from their cache and afresh;
// - painting one screen of 60 compact garment tiles (half with photos, half
//   with glyphs) through the grid delegate's painting function against
//   filling the same rectangles with each tile's cached pixmap (goal: at
//   most 2);
// - laying out a text block from a megabyte of letters without a space
//   against the same letters as words (goal: at most 1.5; Qt's own line
//   layout is quadratic on the first).
#include "benchsupport.h"
#include "model/garment.h"
#include "model/imagestore.h"
#include "views/shared/garmentart.h"
#include "views/shared/garmentglyph.h"
#include "views/shared/garmenttile.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int Tiles = 60;
constexpr int Side = 160; // a roomy grid tile
constexpr qreal Radius = 14;
constexpr int Columns = 10;

struct Fixture
{
    QTemporaryDir dir;
    ImageStore store{dir.filePath(QStringLiteral("images"))};
    PhotoThumbnails thumbnails{store};
    QList<GarmentArt::Content> pieces;
    QList<QPixmap> pixmaps;
    QImage canvas{Columns * Side, (Tiles / Columns) * Side, QImage::Format_ARGB32_Premultiplied};

    Fixture()
    {
        for (int i = 0; i < Tiles; ++i) {
            pieces.append({GarmentCategory::Tops,
                           {QStringLiteral("#6f8a4e")},
                           store.saveData(benchsupport::photoData(i))});
        }
        // Warm the cache: one paint asks for every photo.
        paintArt();
        thumbnails.waitForIdle();
        for (const GarmentArt::Content &c : pieces) {
            PhotoThumbnails::Key key{*c.imagePath, Side, Radius, Theme::hairline().color(), 1, 1};
            QPixmap pixmap;
            if (thumbnails.lookup(key, &pixmap) != PhotoThumbnails::State::Ready)
                std::fprintf(stderr, "thumbnail not cached\n");
            pixmaps.append(pixmap);
        }
    }

    QRectF tile(int i) const { return QRectF((i % Columns) * Side, (i / Columns) * Side, Side, Side); }

    void paintArt()
    {
        QPainter p(&canvas);
        for (int i = 0; i < Tiles; ++i)
            GarmentArt::paint(p, tile(i), pieces.at(i), Radius, 1, thumbnails);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_GarmentArtSixtyPhotos(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        f.paintArt();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GarmentArtSixtyPhotos)->Unit(benchmark::kMicrosecond);

void BM_PlainPixmapsSixty(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        QPainter p(&f.canvas);
        for (int i = 0; i < Tiles; ++i)
            p.drawPixmap(f.tile(i).topLeft(), f.pixmaps.at(i));
        p.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainPixmapsSixty)->Unit(benchmark::kMicrosecond);

void BM_GarmentGlyphSixty(benchmark::State &state)
{
    Fixture &f = fixture();
    const QStringList colors = {QStringLiteral("#527393"), QStringLiteral("#f5f0e6"),
                                QStringLiteral("#d98a67")};
    for (auto _ : state) {
        QPainter p(&f.canvas);
        for (int i = 0; i < Tiles; ++i)
            GarmentGlyph::paint(p, f.tile(i), garmentcategory::all().at(i % 4), colors, Radius);
        p.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GarmentGlyphSixty)->Unit(benchmark::kMicrosecond);

void BM_GarmentGlyphSixtyUncached(benchmark::State &state)
{
    Fixture &f = fixture();
    const QStringList colors = {QStringLiteral("#527393"), QStringLiteral("#f5f0e6"),
                                QStringLiteral("#d98a67")};
    for (auto _ : state) {
        QPainter p(&f.canvas);
        for (int i = 0; i < Tiles; ++i)
            GarmentGlyph::paintUncached(p, f.tile(i), garmentcategory::all().at(i % 4), colors, Radius);
        p.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GarmentGlyphSixtyUncached)->Unit(benchmark::kMicrosecond);

// ---- garment tiles: the closet grid's delegate painting ----

constexpr int TileColumns = 5;
constexpr int TileWidth = 240;
constexpr int TileGap = 12;

struct TileFixture
{
    QTemporaryDir dir;
    ImageStore store{dir.filePath(QStringLiteral("images"))};
    PhotoThumbnails thumbnails{store};
    QList<GarmentPtr> pieces;
    QList<QPixmap> cached;
    const qreal tileHeight = garmenttile::height(true);
    QImage canvas{TileColumns * (TileWidth + TileGap), int((Tiles / TileColumns) * (tileHeight + TileGap)),
                  QImage::Format_ARGB32_Premultiplied};

    TileFixture()
    {
        const QList<GarmentCategory> categories = garmentcategory::all();
        for (int i = 0; i < Tiles; ++i) {
            // Every other piece has a photo; the others show their glyph.
            std::optional<QString> photo;
            if (i % 2 == 0)
                photo = store.saveData(benchsupport::photoData(i));
            pieces.append(std::make_shared<Garment>(
                QStringLiteral("Piece number %1 with a longer name").arg(i), QStringLiteral("washed linen"),
                i % 3 ? QStringLiteral("Arket") : QString(), categories.at(i % categories.size()),
                QStringList{QStringLiteral("#6f8a4e"), QStringLiteral("#e8dbbf")}, QStringList{},
                QStringList{}, std::nullopt, QDateTime::currentDateTimeUtc(), QStringLiteral("ready"),
                QString(), photo));
        }
        // Warm the photo cache, then keep each tile as a pixmap for the
        // comparison.
        paintTiles();
        thumbnails.waitForIdle();
        QCoreApplication::processEvents();
        for (int i = 0; i < Tiles; ++i) {
            QPixmap pixmap(QSize(TileWidth, qCeil(tileHeight)));
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            if (garmenttile::paint(p, QRectF(0, 0, TileWidth, tileHeight), *pieces.at(i), true, {},
                                   &thumbnails) == PhotoThumbnails::State::Loading)
                std::fprintf(stderr, "tile photo not cached\n");
            p.end();
            cached.append(pixmap);
        }
    }

    QRectF tile(int i) const
    {
        return QRectF((i % TileColumns) * (TileWidth + TileGap), (i / TileColumns) * (tileHeight + TileGap),
                      TileWidth, tileHeight);
    }

    void paintTiles()
    {
        QPainter p(&canvas);
        for (int i = 0; i < Tiles; ++i)
            garmenttile::paint(p, tile(i), *pieces.at(i), true, {}, &thumbnails);
    }

    void paintCached()
    {
        QPainter p(&canvas);
        for (int i = 0; i < Tiles; ++i)
            p.drawPixmap(tile(i).topLeft(), cached.at(i));
    }
};

TileFixture &tileFixture()
{
    static TileFixture f;
    return f;
}

void BM_CompactTilesSixty(benchmark::State &state)
{
    TileFixture &f = tileFixture();
    for (auto _ : state) {
        f.paintTiles();
        benchmark::DoNotOptimize(f.canvas.constBits());
    }
}
BENCHMARK(BM_CompactTilesSixty)->Unit(benchmark::kMicrosecond);

void BM_CompactTilesSixtyCachedPixmaps(benchmark::State &state)
{
    TileFixture &f = tileFixture();
    for (auto _ : state) {
        f.paintCached();
        benchmark::DoNotOptimize(f.canvas.constBits());
    }
}
BENCHMARK(BM_CompactTilesSixtyCachedPixmaps)->Unit(benchmark::kMicrosecond);

// A megabyte of letters in no order, and the same letters with every seventh
// one a space.
QString megabyteOfLetters(bool asWords)
{
    QString text(1 << 20, Qt::Uninitialized);
    quint32 seed = 7;
    for (qsizetype i = 0; i < text.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        text[i] = QLatin1Char(char('a' + (seed >> 16) % 26));
        if (asWords && i % 7 == 6)
            text[i] = QLatin1Char(' ');
    }
    return text;
}

// A new block over the text, laid out at a page column's width.
void layOutTextBlock(benchmark::State &state, bool asWords)
{
    const QString text = megabyteOfLetters(asWords);
    for (auto _ : state) {
        TextBlock block(text, Theme::font(15), Theme::text());
        benchmark::DoNotOptimize(block.heightForWidth(640));
    }
}

void BM_TextBlockMegabyteNoSpaces(benchmark::State &state)
{
    layOutTextBlock(state, false);
}
BENCHMARK(BM_TextBlockMegabyteNoSpaces)->Unit(benchmark::kMillisecond);

void BM_TextBlockMegabyteWords(benchmark::State &state)
{
    layOutTextBlock(state, true);
}
BENCHMARK(BM_TextBlockMegabyteWords)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Theme::setAppearance(AppAppearance::Light);
    benchsupport::RatioReporter reporter;
    benchsupport::runBenchmarks(argc, argv, reporter);

    std::printf("\n");
    reporter.printRatio("garment art, 60 cached photos / 60 plain pixmaps", "BM_GarmentArtSixtyPhotos",
                        "BM_PlainPixmapsSixty", "at most 2");
    reporter.printRatio("60 glyphs (cache warm) / 60 plain pixmaps", "BM_GarmentGlyphSixty",
                        "BM_PlainPixmapsSixty");
    reporter.printRatio("60 glyphs painted afresh / 60 plain pixmaps", "BM_GarmentGlyphSixtyUncached",
                        "BM_PlainPixmapsSixty");
    reporter.printRatio("60 compact tiles painted / their 60 cached pixmaps", "BM_CompactTilesSixty",
                        "BM_CompactTilesSixtyCachedPixmaps", "at most 2");
    reporter.printRatio("text block from 1 MiB without spaces / the same bytes as words",
                        "BM_TextBlockMegabyteNoSpaces", "BM_TextBlockMegabyteWords", "at most 1.5");
    return 0;
}
