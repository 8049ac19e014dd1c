/*
 * Checks, with no widgets, the helpers that decide a result's layout. PieceIndex maps ids to
 * shared pieces. The resulttexts functions build labels, chips and second lines. PaletteBreakdown
 * groups pieces by colour family, turns counts into percentages and bar widths, and picks which
 * pieces a palette result counts. Every slot builds its own pieces through a local helper, so no
 * state carries between slots. Data-driven slots pair a _data function that fills rows with a body
 * that fetches one row at a time.
 */
#include "views/results/palettebreakdown.h"
#include "views/results/pieceindex.h"
#include "views/results/resulttexts.h"

#include <QTest>

using OptString = std::optional<QString>;
// These declarations let QTest::addColumn and QFETCH carry std::optional<QString>, EditFlag and
// Tone values in data rows. Without them the _data functions do not compile.
Q_DECLARE_METATYPE(OptString)
Q_DECLARE_METATYPE(EditFlag)
Q_DECLARE_METATYPE(Tone)

// What a result's layout decides before anything is drawn: which pieces its
// ids find, its labels and chips, the colour families a palette counts and
// how wide their shares are drawn.
class TestResultLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void resolveKeepsIdOrderAndDropsMissing();
    void firstPieceWithAnIdWins();
    void alternatesLabel_data();
    void alternatesLabel();
    void setLabelCountsStoredIds();
    void flagChips_data();
    void flagChips();
    void lookSecondLine_data();
    void lookSecondLine();
    void pageSubtitle_data();
    void pageSubtitle();

    void familiesByCountThenFixedOrder();
    void familyOfPieceWithoutOrUnreadableColour();
    void percentages_data();
    void percentages();
    void segmentWidths_data();
    void segmentWidths();
    void countedPiecesFollowTheResultsIds();
};

namespace {

// Material, category and status are fixed, so only name, colours and id vary. The default id
// argument is evaluated on each call, so every piece gets a fresh id unless the caller passes one,
// as firstPieceWithAnIdWins does to force a clash.
GarmentPtr piece(const QString &name, QStringList colours = {}, QUuid id = QUuid::createUuid())
{
    Garment::Row row;
    row.id = id;
    row.name = name;
    row.material = QStringLiteral("Cotton");
    row.categoryRaw = QStringLiteral("tops");
    row.colors = colours;
    row.statusRaw = QStringLiteral("ready");
    return std::make_shared<Garment>(row);
}

// Reduces pieces to their names so that a failed compare prints readable lists rather than
// pointers.
QStringList names(const QList<GarmentPtr> &pieces)
{
    QStringList out;
    for (const GarmentPtr &p : pieces)
        out << p->name();
    return out;
}

} // namespace

void TestResultLayout::resolveKeepsIdOrderAndDropsMissing()
{
    const GarmentPtr shirt = piece(QStringLiteral("Linen shirt"));
    const GarmentPtr trousers = piece(QStringLiteral("Wide trousers"));
    const GarmentPtr coat = piece(QStringLiteral("Coat"));
    const PieceIndex index({shirt, trousers, coat});
    const QUuid gone = QUuid::createUuid();

    // resolve follows the order of the ids, not the index. The ids coat, gone, shirt give Coat
    // then Linen shirt, with the unknown id dropped and not left as a null entry.
    QCOMPARE(names(index.resolve({coat->id(), gone, shirt->id()})), (QStringList{"Coat", "Linen shirt"}));
    // An id named twice gives its piece twice.
    QCOMPARE(names(index.resolve({shirt->id(), trousers->id(), shirt->id()})),
             (QStringList{"Linen shirt", "Wide trousers", "Linen shirt"}));
    // A null QUuid is handled like any unknown id, so a list of only unknown ids resolves to an
    // empty list.
    QVERIFY(index.resolve({gone, QUuid()}).isEmpty());
    // A default-constructed index holds nothing, so it resolves nothing.
    QVERIFY(PieceIndex().resolve({shirt->id()}).isEmpty());
    QCOMPARE(index.find(trousers->id()), trousers);
    // find on an unknown id gives an empty pointer rather than failing.
    QCOMPARE(index.find(gone), GarmentPtr());
}

void TestResultLayout::firstPieceWithAnIdWins()
{
    const QUuid id = QUuid::createUuid();
    const GarmentPtr first = piece(QStringLiteral("First"), {}, id);
    const GarmentPtr second = piece(QStringLiteral("Second"), {}, id);
    // When two pieces share an id, the one given first to the constructor is the one found.
    QCOMPARE(PieceIndex({first, second}).find(id), first);
}

void TestResultLayout::alternatesLabel_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("label");
    // Only a count of one is spelled out and singular. Every other count is written in digits with
    // the plural.
    QTest::newRow("one") << 1 << "ONE MORE WAY";
    QTest::newRow("two") << 2 << "2 MORE WAYS";
    QTest::newRow("three") << 3 << "3 MORE WAYS";
    QTest::newRow("twelve") << 12 << "12 MORE WAYS";
}

void TestResultLayout::alternatesLabel()
{
    QFETCH(int, count);
    QFETCH(QString, label);
    QCOMPARE(resulttexts::alternatesLabel(count), label);
}

void TestResultLayout::setLabelCountsStoredIds()
{
    // Eight ids none of which is found: the label still counts eight.
    QList<QUuid> ids;
    for (int i = 0; i < 8; ++i)
        ids << QUuid::createUuid();
    // None of the eight ids is found here. setLabel is given ids.size(), so the label below still
    // reads eight.
    QVERIFY(PieceIndex({piece(QStringLiteral("Other"))}).resolve(ids).isEmpty());
    QCOMPARE(resulttexts::setLabel(ids.size()), QStringLiteral("THE SET · 8 PIECES"));
}

void TestResultLayout::flagChips_data()
{
    QTest::addColumn<EditFlag>("flag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Tone>("tone");
    // Only the off-palette chip uses Peach; the other three flags share Honey.
    QTest::newRow("duplicate") << EditFlag::Duplicate << "Duplicate" << Tone::Honey;
    QTest::newRow("offpalette") << EditFlag::Offpalette << "Off-palette" << Tone::Peach;
    QTest::newRow("dormant") << EditFlag::Dormant << "Dormant" << Tone::Honey;
    QTest::newRow("orphan") << EditFlag::Orphan << "Hard to pair" << Tone::Honey;
}

void TestResultLayout::flagChips()
{
    QFETCH(EditFlag, flag);
    QFETCH(QString, text);
    QFETCH(Tone, tone);
    QCOMPARE(resulttexts::flagChip(flag), (resulttexts::FlagChip{text, tone}));
}

void TestResultLayout::lookSecondLine_data()
{
    QTest::addColumn<OptString>("note");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("line");
    const QStringList two{"Linen shirt", "Wide trousers"};
    // An unset note falls back to the found pieces' names joined by " · ". With nothing found, the
    // line is empty.
    QTest::newRow("no note: the names") << OptString() << two << "Linen shirt · Wide trousers";
    QTest::newRow("no note, nothing found") << OptString() << QStringList() << "";
    // A note set to an empty string gives an empty line, not the names. The optional is what tells
    // an unset note from an empty one.
    QTest::newRow("empty note stays empty") << OptString(QString()) << two << "";
    QTest::newRow("note") << OptString(QStringLiteral("For the train")) << two << "For the train";
}

void TestResultLayout::lookSecondLine()
{
    QFETCH(OptString, note);
    QFETCH(QStringList, shown);
    QFETCH(QString, line);
    LookRef look;
    look.title = QStringLiteral("Weekend");
    look.note = note;
    QList<GarmentPtr> pieces;
    for (const QString &name : shown)
        pieces << piece(name);
    QCOMPARE(resulttexts::lookSecondLine(look, pieces), line);
}

void TestResultLayout::pageSubtitle_data()
{
    QTest::addColumn<OptString>("scope");
    QTest::addColumn<int>("closet");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("scope as written")
        << OptString(QStringLiteral("Tops only · 4 pieces")) << 12 << "Tops only · 4 pieces";
    // As with the note, an empty scope is shown as empty and does not fall back to the closet
    // count.
    QTest::newRow("empty scope is not the count") << OptString(QString()) << 12 << "";
    QTest::newRow("no scope: the closet") << OptString() << 12 << "From your 12 pieces";
    // A closet of zero still gets the plural form, with no special empty wording.
    QTest::newRow("no scope, empty closet") << OptString() << 0 << "From your 0 pieces";
}

void TestResultLayout::pageSubtitle()
{
    QFETCH(OptString, scope);
    QFETCH(int, closet);
    QFETCH(QString, subtitle);
    LensResult result;
    result.scope = scope;
    QCOMPARE(resulttexts::pageSubtitle(result, closet), subtitle);
}

void TestResultLayout::familiesByCountThenFixedOrder()
{
    // Three ink and three sage pieces, two denim, one cream: ink was given
    // first, yet sage leads the tie by the fixed order.
    QList<GarmentPtr> pieces;
    for (int i = 0; i < 3; ++i)
        pieces << piece(QStringLiteral("ink %1").arg(i), {"#2b2722"});
    pieces << piece(QStringLiteral("cream"), {"#e8dbbf"});
    for (int i = 0; i < 2; ++i)
        pieces << piece(QStringLiteral("denim %1").arg(i), {"#6a8bab"});
    for (int i = 0; i < 3; ++i)
        pieces << piece(QStringLiteral("sage %1").arg(i), {"#6f8a4e"});

    // Sorting is by count, descending, with ties broken by a fixed family order rather than by
    // input order. Total 9 is 3 + 1 + 2 + 3.
    const PaletteBreakdown b = PaletteBreakdown::of(pieces);
    QCOMPARE(b.total, 9);
    QList<ColourFamily> families;
    QList<int> counts;
    for (const PaletteBreakdown::Family &f : b.families) {
        families << f.family;
        counts << f.count;
    }
    QCOMPARE(families, (QList<ColourFamily>{ColourFamily::Sage, ColourFamily::Ink, ColourFamily::Denim,
                                            ColourFamily::Cream}));
    QCOMPARE(counts, (QList<int>{3, 3, 2, 1}));
    // Each family's pieces in the order given.
    QCOMPARE(names(b.families.at(1).pieces), (QStringList{"ink 0", "ink 1", "ink 2"}));
    // An empty piece list gives no families at all, not zero-count entries.
    QVERIFY(PaletteBreakdown::of({}).families.isEmpty());
}

void TestResultLayout::familyOfPieceWithoutOrUnreadableColour()
{
    // One piece has no colours and the other has an unreadable one. Both land in the same family,
    // Sage, so one family has a count of 2.
    const PaletteBreakdown b =
        PaletteBreakdown::of({piece(QStringLiteral("none")), piece(QStringLiteral("bad"), {"plaid"})});
    QCOMPARE(b.families.size(), 1);
    QCOMPARE(b.families.first().family, ColourFamily::Sage);
    QCOMPARE(b.families.first().count, 2);
}

void TestResultLayout::percentages_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("percent");
    // Percentages round half up. 1/8 = 12.5 gives 13, 5/8 = 62.5 gives 63, 1/200 = 0.5 gives 1 and
    // 1/500 = 0.2 gives 0.
    QTest::newRow("1 of 8 rounds half up") << 1 << 8 << 13;
    QTest::newRow("5 of 8") << 5 << 8 << 63;
    QTest::newRow("3 of 8") << 3 << 8 << 38;
    QTest::newRow("1 of 3") << 1 << 3 << 33;
    QTest::newRow("2 of 3") << 2 << 3 << 67;
    QTest::newRow("1 of 200 is a half") << 1 << 200 << 1;
    QTest::newRow("1 of 500 rounds to 0") << 1 << 500 << 0;
    QTest::newRow("all") << 7 << 7 << 100;
    // A total of zero gives 0 rather than dividing by zero.
    QTest::newRow("no pieces count as one") << 0 << 0 << 0;
}

void TestResultLayout::percentages()
{
    QFETCH(int, count);
    QFETCH(int, total);
    QFETCH(int, percent);
    QCOMPARE(PaletteBreakdown::percentage(count, total), percent);
}

void TestResultLayout::segmentWidths_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("total");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<QList<qreal>>("widths");
    // 5 and 3 of 8 share what the one 2-point gap leaves of 402.
    QTest::newRow("five eighths") << QList<int>{5, 3} << 8 << qreal(402) << QList<qreal>{250, 150};
    // One of five hundred would be under a point: it gets the 2-point minimum.
    QTest::newRow("1 of 500 is 2 points") << QList<int>{499, 1} << 500 << qreal(502) << QList<qreal>{499, 2};
    // A single segment has no gap, so it gets the whole 300.
    QTest::newRow("one family fills the bar") << QList<int>{4} << 4 << qreal(300) << QList<qreal>{300};
    QTest::newRow("no pieces") << QList<int>{} << 0 << qreal(300) << QList<qreal>{};
}

void TestResultLayout::segmentWidths()
{
    QFETCH(QList<int>, counts);
    QFETCH(int, total);
    QFETCH(qreal, width);
    QFETCH(QList<qreal>, widths);
    const QList<qreal> got = PaletteBreakdown::segmentWidths(counts, total, width);
    // Sizes are compared first, so the loop below cannot read past the end of the expected list.
    QCOMPARE(got.size(), widths.size());
    for (int i = 0; i < got.size(); ++i)
        QCOMPARE(got.at(i), widths.at(i));
}

void TestResultLayout::countedPiecesFollowTheResultsIds()
{
    const GarmentPtr a = piece(QStringLiteral("a"));
    const GarmentPtr b = piece(QStringLiteral("b"));
    const GarmentPtr c = piece(QStringLiteral("c"));
    const QList<GarmentPtr> closet{a, b, c};

    LensResult narrowed;
    narrowed.kind = ResultKind::Palette;
    // Ids in another order, one of them gone since the run: closet order,
    // found pieces only.
    narrowed.pieces = {c->id(), QUuid::createUuid(), a->id()};
    // The result's ids only filter the closet, so the output keeps closet order. The ids c,
    // unknown, a give a then c.
    QCOMPARE(names(PaletteBreakdown::countedPieces(narrowed, closet)), (QStringList{"a", "c"}));

    // An older result without ids counts the whole closet.
    LensResult older;
    older.kind = ResultKind::Palette;
    // With no ids stored, every closet piece is counted.
    QCOMPARE(names(PaletteBreakdown::countedPieces(older, closet)), (QStringList{"a", "b", "c"}));
}

QTEST_GUILESS_MAIN(TestResultLayout)
#include "tst_resultlayout.moc"
