/*
 * Checks, through a whole window built by WindowTestBed, that a page pushed onto the shell opens
 * scrolled to its top. Each row fills the store with enough pieces and custom lenses to make the
 * source page scroll, scrolls that page to its end, then opens a detail page by click, by
 * keyboard, or by pushing a result route directly. Every visible scroll area on the new page that
 * is off zero is then reported. settle() flushes posted events between steps so scroll positions
 * are current when read. Reduced motion is switched on once before any row runs, and each row gets
 * a fresh test bed.
 */
#include "model/customlens.h"
#include "model/lens.h"
#include "model/lensresult.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/shellpage.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using testsupport::WindowTestBed;

// A page pushed opens at its top, its title and icon in sight, whatever the
// page it was opened from had been scrolled to. (A lens page opened from a
// Lenses page scrolled down opened about 230 points down, its header out of
// sight until the user scrolled back up.)
class TestPushedPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void aPushedPageOpensAtItsTop_data();
    void aPushedPageOpensAtItsTop();

private:
    // Created in init() for every row and reset in cleanup(), so no row sees another row's pieces,
    // lenses or window.
    std::unique_ptr<WindowTestBed> m_bed;
};

namespace {

// Delivers posted events first and then runs the event loop once, so deferred layout and scroll
// updates have taken effect before positions are read.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Scrolls the first scroll area or item view named `name` under `root` to
// its end; false when there is none or it cannot scroll.
bool scrollToEnd(QWidget *root, const QString &name)
{
    auto *area = root->findChild<QAbstractScrollArea *>(name);
    if (!area)
        return false;
    QScrollBar *bar = area->verticalScrollBar();
    // A maximum of 0 means the content fits with nothing to scroll; returning false makes the
    // caller's QVERIFY fail rather than test a page that was never scrolled.
    if (bar->maximum() <= 0)
        return false;
    bar->setValue(bar->maximum());
    settle();
    // Success is judged on the value read back after settling, not on the value just set.
    return bar->value() > 0;
}

// Every scroll area of the page on show that is scrolled down, by name and
// how far.
QStringList scrolledDown(ShellPage *page)
{
    QStringList scrolled;
    // Only visible areas are checked; each one off zero is reported by object name and offset, so
    // a failure message says which area moved and how far.
    for (QAbstractScrollArea *area : page->findChildren<QAbstractScrollArea *>()) {
        if (area->isVisible() && area->verticalScrollBar()->value() != 0)
            scrolled
                << QStringLiteral("%1 at %2").arg(area->objectName()).arg(area->verticalScrollBar()->value());
    }
    return scrolled;
}

} // namespace

void TestPushedPages::initTestCase()
{
    Theme::setReducedMotion(true);
}

void TestPushedPages::init()
{
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
}

void TestPushedPages::cleanup()
{
    m_bed.reset();
}

void TestPushedPages::aPushedPageOpensAtItsTop_data()
{
    // from picks the source page: "lenses", "closet" or "lens page"; byKeyboard chooses Return on
    // the focused opener over a mouse click. The lens-page row returns before any opener is used,
    // so its byKeyboard value has no effect.
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("lens page from the Lenses page, by a click") << "lenses" << false;
    QTest::newRow("lens page from the Lenses page, by the keyboard") << "lenses" << true;
    QTest::newRow("piece page from the closet, by a click") << "closet" << false;
    QTest::newRow("piece page from the closet, by the keyboard") << "closet" << true;
    QTest::newRow("a run's result over its lens page") << "lens page" << false;
}

void TestPushedPages::aPushedPageOpensAtItsTop()
{
    QFETCH(QString, from);
    QFETCH(bool, byKeyboard);
    // With sixty pieces and twelve custom lenses the closet grid and the Lenses page must be able
    // to scroll at 1100 by 600, since scrollToEnd fails the row when they cannot.
    for (int i = 0; i < 60; ++i) {
        Garment::Row row = WindowTestBed::pieceRow(QStringLiteral("Linen shirt %1").arg(i),
                                                   GarmentCategory::Tops, {QStringLiteral("#6f8a4e")}, i);
        row.tags = {QStringLiteral("breezy")};
        row.notes = QStringLiteral("Wash cold.");
        QVERIFY(m_bed->addPiece(row));
    }
    for (int i = 0; i < 12; ++i) {
        QVERIFY(m_bed->store().insert(std::make_shared<CustomLens>(
            QStringLiteral("Rainy commute %1").arg(i), QStringLiteral("Dry on the bus"),
            QStringLiteral("Pick what keeps me dry on a rainy commute."), Tone::Sage,
            QStringLiteral("umbrella"), ResultKind::Outfit)));
    }
    QVERIFY(m_bed->store().save());
    ContentView *content = m_bed->openContent(QSize(1100, 600));
    QVERIFY(content);

    QWidget *opener = nullptr;
    if (from == QLatin1String("lenses")) {
        content->setSection(AppSection::Lenses);
        settle();
        QVERIFY(scrollToEnd(content->currentPage(), QStringLiteral("lensesScroll")));
        const QList<QAbstractButton *> cards =
            content->currentPage()->findChildren<QAbstractButton *>(QStringLiteral("lensCard"));
        QVERIFY(!cards.isEmpty());
        // The last card lies at the scrolled-down end of the page, where the source page's offset
        // is largest.
        opener = cards.last();
    } else if (from == QLatin1String("lens page")) {
        // The result a run pushes over a lens page scrolled down.
        content->setSection(AppSection::Lenses);
        const Lens lens = Lens::builtIns().at(0);
        // The lens page is reached by pushing its route directly rather than by a click, then
        // scrolled to its end before a result is pushed over it.
        content->navigator()->push(Route::lensIntro(lens, false));
        settle();
        QVERIFY(scrollToEnd(content->currentPage(), QStringLiteral("lensPageScroll")));
        LensResult result;
        result.kind = ResultKind::Outfit;
        result.title = QStringLiteral("Dry on the bus");
        result.note = QStringLiteral("Layers that keep the rain out.");
        for (const GarmentPtr &piece : m_bed->store().closetLists().closetPieces.mid(0, 4))
            result.pieces << piece->id();
        // Kept to confirm the push really replaced the page on show before its scroll areas are
        // inspected.
        ShellPage *lensPage = content->currentPage();
        content->navigator()->push(Route::result(lens, result));
        QVERIFY(content->currentPage() != lensPage);
        settle();
        const QStringList scrolled = scrolledDown(content->currentPage());
        QVERIFY2(scrolled.isEmpty(), qPrintable(scrolled.join(QStringLiteral(", "))));
        // This row has no opener to click, so it finishes here after its own scroll check.
        return;
    } else {
        content->setSection(AppSection::Closet);
        settle();
        QVERIFY(scrollToEnd(content->currentPage(), QStringLiteral("closetScroll")));
        auto *grid = content->currentPage()->findChild<QAbstractItemView *>(QStringLiteral("closetGrid"));
        // The model's last item is made current and scrolled into view, so both a Return key press
        // and a click at its visual rectangle land on the bottom piece.
        const QModelIndex last = grid->model()->index(grid->model()->rowCount() - 1, 0);
        grid->setCurrentIndex(last);
        grid->scrollTo(last);
        opener = grid;
    }
    QVERIFY(opener);
    ShellPage *before = content->currentPage();
    if (byKeyboard) {
        // Focus is given first so the Return key press reaches the opener.
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Return);
    } else if (auto *grid = qobject_cast<QAbstractItemView *>(opener)) {
        const QRect tile = grid->visualRect(grid->currentIndex());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tile.center());
    } else {
        QTest::mouseClick(opener, Qt::LeftButton);
    }
    // QTRY_VERIFY polls until the timeout, so a page change that arrives through queued events
    // still counts.
    QTRY_VERIFY(content->currentPage() != before);
    settle();
    ShellPage *page = content->currentPage();
    const QStringList scrolled = scrolledDown(page);
    QVERIFY2(scrolled.isEmpty(), qPrintable(scrolled.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestPushedPages)
#include "tst_pushedpages.moc"
