/*
 * Checks the welcome banner's geometry and texts through free functions in the welcome namespace.
 * Data rows on a 700 by 240 banner fix where each of the seven tiles sits and how big it is, and a
 * separate test checks the size cap. The thread test rebuilds the tile list to check that its
 * curve passes through every anchor. The text rows cover zero, one and many pieces.
 */
#include "views/settings/welcomelayout.h"

#include <QTest>

class TestWelcomeLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tilesOfTheStandardBanner_data();
    void tilesOfTheStandardBanner();
    void tileSizeIsCappedOnWideBanners();
    void threadRunsFromEdgeToEdgeThroughEveryAnchor();
    void texts_data();
    void texts();
};

// Anchors sit in the middle of each 100-wide column, at x = 100·i + 50, so index 4 is at 450. The
// heights differ from tile to tile and are taken as given.
void TestWelcomeLayout::tilesOfTheStandardBanner_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QPointF>("anchor");
    // W/n = 100; H/2 = 120.
    QTest::newRow("first") << 0 << QPointF(50, 98);
    QTest::newRow("second") << 1 << QPointF(150, 140);
    QTest::newRow("third, highest") << 2 << QPointF(250, 90);
    QTest::newRow("fourth") << 3 << QPointF(350, 132);
    QTest::newRow("fifth, lowest") << 4 << QPointF(450, 150);
    QTest::newRow("sixth") << 5 << QPointF(550, 104);
    QTest::newRow("last") << 6 << QPointF(650, 142);
}

void TestWelcomeLayout::tilesOfTheStandardBanner()
{
    QFETCH(int, index);
    QFETCH(QPointF, anchor);
    const QList<welcome::PlacedTile> tiles = welcome::placeTiles(QSizeF(700, 240));
    QCOMPARE(tiles.size(), 7);
    QCOMPARE(tiles[index].anchor, anchor);
    QCOMPARE(tiles[index].size, 82.0); // 100 - 18, under the 92 cap
}

// Tile size is the column width minus 18, capped at 92. For 900/7, about 128.6, the result of
// 110.6 is capped. For 770/7 = 110, subtracting 18 lands exactly on the cap.
void TestWelcomeLayout::tileSizeIsCappedOnWideBanners()
{
    QCOMPARE(welcome::placeTiles(QSizeF(900, 240)).first().size, 92.0);
    QCOMPARE(welcome::placeTiles(QSizeF(770, 240)).first().size, 92.0); // exactly at the cap
}

void TestWelcomeLayout::threadRunsFromEdgeToEdgeThroughEveryAnchor()
{
    const QPainterPath path = welcome::threadPath(QSizeF(700, 240));
    // A move and 8 curves of three elements each.
    QCOMPARE(path.elementCount(), 1 + 8 * 3);
    // The path starts 12 left of the banner and ends 12 past its right edge (712 = 700 + 12), so
    // the thread runs off both sides.
    QCOMPARE(QPointF(path.elementAt(0)), QPointF(-12, 138));
    QCOMPARE(path.currentPosition(), QPointF(712, 106));
    // The step into the first anchor: both controls at x = 19, at the two heights.
    QCOMPARE(QPointF(path.elementAt(1)), QPointF(19, 138));
    QCOMPARE(QPointF(path.elementAt(2)), QPointF(19, 98));
    QCOMPARE(QPointF(path.elementAt(3)), QPointF(50, 98));
    const QList<welcome::PlacedTile> tiles = welcome::placeTiles(QSizeF(700, 240));
    // Element 0 is the move, and each curve adds two controls and an end point. The end of curve i
    // is therefore element 3 + 3i, which must equal tile i's anchor.
    for (int i = 0; i < tiles.size(); ++i)
        QCOMPARE(QPointF(path.elementAt(3 + 3 * i)), tiles[i].anchor);
}

void TestWelcomeLayout::texts_data()
{
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QString>("greeting");
    QTest::addColumn<QString>("add");
    QTest::addColumn<QString>("open");
    // Zero pieces gets its own greeting and add title. From one up, the count is printed plainly,
    // with the singular only at 1.
    QTest::newRow("none")
        << 0 << "Add a few pieces first. Tags, lenses and chat all work from what's in your closet."
        << "Add your first piece" << QString::fromUtf8("Open closet · 0 pieces");
    QTest::newRow("one") << 1 << "You have 1 piece in your closet. Here's what you can do with them."
                         << "Add a piece" << QString::fromUtf8("Open closet · 1 piece");
    QTest::newRow("twelve") << 12 << "You have 12 pieces in your closet. Here's what you can do with them."
                            << "Add a piece" << QString::fromUtf8("Open closet · 12 pieces");
    QTest::newRow("ten thousand, no grouping")
        << 10000 << "You have 10000 pieces in your closet. Here's what you can do with them."
        << "Add a piece" << QString::fromUtf8("Open closet · 10000 pieces");
}

void TestWelcomeLayout::texts()
{
    QFETCH(int, pieces);
    QFETCH(QString, greeting);
    QFETCH(QString, add);
    QFETCH(QString, open);
    QCOMPARE(welcome::greeting(pieces), greeting);
    QCOMPARE(welcome::addButtonTitle(pieces), add);
    QCOMPARE(welcome::openClosetTitle(pieces), open);
}

QTEST_GUILESS_MAIN(TestWelcomeLayout)
#include "tst_welcomelayout.moc"
