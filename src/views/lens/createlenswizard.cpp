/*
 * A sheet that steps through making a lens: describe, analyse, review, name, done. m_state holds
 * the current step and the data. Each handler asks it to move on, then showStep syncs the header,
 * toolbar button and stacked page to m_state.step, fades the new page in and moves focus to that
 * step's opening control. Analysis runs as a LensAnalysisJob, and only the current job's result is
 * taken; the stylist's live thoughts feed the analysing panel meanwhile. finish closes the sheet
 * once and reports a saved lens through completed.
 */
#include "views/lens/createlenswizard.h"

#include "model/customlens.h"
#include "model/lenschanges.h"
#include "model/storecontext.h"
#include "stylist/stylistservice.h"
#include "views/lens/describestep.h"
#include "views/lens/donestep.h"
#include "views/lens/lensanalysisjob.h"
#include "views/lens/namestep.h"
#include "views/lens/prompteditor.h"
#include "views/lens/reviewstep.h"
#include "views/lens/wizardstepheader.h"
#include "views/shared/consultingview.h"
#include "views/shared/glassbutton.h"
#include "views/shared/slidefadeeffect.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/thoughtlines.h"
#include "views/shared/twlineedit.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int barAcross = Theme::Space::l;
constexpr int barUpDown = Theme::Space::sPlus;
// How far a step rises as it fades in.
constexpr qreal stepRise = 8;

// The lines are built once and shared by every analysis panel.
const QStringList &analysingSteps()
{
    static const QStringList steps = {QStringLiteral("Reading your request…"),
                                      QStringLiteral("Checking it against the data the app holds…"),
                                      QStringLiteral("Listing what the lens can do…")};
    return steps;
}
} // namespace

CreateLensWizard::CreateLensWizard(PageHost &host, QWidget *parent) : Sheet(parent), m_host(host)
{
    setObjectName(QStringLiteral("lensWizard"));
    setWindowTitle(QStringLiteral("New lens"));
    setAccessibleName(QStringLiteral("New lens"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The toolbar: the way back or out, and the sheet's title.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("lensWizardToolbar"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(barAcross, barUpDown, barAcross, barUpDown);
    m_toolbarButton = new GlassButton(QStringLiteral("Cancel"), bar);
    m_toolbarButton->setObjectName(QStringLiteral("lensWizardBack"));
    connect(m_toolbarButton, &QAbstractButton::clicked, this, &CreateLensWizard::toolbarAction);
    auto *title = new TextBlock(QStringLiteral("New lens"), Theme::font(Theme::Text::body, QFont::DemiBold),
                                Theme::text(), bar);
    title->setObjectName(QStringLiteral("lensWizardTitle"));
    title->setSingleLine(true);
    title->setAlignment(Qt::AlignHCenter);
    // The title sits in the middle: a spacer as wide as the button balances
    // it, and follows the button's label from step to step.
    m_toolbarBalance = new QWidget(bar);
    barRow->addWidget(m_toolbarButton);
    barRow->addWidget(title, 1, Qt::AlignVCenter);
    barRow->addWidget(m_toolbarBalance);
    outer->addWidget(bar);

    m_header = new WizardStepHeader(this);
    outer->addWidget(m_header);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("lensWizardSteps"));
    // Each step page is handed m_state and shows what it holds when its sync is called.
    m_describe = new DescribeStep(m_state, m_stack);
    m_analyzing = new QWidget(m_stack);
    m_analyzing->setObjectName(QStringLiteral("lensWizardAnalyzing"));
    auto *analyzingLayout = new QVBoxLayout(m_analyzing);
    analyzingLayout->setContentsMargins(0, 0, 0, 0);
    m_review = new ReviewStep(m_state, m_stack);
    m_name = new NameStep(m_state, m_stack);
    m_done = new DoneStep(m_state, m_stack);
    // showStep switches pages by widget, so the order added here only fixes their indices.
    for (QWidget *page : {static_cast<QWidget *>(m_describe), m_analyzing, static_cast<QWidget *>(m_review),
                          static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_done)})
        m_stack->addWidget(page);
    outer->addWidget(m_stack, 1);

    connect(m_describe, &DescribeStep::analyzeRequested, this, &CreateLensWizard::analyze);
    connect(m_review, &ReviewStep::reviseRequested, this, &CreateLensWizard::revise);
    connect(m_review, &ReviewStep::looksGoodRequested, this, &CreateLensWizard::looksGood);
    connect(m_name, &NameStep::saveRequested, this, &CreateLensWizard::saveLens);
    connect(m_done, &DoneStep::finishRequested, this, &CreateLensWizard::finish);

    // Without a stylist no live-thought updates arrive, and refreshThought also checks for one.
    if (StylistService *stylist = m_host.stylist()) {
        connect(stylist, &StylistService::liveThoughtChanged, this, &CreateLensWizard::refreshThought);
        connect(stylist, &StylistService::liveIsReasoningChanged, this, &CreateLensWizard::refreshThought);
    }

    m_stepMotion.setStartValue(0.0);
    m_stepMotion.setEndValue(1.0);
    // On each tick the entering page's effect runs from fully clear and stepRise below to opaque
    // and in place. For example, at t = 0.5 the opacity is 0.5 and the offset is 4.
    connect(&m_stepMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (!m_enteringPage)
            return;
        if (auto *fade = dynamic_cast<SlideFadeEffect *>(m_enteringPage->graphicsEffect())) {
            const qreal t = value.toReal();
            fade->setOpacity(t);
            fade->setOffset(QPointF(0, stepRise * (1 - t)));
        }
    });
    // Once the animation ends, the effect is removed so the page paints normally.
    connect(&m_stepMotion, &QVariantAnimation::finished, this, [this] {
        if (m_enteringPage)
            m_enteringPage->setGraphicsEffect(nullptr);
    });

    showStep();
}

CreateLensWizard::~CreateLensWizard() = default;

LensAnalysisJob *CreateLensWizard::analysisJob() const
{
    return m_job;
}

void CreateLensWizard::animateIn(QWidget *page)
{
    // An unfinished fade is stopped and its page's effect dropped, so only one page ever carries
    // the effect.
    m_stepMotion.stop();
    if (m_enteringPage)
        m_enteringPage->setGraphicsEffect(nullptr);
    m_enteringPage = nullptr;
    // With reduced motion, or while the sheet is not yet shown, the page simply appears without an
    // effect.
    if (Theme::reducedMotion() || !isVisible())
        return;
    auto *fade = new SlideFadeEffect(page);
    fade->setOpacity(0);
    // The page takes ownership of the effect; setGraphicsEffect(nullptr) later deletes it.
    page->setGraphicsEffect(fade);
    m_enteringPage = page;
    const Theme::Motion motion = Theme::motion();
    m_stepMotion.setDuration(motion.durationMs);
    m_stepMotion.setEasingCurve(QEasingCurve::OutCubic);
    m_stepMotion.start();
}

void CreateLensWizard::analyze()
{
    // If the state refuses to start, nothing here changes.
    if (!m_state.beginAnalysis())
        return;
    // A fresh panel for each analysis, so its steps start at the first.
    delete m_consulting;
    StylistService *stylist = m_host.stylist();
    m_consulting = new ConsultingView(QStringLiteral("Analyzing"), analysingSteps(), Tone::Sage,
                                      QStringLiteral("wand.and.stars"), QString(), false, {}, m_analyzing);
    m_consulting->setObjectName(QStringLiteral("lensWizardConsulting"));
    m_analyzing->layout()->addWidget(m_consulting);

    // m_job is replaced, so a result from any earlier job fails the job != m_job check and is
    // dropped.
    m_job = LensAnalysisJob::start(stylist, m_state.prompt);
    LensAnalysisJob *job = m_job;
    connect(job, &LensAnalysisJob::finished, this, [this, job](const LensAnalysis &reading) {
        if (job != m_job)
            return;
        m_job = nullptr;
        // The step changes only if the state accepts the reading.
        if (m_state.finishAnalysis(reading))
            showStep();
    });
    // This shows the analysing page while the job runs.
    showStep();
}

void CreateLensWizard::revise()
{
    m_state.revise();
    showStep();
}

void CreateLensWizard::looksGood()
{
    m_state.looksGood();
    showStep();
}

void CreateLensWizard::saveLens()
{
    // Return or a button could reach this off the Name step or before the fields allow saving;
    // both cases are ignored.
    if (m_state.step != WizardStep::Name || !m_state.canSave())
        return;
    const NewLensFields f = m_state.newLensFields();
    auto record = std::make_shared<CustomLens>(f.name, f.tagline, f.prompt, f.tone, f.icon, f.kind);
    StoreContext *store = m_host.store();
    // Nothing half-saved stays behind: a second try makes one lens, not two.
    if (!store || !lenschanges::saveNewLens(*store, record)) {
        // On failure the step stays on Name with the failure shown, so the user can try again.
        m_name->showSaveFailure(true);
        return;
    }
    m_name->showSaveFailure(false);
    // The saved lens is recorded before showStep, so the next step shows it.
    m_state.markSaved(record->lens());
    showStep();
}

void CreateLensWizard::finish(bool open)
{
    // m_finished makes finish run once. A later reject, for example from closing the window, emits
    // nothing more.
    if (m_finished)
        return;
    m_finished = true;
    if (m_state.saved) {
        const Lens lens = *m_state.saved;
        // completed is emitted before the sheet closes, while m_state.saved still holds the lens.
        Q_EMIT completed(lens, open);
        // The sheet goes first, so the page behind takes the keys again and
        // the lens page pushed over it takes the focus.
        QPointer<Navigator> navigator = m_host.navigator();
        Sheet::accept();
        if (open && navigator)
            navigator->push(Route::lensIntro(lens, /*autoRun*/ true));
        return;
    }
    // With nothing saved the sheet is rejected and completed is never emitted.
    Sheet::reject();
}

void CreateLensWizard::toolbarAction()
{
    // Stay keeps the sheet open and re-syncs it; Close and Finish both end through finish(false).
    switch (m_state.toolbarAction()) {
    case LensWizardState::Exit::Stay:
        showStep();
        return;
    case LensWizardState::Exit::Close:
        finish(false);
        return;
    case LensWizardState::Exit::Finish:
        finish(false);
        return;
    }
}

void CreateLensWizard::reject()
{
    // Closed from outside (Ctrl+W, the window's close): after a save the
    // lens is still reported, not to be opened.
    finish(false);
}

void CreateLensWizard::defaultAction()
{
    switch (m_state.step) {
    case WizardStep::Describe:
        analyze();
        return;
    // While analysing, the default action does nothing until the job's result arrives.
    case WizardStep::Analyzing:
        return;
    case WizardStep::Review:
        looksGood();
        return;
    case WizardStep::Name:
        saveLens();
        return;
    case WizardStep::Done:
        finish(true);
        return;
    }
}

void CreateLensWizard::refreshThought()
{
    StylistService *stylist = m_host.stylist();
    // Both the panel and the stylist may be absent. The panel exists only after the first analyze
    // call.
    if (m_consulting && stylist)
        m_consulting->setThought(stylist->liveThought(), stylist->liveIsReasoning(),
                                 stylist->liveThoughtStart());
}

void CreateLensWizard::showStep()
{
    m_header->setVisible(m_state.showsHeader());
    m_header->setPosition(LensWizardState::headerPosition(m_state.step));
    m_toolbarButton->setLabel(m_state.toolbarLabel());
    // Each label can change the button's width, so the balancing spacer is resized to match every
    // time.
    m_toolbarBalance->setFixedWidth(m_toolbarButton->sizeHint().width());
    QWidget *const before = m_stack->currentWidget();
    switch (m_state.step) {
    case WizardStep::Describe:
        m_describe->sync();
        m_stack->setCurrentWidget(m_describe);
        break;
    case WizardStep::Analyzing:
        m_stack->setCurrentWidget(m_analyzing);
        break;
    case WizardStep::Review:
        m_review->sync();
        m_stack->setCurrentWidget(m_review);
        break;
    case WizardStep::Name:
        m_name->sync();
        m_stack->setCurrentWidget(m_name);
        break;
    case WizardStep::Done:
        m_done->sync();
        m_stack->setCurrentWidget(m_done);
        break;
    }
    // The fade runs only when the page actually changes; re-syncing the same step does not re-fade
    // it.
    if (m_stack->currentWidget() != before)
        animateIn(m_stack->currentWidget());
    // The control that had the focus may have gone with the old step: the
    // new step's first control takes it, so keys never fall out of the sheet.
    focusrule::openOn(openingControl(), Qt::OtherFocusReason);
}

QWidget *CreateLensWizard::openingControl() const
{
    switch (m_state.step) {
    case WizardStep::Describe:
        // The focus target on each step is that step's main control.
        return m_describe->editor();
    case WizardStep::Review:
        return m_review->looksGoodButton();
    case WizardStep::Name:
        return m_name->nameField();
    case WizardStep::Done:
        return m_done->tryItButton();
    case WizardStep::Analyzing:
        break;
    }
    // The sheet itself while analysing: Escape cancels, Return waits.
    return const_cast<CreateLensWizard *>(this);
}
