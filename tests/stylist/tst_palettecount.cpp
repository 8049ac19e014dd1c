/*
 * Checks palettecount::result, which sorts pieces into colour families by their primary colour and
 * reports the largest one as a Palette result. The title is "Mostly <family>", the note gives the
 * family and the piece count, and the result carries the ids of the pieces counted. The helpers
 * build garments from a list of primary colours, one piece per entry. Pieces with no colour or an
 * unreadable one count as sage, ties go to the family earlier in a fixed order, and every piece
 * given is counted.
 */
#include "stylist/palettecount.h"

#include <QTest>

namespace {
// Every field except the colours is fixed, so only the colour list can change which family a piece
// falls into.
GarmentPtr piece(QStringList colours)
{
    return std::make_shared<Garment>(QStringLiteral("Piece"), QStringLiteral("Cotton"), QString(),
                                     GarmentCategory::Tops, std::move(colours), QStringList(), QStringList(),
                                     std::nullopt, QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC),
                                     QStringLiteral("ready"), QString());
}

// One piece per entry; an empty string gives a piece with no colours at all rather than one
// holding an empty colour.
QList<GarmentPtr> pieces(const QStringList &primaries)
{
    QList<GarmentPtr> out;
    for (const QString &hex : primaries)
        out << piece(hex.isEmpty() ? QStringList() : QStringList{hex});
    return out;
}
} // namespace

class TestPaletteCount : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noPieces();
    void namesLargestFamily_data();
    void namesLargestFamily();
    void countsEveryPieceGiven();
    void carriesCountedPieces();
};

// With nothing to count, the lens still returns a Palette result, carrying a prompt to add pieces
// and no piece ids.
void TestPaletteCount::noPieces()
{
    const LensResult r = palettecount::result({});
    QCOMPARE(r.kind, ResultKind::Palette);
    QCOMPARE(r.title, QStringLiteral("No pieces yet"));
    QCOMPARE(r.note, QStringLiteral("Add a few pieces. This lens then shows their colour families."));
    QVERIFY(r.pieces.isEmpty());
    QVERIFY(!r.occasion && !r.scope);
}

// Each row lists primary colours, one per piece, with the title and note expected.
void TestPaletteCount::namesLargestFamily_data()
{
    QTest::addColumn<QStringList>("primaries"); // empty text: a piece without colours
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("note");
    QTest::newRow("one piece") << QStringList{QStringLiteral("#3f5c78")} << QStringLiteral("Mostly denim")
                               << QStringLiteral("Denim is the largest colour family across your 1 pieces.");
    // Two colourless pieces outnumber the single coloured one, so sage wins 2 to 1.
    QTest::newRow("no colours count as sage")
        << QStringList{QString(), QString(), QStringLiteral("#efc46f")}
        << QStringLiteral("Mostly sage & olive")
        << QStringLiteral("Sage & olive is the largest colour family across your 3 pieces.");
    // Strings that don't read as a colour, such as "oops", are counted as sage.
    QTest::newRow("unreadable colour counts as sage")
        << QStringList{QStringLiteral("oops"), QStringLiteral("#2a2620"), QStringLiteral("##6f8a4e"),
                       QStringLiteral("#4f6340")}
        << QStringLiteral("Mostly sage & olive")
        << QStringLiteral("Sage & olive is the largest colour family across your 4 pieces.");
    QTest::newRow("clear winner") << QStringList{QStringLiteral("#e8dbbf"), QStringLiteral("#2a2620"),
                                                 QStringLiteral("#ffffff"), QStringLiteral("#6a8bab")}
                                  << QStringLiteral("Mostly cream & ivory")
                                  << QStringLiteral(
                                         "Cream & ivory is the largest colour family across your 4 pieces.");
    // Ties go to the family that comes first: sage, denim, peach, honey, cream, ink.
    QTest::newRow("tie, earlier family wins")
        << QStringList{QStringLiteral("#2a2620"), QStringLiteral("#efc46f"), QStringLiteral("#efc46f"),
                       QStringLiteral("#2a2620")}
        << QStringLiteral("Mostly honey & mustard")
        << QStringLiteral("Honey & mustard is the largest colour family across your 4 pieces.");
    // One piece in each of two families; the one given second still wins, because the tie is
    // settled by family order and not by input order.
    QTest::newRow("tie, order given plays no part")
        << QStringList{QStringLiteral("#e8a88b"), QStringLiteral("#6a8bab")} << QStringLiteral("Mostly denim")
        << QStringLiteral("Denim is the largest colour family across your 2 pieces.");
}

// Only the title and note vary between rows; every row must leave alternates, items, looks,
// occasion and scope empty.
void TestPaletteCount::namesLargestFamily()
{
    QFETCH(QStringList, primaries);
    QFETCH(QString, title);
    QFETCH(QString, note);
    const LensResult r = palettecount::result(pieces(primaries));
    QCOMPARE(r.kind, ResultKind::Palette);
    QCOMPARE(r.title, title);
    QCOMPARE(r.note, note);
    QVERIFY(r.alternates.isEmpty() && r.items.isEmpty() && r.looks.isEmpty());
    QVERIFY(!r.occasion && !r.scope);
}

void TestPaletteCount::countsEveryPieceGiven()
{
    // 45 sage then 55 denim: the listing cap of 90 would make it a tie (sage).
    QStringList primaries;
    for (int i = 0; i < 45; ++i)
        primaries << QStringLiteral("#6f8a4e");
    for (int i = 0; i < 55; ++i)
        primaries << QStringLiteral("#6a8bab");
    const LensResult r = palettecount::result(pieces(primaries));
    QCOMPARE(r.title, QStringLiteral("Mostly denim"));
    QCOMPARE(r.note, QStringLiteral("Denim is the largest colour family across your 100 pieces."));
    // All 100 ids are carried, none dropped at 90.
    QCOMPARE(r.pieces.size(), 100);
}

void TestPaletteCount::carriesCountedPieces()
{
    const QList<GarmentPtr> given = pieces({QStringLiteral("#6f8a4e"), QString(), QStringLiteral("#2a2620")});
    const LensResult r = palettecount::result(given);
    // Ids come back in input order, including the colourless piece.
    QCOMPARE(r.pieces, (QList<QUuid>{given.at(0)->id(), given.at(1)->id(), given.at(2)->id()}));
}

QTEST_GUILESS_MAIN(TestPaletteCount)
#include "tst_palettecount.moc"
