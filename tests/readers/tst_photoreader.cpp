/*
 * Checks PhotoReader's colour measurement, hex rounding, category guessing and failure handling
 * against images drawn in memory or written to a temporary directory. Each Paint maps a cell of
 * the 40 x 40 grid to a colour, and draw() turns it into an image at a chosen scale. The same
 * fixture can then be measured directly, read from a small file, or read from a file ten times
 * larger. initTestCase must run first: it switches QStandardPaths to test mode and points the
 * classifier at an empty directory. The last tests watch the allocation limit and the bytes this
 * process reads, to prove that a large photo is decoded small and a huge file is not read at all.
 */
#include "model/imagestore.h"
#include "model/stylisterror.h"
#include "readers/imageclassifier.h"
#include "readers/photoreader.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// Colour fixtures are drawn on the 40 x 40 measuring grid (or whole blocks
// of it), so every measured mean is exact.
class TestPhotoReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void measuresMainColours_data();
    void measuresMainColours();
    void hexRoundsHalvesAwayFromZero();
    void guessesCategoryFromLabels_data();
    void guessesCategoryFromLabels();
    void fileThatIsNoImageFails_data();
    void fileThatIsNoImageFails();
    void scanRunsInBackgroundAndReportsFailure();
    void largePhotoIsDecodedSmall();
    void aHugeFileIsRefusedUnread_data();
    void aHugeFileIsRefusedUnread();

private:
    // Holds every fixture file the tests write; each row of the huge-file test also makes its own
    // store directory inside it.
    QTemporaryDir m_dir;
    // Stays empty; initTestCase hands it to the classifier as its model directory.
    QTemporaryDir m_noModel;
};

namespace {
using Paint = std::function<QRgb(int x, int y)>;
// Grid size in cells; the band count of 304 in edgeShare is written out and holds only while this
// is 40.
constexpr int side = 40;

const QRgb backdrop = qRgb(240, 240, 240);
const QRgb red = qRgb(200, 40, 40);
const QRgb green = qRgb(40, 160, 40);
const QRgb blue = qRgb(40, 40, 200);

// True for the outer two rings of cells: the 40 x 40 grid minus its 36 x 36 interior leaves 1600 -
// 1296 = 304 cells.
bool inEdgeBand(int x, int y)
{
    return x < 2 || y < 2 || x >= side - 2 || y >= side - 2;
}

// A plain backdrop two pixels wide around an interior painted by `inside`.
Paint onBackdrop(std::function<QRgb(int x, int y)> inside)
{
    return [inside](int x, int y) { return inEdgeBand(x, y) ? backdrop : inside(x, y); };
}

// The edge band in reading order gets `transparent` clear pixels, then
// `backdropCount` backdrop pixels, then green and blue halves of the rest;
// the interior is red.
Paint edgeShare(int transparent, int backdropCount)
{
    // Maps each band cell's index y * side + x to its rank in reading order, so the lambda can
    // tell which share a cell falls in; it is shared so every copy of the Paint uses one table.
    auto order = std::make_shared<QHash<int, int>>();
    int i = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (inEdgeBand(x, y))
                order->insert(y * side + x, i++);
    // 304 is the band size; with 64 clear and 85 backdrop cells this leaves 155 for green and
    // blue.
    const int rest = 304 - transparent - backdropCount;
    return [=](int x, int y) -> QRgb {
        if (!inEdgeBand(x, y))
            return red;
        const int at = order->value(y * side + x);
        if (at < transparent)
            return qRgba(0, 0, 0, 0);
        if (at < transparent + backdropCount)
            return backdrop;
        // (rest + 1) / 2 gives green the odd cell: a rest of 155 gives green 78 and blue 77, while
        // 156 gives both 78.
        return at < transparent + backdropCount + (rest + 1) / 2 ? green : blue;
    };
}

QImage draw(const Paint &paint, int scale)
{
    // Each grid cell becomes a scale x scale block, because the paint is asked for x / scale and y
    // / scale; at scale 10 that is 400 x 400 pixels with the same colour shares.
    QImage image(side * scale, side * scale, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, paint(x / scale, y / scale));
    return image;
}
} // namespace

void TestPhotoReader::initTestCase()
{
    // Sends QStandardPaths lookups to test locations so the run stays out of the user's own
    // directories.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QVERIFY(m_noModel.isValid());
    // No classifier here: these tests are about colours and the decode.
    ImageClassifier::setModelDirectory(m_noModel.path());
}

void TestPhotoReader::measuresMainColours_data()
{
    QTest::addColumn<Paint>("paint");
    QTest::addColumn<QStringList>("expected");

    // 120, 80, 200 is 78, 50, c8 in hex.
    QTest::newRow("one flat colour") << Paint([](int, int) { return qRgb(120, 80, 200); })
                                     << QStringList{"#7850c8"};
    // The interior starts at row 2 and is 36 cells wide, so y < 12 gives 10 rows (360 cells) of
    // blue and the other 26 rows the light shade.
    QTest::newRow("backdrop and its near shade drop out")
        << onBackdrop([](int, int y) { return y < 12 ? qRgb(30, 60, 150) : qRgb(220, 230, 235); })
        << QStringList{"#1e3c96"};
    // Only the blue channel differs from the backdrop, by 240 - 192 = 48.
    QTest::newRow("shade 48 from the backdrop drops out")
        << onBackdrop([](int, int y) { return y < 12 ? red : qRgb(240, 240, 192); })
        << QStringList{"#c82828"};
    // At 49 the pale shade is kept, and with 936 cells against red's 360 it is listed first.
    QTest::newRow("shade 49 from the backdrop stays")
        << onBackdrop([](int, int y) { return y < 12 ? red : qRgb(240, 240, 191); })
        << QStringList{"#f0f0bf", "#c82828"};
    // 85 of 240 opaque edge pixels is over 35 %: a backdrop.
    QTest::newRow("edge share over 35 % is backdrop")
        << edgeShare(64, 85) << QStringList{"#c82828", "#28a028", "#2828c8"};
    // 84 of 240 is exactly 35 %: no backdrop. Green and blue tie on count;
    // blue has the lower key and comes first.
    QTest::newRow("edge share of exactly 35 % is kept")
        << edgeShare(64, 84) << QStringList{"#c82828", "#f0f0f0", "#2828c8"};
    // A picture with no opaque pixel gives an empty list, not an error.
    QTest::newRow("fully transparent") << Paint([](int, int) { return qRgba(0, 0, 0, 0); }) << QStringList{};
    // Alpha 120 white gives nothing, while alpha 121 counts; measured premultiplied it is 255 *
    // 121 / 255 = 121 per channel, which is 79 in hex.
    QTest::newRow("alpha 120 everywhere")
        << Paint([](int, int) { return qRgba(255, 255, 255, 120); }) << QStringList{};
    // Components are measured premultiplied.
    QTest::newRow("alpha 121 counts")
        << Paint([](int, int) { return qRgba(255, 255, 255, 121); }) << QStringList{"#797979"};
    // Only green differs, 96 - 40 = 56; rows 2 to 21 give red 720 cells and the other colour 576,
    // and only red is reported.
    QTest::newRow("two colours 56 apart give one")
        << onBackdrop([](int, int y) { return y < 22 ? red : qRgb(200, 96, 40); }) << QStringList{"#c82828"};
    // One more step in green, to 57, and both colours are reported, the larger share first.
    QTest::newRow("two colours 57 apart give two")
        << onBackdrop([](int, int y) { return y < 22 ? red : qRgb(200, 97, 40); })
        << QStringList{"#c82828", "#c86128"};
    // Blue has the lowest key and red the highest: the count decides.
    QTest::newRow("three colours, most populous first") << onBackdrop([](int, int y) {
        // Blue takes rows 2 to 5 (144 cells), green rows 6 to 17 (432) and red rows 18 to 37
        // (720).
        return y < 6 ? blue : y < 18 ? green : red;
    }) << QStringList{"#c82828", "#28a028", "#2828c8"};
    // Red 396, blue 324, yellow 324, green 252 pixels.
    QTest::newRow("at most three") << onBackdrop([](int x, int y) {
        // Green has the fewest cells and is the one left out; blue and yellow tie at 324 and blue
        // is listed first.
        return y < 20 ? (x < 24 ? red : green) : (x < 20 ? blue : qRgb(230, 200, 30));
    }) << QStringList{"#c82828", "#2828c8", "#e6c81e"};
}

void TestPhotoReader::measuresMainColours()
{
    QFETCH(Paint, paint);
    QFETCH(QStringList, expected);

    // The image is measured straight from memory first, with no file or decoder involved.
    QCOMPARE(PhotoReader::dominantColours(draw(paint, 1)), expected);

    // The same through a file, also at ten times the size, which the reader
    // decodes straight down to the grid.
    for (int scale : {1, 10}) {
        // Each scale gets its own file name, so the 1x and 10x fixtures of one row don't overwrite
        // each other.
        const QString path = m_dir.filePath(QStringLiteral("fixture-%1.png").arg(scale));
        QVERIFY(draw(paint, scale).save(path));
        const PhotoScan scan = PhotoReader::read(path);
        QCOMPARE(scan.colours, expected);
        // With the classifier pointed at an empty model directory, the scan is expected to carry
        // no labels and therefore no guessed category.
        QVERIFY(scan.labels.isEmpty());
        QVERIFY(!scan.guessedCategory);
    }
}

void TestPhotoReader::hexRoundsHalvesAwayFromZero()
{
    // 15.5 rounds up to 16, which is hex 10; 0 and 255 come out as 00 and ff.
    QCOMPARE(PhotoReader::hex(0, 15.5, 255), QStringLiteral("#0010ff"));
    // 171.49 rounds down to 171 (ab), 205.5 up to 206 (ce) and 238.6 up to 239 (ef).
    QCOMPARE(PhotoReader::hex(171.49, 205.5, 238.6), QStringLiteral("#abceef"));
}

void TestPhotoReader::guessesCategoryFromLabels_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<std::optional<GarmentCategory>>("expected");

    const std::optional<GarmentCategory> none;
    QTest::newRow("no labels") << QStringList{} << none;
    QTest::newRow("no keyword") << QStringList{"cat", "lampshade"} << none;
    // The first label that names a category decides, whatever later labels say.
    QTest::newRow("jeans then shirt")
        << QStringList{"jeans", "shirt"} << std::optional(GarmentCategory::Bottoms);
    QTest::newRow("shirt then jeans")
        << QStringList{"shirt", "jeans"} << std::optional(GarmentCategory::Tops);
    QTest::newRow("case does not matter")
        << QStringList{"Blue JEANS"} << std::optional(GarmentCategory::Bottoms);
    QTest::newRow("first label without a hit is skipped")
        << QStringList{"studio", "jersey"} << std::optional(GarmentCategory::Tops);
    // A label holding both words comes out as a dress, so the dress check must come before the
    // skirt check.
    QTest::newRow("dress word beats skirt word")
        << QStringList{"pleated skirt dress"} << std::optional(GarmentCategory::Dresses);
    QTest::newRow("skirt alone") << QStringList{"pleated skirt"} << std::optional(GarmentCategory::Bottoms);
    // sweatshirt contains shirt, yet it must come out as Outer, not Tops.
    QTest::newRow("sweatshirt is outer")
        << QStringList{"sweatshirt"} << std::optional(GarmentCategory::Outer);
    QTest::newRow("denim jacket is outer")
        << QStringList{"denim jacket"} << std::optional(GarmentCategory::Outer);
    QTest::newRow("tank top") << QStringList{"tank top"} << std::optional(GarmentCategory::Tops);
    // The keywords are matched as written: a classifier's singular "jean"
    // names no category.
    QTest::newRow("jean is no keyword") << QStringList{"jean"} << none;
    // Keywords are matched as substrings, not only as whole words.
    QTest::newRow("substring inside a word")
        << QStringList{"raincoat"} << std::optional(GarmentCategory::Outer);
}

void TestPhotoReader::guessesCategoryFromLabels()
{
    QFETCH(QStringList, labels);
    QFETCH(std::optional<GarmentCategory>, expected);
    QCOMPARE(PhotoReader::guessCategory(labels), expected);
}

void TestPhotoReader::fileThatIsNoImageFails_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("just some notes, not a photo\n");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("png header only") << QByteArray("\x89PNG\r\n\x1a\n", 8);
}

void TestPhotoReader::fileThatIsNoImageFails()
{
    QFETCH(QByteArray, content);
    // Every row reuses the name notes.jpg; Truncate clears what the previous row wrote, so the
    // empty row really is empty.
    const QString path = m_dir.filePath(QStringLiteral("notes.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    try {
        PhotoReader::read(path);
        QFAIL("read succeeded");
    } catch (const StylistError &e) {
        QCOMPARE(e.message(), QStringLiteral("Couldn't open that image."));
        QVERIFY(!e.refused());
    }
}

void TestPhotoReader::scanRunsInBackgroundAndReportsFailure()
{
    const QString good = m_dir.filePath(QStringLiteral("flat.png"));
    QVERIFY(draw([](int, int) { return blue; }, 1).save(good));
    const QString missing = m_dir.filePath(QStringLiteral("missing.png"));

    bool done = false;
    PhotoScan scan;
    QString failure;
    // A coroutine lambda: the first scan must succeed, the second must throw StylistError for the
    // missing file, and done is set only after both.
    auto run = [&]() -> QCoro::Task<void> {
        scan = co_await PhotoReader::scan(good);
        try {
            co_await PhotoReader::scan(missing);
        } catch (const StylistError &e) {
            failure = e.message();
        }
        done = true;
    };
    // The task is kept in a local while qWaitFor spins the event loop for up to 10 seconds, until
    // done is set.
    auto task = run();
    QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
    QCOMPARE(scan.colours, QStringList{"#2828c8"});
    QCOMPARE(failure, QStringLiteral("Couldn't open that image."));
}

void TestPhotoReader::largePhotoIsDecodedSmall()
{
    // A 6000 x 4000 photo: read() must not hold it at full size. The reader's
    // allocation limit refuses a decode above it: 8 MB holds a decode at an
    // eighth of the size but not the full 96 MB.
    const QString path = m_dir.filePath(QStringLiteral("large.jpg"));
    // 6000 x 4000 at 4 bytes per pixel is 96,000,000 bytes; an eighth of each side, 750 x 500, is
    // 1.5 MB, well under the 8 MB limit set below.
    QImage large(6000, 4000, QImage::Format_RGB32);
    large.fill(qRgb(40, 160, 40));
    QVERIFY(large.save(path, "JPEG", 90));
    const int limit = QImageReader::allocationLimit();
    // The limit is given in megabytes, and the old value is put back right after the read so later
    // tests decode normally.
    QImageReader::setAllocationLimit(8);
    const PhotoScan scan = PhotoReader::read(path);
    QImageReader::setAllocationLimit(limit);
    QCOMPARE(scan.colours.size(), 1);
    const QColor c(scan.colours.first());
    // JPEG compression shifts the flat green slightly, so each channel may be off by up to 2.
    QVERIFY2(qAbs(c.red() - 40) <= 2 && qAbs(c.green() - 160) <= 2 && qAbs(c.blue() - 40) <= 2,
             qPrintable(scan.colours.first()));
}

void TestPhotoReader::aHugeFileIsRefusedUnread_data()
{
    QTest::addColumn<QString>("path");
    // Each row picks one way in: PhotoReader::read, ImageStore::saveFile or ImageStore::load; its
    // value also names the row's store directory.
    QTest::newRow("the photo reader") << "reader";
    QTest::newRow("the photo store") << "store";
    QTest::newRow("a stored photo") << "stored";
}

void TestPhotoReader::aHugeFileIsRefusedUnread()
{
    QFETCH(QString, path);
    // The bytes this process has read from any file so far.
    const auto bytesRead = [] {
        // The rchar line of /proc/self/io counts bytes read by this process; where the file is
        // missing the lambda returns -1, and the check on before then fails.
        QFile io(QStringLiteral("/proc/self/io"));
        if (!io.open(QIODevice::ReadOnly))
            return qint64(-1);
        // mid(6) skips the six characters of the rchar: prefix.
        for (const QByteArray &line : io.readAll().split('\n'))
            if (line.startsWith("rchar:"))
                return line.mid(6).trimmed().toLongLong();
        return qint64(-1);
    };
    // A JPEG's first bytes, then 1 GiB that takes no room on the disk.
    const ImageStore store(m_dir.filePath(QStringLiteral("huge-") + path));
    const QString name = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E.jpg");
    const QString file = QDir(store.directory()).filePath(name);
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromHex("ffd8ffe000104a464946"));
        // Growing the file to 1 << 30 = 1,073,741,824 bytes leaves a hole after the header instead
        // of writing data.
        QVERIFY(out.resize(qint64(1) << 30));
    }
    // Loading the model before the first count keeps its bytes out of the measured difference.
    ImageClassifier::shared(); // its model is read once, beforehand
    const qint64 before = bytesRead();
    QVERIFY(before >= 0);
    if (path == QLatin1String("reader"))
        QVERIFY_THROWS_EXCEPTION(StylistError, PhotoReader::read(file));
    else if (path == QLatin1String("store"))
        QVERIFY_THROWS_EXCEPTION(StylistError, store.saveFile(file));
    else
        QVERIFY(store.load(name).isNull());
    // Under 64 KiB read in total shows the 1 GiB body was never read, whichever route the row
    // took.
    const qint64 read = bytesRead() - before;
    QVERIFY2(read < 64 * 1024, QByteArray::number(read));
}

QTEST_GUILESS_MAIN(TestPhotoReader)
#include "tst_photoreader.moc"
