/*
 * Tests closetlisting, which writes a closet as numbered text lines and maps numbers given back to
 * it onto garments. line() formats one garment. make() adds a header, lists at most ninety pieces,
 * rejects fewer than two, and records which garment each number names. mapPieces() turns a list of
 * numbers into garment ids in the given order, keeping only listed numbers and each garment once.
 * Test garments come from piece(), which fills every Garment field with fixed defaults, so each
 * row varies only what it tests.
 */
#include "model/stylisterror.h"
#include "stylist/closetlisting.h"

#include <QTest>

namespace {
// Defaults: one colour, Cotton, category Tops and a fixed UTC creation time, so no output depends
// on the clock.
GarmentPtr piece(QString name, QStringList colours = {QStringLiteral("#6f8a4e")},
                 QString material = QStringLiteral("Cotton"), QString brand = {}, QStringList seasons = {},
                 QStringList tags = {}, GarmentCategory category = GarmentCategory::Tops)
{
    return std::make_shared<Garment>(std::move(name), std::move(material), std::move(brand), category,
                                     std::move(colours), std::move(seasons), std::move(tags), std::nullopt,
                                     QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC),
                                     QStringLiteral("ready"), QString());
}

// Pieces are named "Piece 1" to "Piece N" in order, so a listing number equals the piece's
// position.
QList<GarmentPtr> closet(int count)
{
    QList<GarmentPtr> pieces;
    for (int i = 1; i <= count; ++i)
        pieces << piece(QStringLiteral("Piece %1").arg(i));
    return pieces;
}
} // namespace

class TestClosetListing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void line_data();
    void line();
    void unreadableCategoryListsAsTops();
    void headerAndNumbering();
    void capsAtNinetyPieces();
    void fewerThanTwoPiecesFail_data();
    void fewerThanTwoPiecesFail();
    void mapPieces_data();
    void mapPieces();
    void samePieceListedTwiceMapsOnce();
};

void TestClosetListing::line_data()
{
    QTest::addColumn<GarmentPtr>("garment");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("line");

    // The expected text shows the format: "#N name", then category, material, colours with the
    // family, seasons and tags, joined by " · ". Category, material and seasons appear in lower
    // case.
    QTest::newRow("example")
        << piece(QStringLiteral("Olive crewneck"), {QStringLiteral("#6f8a4e"), QStringLiteral("#e8dbbf")},
                 QStringLiteral("Cotton"), {}, {QStringLiteral("Spring"), QStringLiteral("Fall")},
                 {QStringLiteral("everyday")})
        << 3
        << QString::fromUtf8("#3 Olive crewneck · tops · cotton · colour: olive/cream (sage family) · "
                             "seasons: spring,fall · tags: everyday");
    // Material "DENIM" is lowered, but tags keep their case. The brand follows the colour, and the
    // empty seasons field is dropped entirely.
    QTest::newRow("brand, tags as stored, no seasons")
        << piece(QStringLiteral("Wide jeans"), {QStringLiteral("#3F5C78")}, QStringLiteral("DENIM"),
                 QStringLiteral("Levi's"), {}, {QStringLiteral("Workhorse"), QStringLiteral("weekend")},
                 GarmentCategory::Bottoms)
        << 12
        << QString::fromUtf8("#12 Wide jeans · bottoms · denim · colour: indigo (denim family) · Levi's · "
                             "tags: Workhorse,weekend");
    // An off-palette colour is named by its family label; the family comes from
    // the first colour only.
    QTest::newRow("off-palette colours")
        << piece(QStringLiteral("Rust skirt"), {QStringLiteral("#c0704a"), QStringLiteral("#000000")},
                 QStringLiteral("Linen"), {}, {}, {}, GarmentCategory::Dresses)
        << 1
        << QString::fromUtf8(
               "#1 Rust skirt · dresses · linen · colour: peach & clay/ink & charcoal (peach family)");
    // An empty material still keeps its separator, giving two spaces. Empty colours give an empty
    // name that is still followed by a family.
    QTest::newRow("no colours, no material")
        << piece(QStringLiteral("Mystery coat"), {}, QString(), {}, {}, {}, GarmentCategory::Outer) << 2
        << QString::fromUtf8("#2 Mystery coat · outer ·  · colour:  (sage family)");
}

void TestClosetListing::line()
{
    QFETCH(GarmentPtr, garment);
    QFETCH(int, number);
    QFETCH(QString, line);
    QCOMPARE(closetlisting::line(number, *garment), line);
}

void TestClosetListing::unreadableCategoryListsAsTops()
{
    GarmentPtr p = piece(QStringLiteral("Odd"), {QStringLiteral("#2a2620")}, QStringLiteral("Wool"));
    // "Shoes" is not a category this listing knows, so the line falls back to tops.
    p->setCategoryRaw(QStringLiteral("Shoes"));
    QCOMPARE(closetlisting::line(1, *p),
             QString::fromUtf8("#1 Odd · tops · wool · colour: ink (ink family)"));
}

void TestClosetListing::headerAndNumbering()
{
    const QList<GarmentPtr> pieces = closet(3);
    const ClosetListing listing = closetlisting::make(pieces);
    const QStringList lines = listing.text.split(u'\n');
    QCOMPARE(lines.size(), 4); // no break after the last line
    QCOMPARE(lines.at(0), QStringLiteral("Closet (3 pieces):"));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("#3 Piece 3 ")));
    QCOMPARE(listing.pieceNumbers.size(), 3);
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(listing.pieceNumbers.value(n), pieces.at(n - 1));
}

void TestClosetListing::capsAtNinetyPieces()
{
    const QList<GarmentPtr> pieces = closet(95);
    const ClosetListing listing = closetlisting::make(pieces);
    // 95 pieces are cut to 90, and the header counts only the listed ones.
    QVERIFY(listing.text.startsWith(QStringLiteral("Closet (90 pieces):\n#1 Piece 1 ")));
    QVERIFY(listing.text.contains(QStringLiteral("\n#90 Piece 90 ")));
    QVERIFY(!listing.text.contains(QStringLiteral("#91")));
    QCOMPARE(listing.pieceNumbers.size(), 90);
    // Piece 91 exists in the closet but was never shown, so the model cannot name it.
    QCOMPARE(closetlisting::mapPieces({90, 91}, listing.pieceNumbers), QList<QUuid>{pieces.at(89)->id()});
}

void TestClosetListing::fewerThanTwoPiecesFail_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
}

void TestClosetListing::fewerThanTwoPiecesFail()
{
    QFETCH(int, count);
    try {
        closetlisting::make(closet(count));
        QFAIL("expected a StylistError");
    } catch (const StylistError &e) {
        QCOMPARE(e.message(), QStringLiteral("Add at least two pieces before running a lens."));
        // The error is a plain failure, not a refusal.
        QVERIFY(!e.refused());
    }
}

void TestClosetListing::mapPieces_data()
{
    QTest::addColumn<QList<qint64>>("numbers");
    QTest::addColumn<QList<int>>("expected"); // positions in a ten-piece listing
    QTest::newRow("model order kept") << QList<qint64>{9, 4, 1} << QList<int>{9, 4, 1};
    QTest::newRow("repeats dropped") << QList<qint64>{4, 4, 9, 4} << QList<int>{4, 9};
    // 0, -3, 11 and 99 lie outside 1 to 10 and are dropped; only 2 and 10 map.
    QTest::newRow("unknown numbers dropped") << QList<qint64>{0, -3, 2, 11, 99, 10} << QList<int>{2, 10};
    // A huge number must not wrap round to a listed one.
    QTest::newRow("no wrap-around") << QList<qint64>{(qint64(1) << 32) + 1, 3} << QList<int>{3};
    QTest::newRow("nothing valid") << QList<qint64>{0, 11} << QList<int>{};
}

void TestClosetListing::mapPieces()
{
    QFETCH(QList<qint64>, numbers);
    QFETCH(QList<int>, expected);
    const ClosetListing listing = closetlisting::make(closet(10));
    QList<QUuid> ids;
    for (int n : expected)
        ids << listing.pieceNumbers.value(n)->id();
    QCOMPARE(closetlisting::mapPieces(numbers, listing.pieceNumbers), ids);
}

void TestClosetListing::samePieceListedTwiceMapsOnce()
{
    const GarmentPtr a = piece(QStringLiteral("A"));
    const GarmentPtr b = piece(QStringLiteral("B"));
    // Garment a is listed as #1 and #3, so numbers 3, 1, 2 name a, a, b; a's id appears once, at
    // its first mention.
    const ClosetListing listing = closetlisting::make({a, b, a});
    QCOMPARE(closetlisting::mapPieces({3, 1, 2}, listing.pieceNumbers), (QList<QUuid>{a->id(), b->id()}));
}

QTEST_GUILESS_MAIN(TestClosetListing)
#include "tst_closetlisting.moc"
