/*
 * Tests the garment pictures: GarmentGlyph's path reader, outlines, swatches and painted tiles,
 * GarmentOutline's stroke, and GarmentArt, which paints a stored photo through PhotoThumbnails or
 * falls back to the glyph. Photos are saved as PNGs into an ImageStore in a temporary directory
 * set up once in initTestCase. Decoding runs off the paint: the first lookup reports Loading,
 * ready is emitted with the photo's name once the decode ends, and a later paint finds the photo
 * Ready. A decoded photo is kept under a Key of name, pixel side, corner radius, border colour and
 * device pixel ratio. Tests that change the appearance set it back to Light.
 */
#include "model/imagestore.h"
#include "views/shared/garmentart.h"
#include "views/shared/garmentglyph.h"
#include "views/shared/garmentoutline.h"
#include "views/shared/hexcolour.h"
#include "views/shared/theme.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using Points = QList<QPointF>;

class TestGarmentArt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void readsPathTexts_data();
    void readsPathTexts();
    void everyCategoryOutlineIsOneClosedFigure();
    void swatchesSitInTheBottomRightCorner_data();
    void swatchesSitInTheBottomRightCorner();
    void outlineStrokeHasAFloor();
    void glyphPaintsTheMainColourAndOnlyOuterHasButtons();
    void cachedGlyphMatchesAFreshPaintInEachAppearance();

    void photoIsDecodedOffThePaintAndThenPainted();
    void missingOrUnreadablePhotoFallsBackToTheGlyph_data();
    void missingOrUnreadablePhotoFallsBackToTheGlyph();
    void largePhotoIsDecodedAtTheSizeShown();
    void artWidgetRepaintsWhenItsPhotoArrives();
    void keptPhotoIsOnlyReusedForTheSameLook_data();
    void keptPhotoIsOnlyReusedForTheSameLook();

private:
    // Paints the content into a transparent 80 by 80 image, passing 12 and 1 as the fixed
    // arguments, and copies out the thumbnail state the paint returned when a state pointer is
    // given.
    static QImage render(const GarmentArt::Content &content, PhotoThumbnails &thumbnails,
                         PhotoThumbnails::State *state = nullptr);
    // Saves a solid-colour PNG of the given size into the store and returns the name the store
    // gave it.
    QString storePhoto(const QSize &size, const QColor &colour);

    // Holds the store's images for the whole run; the directory is removed with the test object.
    QTemporaryDir m_dir;
    std::unique_ptr<ImageStore> m_store;
};

void TestGarmentArt::initTestCase()
{
    // Test mode keeps QStandardPaths away from the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_store = std::make_unique<ImageStore>(m_dir.filePath(QStringLiteral("images")));
    // Pixel checks below expect the light appearance unless a test changes it.
    Theme::setAppearance(AppAppearance::Light);
}

static Points pointsOf(const QPainterPath &path)
{
    Points points;
    // Curves appear as their control points, so a cubic adds three points after its start point.
    for (int i = 0; i < path.elementCount(); ++i)
        points.append(QPointF(path.elementAt(i)));
    return points;
}

void TestGarmentArt::readsPathTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<Points>("points"); // every element, curves as cubic control points
    // A quadratic curve is kept as its exact cubic: controls two thirds of the
    // way from each end to (50, 41).
    QTest::newRow("tops neckline at size 100")
        << "M40,33 Q50,41 60,33" << QRectF(0, 0, 100, 100)
        << Points{{40, 33}, {40 + 20 / 3.0, 33 + 16 / 3.0}, {60 - 20 / 3.0, 33 + 16 / 3.0}, {60, 33}};
    // Path coordinates are read out of 100 and scaled into the box: x 10 becomes 5 + 0.1 × 200 =
    // 25 and y 10 becomes 7 + 0.1 × 50 = 12.
    QTest::newRow("offset and non-square box")
        << "M10,10 L90,50" << QRectF(5, 7, 200, 50) << Points{{25, 12}, {185, 32}};
    QTest::newRow("unreadable number counts as 0")
        << "M40,x L60,33" << QRectF(0, 0, 100, 100) << Points{{40, 0}, {60, 33}};
    QTest::newRow("unknown token skipped")
        << "M1,2 foo L3,4" << QRectF(0, 0, 100, 100) << Points{{1, 2}, {3, 4}};
    QTest::newRow("letters without spaces, decimals")
        << "M1.5,2L3,4Z" << QRectF(0, 0, 100, 100) << Points{{1.5, 2}, {3, 4}, {1.5, 2}};
    // A trailing L with no numbers still adds a point, at (0, 0).
    QTest::newRow("missing numbers read 0") << "M5,5 L" << QRectF(0, 0, 100, 100) << Points{{5, 5}, {0, 0}};
}

void TestGarmentArt::readsPathTexts()
{
    QFETCH(QString, text);
    QFETCH(QRectF, rect);
    QFETCH(Points, points);
    const Points got = pointsOf(GarmentGlyph::path(text, rect));
    QCOMPARE(got.size(), points.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        // Points are compared within 1e-9 because the cubic controls involve thirds.
        QVERIFY2(qAbs(got[i].x() - points[i].x()) < 1e-9 && qAbs(got[i].y() - points[i].y()) < 1e-9,
                 qPrintable(QStringLiteral("point %1: (%2, %3)").arg(i).arg(got[i].x()).arg(got[i].y())));
    }
}

void TestGarmentArt::everyCategoryOutlineIsOneClosedFigure()
{
    for (GarmentCategory c : garmentcategory::all()) {
        const QPainterPath p = GarmentGlyph::path(GarmentGlyph::outline(c), QRectF(0, 0, 100, 100));
        // A single subpath means each outline is one figure.
        QCOMPARE(p.toSubpathPolygons().size(), 1);
        const QPolygonF poly = p.toSubpathPolygons().first();
        QVERIFY(poly.isClosed());
        // The silhouette sits inside the box with a margin for the shadow.
        QVERIFY(QRectF(10, 15, 80, 72).contains(p.boundingRect()));
        // Each category must also come with detail lines.
        QVERIFY(!GarmentGlyph::details(c).isEmpty());
    }
}

void TestGarmentArt::swatchesSitInTheBottomRightCorner_data()
{
    QTest::addColumn<qreal>("size");
    QTest::addColumn<QStringList>("colors");
    QTest::addColumn<QList<QRectF>>("expected");
    // The first colour is the main one and gets no swatch; swatches appear only for the colours
    // after it.
    QTest::newRow("one colour: none") << 100.0 << QStringList{"#6f8a4e"} << QList<QRectF>{};
    QTest::newRow("no colours: none") << 100.0 << QStringList{} << QList<QRectF>{};
    // At size 100 each swatch is 12 with 2 between, and the last ends 4 from the right and bottom:
    // 84 + 12 = 96.
    QTest::newRow("two accents at 100") << 100.0 << QStringList{"#6f8a4e", "#ffffff", "#000000"}
                                        << QList<QRectF>{{70, 84, 12, 12}, {84, 84, 12, 12}};
    // At size 40 the side is 6 and the swatch sits at 30, ending at 36, again 4 from the edges.
    QTest::newRow("size 40 raises the side to 6")
        << 40.0 << QStringList{"#6f8a4e", "#ffffff"} << QList<QRectF>{{30, 30, 6, 6}};
    // Four accents give only three swatches, each one 14 left of the next, starting from 84.
    QTest::newRow("at most three") << 100.0 << QStringList{"#1", "#2", "#3", "#4", "#5"}
                                   << QList<QRectF>{{56, 84, 12, 12}, {70, 84, 12, 12}, {84, 84, 12, 12}};
}

void TestGarmentArt::swatchesSitInTheBottomRightCorner()
{
    QFETCH(qreal, size);
    QFETCH(QStringList, colors);
    QFETCH(QList<QRectF>, expected);
    QCOMPARE(GarmentGlyph::swatchRects(QRectF(0, 0, size, size), colors), expected);
}

void TestGarmentArt::outlineStrokeHasAFloor()
{
    // 1.2 at size 20 is the floor; size 100 gives 4.5.
    QCOMPARE(GarmentOutline::strokeWidth(20), 1.2);
    QCOMPARE(GarmentOutline::strokeWidth(100), 4.5);
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    GarmentOutline::paint(painter, QRectF(0, 0, 40, 40), GarmentCategory::Dresses, Qt::red);
    painter.end();
    // Strokes only: the middle of the dress body stays empty.
    QCOMPARE(image.pixelColor(40 * 0.4, 40 * 0.7).alpha(), 0);
    QVERIFY(image.pixelColor(20, 40 * 0.82).alpha() > 0); // hem line
}

void TestGarmentArt::glyphPaintsTheMainColourAndOnlyOuterHasButtons()
{
    auto render = [](GarmentCategory c, const QStringList &colors) {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        GarmentGlyph::paint(painter, QRectF(0, 0, 100, 100), c, colors, 14);
        return image;
    };
    // Main colour inside the body, below the sheen and off the seams.
    const QImage denim = render(GarmentCategory::Tops, {QStringLiteral("#527393")});
    QCOMPARE(denim.pixelColor(62, 70), QColor(0x52, 0x73, 0x93));
    // No colours: the default sage.
    QCOMPARE(render(GarmentCategory::Tops, {}).pixelColor(62, 70), QColor(0x6f, 0x8a, 0x4e));
    // An unreadable colour: mid grey.
    QCOMPARE(render(GarmentCategory::Tops, {QStringLiteral("sage")}).pixelColor(62, 70).rgb(),
             qRgb(128, 128, 128));
    // Buttons sit on the front line at (50, 52) and (50, 64): darker there than
    // further down the same line. A dress's centre line has no such spots.
    const QImage outer = render(GarmentCategory::Outer, {QStringLiteral("#ffffff")});
    const QImage dress = render(GarmentCategory::Dresses, {QStringLiteral("#ffffff")});
    // The outer's button spot must be more than 10 units of lightness darker than further down;
    // the dress's two spots must differ by less than 4.
    QVERIFY(outer.pixelColor(50, 64).lightness() < outer.pixelColor(50, 72).lightness() - 10);
    QVERIFY(qAbs(dress.pixelColor(50, 64).lightness() - dress.pixelColor(50, 72).lightness()) < 4);
    // The tile corner is clipped round.
    QCOMPARE(denim.pixelColor(0, 0).alpha(), 0);
}

// paint may hand back a cached tile, so it has to match paintUncached pixel for pixel in each
// appearance; a tile kept from the other appearance would fail the comparison.
void TestGarmentArt::cachedGlyphMatchesAFreshPaintInEachAppearance()
{
    const QStringList colors = {QStringLiteral("#d98a67"), QStringLiteral("#2a2620")};
    auto paint = [&](bool cached) {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        if (cached)
            GarmentGlyph::paint(painter, QRectF(0, 0, 64, 64), GarmentCategory::Dresses, colors, 12);
        else
            GarmentGlyph::paintUncached(painter, QRectF(0, 0, 64, 64), GarmentCategory::Dresses, colors, 12);
        return image;
    };
    Theme::setAppearance(AppAppearance::Light);
    const QImage light = paint(true);
    QCOMPARE(light, paint(false));
    Theme::setAppearance(AppAppearance::Dark);
    const QImage dark = paint(true);
    QCOMPARE(dark, paint(false));
    // The tile darkens a little in the dark appearance.
    QVERIFY(dark.pixelColor(6, 32).lightness() < light.pixelColor(6, 32).lightness());
    // Sets Light again for the tests that follow.
    Theme::setAppearance(AppAppearance::Light);
}

QImage TestGarmentArt::render(const GarmentArt::Content &content, PhotoThumbnails &thumbnails,
                              PhotoThumbnails::State *state)
{
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const PhotoThumbnails::State s =
        GarmentArt::paint(painter, QRectF(0, 0, 80, 80), content, 12, 1, thumbnails);
    if (state)
        *state = s;
    return image;
}

QString TestGarmentArt::storePhoto(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The photo is written as a PNG, so the solid colour is saved exactly.
    image.save(&buffer, "PNG");
    return m_store->saveData(data);
}

void TestGarmentArt::photoIsDecodedOffThePaintAndThenPainted()
{
    PhotoThumbnails thumbnails(*m_store);
    QSignalSpy ready(&thumbnails, &PhotoThumbnails::ready);
    const QString name = storePhoto({300, 200}, QColor(200, 30, 40));
    const GarmentArt::Content content{GarmentCategory::Tops, {QStringLiteral("#527393")}, name};

    PhotoThumbnails::State state;
    QImage first = render(content, thumbnails, &state);
    // The first paint only starts the decode and reports Loading; meanwhile the tile shows the
    // light placeholder colour.
    QCOMPARE(state, PhotoThumbnails::State::Loading);
    QCOMPARE(first.pixelColor(40, 40), Theme::placeholder().light());
    // A second paint while decoding starts nothing new.
    render(content, thumbnails, &state);
    QCOMPARE(state, PhotoThumbnails::State::Loading);

    // ready comes later through the event loop, so the test waits up to five seconds for it.
    QVERIFY(ready.wait(5000));
    QCOMPARE(ready.count(), 1);
    // ready carries the photo's name as its first argument.
    QCOMPARE(ready.first().first().toString(), name);
    const QImage painted = render(content, thumbnails, &state);
    QCOMPARE(state, PhotoThumbnails::State::Ready);
    const QColor centre = painted.pixelColor(40, 40);
    // The centre stays close to the stored (200, 30, 40), with some room for scaling.
    QVERIFY(qAbs(centre.red() - 200) < 8 && centre.green() < 45 && qAbs(centre.blue() - 40) < 10);
    QCOMPARE(painted.pixelColor(0, 0).alpha(), 0); // rounded corner
    // Painting from the cache emits no further ready.
    QCOMPARE(ready.count(), 1);
}

void TestGarmentArt::missingOrUnreadablePhotoFallsBackToTheGlyph_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no photo name") << "none";
    QTest::newRow("foreign name") << "foreign";
    QTest::newRow("missing file") << "missing";
    QTest::newRow("file that is no image") << "garbage";
}

void TestGarmentArt::missingOrUnreadablePhotoFallsBackToTheGlyph()
{
    QFETCH(QString, kind);
    PhotoThumbnails thumbnails(*m_store);
    QSignalSpy ready(&thumbnails, &PhotoThumbnails::ready);
    std::optional<QString> name;
    // none leaves the name empty, foreign points out of the store's directory, missing names a
    // file never written, and garbage writes a file of bytes that are no image.
    if (kind == u"foreign")
        name = QStringLiteral("../Threadwell.store");
    if (kind == u"missing")
        name = QStringLiteral("6F1C2D0A-1111-4222-8333-944455556666.jpg");
    if (kind == u"garbage") {
        name = QStringLiteral("6F1C2D0A-1111-4222-8333-944455556667.jpg");
        QFile file(m_store->directory() + u'/' + *name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a jpeg");
    }
    const GarmentArt::Content content{GarmentCategory::Bottoms, {QStringLiteral("#527393")}, name};
    QImage glyph(80, 80, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    {
        QPainter painter(&glyph);
        // The glyph painted directly is the expected picture: a photo that cannot be shown must
        // leave exactly these pixels.
        GarmentGlyph::paint(painter, QRectF(0, 0, 80, 80), content.category, content.colors, 12);
    }

    PhotoThumbnails::State state;
    QImage painted = render(content, thumbnails, &state);
    // A kind may first report Loading; then, after ready, a second paint must report Unavailable.
    if (state == PhotoThumbnails::State::Loading) {
        QVERIFY(ready.wait(5000));
        painted = render(content, thumbnails, &state);
    }
    QCOMPARE(state, PhotoThumbnails::State::Unavailable);
    QCOMPARE(painted, glyph);
}

void TestGarmentArt::largePhotoIsDecodedAtTheSizeShown()
{
    const QString name = storePhoto({1200, 900}, QColor(20, 120, 60));
    PhotoThumbnails::Key key;
    key.name = name;
    key.pixelSide = 160;
    key.pixelRadius = 24;
    // decode takes the file path and the key and returns the image straight away, as a square of
    // pixelSide.
    const QImage image = PhotoThumbnails::decode(*m_store->pathFor(name), key);
    QCOMPARE(image.size(), QSize(160, 160));
    // A photo smaller than the square is not enlarged on decode but still fills it.
    const QString small = storePhoto({40, 30}, QColor(20, 120, 60));
    key.name = small;
    const QImage filled = PhotoThumbnails::decode(*m_store->pathFor(small), key);
    QCOMPARE(filled.size(), QSize(160, 160));
    const QColor centre = filled.pixelColor(80, 80);
    // The filled square keeps the stored green of 120 within 8.
    QVERIFY(qAbs(centre.green() - 120) < 8);
}

void TestGarmentArt::artWidgetRepaintsWhenItsPhotoArrives()
{
    PhotoThumbnails thumbnails(*m_store);
    const QString name = storePhoto({200, 200}, QColor(30, 60, 200));
    // 64 is the widget's side, as the size check below shows.
    GarmentArt art(GarmentArt::Content{GarmentCategory::Tops, {}, name}, 64, 12);
    art.setThumbnails(&thumbnails);
    QCOMPARE(art.objectName(), QStringLiteral("garmentArt"));
    QCOMPARE(art.size(), QSize(64, 64));
    QSignalSpy ready(&thumbnails, &PhotoThumbnails::ready);
    art.show();
    QVERIFY(QTest::qWaitForWindowExposed(&art));
    art.grab(); // asks for the photo
    // QTRY_COMPARE keeps the event loop running until ready arrives.
    QTRY_COMPARE(ready.count(), 1);
    // The photo is painted from the cache on the next paint.
    QTRY_VERIFY(art.grab().toImage().pixelColor(32, 32).blue() > 180);
}

void TestGarmentArt::keptPhotoIsOnlyReusedForTheSameLook_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("reused");
    QTest::newRow("same look") << "none" << true;
    QTest::newRow("larger side") << "side" << false;
    QTest::newRow("rounder corners") << "radius" << false;
    QTest::newRow("dark hairline") << "dark" << false;
    QTest::newRow("denser screen") << "dpr" << false;
}

void TestGarmentArt::keptPhotoIsOnlyReusedForTheSameLook()
{
    // A decoded photo is kept for the look it was made for: any other size,
    // corner, border or screen density decodes it again.
    QFETCH(QString, change);
    QFETCH(bool, reused);
    PhotoThumbnails thumbnails(*m_store);
    QSignalSpy ready(&thumbnails, &PhotoThumbnails::ready);
    const QString name = storePhoto({120, 120}, QColor(30, 120, 60));

    PhotoThumbnails::Key key;
    key.name = name;
    key.pixelSide = 64;
    key.pixelRadius = 12;
    key.border = Theme::hairline().color();
    // A null pixmap pointer asks only for the state; this first lookup starts the decode.
    QCOMPARE(thumbnails.lookup(key, nullptr), PhotoThumbnails::State::Loading);
    QVERIFY(ready.wait(5000));
    QPixmap first;
    QCOMPARE(thumbnails.lookup(key, &first), PhotoThumbnails::State::Ready);

    // Each change alters one field of the key; the radius moves by only half a pixel and still
    // misses the kept photo.
    if (change == QLatin1String("side"))
        key.pixelSide = 80;
    else if (change == QLatin1String("radius"))
        key.pixelRadius = 12.5;
    else if (change == QLatin1String("dark"))
        key.border = Theme::hairline().dark();
    else if (change == QLatin1String("dpr"))
        key.devicePixelRatio = 2;
    QPixmap second;
    QCOMPARE(thumbnails.lookup(key, &second),
             reused ? PhotoThumbnails::State::Ready : PhotoThumbnails::State::Loading);
    if (reused)
        QCOMPARE(second.cacheKey(), first.cacheKey());
    // Waits for any decode the changed key started before thumbnails goes out of scope.
    thumbnails.waitForIdle();
}

QTEST_MAIN(TestGarmentArt)
#include "tst_garmentart.moc"
