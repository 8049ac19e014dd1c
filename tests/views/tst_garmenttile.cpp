#include "model/garment.h"
#include "model/storecontext.h"
#include "views/shared/garmentmini.h"
#include "views/shared/garmenttileview.h"
#include "views/shared/theme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

GarmentPtr piece(const QString &name, const QString &material, const QString &brand)
{
    return std::make_shared<Garment>(name, material, brand, GarmentCategory::Tops,
                                     QStringList{QStringLiteral("#6f8a4e"), QStringLiteral("#e8dbbf")},
                                     QStringList{}, QStringList{}, std::nullopt,
                                     QDateTime::currentDateTimeUtc(), QStringLiteral("ready"), QString());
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

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StoreContext> m_store;
};

void TestGarmentTile::initTestCase()
{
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
    for (bool compact : {false, true})
        QCOMPARE(garmenttile::shownLines(*g, compact, 400), expected);
}

void TestGarmentTile::longTextIsCutOnOneLine()
{
    const GarmentPtr g = piece(QStringLiteral("A very long name for a washed linen overshirt with pockets"),
                               QStringLiteral("washed linen and cotton blend"), QStringLiteral("Arket"));
    for (bool compact : {false, true}) {
        const QStringList shown = garmenttile::shownLines(*g, compact, 220);
        QCOMPARE(shown.size(), 3);
        QVERIFY(shown.at(0).endsWith(QChar(0x2026)));
        QVERIFY(shown.at(1).endsWith(QChar(0x2026)));
        QCOMPARE(shown.at(2), QStringLiteral("Arket"));
    }
    // The card keeps one height whatever the text.
    GarmentTileView tile(g, false);
    QCOMPARE(tile.sizeHint().height(), GarmentTileView(piece("a", "", ""), false).sizeHint().height());
}

void TestGarmentTile::compactIsSmallerInEveryMeasure()
{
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

    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), tile.mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(&tile, &enter);
    QVERIFY(tile.isHovered());
    QCOMPARE(tile.hoverProgress(), 1.0);
    const QImage lifted = tile.grab().toImage();
    QVERIFY(lifted != rest);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile, &leave);
    QCOMPARE(tile.hoverProgress(), 0.0);
    QCOMPARE(tile.grab().toImage(), rest);
}

void TestGarmentTile::tileShowsTheStoredPieceAfterAChange()
{
    const GarmentPtr g = piece(QStringLiteral("Shirt"), QStringLiteral("linen"), QString());
    QVERIFY(m_store->insert(g));
    QVERIFY(m_store->save());
    GarmentTileView tile(g, false);
    QCOMPARE(tile.accessibleName(), QStringLiteral("Shirt"));

    g->setBrand(QStringLiteral("Arket"));
    QVERIFY(m_store->save());
    tile.setGarment(g);
    QCOMPARE(garmenttile::shownLines(*tile.garment(), false, 400).size(), 3);
}

void TestGarmentTile::miniCutsItsNameToThePicture()
{
    const GarmentPtr g = piece(QStringLiteral("A rather long name"), QString(), QString());
    GarmentMini mini(g, 40);
    QCOMPARE(mini.sizeHint().width(), 40);
    QVERIFY(mini.sizeHint().height() > 40);
    const QString shown = garmentmini::shownName(*g, 40);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(QFontMetricsF(Theme::font(10.5, QFont::DemiBold)).horizontalAdvance(shown) <= 40);
    QCOMPARE(garmentmini::shownName(*piece(QStringLiteral("Tee"), QString(), QString()), 40),
             QStringLiteral("Tee"));
}

QTEST_MAIN(TestGarmentTile)
#include "tst_garmenttile.moc"
