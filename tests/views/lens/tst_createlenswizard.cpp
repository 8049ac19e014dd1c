// The lens wizard sheet in a real window on a temporary store: driven
// through its widgets and keys, checked on the stored lens and the route.
#include "base/clock.h"
#include "model/customlens.h"
#include "model/storecontext.h"
#include "scriptedmodelserver.h"
#include "ssescript.h"
#include "stylist/genlensanalysis.h"
#include "testsupport.h"
#include "views/lens/createlenswizard.h"
#include "views/lens/lensanalysisjob.h"
#include "views/lens/lensintroview.h"
#include "views/lens/namestep.h"
#include "views/lens/panelheaderbutton.h"
#include "views/lens/prompteditor.h"
#include "views/lens/wizardstepheader.h"
#include "views/shared/chip.h"
#include "views/shared/consultingview.h"
#include "views/shared/glassbutton.h"
#include "views/shared/lensglyphtile.h"
#include "views/shared/sheetlayer.h"
#include "views/shared/textblock.h"
#include "views/shared/thoughtlines.h"
#include "views/shared/tonecolours.h"
#include "views/shared/twlineedit.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"
#include "views/shell/sidebar.h"
#include "windowtestbed.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using testsupport::WindowTestBed;

// Lets a Lens travel in a QVariant; the tests read the completed signal's first argument back with
// value<Lens>().
Q_DECLARE_METATYPE(Lens)

namespace {
// The text that example button 0 is expected to put into the description.
const QString officeExample = QStringLiteral("Monochrome office fits, mostly neutral and structured");
} // namespace

// Walks the wizard's steps (Describe, Analyzing, Review, Name, Done), checking what is shown, what
// is stored and where the window navigates afterwards.
class TestCreateLensWizard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void exampleToSavedLensToItsRunningPage();
    void modelReadingShowsItsShapeAndSavesThatShape();
    void failedSaveStaysOnTheNameStep();
    void keysFollowTheStep();
    void closeOnDoneReportsWithoutOpening();
    void closingWhileAnalysingReportsNothing();
    void megabyteDescriptionIsTakenAndShownCut();
    void describeStepPlaceholderAndFieldsPanel();
    void createTileToRunningLensPage();
    void ctrlWClosesTheWizard();
    void keyboardAloneFromCreateToTryIt();
    void sheetKeepsOneSizeOnEveryStep_data();
    void sheetKeepsOneSizeOnEveryStep();
    void returnOnAColourOrIconChoosesIt_data();
    void returnOnAColourOrIconChoosesIt();
    void colourAndIconChoicesAreHeardInPlainWords_data();
    void colourAndIconChoicesAreHeardInPlainWords();
    void titleStaysCentredOnEveryStep();
    void stepsHaveNoOpaquePartThatLetsThePageShowThrough();

private:
    // Opens the wizard straight onto the content host's sheet, without the Lenses page; returns
    // null if the sheet doesn't open or never becomes exposed.
    CreateLensWizard *open();
    // The wizard as the Lenses page's create tile opens it.
    CreateLensWizard *openFromTile();
    // Lets the analysis finish: moves the clock past the minimum showing time.
    bool finishAnalysis(CreateLensWizard *wizard);
    // The widget the step stack is showing now; its object name tells which step is on screen.
    QWidget *step(CreateLensWizard *wizard) const;
    template <typename T = QWidget> T *find(CreateLensWizard *wizard, const QString &name) const
    {
        return wizard->findChild<T *>(name);
    }
    // Clicks only a visible, enabled button and warns otherwise, so a hidden or disabled control
    // fails the caller's QVERIFY instead of being clicked without effect.
    bool click(CreateLensWizard *wizard, const QString &name);
    // Accessible names of the visible widgets with that object name, in findChildren order; used
    // to read the criteria and blocked lists on review.
    QStringList texts(CreateLensWizard *wizard, const QString &name) const;

    // m_clock is the manual clock set up through m_scopedClock; finishAnalysis advances it past
    // the analysis's minimum showing time.
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<ScopedClock> m_scopedClock;
    std::unique_ptr<WindowTestBed> m_bed;
};

void TestCreateLensWizard::init()
{
    // The clock is made and scoped before the bed and the content are opened.
    m_clock = std::make_unique<ManualClock>();
    m_scopedClock = std::make_unique<ScopedClock>(m_clock.get());
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
    QVERIFY(m_bed->openContent());
}

void TestCreateLensWizard::cleanup()
{
    // Reverse of init: the bed first, then the scope that points at m_clock, then the clock
    // itself, so the scope never holds a pointer to a deleted clock.
    m_bed.reset();
    m_scopedClock.reset();
    m_clock.reset();
}

CreateLensWizard *TestCreateLensWizard::open()
{
    PageHost &host = m_bed->content()->host();
    // The wizard is built on the host and handed to openSheet; if that fails, null is returned.
    auto *wizard = new CreateLensWizard(host);
    if (!host.openSheet(wizard))
        return nullptr;
    if (!QTest::qWaitForWindowExposed(wizard))
        return nullptr;
    return wizard;
}

CreateLensWizard *TestCreateLensWizard::openFromTile()
{
    ContentView *content = m_bed->content();
    content->setSection(AppSection::Lenses);
    auto *tile = m_bed->find<QAbstractButton>(QStringLiteral("createLensCard"));
    if (!tile)
        return nullptr;
    QTest::mouseClick(tile, Qt::LeftButton);
    // Clicking the tile is expected to make the wizard the host's sheet; a sheet of another type
    // casts to null.
    auto *wizard = qobject_cast<CreateLensWizard *>(content->host().sheet());
    if (!wizard || !QTest::qWaitForWindowExposed(wizard))
        return nullptr;
    return wizard;
}

bool TestCreateLensWizard::finishAnalysis(CreateLensWizard *wizard)
{
    // Pumps events for up to 10 seconds while the job is still reading, so a scripted server's
    // stream can arrive.
    QElapsedTimer waited;
    waited.start();
    while (wizard->analysisJob() && wizard->analysisJob()->phase() == LensAnalysisJob::Phase::Reading &&
           waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // No job any more means the wizard has already moved on; success is being on Review.
    if (!wizard->analysisJob())
        return wizard->state().step == WizardStep::Review;
    // Reading is over, but the job still holds the step for its minimum showing time; advancing
    // the manual clock by exactly that and ticking once lets it finish without waiting in real
    // time.
    m_clock->advance(LensAnalysisJob::minimumShowingMs);
    wizard->analysisJob()->tick();
    return wizard->state().step == WizardStep::Review;
}

QWidget *TestCreateLensWizard::step(CreateLensWizard *wizard) const
{
    return wizard->findChild<QStackedWidget *>(QStringLiteral("lensWizardSteps"))->currentWidget();
}

bool TestCreateLensWizard::click(CreateLensWizard *wizard, const QString &name)
{
    auto *button = wizard->findChild<QAbstractButton *>(name);
    if (!button || !button->isVisible() || !button->isEnabled()) {
        qWarning("no visible, enabled button %s", qPrintable(name));
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

QStringList TestCreateLensWizard::texts(CreateLensWizard *wizard, const QString &name) const
{
    QStringList out;
    for (QWidget *w : wizard->findChildren<QWidget *>(name)) {
        // isVisibleTo the wizard leaves out rows hidden inside the sheet, whether or not the sheet
        // itself is shown.
        if (w->isVisibleTo(wizard))
            out << w->accessibleName();
    }
    return out;
}

void TestCreateLensWizard::exampleToSavedLensToItsRunningPage()
{
    QPointer<CreateLensWizard> wizard = open();
    QVERIFY(wizard);
    QSignalSpy completed(wizard.data(), &CreateLensWizard::completed);
    auto *analyze = find<GlassButton>(wizard, QStringLiteral("lensWizardAnalyze"));
    // With an empty description Analyze starts disabled.
    QVERIFY(!analyze->isEnabled());

    // Example 0 fills the description and that alone enables Analyze.
    QVERIFY(click(wizard, QStringLiteral("lensWizardExample0")));
    auto *editor = find<PromptEditor>(wizard, QStringLiteral("lensWizardPrompt"));
    QCOMPARE(editor->toPlainText(), officeExample);
    QVERIFY(analyze->isEnabled());
    // A line break typed after the example stays in the description.
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(wizard->state().step, WizardStep::Describe);
    // The state's prompt is the editor text with the line break Return added.
    const QString typed = officeExample + QStringLiteral("\n");
    QCOMPARE(wizard->state().prompt, typed);

    QVERIFY(click(wizard, QStringLiteral("lensWizardAnalyze")));
    // Analyze moves the state to Analyzing, the stack to its analysing page, and the wizard holds
    // a consulting view while it reads.
    QCOMPARE(wizard->state().step, WizardStep::Analyzing);
    QCOMPARE(step(wizard)->objectName(), QStringLiteral("lensWizardAnalyzing"));
    QVERIFY(wizard->consultingView());
    QVERIFY(finishAnalysis(wizard));

    QCOMPARE(step(wizard)->objectName(), QStringLiteral("lensWizardReview"));
    QCOMPARE(texts(wizard, QStringLiteral("lensWizardCriterion")),
             (QStringList{QStringLiteral("Pair and group pieces by colour and harmony"),
                          QStringLiteral("Use the tags you've added")}));
    QCOMPARE(texts(wizard, QStringLiteral("lensWizardBlocked")),
             QStringList{QStringLiteral("Judge fit, size or how it flatters you")});
    QCOMPARE(find<Chip>(wizard, QStringLiteral("lensWizardShape"))->text(), QStringLiteral("A look"));
    // Review wraps the description, trailing line break included, in curly quotes.
    QCOMPARE(find<TextBlock>(wizard, QStringLiteral("lensWizardReviewPrompt"))->text(),
             QStringLiteral("“") + typed + QStringLiteral("”"));

    QVERIFY(click(wizard, QStringLiteral("lensWizardLooksGood")));
    auto *name = find<TWLineEdit>(wizard, QStringLiteral("lensWizardNameField"));
    auto *tagline = find<TWLineEdit>(wizard, QStringLiteral("lensWizardTaglineField"));
    QCOMPARE(name->text(), QStringLiteral("Office lines"));
    // The name step opens with a suggested name and a tagline taken from the first criterion.
    QCOMPARE(tagline->text(), QStringLiteral("Pair and group pieces by colour and harmony"));

    // Spaces around the name, a blank tagline, honey and the leaf.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("  Office lines  "));
    tagline->selectAll();
    QTest::keyClicks(tagline, QStringLiteral("   "));
    QVERIFY(click(wizard, QStringLiteral("lensWizardTone_honey")));
    QVERIFY(click(wizard, QStringLiteral("lensWizardIcon_leaf")));
    // The preview shows the name as typed, spaces included; the stored name below is trimmed.
    QCOMPARE(find<TextBlock>(wizard, QStringLiteral("lensWizardPreviewName"))->text(),
             QStringLiteral("  Office lines  "));
    auto *tile = find<LensGlyphTile>(wizard, QStringLiteral("lensWizardPreviewTile"));
    QCOMPARE(tile->tone(), Tone::Honey);
    QCOMPARE(tile->icon(), QStringLiteral("leaf"));
    // The Save button is tinted with the chosen tone's mark colour.
    QCOMPARE(find<GlassButton>(wizard, QStringLiteral("lensWizardSave"))->tint()->color(),
             tone::mark(Tone::Honey).color());
    // Icons are one choice: with leaf chosen, sparkles is unchecked.
    QVERIFY(find<QAbstractButton>(wizard, QStringLiteral("lensWizardIcon_leaf"))->isChecked());
    QVERIFY(!find<QAbstractButton>(wizard, QStringLiteral("lensWizardIcon_sparkles"))->isChecked());

    QVERIFY(click(wizard, QStringLiteral("lensWizardSave")));
    QCOMPARE(wizard->state().step, WizardStep::Done);
    const QList<CustomLensPtr> lenses = m_bed->store().customLenses();
    QCOMPARE(lenses.size(), 1);
    const CustomLens &stored = *lenses.first();
    // Stored trimmed, and the blank tagline is stored as A lens of your own instead of as spaces.
    QCOMPARE(stored.name(), QStringLiteral("Office lines"));
    QCOMPARE(stored.tagline(), QStringLiteral("A lens of your own"));
    QCOMPARE(stored.prompt(), typed);
    QCOMPARE(stored.toneRaw(), QStringLiteral("honey"));
    QCOMPARE(stored.icon(), QStringLiteral("leaf"));
    // The shape shown as A look is stored with kind outfit.
    QCOMPARE(stored.kindRaw(), QStringLiteral("outfit"));
    // Saved to the file, not only held in memory.
    QVERIFY(!m_bed->store().hasChanges());

    QVERIFY(!find<QWidget>(wizard, QStringLiteral("lensWizardHeader"))->isVisible());
    // The done title uses the name as typed: two spaces, the name, two spaces, then a space before
    // is ready.
    QCOMPARE(find<TextBlock>(wizard, QStringLiteral("lensWizardDoneTitle"))->text(),
             QStringLiteral("  Office lines   is ready"));
    // Saving and reaching Done emit nothing; completed fires only when the user leaves the Done
    // step.
    QCOMPARE(completed.size(), 0);

    // Try it emits completed once with the stored lens and true, and the navigator then holds just
    // the lens intro route built with that lens and true.
    QVERIFY(click(wizard, QStringLiteral("lensWizardTryIt")));
    QCOMPARE(completed.size(), 1);
    const Lens lens = completed.first().at(0).value<Lens>();
    QCOMPARE(lens, stored.lens());
    QCOMPARE(completed.first().at(1).toBool(), true);
    const Navigator::Path path = m_bed->content()->host().navigator()->path();
    QCOMPARE(path.size(), 1);
    QCOMPARE(path.last(), Route::lensIntro(stored.lens(), true));
    // The sheet goes away after the click, not during it, so QTRY waits for the pointer to clear.
    QTRY_VERIFY(wizard.isNull());
    QVERIFY(!m_bed->content()->host().sheet());
}

void TestCreateLensWizard::modelReadingShowsItsShapeAndSavesThatShape()
{
    // A scripted local model answers the analysis: the reading is serialised to JSON and streamed
    // as one content chunk, then done.
    ScriptedModelServer server;
    QVERIFY(m_bed->useLocalModel(server));
    GenLensAnalysis answer;
    answer.criteria = {QStringLiteral("Keep to one colour family")};
    answer.kind = QStringLiteral("palette");
    answer.suggestedName = QStringLiteral("Tonal week");
    answer.tagline = QStringLiteral("One colour, many ways");
    server.queueStream(
        SseScript().content(QString::fromUtf8(QJsonDocument(answer.generatedContent()).toJson())).done());

    QPointer<CreateLensWizard> wizard = open();
    QVERIFY(wizard);
    auto *editor = find<PromptEditor>(wizard, QStringLiteral("lensWizardPrompt"));
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("one colour a day"));
    // Ctrl+Return in the description analyses.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(wizard->state().step, WizardStep::Analyzing);
    QVERIFY(finishAnalysis(wizard));
    // One analysis makes exactly one request to the chat completions endpoint.
    QCOMPARE(server.requestsTo(QStringLiteral("/chat/completions")).size(), 1);

    QCOMPARE(texts(wizard, QStringLiteral("lensWizardCriterion")),
             QStringList{QStringLiteral("Keep to one colour family")});
    // The reading has no blocked items, and the all-clear row is visible.
    QVERIFY(find<QWidget>(wizard, QStringLiteral("lensWizardAllClear"))->isVisible());
    // A palette reading is shown, and saved, as a look.
    QCOMPARE(find<Chip>(wizard, QStringLiteral("lensWizardShape"))->text(), QStringLiteral("A look"));
    QVERIFY(click(wizard, QStringLiteral("lensWizardLooksGood")));
    QCOMPARE(find<TWLineEdit>(wizard, QStringLiteral("lensWizardNameField"))->text(),
             QStringLiteral("Tonal week"));
    QVERIFY(click(wizard, QStringLiteral("lensWizardSave")));
    QCOMPARE(m_bed->store().customLenses().size(), 1);
    // The palette kind is stored as outfit, matching the A look chip, while the reading's tagline
    // is kept.
    QCOMPARE(m_bed->store().customLenses().first()->kindRaw(), QStringLiteral("outfit"));
    QCOMPARE(m_bed->store().customLenses().first()->tagline(), QStringLiteral("One colour, many ways"));
}

void TestCreateLensWizard::failedSaveStaysOnTheNameStep()
{
    QPointer<CreateLensWizard> wizard = open();
    QVERIFY(wizard);
    QVERIFY(click(wizard, QStringLiteral("lensWizardExample1")));
    QVERIFY(click(wizard, QStringLiteral("lensWizardAnalyze")));
    QVERIFY(finishAnalysis(wizard));
    QVERIFY(click(wizard, QStringLiteral("lensWizardLooksGood")));

    auto *error = find<TextBlock>(wizard, QStringLiteral("lensWizardSaveError"));
    // The height is taken while the error is empty, to compare with after the refusal.
    const int errorHeight = error->height();
    QVERIFY(error->text().isEmpty());
    // With saves refused, Save leaves the wizard on Name with the error text and stores nothing.
    QVERIFY(m_bed->setSavesRefused(true));
    QVERIFY(click(wizard, QStringLiteral("lensWizardSave")));
    QCOMPARE(wizard->state().step, WizardStep::Name);
    QCOMPARE(step(wizard)->objectName(), QStringLiteral("lensWizardName"));
    QCOMPARE(error->text(), QStringLiteral("Couldn't save the lens. Try again."));
    QCOMPARE(error->height(), errorHeight); // its room was kept
    QVERIFY(m_bed->store().customLenses().isEmpty());

    // The second try stores one lens, not two.
    QVERIFY(m_bed->setSavesRefused(false));
    QVERIFY(click(wizard, QStringLiteral("lensWizardSave")));
    QCOMPARE(wizard->state().step, WizardStep::Done);
    QCOMPARE(m_bed->store().customLenses().size(), 1);
    QCOMPARE(m_bed->store().customLenses().first()->name(), QStringLiteral("Summer ease"));
    // Example 1 reads as Summer ease, whose kind is stored as capsule.
    QCOMPARE(m_bed->store().customLenses().first()->kindRaw(), QStringLiteral("capsule"));
}

void TestCreateLensWizard::keysFollowTheStep()
{
    QPointer<CreateLensWizard> wizard = open();
    QVERIFY(wizard);
    auto *back = find<GlassButton>(wizard, QStringLiteral("lensWizardBack"));
    // Before any reading the way out is Cancel; from review on it is Back.
    QCOMPARE(back->label(), QStringLiteral("Cancel"));
    auto *editor = find<PromptEditor>(wizard, QStringLiteral("lensWizardPrompt"));
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("winter layers"));
    // Return in the description is a line break, never the analysis.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(wizard->state().step, WizardStep::Describe);
    // Ctrl+Return in the description starts the analysis.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(finishAnalysis(wizard));
    QCOMPARE(back->label(), QStringLiteral("Back"));

    // Escape on review goes back to the description as typed.
    QTest::keyClick(wizard, Qt::Key_Escape);
    QCOMPARE(wizard->state().step, WizardStep::Describe);
    // The description comes back as typed, with the line break Return added.
    QCOMPARE(editor->toPlainText(), QStringLiteral("winter layers\n"));
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(finishAnalysis(wizard));

    // Return on review is Looks good; on the name step, Save.
    QTest::keyClick(wizard, Qt::Key_Return);
    QCOMPARE(wizard->state().step, WizardStep::Name);
    auto *name = find<TWLineEdit>(wizard, QStringLiteral("lensWizardNameField"));
    // The suggested name for winter layers fills the field, and the field takes the focus.
    QCOMPARE(name->text(), QStringLiteral("Cold-weather core"));
    QVERIFY(name->hasFocus());
    // Escape on the name step goes back keeping the fields; Return comes back.
    QTest::keyClicks(name, QStringLiteral("!"));
    QTest::keyClick(wizard, Qt::Key_Escape);
    QCOMPARE(wizard->state().step, WizardStep::Review);
    QTest::keyClick(wizard, Qt::Key_Return);
    // Coming back with Return keeps the edited name, the added ! included.
    QCOMPARE(name->text(), QStringLiteral("Cold-weather core!"));
    // A blank name keeps Save (and Return) from doing anything.
    name->clear();
    QTest::keyClicks(name, QStringLiteral("  "));
    QVERIFY(!find<GlassButton>(wizard, QStringLiteral("lensWizardSave"))->isEnabled());
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(wizard->state().step, WizardStep::Name);
    QVERIFY(m_bed->store().customLenses().isEmpty());
    // Typed after the two spaces, Cold makes the name non-blank, and Return in the field then
    // saves.
    QTest::keyClicks(name, QStringLiteral("Cold"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(wizard->state().step, WizardStep::Done);
    QCOMPARE(m_bed->store().customLenses().size(), 1);

    // Return on the done step is Try it now.
    QSignalSpy completed(wizard.data(), &CreateLensWizard::completed);
    QTest::keyClick(wizard, Qt::Key_Return);
    QCOMPARE(completed.size(), 1);
    QCOMPARE(completed.first().at(1).toBool(), true);
    QTRY_VERIFY(wizard.isNull());
}

void TestCreateLensWizard::closeOnDoneReportsWithoutOpening()
{
    QPointer<CreateLensWizard> wizard = open();
    QVERIFY(wizard);
    QVERIFY(click(wizard, QStringLiteral("lensWizardExample2")));
    QVERIFY(click(wizard, QStringLiteral("lensWizardAnalyze")));
    QVERIFY(finishAnalysis(wizard));
    QVERIFY(click(wizard, QStringLiteral("lensWizardLooksGood")));
    QVERIFY(click(wizard, QStringLiteral("lensWizardSave")));
    QSignalSpy completed(wizard.data(), &CreateLensWizard::completed);
    // The lens is saved: the way out no longer offers to cancel it.
    QCOMPARE(find<GlassButton>(wizard, QStringLiteral("lensWizardBack"))->label(), QStringLiteral("Close"));
    // Close on Done emits completed with the lens and false, pushes no route, and keeps the saved
    // lens.
    QVERIFY(click(wizard, QStringLiteral("lensWizardBack")));
    QCOMPARE(completed.size(), 1);
    QCOMPARE(completed.first().at(0).value<Lens>().name, QStringLiteral("Slow weekends"));
    QCOMPARE(completed.first().at(1).toBool(), false);
    QVERIFY(m_bed->content()->host().navigator()->isEmpty());
    QTRY_VERIFY(wizard.isNull());
    QCOMPARE(m_bed->store().customLenses().size(), 1);
}

void TestCreateLensWizard::closingWhileAnalysingReportsNothing()
{
    ScriptedModelServer server;
    QVERIFY(m_bed->useLocalModel(server));
    GenLensAnalysis answer;
    answer.criteria = {QStringLiteral("x")};
    answer.kind = QStringLiteral("edit");
    // The stream pauses 200 ms before its content, so Escape arrives while the job is still
    // reading.
    server.queueStream(SseScript()
                           .pause(200)
                           .content(QString::fromUtf8(QJsonDocument(answer.generatedContent()).toJson()))
                           .done());
    QPointer<CreateLensWizard> wizard = open();
    QVERIFY(wizard);
    QVERIFY(click(wizard, QStringLiteral("lensWizardExample3")));
    QVERIFY(click(wizard, QStringLiteral("lensWizardAnalyze")));
    // Held in a QPointer to tell whether the job outlives the sheet.
    QPointer<LensAnalysisJob> job = wizard->analysisJob();
    QVERIFY(job);
    QSignalSpy completed(wizard.data(), &CreateLensWizard::completed);
    QCOMPARE(find<GlassButton>(wizard, QStringLiteral("lensWizardBack"))->label(), QStringLiteral("Cancel"));
    // Escape during the analysis closes the sheet without emitting completed.
    QTest::keyClick(wizard, Qt::Key_Escape);
    QCOMPARE(completed.size(), 0);
    QTRY_VERIFY(wizard.isNull());
    // The analysis carries on and ends without a sheet to tell.
    QSignalSpy finished(job.data(), &LensAnalysisJob::finished);
    // Waits until reading ends or the job is gone; if it remains, the clock is moved past the
    // minimum showing time so it can finish.
    QTRY_VERIFY(!job || job->phase() != LensAnalysisJob::Phase::Reading);
    if (job) {
        m_clock->advance(LensAnalysisJob::minimumShowingMs);
        job->tick();
    }
    // The job emits finished exactly once, and no lens is stored.
    QCOMPARE(finished.size(), 1);
    QVERIFY(m_bed->store().customLenses().isEmpty());
}

void TestCreateLensWizard::megabyteDescriptionIsTakenAndShownCut()
{
    QPointer<CreateLensWizard> wizard = open();
    QVERIFY(wizard);
    QString big;
    // Repeats the phrase until the text holds at least 1024 × 1024 characters.
    while (big.size() < 1024 * 1024)
        big += QStringLiteral("soft wool knits for slow weekends, ");
    auto *editor = find<PromptEditor>(wizard, QStringLiteral("lensWizardPrompt"));
    editor->setFocus();
    editor->insertPlainText(big); // as a paste does
    // The whole text reaches the state, uncut.
    QCOMPARE(wizard->state().prompt, big);
    QVERIFY(find<GlassButton>(wizard, QStringLiteral("lensWizardAnalyze"))->isEnabled());
    QVERIFY(click(wizard, QStringLiteral("lensWizardAnalyze")));
    QVERIFY(finishAnalysis(wizard));
    const QString shown = find<TextBlock>(wizard, QStringLiteral("lensWizardReviewPrompt"))->text();
    // Review shows a shortened copy under 4100 characters, still quoted, with an ellipsis before
    // the closing quote.
    QVERIFY(shown.size() < 4100);
    QVERIFY(shown.startsWith(QStringLiteral("“soft wool knits")));
    QVERIFY(shown.endsWith(QStringLiteral("…”")));
    QVERIFY(click(wizard, QStringLiteral("lensWizardLooksGood")));
    QCOMPARE(find<TWLineEdit>(wizard, QStringLiteral("lensWizardNameField"))->text(),
             QStringLiteral("Slow weekends"));
    QVERIFY(click(wizard, QStringLiteral("lensWizardSave")));
    QCOMPARE(m_bed->store().customLenses().size(), 1);
    // The store keeps the full text, so only what review shows was shortened.
    QCOMPARE(m_bed->store().customLenses().first()->prompt(), big);
}

void TestCreateLensWizard::describeStepPlaceholderAndFieldsPanel()
{
    QPointer<CreateLensWizard> wizard = open();
    QVERIFY(wizard);
    auto *editor = find<PromptEditor>(wizard, QStringLiteral("lensWizardPrompt"));
    auto *analyze = find<GlassButton>(wizard, QStringLiteral("lensWizardAnalyze"));
    auto *header = find<WizardStepHeader>(wizard, QStringLiteral("lensWizardHeader"));
    // The empty editor shows its placeholder.
    QVERIFY(editor->showsPlaceholder());
    editor->setFocus();
    // One space hides the placeholder but is nothing to analyse; a line break is.
    QTest::keyClick(editor, Qt::Key_Space);
    QVERIFY(!editor->showsPlaceholder());
    QVERIFY(!analyze->isEnabled());
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(analyze->isEnabled());

    auto *toggle = find<PanelHeaderButton>(wizard, QStringLiteral("lensWizardFieldsToggle"));
    auto *fields = find<QWidget>(wizard, QStringLiteral("lensWizardFields"));
    // The fields panel starts open; its toggle closes it and stays visible itself.
    QVERIFY(fields->isVisible() && toggle->isOpen());
    QVERIFY(click(wizard, QStringLiteral("lensWizardFieldsToggle")));
    QVERIFY(!fields->isVisible());
    QVERIFY(toggle->isVisible() && !toggle->isOpen());

    // The panel stays closed across a review and back; while analysing the
    // second marker is the current one.
    QVERIFY(click(wizard, QStringLiteral("lensWizardAnalyze")));
    QCOMPARE(header->position(), 1);
    QVERIFY(finishAnalysis(wizard));
    QVERIFY(click(wizard, QStringLiteral("lensWizardRevise")));
    // Revise goes back to the first marker and the description step.
    QCOMPARE(header->position(), 0);
    QVERIFY(!fields->isVisible());
    // The description comes back as the space and line break typed.
    QCOMPARE(editor->toPlainText(), QStringLiteral(" \n"));
}

void TestCreateLensWizard::ctrlWClosesTheWizard()
{
    QPointer<CreateLensWizard> wizard = openFromTile();
    QVERIFY(wizard);
    // Sends Ctrl+W to the focused widget, or to the wizard if nothing has the focus.
    QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : wizard.data(),
                       QKeySequence(Qt::CTRL | Qt::Key_W));
    QTRY_VERIFY(wizard.isNull());
}

void TestCreateLensWizard::createTileToRunningLensPage()
{
    ScriptedModelServer server;
    QVERIFY(m_bed->useLocalModel(server));
    // The store holds two pieces before the lens is made.
    m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Linen shirt")));
    m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Wool trousers"), GarmentCategory::Bottoms));
    GenLensAnalysis answer;
    answer.criteria = {QStringLiteral("Pair pieces by fabric")};
    answer.kind = QStringLiteral("outfit");
    answer.suggestedName = QStringLiteral("Fabric first");
    answer.tagline = QStringLiteral("Linen with wool");
    server.queueStream(
        SseScript().content(QString::fromUtf8(QJsonDocument(answer.generatedContent()).toJson())).done());
    // The new lens's first run waits on the model long enough to be seen running.
    server.queueStream(SseScript().pause(5000).content(QStringLiteral("{}")).done());

    ContentView *content = m_bed->content();
    QPointer<CreateLensWizard> wizard = openFromTile();
    QVERIFY(wizard);
    auto *editor = find<PromptEditor>(wizard, QStringLiteral("lensWizardPrompt"));
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("linen with wool"));
    QVERIFY(click(wizard, QStringLiteral("lensWizardAnalyze")));
    QVERIFY(finishAnalysis(wizard));
    QVERIFY(click(wizard, QStringLiteral("lensWizardLooksGood")));
    QVERIFY(click(wizard, QStringLiteral("lensWizardSave")));
    QVERIFY(click(wizard, QStringLiteral("lensWizardTryIt")));
    QTRY_VERIFY(wizard.isNull());

    // After Try it the current page is the intro for the saved lens, and it shows as running while
    // the second, paused stream is still outstanding.
    auto *page = qobject_cast<LensIntroView *>(content->currentPage());
    QVERIFY(page);
    QCOMPARE(page->lens().name, QStringLiteral("Fabric first"));
    QCOMPARE(page->lens(), m_bed->store().customLenses().first()->lens());
    QTRY_VERIFY(page->isRunning());
}

namespace {
// The control with the keyboard focus, or null.
QWidget *focused()
{
    return QApplication::focusWidget();
}

// Whether the focus is on the sheet or one of its controls.
bool focusInside(const QWidget *sheet)
{
    QWidget *f = focused();
    return f && (f == sheet || sheet->isAncestorOf(f));
}

// Types as a user does: each key to whatever has the focus.
void type(const QString &text)
{
    // Each character goes as a Latin-1 char key to whatever has the focus at that moment.
    for (const QChar c : text)
        QTest::keyClick(focused(), c.toLatin1());
}

// Sends the key to whatever has the focus when it is called, so focus changes between presses are
// followed.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focused(), key, modifiers);
}
} // namespace

void TestCreateLensWizard::keyboardAloneFromCreateToTryIt()
{
    // The whole window, so the sidebar and the lens tiles stand behind the sheet.
    QVERIFY(m_bed->openWindow());
    ContentView *content = m_bed->content();
    content->setSection(AppSection::Lenses);
    auto *create = m_bed->find<QAbstractButton>(QStringLiteral("createLensButton"));
    QVERIFY(create);
    // Space on the focused create button opens the wizard as the host's sheet.
    create->setFocus(Qt::TabFocusReason);
    QCOMPARE(focused(), create);
    press(Qt::Key_Space);
    QPointer<CreateLensWizard> wizard = qobject_cast<CreateLensWizard *>(content->host().sheet());
    QVERIFY(wizard);
    auto *editor = find<PromptEditor>(wizard, QStringLiteral("lensWizardPrompt"));

    // Typing at once lands in the description.
    QCOMPARE(focused(), editor);
    type(QStringLiteral("winter layers"));
    QCOMPARE(wizard->state().prompt, QStringLiteral("winter layers"));

    // Tab and Shift+Tab go round the sheet only, however far.
    for (int i = 0; i < 40; ++i) {
        press(Qt::Key_Tab);
        QVERIFY2(focusInside(wizard), qPrintable(QString::number(i)));
    }
    for (int i = 0; i < 40; ++i) {
        press(Qt::Key_Backtab);
        QVERIFY(focusInside(wizard));
    }
    // The focus goes back into the editor after the tab walk.
    editor->setFocus(Qt::TabFocusReason);

    press(Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(wizard->state().step, WizardStep::Analyzing);
    // Ctrl+Return starts the analysis, and the focus stays on the sheet.
    QVERIFY(focusInside(wizard));
    // Return waits for the reading; nothing behind the sheet takes it.
    press(Qt::Key_Return);
    QCOMPARE(wizard->state().step, WizardStep::Analyzing);
    // Return during reading neither leaves Analyzing nor changes the section behind the sheet.
    QCOMPARE(content->section(), std::optional<AppSection>(AppSection::Lenses));
    QVERIFY(finishAnalysis(wizard));

    auto *looksGood = find<QAbstractButton>(wizard, QStringLiteral("lensWizardLooksGood"));
    // When the reading ends the focus lands on Looks good.
    QCOMPARE(focused(), looksGood);
    // Escape goes back to the description, with the focus in it.
    press(Qt::Key_Escape);
    QCOMPARE(wizard->state().step, WizardStep::Describe);
    QCOMPARE(focused(), editor);
    press(Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(finishAnalysis(wizard));
    QCOMPARE(focused(), looksGood);
    // Tab comes round to "Looks good" again and never leaves the sheet.
    bool cameRound = false;
    // Up to 16 Tabs to come back round to Looks good.
    for (int i = 0; i < 16 && !cameRound; ++i) {
        press(Qt::Key_Tab);
        QVERIFY(focusInside(wizard));
        cameRound = focused() == looksGood;
    }
    QVERIFY(cameRound);
    // Space on what stood behind the sheet never reaches it.
    Sidebar *sidebar = content->sidebar();
    for (int i = 0; i < 16; ++i) {
        press(Qt::Key_Tab);
        QVERIFY(!sidebar->isAncestorOf(focused()));
    }
    // The focus goes back to Looks good after the walks.
    looksGood->setFocus(Qt::TabFocusReason);

    press(Qt::Key_Return);
    QCOMPARE(wizard->state().step, WizardStep::Name);
    auto *name = find<TWLineEdit>(wizard, QStringLiteral("lensWizardNameField"));
    // Looks good moves to Name with the focus in the name field; selectAll lets the typing replace
    // the suggestion.
    QCOMPARE(focused(), name);
    name->selectAll();
    type(QStringLiteral("Cold days"));
    press(Qt::Key_Return);
    QCOMPARE(wizard->state().step, WizardStep::Done);
    // Return in the name saves and moves the focus to Try it, so one more Return opens the lens.
    QCOMPARE(focused(), find<QAbstractButton>(wizard, QStringLiteral("lensWizardTryIt")));
    QCOMPARE(m_bed->store().customLenses().size(), 1);

    press(Qt::Key_Return);
    QTRY_VERIFY(wizard.isNull());
    QCOMPARE(content->host().navigator()->path().size(), 1);
    QCOMPARE(content->host().navigator()->path().last(),
             Route::lensIntro(m_bed->store().customLenses().first()->lens(), true));
}

void TestCreateLensWizard::sheetKeepsOneSizeOnEveryStep_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("sheet");
    // A tall window shows the sheet at 620 by 700.
    QTest::newRow("room for the whole sheet") << QSize(1280, 800) << QSize(620, 700);
    // A 640-high window cuts the sheet's height to 640 minus SheetLayer::margin above and below;
    // the width stays 620.
    QTest::newRow("a short window cuts it") << QSize(1000, 640) << QSize(620, 640 - 2 * SheetLayer::margin);
}

void TestCreateLensWizard::sheetKeepsOneSizeOnEveryStep()
{
    QFETCH(QSize, window);
    QFETCH(QSize, sheet);
    QVERIFY(m_bed->openContent(window));
    QPointer<CreateLensWizard> wizard = open();
    QVERIFY(wizard);
    // Where the step's main button ends, in the sheet.
    const auto mainButtonBottom = [&](const QString &objectName) {
        auto *button = find<QWidget>(wizard, objectName);
        return button->mapTo(wizard, QPoint(0, button->height())).y();
    };
    // Nothing is wider than the sheet: no text pushes a control out of sight.
    const auto fitsAcross = [&] {
        for (QWidget *w : wizard->findChildren<QWidget *>()) {
            // Hidden widgets and scroll areas are left out of the check.
            if (!w->isVisibleTo(wizard) || qobject_cast<QScrollArea *>(w))
                continue;
            const QRect r(w->mapTo(wizard, QPoint(0, 0)), w->size());
            // A widget fails only when its last pixel column reaches width + 1: for a 620-wide
            // sheet a right() of 620 still passes.
            if (r.right() >= wizard->width() + 1) {
                qWarning("%s reaches %d", qPrintable(w->objectName()), r.right());
                return false;
            }
        }
        return true;
    };

    QCOMPARE(wizard->size(), sheet);
    // The describe step's Analyze bottom is the mark; the main button of every later step must end
    // at the same height.
    const int footerBottom = mainButtonBottom(QStringLiteral("lensWizardAnalyze"));
    QVERIFY(footerBottom <= sheet.height());
    auto *editor = find<PromptEditor>(wizard, QStringLiteral("lensWizardPrompt"));
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("winter layers"));

    QVERIFY(click(wizard, QStringLiteral("lensWizardAnalyze")));
    // Streamed thought as wide as a line may get.
    wizard->consultingView()->setThought(QString(140, u'x') + u'\n' + QString(60, u'y'), false);
    QCoreApplication::processEvents();
    QCOMPARE(wizard->size(), sheet);
    QVERIFY(fitsAcross());
    QVERIFY(finishAnalysis(wizard));
    QCoreApplication::processEvents();
    QCOMPARE(wizard->size(), sheet);
    QCOMPARE(mainButtonBottom(QStringLiteral("lensWizardLooksGood")), footerBottom);

    QVERIFY(click(wizard, QStringLiteral("lensWizardLooksGood")));
    auto *name = find<TWLineEdit>(wizard, QStringLiteral("lensWizardNameField"));
    name->selectAll();
    // A 72-character name of wide letters checks the name step and the done title for width.
    const QString longName = QString(72, u'W');
    QTest::keyClicks(name, longName);
    QCoreApplication::processEvents();
    QCOMPARE(wizard->size(), sheet);
    QCOMPARE(mainButtonBottom(QStringLiteral("lensWizardSave")), footerBottom);
    QVERIFY(fitsAcross());

    QVERIFY(click(wizard, QStringLiteral("lensWizardSave")));
    QCoreApplication::processEvents();
    QCOMPARE(wizard->size(), sheet);
    QCOMPARE(find<TextBlock>(wizard, QStringLiteral("lensWizardDoneTitle"))->text(),
             longName + QStringLiteral(" is ready"));
    // On Done the main button is Back to lenses, ending at the same height.
    QCOMPARE(mainButtonBottom(QStringLiteral("lensWizardBackToLenses")), footerBottom);
    QVERIFY(fitsAcross());
}

void TestCreateLensWizard::returnOnAColourOrIconChoosesIt_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("a colour") << QStringLiteral("lensWizardTone_denim");
    QTest::newRow("an icon") << QStringLiteral("lensWizardIcon_leaf");
}

void TestCreateLensWizard::returnOnAColourOrIconChoosesIt()
{
    QFETCH(QString, control);
    QPointer<CreateLensWizard> wizard = open();
    QVERIFY(wizard);
    QVERIFY(click(wizard, QStringLiteral("lensWizardExample0")));
    QVERIFY(click(wizard, QStringLiteral("lensWizardAnalyze")));
    QVERIFY(finishAnalysis(wizard));
    QVERIFY(click(wizard, QStringLiteral("lensWizardLooksGood")));
    auto *nameField = find<TWLineEdit>(wizard, QStringLiteral("lensWizardNameField"));
    nameField->selectAll();
    QTest::keyClicks(nameField, QStringLiteral("Cold days"));
    // Honey chosen by Space, then the keyboard moved on to the control.
    auto *honey = find<QAbstractButton>(wizard, QStringLiteral("lensWizardTone_honey"));
    honey->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    QCOMPARE(wizard->state().tone, Tone::Honey);
    auto *target = find<QAbstractButton>(wizard, control);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(focused(), target);

    // Return is the choice's own action, as Space is: it is chosen, and the
    // lens is not saved until Save or Return in the name.
    press(Qt::Key_Return);
    QCOMPARE(wizard->state().step, WizardStep::Name);
    QVERIFY(target->isChecked());
    // Only a colour target changes the tone, to denim; an icon target leaves honey.
    QCOMPARE(wizard->state().tone, control.contains(QLatin1String("Tone")) ? Tone::Denim : Tone::Honey);
    // Return on a choice doesn't save: the store is still empty.
    QVERIFY(m_bed->store().customLenses().isEmpty());
}

void TestCreateLensWizard::colourAndIconChoicesAreHeardInPlainWords_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    // The group a choice is heard in, and the label heard for that group
    // (empty for a group itself).
    QTest::addColumn<QString>("group");
    // Roles are held as ints so they fit an int data column.
    const int radio = QAccessible::RadioButton;
    const int grouping = QAccessible::Grouping;
    // Group rows carry an empty group, which sends the test to the label-relation check instead.
    QTest::newRow("colours") << "lensWizardTones" << grouping << "Colour" << QString();
    QTest::newRow("icons") << "lensWizardIcons" << grouping << "Icon" << QString();
    QTest::newRow("denim") << "lensWizardTone_denim" << radio << "Denim"
                           << "Colour";
    QTest::newRow("sage") << "lensWizardTone_sage" << radio << "Sage"
                          << "Colour";
    // Object names carry raw icon names, and the names heard differ: camera.macro is heard as
    // Flower, mountain.2 as Mountains.
    QTest::newRow("cup and saucer") << "lensWizardIcon_cup.and.saucer" << radio << "Cup and saucer"
                                    << "Icon";
    QTest::newRow("mountains") << "lensWizardIcon_mountain.2" << radio << "Mountains"
                               << "Icon";
    QTest::newRow("flower") << "lensWizardIcon_camera.macro" << radio << "Flower"
                            << "Icon";
    QTest::newRow("moon and stars") << "lensWizardIcon_moon.stars" << radio << "Moon and stars"
                                    << "Icon";
    QTest::newRow("sparkles") << "lensWizardIcon_sparkles" << radio << "Sparkles"
                              << "Icon";
}

void TestCreateLensWizard::colourAndIconChoicesAreHeardInPlainWords()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, group);
    QPointer<CreateLensWizard> wizard = open();
    QVERIFY(wizard);
    QVERIFY(click(wizard, QStringLiteral("lensWizardExample0")));
    QVERIFY(click(wizard, QStringLiteral("lensWizardAnalyze")));
    QVERIFY(finishAnalysis(wizard));
    QVERIFY(click(wizard, QStringLiteral("lensWizardLooksGood")));
    auto *target = find(wizard, control);
    QVERIFY(target);
    QVERIFY(target->isVisible());

    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(target);
    QVERIFY(heard);
    QCOMPARE(int(heard->role()), role);
    QCOMPARE(heard->text(QAccessible::Name), name);
    if (group.isEmpty()) {
        // A group is labelled by the label shown above it, which names it back.
        const auto labels = heard->relations(QAccessible::Label);
        // Exactly one label, and that label's Labelled relation points back at the group itself.
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), name);
        const auto labelled = labels.first().first->relations(QAccessible::Labelled);
        QCOMPARE(labelled.size(), 1);
        QCOMPARE(labelled.first().first, heard);
        return;
    }
    // A choice's accessible parent is its group, heard by the group's name.
    QAccessibleInterface *around = heard->parent();
    QVERIFY(around);
    QCOMPARE(int(around->role()), int(QAccessible::Grouping));
    QCOMPARE(around->text(QAccessible::Name), group);
    // The tooltip shows the same name that is heard.
    QCOMPARE(testsupport::shownToolTip(target->toolTip()), name);
    // The tip shows the name to the eye; heard, it would only say it twice.
    QCOMPARE(heard->text(QAccessible::Description), QString());
}

void TestCreateLensWizard::titleStaysCentredOnEveryStep()
{
    QPointer<CreateLensWizard> wizard = open();
    QVERIFY(wizard);
    auto *title = find<QWidget>(wizard, QStringLiteral("lensWizardTitle"));
    auto *back = find<GlassButton>(wizard, QStringLiteral("lensWizardBack"));
    // The sheet's horizontal middle in its own coordinates; the title's centre may differ from it
    // by at most 1 pixel.
    const int middle = wizard->width() / 2;
    // Once the toolbar is laid out for the step's button, the title's middle
    // is the sheet's.
    const auto centredBeside = [&](const QString &label) {
        if (back->label() != label) {
            qInfo("the toolbar button reads %s", qPrintable(back->label()));
            return false;
        }
        // Waits until the back button is as wide as its size hint, the sign that the toolbar was
        // laid out for the new label.
        if (!QTest::qWaitFor([&] { return back->width() == back->sizeHint().width(); })) {
            qInfo("the toolbar was never laid out for %s", qPrintable(label));
            return false;
        }
        QCoreApplication::processEvents();
        const int centre = title->mapTo(wizard, title->rect().center()).x();
        if (qAbs(centre - middle) > 1) {
            qInfo("beside %s the title's middle is at %d, the sheet's at %d", qPrintable(label), centre,
                  middle);
            return false;
        }
        return true;
    };
    // Cancel on describe and while analysing, Back on review and name, Close on done.
    QVERIFY(centredBeside(QStringLiteral("Cancel")));
    QVERIFY(click(wizard, QStringLiteral("lensWizardExample0")));
    QVERIFY(click(wizard, QStringLiteral("lensWizardAnalyze")));
    QVERIFY(centredBeside(QStringLiteral("Cancel")));
    QVERIFY(finishAnalysis(wizard));
    QVERIFY(centredBeside(QStringLiteral("Back")));
    QVERIFY(click(wizard, QStringLiteral("lensWizardLooksGood")));
    QVERIFY(centredBeside(QStringLiteral("Back")));
    QVERIFY(click(wizard, QStringLiteral("lensWizardSave")));
    QVERIFY(centredBeside(QStringLiteral("Close")));
}

QTEST_MAIN(TestCreateLensWizard)
void TestCreateLensWizard::stepsHaveNoOpaquePartThatLetsThePageShowThrough()
{
    // A step fades in through a graphics effect. A part of it that counts as
    // opaque (one that fills its own background) is left out of the sheet's
    // painting, and while the effect draws it faint the page under the sheet
    // showed through it for a frame.
    CreateLensWizard *wizard = open();
    QVERIFY(wizard);
    auto *stack = wizard->findChild<QStackedWidget *>(QStringLiteral("lensWizardSteps"));
    QVERIFY(stack);
    // Every page of the step stack is checked, shown or not, and every widget inside it.
    for (int i = 0; i < stack->count(); ++i) {
        QWidget *page = stack->widget(i);
        for (QWidget *part : page->findChildren<QWidget *>()) {
            // A part counts as opaque if it sets WA_OpaquePaintEvent or fills its background with
            // a fully opaque brush.
            const bool opaque =
                part->testAttribute(Qt::WA_OpaquePaintEvent) ||
                (part->autoFillBackground() && part->palette().brush(part->backgroundRole()).isOpaque());
            QVERIFY2(!opaque, qPrintable(QStringLiteral("%1: %2 (%3)")
                                             .arg(page->objectName(), part->objectName(),
                                                  QString::fromLatin1(part->metaObject()->className()))));
        }
    }
}

#include "tst_createlenswizard.moc"
