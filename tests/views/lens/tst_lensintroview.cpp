/*
 * Exercises the lens intro page in a test window over a temporary store holding four tops. Runs
 * use either the palette lens, which needs no model, or a local model whose scripted server can
 * answer late or fail. Covered are cancelling, failures and refused saves, the piece picker and
 * tag chips, deletion, keyboard paths, and layout that must stay in sight. init builds a fresh bed
 * with its pieces and a listening server for every test, and cleanup drops the bed before the
 * server. Helpers push the intro route over the Lenses list, store finished runs and custom lenses
 * (null when a save is refused), queue outfit answers, and read the run error line.
 */
#include "model/customlens.h"
#include "model/lensrun.h"
#include "scriptedmodelserver.h"
#include "ssescript.h"
#include "stylist/genoutfit.h"
#include "testsupport.h"
#include "views/lens/lenscard.h"
#include "views/lens/lensintroview.h"
#include "views/lens/lensruncontroller.h"
#include "views/lens/piecepickersheet.h"
#include "views/shared/consultingview.h"
#include "views/shared/fieldlabel.h"
#include "views/shared/filterchip.h"
#include "views/shared/glassbutton.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedalert.h"
#include "views/shared/thoughtlines.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "windowtestbed.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonDocument>
#include <QLayout>
#include <QLineEdit>
#include <QTest>

// The lens page in the window, on a real temporary store: runs (with the
// palette lens, which needs no model, and with the scripted model server
// answering slowly), cancelling, failures, the piece picker and deletion.
class TestLensIntroView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void paletteRunsTwiceKeepingOneRun();
    void cancelKeepsThePreviousRunScopeAndOccasion();
    void lateEndOfACancelledRunKeepsTheNextRunsPanel();
    void failureShowsTheServersTextUntilTheNextRun();
    void refusedSaveKeepsTheLastRunAndPushesNothing();
    void returnInTheOccasionFieldRuns();
    void pickerLeavesSearchedPiecesOut();
    void deletingACustomLensTakesItsRuns();
    void refusedDeletionKeepsThePage();
    void builtInLensHasNoDelete();
    void runStoredAfterThePageIsGone();
    void runEndingAfterItsLensWasDeletedWritesNothing();
    void tagChipsCollapseAndExpand();
    void undecodableLastRunStillRunsAgain();
    void tabGoesDownThePage();
    void returnRunsAsSoonAsThePageShows_data();
    void returnRunsAsSoonAsThePageShows();
    void disabledRunSaysWhyInSight_data();
    void disabledRunSaysWhyInSight();
    void failedRunShowsTheServersWordsInSight_data();
    void failedRunShowsTheServersWordsInSight();
    void longNameLeavesTheWindowAlone_data();
    void longNameLeavesTheWindowAlone();
    void deleteQuestionGoesFromTitleToButtons();

private:
    LensIntroView *open(const Lens &lens, bool autoRun = false);
    LensIntroView *page() const { return qobject_cast<LensIntroView *>(content()->currentPage()); }
    template <typename T = QWidget> T *find(const QString &name) const { return m_bed->find<T>(name); }
    QList<LensRunPtr> runsOf(const QString &lensId) const;
    LensRunPtr storeRun(const QString &lensId, const QString &title);
    // A saved custom lens, "Rainy days".
    CustomLensPtr addCustomLens();
    // An outfit answer naming the first two listed pieces, after `pauseMs`.
    void queueOutfit(const QString &title, int pauseMs = 0);
    QString errorText() const;
    bool errorShown() const;
    static Lens builtIn(const QString &id);
    // Shown whole, within the window and not scrolled out of the page.
    static bool inSight(QWidget *widget);
    CustomLensPtr addCustom(const QString &name);

    ContentView *content() const { return m_bed->content(); }
    Navigator *nav() const { return content()->navigator(); }
    StoreContext &store() const { return m_bed->store(); }

    std::unique_ptr<testsupport::WindowTestBed> m_bed;
    std::unique_ptr<ScriptedModelServer> m_server;
};

void TestLensIntroView::initTestCase()
{
    // Set once for the run, before any bed exists.
    Theme::setReducedMotion(true);
}

void TestLensIntroView::init()
{
    m_bed = std::make_unique<testsupport::WindowTestBed>();
    QVERIFY(m_bed->isValid());
    m_server = std::make_unique<ScriptedModelServer>();
    // The server must be listening before a test points the bed at it with useLocalModel.
    QVERIFY(m_server->isListening());
    // Four tops sharing one colour, so scope summaries in the tests start at "4 pieces".
    for (int i = 0; i < 4; ++i)
        QVERIFY(m_bed->addPiece(testsupport::WindowTestBed::pieceRow(
            QStringLiteral("Piece %1").arg(i), GarmentCategory::Tops, {QStringLiteral("#6a8bab")}, i)));
}

void TestLensIntroView::cleanup()
{
    // The bed goes first and the server second.
    m_bed.reset();
    m_server.reset();
}

// Returns a default-constructed Lens when no built-in has the id.
Lens TestLensIntroView::builtIn(const QString &id)
{
    for (const Lens &lens : Lens::builtIns())
        if (lens.id == id)
            return lens;
    return {};
}

// Opens the content view at most once and switches it to Lenses, so the pushed intro route sits
// over the list. Returns null when the current page is not a LensIntroView.
LensIntroView *TestLensIntroView::open(const Lens &lens, bool autoRun)
{
    if (!content() && !m_bed->openContent())
        return nullptr;
    content()->setSection(AppSection::Lenses);
    nav()->push(Route::lensIntro(lens, autoRun));
    return page();
}

// Filters the store's runs by lens id and keeps the store's order.
QList<LensRunPtr> TestLensIntroView::runsOf(const QString &lensId) const
{
    QList<LensRunPtr> out;
    for (const LensRunPtr &run : store().lensRuns())
        if (run->lensId() == lensId)
            out.append(run);
    return out;
}

// Dated minute(-60), before the bed's minute(0), so a run made during the test is later than a
// stored one.
LensRunPtr TestLensIntroView::storeRun(const QString &lensId, const QString &title)
{
    LensResult result;
    result.title = title;
    auto run =
        std::make_shared<LensRun>(lensId, testsupport::WindowTestBed::minute(-60), result.toJsonBytes());
    store().insert(run);
    return store().save() ? run : nullptr;
}

// The save is attempted only when the insert succeeds; either failing gives null.
CustomLensPtr TestLensIntroView::addCustomLens()
{
    auto record =
        std::make_shared<CustomLens>(QStringLiteral("Rainy days"), QStringLiteral("For wet commutes"),
                                     QStringLiteral("Pick rain-proof layers."), Tone::Denim,
                                     QStringLiteral("cloud.sun"), ResultKind::Outfit);
    return store().insert(record) && store().save() ? record : nullptr;
}

// Piece indices 1 and 2 refer to the order in which the pieces are listed to the model. A pause is
// scripted only for a positive pauseMs, and it delays the stream in real time on the server's
// side.
void TestLensIntroView::queueOutfit(const QString &title, int pauseMs)
{
    GenOutfit answer;
    answer.title = title;
    answer.note = QStringLiteral("Blues together.");
    answer.pieces = {1, 2};
    SseScript script;
    if (pauseMs > 0)
        script.pause(pauseMs);
    m_server->queueStream(
        script.content(QString::fromUtf8(QJsonDocument(answer.generatedContent()).toJson())).done());
}

QString TestLensIntroView::errorText() const
{
    // Returns an empty string when the page has no run error text.
    auto *text = find<TextBlock>(QStringLiteral("runErrorText"));
    return text ? text->text() : QString();
}

bool TestLensIntroView::errorShown() const
{
    // Uses the widget's own hidden flag, so the answer does not depend on whether the page itself
    // is showing.
    auto *line = find(QStringLiteral("runError"));
    return line && !line->isHidden();
}

// Requires a visible, non-empty widget whose visible region is its whole rect, so nothing is
// clipped by a scroll area or covered, and whose rect, mapped into the window, lies inside the
// window's rect.
bool TestLensIntroView::inSight(QWidget *widget)
{
    if (!widget || !widget->isVisible() || widget->rect().isEmpty())
        return false;
    const QRect inWindow(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    return widget->visibleRegion() == QRegion(widget->rect()) && widget->window()->rect().contains(inWindow);
}

// Like addCustomLens, but with the given name; only the save's result decides whether null is
// returned.
CustomLensPtr TestLensIntroView::addCustom(const QString &name)
{
    auto record = std::make_shared<CustomLens>(name, QStringLiteral("For wet commutes"),
                                               QStringLiteral("Pick rain-proof layers."), Tone::Denim,
                                               QStringLiteral("cloud.sun"), ResultKind::Outfit);
    store().insert(record);
    return store().save() ? record : nullptr;
}

void TestLensIntroView::paletteRunsTwiceKeepingOneRun()
{
    const Lens palette = builtIn(QStringLiteral("palette"));
    LensIntroView *lensPage = open(palette);
    QVERIFY(lensPage);
    auto *run = find<GlassButton>(QStringLiteral("runButton"));
    QCOMPARE(run->label(), QStringLiteral("Run Your palette"));
    // Run is enabled before any model is set up.
    QVERIFY(run->isEnabled()); // no model needed

    // Each round stores a new run for the palette lens, yet the count stays at one, so a new run
    // replaces the lens's earlier one.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(run, Qt::LeftButton);
        // The run ends asynchronously; a path of two means the result page sits over the intro
        // page.
        QTRY_COMPARE(nav()->path().size(), 2);
        const Route::Result *shown = nav()->path().last().asResult();
        QVERIFY(shown);
        QCOMPARE(shown->lens, palette);
        QVERIFY(!shown->result.scope); // the whole closet
        QCOMPARE(runsOf(palette.id).size(), 1);
        // The waiting panel stays under the result until the user comes back.
        QVERIFY(lensPage->isRunning());
        // Returning to the intro page ends its running state.
        nav()->pop();
        QVERIFY(!lensPage->isRunning());
        QCOMPARE(page(), lensPage);
        // Once a run exists, the button's label becomes "Run again".
        QCOMPARE(run->label(), QStringLiteral("Run again"));
    }
    // On disk too: one run for the lens.
    std::unique_ptr<StoreContext> reread = StoreContext::open(store().filePath());
    QVERIFY(reread);
    int onDisk = 0;
    for (const LensRunPtr &r : reread->lensRuns())
        onDisk += r->lensId() == palette.id;
    QCOMPARE(onDisk, 1);
    QVERIFY(find(QStringLiteral("openLastResult"))->isVisible());
}

void TestLensIntroView::cancelKeepsThePreviousRunScopeAndOccasion()
{
    QVERIFY(m_bed->useLocalModel(*m_server));
    const Lens planner = builtIn(QStringLiteral("planner"));
    // An earlier run titled "Before" shows that cancelling leaves the last stored run in place.
    QVERIFY(storeRun(planner.id, QStringLiteral("Before")));
    // The 3000 ms pause keeps the answer pending while Cancel is pressed.
    queueOutfit(QStringLiteral("Never shown"), 3000);
    LensIntroView *lensPage = open(planner);
    QVERIFY(lensPage);
    auto *occasion = find<QLineEdit>(QStringLiteral("occasionField"));
    QTest::keyClicks(occasion, QStringLiteral("Picnic"));
    // Leave one piece out: the scope is narrowed.
    lensPage->setExcluded({lensPage->scope().readyPieces().first()->id()});
    QVERIFY(m_bed->click(QStringLiteral("runButton")));
    QVERIFY(lensPage->waitingPanel());
    // Polls until the request has reached the server, so the cancel falls in the middle of a
    // request.
    QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/chat/completions")).size(), 1);

    // consultingCancel is the cancel control on the waiting panel.
    QVERIFY(m_bed->click(QStringLiteral("consultingCancel")));
    QVERIFY(!lensPage->isRunning());
    // The running state ends at once, but the panel goes away later, hence the poll.
    QTRY_VERIFY(!lensPage->waitingPanel());
    QVERIFY(!errorShown());
    QCOMPARE(occasion->text(), QStringLiteral("Picnic"));
    // The occasion text and the narrowed scope survive the cancel.
    QCOMPARE(lensPage->scope().leftOutCount(), 1);
    QCOMPARE(find<TextBlock>(QStringLiteral("scopeSummary"))->text(), QStringLiteral("3 of 4 pieces"));
    // The cancelled request is over (given up, or answered in full): nothing opens.
    QTRY_COMPARE(m_server->http().answersUnderWay(), 0);
    QCOMPARE(nav()->path().size(), 1);
    const QList<LensRunPtr> runs = runsOf(planner.id);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first()->result()->title, QStringLiteral("Before"));
}

void TestLensIntroView::lateEndOfACancelledRunKeepsTheNextRunsPanel()
{
    QVERIFY(m_bed->useLocalModel(*m_server));
    const Lens colorist = builtIn(QStringLiteral("colorist"));
    // The second answer comes well after the first: the checks between them
    // run once the first answer is over, sent whole or given up.
    queueOutfit(QStringLiteral("First"), 600);
    queueOutfit(QStringLiteral("Second"), 2000);
    LensIntroView *lensPage = open(colorist);
    QVERIFY(lensPage);
    QVERIFY(m_bed->click(QStringLiteral("runButton")));
    QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/chat/completions")).size(), 1);
    // Cancel and run again at once: the first run ends after the second began.
    lensPage->cancelRun();
    lensPage->startRun();
    QVERIFY(lensPage->isRunning());
    QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/chat/completions")).size(), 2);
    // One answer under way means the first request is over and the second is still pending. At
    // that moment the end of the cancelled run must not touch the second run's panel, error line
    // or route.
    QTRY_COMPARE(m_server->http().answersUnderWay(), 1);
    QVERIFY(lensPage->isRunning());
    QVERIFY(lensPage->waitingPanel() && lensPage->waitingPanel()->isVisible());
    QVERIFY(!errorShown());
    QCOMPARE(nav()->path().size(), 1);

    // The five-second timeout covers the second answer's 2000 ms pause.
    QTRY_COMPARE_WITH_TIMEOUT(nav()->path().size(), 2, 5000);
    QCOMPARE(nav()->path().last().asResult()->result.title, QStringLiteral("Second"));
    // Only the second run is stored.
    QCOMPARE(runsOf(colorist.id).size(), 1);
    QCOMPARE(runsOf(colorist.id).first()->result()->title, QStringLiteral("Second"));
}

void TestLensIntroView::failureShowsTheServersTextUntilTheNextRun()
{
    QVERIFY(m_bed->useLocalModel(*m_server));
    const Lens curator = builtIn(QStringLiteral("curator"));
    // The chat reply is an HTTP 500 whose text must appear in the error line.
    m_server->queueChat(ScriptedModelServer::errorReply(500, QStringLiteral("The wardrobe model fell over")));
    LensIntroView *lensPage = open(curator);
    QVERIFY(lensPage);
    QVERIFY(m_bed->click(QStringLiteral("runButton")));
    QTRY_VERIFY(!lensPage->isRunning());
    QVERIFY(errorShown());
    QVERIFY2(errorText().contains(QStringLiteral("The wardrobe model fell over")), qPrintable(errorText()));
    // A failed run stores nothing.
    QVERIFY(runsOf(curator.id).isEmpty());

    // A slow answer keeps the second run going during the checks, and cancelRun at the end leaves
    // nothing running.
    queueOutfit(QStringLiteral("Later"), 2000);
    QVERIFY(m_bed->click(QStringLiteral("runButton")));
    // Starting a new run clears the error both on screen and in the run controller.
    QVERIFY(!errorShown());
    QVERIFY(lensPage->runs()->error() == std::nullopt);
    lensPage->cancelRun();
}

void TestLensIntroView::refusedSaveKeepsTheLastRunAndPushesNothing()
{
    const Lens palette = builtIn(QStringLiteral("palette"));
    QVERIFY(storeRun(palette.id, QStringLiteral("Kept")));
    LensIntroView *lensPage = open(palette);
    QVERIFY(lensPage);
    // With saves refused, the palette run, which needs no model, finishes locally but cannot be
    // stored.
    QVERIFY(m_bed->setSavesRefused(true));
    QVERIFY(m_bed->click(QStringLiteral("runButton")));
    QTRY_VERIFY(!lensPage->isRunning());
    QCOMPARE(nav()->path().size(), 1);
    QVERIFY(errorShown());
    // The error line shows the controller's save-failure text.
    QCOMPARE(errorText(), LensRunController::saveFailedText());
    const QList<LensRunPtr> runs = runsOf(palette.id);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first()->result()->title, QStringLiteral("Kept"));
    // The label stays "Run again" because the earlier run is still stored.
    QCOMPARE(find<GlassButton>(QStringLiteral("runButton"))->label(), QStringLiteral("Run again"));
    // Nothing of the refused run waits to be written by a later save.
    QVERIFY(m_bed->setSavesRefused(false));
    // Saving again with refusal off must write nothing of the refused run.
    QVERIFY(store().save());
    std::unique_ptr<StoreContext> reread = StoreContext::open(store().filePath());
    QVERIFY(reread);
    QCOMPARE(reread->lensRuns().size(), 1);
    QCOMPARE(reread->lensRuns().first()->result()->title, QStringLiteral("Kept"));
}

void TestLensIntroView::returnInTheOccasionFieldRuns()
{
    QVERIFY(m_bed->useLocalModel(*m_server));
    queueOutfit(QStringLiteral("Picnic look"));
    LensIntroView *lensPage = open(builtIn(QStringLiteral("planner")));
    QVERIFY(lensPage);
    auto *occasion = find<QLineEdit>(QStringLiteral("occasionField"));
    // An occasion of only whitespace counts as missing, so Run is disabled.
    occasion->insert(QStringLiteral("  \t"));
    QVERIFY(!find(QStringLiteral("runButton"))->isEnabled());
    // Return while Run is disabled starts nothing and shows why in the gate message.
    QTest::keyClick(occasion, Qt::Key_Return);
    QVERIFY(!lensPage->isRunning());
    QCOMPARE(find<TextBlock>(QStringLiteral("gateMessage"))->text(), LensScope::occasionMissingText());

    // Typing appends to the whitespace already in the field.
    QTest::keyClicks(occasion, QStringLiteral("Picnic"));
    QVERIFY(find(QStringLiteral("runButton"))->isEnabled());
    QTest::keyClick(occasion, Qt::Key_Return);
    QVERIFY(lensPage->isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(nav()->path().size(), 2, 5000);
    // The occasion reaches the result exactly as typed, leading whitespace included, even though
    // only whitespace counted as missing above.
    QCOMPARE(nav()->path().last().asResult()->result.occasion,
             std::optional<QString>(QStringLiteral("  \tPicnic")));
    QCOMPARE(m_server->requestsTo(QStringLiteral("/chat/completions")).size(), 1);
}

void TestLensIntroView::pickerLeavesSearchedPiecesOut()
{
    // Two linen pieces among the four.
    QVERIFY(m_bed->addPiece(testsupport::WindowTestBed::pieceRow(QStringLiteral("Linen shirt"))));
    // The search is expected to find one piece by its name and the other by its material, giving
    // the two shown pieces below.
    Garment::Row trousers =
        testsupport::WindowTestBed::pieceRow(QStringLiteral("Wide trousers"), GarmentCategory::Bottoms);
    trousers.material = QStringLiteral("Linen");
    QVERIFY(m_bed->addPiece(trousers));
    LensIntroView *lensPage = open(builtIn(QStringLiteral("palette")));
    QVERIFY(lensPage);
    // Reset stays hidden while nothing is left out.
    QVERIFY(find(QStringLiteral("resetScopeButton"))->isHidden());
    QVERIFY(m_bed->click(QStringLiteral("choosePiecesButton")));
    auto *sheet = qobject_cast<PiecePickerSheet *>(content()->sheet());
    QVERIFY(sheet);
    QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("pickerSearch")), QStringLiteral("linen"));
    QCOMPARE(sheet->shownPieces().size(), 2);
    // Leave all out acts only on the pieces the search shows: two of the six.
    QTest::mouseClick(sheet->findChild<GlassButton *>(QStringLiteral("leaveAllOutButton")), Qt::LeftButton);
    // The page follows every change behind the sheet.
    QCOMPARE(find<TextBlock>(QStringLiteral("scopeSummary"))->text(), QStringLiteral("4 of 6 pieces"));
    QTest::mouseClick(sheet->findChild<GlassButton *>(QStringLiteral("pickerDone")), Qt::LeftButton);
    QTRY_VERIFY(!content()->sheet());

    // The summary still reads "4 of 6 pieces" after the sheet closes.
    QCOMPARE(find<TextBlock>(QStringLiteral("scopeSummary"))->text(), QStringLiteral("4 of 6 pieces"));
    QVERIFY(!find(QStringLiteral("resetScopeButton"))->isHidden());
    // The full summary also adds the left-out count after a middle dot.
    QCOMPARE(lensPage->scope().scopeSummary(),
             std::optional<QString>(QStringLiteral("4 of 6 pieces \u00b7 2 left out")));
    QVERIFY(m_bed->click(QStringLiteral("resetScopeButton")));
    // Reset brings all six pieces back into scope.
    QCOMPARE(find<TextBlock>(QStringLiteral("scopeSummary"))->text(), QStringLiteral("All 6 pieces"));
}

void TestLensIntroView::deletingACustomLensTakesItsRuns()
{
    const CustomLensPtr record = addCustomLens();
    QVERIFY(record);
    const Lens lens = record->lens();
    for (int i = 0; i < 3; ++i)
        QVERIFY(storeRun(lens.id, QStringLiteral("Run %1").arg(i)));
    // A run of another lens shows that deletion takes only this lens's runs.
    QVERIFY(storeRun(QStringLiteral("curator"), QStringLiteral("Someone else's")));

    LensIntroView *lensPage = open(lens);
    QVERIFY(lensPage);
    // "Keep it" keeps everything.
    QVERIFY(m_bed->click(QStringLiteral("deleteLensButton")));
    QVERIFY(m_bed->click(QStringLiteral("alertKeep")));
    // The alert closes after the click, hence the poll.
    QTRY_VERIFY(!find(QStringLiteral("deleteLensAlert")));
    QCOMPARE(page(), lensPage);
    QCOMPARE(runsOf(lens.id).size(), 3);
    QVERIFY(m_bed->click(QStringLiteral("deleteLensButton")));
    QVERIFY(m_bed->click(QStringLiteral("alertDelete")));
    // An empty path means the view is back on the list.
    QCOMPARE(nav()->path().size(), 0);

    // Reading the file again shows the lens and its three runs removed on disk, with the curator's
    // run kept.
    std::unique_ptr<StoreContext> reread = StoreContext::open(store().filePath());
    QVERIFY(reread);
    QVERIFY(reread->customLenses().isEmpty());
    QCOMPARE(reread->lensRuns().size(), 1);
    QCOMPARE(reread->lensRuns().first()->lensId(), QStringLiteral("curator"));
}

void TestLensIntroView::refusedDeletionKeepsThePage()
{
    const CustomLensPtr record = addCustomLens();
    QVERIFY(record);
    QVERIFY(storeRun(record->lens().id, QStringLiteral("Kept")));
    LensIntroView *lensPage = open(record->lens());
    QVERIFY(lensPage);
    QVERIFY(m_bed->setSavesRefused(true));
    // deleteLens returns false when the save is refused, and the page stays.
    QVERIFY(!lensPage->deleteLens());
    QCOMPARE(page(), lensPage);
    QVERIFY(errorShown());
    QCOMPARE(errorText(), LensIntroView::deleteFailedText());
    QCOMPARE(store().customLenses().size(), 1);
    // In memory the lens and its run are untouched.
    QCOMPARE(runsOf(record->lens().id).size(), 1);
    // A later save does not carry the refused deletion out after all.
    QVERIFY(m_bed->setSavesRefused(false));
    // A save made after refusal is turned off must not carry out the refused deletion.
    QVERIFY(store().save());
    std::unique_ptr<StoreContext> reread = StoreContext::open(store().filePath());
    QVERIFY(reread);
    QCOMPARE(reread->customLenses().size(), 1);
    QCOMPARE(reread->lensRuns().size(), 1);
}

void TestLensIntroView::builtInLensHasNoDelete()
{
    QVERIFY(open(builtIn(QStringLiteral("curator"))));
    QVERIFY(!find(QStringLiteral("deleteLensButton")));
    // A built-in lens's eyebrow reads "LENS".
    QCOMPARE(find<TextBlock>(QStringLiteral("lensEyebrow"))->text(), QStringLiteral("LENS"));
}

void TestLensIntroView::runStoredAfterThePageIsGone()
{
    QVERIFY(m_bed->useLocalModel(*m_server));
    const Lens colorist = builtIn(QStringLiteral("colorist"));
    queueOutfit(QStringLiteral("Ran on"), 500);
    LensIntroView *lensPage = open(colorist);
    QVERIFY(lensPage);
    QVERIFY(m_bed->click(QStringLiteral("runButton")));
    QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/chat/completions")).size(), 1);
    // Back to the list: the run goes on and is stored, but opens nothing.
    nav()->pop();
    // The five-second timeout covers the 500 ms pause of the answer.
    QTRY_COMPARE_WITH_TIMEOUT(runsOf(colorist.id).size(), 1, 5000);
    QCOMPARE(runsOf(colorist.id).first()->result()->title, QStringLiteral("Ran on"));
    // A short real wait gives a late push the chance to appear before the path is checked.
    QTest::qWait(50);
    QCOMPARE(nav()->path().size(), 0);
}

void TestLensIntroView::runEndingAfterItsLensWasDeletedWritesNothing()
{
    QVERIFY(m_bed->useLocalModel(*m_server));
    const CustomLensPtr record = addCustomLens();
    QVERIFY(record);
    const Lens lens = record->lens();
    queueOutfit(QStringLiteral("Too late"), 500);
    LensIntroView *lensPage = open(lens);
    QVERIFY(lensPage);
    QVERIFY(m_bed->click(QStringLiteral("runButton")));
    QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/chat/completions")).size(), 1);
    // The QPointer turns null once the controller is deleted, which marks the end of the run.
    const QPointer<LensRunController> running = lensPage->runs();
    QVERIFY(running);
    // The page is left while the run goes on, and the lens deleted from a
    // page opened anew.
    nav()->pop();
    // A second page instance is opened for the same lens, and the deletion happens there.
    QVERIFY(open(lens));
    QVERIFY(m_bed->click(QStringLiteral("deleteLensButton")));
    QVERIFY(m_bed->click(QStringLiteral("alertDelete")));
    // The deletion was saved, so the custom lens is gone from the store.
    QVERIFY(store().customLenses().isEmpty());

    // The run ends (its controller goes once it has) and writes nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!running, 5000);
    QVERIFY(runsOf(lens.id).isEmpty());
    // No change is pending in the store, so a later save writes nothing for the ended run.
    QVERIFY(!store().hasChanges());
    std::unique_ptr<StoreContext> reread = StoreContext::open(store().filePath());
    QVERIFY(reread);
    QVERIFY(reread->lensRuns().isEmpty());
    QVERIFY(reread->customLenses().isEmpty());
}

void TestLensIntroView::tagChipsCollapseAndExpand()
{
    // Twelve tags, t01 the most frequent; all pieces are tops.
    for (int p = 0; p < 12; ++p) {
        // Piece p gets tags t01 through t(12−p), zero-padded to two digits. For example, piece 0
        // has all twelve and piece 11 only t01, so t01 is on twelve pieces and t12 on one.
        Garment::Row row = testsupport::WindowTestBed::pieceRow(QStringLiteral("Tagged %1").arg(p));
        for (int k = 1; k <= 12 - p; ++k)
            row.tags.append(QStringLiteral("t%1").arg(k, 2, 10, QLatin1Char('0')));
        QVERIFY(m_bed->addPiece(row));
    }
    LensIntroView *lensPage = open(builtIn(QStringLiteral("colorist")));
    QVERIFY(lensPage);
    const auto shownChips = [this] {
        QStringList out;
        for (FilterChip *chip :
             find(QStringLiteral("tagChips"))->findChildren<FilterChip *>(QStringLiteral("tagChip")))
            if (!chip->isHidden())
                out.append(chip->label());
        return out;
    };
    auto *more = find<FilterChip>(QStringLiteral("moreTagsChip"));
    // Eight chips show collapsed, and the more chip counts the four hidden ones.
    QCOMPARE(shownChips().size(), 8);
    QCOMPARE(more->label(), QStringLiteral("+4 more"));
    // It shows more chips, it filters nothing: a button, heard by its label.
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(more);
    QVERIFY(heard);
    QCOMPARE(heard->role(), QAccessible::Button);
    QVERIFY(!heard->state().checkable);
    QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("+4 more"));
    // Expanding shows all twelve chips and relabels the chip "Fewer".
    QTest::mouseClick(more, Qt::LeftButton);
    QCOMPARE(shownChips().size(), 12);
    QCOMPARE(more->label(), QStringLiteral("Fewer"));

    // Choosing the tenth and collapsing keeps it in sight.
    for (FilterChip *chip :
         find(QStringLiteral("tagChips"))->findChildren<FilterChip *>(QStringLiteral("tagChip")))
        if (chip->label() == QStringLiteral("t10") || chip->label() == QStringLiteral("t01"))
            QTest::mouseClick(chip, Qt::LeftButton);
    // Collapsing keeps the chosen t10 shown beyond the first eight, so nine chips show and "+3
    // more" remain.
    QTest::mouseClick(more, Qt::LeftButton);
    QCOMPARE(shownChips().size(), 9);
    QVERIFY(shownChips().contains(QStringLiteral("t10")));
    QCOMPARE(more->label(), QStringLiteral("+3 more"));
    // With two tags chosen, the label's hint says a piece must carry all of them.
    QCOMPARE(find(QStringLiteral("tagGroup"))->findChild<FieldLabel *>()->hint(),
             std::optional<QString>(QStringLiteral("pieces with all of them")));
    // t10 is on pieces 0 to 2 (where 12 − p ≥ 10) and t01 is on every tagged piece, so 3 of the 16
    // pieces (4 from init plus 12) stay in scope.
    QCOMPARE(find<TextBlock>(QStringLiteral("scopeSummary"))->text(), QStringLiteral("3 of 16 pieces"));
    // Every closet piece is a top: no category group.
    QVERIFY(find(QStringLiteral("categoryGroup"))->isHidden());
}

void TestLensIntroView::undecodableLastRunStillRunsAgain()
{
    const Lens curator = builtIn(QStringLiteral("curator"));
    // Bytes that are not valid JSON, so the stored run's result cannot be decoded.
    store().insert(std::make_shared<LensRun>(curator.id, testsupport::WindowTestBed::minute(0),
                                             QByteArray("{not json")));
    QVERIFY(store().save());
    QVERIFY(open(curator));
    // The result cannot be opened and the never-ran text shows, but the label is still "Run again"
    // because a run record exists.
    QVERIFY(find(QStringLiteral("openLastResult"))->isHidden());
    QVERIFY(!find(QStringLiteral("neverRanText"))->isHidden());
    QCOMPARE(find<GlassButton>(QStringLiteral("runButton"))->label(), QStringLiteral("Run again"));
}

void TestLensIntroView::tabGoesDownThePage()
{
    // A coat under Outer with one tag, so the page shows a tag chip and two category chips, Tops
    // from init and Outer.
    Garment::Row coat = testsupport::WindowTestBed::pieceRow(QStringLiteral("Coat"), GarmentCategory::Outer);
    coat.tags = {QStringLiteral("warm")};
    QVERIFY(m_bed->addPiece(coat));
    // A stored run puts Open last result at the end of the tab path.
    QVERIFY(storeRun(QStringLiteral("planner"), QStringLiteral("Earlier")));
    LensIntroView *lensPage = open(builtIn(QStringLiteral("planner")));
    QVERIFY(lensPage);
    // The window is activated so focus can move and key clicks reach the focused widget.
    lensPage->activateWindow();
    // Narrowed, so Reset is in the path too.
    lensPage->toggleCategory(GarmentCategory::Outer);
    find(QStringLiteral("resetScopeButton"))->setFocus(Qt::TabFocusReason);
    QStringList path;
    // Records each focused widget's object name and accessible name, then presses Tab, seven
    // times; a missing focus widget is recorded as an empty string.
    for (int i = 0; i < 7; ++i) {
        QWidget *focused = QApplication::focusWidget();
        path.append(focused ? (focused->objectName() + QLatin1Char(':') + focused->accessibleName())
                            : QString());
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QCOMPARE(path, (QStringList{"resetScopeButton:Reset", "tagChip:warm", "categoryChip:Tops",
                                "categoryChip:Outer", "choosePiecesButton:Choose pieces\u2026",
                                "occasionField:The occasion", "openLastResult:Open last result"}));
}

void TestLensIntroView::returnRunsAsSoonAsThePageShows_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("a click on its tile") << false;
    QTest::newRow("Tab and Return on its tile") << true;
}

void TestLensIntroView::returnRunsAsSoonAsThePageShows()
{
    QFETCH(bool, byKeyboard);
    QVERIFY(m_bed->useLocalModel(*m_server));
    // The slow answer keeps the run going until cancelRun at the end.
    queueOutfit(QStringLiteral("Slow"), 3000);
    QVERIFY(m_bed->openContent());
    content()->setSection(AppSection::Lenses);
    content()->activateWindow();
    // Waiting for an active window lets focus and key clicks reach the tiles.
    QVERIFY(QTest::qWaitForWindowActive(content()));
    // Index 1 among the list's cards is the minimalist, as the next check confirms.
    auto *minimalist = content()->rootPage()->findChildren<LensCard *>().at(1);
    QCOMPARE(minimalist->lens().id, QStringLiteral("minimalist"));
    if (byKeyboard) {
        minimalist->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
        QTest::mouseClick(minimalist, Qt::LeftButton);
    }
    LensIntroView *lensPage = page();
    QVERIFY(lensPage);
    QCOMPARE(lensPage->lens().id, QStringLiteral("minimalist"));
    // Neither a click nor Return on the tile runs the lens by itself.
    QVERIFY(!lensPage->isRunning());

    // Return at once, no Tab first: Run is the page's default action.
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    // Focus must land on the page or inside it, so Return goes to the page.
    QVERIFY2(lensPage->isAncestorOf(focused) || focused == lensPage, qPrintable(focused->objectName()));
    QTest::keyClick(focused, Qt::Key_Return);
    QVERIFY(lensPage->isRunning());
    lensPage->cancelRun();
}

void TestLensIntroView::disabledRunSaysWhyInSight_data()
{
    QTest::addColumn<QString>("lens");
    QTest::addColumn<bool>("modelReady");
    QTest::addColumn<bool>("leaveAllOut");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no occasion yet") << "planner" << true << false << LensScope::occasionMissingText();
    QTest::newRow("the model is not ready")
        << "planner" << false << false << ModelState::notEligible().statusText();
    // The palette lens needs no model, so only leaving every piece out disables it.
    QTest::newRow("every piece left out") << "palette" << false << true << "Leave at least one piece in.";
}

void TestLensIntroView::disabledRunSaysWhyInSight()
{
    QFETCH(QString, lens);
    QFETCH(bool, modelReady);
    QFETCH(bool, leaveAllOut);
    QFETCH(QString, reason);
    // Without useLocalModel the bed keeps its on-device model, which is not eligible here.
    if (modelReady)
        QVERIFY(m_bed->useLocalModel(*m_server));
    // A closet with tags and categories, so the page is taller than the window.
    for (int i = 0; i < 6; ++i) {
        Garment::Row row = testsupport::WindowTestBed::pieceRow(
            QStringLiteral("Tagged %1").arg(i), i % 2 ? GarmentCategory::Outer : GarmentCategory::Bottoms);
        row.tags = {QStringLiteral("work"), QStringLiteral("tag%1").arg(i)};
        QVERIFY(m_bed->addPiece(row));
    }
    LensIntroView *lensPage = open(builtIn(lens));
    QVERIFY(lensPage);
    // The window is 1280 × 800, so the taller page must scroll and the gate could fall out of
    // sight.
    QCOMPARE(content()->size(), QSize(1280, 800));
    if (leaveAllOut) {
        QSet<QUuid> all;
        for (const GarmentPtr &piece : lensPage->scope().readyPieces())
            all.insert(piece->id());
        lensPage->setExcluded(all);
    }
    QVERIFY(!find(QStringLiteral("runButton"))->isEnabled());
    auto *gate = find<TextBlock>(QStringLiteral("gateMessage"));
    QCOMPARE(gate->text(), reason);
    QVERIFY(inSight(gate));
    QVERIFY(inSight(find(QStringLiteral("runButton"))));

    // Once Run may start the sentence goes.
    if (lens == QLatin1String("planner") && modelReady) {
        QTest::keyClicks(find<QLineEdit>(QStringLiteral("occasionField")), QStringLiteral("Picnic"));
        QVERIFY(find(QStringLiteral("runButton"))->isEnabled());
        QVERIFY(gate->isHidden());
    }
}

void TestLensIntroView::failedRunShowsTheServersWordsInSight_data()
{
    QTest::addColumn<bool>("serverDown");
    QTest::addColumn<QString>("words");
    // An empty string here means the service's own text for a server it cannot reach.
    QTest::newRow("the server is down") << true << QString();
    // As long as the service lets a server's message be.
    QTest::newRow("a long message from the server")
        << false
        << QStringLiteral("The wardrobe model fell over while reading the closet. ").repeated(5).left(239) +
               QLatin1Char('.');
}

void TestLensIntroView::failedRunShowsTheServersWordsInSight()
{
    QFETCH(bool, serverDown);
    QFETCH(QString, words);
    QVERIFY(m_bed->useLocalModel(*m_server));
    if (serverDown)
        m_server.reset();
    else
        m_server->queueChat(ScriptedModelServer::errorReply(500, words));
    // Tall enough to scroll: tags and categories.
    for (int i = 0; i < 6; ++i) {
        Garment::Row row = testsupport::WindowTestBed::pieceRow(
            QStringLiteral("Tagged %1").arg(i), i % 2 ? GarmentCategory::Outer : GarmentCategory::Bottoms);
        row.tags = {QStringLiteral("tag%1").arg(i)};
        QVERIFY(m_bed->addPiece(row));
    }
    LensIntroView *lensPage = open(builtIn(QStringLiteral("curator")));
    QVERIFY(lensPage);
    QCOMPARE(content()->size(), QSize(1280, 800));
    QVERIFY(m_bed->click(QStringLiteral("runButton")));
    // Ten seconds allow for a failed connection as well as an error reply.
    QTRY_VERIFY_WITH_TIMEOUT(!lensPage->isRunning(), 10000);
    QVERIFY(errorShown());
    if (serverDown)
        QVERIFY2(errorText().startsWith(QStringLiteral("Couldn't reach your local model")),
                 qPrintable(errorText()));
    else
        QVERIFY2(errorText().contains(words), qPrintable(errorText()));

    // Where the user is looking, whole: every word laid out, nothing cut.
    auto *text = find<TextBlock>(QStringLiteral("runErrorText"));
    QVERIFY(inSight(find(QStringLiteral("runError"))));
    QVERIFY(inSight(text));
    // Joining the laid-out lines and comparing with whitespace simplified shows no word is
    // dropped. The height check shows the last line is not cut.
    const QStringList lines = text->lines(text->width());
    QCOMPARE(lines.join(QLatin1Char(' ')).simplified(), errorText().simplified());
    QVERIFY(text->height() >= text->heightForWidth(text->width()));
}

void TestLensIntroView::longNameLeavesTheWindowAlone_data()
{
    // Both names are 72 characters long: one breaks at spaces, the other is a single unbreakable
    // word.
    QTest::addColumn<QString>("name");
    QTest::newRow("words") << QStringLiteral(
        "Warm wool and waxed cotton for windswept Wednesdays, walks, museum trips");
    QTest::newRow("one word") << QStringLiteral("x").repeated(72);
}

void TestLensIntroView::longNameLeavesTheWindowAlone()
{
    QFETCH(QString, name);
    QCOMPARE(name.size(), 72);
    const CustomLensPtr record = addCustom(name);
    QVERIFY(record);
    QVERIFY(m_bed->openContent());
    content()->setSection(AppSection::Lenses);
    QWidget *sidebar = m_bed->find(QStringLiteral("sidebar"));
    QWidget *stack = m_bed->find(QStringLiteral("pageStack"));
    // The sidebar width and the page stack geometry are recorded before the lens page opens, and
    // must stay the same afterwards.
    QCOMPARE(sidebar->width(), 220);
    const QRect pages = stack->geometry();

    nav()->push(Route::lensIntro(record->lens(), false));
    LensIntroView *lensPage = page();
    QVERIFY(lensPage);
    // Flushes queued layout events so sizes are final before they are compared.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(content()->size(), QSize(1280, 800));
    QCOMPARE(sidebar->width(), 220);
    QCOMPARE(stack->geometry(), pages);

    // The header's title ends in an ellipsis and carries the whole name.
    TextBlock *title = nullptr;
    // The last visible page title is taken, since other pages in the stack also have one.
    for (auto *line : content()->findChildren<TextBlock *>(QStringLiteral("pageTitle")))
        if (line->isVisible())
            title = line;
    QVERIFY(title);
    QCOMPARE(title->text(), name);
    QVERIFY(title->lines(title->width()).first().endsWith(QStringLiteral("\u2026")));
    // The title ends before the delete button starts.
    QVERIFY(title->geometry().right() < find(QStringLiteral("deleteLensButton"))->geometry().left());
    QCOMPARE(testsupport::shownToolTip(title->toolTip()), name);
    // Run keeps a button's size; its tooltip is the whole label.
    auto *run = find<GlassButton>(QStringLiteral("runButton"));
    QCOMPARE(run->label(), QStringLiteral("Run ") + name);
    // The full label is kept while the shown label is elided.
    QVERIFY(run->shownLabel().endsWith(QStringLiteral("\u2026")));
    QCOMPARE(testsupport::shownToolTip(run->toolTip()), QStringLiteral("Run ") + name);

    // Nor does the waiting panel, "Running " and the name.
    QVERIFY(m_bed->useLocalModel(*m_server));
    queueOutfit(QStringLiteral("Slow"), 3000);
    // The waiting panel is shown with a slow answer pending, and the layout is checked again.
    lensPage->startRun();
    QVERIFY(lensPage->waitingPanel() && lensPage->waitingPanel()->isVisible());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(sidebar->width(), 220);
    QCOMPARE(stack->geometry(), pages);
    lensPage->cancelRun();
}

void TestLensIntroView::deleteQuestionGoesFromTitleToButtons()
{
    const CustomLensPtr record = addCustom(QStringLiteral("sage"));
    QVERIFY(record);
    QVERIFY(open(record->lens()));
    QVERIFY(m_bed->click(QStringLiteral("deleteLensButton")));
    auto *alert = qobject_cast<ThemedAlert *>(content()->sheet());
    QVERIFY(alert);
    // The question has a title and no body.
    QCOMPARE(alert->title(), QStringLiteral("Delete sage?"));
    QTRY_VERIFY(alert->isVisible());
    // Measures from the bottom of the named widget to the top of the Keep button.
    const auto gap = [](QDialog *question, const QString &above) {
        QWidget *upper = question->findChild<QWidget *>(above);
        return question->findChild<QWidget *>(QStringLiteral("alertKeep"))->geometry().top() -
               upper->geometry().bottom();
    };
    // The same gap as a question's body has over its buttons: no empty band
    // where a body would be.
    ThemedAlert withBody(QStringLiteral("Delete sage?"), QStringLiteral("Its runs go too."),
                         QStringLiteral("Delete"));
    // The question with a body is never shown: sizing it to its hint and activating its layout
    // gives its geometries.
    withBody.resize(withBody.sizeHint());
    withBody.layout()->activate();
    // In the question without a body the body widget is hidden, so the gap under its title is the
    // one compared.
    QVERIFY(alert->findChild<QWidget *>(QStringLiteral("alertBody"))->isHidden());
    QCOMPARE(gap(alert, QStringLiteral("alertTitle")), gap(&withBody, QStringLiteral("alertBody")));
    QVERIFY(m_bed->click(QStringLiteral("alertKeep")));
}

QTEST_MAIN(TestLensIntroView)
#include "tst_lensintroview.moc"
