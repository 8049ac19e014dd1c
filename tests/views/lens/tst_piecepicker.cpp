/*
 * Tests the piece picker in two layers. The free functions in piecepicker are checked directly
 * against a six-piece closet: query normalisation, filtering and matching, the bulk leave-out and
 * put-back set operations, counts and the user-facing texts. PiecePickerSheet is then driven
 * through its real widgets with simulated keys and clicks. Those tests check the excluded set, the
 * excludedChanged signal, the enabled state of the two bulk buttons, which accessible node reports
 * focus, that thumbnails are painted without a scroll, and that the size, columns and button
 * positions stay fixed while the count and search change.
 */
#include "model/garment.h"
#include "model/imagestore.h"
#include "testsupport.h"
#include "views/lens/piecepicker.h"
#include "views/lens/piecepickerdelegate.h"
#include "views/lens/piecepickersheet.h"
#include "views/lens/piecepickerview.h"
#include "views/shared/glassbutton.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/sheetlayer.h"
#include "views/shared/theme.h"

#include <QAccessible>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The piece picker: what a search shows, the bulk buttons under a search,
// and the sheet driven by its widgets.
class TestPiecePicker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void matching_data();
    void matching();
    void matchingFoldsCaseAsContainsDoes_data();
    void matchingFoldsCaseAsContainsDoes();
    void bulkActionsUnderASearch_data();
    void bulkActionsUnderASearch();
    void texts();
    void tileToolTipsShowNamesAsTyped_data();
    void tileToolTipsShowNamesAsTyped();
    void sheetSearchAndBulkButtons();
    void tappingATileTwiceChangesNothing();
    void theGridReportsNoFocusWhileAFieldHasIt();
    void tilesInViewShowTheirPhotosWithoutScrolling();
    void sizeAndColumnsHoldAsTheCountChanges();
};

namespace {

// Each call creates a new random id, so two calls with equal names still give distinct pieces.
// Several tests rely on this when they repeat closet().
GarmentPtr piece(const QString &name, const QString &material, GarmentCategory category,
                 QStringList tags = {}, const QString &brand = {})
{
    Garment::Row row;
    row.id = QUuid::createUuid();
    row.name = name;
    row.material = material;
    row.brand = brand;
    row.categoryRaw = garmentcategory::rawValue(category);
    row.tags = std::move(tags);
    row.statusRaw = QStringLiteral("ready");
    return std::make_shared<Garment>(row);
}

// Linen shirt, Wool coat, Denim jeans (Outfitters), Rain shell (tag
// linen-blend), Wrap dress, Wide trousers (linen only as the material).
QList<GarmentPtr> closet()
{
    // The order here is fixed. Tests pick pieces by index (0 Linen shirt, 2 Denim jeans, 3 Rain
    // shell, 5 Wide trousers) and list expected names in this order, since shown keeps the input
    // order.
    return {piece("Linen shirt", "linen", GarmentCategory::Tops),
            piece("Wool coat", "wool", GarmentCategory::Outer),
            piece("Denim jeans", "denim", GarmentCategory::Bottoms, {}, "Outfitters"),
            piece("Rain shell", "nylon", GarmentCategory::Outer, {"linen-blend"}),
            piece("Wrap dress", "viscose", GarmentCategory::Dresses, {"Summer"}),
            piece("Wide trousers", "linen", GarmentCategory::Bottoms)};
}

// Order is preserved, so each comparison with an expected list checks order as well as membership.
QStringList names(const QList<GarmentPtr> &pieces)
{
    QStringList out;
    for (const GarmentPtr &p : pieces)
        out.append(p->name());
    return out;
}

} // namespace

void TestPiecePicker::initTestCase()
{
    // Reduced motion is turned on once, before any sheet in this class is built.
    Theme::setReducedMotion(true);
}

void TestPiecePicker::matching_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");

    // "LINEN" matches Linen shirt by name and material, Rain shell by its tag linen-blend, and
    // Wide trousers by material alone.
    QTest::newRow("upper case finds the material")
        << "LINEN" << QStringList{"Linen shirt", "Rain shell", "Wide trousers"};
    // "out" matches Wool coat and Rain shell through their Outer category and Denim jeans through
    // the brand Outfitters.
    QTest::newRow("part of a category label, a brand")
        << "out" << QStringList{"Wool coat", "Denim jeans", "Rain shell"};
    QTest::newRow("part of a tag, a name, a material")
        << "lin" << QStringList{"Linen shirt", "Rain shell", "Wide trousers"};
    // The search is trimmed and matched without regard to case, so "\t summer  " finds the tag
    // "Summer".
    QTest::newRow("a tag in any case, trimmed") << "\t summer  " << QStringList{"Wrap dress"};
    // A search of only spaces becomes an empty query, and an empty query shows every piece in
    // closet order.
    QTest::newRow("spaces only show everything")
        << "   " << QStringList{"Linen shirt", "Wool coat",  "Denim jeans",
                                "Rain shell",  "Wrap dress", "Wide trousers"};
    QTest::newRow("nothing") << "cashmere" << QStringList{};
}

void TestPiecePicker::matching()
{
    QFETCH(QString, search);
    QFETCH(QStringList, shown);
    // query normalises the raw text first, and shown filters with the result.
    QCOMPARE(names(piecepicker::shown(closet(), piecepicker::query(search))), shown);
}

// The search ignores case exactly as QString::contains does, letters
// outside ASCII and long fields included.
void TestPiecePicker::matchingFoldsCaseAsContainsDoes_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("search");

    QTest::newRow("accented capital") << QStringLiteral("\u00c9cru blazer") << QStringLiteral("\u00e9CRU");
    QTest::newRow("greek") << QStringLiteral("\u03a3\u039f\u03a6\u0399\u0391 wrap")
                           << QStringLiteral("\u03c3\u03bf\u03c6");
    QTest::newRow("sharp s is not two letters")
        << QStringLiteral("Stra\u00dfe coat") << QStringLiteral("strasse");
    QTest::newRow("a letter beyond the basic plane")
        << QStringLiteral("\U00010400 shirt") << QStringLiteral("\U00010428 sh");
    QTest::newRow("near the end of a long field")
        << QString(QStringLiteral("wool ").repeated(200) + QStringLiteral("Tweed"))
        << QStringLiteral("tweed");
    QTest::newRow("longer than the field") << QStringLiteral("Silk") << QStringLiteral("silk scarf");
}

void TestPiecePicker::matchingFoldsCaseAsContainsDoes()
{
    QFETCH(QString, field);
    QFETCH(QString, search);
    const QString query = piecepicker::query(search);
    // The expected answer comes from QString::contains itself, so each row checks that the picker
    // agrees with contains, not a fixed outcome.
    const bool expected = field.contains(query, Qt::CaseInsensitive);
    // The same text is placed as a name, as a material and as a second tag, so all three fields
    // must match in the same way: three shown or none.
    const QList<GarmentPtr> pieces{piece(field, QStringLiteral("linen"), GarmentCategory::Tops),
                                   piece(QStringLiteral("Plain"), field, GarmentCategory::Tops),
                                   piece(QStringLiteral("Plain"), QStringLiteral("linen"),
                                         GarmentCategory::Tops, {QStringLiteral("x"), field})};
    QCOMPARE(piecepicker::shown(pieces, query).size(), expected ? 3 : 0);
    QCOMPARE(piecepicker::matches(*pieces.first(), query), expected);
}

void TestPiecePicker::bulkActionsUnderASearch_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("leaveAll");
    QTest::addColumn<QStringList>("leftOutAfter");
    QTest::addColumn<int>("includedAfter");

    // Rain shell starts left out; Wool coat is out of the search's reach.
    QTest::newRow("leave all out under 'lin'")
        << "lin" << true << QStringList{"Linen shirt", "Rain shell", "Wide trousers"} << 3;
    QTest::newRow("put all back under 'lin'") << "lin" << false << QStringList{} << 6;
    QTest::newRow("leave all out, no search")
        << "" << true
        << QStringList{"Linen shirt", "Wool coat", "Denim jeans", "Rain shell", "Wrap dress", "Wide trousers"}
        << 0;
}

void TestPiecePicker::bulkActionsUnderASearch()
{
    QFETCH(QString, search);
    QFETCH(bool, leaveAll);
    QFETCH(QStringList, leftOutAfter);
    QFETCH(int, includedAfter);

    const QList<GarmentPtr> pieces = closet();
    const QUuid outsider = QUuid::createUuid(); // a piece not in scope stays as it was
    // Before the bulk action, Rain shell (index 3) and an id outside the closet are left out.
    const QSet<QUuid> before{pieces.at(3)->id(), outsider};
    const QList<GarmentPtr> shown = piecepicker::shown(pieces, piecepicker::query(search));
    const QSet<QUuid> after =
        leaveAll ? piecepicker::leaveAllOut(before, shown) : piecepicker::putAllBack(before, shown);

    QStringList leftOut;
    // Walking the closet gives the names in closet order. The outsider can never appear because it
    // is not a piece.
    for (const GarmentPtr &p : pieces)
        if (after.contains(p->id()))
            leftOut.append(p->name());
    QCOMPARE(leftOut, leftOutAfter);
    QVERIFY(after.contains(outsider));
    // includedCount counts only closet pieces whose id is not in the set. Under "lin" with all
    // left out that is 6 − 3 = 3, and the outsider does not reduce it.
    QCOMPARE(piecepicker::includedCount(pieces, after), qsizetype(includedAfter));
}

void TestPiecePicker::texts()
{
    QCOMPARE(piecepicker::countLine(3, 5), QStringLiteral("3 of 5 in \u00b7 tap a piece to leave it out"));
    // A null search gives no footer. A search of only spaces still gives one, so this check does
    // not trim.
    QCOMPARE(piecepicker::footerNote(QString(), 5), QString());
    QCOMPARE(piecepicker::footerNote(QStringLiteral("  "), 5),
             QStringLiteral("\u201cAll\u201d means the 5 shown"));
    // The no-match message quotes the search untrimmed, spaces included.
    QCOMPARE(piecepicker::noMatchMessage(QStringLiteral(" silk ")),
             QStringLiteral("No piece matches \u201c silk \u201d."));
    // tileHelp inserts the name as given, markup included. The second argument chooses "Put … back
    // in" over "Leave … out".
    QCOMPARE(piecepicker::tileHelp(QStringLiteral("A <b>coat</b>"), false),
             QStringLiteral("Leave A <b>coat</b> out"));
    QCOMPARE(piecepicker::tileHelp(QStringLiteral("Coat"), true), QStringLiteral("Put Coat back in"));
}

void TestPiecePicker::tileToolTipsShowNamesAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("Linen shirt");
    QTest::newRow("markup") << QStringLiteral("A <b>coat</b>");
    QTest::newRow("entity") << QStringLiteral("Smith &amp; Sons scarf");
    QTest::newRow("ampersand") << QStringLiteral("Black & white tee");
}

void TestPiecePicker::tileToolTipsShowNamesAsTyped()
{
    QFETCH(QString, name);
    const GarmentPtr only = piece(name, QStringLiteral("cotton"), GarmentCategory::Tops);
    PiecePickerSheet sheet({only}, {}, Tone::Sage);
    const QAbstractItemModel *model = sheet.view()->model();
    QCOMPARE(model->rowCount(), 1);
    // Whatever the tooltip role holds, the text testsupport::shownToolTip derives from it must
    // equal the plain tileHelp text. So markup, entities and a bare ampersand in a name show
    // exactly as typed.
    QCOMPARE(testsupport::shownToolTip(model->index(0, 0).data(Qt::ToolTipRole).toString()),
             piecepicker::tileHelp(name, false));
}

void TestPiecePicker::sheetSearchAndBulkButtons()
{
    const QList<GarmentPtr> pieces = closet();
    PiecePickerSheet sheet(pieces, {}, Tone::Peach);
    // The spy counts excludedChanged emissions, one per bulk click.
    QSignalSpy changes(&sheet, &PiecePickerSheet::excludedChanged);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));

    auto *search = sheet.findChild<QLineEdit *>(QStringLiteral("pickerSearch"));
    auto *leaveAll = sheet.findChild<GlassButton *>(QStringLiteral("leaveAllOutButton"));
    auto *putBack = sheet.findChild<GlassButton *>(QStringLiteral("putAllBackButton"));
    QVERIFY(search && leaveAll && putBack);
    QVERIFY(leaveAll->isEnabled());
    // Nothing starts left out, so there is nothing to put back.
    QVERIFY(!putBack->isEnabled());

    // Every key narrows the tiles.
    QTest::keyClicks(search, QStringLiteral("li"));
    // The grid narrows on each keystroke, not only once the search is confirmed.
    QCOMPARE(sheet.view()->model()->rowCount(), 3);
    QTest::keyClick(search, Qt::Key_N);
    QTest::keyClick(search, Qt::Key_E);
    QCOMPARE(names(sheet.shownPieces()), (QStringList{"Linen shirt", "Rain shell", "Wide trousers"}));

    QTest::mouseClick(leaveAll, Qt::LeftButton);
    // Leave all out excludes exactly the three shown pieces (indexes 0, 3 and 5) and emits once.
    QCOMPARE(sheet.excluded(), (QSet<QUuid>{pieces.at(0)->id(), pieces.at(3)->id(), pieces.at(5)->id()}));
    QCOMPARE(changes.size(), 1);
    // Once every shown piece is left out, Leave all out is off and Put all back is on.
    QVERIFY(!leaveAll->isEnabled());
    QVERIFY(putBack->isEnabled());

    // No match: both buttons off.
    search->setText(QStringLiteral("cashmere"));
    QVERIFY(sheet.shownPieces().isEmpty());
    QVERIFY(!leaveAll->isEnabled());
    QVERIFY(!putBack->isEnabled());

    // Clearing the search: the others are still in; the tile click puts one back.
    search->clear();
    QCOMPARE(sheet.view()->model()->rowCount(), 6);
    // After clearing, three pieces are still in and three are out, so both bulk actions apply and
    // both buttons are on.
    QVERIFY(leaveAll->isEnabled() && putBack->isEnabled());
    // Tile 0 is Linen shirt, which is left out, so a click puts it back and the other two stay
    // out.
    QTest::mouseClick(sheet.view()->viewport(), Qt::LeftButton, {}, sheet.view()->tileRect(0).center());
    QCOMPARE(sheet.excluded(), (QSet<QUuid>{pieces.at(3)->id(), pieces.at(5)->id()}));
}

void TestPiecePicker::tappingATileTwiceChangesNothing()
{
    const QList<GarmentPtr> pieces = closet();
    const QUuid outsider = QUuid::createUuid();
    // The outsider id starts in the excluded set and must survive both toggles.
    PiecePickerSheet sheet(pieces, {outsider}, Tone::Sage);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    // Tile 2 is Denim jeans. The first click leaves it out, and the second puts it back.
    const QPoint at = sheet.view()->tileRect(2).center();
    QTest::mouseClick(sheet.view()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(sheet.excluded(), (QSet<QUuid>{outsider, pieces.at(2)->id()}));
    QTest::mouseClick(sheet.view()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(sheet.excluded(), (QSet<QUuid>{outsider}));
}

namespace {

// What reports the focus below `from` in the accessible tree: a widget by
// its object name, an item by its name.
void collectFocused(QAccessibleInterface *from, QStringList &found, int depth = 0)
{
    // The depth cap stops the walk on a tree deeper than 40 levels. A null interface ends that
    // branch.
    if (!from || depth > 40)
        return;
    if (from->state().focused)
        found << (from->object() ? from->object()->objectName() : from->text(QAccessible::Name));
    for (int i = 0; i < from->childCount(); ++i)
        collectFocused(from->child(i), found, depth + 1);
}

} // namespace

void TestPiecePicker::theGridReportsNoFocusWhileAFieldHasIt()
{
    // The grid keeps a current tile while the search has the focus; only
    // the control that has the focus reports it, as a screen reader asks.
    PiecePickerSheet sheet(closet(), {}, Tone::Sage);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    // The window must be active, or the setFocus calls below would not give real focus.
    sheet.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    PiecePickerView *grid = sheet.view();
    grid->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(grid->hasFocus());
    // Row 1 is Wool coat, which should report focus along with the grid.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(&sheet);
    QStringList heard;
    collectFocused(root, heard);
    QCOMPARE(heard, (QStringList{QStringLiteral("piecePickerGrid"), QStringLiteral("Wool coat")}));

    auto *search = sheet.findChild<QLineEdit *>(QStringLiteral("pickerSearch"));
    QVERIFY(search);
    search->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(search->hasFocus());
    heard.clear();
    collectFocused(root, heard);
    // The grid still has Wool coat as its current index, but neither the grid nor the tile reports
    // focus now. Only the search field does.
    QCOMPARE(heard, QStringList{QStringLiteral("pickerSearch")});
}

void TestPiecePicker::tilesInViewShowTheirPhotosWithoutScrolling()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ImageStore images(dir.path());
    // One solid red 300×300 PNG is saved, and every piece points to that same file.
    const QString photo = images.saveData(testsupport::solidPng(QSize(300, 300), Qt::red));
    QVERIFY(!photo.isEmpty());
    PhotoThumbnails thumbnails(images);
    QList<GarmentPtr> pieces = closet();
    for (const GarmentPtr &p : pieces)
        p->setImagePath(photo);

    // The thumbnails object is handed to the sheet, so the view loads its pictures through it.
    PiecePickerSheet sheet(pieces, {}, Tone::Sage, nullptr, &thumbnails);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    // What the screen shows at the middle of a tile's picture: the photo
    // once it is decoded, without a scroll or a click to repaint.
    PiecePickerView *view = sheet.view();
    const auto shownAt = [&](int row) {
        const QRect cell = view->tileRect(row);
        // The tile is centred vertically in its cell. Its top is the cell top plus half the spare
        // height, and the picture's middle lies artSide/2 below that.
        const int top = cell.top() + (cell.height() - PiecePickerDelegate::tileHeight()) / 2;
        const QPoint middle = view->viewport()->mapTo(
            &sheet, QPoint(cell.center().x(), top + int(PiecePickerDelegate::artSide / 2)));
        // One screen pixel is grabbed at that point, so the check sees what is actually painted,
        // not the model data.
        return sheet.screen()
            ->grabWindow(sheet.winId(), middle.x(), middle.y(), 1, 1)
            .toImage()
            .pixelColor(0, 0);
    };
    // All six tiles must fit in the viewport. Otherwise a tile could only be checked after a
    // scroll, and the test would prove nothing.
    QVERIFY(view->tileRect(pieces.size() - 1).bottom() < view->viewport()->height());
    // Thresholds allow for slight colour changes in drawing while still requiring the photo's red.
    const auto isRed = [](const QColor &c) { return c.red() > 230 && c.green() < 30 && c.blue() < 30; };
    for (int row = 0; row < pieces.size(); ++row)
        QTRY_VERIFY2(isRed(shownAt(row)), qPrintable(shownAt(row).name()));
}

void TestPiecePicker::sizeAndColumnsHoldAsTheCountChanges()
{
    QWidget page;
    page.resize(1280, 800);
    auto *layer = new SheetLayer(&page);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QList<GarmentPtr> pieces;
    // Five closets give 30 distinct pieces, enough for several full rows.
    for (int i = 0; i < 5; ++i)
        pieces << closet();
    auto *sheet = new PiecePickerSheet(pieces, {}, Tone::Denim);
    layer->present(sheet);
    QCoreApplication::processEvents();
    const QSize opened = sheet->size();
    // Inside a 1280×800 page, the sheet opens at its ideal size.
    QCOMPARE(opened, QSize(PiecePickerSheet::idealWidth, PiecePickerSheet::idealHeight));
    PiecePickerView *view = sheet->view();
    // As many columns as the width takes, from the start, and every row full.
    const int columns = view->columnCount();
    // Columns are the viewport width divided, rounded down, by one minimum column plus spacing.
    // For example, a width of 700 with a sum of 160 gives 4.
    QCOMPARE(columns,
             view->viewport()->width() / (PiecePickerView::minColumn + PiecePickerView::columnSpacing));
    const auto rowsHold = [view](int columns) {
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            // Each tile must share its top with the first tile of its row, row − row % columns.
            // With 4 columns, tile 6 is compared with tile 4.
            if (view->tileRect(row).top() != view->tileRect(row - row % columns).top())
                return false;
        }
        // Tile number `columns` must start a new, lower row, so no row holds more tiles than the
        // column count.
        return view->tileRect(columns).top() > view->tileRect(0).top();
    };
    QVERIFY(rowsHold(columns));
    auto *search = sheet->findChild<QLineEdit *>(QStringLiteral("pickerSearch"));

    // The count line changes its length; the sheet and its buttons stay.
    auto *leaveAll = sheet->findChild<GlassButton *>(QStringLiteral("leaveAllOutButton"));
    const QPoint buttonAt = leaveAll->mapTo(sheet, QPoint(0, 0));
    // Leaving out each of the first 12 tiles changes the count line's text each time. Neither the
    // sheet's size nor the Leave all out button may move.
    for (int row = 0; row < 12; ++row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->tileRect(row).center());
        QCoreApplication::processEvents();
        QCOMPARE(sheet->size(), opened);
        QCOMPARE(leaveAll->mapTo(sheet, QPoint(0, 0)), buttonAt);
    }
    QTest::keyClicks(search, QStringLiteral("linen"));
    QCoreApplication::processEvents();
    QCOMPARE(sheet->size(), opened);
    search->clear();
    QCoreApplication::processEvents();
    QCOMPARE(sheet->size(), opened);
    // After a search narrows and then clears the grid, the column count and full rows are back as
    // they were on opening.
    QCOMPARE(view->columnCount(), columns);
    QVERIFY(rowsHold(columns));
    QCOMPARE(leaveAll->mapTo(sheet, QPoint(0, 0)), buttonAt);
    sheet->reject();
}

QTEST_MAIN(TestPiecePicker)
#include "tst_piecepicker.moc"
