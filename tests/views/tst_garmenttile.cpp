/*
 * Tests the garment card drawing: the text lines a card shows and how they are cut to a width, the
 * fixed sizes of its two densities, the hover lift, the mini card's name, and that a card kept as
 * a pixmap looks the same as one painted in place. Before each test, init opens a fresh store in a
 * new temporary directory. Photos are written into an image store there and decoded through
 * PhotoThumbnails before cards are compared. Helpers build a Tops piece from a name, material and
 * brand, save a plain coloured PNG, and compare images with a tolerance of two per channel.
 */
#include "model/garment.h"
#include "model/imagestore.h"
#include "model/storecontext.h"
#include "views/shared/garmentmini.h"
#include "views/shared/garmenttile.h"
#include "views/shared/garmenttileview.h"
#include "views/shared/theme.h"

#include <QApplication>
#include <QBuffer>
#include <QEnterEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every piece made here has the same category, two colours, empty lists and the current time. Only
// name, material and brand differ between pieces.
GarmentPtr piece(const QString &name, const QString &material, const QString &brand)
{
    return std::make_shared<Garment>(name, material, brand, GarmentCategory::Tops,
                                     QStringList{QStringLiteral("#6f8a4e"), QStringLiteral("#e8dbbf")},
                                     QStringList{}, QStringList{}, std::nullopt,
                                     QDateTime::currentDateTimeUtc(), QStringLiteral("ready"), QString());
}

// A small photo in `store`, by its name there.
QString storedPhoto(const ImageStore &store, const QColor &colour)
{
    // Size and colour matter only in that two colours give two different photos. saveData is
    // handed the encoded PNG bytes, and its returned name is what setImagePath is given below.
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return store.saveData(data);
}

// Whether two images differ nowhere by more than a rounding step per channel.
bool nearlyEqual(const QImage &a, const QImage &b)
{
    // Images of different sizes fail at once, so the loop below can index both scanlines with one
    // width.
    if (a.size() != b.size())
        return false;
    // Converting both images to ARGB32 lets each pixel be read as a QRgb whatever format it was
    // rendered in. Premultiplied inputs are unpremultiplied here.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // Any channel of any pixel off by three fails. For example, red 200 against 202
            // passes, but against 203 it fails.
            if (qAbs(qRed(p[col]) - qRed(q[col])) > 2 || qAbs(qGreen(p[col]) - qGreen(q[col])) > 2 ||
                qAbs(qBlue(p[col]) - qBlue(q[col])) > 2 || qAbs(qAlpha(p[col]) - qAlpha(q[col])) > 2)
                return false;
        }
    }
    return true;
}

} // namespace

class TestGarmentTile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void lines_data();
    void lines();
    void longTextIsCutOnOneLine();
    void compactIsSmallerInEveryMeasure();
    void hoverLiftsTheCard();
    void tileShowsTheStoredPieceAfterAChange();
    void miniCutsItsNameToThePicture();
    void keptCardsLookAsPaintedInPlace();
    void glyphCanStandInWhileThePhotoLoads();
    void fallbackFontNameKeepsClearOfTheMaterial_data();
    void fallbackFontNameKeepsClearOfTheMaterial();

private:
    // Replaced in init before every test function, so each one starts with a new directory and the
    // store opened inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StoreContext> m_store;
};

void TestGarmentTile::initTestCase()
{
    // Test mode keeps standard paths away from the user's own locations. The hover test expects
    // progress at 1.0 straight after the enter event, which relies on motion being reduced here.
    QStandardPaths::setTestModeEnabled(true);
    Theme::setReducedMotion(true);
}

void TestGarmentTile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = StoreContext::open(m_dir->filePath(QStringLiteral("Threadwell.store")));
    QVERIFY(m_store);
}

// Each row is a material and brand for a piece named Shirt. The material line is upper-cased and
// kept even when empty, and any non-empty brand adds a line, even one made only of spaces.
void TestGarmentTile::lines_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no brand: two lines") << "linen"
                                         << "" << QStringList{"Shirt", "LINEN"};
    QTest::newRow("brand: three lines") << "linen"
                                        << "Arket" << QStringList{"Shirt", "LINEN", "Arket"};
    QTest::newRow("a brand of spaces still counts") << "linen"
                                                    << "  " << QStringList{"Shirt", "LINEN", "  "};
    QTest::newRow("empty material keeps its line") << ""
                                                   << "Arket" << QStringList{"Shirt", "", "Arket"};
}

void TestGarmentTile::lines()
{
    QFETCH(QString, material);
    QFETCH(QString, brand);
    QFETCH(QStringList, expected);
    const GarmentPtr g = piece(QStringLiteral("Shirt"), material, brand);
    QCOMPARE(garmenttile::textLines(*g), expected);
    // At 400 wide none of these short lines is cut, so both densities must show exactly the uncut
    // lines.
    for (bool compact : {false, true})
        QCOMPARE(garmenttile::shownLines(*g, compact, 400), expected);
}

void TestGarmentTile::longTextIsCutOnOneLine()
{
    const GarmentPtr g = piece(QStringLiteral("A very long name for a washed linen overshirt with pockets"),
                               QStringLiteral("washed linen and cotton blend"), QStringLiteral("Arket"));
    for (bool compact : {false, true}) {
        // At 220 wide the long name and material are cut with a trailing ellipsis (U+2026), while
        // the five-letter brand stays whole.
        const QStringList shown = garmenttile::shownLines(*g, compact, 220);
        QCOMPARE(shown.size(), 3);
        QVERIFY(shown.at(0).endsWith(QChar(0x2026)));
        QVERIFY(shown.at(1).endsWith(QChar(0x2026)));
        QCOMPARE(shown.at(2), QStringLiteral("Arket"));
    }
    // The card keeps one height whatever the text.
    GarmentTileView tile(g, false);
    // A one-letter name with no material or brand must give the same height as the long text, so
    // the card never grows to wrap.
    QCOMPARE(tile.sizeHint().height(), GarmentTileView(piece("a", "", ""), false).sizeHint().height());
}

void TestGarmentTile::compactIsSmallerInEveryMeasure()
{
    // Regular is false and compact is true. Every size the compact card uses must be strictly
    // smaller.
    const garmenttile::Metrics &r = garmenttile::metrics(false);
    const garmenttile::Metrics &c = garmenttile::metrics(true);
    QVERIFY(c.spacing < r.spacing && c.picture < r.picture && c.lineSpacing < r.lineSpacing);
    QVERIFY(c.nameSize < r.nameSize && c.materialSize < r.materialSize && c.brandSize < r.brandSize);
    QVERIFY(c.padding < r.padding);
    // The picture and its padding set the height.
    QCOMPARE(garmenttile::height(false), 2 * 12 + 72.0);
    QCOMPARE(garmenttile::height(true), 2 * 10 + 54.0);
}

void TestGarmentTile::hoverLiftsTheCard()
{
    GarmentTileView tile(piece(QStringLiteral("Shirt"), QStringLiteral("linen"), QString()), true);
    tile.resize(260, tile.sizeHint().height());
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    // Wherever the pointer happens to be, it leaves first.
    QEvent away(QEvent::Leave);
    QApplication::sendEvent(&tile, &away);
    QVERIFY(!tile.isHovered());
    const QImage rest = tile.grab().toImage();

    // The same point, 10,10 inside the card, is given as local, window and global positions.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), tile.mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(&tile, &enter);
    QVERIFY(tile.isHovered());
    QCOMPARE(tile.hoverProgress(), 1.0);
    const QImage lifted = tile.grab().toImage();
    QVERIFY(lifted != rest);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile, &leave);
    QCOMPARE(tile.hoverProgress(), 0.0);
    // After leaving, the grab must equal the resting one exactly, not just within nearlyEqual's
    // slack.
    QCOMPARE(tile.grab().toImage(), rest);
}

void TestGarmentTile::tileShowsTheStoredPieceAfterAChange()
{
    const GarmentPtr g = piece(QStringLiteral("Shirt"), QStringLiteral("linen"), QString());
    // The piece is saved before the tile is built, and saved again after the brand change, before
    // setGarment. The tile is therefore only ever given a piece the store holds.
    QVERIFY(m_store->insert(g));
    QVERIFY(m_store->save());
    GarmentTileView tile(g, false);
    QCOMPARE(tile.accessibleName(), QStringLiteral("Shirt"));

    g->setBrand(QStringLiteral("Arket"));
    QVERIFY(m_store->save());
    tile.setGarment(g);
    // The same shared piece, read back through the tile, now shows a third line for the brand.
    QCOMPARE(garmenttile::shownLines(*tile.garment(), false, 400).size(), 3);
}

void TestGarmentTile::miniCutsItsNameToThePicture()
{
    const GarmentPtr g = piece(QStringLiteral("A rather long name"), QString(), QString());
    // The mini is as wide as its 40-pixel picture and taller than that, so the name fits under it.
    GarmentMini mini(g, 40);
    QCOMPARE(mini.sizeHint().width(), 40);
    QVERIFY(mini.sizeHint().height() > 40);
    const QString shown = garmentmini::shownName(*g, 40);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    // The cut name must fit 40 pixels in the 10.5 point demibold theme font, while a short name
    // such as Tee comes back whole.
    QVERIFY(QFontMetricsF(Theme::font(10.5, QFont::DemiBold)).horizontalAdvance(shown) <= 40);
    QCOMPARE(garmentmini::shownName(*piece(QStringLiteral("Tee"), QString(), QString()), 40),
             QStringLiteral("Tee"));
}

// Cards are kept as pixmaps between paints. One after another, every
// variant of a card must look as the same card painted in place: a key that
// left out anything shaping the look would hand back an earlier variant.
void TestGarmentTile::keptCardsLookAsPaintedInPlace()
{
    // Photos saved here land in an images folder inside this test's own temporary directory.
    const ImageStore store(m_dir->filePath(QStringLiteral("images")));
    PhotoThumbnails thumbnails(store);
    struct Variant
    {
        const char *what;
        GarmentPtr garment;
        QPointF at;
        qreal width = 240;
        qreal dpr = 1;
        garmenttile::State state;
        bool compact = true;
        AppAppearance appearance = AppAppearance::Light;
    };
    const GarmentPtr base = piece(QStringLiteral("Shirt"), QStringLiteral("linen"), QStringLiteral("Arket"));
    // Each changed piece is a copy made from base's row with one change applied. Base stays as it
    // is, and each variant differs from it in one respect.
    const auto changed = [&](auto change) {
        auto g = std::make_shared<Garment>(base->row());
        change(*g);
        return g;
    };
    const GarmentPtr photographed = changed([&](Garment &g) { g.setImagePath(storedPhoto(store, Qt::red)); });
    const GarmentPtr otherPhoto = changed([&](Garment &g) { g.setImagePath(storedPhoto(store, Qt::blue)); });
    // These defaults match Variant's own: 240 wide, ratio 1, default state, compact and Light.
    const auto v = [](const char *what, GarmentPtr garment, QPointF at, qreal width = 240, qreal dpr = 1,
                      garmenttile::State state = {}, bool compact = true,
                      AppAppearance appearance = AppAppearance::Light) {
        return Variant{what, std::move(garment), at, width, dpr, state, compact, appearance};
    };
    // Each row changes one thing that could shape a card: whole or fractional position, text,
    // colours, category, photo, width, density, pixel ratio, lift, focus or appearance. "same
    // again" repeats "plain" to reuse its kept card.
    const QList<Variant> variants{
        v("plain", base, {10, 10}),
        v("same again", base, {10, 10}),
        v("moved by whole pixels", base, {30, 52}),
        v("half a pixel across", base, {10.5, 10}),
        v("a quarter pixel down", base, {10, 10.25}),
        v("renamed", changed([](Garment &g) { g.setName(QStringLiteral("Blouse")); }), {10, 10}),
        v("other material", changed([](Garment &g) { g.setMaterial(QStringLiteral("wool")); }), {10, 10}),
        v("no brand", changed([](Garment &g) { g.setBrand(QString()); }), {10, 10}),
        v("other colours", changed([](Garment &g) { g.setColors({QStringLiteral("#202020")}); }), {10, 10}),
        v("other category", changed([](Garment &g) { g.setCategory(GarmentCategory::Outer); }), {10, 10}),
        v("a photo", photographed, {10, 10}),
        v("another photo", otherPhoto, {10, 10}),
        v("narrower", base, {10, 10}, 200),
        v("regular size", base, {10, 10}, 240, 1, {}, false),
        v("twice the pixels", base, {10, 10}, 240, 2),
        v("twice the pixels, half a pixel across", base, {10.5, 10.25}, 240, 2),
        v("lifted", base, {10, 20}, 240, 1, {1, false}),
        v("focused", base, {10, 10}, 240, 1, {0, true}),
        v("dark", base, {10, 10}, 240, 1, {}, true, AppAppearance::Dark),
        v("dark with a photo", photographed, {10, 10}, 240, 1, {}, true, AppAppearance::Dark),
    };
    // Photos decoded first, so that every card is one that is kept.
    for (const Variant &v : variants) {
        Theme::setAppearance(v.appearance);
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&scratch);
        // Painting at both ratios into a 1×1 scratch image asks for each photo at every size it
        // will be drawn at. What is painted is thrown away.
        for (const qreal dpr : {1.0, 2.0}) {
            scratch.setDevicePixelRatio(dpr);
            garmenttile::paint(p, QRectF(0, 0, 240, 60), *v.garment, v.compact, {}, &thumbnails);
        }
    }
    // Waiting and then processing events lets decoded thumbnails arrive, so the comparisons below
    // paint finished photos.
    thumbnails.waitForIdle();
    QCoreApplication::processEvents();

    for (const Variant &v : variants) {
        Theme::setAppearance(v.appearance);
        // Card height comes from the density alone, while position and width come from the
        // variant.
        const QRectF rect(v.at, QSizeF(v.width, garmenttile::height(v.compact)));
        bool hintKept = true;
        const auto render = [&](bool kept) {
            // 300×140 points holds a 240-wide card placed at 30,52. The pixel size scales with the
            // ratio, for example to 600×280 at ratio 2.
            QImage image((QSizeF(300, 140) * v.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(v.dpr);
            image.fill(Theme::background().color());
            QPainter p(&image);
            // A kept card comes to a painter with a widget's hints; it must
            // look as painted in place and leave the hints as they were.
            if (kept)
                p.setRenderHint(QPainter::SmoothPixmapTransform);
            const auto state =
                kept ? garmenttile::paint(p, rect, *v.garment, v.compact, v.state, &thumbnails)
                     : garmenttile::paintUncached(p, rect, *v.garment, v.compact, v.state, &thumbnails);
            // This is only a warning, so the image comparison still decides the result.
            if (state == PhotoThumbnails::State::Loading)
                qWarning("%s: photo still loading", v.what);
            if (kept)
                hintKept = hintKept && p.testRenderHint(QPainter::SmoothPixmapTransform);
            return image;
        };
        // The in-place paint is the reference. The first kept paint may fill the cache, the second
        // must be served from it, and both must match.
        const QImage inPlace = render(false);
        QVERIFY2(nearlyEqual(render(true), inPlace), v.what);
        // The second paint comes from the kept pixmap.
        QVERIFY2(nearlyEqual(render(true), inPlace), v.what);
        QVERIFY2(hintKept, v.what);
    }
    // Appearance is global Theme state, so Light is set back for the tests that follow.
    Theme::setAppearance(AppAppearance::Light);
}

void TestGarmentTile::glyphCanStandInWhileThePhotoLoads()
{
    const ImageStore store(m_dir->filePath(QStringLiteral("images")));
    const GarmentPtr g = piece(QStringLiteral("Shirt"), QStringLiteral("linen"), QString());
    g->setImagePath(storedPhoto(store, Qt::red));
    const QRectF rect(0, 0, 240, garmenttile::height(true));
    // Returns a null image when paint reports a state other than the expected one. The null checks
    // below then fail.
    const auto render = [&](garmenttile::WhileLoading whileLoading, PhotoThumbnails::State expected) {
        // A cache of its own each time: the photo is never decoded yet.
        PhotoThumbnails thumbnails(store);
        QImage image(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        const auto state = garmenttile::paint(p, rect, *g, true, {}, &thumbnails, whileLoading);
        p.end();
        thumbnails.waitForIdle();
        return state == expected ? image : QImage();
    };
    // With a fresh cache, both paints see the photo as Loading. One leaves an empty square and the
    // other draws the glyph, so the two must differ.
    const QImage empty = render(garmenttile::WhileLoading::EmptySquare, PhotoThumbnails::State::Loading);
    const QImage glyph = render(garmenttile::WhileLoading::Glyph, PhotoThumbnails::State::Loading);
    QVERIFY(!empty.isNull() && !glyph.isNull());
    QVERIFY(empty != glyph);

    // The glyph is the one a piece without a photo shows.
    const GarmentPtr without = std::make_shared<Garment>(g->row());
    // Copying g's row and clearing its photo path gives the same piece without a photo. Its
    // uncached paint is the glyph to compare with.
    without->setImagePath(std::nullopt);
    QImage reference(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::white);
    QPainter p(&reference);
    garmenttile::paintUncached(p, rect, *without, true);
    p.end();
    // Inside the picture square (its rim blends with the fill beneath).
    const garmenttile::Metrics &m = garmenttile::metrics(true);
    // The square sits the padding in from the left, centred on y 37 of the 74-high card. Shrinking
    // it by 2 on every side skips the antialiased rim.
    const QRect inside = QRectF(m.padding, rect.center().y() - m.picture / 2, m.picture, m.picture)
                             .toAlignedRect()
                             .adjusted(2, 2, -2, -2);
    QVERIFY(nearlyEqual(glyph.copy(inside), reference.copy(inside)));
}

void TestGarmentTile::fallbackFontNameKeepsClearOfTheMaterial_data()
{
    // Every pairing of density and appearance, four rows in all.
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("dark");
    for (bool compact : {false, true})
        for (bool dark : {false, true})
            QTest::addRow("%s, %s", compact ? "compact" : "roomy", dark ? "dark" : "light")
                << compact << dark;
}

void TestGarmentTile::fallbackFontNameKeepsClearOfTheMaterial()
{
    // The corner brackets of a CJK name come from a fallback font whose line
    // is taller than the name font's, and Qt sets the line's baseline from
    // it: the material below keeps at least the gap it keeps under a Latin
    // name that reaches as low (descenders), rather than the name font's
    // height below the line's top.
    QFETCH(bool, compact);
    QFETCH(bool, dark);
    Theme::setAppearance(dark ? AppAppearance::Dark : AppAppearance::Light);
    const garmenttile::Metrics &m = garmenttile::metrics(compact);
    const QSize size(320, int(garmenttile::height(compact)));
    // The blank rows between the name's glyphs and the material's, in the
    // text column.
    const auto gap = [&](const QString &name) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Theme::background().color());
        {
            QPainter p(&image);
            garmenttile::paintUncached(p, QRectF(QPointF(0, 0), size),
                                       *piece(name, QStringLiteral("Cotton"), {}), compact);
        }
        // The fill is read two pixels inside the right padding at mid height. Any other colour in
        // the text column counts as ink.
        const QRgb fill = image.pixel(size.width() - int(m.padding) - 2, size.height() / 2);
        // Rounded up so that no pixel of the picture is scanned as text.
        const int left = qCeil(m.padding + m.picture + m.spacing);
        // Only the text's rows: the card's outline runs under them.
        QList<bool> ink;
        for (int y = 0; y < size.height() - int(m.padding); ++y) {
            bool any = false;
            // Columns stop at the right padding, keeping the card's side outline out of the scan.
            for (int x = left; x < size.width() - int(m.padding) && !any; ++x)
                any = image.pixel(x, y) != fill;
            ink << any;
        }
        // Past the card's own edge at the top, then the name's rows, the
        // blank ones, and the material's (none: the two lines touch).
        int y = int(m.padding);
        while (y < ink.size() && !ink.at(y))
            ++y;
        while (y < ink.size() && ink.at(y))
            ++y;
        int blank = 0;
        while (y < ink.size() && !ink.at(y)) {
            ++blank;
            ++y;
        }
        // Returns -1 when no ink follows the blank run, as when the name and material form one
        // run. A -1 then fails either the latin > 0 or the cjk >= latin check.
        return y < ink.size() ? blank : -1;
    };
    const int latin = gap(QStringLiteral("Grey polo, quilted"));
    // The corner brackets are the characters a fallback font supplies.
    const int cjk = gap(QStringLiteral("灰色「马球」衫"));
    // Set back before the checks, so a failing row still leaves Light for the next.
    Theme::setAppearance(AppAppearance::Light);
    QVERIFY(latin > 0);
    QVERIFY2(
        cjk >= latin,
        qPrintable(
            QStringLiteral("%1 blank rows under the CJK name, %2 under a Latin one").arg(cjk).arg(latin)));
}

// QTEST_MAIN with widgets makes a QApplication, which the shown and grabbed tiles need.
QTEST_MAIN(TestGarmentTile)
#include "tst_garmenttile.moc"
