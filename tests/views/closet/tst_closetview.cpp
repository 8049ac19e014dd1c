/*
 * Widget tests for the closet page shown in the window's content view, each on a new WindowTestBed
 * with a temporary store. Pieces are inserted into the store and saved, before or after the page
 * opens; the save is what carries them to an open page. The tests drive the page through clicks by
 * object name, key presses and scroll bars, then read the grid model's piece names, chip labels,
 * palette, banner, navigator path and open sheet. Reduced motion is switched on before the first
 * test and again after each one, so only the motion test sees animated grid changes.
 */
#include "testsupport.h"
#include "views/closet/closetgridmodel.h"
#include "views/closet/closetgridview.h"
#include "views/closet/closettiledelegate.h"
#include "views/closet/closetview.h"
#include "views/closet/inboxbanner.h"
#include "views/shared/emptystate.h"
#include "views/shared/filterchip.h"
#include "views/shared/garmenttile.h"
#include "views/shared/glassbutton.h"
#include "views/shared/palettestrip.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/theme.h"
#include "views/shared/twbutton.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "windowtestbed.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

// The closet page inside the window's content view, on a real temporary
// store, driven through its widgets.
class TestClosetView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Turns on reduced motion for the whole run, so a filter or search changes the grid at once
    // and the model can be read right after the click.
    void initTestCase();
    // Builds a new window, store and content view for each test.
    void init();
    // Drops the bed and sets reduced motion back on, which a test that switched it off and then
    // stopped on a failed check would otherwise leave off.
    void cleanup();

    void searchLeavesTheMatchingPieces();
    void categoryChipFiltersAndAllRestores();
    void densityGivesTileFormAndColumnWidth_data();
    void densityGivesTileFormAndColumnWidth();
    void clickingATilePushesItsRoute();
    void emptyClosetShowsBannerAboveEmptyState();
    void countsAndPaletteFollowTheStore_data();
    void countsAndPaletteFollowTheStore();
    void gridKeepsItsScrollPlaceAcrossARead();
    void pageFollowsAChangeAsAFreshPageShowsIt_data();
    void pageFollowsAChangeAsAFreshPageShowsIt();
    void bannerFollowsTheDrafts();
    void tileShowsItsGlyphUntilThePhotoIsDecoded();
    void gridChangeMovesFadesAndSettles();
    void headerButtonsOpenTheirSheets_data();
    void headerButtonsOpenTheirSheets();

    void tabFollowsTheLayoutTopToBottom();
    void searchNearTheEndShowsTheTitleAgain();

private:
    // Inserts one piece into the bed's store without saving; callers save when every piece is in
    // place.
    GarmentPtr add(const QString &name, GarmentCategory category, const QString &colour, int minute,
                   QStringList tags = {}, QString brand = {}, QString status = QStringLiteral("ready"));
    void addFive();
    void open();
    ClosetView *page() const;
    ClosetGridView *grid() const { return page()->grid(); }
    QStringList gridNames() const;
    void click(const QString &objectName);

    StoreContext &store() const { return m_bed->store(); }
    ContentView *content() const { return m_bed->content(); }

    // Owns the window and store for one test; created in init() and dropped in cleanup().
    std::unique_ptr<testsupport::WindowTestBed> m_bed;
};

void TestClosetView::initTestCase()
{
    Theme::setReducedMotion(true);
}

void TestClosetView::init()
{
    // A bed that failed to build its store would make every later check meaningless, so the test
    // stops here instead.
    m_bed = std::make_unique<testsupport::WindowTestBed>();
    QVERIFY(m_bed->isValid());
}

void TestClosetView::cleanup()
{
    m_bed.reset();
    // Switched on again here, after the bed is gone, so the next test starts from the same
    // setting.
    Theme::setReducedMotion(true);
}

GarmentPtr TestClosetView::add(const QString &name, GarmentCategory category, const QString &colour,
                               int minute, QStringList tags, QString brand, QString status)
{
    // An empty colour gives a piece with no colours instead of a list holding one empty string.
    Garment::Row row = testsupport::WindowTestBed::pieceRow(
        name, category, colour.isEmpty() ? QStringList() : QStringList{colour}, minute, status);
    // pieceRow takes no tags or brand, so they are set on the row before it is inserted.
    row.tags = std::move(tags);
    row.brand = std::move(brand);
    // The returned pointer lets tests change the stored piece later and then save.
    return m_bed->insertPiece(std::move(row));
}

// Five ready pieces at minutes 10 to 50, so the recent order is Wool coat, Wrap dress, Rain coat,
// Wide trousers, Linen shirt. For the denim search, Linen shirt has the brand in capitals, Wide
// trousers the Denim swatch, Wrap dress a lower-case tag, and Rain coat a capitalised tag that
// must not match.
void TestClosetView::addFive()
{
    using C = GarmentCategory;
    add(QStringLiteral("Linen shirt"), C::Tops, QStringLiteral("#e8dbbf"), 10, {},
        QStringLiteral("DENIM CO."));
    add(QStringLiteral("Wide trousers"), C::Bottoms, QStringLiteral("#6a8bab"), 20);
    add(QStringLiteral("Rain coat"), C::Outer, QStringLiteral("#4f6340"), 30, {QStringLiteral("Denim")});
    add(QStringLiteral("Wrap dress"), C::Dresses, QStringLiteral("#efc46f"), 40,
        {QStringLiteral("denim look")});
    add(QStringLiteral("Wool coat"), C::Outer, QStringLiteral("#2a2620"), 50);
    QVERIFY(store().save());
}

void TestClosetView::open()
{
    // openContent shows the content view; page() is only non-null if its root page is a
    // ClosetView.
    QVERIFY(m_bed->openContent());
    QVERIFY(page());
}

ClosetView *TestClosetView::page() const
{
    // qobject_cast gives null when the root page is some other page, which open() then reports.
    return qobject_cast<ClosetView *>(content()->rootPage());
}

// Reads the grid model's pieces, not the painted cells, so it reflects the model as soon as a
// change has been applied.
QStringList TestClosetView::gridNames() const
{
    QStringList names;
    for (const GarmentPtr &p : grid()->gridModel()->pieces())
        names << p->name();
    return names;
}

void TestClosetView::click(const QString &objectName)
{
    // The object name goes into the failure message, so a missing control is named in the report.
    QVERIFY2(m_bed->click(objectName), qPrintable(objectName));
}

void TestClosetView::searchLeavesTheMatchingPieces()
{
    addFive();
    open();
    QCOMPARE(page()->title(), QStringLiteral("Closet"));
    QCOMPARE(page()->subtitle(), QStringLiteral("5 pieces"));
    auto *search = content()->findChild<QLineEdit *>(QStringLiteral("closetSearch"));
    QVERIFY(search);
    QCOMPARE(search->placeholderText(), QStringLiteral("Search your closet"));
    search->setFocus();
    // Typed with blanks on both sides, which the page trims before matching.
    QTest::keyClicks(search, QStringLiteral(" denim "));
    // Brand in capitals, the Denim swatch and a lower-case tag; not the tag
    // written with a capital.
    QCOMPARE(gridNames(), (QStringList{"Wrap dress", "Wide trousers", "Linen shirt"}));
    QVERIFY(grid()->isVisible());

    // keyClicks appends, so the field now reads " denim zzz", which nothing matches; the no-match
    // state replaces the grid.
    QTest::keyClicks(search, QStringLiteral("zzz"));
    QVERIFY(gridNames().isEmpty());
    QVERIFY(content()->findChild<EmptyState *>(QStringLiteral("closetNoMatch"))->isVisible());
    QVERIFY(!grid()->isVisible());
    // The palette still sums up the whole closet.
    QCOMPARE(content()->findChild<PaletteStrip *>(QStringLiteral("closetPaletteStrip"))->hexes().size(), 5);
}

void TestClosetView::categoryChipFiltersAndAllRestores()
{
    addFive();
    open();
    auto *all = content()->findChild<FilterChip *>(QStringLiteral("chipAll"));
    auto *outer = content()->findChild<FilterChip *>(QStringLiteral("chipOuter"));
    QVERIFY(all && outer);
    QCOMPARE(all->label(), QStringLiteral("All · 5"));
    QVERIFY(all->isSelected());

    click(QStringLiteral("chipOuter"));
    QCOMPARE(gridNames(), (QStringList{"Wool coat", "Rain coat"}));
    QVERIFY(outer->isSelected());
    QVERIFY(!all->isSelected());
    // The chosen chip again keeps its choice.
    click(QStringLiteral("chipOuter"));
    QVERIFY(outer->isSelected());
    QCOMPARE(gridNames().size(), 2);
    // The All chip counts the whole closet, not the filtered grid.
    QCOMPARE(all->label(), QStringLiteral("All · 5"));

    click(QStringLiteral("chipAll"));
    QCOMPARE(gridNames(),
             (QStringList{"Wool coat", "Wrap dress", "Rain coat", "Wide trousers", "Linen shirt"}));
    QVERIFY(all->isSelected());
    QVERIFY(!outer->isSelected());
}

// Each row gives the density segment to pick, whether tiles become compact, and the expected
// minimum column width and spacing. The roomy row is picked after dense, so it checks that
// switching back resets both values.
void TestClosetView::densityGivesTileFormAndColumnWidth_data()
{
    QTest::addColumn<QString>("segment");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("spacing");
    QTest::newRow("dense") << "densityDense" << true << 210 << 12;
    QTest::newRow("roomy after dense") << "densityRoomy" << false << 260 << 20;
}

void TestClosetView::densityGivesTileFormAndColumnWidth()
{
    QFETCH(QString, segment);
    QFETCH(bool, compact);
    QFETCH(int, minimum);
    QFETCH(int, spacing);
    addFive();
    open();
    // Dense is picked first in every row, so the roomy row really switches away from dense.
    click(QStringLiteral("densityDense"));
    click(segment);
    QCOMPARE(grid()->tileDelegate()->isCompact(), compact);
    QCOMPARE(grid()->tileDelegate()->spacing(), spacing);
    const int columns = grid()->columnCount();
    QVERIFY(columns >= 2);
    QVERIFY2(grid()->columnWidth() >= minimum, qPrintable(QString::number(grid()->columnWidth())));
    // Adaptive: one more column would not fit.
    QVERIFY((columns + 1) * (minimum + spacing) > grid()->width());

    // The tiles of the first row lie side by side, a spacing apart, and the
    // next tile starts the second row.
    grid()->doItemsLayout();
    auto *delegate = grid()->tileDelegate();
    const QRectF first = delegate->cardRect(grid()->visualRect(grid()->model()->index(0, 0)));
    const QRectF second = delegate->cardRect(grid()->visualRect(grid()->model()->index(1, 0)));
    const QRectF lastInRow = delegate->cardRect(grid()->visualRect(grid()->model()->index(columns - 1, 0)));
    QCOMPARE(first.width(), qreal(grid()->columnWidth()));
    QCOMPARE(lastInRow.top(), first.top());
    // Adjacent cards are one spacing apart, allowing one pixel for rounding.
    QVERIFY(qAbs(second.left() - first.right() - spacing) <= 1);
    // With five or more columns all five pieces sit in one row and there is no second row to
    // check.
    if (columns < 5) {
        const QRect next = grid()->visualRect(grid()->model()->index(columns, 0));
        QVERIFY(next.top() > first.bottom());

        // The arrows move along the row and down the column.
        grid()->setFocus();
        grid()->setCurrentIndex(grid()->model()->index(0, 0));
        QTest::keyClick(grid(), Qt::Key_Right);
        QCOMPARE(grid()->currentIndex().row(), 1);
        QTest::keyClick(grid(), Qt::Key_Left);
        QTest::keyClick(grid(), Qt::Key_Down);
        // Down moves one whole row, from index 0 to index columns, the first tile of the next row.
        QCOMPARE(grid()->currentIndex().row(), columns);
        QTest::keyClick(grid(), Qt::Key_Up);
        QCOMPARE(grid()->currentIndex().row(), 0);
    }
}

void TestClosetView::clickingATilePushesItsRoute()
{
    addFive();
    open();
    // Under the Outer filter the recent order is Wool coat, Rain coat, so index 1 is Rain coat.
    click(QStringLiteral("chipOuter"));
    grid()->doItemsLayout();
    const GarmentPtr second = grid()->gridModel()->pieceAt(1);
    QCOMPARE(second->name(), QStringLiteral("Rain coat"));
    const QRect cell = grid()->visualRect(grid()->model()->index(1, 0));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(content()->navigator()->path(), Navigator::Path{Route::garment(second->id())});

    // Back again, the page kept its filter.
    content()->navigator()->pop();
    // The filter survives the push and pop, so the page was kept instead of rebuilt.
    QCOMPARE(page()->filter(), std::optional<GarmentCategory>(GarmentCategory::Outer));

    // The keyboard opens the current tile too.
    grid()->setFocus();
    grid()->setCurrentIndex(grid()->model()->index(0, 0));
    QTest::keyClick(grid(), Qt::Key_Return);
    QCOMPARE(content()->navigator()->path(),
             Navigator::Path{Route::garment(grid()->gridModel()->pieceAt(0)->id())});
}

void TestClosetView::emptyClosetShowsBannerAboveEmptyState()
{
    // The only piece is a draft being read, so the closet itself is empty while the inbox holds
    // one draft.
    add(QStringLiteral("New piece"), GarmentCategory::Tops, QString(), 5, {}, {},
        QStringLiteral("processing"));
    QVERIFY(store().save());
    open();
    QCOMPARE(page()->subtitle(), QStringLiteral("0 pieces"));
    auto *banner = page()->banner();
    auto *empty = content()->findChild<EmptyState *>(QStringLiteral("closetEmptyState"));
    QVERIFY(banner->isVisible());
    QVERIFY(empty->isVisible());
    // The chip bar is hidden while the closet has no pieces.
    QVERIFY(!content()->findChild<QWidget *>(QStringLiteral("chipBar"))->isVisible());
    // The banner's bottom edge must not be below the top of the empty state.
    QVERIFY(banner->mapTo(page(), QPoint(0, banner->height())).y() <= empty->mapTo(page(), QPoint()).y());
    QCOMPARE(banner->findChild<QLabel *>(QStringLiteral("inboxBannerHeadline"))->text(),
             QStringLiteral("1 new piece from photos"));
    // The draft has no photo to read: the inbox marks it failed and saves that
    // at once, so the banner stops promising a reading.
    QTRY_COMPARE(banner->findChild<QLabel *>(QStringLiteral("inboxBannerDetail"))->text(),
                 QStringLiteral("Check them over and add them to your closet."));
    QVERIFY(!banner->findChild<QWidget *>(QStringLiteral("inboxBannerProgress"))->isVisible());

    // Typing a search into an empty closet changes nothing.
    QTest::keyClicks(content()->findChild<QLineEdit *>(QStringLiteral("closetSearch")), QStringLiteral("x"));
    QVERIFY(empty->isVisible());

    click(QStringLiteral("inboxBannerReview"));
    QVERIFY(content()->sheet());
    QCOMPARE(content()->sheet()->objectName(), QStringLiteral("inboxSheet"));
    // The sheet closes after the dialog is rejected; QTRY waits for that.
    content()->sheet()->reject();
    QTRY_VERIFY(!content()->sheet());

    // The empty state's own action opens the add sheet, a different sheet from the banner's.
    QTest::mouseClick(empty->actionButton(), Qt::LeftButton);
    QVERIFY(content()->sheet());
    QCOMPARE(content()->sheet()->objectName(), QStringLiteral("addSheet"));
}

// Each row gives how many pieces are added, the expected subtitle, and whether the palette area
// shows; it shows only from three pieces.
void TestClosetView::countsAndPaletteFollowTheStore_data()
{
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<bool>("palette");
    QTest::newRow("one") << 1 << "1 piece" << false;
    QTest::newRow("two") << 2 << "2 pieces" << false;
    QTest::newRow("three") << 3 << "3 pieces" << true;
}

void TestClosetView::countsAndPaletteFollowTheStore()
{
    QFETCH(int, pieces);
    QFETCH(QString, subtitle);
    QFETCH(bool, palette);
    // The page opens on an empty store, so the pieces below reach an already open page.
    open();
    QVERIFY(content()->findChild<EmptyState *>(QStringLiteral("closetEmptyState"))->isVisible());
    // Pieces arriving through the store reach the page on the save.
    for (int i = 0; i < pieces; ++i)
        add(QStringLiteral("Piece %1").arg(i), GarmentCategory::Tops, QStringLiteral("#6a8bab"), i);
    QVERIFY(store().save());
    QCOMPARE(page()->subtitle(), subtitle);
    QCOMPARE(content()->findChild<FilterChip *>(QStringLiteral("chipAll"))->label(),
             QStringLiteral("All · %1").arg(pieces));
    QCOMPARE(content()->findChild<QWidget *>(QStringLiteral("closetPalette"))->isVisible(), palette);
    // The word is set even while the palette area is hidden; all pieces share the Denim swatch.
    QCOMPARE(content()->findChild<QLabel *>(QStringLiteral("closetPaletteWord"))->text(),
             QStringLiteral("mostly denim"));
    QCOMPARE(gridNames().size(), pieces);
    // No drafts, so no banner.
    QVERIFY(!page()->banner()->isVisible());
}

void TestClosetView::gridKeepsItsScrollPlaceAcrossARead()
{
    QList<GarmentPtr> all;
    // Eighty pieces make the page tall enough to scroll well past 600 pixels.
    for (int i = 0; i < 80; ++i)
        all << add(QStringLiteral("Piece %1").arg(i), GarmentCategory::Tops, QStringLiteral("#6a8bab"), i);
    QVERIFY(store().save());
    open();
    QScrollBar *bar = page()->scrollArea()->verticalScrollBar();
    // The layout settles through queued events, so the scroll range is waited for before it is
    // set.
    QTRY_VERIFY(bar->maximum() > 600);
    bar->setValue(600);
    // The grid is as tall as its rows, so the page scrolls, never the grid.
    QCOMPARE(grid()->verticalScrollBar()->maximum(), 0);

    // A rename and then a new newest piece at the top each rebuild the grid; the page's scroll
    // position must not move either time.
    all.at(3)->setName(QStringLiteral("Renamed"));
    QVERIFY(store().save());
    QVERIFY(gridNames().contains(QStringLiteral("Renamed")));
    QCOMPARE(bar->value(), 600);

    add(QStringLiteral("Newest"), GarmentCategory::Tops, QStringLiteral("#6a8bab"), 500);
    QVERIFY(store().save());
    QCOMPARE(gridNames().first(), QStringLiteral("Newest"));
    QCOMPARE(bar->value(), 600);
}

// Each row names one change to apply before a single save, and a filter, -1 meaning all
// categories.
void TestClosetView::pageFollowsAChangeAsAFreshPageShowsIt_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("filter"); // a GarmentCategory, or -1 for all
    QTest::newRow("renamed") << "rename" << -1;
    QTest::newRow("moved to the top") << "newest" << -1;
    QTest::newRow("moved to the end") << "oldest" << -1;
    QTest::newRow("recoloured into a new family") << "recolour" << -1;
    QTest::newRow("removed") << "remove" << -1;
    QTest::newRow("added") << "add" << -1;
    QTest::newRow("sent to the inbox") << "draft" << -1;
    QTest::newRow("hidden by the filter") << "category" << int(GarmentCategory::Outer);
    QTest::newRow("moved under the filter") << "newest" << int(GarmentCategory::Outer);
    QTest::newRow("removed under the filter") << "remove" << int(GarmentCategory::Outer);
    QTest::newRow("taken from the inbox") << "accept" << -1;
    QTest::newRow("taken from the inbox under the filter") << "accept" << int(GarmentCategory::Outer);
    QTest::newRow("two pieces at once") << "two" << -1;
    QTest::newRow("read before the save") << "read" << -1;
    QTest::newRow("read between two changes") << "read twice" << -1;
}

// After one piece changes, the grid, its height and the palette read as a
// page made afresh on the same store would show them.
void TestClosetView::pageFollowsAChangeAsAFreshPageShowsIt()
{
    QFETCH(QString, change);
    QFETCH(int, filter);
    // Eight pieces: seven ready, in recent order Wool coat (50), Knit vest (45), Wrap dress (40),
    // Field jacket (35), Rain coat (30), Wide trousers (20), Linen shirt (10), plus Beret, a draft
    // at 42.
    addFive();
    add(QStringLiteral("Field jacket"), GarmentCategory::Outer, QStringLiteral("#6f8a4e"), 35);
    add(QStringLiteral("Knit vest"), GarmentCategory::Tops, QStringLiteral("#6f8a4e"), 45);
    const GarmentPtr draft = add(QStringLiteral("Beret"), GarmentCategory::Outer, QStringLiteral("#e8a88b"),
                                 42, {}, {}, QStringLiteral("review"));
    QVERIFY(store().save());
    open();
    // Set directly on the page instead of through a chip.
    if (filter >= 0)
        page()->setFilter(GarmentCategory(filter));
    // Rain coat: an outer piece with others of its family and category on both sides.
    const GarmentPtr piece = store().closetLists().closetPieces.at(4);
    QCOMPARE(piece->name(), QStringLiteral("Rain coat"));
    // Index 1, Knit vest, is the second piece changed by the two-change rows.
    const GarmentPtr other = store().closetLists().closetPieces.at(1);
    // The changes go through the shared pointers or the store and are not seen by the page until
    // the single save below; rows named "two", "read" and "read twice" skip this chain and are
    // handled next.
    if (change == QLatin1String("rename"))
        piece->setName(QStringLiteral("Storm coat"));
    else if (change == QLatin1String("newest"))
        piece->setAddedAt(testsupport::WindowTestBed::minute(90));
    else if (change == QLatin1String("oldest"))
        piece->setAddedAt(testsupport::WindowTestBed::minute(1));
    else if (change == QLatin1String("recolour"))
        piece->setColors({QStringLiteral("#e8a88b")});
    else if (change == QLatin1String("remove"))
        store().remove(piece);
    else if (change == QLatin1String("add"))
        add(QStringLiteral("Silk scarf"), GarmentCategory::Outer, QStringLiteral("#efc46f"), 33);
    else if (change == QLatin1String("draft"))
        piece->setStatusRaw(QStringLiteral("review"));
    else if (change == QLatin1String("category"))
        piece->setCategory(GarmentCategory::Bottoms);
    else if (change == QLatin1String("accept"))
        draft->setStatusRaw(QStringLiteral("ready"));
    if (change == QLatin1String("two")) {
        piece->setName(QStringLiteral("Storm coat"));
        other->setAddedAt(testsupport::WindowTestBed::minute(2));
    } else if (change == QLatin1String("read")) {
        // Something else reading the lists before the save moves them
        // then; the page must take that move once, and a second one only
        // after the first.
        piece->setAddedAt(testsupport::WindowTestBed::minute(90));
        store().closetLists();
    } else if (change == QLatin1String("read twice")) {
        piece->setAddedAt(testsupport::WindowTestBed::minute(90));
        store().closetLists();
        other->setStatusRaw(QStringLiteral("review"));
        store().closetLists();
    }
    QVERIFY(store().save());

    // The expected names come from lists rebuilt from every garment in the store, with the same
    // filter, the recent sort and no search, so the page has to agree with a computation made from
    // scratch.
    const ClosetLists fresh = ClosetLists::of(store().garments());
    const std::optional<GarmentCategory> category =
        filter >= 0 ? std::optional(GarmentCategory(filter)) : std::nullopt;
    QStringList expected;
    for (const GarmentPtr &p : closetgrid::shown(fresh.closetPieces, category, ClosetSort::Recent, QString()))
        expected << p->name();
    QCOMPARE(gridNames(), expected);
    // The grid must be resized to its new row count, not just refilled.
    QCOMPARE(grid()->height(), grid()->heightFor(grid()->width()));
    QCOMPARE(content()->findChild<PaletteStrip *>(QStringLiteral("closetPaletteStrip"))->hexes(),
             fresh.palette.colours);
    QCOMPARE(content()->findChild<QLabel *>(QStringLiteral("closetPaletteWord"))->text(), fresh.palette.word);
}

void TestClosetView::bannerFollowsTheDrafts()
{
    // Five ready pieces plus one draft at minute 60 waiting for review.
    addFive();
    const GarmentPtr draft = add(QStringLiteral("New piece"), GarmentCategory::Tops, QString(), 60, {}, {},
                                 QStringLiteral("review"));
    QVERIFY(store().save());
    open();
    InboxBanner *banner = page()->banner();
    QVERIFY(banner->isVisible());
    QCOMPARE(banner->text().headline, QStringLiteral("1 new piece from photos"));
    QVERIFY(!banner->findChild<QWidget *>(QStringLiteral("inboxBannerProgress"))->isVisible());
    // The banner stands in the page column, below the title, above the grid.
    QVERIFY(banner->mapTo(page(), QPoint(0, banner->height())).y() < grid()->mapTo(page(), QPoint()).y());

    // A draft being read shows the count and the progress.
    draft->setStatusRaw(QStringLiteral("processing"));
    QVERIFY(store().save());
    QCOMPARE(banner->findChild<QLabel *>(QStringLiteral("inboxBannerDetail"))->text(),
             QStringLiteral("1 still being read · 0 ready to check"));
    QVERIFY(banner->findChild<QWidget *>(QStringLiteral("inboxBannerProgress"))->isVisible());

    // The draft moves into the closet: the banner goes and the grid grows.
    draft->setStatusRaw(QStringLiteral("ready"));
    QVERIFY(store().save());
    QVERIFY(!banner->isVisible());
    QCOMPARE(gridNames().size(), 6);
}

void TestClosetView::tileShowsItsGlyphUntilThePhotoIsDecoded()
{
    // A 400 by 400 red PNG is saved into the bed's image store; PhotoThumbnails decodes it in the
    // background.
    ImageStore images = m_bed->images();
    const QString name = images.saveData(testsupport::solidPng(QSize(400, 400), Qt::red));
    PhotoThumbnails thumbnails(images);

    // A grid view on its own, outside the page, fed the two pieces directly.
    ClosetGridView view(nullptr, &thumbnails);
    const GarmentPtr withPhoto =
        add(QStringLiteral("Photo tee"), GarmentCategory::Tops, QStringLiteral("#6f8a4e"), 1);
    withPhoto->setImagePath(name);
    // The same name, category, colour and minute as the first piece, so the photo is the only
    // difference between the two tiles.
    const GarmentPtr withoutPhoto =
        add(QStringLiteral("Photo tee"), GarmentCategory::Tops, QStringLiteral("#6f8a4e"), 1);
    view.setPieces({withPhoto, withoutPhoto});

    // Paints one row's tile through the delegate into a transparent image, so pixels can be
    // compared without showing a window.
    const auto render = [&view](int row) {
        QImage image(300, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 300, 110);
        view.tileDelegate()->paint(&p, option, view.model()->index(row, 0));
        return image;
    };
    // The picture's square, less its antialiased edge.
    const garmenttile::Metrics &m = garmenttile::metrics(false);
    const QRectF card = view.tileDelegate()->cardRect(QRect(0, 0, 300, 110));
    // The picture square sits padding in from the card's left and is centred vertically; it is
    // shrunk by 3 pixels on each side so the antialiased edge does not count.
    const QRect art = QRectF(card.left() + m.padding, card.center().y() - m.picture / 2, m.picture, m.picture)
                          .toAlignedRect()
                          .adjusted(3, 3, -3, -3);
    const auto samePicture = [&art](const QImage &a, const QImage &b) {
        for (int y = art.top(); y <= art.bottom(); ++y) {
            for (int x = art.left(); x <= art.right(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y))
                    return false;
            }
        }
        return true;
    };
    // Not decoded yet: the same picture as a piece with no photo.
    QVERIFY(samePicture(render(0), render(1)));
    // Waits for the decode, then lets the queued result reach the view, so the next paint can use
    // the photo.
    thumbnails.waitForIdle();
    QCoreApplication::processEvents();
    QVERIFY(!samePicture(render(0), render(1)));
}

void TestClosetView::gridChangeMovesFadesAndSettles()
{
    addFive();
    open();
    // Switched off only after the page has opened, so opening is not animated but the filter
    // change below is.
    Theme::setReducedMotion(false);
    const auto cellOf = [this](const QString &name) {
        const QList<GarmentPtr> &pieces = grid()->gridModel()->pieces();
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (pieces[i]->name() == name)
                return std::pair(pieces[i]->id(), grid()->visualRect(grid()->model()->index(int(i), 0)));
        }
        return std::pair(QUuid(), QRect());
    };
    grid()->doItemsLayout();
    // Wool coat is newest, so it is the first tile both before and after the Outer filter, and its
    // cell does not move; Rain coat moves from third to second.
    const auto [rainId, rainBefore] = cellOf(QStringLiteral("Rain coat"));
    const auto [woolId, woolBefore] = cellOf(QStringLiteral("Wool coat"));

    click(QStringLiteral("chipOuter"));
    const ClosetGridMotion &motion = grid()->motion();
    QVERIFY(motion.isPlaying());
    QVariantAnimation *animation = grid()->motionAnimation();
    // Pinning the animation to time 0 shows where tiles start.
    animation->setCurrentTime(0);
    const QRect rainAfter = cellOf(QStringLiteral("Rain coat")).second;
    QVERIFY(rainAfter != rainBefore);
    // At the start every tile still stands where it was; the rest fade out.
    QCOMPARE(motion.cellAt(rainId, rainAfter), rainBefore);
    QCOMPARE(motion.cellAt(woolId, woolBefore), woolBefore);
    QStringList leaving;
    for (const GarmentPtr &p : grid()->leavingPieces())
        leaving << p->name();
    // Sorted, so the check does not depend on the order leaving pieces are kept in.
    leaving.sort();
    QCOMPARE(leaving, (QStringList{"Linen shirt", "Wide trousers", "Wrap dress"}));

    // Halfway through, the moving tile is drawn between its old and new cells.
    animation->setCurrentTime(animation->duration() / 2);
    const QRect halfway = motion.cellAt(rainId, rainAfter);
    QVERIFY(halfway != rainBefore && halfway != rainAfter);

    animation->setCurrentTime(animation->duration());
    QVERIFY(!motion.isPlaying());
    QVERIFY(grid()->leavingPieces().isEmpty());
    QCOMPARE(motion.cellAt(rainId, rainAfter), rainAfter);

    // Pieces coming back fade in from nothing.
    click(QStringLiteral("chipAll"));
    animation->setCurrentTime(0);
    QCOMPARE(motion.opacityOf(cellOf(QStringLiteral("Wrap dress")).first), 0.0);
    QCOMPARE(motion.opacityOf(rainId), 1.0);

    // With reduced motion the grid changes at once.
    Theme::setReducedMotion(true);
    click(QStringLiteral("chipOuter"));
    QVERIFY(!motion.isPlaying());
    QVERIFY(grid()->leavingPieces().isEmpty());
}

// Each row pairs a header button's object name with the object name of the sheet it should open.
void TestClosetView::headerButtonsOpenTheirSheets_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("add a piece") << "closetAddPiece"
                                 << "addSheet";
    QTest::newRow("add from photos") << "closetAddFromPhotos"
                                     << "inboxSheet";
}

void TestClosetView::headerButtonsOpenTheirSheets()
{
    QFETCH(QString, button);
    QFETCH(QString, sheet);
    addFive();
    open();
    click(button);
    QVERIFY(content()->sheet());
    QCOMPARE(content()->sheet()->objectName(), sheet);
}

void TestClosetView::tabFollowsTheLayoutTopToBottom()
{
    addFive();
    // A draft makes the banner, and its review button, part of the tab path.
    add(QStringLiteral("Draft"), GarmentCategory::Tops, QStringLiteral("#333333"), 60, {}, {},
        QStringLiteral("review"));
    QVERIFY(store().save());
    open();
    QTRY_VERIFY(page()->banner()->isVisible());
    QWidget *root = content();
    // From the header's first control, every Tab lands on a visible control
    // below or to the right of the one before, until the grid.
    auto *start = root->findChild<QWidget *>(QStringLiteral("sortPicker"));
    QVERIFY(start);
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget *> path{start};
    // Capped at 30 presses, so focus that never reaches the grid fails the check below instead of
    // looping forever.
    for (int i = 0; i < 30 && path.last() != page()->grid(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        path << QApplication::focusWidget();
    }
    QCOMPARE(path.last(), page()->grid());
    QPoint previous(-1, -1);
    for (QWidget *w : std::as_const(path)) {
        // A control the eye sees, never the scroll area around the column.
        QVERIFY2(w->isVisible() && !qobject_cast<QScrollArea *>(w), qPrintable(w->objectName()));
        const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
        // Lower, or on the same row further right.
        const bool below = r.top() > previous.y();
        // On the same row means its centre is within half its height of the previous centre; it
        // must also start further right.
        const bool right = qAbs(r.center().y() - previous.y()) <= r.height() / 2 && r.left() > previous.x();
        QVERIFY2(previous.x() < 0 || below || right, qPrintable(QStringLiteral("%1 at %2,%3 after %4,%5")
                                                                    .arg(w->objectName())
                                                                    .arg(r.left())
                                                                    .arg(r.top())
                                                                    .arg(previous.x())
                                                                    .arg(previous.y())));
        // Keeps the left edge and the vertical centre of this control for the next comparison.
        previous = QPoint(r.left(), r.center().y());
    }
    QVERIFY(path.contains(page()->banner()->reviewButton()));
}

void TestClosetView::searchNearTheEndShowsTheTitleAgain()
{
    // Sixty olive pieces and one scarf make a page long enough to scroll to its end.
    for (int i = 0; i < 60; ++i)
        add(QStringLiteral("Piece %1").arg(i), GarmentCategory::Tops, QStringLiteral("#6f8a4e"), i);
    add(QStringLiteral("Striped scarf"), GarmentCategory::Outer, QStringLiteral("#aa3322"), 100);
    QVERIFY(store().save());
    open();
    QScrollBar *bar = page()->scrollArea()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // Scrolled to the very bottom before searching.
    bar->setValue(bar->maximum());
    auto *search = content()->findChild<QLineEdit *>(QStringLiteral("closetSearch"));
    QTest::keyClicks(search, QStringLiteral("scarf"));
    QCOMPARE(gridNames(), QStringList{QStringLiteral("Striped scarf")});
    // Once the search leaves one piece, the page is back at the top, where the title shows.
    QCOMPARE(bar->value(), 0);
}

// Widgets need a full application object, unlike the widget-free grid checks.
QTEST_MAIN(TestClosetView)
#include "tst_closetview.moc"
