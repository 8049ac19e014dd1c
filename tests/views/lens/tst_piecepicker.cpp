#include "model/garment.h"
#include "views/lens/piecepicker.h"
#include "views/lens/piecepickersheet.h"
#include "views/lens/piecepickerview.h"
#include "views/shared/glassbutton.h"
#include "views/shared/theme.h"

#include <QLineEdit>
#include <QSignalSpy>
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
    void bulkActionsUnderASearch_data();
    void bulkActionsUnderASearch();
    void texts();
    void sheetSearchAndBulkButtons();
    void tappingATileTwiceChangesNothing();
};

namespace {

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
    return {piece("Linen shirt", "linen", GarmentCategory::Tops),
            piece("Wool coat", "wool", GarmentCategory::Outer),
            piece("Denim jeans", "denim", GarmentCategory::Bottoms, {}, "Outfitters"),
            piece("Rain shell", "nylon", GarmentCategory::Outer, {"linen-blend"}),
            piece("Wrap dress", "viscose", GarmentCategory::Dresses, {"Summer"}),
            piece("Wide trousers", "linen", GarmentCategory::Bottoms)};
}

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
    Theme::setReducedMotion(true);
}

void TestPiecePicker::matching_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("upper case finds the material")
        << "LINEN" << QStringList{"Linen shirt", "Rain shell", "Wide trousers"};
    QTest::newRow("part of a category label, a brand")
        << "out" << QStringList{"Wool coat", "Denim jeans", "Rain shell"};
    QTest::newRow("part of a tag, a name, a material")
        << "lin" << QStringList{"Linen shirt", "Rain shell", "Wide trousers"};
    QTest::newRow("a tag in any case, trimmed") << "\t summer  " << QStringList{"Wrap dress"};
    QTest::newRow("spaces only show everything")
        << "   " << QStringList{"Linen shirt", "Wool coat",  "Denim jeans",
                                "Rain shell",  "Wrap dress", "Wide trousers"};
    QTest::newRow("nothing") << "cashmere" << QStringList{};
}

void TestPiecePicker::matching()
{
    QFETCH(QString, search);
    QFETCH(QStringList, shown);
    QCOMPARE(names(piecepicker::shown(closet(), piecepicker::query(search))), shown);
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
    const QSet<QUuid> before{pieces.at(3)->id(), outsider};
    const QList<GarmentPtr> shown = piecepicker::shown(pieces, piecepicker::query(search));
    const QSet<QUuid> after =
        leaveAll ? piecepicker::leaveAllOut(before, shown) : piecepicker::putAllBack(before, shown);

    QStringList leftOut;
    for (const GarmentPtr &p : pieces)
        if (after.contains(p->id()))
            leftOut.append(p->name());
    QCOMPARE(leftOut, leftOutAfter);
    QVERIFY(after.contains(outsider));
    QCOMPARE(piecepicker::includedCount(pieces, after), qsizetype(includedAfter));
}

void TestPiecePicker::texts()
{
    QCOMPARE(piecepicker::countLine(3, 5), QStringLiteral("3 of 5 in \u00b7 tap a piece to leave it out"));
    QCOMPARE(piecepicker::footerNote(QString(), 5), QString());
    QCOMPARE(piecepicker::footerNote(QStringLiteral("  "), 5),
             QStringLiteral("\u201cAll\u201d means the 5 shown"));
    QCOMPARE(piecepicker::noMatchMessage(QStringLiteral(" silk ")),
             QStringLiteral("No piece matches \u201c silk \u201d."));
    QCOMPARE(piecepicker::tileHelp(QStringLiteral("A <b>coat</b>"), false),
             QStringLiteral("Leave A <b>coat</b> out"));
    QCOMPARE(piecepicker::tileHelp(QStringLiteral("Coat"), true), QStringLiteral("Put Coat back in"));
}

void TestPiecePicker::sheetSearchAndBulkButtons()
{
    const QList<GarmentPtr> pieces = closet();
    PiecePickerSheet sheet(pieces, {}, Tone::Peach);
    QSignalSpy changes(&sheet, &PiecePickerSheet::excludedChanged);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));

    auto *search = sheet.findChild<QLineEdit *>(QStringLiteral("pickerSearch"));
    auto *leaveAll = sheet.findChild<GlassButton *>(QStringLiteral("leaveAllOutButton"));
    auto *putBack = sheet.findChild<GlassButton *>(QStringLiteral("putAllBackButton"));
    QVERIFY(search && leaveAll && putBack);
    QVERIFY(leaveAll->isEnabled());
    QVERIFY(!putBack->isEnabled());

    // Every key narrows the tiles.
    QTest::keyClicks(search, QStringLiteral("li"));
    QCOMPARE(sheet.view()->model()->rowCount(), 3);
    QTest::keyClick(search, Qt::Key_N);
    QTest::keyClick(search, Qt::Key_E);
    QCOMPARE(names(sheet.shownPieces()), (QStringList{"Linen shirt", "Rain shell", "Wide trousers"}));

    QTest::mouseClick(leaveAll, Qt::LeftButton);
    QCOMPARE(sheet.excluded(), (QSet<QUuid>{pieces.at(0)->id(), pieces.at(3)->id(), pieces.at(5)->id()}));
    QCOMPARE(changes.size(), 1);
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
    QVERIFY(leaveAll->isEnabled() && putBack->isEnabled());
    QTest::mouseClick(sheet.view()->viewport(), Qt::LeftButton, {}, sheet.view()->tileRect(0).center());
    QCOMPARE(sheet.excluded(), (QSet<QUuid>{pieces.at(3)->id(), pieces.at(5)->id()}));
}

void TestPiecePicker::tappingATileTwiceChangesNothing()
{
    const QList<GarmentPtr> pieces = closet();
    const QUuid outsider = QUuid::createUuid();
    PiecePickerSheet sheet(pieces, {outsider}, Tone::Sage);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    const QPoint at = sheet.view()->tileRect(2).center();
    QTest::mouseClick(sheet.view()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(sheet.excluded(), (QSet<QUuid>{outsider, pieces.at(2)->id()}));
    QTest::mouseClick(sheet.view()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(sheet.excluded(), (QSet<QUuid>{outsider}));
}

QTEST_MAIN(TestPiecePicker)
#include "tst_piecepicker.moc"
