// Views that draw many items in one widget (the closet and tag grids, the
// piece picker, a result's pictures): the kit's key rule on their current
// item, and their current item, not the whole view, scrolled into sight
// when they take the focus.
#include "app/mainwindow.h"
#include "model/tone.h"
#include "userinput.h"
#include "views/closet/closetgridview.h"
#include "views/closet/draftrow.h"
#include "views/closet/inboxview.h"
#include "views/lens/piecepickersheet.h"
#include "views/lens/piecepickerview.h"
#include "views/results/pieceflow.h"
#include "views/shared/keyrule.h"
#include "views/shared/sheetlayer.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "windowtestbed.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using testsupport::WindowTestBed;

class TestItemViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void aKeyActsOnceAtItsRelease_data();
    void aKeyActsOnceAtItsRelease();
    void theFocusedItemIsInSight_data();
    void theFocusedItemIsInSight();
};

namespace {

QList<GarmentPtr> pieces(int count)
{
    QList<GarmentPtr> out;
    for (int i = 0; i < count; ++i)
        out.append(std::make_shared<Garment>(WindowTestBed::pieceRow(QStringLiteral("Piece %1").arg(i))));
    return out;
}

// Why the focused control's focused part is out of sight, or empty when it
// shows whole: an item view's current item, else the control, inside every
// widget that holds it up to the window.
QString focusOutOfSight()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("the focus is nowhere");
    QRect part = focus->rect();
    QString name = focus->objectName();
    if (auto *view = qobject_cast<QAbstractItemView *>(focus)) {
        if (!view->currentIndex().isValid())
            return QStringLiteral("%1 has no current item").arg(name);
        const QRect item = view->visualRect(view->currentIndex());
        part = QRect(view->viewport()->mapTo(view, item.topLeft()), item.size());
        name += QStringLiteral(" item %1").arg(view->currentIndex().row());
    }
    for (QWidget *w = focus; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        part.translate(w->pos());
        const QRect room = w->parentWidget()->rect();
        if ((part & room) != part)
            return QStringLiteral("%1 at %2,%3 (%4x%5) is cut by %6 (%7x%8)")
                .arg(name)
                .arg(part.x())
                .arg(part.y())
                .arg(part.width())
                .arg(part.height())
                .arg(w->parentWidget()->objectName())
                .arg(room.width())
                .arg(room.height());
    }
    return {};
}

} // namespace

void TestItemViews::initTestCase()
{
    Theme::setReducedMotion(true);
    // The views stand alone: the application's key rule, which keeps a
    // held key's repeats from them, is put on as the application does.
    keyrule::install();
}

void TestItemViews::aKeyActsOnceAtItsRelease_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("repeats");
    // What the key does on the view: how many times it acts when held.
    QTest::addColumn<int>("acts");
    QTest::newRow("closet grid, Space tapped") << "grid" << int(Qt::Key_Space) << 0 << 1;
    QTest::newRow("closet grid, Space held") << "grid" << int(Qt::Key_Space) << 6 << 1;
    QTest::newRow("closet grid, Return held") << "grid" << int(Qt::Key_Return) << 6 << 1;
    QTest::newRow("piece picker, Space tapped") << "picker" << int(Qt::Key_Space) << 0 << 1;
    QTest::newRow("piece picker, Space held") << "picker" << int(Qt::Key_Space) << 6 << 1;
    // Return is the sheet's Done, never a tile's.
    QTest::newRow("piece picker, Return held") << "picker" << int(Qt::Key_Return) << 6 << 0;
    QTest::newRow("result links, Space held") << "links" << int(Qt::Key_Space) << 6 << 1;
    QTest::newRow("result links, Enter held") << "links" << int(Qt::Key_Enter) << 6 << 1;
}

void TestItemViews::aKeyActsOnceAtItsRelease()
{
    QFETCH(QString, view);
    QFETCH(int, key);
    QFETCH(int, repeats);
    QFETCH(int, acts);
    const QList<GarmentPtr> closet = pieces(6);
    std::unique_ptr<QWidget> top;
    QWidget *target = nullptr;
    std::unique_ptr<QSignalSpy> acted;
    if (view == QLatin1String("grid")) {
        auto *grid = new ClosetGridView;
        grid->setPieces(closet);
        grid->resize(600, grid->heightFor(600));
        acted = std::make_unique<QSignalSpy>(grid, &ClosetGridView::pieceOpened);
        top.reset(grid);
        target = grid;
    } else if (view == QLatin1String("picker")) {
        auto *sheet = new PiecePickerSheet(closet, {}, Tone::Sage);
        acted = std::make_unique<QSignalSpy>(sheet->view(), &PiecePickerView::toggled);
        top.reset(sheet);
        target = sheet->view();
    } else {
        auto *flow = new PieceFlow(PieceFlow::Look::Named, 80, Theme::Space::s, true);
        flow->setPieces(closet);
        flow->resize(600, 400);
        acted = std::make_unique<QSignalSpy>(flow, &PieceLinks::pieceActivated);
        top.reset(flow);
        target = flow;
    }
    top->show();
    QVERIFY(QTest::qWaitForWindowActive(top.get()));
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());

    // Down alone does nothing yet.
    QTest::simulateEvent(target, true, key, Qt::NoModifier, QString(), false);
    QCOMPARE(acted->size(), 0);
    QTest::simulateEvent(target, false, key, Qt::NoModifier, QString(), false);
    QCOMPARE(acted->size(), acts);

    // Held down, it acts once however long the window system repeats it.
    acted->clear();
    testsupport::holdKey(target, Qt::Key(key), repeats);
    QCOMPARE(acted->size(), acts);

    // A key that went down elsewhere (a field's Return that moved the
    // focus here) does nothing as it comes up.
    acted->clear();
    QTest::simulateEvent(target, false, key, Qt::NoModifier, QString(), false);
    QCOMPARE(acted->size(), 0);

    // With Ctrl it is the window's.
    QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(acted->size(), 0);
}

void TestItemViews::theFocusedItemIsInSight_data()
{
    QTest::addColumn<QString>("journey");
    QTest::newRow("back to the closet by Alt+Left") << "back";
    QTest::newRow("Tab onto the tag grid") << "tags";
    QTest::newRow("Return in an inbox draft's name adds all") << "add all";
}

void TestItemViews::theFocusedItemIsInSight()
{
    QFETCH(QString, journey);
    WindowTestBed bed;
    QVERIFY(bed.isValid());
    // A closet far taller than the window.
    for (int i = 0; i < 60; ++i) {
        Garment::Row row = WindowTestBed::pieceRow(QStringLiteral("Piece %1").arg(i), GarmentCategory::Tops,
                                                   {QStringLiteral("#6f8a4e")}, i);
        row.tags = {QStringLiteral("everyday")};
        QVERIFY(bed.insertPiece(row));
    }
    QVERIFY(bed.store().save());
    QVERIFY(bed.openWindow());
    ContentView *content = bed.content();

    if (journey == QLatin1String("back")) {
        // A tile near the top opened by keyboard, then Alt+Left back.
        content->setSection(AppSection::Closet);
        auto *grid = bed.find<ClosetGridView>(QStringLiteral("closetGrid"));
        QVERIFY(grid);
        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QTRY_VERIFY2(focusOutOfSight().isEmpty(), qPrintable(focusOutOfSight()));
        QTest::keyClick(grid, Qt::Key_Return);
        QTRY_VERIFY(!content->navigator()->path().isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
        QTRY_VERIFY(content->navigator()->path().isEmpty());
    } else if (journey == QLatin1String("tags")) {
        content->setSection(AppSection::Tags);
        auto *grid = bed.find<ClosetGridView>(QStringLiteral("tagGrid"));
        QVERIFY(grid);
        QTRY_VERIFY(grid->isVisible());
        // Its first tile, at the top of a grid that runs far past the page.
        grid->setFocus(Qt::TabFocusReason);
        QCOMPARE(grid->currentIndex().row(), 0);
    } else {
        QVERIFY(bed.addPiece(WindowTestBed::pieceRow(QStringLiteral("Green top"), GarmentCategory::Tops,
                                                     {QStringLiteral("#6f8a4e")}, 100,
                                                     QStringLiteral("review"))));
        // The inbox opened by its shortcut from a tile near the top.
        content->setSection(AppSection::Closet);
        auto *grid = bed.find<ClosetGridView>(QStringLiteral("closetGrid"));
        QVERIFY(grid);
        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QTRY_VERIFY2(focusOutOfSight().isEmpty(), qPrintable(focusOutOfSight()));
        QTest::keySequence(bed.window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        auto *inbox = qobject_cast<InboxView *>(content->sheetLayer()->topSheet());
        QVERIFY(inbox);
        auto *name = inbox->rows().first()->findChild<QLineEdit *>();
        QVERIFY(name);
        name->setFocus(Qt::TabFocusReason);
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY(!content->sheetLayer()->topSheet());
        QTRY_COMPARE(content->closetPieces().size(), 61);
        QTRY_COMPARE(QApplication::focusWidget(), grid);
    }
    QTRY_VERIFY2(focusOutOfSight().isEmpty(), qPrintable(focusOutOfSight()));
}

QTEST_MAIN(TestItemViews)
#include "tst_itemviews.moc"
