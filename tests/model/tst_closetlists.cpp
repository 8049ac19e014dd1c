/*
 * Tests how a flat list of garments is split into closet pieces and inbox drafts, how each list is
 * ordered, how the closet is summed into a palette and how brand names are gathered. The helper
 * piece builds a top whose added time differs only by minute, so the minute argument alone sets
 * date order, and names turns a result into comparable text. Data-driven slots pair a _data table
 * with a body that fetches its columns by name. The palette test checks that changing a palette
 * one piece at a time matches a palette built afresh from the changed list.
 */
#include "model/closetlists.h"

#include <QTest>

namespace {
// Every field but name, status, minute and brand is a fixed default, so only those vary between
// pieces; minute must stay within 0 to 59 or the QTime, and so the added date, is invalid.
GarmentPtr piece(const QString &name, const QString &status, int minute, const QString &brand = QString())
{
    return std::make_shared<Garment>(name, QStringLiteral("Cotton"), brand, GarmentCategory::Tops,
                                     QStringList{QStringLiteral("#6f8a4e")}, QStringList(), QStringList(),
                                     std::nullopt, QDateTime(QDate(2026, 3, 1), QTime(9, minute), Qt::UTC),
                                     status, QString());
}

// Keeps list order, so QCOMPARE on the result checks both membership and order and prints readable
// names on failure.
QStringList names(const QList<GarmentPtr> &pieces)
{
    QStringList out;
    for (const GarmentPtr &p : pieces)
        out << p->name();
    return out;
}
} // namespace

class TestClosetLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusDecidesTheList_data();
    void statusDecidesTheList();
    void closetKeepsQueryOrderAndDraftsGoOldestFirst();
    void newestFirstKeepsStoreOrderForEqualDates();
    void paletteSumsUpTheClosetWithoutTheDrafts();
    void paletteFollowsOnePieceAsWorkedOutAfresh_data();
    void paletteFollowsOnePieceAsWorkedOutAfresh();
    void knownBrands_data();
    void knownBrands();
};

// Only the exact lower-case texts processing, review and error make a draft; any other text,
// including an empty one, capitalised Review and archived, leaves the piece in the closet.
void TestClosetLists::statusDecidesTheList_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("draft");
    QTest::newRow("ready") << "ready" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("archived") << "archived" << false;
    QTest::newRow("capitalised Review") << "Review" << false;
    QTest::newRow("processing") << "processing" << true;
    QTest::newRow("review") << "review" << true;
    QTest::newRow("error") << "error" << true;
}

void TestClosetLists::statusDecidesTheList()
{
    QFETCH(QString, status);
    QFETCH(bool, draft);
    // A single piece isolates the split from any ordering: it must land in exactly one of the two
    // lists.
    const ClosetLists lists = ClosetLists::split({piece(QStringLiteral("p"), status, 0)});
    QCOMPARE(lists.inboxDrafts.size(), draft ? 1 : 0);
    QCOMPARE(lists.closetPieces.size(), draft ? 0 : 1);
}

void TestClosetLists::closetKeepsQueryOrderAndDraftsGoOldestFirst()
{
    // Newest first, as the live query gives them; d2 and d3 share a date.
    const QList<GarmentPtr> query{
        piece("c3", "ready", 50),  piece("d4", "error", 40),    piece("d2", "review", 30),
        piece("d3", "review", 30), piece("c2", "archived", 20), piece("d1", "processing", 10),
        piece("c1", "", 5),
    };
    // The closet keeps the query's newest-first order, c3, c2, c1 at minutes 50, 20, 5, while
    // drafts are turned to oldest first; d2 and d3 share minute 30 and keep d2 before d3, so ties
    // keep their input order.
    const ClosetLists lists = ClosetLists::split(query);
    QCOMPARE(names(lists.closetPieces), (QStringList{"c3", "c2", "c1"}));
    QCOMPARE(names(lists.inboxDrafts), (QStringList{"d1", "d2", "d3", "d4"}));
}

void TestClosetLists::newestFirstKeepsStoreOrderForEqualDates()
{
    const QList<GarmentPtr> rows{piece("a", "ready", 10), piece("b", "ready", 30), piece("c", "ready", 10),
                                 piece("d", "ready", 20)};
    // Descending by date gives b at 30, d at 20, then a and c both at 10; a stays ahead of c only
    // because it came first, so the sort must be stable.
    QCOMPARE(names(ClosetLists::newestFirst(rows)), (QStringList{"b", "d", "a", "c"}));
}

void TestClosetLists::paletteSumsUpTheClosetWithoutTheDrafts()
{
    // In store order; the drafts' colour outnumbers the closet's.
    const auto coloured = [](const QString &name, const QString &status, int minute, const QString &hex) {
        GarmentPtr p = piece(name, status, minute);
        p->setColors({hex});
        return p;
    };
    const ClosetLists lists = ClosetLists::of({
        coloured("old", "ready", 10, "#2a2620"),
        coloured("d1", "review", 20, "#e8dbbf"),
        coloured("new", "ready", 30, "#3a342c"),
        coloured("d2", "processing", 40, "#e8dbbf"),
        coloured("d3", "error", 50, "#e8dbbf"),
    });
    // The input is oldest first, so all pieces come out newest first by minute: 50, 40, 30, 20,
    // 10.
    QCOMPARE(names(lists.allPieces), (QStringList{"d3", "d2", "new", "d1", "old"}));
    QCOMPARE(names(lists.closetPieces), (QStringList{"new", "old"}));
    QCOMPARE(names(lists.inboxDrafts), (QStringList{"d1", "d2", "d3"}));
    // Three cream drafts outnumber the two ink closet pieces, yet the palette holds only the
    // closet colours, newest first, and its word names ink, so drafts must not be counted.
    QCOMPARE(lists.palette.colours, (QStringList{"#3a342c", "#2a2620"}));
    QCOMPARE(lists.palette.word, QStringLiteral("mostly ink"));
}

// Pieces in closet order by main colour; an empty text is a piece without
// colours.
namespace {
// All pieces share one minute, so order comes only from list position; an empty entry gives a
// piece with an empty colour list rather than one empty colour text.
QList<GarmentPtr> colouredPieces(const QStringList &colours)
{
    QList<GarmentPtr> out;
    for (const QString &hex : colours) {
        GarmentPtr p = piece(hex, QStringLiteral("ready"), 0);
        p->setColors(hex.isEmpty() ? QStringList() : QStringList{hex});
        out << p;
    }
    return out;
}
} // namespace

void TestClosetLists::paletteFollowsOnePieceAsWorkedOutAfresh_data()
{
    // Sage: 6f8a4e aec088 4f6340; ink: 2a2620 3a342c; cream e8dbbf; denim
    // 6a8bab; honey efc46f. A move is a piece leaving and coming back.
    QTest::addColumn<QStringList>("closet");
    // The removal happens before the insertion, so putAt indexes the list as it stands after
    // takeAt has been removed.
    QTest::addColumn<int>("takeAt"); // -1: none leaves
    QTest::addColumn<int>("putAt");  // -1: none comes
    QTest::addColumn<QString>("putColour");
    QTest::newRow("moves later past its own family")
        << QStringList{"#6f8a4e", "#2a2620", "#aec088", "#4f6340"} << 0 << 3 << "#6f8a4e";
    QTest::newRow("moves earlier past its own family")
        << QStringList{"#6f8a4e", "#aec088", "#2a2620", "#4f6340"} << 3 << 0 << "#4f6340";
    QTest::newRow("moves past other families only")
        << QStringList{"#2a2620", "#6f8a4e", "#e8dbbf", "#aec088"} << 1 << 2 << "#6f8a4e";
    QTest::newRow("recoloured into a family it creates")
        << QStringList{"#6f8a4e", "#2a2620", "#aec088"} << 1 << 1 << "#e8dbbf";
    QTest::newRow("leaving empties its family")
        << QStringList{"#2a2620", "#6f8a4e", "#3a342c"} << 1 << -1 << "";
    // Before, sage and ink have two pieces each; once the newest sage leaves, ink has two against
    // one, so the palette's lead must move to ink.
    QTest::newRow("leaving hands a tied lead to the other family")
        << QStringList{"#6f8a4e", "#2a2620", "#aec088", "#3a342c"} << 0 << -1 << "";
    QTest::newRow("coming makes its family the most frequent")
        << QStringList{"#6f8a4e", "#2a2620", "#6a8bab"} << -1 << 0 << "#3a342c";
    QTest::newRow("the last piece leaves") << QStringList{"#efc46f"} << 0 << -1 << "";
    QTest::newRow("the first piece comes") << QStringList{} << -1 << 0 << "#efc46f";
    QTest::newRow("a piece without colours comes") << QStringList{"#2a2620", "#aec088"} << -1 << 2 << "";
    // After the first sage leaves, the list is denim, sage, denim, and putting at 3 appends denim
    // at the end, leaving three denim against one sage.
    QTest::newRow("the newest leaves, the oldest place taken")
        << QStringList{"#6f8a4e", "#6a8bab", "#aec088", "#6a8bab"} << 0 << 3 << "#6a8bab";
}

void TestClosetLists::paletteFollowsOnePieceAsWorkedOutAfresh()
{
    QFETCH(QStringList, closet);
    QFETCH(int, takeAt);
    QFETCH(int, putAt);
    QFETCH(QString, putColour);
    QList<GarmentPtr> pieces = colouredPieces(closet);
    ClosetPalette palette = ClosetPalette::of(pieces);
    // The palette and the list must be changed with the same index, or the final comparison would
    // be against a different closet.
    if (takeAt >= 0) {
        palette.take(takeAt);
        pieces.remove(takeAt);
    }
    if (putAt >= 0) {
        // The arriving piece is built by the same helper, so an empty putColour gives a piece with
        // no colours.
        const GarmentPtr coming = colouredPieces({putColour}).first();
        palette.put(putAt, *coming);
        pieces.insert(putAt, coming);
    }
    // Both the colour list and the word must match a palette rebuilt from scratch over the final
    // list.
    const ClosetPalette fresh = ClosetPalette::of(pieces);
    QCOMPARE(palette.colours, fresh.colours);
    QCOMPARE(palette.word, fresh.word);
}

void TestClosetLists::knownBrands_data()
{
    QTest::addColumn<QStringList>("closetBrands");
    QTest::addColumn<QStringList>("expected");
    // Empty brands are dropped but whitespace-only ones are kept; comparison is case-sensitive, so
    // Acme and acme stay apart, and the space sorts first by code point.
    QTest::newRow("blank, case kept, empty dropped")
        << QStringList{"Acme", "acme", " ", ""} << QStringList{" ", "Acme", "acme"};
    QTest::newRow("duplicates once, sorted")
        << QStringList{"Uniqlo", "Arket", "Uniqlo", "COS"} << QStringList{"Arket", "COS", "Uniqlo"};
    QTest::newRow("nothing trimmed") << QStringList{"Acme ", "Acme"} << QStringList{"Acme", "Acme "};
    // "é" precomposed and as e + combining acute are one brand, kept as first seen.
    QTest::newRow("canonically equivalent forms are one")
        << QStringList{QString::fromUtf8("Caf\u00e9"), QString::fromUtf8("Cafe\u0301")}
        << QStringList{QString::fromUtf8("Caf\u00e9")};
    // By code point, not by UTF-16 unit: U+1F600 sorts after U+FF21.
    QTest::newRow("code point order beyond the basic plane")
        << QStringList{QString::fromUtf8("\U0001F600"), QString::fromUtf8("\uFF21")}
        << QStringList{QString::fromUtf8("\uFF21"), QString::fromUtf8("\U0001F600")};
    QTest::newRow("none") << QStringList{"", ""} << QStringList{};
}

void TestClosetLists::knownBrands()
{
    QFETCH(QStringList, closetBrands);
    QFETCH(QStringList, expected);
    QList<GarmentPtr> pieces;
    // Every piece is ready, so all brands come from closet pieces.
    for (const QString &brand : closetBrands)
        pieces << piece(QStringLiteral("p"), QStringLiteral("ready"), 0, brand);
    // The leading :: reaches the free function, which the slot of the same name would otherwise
    // hide inside this member function.
    QCOMPARE(::knownBrands(pieces), expected);
}

QTEST_GUILESS_MAIN(TestClosetLists)
#include "tst_closetlists.moc"
