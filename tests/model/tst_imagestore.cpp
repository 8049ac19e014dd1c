/*
 * Tests the store that turns photo bytes, files or devices into JPEG files with generated names in
 * one folder, and loads and removes them again. init gives each test a new temporary directory
 * with the images path inside it not yet created. Saves are checked for size bounds, EXIF
 * orientation, transparency, palette images, error messages and leaving no file behind; names are
 * checked to refuse anything not of the store's own form, including links leading out of the
 * folder. failureOf turns a thrown StylistError into its message so failures compare as text.
 */
#include "model/imagestore.h"
#include "model/stylisterror.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestImageStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Test mode points QStandardPaths at test locations, so a run does not touch the user's real
    // folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();

    void savedPhotoIsBoundedAndNeverEnlarged_data();
    void savedPhotoIsBoundedAndNeverEnlarged();
    void exifRotatedPhotoIsStoredUpright();
    void transparentPartsBecomeWhite();
    void palettePhotoKeepsItsColourWhenScaled();
    void twoSavesGiveTwoFiles();
    void firstSaveCreatesTheFolder();
    void unreadableSourceFailsAndLeavesNoFile();
    void unwritableFolderFailsAndLeavesNoFile();
    void foreignNamesAreRefused_data();
    void foreignNamesAreRefused();
    void missingOrNoNameLoadsNothing();
    void linkedNamesLeadingOutsideAreNoPhoto_data();
    void linkedNamesLeadingOutsideAreNoPhoto();
    void filesOverTheSizeLimitAreRefusedUnread_data();
    void filesOverTheSizeLimitAreRefusedUnread();
    void halfDecodedPhotoIsRefused();
    void jpegIsReadOnlyWhole_data();
    void jpegIsReadOnlyWhole();
    void sourceHoldingMoreThanItSaysIsReadWhole();

private:
    // Replaced in init for every test; resetting the pointer deletes the previous directory and
    // its contents.
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_dir;
};

namespace {
// Quality 95 keeps decoded colours close to the fill, leaving margin for colour checks. QVERIFY
// returns from its enclosing function, so it sits in a void lambda; on failure the bytes are still
// returned and the test records the failure.
QByteArray encode(const QImage &image, const char *format = "jpeg")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    [&] { QVERIFY(writer.write(image)); }();
    return bytes;
}

// Adds an EXIF block holding only the orientation tag after the JFIF header.
QByteArray withExifOrientation(QByteArray jpeg, quint16 orientation)
{
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8);          // big-endian, first IFD at 8
    tiff += QByteArray("\x00\x01", 2);                         // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // Orientation, SHORT, count 1
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xff);
    tiff += QByteArray("\x00\x00", 2);
    tiff += QByteArray("\x00\x00\x00\x00", 4); // no next IFD
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    // The JPEG segment length counts its own two length bytes plus the payload, but not the
    // marker.
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += payload;
    int at = 2; // after SOI
    // When an APP0 segment follows the start marker, its big-endian length in bytes 4 and 5 covers
    // itself and its data, so the new segment goes right after it at 4 plus that length; otherwise
    // it follows the start marker directly.
    if (quint8(jpeg[2]) == 0xff && quint8(jpeg[3]) == 0xe0)
        at = 4 + (quint8(jpeg[4]) << 8 | quint8(jpeg[5]));
    jpeg.insert(at, segment);
    return jpeg;
}

QStringList filesIn(const QString &dir)
{
    // Hidden files are counted too, so a leftover temporary file would also fail the emptiness
    // checks.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Only StylistError is caught; any other exception escapes and fails the test.
QString failureOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const StylistError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}
} // namespace

void TestImageStore::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    // The path lies two levels under the temporary root, so the first save must create both
    // folders.
    m_dir = m_tmp->filePath(QStringLiteral("Threadwell/images"));
}

void TestImageStore::savedPhotoIsBoundedAndNeverEnlarged_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("stored");
    // The longer side is capped at 1600 with the aspect kept: 3000 by 2000 scales by 1600/3000,
    // giving 1066.67, stored as 1067. Smaller images are never enlarged, and PNG input is stored
    // as JPEG as well.
    QTest::newRow("landscape jpeg") << QSize(3000, 2000) << QByteArray("jpeg") << QSize(1600, 1067);
    QTest::newRow("portrait jpeg") << QSize(2000, 3000) << QByteArray("jpeg") << QSize(1067, 1600);
    QTest::newRow("small stays small") << QSize(800, 600) << QByteArray("jpeg") << QSize(800, 600);
    QTest::newRow("exactly the limit") << QSize(1600, 900) << QByteArray("jpeg") << QSize(1600, 900);
    QTest::newRow("png") << QSize(2400, 1200) << QByteArray("png") << QSize(1600, 800);
    // 4000 by 1 would scale the height to 0.4, yet at least one pixel row is kept.
    QTest::newRow("thin strip keeps a pixel") << QSize(4000, 1) << QByteArray("png") << QSize(1600, 1);
}

void TestImageStore::savedPhotoIsBoundedAndNeverEnlarged()
{
    QFETCH(QSize, source);
    QFETCH(QByteArray, format);
    QFETCH(QSize, stored);
    QImage image(source, QImage::Format_RGB32);
    image.fill(QColor(0x6f, 0x8a, 0x4e));
    const QString name = ImageStore(m_dir).saveData(encode(image, format.constData()));
    QVERIFY(ImageStore::isValidName(name));
    QImageReader reader(QDir(m_dir).filePath(name));
    // QImageReader detects the format from the file contents, so this confirms JPEG whatever the
    // input format.
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), stored);
    QCOMPARE(ImageStore(m_dir).load(name).size(), stored);
}

void TestImageStore::exifRotatedPhotoIsStoredUpright()
{
    // Stored sideways: red on the left, blue on the right. Orientation 6 says
    // "turn a quarter clockwise to view", which brings red to the top.
    QImage sideways(300, 200, QImage::Format_RGB32);
    sideways.fill(Qt::blue);
    QPainter(&sideways).fillRect(0, 0, 150, 200, Qt::red);
    const QByteArray bytes = withExifOrientation(encode(sideways), 6);
    QBuffer probeBuffer;
    probeBuffer.setData(bytes);
    // This confirms the added tag is read as a quarter turn before the store is tested, so a later
    // failure points at the store, not at the helper.
    QCOMPARE(QImageReader(&probeBuffer).transformation(), QImageIOHandler::TransformationRotate90);

    const ImageStore store(m_dir);
    const QImage upright = store.load(store.saveData(bytes));
    // Upright, the 300 by 200 picture becomes 200 by 300; the point at height 40 lies in the top
    // half, where red should be.
    QCOMPARE(upright.size(), QSize(200, 300));
    const QColor top = upright.pixelColor(100, 40);
    const QColor bottom = upright.pixelColor(100, 260);
    QVERIFY2(top.red() > 200 && top.blue() < 60, qPrintable(top.name()));
    QVERIFY2(bottom.blue() > 200 && bottom.red() < 60, qPrintable(bottom.name()));

    // Large and rotated: bounded and turned.
    QImage big(3000, 2000, QImage::Format_RGB32);
    big.fill(Qt::gray);
    // Turning and bounding combine: 3000 by 2000 turned is 2000 by 3000, then capped to 1067 by
    // 1600.
    QCOMPARE(store.load(store.saveData(withExifOrientation(encode(big), 6))).size(), QSize(1067, 1600));
}

void TestImageStore::transparentPartsBecomeWhite()
{
    QImage cutout(100, 100, QImage::Format_ARGB32);
    cutout.fill(Qt::transparent);
    QPainter(&cutout).fillRect(40, 40, 20, 20, Qt::black);
    const ImageStore store(m_dir);
    const QImage stored = store.load(store.saveData(encode(cutout, "png")));
    // Transparent pixels must come out near white rather than black, while the opaque square stays
    // dark; the lightness thresholds leave room for JPEG noise.
    QVERIFY(stored.pixelColor(5, 5).lightness() > 245);
    QVERIFY(stored.pixelColor(50, 50).lightness() < 10);
}

void TestImageStore::palettePhotoKeepsItsColourWhenScaled()
{
    // One colour in a 1-bit palette, larger than the stored limit: scaled
    // by the decoder, it came out as a black-and-white dither.
    QImage mono(2400, 2400, QImage::Format_Mono);
    mono.setColorTable({qRgb(0xc0, 0x63, 0x3f), qRgb(255, 255, 255)});
    mono.fill(0);
    const QByteArray png = encode(mono, "png");
    // These PNG header bytes show the source really is a 1-bit palette file, so the test covers
    // that path.
    QCOMPARE(png.at(24), char(1)); // bit depth
    QCOMPARE(png.at(25), char(3)); // palette colour
    const ImageStore store(m_dir);
    const QImage stored = store.load(store.saveData(png));
    QCOMPARE(stored.size(), QSize(1600, 1600));
    // Neighbouring points and the centre would differ under dithering; a summed channel difference
    // under 24 allows for JPEG error.
    for (const QPoint at : {QPoint(0, 0), QPoint(1, 0), QPoint(801, 800), QPoint(1599, 1599)}) {
        const QColor colour = stored.pixelColor(at);
        QVERIFY2(qAbs(colour.red() - 0xc0) + qAbs(colour.green() - 0x63) + qAbs(colour.blue() - 0x3f) < 24,
                 qPrintable(colour.name()));
    }
}

void TestImageStore::twoSavesGiveTwoFiles()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QByteArray bytes = encode(image);
    const ImageStore store(m_dir);
    const QString a = store.saveData(bytes);
    const QString b = store.saveData(bytes);
    // Identical bytes saved twice give two names and two files, so names do not come from the
    // content.
    QVERIFY(a != b);
    QCOMPARE(filesIn(m_dir).size(), 2);
}

void TestImageStore::firstSaveCreatesTheFolder()
{
    // The folder must not exist yet, so the save itself has to create it.
    QVERIFY(!QDir(m_dir).exists());
    const QString source = m_tmp->filePath(QStringLiteral("photo.png"));
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QVERIFY(image.save(source));
    const QString name = ImageStore(m_dir).saveFile(source);
    QVERIFY(QFile::exists(QDir(m_dir).filePath(name)));
}

void TestImageStore::unreadableSourceFailsAndLeavesNoFile()
{
    const ImageStore store(m_dir);
    // Text, empty data and a missing file all give the same message, and the folder stays empty
    // afterwards.
    QCOMPARE(failureOf([&] { store.saveData("just some text, not a picture\n"); }),
             QStringLiteral("Couldn't read that image."));
    QCOMPARE(failureOf([&] { store.saveData(QByteArray()); }), QStringLiteral("Couldn't read that image."));
    QCOMPARE(failureOf([&] { store.saveFile(m_tmp->filePath(QStringLiteral("missing.jpg"))); }),
             QStringLiteral("Couldn't read that image."));
    QVERIFY(filesIn(m_dir).isEmpty());
}

void TestImageStore::unwritableFolderFailsAndLeavesNoFile()
{
    // The images folder cannot exist because a file sits where it should be.
    const QString parent = m_tmp->filePath(QStringLiteral("Threadwell"));
    // An empty file sits at the images path, so the folder cannot be created there.
    QVERIFY(QDir().mkpath(parent));
    QFile blocker(m_dir);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    const ImageStore store(m_dir);
    QCOMPARE(failureOf([&] { store.saveData(encode(image)); }), QStringLiteral("Couldn't save the image."));
    // After the failure, the parent holds only the blocker and it is still empty, so the failed
    // save left no temporary file beside it and wrote nothing into it.
    QCOMPARE(filesIn(parent), QStringList{QStringLiteral("images")});
    QCOMPARE(QFileInfo(m_dir).size(), 0);
}

void TestImageStore::foreignNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    // Each row departs in one way from the store's name form, an upper-case hyphenated UUID with
    // .jpg: path parts, another suffix, lower case, braces, a trailing newline or a folder part.
    QTest::newRow("parent") << QStringLiteral("../x");
    QTest::newRow("parent jpg") << QStringLiteral("../outside.jpg");
    QTest::newRow("absolute") << QStringLiteral("%TMP%/outside.jpg"); // the test's own folder
    QTest::newRow("plain name") << QStringLiteral("x.jpg");
    QTest::newRow("other suffix") << QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E.png");
    QTest::newRow("lower case") << QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e.jpg");
    QTest::newRow("braces") << QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}.jpg");
    QTest::newRow("trailing newline") << QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E.jpg\n");
    QTest::newRow("uuid as folder") << QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E.jpg/../x.jpg");
    QTest::newRow("empty") << QString();
}

void TestImageStore::foreignNamesAreRefused()
{
    QFETCH(QString, name);
    // The temporary path is known only at run time, so the placeholder is filled in here.
    name.replace(QLatin1String("%TMP%"), m_tmp->path());
    // Real pictures where the names could reach: beside the folder, above it
    // and inside it under a name the store never makes.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(QDir().mkpath(m_dir));
    const QStringList bait{m_tmp->filePath(QStringLiteral("outside.jpg")),
                           m_tmp->filePath(QStringLiteral("Threadwell/x")),
                           QDir(m_dir).filePath(QStringLiteral("x.jpg")),
                           QDir(m_dir).filePath(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E.png")),
                           QDir(m_dir).filePath(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e.jpg"))};
    // Real JPEGs wait at every place a refused name could reach, so a lax check would load or
    // delete one of them.
    for (const QString &path : bait)
        QVERIFY(image.save(path, "jpeg"));

    const ImageStore store(m_dir);
    QVERIFY(!ImageStore::isValidName(name));
    QVERIFY(!store.pathFor(name));
    QVERIFY(store.load(name).isNull());
    // remove must delete none of the bait files, which is checked below.
    store.remove(name);
    for (const QString &path : bait)
        QVERIFY2(QFile::exists(path), qPrintable(path));
}

void TestImageStore::missingOrNoNameLoadsNothing()
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::cyan);
    const ImageStore store(m_dir);
    const QString name = store.saveData(encode(image));
    QVERIFY(!store.load(name).isNull());
    store.remove(name);
    QVERIFY(!QFile::exists(QDir(m_dir).filePath(name)));
    QVERIFY(store.load(name).isNull());
    // Removing a name that is already gone, or no name at all, must neither throw nor touch other
    // files.
    store.remove(name); // already gone: nothing happens
    QVERIFY(store.load(std::nullopt).isNull());
    store.remove(std::nullopt);
    QVERIFY(filesIn(m_dir).isEmpty());
}

void TestImageStore::linkedNamesLeadingOutsideAreNoPhoto_data()
{
    QTest::addColumn<QString>("target"); // relative to the temporary folder
    QTest::addColumn<bool>("isPhoto");
    QTest::newRow("a file outside the folder") << QStringLiteral("secret.jpg") << false;
    QTest::newRow("through the parent folder")
        << QStringLiteral("Threadwell/images/../../secret.jpg") << false;
    // The placeholder becomes the stored photo's name, so this link stays inside the folder and is
    // accepted.
    QTest::newRow("a photo of the store itself") << QStringLiteral("Threadwell/images/%PHOTO%") << true;
    QTest::newRow("nowhere") << QStringLiteral("gone.jpg") << false;
}

void TestImageStore::linkedNamesLeadingOutsideAreNoPhoto()
{
    QFETCH(QString, target);
    QFETCH(bool, isPhoto);
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    const ImageStore store(m_dir);
    const QString stored = store.saveData(encode(image));
    const QString secret = m_tmp->filePath(QStringLiteral("secret.jpg"));
    QVERIFY(image.save(secret, "jpeg"));

    // A name of the store's own form that is a link.
    const QString name = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E.jpg");
    const QString link = QDir(m_dir).filePath(name);
    // The link's own name is of the store's form, so only where it points decides whether it
    // counts as a photo.
    QVERIFY(QFile::link(m_tmp->filePath(target.replace(QLatin1String("%PHOTO%"), stored)), link));

    QCOMPARE(store.pathFor(name).has_value(), isPhoto);
    QCOMPARE(store.load(name).isNull(), !isPhoto);
    store.remove(name);
    // remove deletes a link that counts as a photo and leaves the others, and deletes neither the
    // outside file nor the stored photo a link pointed to.
    QCOMPARE(QFileInfo(link).isSymLink(), !isPhoto);
    QVERIFY(QFile::exists(secret));
    QVERIFY(QFile::exists(QDir(m_dir).filePath(stored)));
}

void TestImageStore::filesOverTheSizeLimitAreRefusedUnread_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("stored");
    // MaxFileBytes itself is accepted, and one byte more is refused.
    QTest::newRow("at the limit") << ImageStore::MaxFileBytes << true;
    QTest::newRow("one byte over") << ImageStore::MaxFileBytes + 1 << false;
    QTest::newRow("a gigabyte") << (qint64(1) << 30) << false;
}

void TestImageStore::filesOverTheSizeLimitAreRefusedUnread()
{
    QFETCH(qint64, size);
    QFETCH(bool, stored);
    // A real photo at the start, then (sparse) zeros up to the size.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = m_tmp->filePath(QStringLiteral("big.jpg"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(encode(image));
        // Zeros after the JPEG's end leave a decodable photo, so the file size alone decides the
        // outcome.
        QVERIFY(file.resize(size));
    }
    const ImageStore store(m_dir);
    if (stored) {
        QCOMPARE(store.load(store.saveFile(path)).size(), QSize(64, 48));
    } else {
        // A refused file fails with the read message and leaves no file in the folder.
        QCOMPARE(failureOf([&] { store.saveFile(path); }), QStringLiteral("Couldn't read that image."));
        QVERIFY(filesIn(m_dir).isEmpty());
    }
}

void TestImageStore::halfDecodedPhotoIsRefused()
{
    // The decoder gives up half way through a cut PNG, after filling the top.
    QImage image(200, 150, QImage::Format_RGB32);
    // A varied pattern keeps the PNG large, so its first half still holds the header and part of
    // the rows.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, x * y % 256));
    QByteArray png = encode(image, "png");
    png.truncate(png.size() / 2);
    const ImageStore store(m_dir);
    // A decoder that fills only part of the image must still count as failing to read it.
    QCOMPARE(failureOf([&] { store.saveData(png); }), QStringLiteral("Couldn't read that image."));
    QVERIFY(filesIn(m_dir).isEmpty());
}

namespace {
// A photo with detail enough that its image data is most of the file.
QByteArray detailedJpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, x * y % 256));
    return encode(image);
}

// `jpeg` with a whole small JPEG (as an EXIF thumbnail) in an application
// segment after its start: an end marker before the image data.
QByteArray withThumbnail(QByteArray jpeg)
{
    const QByteArray thumbnail = detailedJpeg(QSize(16, 12));
    // The segment length field is 16 bits, so the small thumbnail has to fit within it; the count
    // includes the two length bytes.
    const int length = int(thumbnail.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += thumbnail;
    // Inserted right after the start marker, so the thumbnail's end marker comes before any of the
    // main image data.
    jpeg.insert(2, segment);
    return jpeg;
}
} // namespace

void TestImageStore::jpegIsReadOnlyWhole_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<bool>("stored");
    const QByteArray whole = detailedJpeg(QSize(200, 150));
    QTest::newRow("whole") << whole << true;
    QTest::newRow("whole, with a thumbnail") << withThumbnail(whole) << true;
    // Bytes after the end marker are accepted; a cut file or a missing end marker is refused, even
    // when a thumbnail supplies an earlier end marker.
    QTest::newRow("whole, with bytes after its end") << whole + QByteArray(300, '\x5a') << true;
    QTest::newRow("cut in half") << whole.left(whole.size() / 2) << false;
    QTest::newRow("cut in half, with a thumbnail") << withThumbnail(whole.left(whole.size() / 2)) << false;
    QTest::newRow("end marker missing") << whole.chopped(2) << false;
}

void TestImageStore::jpegIsReadOnlyWhole()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(bool, stored);
    const ImageStore store(m_dir);
    if (stored) {
        QCOMPARE(store.load(store.saveData(jpeg)).size(), QSize(200, 150));
    } else {
        QCOMPARE(failureOf([&] { store.saveData(jpeg); }), QStringLiteral("Couldn't read that image."));
        QVERIFY(filesIn(m_dir).isEmpty());
    }
}

void TestImageStore::sourceHoldingMoreThanItSaysIsReadWhole()
{
    // A file that grows while it is read: its size said less than it holds.
    class Understated : public QBuffer
    {
    public:
        using QBuffer::QBuffer;
        // Reports 10 bytes while the buffer holds a whole JPEG, so the store must keep reading
        // past the stated size to get the full image.
        qint64 size() const override { return 10; }
    };
    QByteArray jpeg = detailedJpeg(QSize(200, 150));
    Understated source(&jpeg);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const ImageStore store(m_dir);
    // save takes an already open device; the full 200 by 150 size shows all the data was read.
    QCOMPARE(store.load(store.save(&source)).size(), QSize(200, 150));
}

QTEST_GUILESS_MAIN(TestImageStore)
#include "tst_imagestore.moc"
