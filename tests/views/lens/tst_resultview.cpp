/*
 * Tests the result page inside the window, over a temporary store that is made fresh for each
 * test. Each test builds a Lens and a LensResult, and open pushes a result route through the
 * content view's navigator. The test then checks the page's children, found by object name. init
 * makes a new test bed before every test and cleanup destroys it, so pieces added in one test
 * never reach another.
 */
#include "model/lens.h"
#include "views/lens/resultview.h"
#include "views/results/pieceflow.h"
#include "views/results/resultsurface.h"
#include "views/shared/chip.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "windowtestbed.h"

#include <QTest>

// The result page in the window, on a real temporary store: how it is
// reached, what its header says and where its pieces lead.
class TestResultView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void clickingAnOutfitPieceOpensThatPiece();
    void subtitleFollowsScopeOrCloset();
    void customLensShowsItsKnowsChip();

private:
    ResultView *open(const Lens &lens, const LensResult &result);
    // Null when the navigator's current page is not a ResultView. Because open pushes a new route
    // each time, this returns the newest page.
    ResultView *page() const { return qobject_cast<ResultView *>(m_bed->content()->currentPage()); }

    std::unique_ptr<testsupport::WindowTestBed> m_bed;
};

void TestResultView::initTestCase()
{
    // Set once, before any test runs, and kept for the whole run.
    Theme::setReducedMotion(true);
}

void TestResultView::init()
{
    m_bed = std::make_unique<testsupport::WindowTestBed>();
    QVERIFY(m_bed->isValid());
}

void TestResultView::cleanup()
{
    m_bed.reset();
}

ResultView *TestResultView::open(const Lens &lens, const LensResult &result)
{
    // The content view is opened only on the first call. If opening fails, this returns null and
    // the caller's QVERIFY(view) fails.
    if (!m_bed->content() && !m_bed->openContent())
        return nullptr;
    // Each call adds one route to the path, so a second open in the same test stacks a second
    // result page.
    m_bed->content()->navigator()->push(Route::result(lens, result));
    return page();
}

void TestResultView::clickingAnOutfitPieceOpensThatPiece()
{
    using testsupport::WindowTestBed;
    const GarmentPtr shirt = m_bed->addPiece(
        WindowTestBed::pieceRow(QStringLiteral("Linen shirt"), GarmentCategory::Tops, {"#e8dbbf"}, 2));
    const GarmentPtr trousers = m_bed->addPiece(
        WindowTestBed::pieceRow(QStringLiteral("Wide trousers"), GarmentCategory::Bottoms, {"#6a8bab"}, 1));
    QVERIFY(shirt && trousers);

    LensResult result;
    result.title = QStringLiteral("Easy Saturday");
    result.pieces = {shirt->id(), trousers->id()};
    const Lens lens = Lens::builtIns().first();
    ResultView *view = open(lens, result);
    QVERIFY(view);
    QCOMPARE(view->title(), lens.name);

    auto *flow = view->findChild<PieceFlow *>(QStringLiteral("outfitPieces"));
    QVERIFY(flow && flow->isVisible());
    QCOMPARE(flow->pieces(), (QList<GarmentPtr>{shirt, trousers}));
    // linkRect(1) is the second piece in the flow, the trousers. Clicking its centre should push
    // that garment's route.
    QTest::mouseClick(flow, Qt::LeftButton, {}, flow->linkRect(1).center());

    const Navigator::Path path = m_bed->content()->navigator()->path();
    // The two routes are the result page and the garment page pushed by the click.
    QCOMPARE(path.size(), 2);
    QCOMPARE(path.last(), Route::garment(trousers->id()));
}

void TestResultView::subtitleFollowsScopeOrCloset()
{
    using testsupport::WindowTestBed;
    QVERIFY(m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Tee"))));
    QVERIFY(m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Draft"), GarmentCategory::Tops, {}, 0,
                                                    QStringLiteral("review"))));
    LensResult result;
    result.kind = ResultKind::Capsule;
    ResultView *view = open(Lens::builtIns().at(2), result);
    QVERIFY(view);
    auto *line = view->findChild<TextBlock *>(QStringLiteral("resultSubtitle"));
    QVERIFY(line);
    // Drafts are not closet pieces.
    QCOMPARE(view->subtitle(), std::optional<QString>(QStringLiteral("From your 1 pieces")));
    // The text block shows the subtitle upper-cased, while subtitle() keeps the original casing.
    QCOMPARE(line->text(), QStringLiteral("FROM YOUR 1 PIECES"));
    // A piece added while the page is open is counted.
    QVERIFY(m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Skirt"))));
    // The count is 2 here without reopening the page, so the subtitle follows changes to the
    // store.
    QCOMPARE(view->subtitle(), std::optional<QString>(QStringLiteral("From your 2 pieces")));

    // A non-empty scope replaces the closet count word for word.
    result.scope = QStringLiteral("Tops only · 1 piece");
    view = open(Lens::builtIns().at(2), result);
    QCOMPARE(view->subtitle(), std::optional<QString>(QStringLiteral("Tops only · 1 piece")));
    QCOMPARE(view->findChild<TextBlock *>(QStringLiteral("resultSubtitle"))->text(),
             QStringLiteral("TOPS ONLY · 1 PIECE"));

    result.scope = QString();
    view = open(Lens::builtIns().at(2), result);
    // An empty scope still gives an engaged optional, holding an empty string, rather than no
    // subtitle.
    QCOMPARE(view->subtitle(), std::optional<QString>(QString()));
}

void TestResultView::customLensShowsItsKnowsChip()
{
    Lens lens;
    lens.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // The angle brackets check that the name is shown exactly as written.
    lens.name = QStringLiteral("Rainy <days>");
    lens.knows = QStringLiteral("Custom");
    lens.tone = Tone::Denim;
    lens.icon = QStringLiteral("sparkles");
    lens.isCustom = true;
    LensResult result;
    ResultView *view = open(lens, result);
    QVERIFY(view);
    auto *chip = view->findChild<Chip *>(QStringLiteral("resultLensKnows"));
    QVERIFY(chip);
    QCOMPARE(chip->text(), QStringLiteral("Custom"));
    // The chip takes the lens's own tone.
    QCOMPARE(chip->tone(), std::optional<Tone>(Tone::Denim));
    auto *name = view->findChild<TextBlock *>(QStringLiteral("resultLensName"));
    QVERIFY(name);
    QCOMPARE(name->text(), lens.name);
}

QTEST_MAIN(TestResultView)
#include "tst_resultview.moc"
