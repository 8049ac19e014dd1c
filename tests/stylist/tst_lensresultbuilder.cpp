/*
 * Checks how lensresultbuilder turns a model's numbered answer into a LensResult of garment ids,
 * for outfits, edits and capsules. Each test builds a Fixture whose listing gives the numbers 1 to
 * 10 for ten garments, builds a model answer with the gen* helpers, and passes it with the
 * listing's pieceNumbers to a builder. The tests pin down the filtering rules: numbers outside the
 * listing and repeats are dropped with the order kept, a minimum count must survive or a
 * StylistError is thrown, and no maximum applies.
 */
#include "model/stylisterror.h"
#include "stylist/closetlisting.h"
#include "stylist/gencapsule.h"
#include "stylist/genedit.h"
#include "stylist/genoutfit.h"
#include "stylist/lensresultbuilder.h"

#include <QTest>

namespace {
// A listing of ten pieces; ids(n...) gives the ids of listing numbers.
struct Fixture
{
    // Garments in listing order, so listing number n is pieces.at(n - 1).
    QList<GarmentPtr> pieces;
    ClosetListing listing;

    Fixture()
    {
        for (int i = 1; i <= 10; ++i)
            pieces << std::make_shared<Garment>(
                QStringLiteral("Piece %1").arg(i), QStringLiteral("Cotton"), QString(), GarmentCategory::Tops,
                QStringList{QStringLiteral("#6f8a4e")}, QStringList(), QStringList(), std::nullopt,
                QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC), QStringLiteral("ready"), QString());
        // The builders resolve numbers only through this listing's pieceNumbers, which every test
        // passes along.
        listing = closetlisting::make(pieces);
    }
    // Maps 1-based listing numbers to garment ids in the order given. Each number must be within
    // 1..10, or at() is out of range.
    QList<QUuid> ids(std::initializer_list<int> numbers) const
    {
        QList<QUuid> out;
        for (qint64 n : numbers)
            out << pieces.at(n - 1)->id();
        return out;
    }
};

// The note is fixed so that tests can compare the note an alternate carries over.
GenLook genLook(QString title, QList<qint64> pieces)
{
    GenLook l;
    l.title = std::move(title);
    l.note = QStringLiteral("Works because.");
    l.pieces = std::move(pieces);
    return l;
}

GenOutfit genOutfit(QList<qint64> pieces, QList<GenLook> alternates = {})
{
    GenOutfit o;
    o.title = QStringLiteral("Soft autumn layers");
    o.note = QStringLiteral("Warm tones.");
    o.pieces = std::move(pieces);
    o.alternates = std::move(alternates);
    return o;
}

GenEditItem genItem(qint64 piece, QString flag)
{
    GenEditItem i;
    i.piece = piece;
    i.reason = QStringLiteral("Near twin of another.");
    i.flag = std::move(flag);
    return i;
}

GenEdit genEdit(QList<GenEditItem> items)
{
    GenEdit e;
    e.title = QStringLiteral("Three pieces to reconsider");
    e.note = QStringLiteral("Frees a shelf.");
    e.items = std::move(items);
    return e;
}

GenCapsule genCapsule(QList<qint64> pieces, QList<GenLook> looks = {})
{
    GenCapsule c;
    c.title = QStringLiteral("Your 8-piece core");
    c.note = QStringLiteral("It recombines.");
    c.pieces = std::move(pieces);
    c.looks = std::move(looks);
    return c;
}

// Gives an empty string when fn throws nothing, so a test that expects a message also fails when
// no error is thrown. The expected texts below carry no "refused: " prefix, so they also check
// that these failures are not refusals.
template <typename Fn> QString failureOf(Fn fn)
{
    try {
        fn();
    } catch (const StylistError &e) {
        return e.refused() ? QStringLiteral("refused: ") + e.message() : e.message();
    }
    return QString();
}
} // namespace

class TestLensResultBuilder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void outfit();
    void outfitKeepsOccasionAsPassed_data();
    void outfitKeepsOccasionAsPassed();
    void outfitNeedsTwoPieces_data();
    void outfitNeedsTwoPieces();
    void edit();
    void editNeedsOneKeptItem_data();
    void editNeedsOneKeptItem();
    void capsule();
    void capsuleNeedsThreePieces();
    void noUpperBounds();
};

void TestLensResultBuilder::outfit()
{
    const Fixture f;
    // Trace: {4, 4, 9} gives pieces 4 and 9, since the repeat goes. "Kept" {1, 4, 0} loses the
    // unknown 0 and keeps 1 and 4. "Dropped" {2, 99} keeps only 2, and one piece is too few, so
    // the whole look goes. "Also kept" {3, 5} stays whole, which leaves two alternates.
    const GenOutfit answer = genOutfit({4, 4, 9}, {genLook(QStringLiteral("Kept"), {1, 4, 0}),
                                                   genLook(QStringLiteral("Dropped"), {2, 99}),
                                                   genLook(QStringLiteral("Also kept"), {3, 5})});
    const LensResult r = lensresultbuilder::outfit(answer, f.listing.pieceNumbers, std::nullopt);
    QCOMPARE(r.kind, ResultKind::Outfit);
    QCOMPARE(r.title, answer.title);
    QCOMPARE(r.note, answer.note);
    QCOMPARE(r.pieces, f.ids({4, 9}));
    // With std::nullopt passed in, the outfit has no occasion, and the outfit builder never sets a
    // scope.
    QVERIFY(!r.occasion && !r.scope);
    QVERIFY(r.items.isEmpty() && r.looks.isEmpty());
    QCOMPARE(r.alternates.size(), 2);
    QCOMPARE(r.alternates.at(0).title, QStringLiteral("Kept"));
    QCOMPARE(r.alternates.at(0).note, std::optional<QString>(QStringLiteral("Works because.")));
    QCOMPARE(r.alternates.at(0).pieces, f.ids({1, 4}));
    QCOMPARE(r.alternates.at(1).title, QStringLiteral("Also kept"));
    // Each alternate gets its own non-null id; the model's answer supplies none.
    QVERIFY(!r.alternates.at(0).id.isNull());
    QVERIFY(r.alternates.at(0).id != r.alternates.at(1).id);
}

void TestLensResultBuilder::outfitKeepsOccasionAsPassed_data()
{
    QTest::addColumn<std::optional<QString>>("occasion");
    QTest::newRow("none") << std::optional<QString>();
    // Blank and padded occasions come back exactly as passed: no trimming, and blank does not
    // become none.
    QTest::newRow("blank") << std::optional<QString>(QStringLiteral("   "));
    QTest::newRow("padded") << std::optional<QString>(QStringLiteral(" Dinner out "));
}

void TestLensResultBuilder::outfitKeepsOccasionAsPassed()
{
    QFETCH(std::optional<QString>, occasion);
    const Fixture f;
    QCOMPARE(lensresultbuilder::outfit(genOutfit({1, 2}), f.listing.pieceNumbers, occasion).occasion,
             occasion);
}

void TestLensResultBuilder::outfitNeedsTwoPieces_data()
{
    QTest::addColumn<QList<qint64>>("pieces");
    // Each case leaves fewer than two distinct known pieces: {4, 4} is one piece twice, and in {2,
    // 0, 11} only 2 is in the listing.
    QTest::newRow("repeat of one") << QList<qint64>{4, 4};
    QTest::newRow("one known") << QList<qint64>{2, 0, 11};
    QTest::newRow("empty") << QList<qint64>{};
}

void TestLensResultBuilder::outfitNeedsTwoPieces()
{
    QFETCH(QList<qint64>, pieces);
    const Fixture f;
    QCOMPARE(failureOf(
                 [&] { lensresultbuilder::outfit(genOutfit(pieces), f.listing.pieceNumbers, std::nullopt); }),
             QStringLiteral("The model didn't return a complete outfit. Run the lens again."));
}

void TestLensResultBuilder::edit()
{
    const Fixture f;
    const LensResult r = lensresultbuilder::edit(
        genEdit({genItem(0, QStringLiteral("orphan")), genItem(7, QStringLiteral("offpalette")),
                 genItem(3, QStringLiteral("Dormant")), genItem(7, QStringLiteral("orphan")),
                 genItem(2, QStringLiteral("orphan")), genItem(5, QStringLiteral("dormant"))}),
        f.listing.pieceNumbers);
    QCOMPARE(r.kind, ResultKind::Edit);
    QCOMPARE(r.title, QStringLiteral("Three pieces to reconsider"));
    QCOMPARE(r.note, QStringLiteral("Frees a shelf."));
    QVERIFY(r.pieces.isEmpty() && r.alternates.isEmpty() && r.looks.isEmpty() && !r.occasion && !r.scope);
    QCOMPARE(r.items.size(), 4);
    // Unknown numbers and a second item for the same piece go; the order stays.
    QCOMPARE(r.items.at(0).piece, f.ids({7}).first());
    QCOMPARE(r.items.at(0).flag, EditFlag::Offpalette);
    QCOMPARE(r.items.at(0).reason, QStringLiteral("Near twin of another."));
    // A flag that is not one of the four texts (case counts) reads as duplicate.
    QCOMPARE(r.items.at(1).piece, f.ids({3}).first());
    QCOMPARE(r.items.at(1).flag, EditFlag::Duplicate);
    QCOMPARE(r.items.at(2).flag, EditFlag::Orphan);
    QCOMPARE(r.items.at(3).flag, EditFlag::Dormant);
}

void TestLensResultBuilder::editNeedsOneKeptItem_data()
{
    QTest::addColumn<QList<qint64>>("numbers");
    QTest::newRow("piece 0 only") << QList<qint64>{0};
    // Listing numbers run from 1 to 10, so both 11 and -1 are unknown.
    QTest::newRow("beyond the listing") << QList<qint64>{11, -1};
    QTest::newRow("no items") << QList<qint64>{};
}

void TestLensResultBuilder::editNeedsOneKeptItem()
{
    QFETCH(QList<qint64>, numbers);
    const Fixture f;
    QList<GenEditItem> items;
    for (qint64 n : numbers)
        items << genItem(n, QStringLiteral("duplicate"));
    QCOMPARE(failureOf([&] { lensresultbuilder::edit(genEdit(items), f.listing.pieceNumbers); }),
             QStringLiteral("The model didn't suggest any pieces to remove."));
}

void TestLensResultBuilder::capsule()
{
    const Fixture f;
    const LensResult r = lensresultbuilder::capsule(
        genCapsule({6, 1, 2, 3, 6}, {genLook(QStringLiteral("Outside the set"), {3, 4, 5}),
                                     genLook(QStringLiteral("Trimmed"), {1, 9, 6, 1}),
                                     genLook(QStringLiteral("Whole"), {2, 3})}),
        f.listing.pieceNumbers);
    QCOMPARE(r.kind, ResultKind::Capsule);
    QCOMPARE(r.title, QStringLiteral("Your 8-piece core"));
    QCOMPARE(r.pieces, f.ids({6, 1, 2, 3}));
    QVERIFY(r.alternates.isEmpty() && r.items.isEmpty() && !r.occasion && !r.scope);
    QCOMPARE(r.looks.size(), 2);
    QCOMPARE(r.looks.at(0).title, QStringLiteral("Trimmed"));
    QCOMPARE(r.looks.at(0).pieces, f.ids({1, 6}));
    QCOMPARE(r.looks.at(1).pieces, f.ids({2, 3}));

    // A set of three with its only look reaching outside it: the set stays, the look goes.
    const LensResult bare = lensresultbuilder::capsule(
        genCapsule({1, 2, 3}, {genLook(QStringLiteral("Out"), {3, 4, 5})}), f.listing.pieceNumbers);
    QCOMPARE(bare.pieces, f.ids({1, 2, 3}));
    QVERIFY(bare.looks.isEmpty());
}

void TestLensResultBuilder::capsuleNeedsThreePieces()
{
    const Fixture f;
    QCOMPARE(
        failureOf([&] {
            // {1, 2, 2, 0} leaves only 1 and 2, since the repeat and the unknown 0 go. That is
            // below the three a capsule needs.
            lensresultbuilder::capsule(genCapsule({1, 2, 2, 0}), f.listing.pieceNumbers);
        }),
        QStringLiteral("The model didn't return a complete set. Run the lens again, or add more pieces."));
}

void TestLensResultBuilder::noUpperBounds()
{
    const Fixture f;
    // Seven outfit pieces, the full ten-piece capsule and six edit items all pass through uncut.
    QCOMPARE(lensresultbuilder::outfit(genOutfit({1, 2, 3, 4, 5, 6, 7}), f.listing.pieceNumbers, std::nullopt)
                 .pieces.size(),
             7);
    QCOMPARE(lensresultbuilder::capsule(genCapsule({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), f.listing.pieceNumbers)
                 .pieces.size(),
             10);
    QList<GenEditItem> items;
    for (qint64 n = 1; n <= 6; ++n)
        items << genItem(n, QStringLiteral("dormant"));
    QCOMPARE(lensresultbuilder::edit(genEdit(items), f.listing.pieceNumbers).items.size(), 6);
}

QTEST_GUILESS_MAIN(TestLensResultBuilder)
#include "tst_lensresultbuilder.moc"
