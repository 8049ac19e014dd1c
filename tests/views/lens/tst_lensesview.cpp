/*
 * Drives the lens list page inside a test window over a temporary store: built-in and custom
 * tiles, how they line up, last-run labels, the model banner, and each route into the lens intro
 * page, the result page and the create wizard. init builds a fresh WindowTestBed for every test
 * and cleanup drops it, so store contents never carry from one test to the next. openList opens
 * the content view at most once per bed and switches it to the Lenses section, which makes the
 * list the root page. addCustom inserts a custom lens and saves, so an open page sees it arrive.
 */
#include "model/customlens.h"
#include "model/lensrun.h"
#include "scriptedmodelserver.h"
#include "views/lens/createlenswizard.h"
#include "views/lens/lensanalysisjob.h"
#include "views/lens/lenscard.h"
#include "views/lens/lensesview.h"
#include "views/lens/lensintroview.h"
#include "views/lens/resultview.h"
#include "views/shared/pagetitle.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/shellpage.h"
#include "windowtestbed.h"

#include <QTest>

// The lens list in the window on a real temporary store, and every way
// into the lens pages.
class TestLensesView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void fiveBuiltInTilesAndTheCount();
    void customLensAppearsWhileOpen();
    void customTilesLineUpWithTheBuiltIns_data();
    void customTilesLineUpWithTheBuiltIns();
    void tileShowsTheLaterRun();
    void bannerFollowsTheModel();
    void clickingATileOpensItsPage();
    void waysIn();
    void createOpensTheWizard_data();
    void createOpensTheWizard();

private:
    LensesView *openList();
    // Returns null when the root page is not the lens list.
    LensesView *list() const { return qobject_cast<LensesView *>(content()->rootPage()); }
    ContentView *content() const { return m_bed->content(); }
    Navigator *nav() const { return content()->navigator(); }
    StoreContext &store() const { return m_bed->store(); }
    CustomLensPtr addCustom(const QString &name);

    std::unique_ptr<testsupport::WindowTestBed> m_bed;
};

void TestLensesView::initTestCase()
{
    // Set once in initTestCase, before any test bed exists, so every page in the run is built with
    // reduced motion.
    Theme::setReducedMotion(true);
}

void TestLensesView::init()
{
    m_bed = std::make_unique<testsupport::WindowTestBed>();
    // Fails the test early when the bed could not be set up.
    QVERIFY(m_bed->isValid());
}

void TestLensesView::cleanup()
{
    // Dropping the bed between tests takes its window and temporary store with it.
    m_bed.reset();
}

LensesView *TestLensesView::openList()
{
    // The content view is opened only when it does not exist yet. A failure returns null, which
    // callers check with QVERIFY.
    if (!content() && !m_bed->openContent())
        return nullptr;
    content()->setSection(AppSection::Lenses);
    return list();
}

// Returns null when the save fails, so QVERIFY(addCustom(...)) also catches a refused save.
CustomLensPtr TestLensesView::addCustom(const QString &name)
{
    auto record =
        std::make_shared<CustomLens>(name, QStringLiteral("A line"), QStringLiteral("Read it my way."),
                                     Tone::Honey, QStringLiteral("leaf"), ResultKind::Capsule);
    store().insert(record);
    return store().save() ? record : nullptr;
}

void TestLensesView::fiveBuiltInTilesAndTheCount()
{
    // Exactly one piece, so the subtitle uses the singular "1 piece".
    QVERIFY(m_bed->addPiece(testsupport::WindowTestBed::pieceRow(QStringLiteral("Only piece"))));
    LensesView *page = openList();
    QVERIFY(page);
    QCOMPARE(page->builtInCards().size(), 5);
    QStringList names;
    for (LensCard *card : page->builtInCards())
        names.append(card->lens().name);
    QCOMPARE(names,
             (QStringList{"The Colorist", "The Minimalist", "The Curator", "The Planner", "Your palette"}));
    QVERIFY(page->customCards().isEmpty());
    // With no custom lens the "your lenses" heading is hidden, while the create tile still shows.
    QVERIFY(m_bed->find(QStringLiteral("yourLensesHeading"))->isHidden());
    QVERIFY(m_bed->find(QStringLiteral("createLensCard"))->isVisible());
    auto *title = m_bed->find<PageTitle>(QStringLiteral("lensesTitle"));
    QCOMPARE(title->subtitle(), std::optional<QString>(LensesView::subtitle(1)));
    QCOMPARE(
        LensesView::subtitle(1),
        QStringLiteral("Each lens reads your 1 piece with a different instruction. Pick one to run it."));
    // Zero pieces takes the plural form.
    QVERIFY(LensesView::subtitle(0).contains(QStringLiteral("your 0 pieces")));
    // A never-run lens shows no last run.
    QVERIFY(page->builtInCards().first()->lastRunText().isEmpty());
}

void TestLensesView::customLensAppearsWhileOpen()
{
    LensesView *page = openList();
    QVERIFY(page);
    QVERIFY(addCustom(QStringLiteral("Older")));
    QCOMPARE(list(), page); // the same page, grown
    QVERIFY(!m_bed->find(QStringLiteral("yourLensesHeading"))->isHidden());
    QCOMPARE(page->customCards().size(), 1);
    QVERIFY(addCustom(QStringLiteral("Newer")));
    QCOMPARE(page->customCards().size(), 2);
    // Custom cards appear in the order they were stored, oldest first.
    QCOMPARE(page->customCards().at(0)->lens().name, QStringLiteral("Older"));
    QCOMPARE(page->customCards().at(1)->lens().name, QStringLiteral("Newer"));
    // The knows field of a custom lens reads "Custom".
    QCOMPARE(page->customCards().at(1)->lens().knows, QStringLiteral("Custom"));
}

void TestLensesView::customTilesLineUpWithTheBuiltIns_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

void TestLensesView::customTilesLineUpWithTheBuiltIns()
{
    QFETCH(int, count);
    for (int i = 0; i < count; ++i)
        QVERIFY(addCustom(QStringLiteral("Mine %1").arg(i)));
    LensesView *page = openList();
    QVERIFY(page);
    // Flushes queued layout events so the card geometries are final before they are mapped.
    QCoreApplication::sendPostedEvents();
    const QList<LensCard *> builtIns = page->builtInCards();
    QCOMPARE(page->customCards().size(), count);
    // Maps each card's origin into page coordinates, so cards in different containers can be
    // compared.
    const auto inPage = [page](QWidget *card) {
        return QRect(card->mapTo(page, QPoint(0, 0)), card->size());
    };
    for (int i = 0; i < count; ++i) {
        const QRect custom = inPage(page->customCards().at(i));
        // Custom tiles follow the two columns of the built-in tiles, so custom tile i shares a
        // column with built-in tile i % 2. For example, the third custom tile (i = 2) must match
        // the first built-in tile's left edge and width.
        const QRect above = inPage(builtIns.at(i % 2));
        QCOMPARE(custom.left(), above.left());
        QCOMPARE(custom.width(), above.width());
    }
}

void TestLensesView::tileShowsTheLaterRun()
{
    const QDateTime early = testsupport::WindowTestBed::minute(0);
    const QDateTime late = testsupport::WindowTestBed::minute(90);
    LensResult result;
    // The later run is inserted first and the earlier one second, so the label must come from the
    // run times and not from insertion order.
    store().insert(std::make_shared<LensRun>(QStringLiteral("curator"), late, result.toJsonBytes()));
    store().insert(std::make_shared<LensRun>(QStringLiteral("curator"), early, result.toJsonBytes()));
    QVERIFY(store().save());
    LensesView *page = openList();
    QVERIFY(page);
    // Index 2 is the curator, as the next check confirms.
    LensCard *curator = page->builtInCards().at(2);
    QCOMPARE(curator->lens().id, QStringLiteral("curator"));
    // A run with no data, made only to format the expected label the same way the card does.
    const LensRun expected(QStringLiteral("curator"), late, {});
    QCOMPARE(curator->lastRunText(), QStringLiteral("Last run ") + expected.ranAtLabel());
    // The colorist tile, index 0, has no run yet.
    QVERIFY(page->builtInCards().at(0)->lastRunText().isEmpty());

    // A run stored while the page is open shows at once.
    store().insert(std::make_shared<LensRun>(QStringLiteral("colorist"), early, result.toJsonBytes()));
    QVERIFY(store().save());
    // The label appears at once after the save, with no waiting, so the open page follows the
    // store directly.
    QVERIFY(!page->builtInCards().at(0)->lastRunText().isEmpty());
}

void TestLensesView::bannerFollowsTheModel()
{
    LensesView *page = openList();
    QVERIFY(page);
    // The test bed's on-device model cannot run here; checking again
    // changes nothing.
    QVERIFY(page->showsBanner());
    auto *text = m_bed->find<TextBlock>(QStringLiteral("modelBannerText"));
    QCOMPARE(text->text(), ModelState::notEligible().statusText());
    // Checking again does not change the bed's model, so the banner stays.
    QVERIFY(m_bed->click(QStringLiteral("checkAgainButton")));
    QVERIFY(page->showsBanner());

    ScriptedModelServer server;
    // Switching the bed to the scripted local model makes the state ready, and the banner hides.
    QVERIFY(m_bed->useLocalModel(server));
    QVERIFY(!page->showsBanner());
    // The server stops listing the model: the banner comes back by itself.
    server.setModels({});
    m_bed->stylist().refreshState();
    // The state is refreshed with the server no longer listing the model, and the page updates
    // later, so both checks poll.
    QTRY_VERIFY(page->showsBanner());
    QTRY_COMPARE(text->text(), m_bed->stylist().state().statusText());
}

void TestLensesView::clickingATileOpensItsPage()
{
    LensesView *page = openList();
    QVERIFY(page);
    // Index 3 is the planner.
    QTest::mouseClick(page->builtInCards().at(3), Qt::LeftButton);
    QCOMPARE(nav()->path().size(), 1);
    const Route::LensIntro *route = nav()->path().first().asLensIntro();
    QVERIFY(route);
    QCOMPARE(route->lens.id, QStringLiteral("planner"));
    // A click opens the lens page without running it.
    QVERIFY(!route->autoRun);
    QVERIFY(qobject_cast<LensIntroView *>(content()->currentPage()));
}

void TestLensesView::waysIn()
{
    QVERIFY(m_bed->openContent());
    // The sidebar.
    QVERIFY(m_bed->click(QStringLiteral("sidebarRow_lenses")));
    QVERIFY(list());

    // The welcome page's "Pick a lens".
    content()->showWelcome();
    QVERIFY(m_bed->click(QStringLiteral("welcomePickLens")));
    QVERIFY(list());

    // Each lens chip on the welcome page opens its lens over the list.
    for (int i = 0; i < Lens::builtIns().size(); ++i) {
        content()->showWelcome();
        QList<QAbstractButton *> chips;
        // Only visible chips are counted, since findChildren also returns hidden chips from other
        // pages.
        for (QAbstractButton *b : content()->findChildren<QAbstractButton *>(QStringLiteral("stepChipLink")))
            if (b->isVisible())
                chips.append(b);
        QCOMPARE(chips.size(), Lens::builtIns().size());
        QTest::mouseClick(chips.at(i), Qt::LeftButton);
        QVERIFY(list());
        // The lens page is pushed over the list: the list stays the root and the path holds one
        // route.
        QCOMPARE(nav()->path().size(), 1);
        auto *lensPage = qobject_cast<LensIntroView *>(content()->currentPage());
        QVERIFY(lensPage);
        QCOMPARE(lensPage->lens(), Lens::builtIns().at(i));
    }

    // The lens route shows the lens page, also for a custom lens.
    const CustomLensPtr custom = addCustom(QStringLiteral("Mine"));
    // Pushing a route directly shows the intro page even for a custom lens, which has no tile on
    // the welcome page.
    nav()->push(Route::lensIntro(custom->lens(), false));
    QCOMPARE(qobject_cast<LensIntroView *>(content()->currentPage())->lens().name, QStringLiteral("Mine"));

    // The result route shows the result page.
    LensResult result;
    result.kind = ResultKind::Palette;
    result.title = QStringLiteral("Mostly sage");
    // A palette result paired with the last built-in lens, pushed as a result route.
    nav()->push(Route::result(Lens::builtIns().last(), result));
    QVERIFY(qobject_cast<ResultView *>(content()->currentPage()));
}

void TestLensesView::createOpensTheWizard_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("byReturn");
    QTest::newRow("the create tile") << "createLensCard" << false;
    QTest::newRow("Return on the create tile") << "createLensCard" << true;
    QTest::newRow("the header button") << "createLensButton" << false;
}

void TestLensesView::createOpensTheWizard()
{
    QFETCH(QString, control);
    QFETCH(bool, byReturn);
    QVERIFY(openList());
    if (byReturn) {
        auto *button = m_bed->find<QAbstractButton>(control);
        QVERIFY(button);
        // Return on the focused create tile acts like a click.
        QTest::keyClick(button, Qt::Key_Return);
    } else {
        QVERIFY(m_bed->click(control));
    }
    // The wizard opens as the content view's sheet.
    QVERIFY(qobject_cast<CreateLensWizard *>(content()->sheet()));
}

QTEST_MAIN(TestLensesView)
#include "tst_lensesview.moc"
