/*
 * Builds and runs one lens's page: a stacked widget whose first page is a scrolling header and
 * sections above a pinned Run bar, and which holds a ConsultingView in front while a run is going.
 * The run scope (pieces, tags, categories, exclusions) lives in m_scope; each control changes
 * m_scope and then calls sync, which sets every visibility, label, selection and Run's enabled
 * state from it. LensRunController does the runs and reports through stateChanged to syncRunState,
 * which swaps the waiting panel in and out, shows an error and refreshes the last run. Store
 * changes refresh the last run and closet changes rebuild the chips. Widgets are all built before
 * the first sync, which touches them without null checks.
 */
#include "views/lens/lensintroview.h"

#include "model/customlens.h"
#include "model/lenschanges.h"
#include "model/storecontext.h"
#include "stylist/stylistservice.h"
#include "views/lens/lastruncard.h"
#include "views/lens/lensheadercard.h"
#include "views/lens/lensruncontroller.h"
#include "views/lens/piecepickersheet.h"
#include "views/shared/chip.h"
#include "views/shared/consultingview.h"
#include "views/shared/eyebrow.h"
#include "views/shared/fieldlabel.h"
#include "views/shared/filterchip.h"
#include "views/shared/flowlayout.h"
#include "views/shared/focusrule.h"
#include "views/shared/glassbutton.h"
#include "views/shared/hint.h"
#include "views/shared/panel.h"
#include "views/shared/plaintext.h"
#include "views/shared/symbolview.h"
#include "views/shared/taborder.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedalert.h"
#include "views/shared/thoughtlines.h"
#include "views/shared/tonecolours.h"
#include "views/shared/twbutton.h"
#include "views/shared/twlineedit.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int headerMarginX = Theme::Space::xl;
constexpr int headerMarginTop = Theme::Space::m;
constexpr int sectionMaxWidth = 680;
constexpr int sectionMarginX = Theme::Space::xxxl;
constexpr int sectionMarginTop = Theme::Space::xlPlus;
constexpr int sectionMarginBottom = Theme::Space::xxxl;
constexpr int sectionSpacing = Theme::Space::xl;
constexpr int blurbLines = 12;
constexpr int runBarTop = Theme::Space::m;
constexpr int runBarBottom = Theme::Space::lPlus;
constexpr int runBarSpacing = Theme::Space::sPlus;
// A longer "Run …" label ends in an ellipsis (the whole label is its tooltip).
constexpr int runLabelMaxWidth = 420;
constexpr qreal errorPoints = Theme::Text::body.points;

// Returns a box whose column starts with a muted eyebrow and hands that column back through body,
// so the caller adds the section's content under the eyebrow. body must point to a valid pointer.
QWidget *section(const QString &eyebrow, int gap, QWidget *parent, QVBoxLayout **body)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    column->addWidget(new Eyebrow(eyebrow, Theme::textMuted(), box));
    *body = column;
    return box;
}

} // namespace

// The text shown on the page's error line when the store refuses the delete.
QString LensIntroView::deleteFailedText()
{
    return QStringLiteral("This lens couldn't be deleted. Try again.");
}

LensIntroView::LensIntroView(PageHost &host, const Lens &lens, bool autoRun, QWidget *parent)
    : ShellPage(lens.name, parent), m_host(host), m_lens(lens), m_autoRun(autoRun)
{
    setObjectName(QStringLiteral("lensPage"));
    setSubtitle(lens.tagline);
    setFocusPolicy(Qt::ClickFocus);
    // It can hold the focus, so assistive technology hears it by name.
    setAccessibleName(accessibleText(lens.name));
    // The scope needs the closet's pieces before any chip, summary or gate is derived from it.
    m_scope.setPieces(m_host.closetPieces());

    // The controller gets no parent here; the page never deletes it, and the destructor calls
    // release() on it instead.
    m_runs = new LensRunController(host, lens);
    m_runs->setPage(this);
    connect(m_runs, &LensRunController::stateChanged, this, &LensIntroView::syncRunState);

    // Only custom lenses can be deleted, so m_delete stays null for built-in ones and each later
    // use checks it.
    if (lens.isCustom)
        addHeaderControl(buildDeleteButton());

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    // The stack must exist before buildBody, which adds the body as the stack's first page.
    m_stack = new QStackedWidget(this);
    page->addWidget(m_stack);
    buildBody();

    if (StylistService *stylist = m_host.stylist())
        connect(stylist, &StylistService::stateChanged, this, &LensIntroView::sync);
    if (StoreContext *store = m_host.store())
        connect(store, &StoreContext::changed, this, &LensIntroView::syncLastRun);
    // A change to the closet can add or remove tags and categories, so the scope takes the new
    // pieces and the chips are rebuilt before syncing.
    connect(&m_host, &PageHost::piecesChanged, this, [this] {
        m_scope.setPieces(m_host.closetPieces());
        rebuildChips();
        sync();
    });

    // Called last, once every widget these touch exists: rebuildChips ends in sync, and
    // syncRunState sets the error line and ends in syncLastRun and sync.
    rebuildChips();
    syncLastRun();
    syncRunState();
}

GlassButton *LensIntroView::buildDeleteButton()
{
    m_delete = new GlassButton(QStringLiteral("Delete lens"), this);
    m_delete->setObjectName(QStringLiteral("deleteLensButton"));
    m_delete->setSymbol(QStringLiteral("trash"));
    m_delete->setDestructive(true);
    m_delete->setToolTip(QStringLiteral("Delete this lens and its last run"));
    // The click only asks; the lens is deleted in deleteLens once the alert is confirmed.
    connect(m_delete, &QAbstractButton::clicked, this, &LensIntroView::confirmDelete);
    return m_delete;
}

// The stack's first page: the scrolling sections above the Run bar.
void LensIntroView::buildBody()
{
    m_body = new QWidget(m_stack);
    m_body->setObjectName(QStringLiteral("lensPageBody"));
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("lensPageScroll"));
    // The canvas takes the viewport's width and the horizontal bar is off, so text wraps to the
    // page rather than scrolling sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // No stop of its own: it draws no focus, and a control that takes the
    // focus scrolls itself into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    bodyLayout->addWidget(m_scroll);
    m_stack->addWidget(m_body);

    m_scroll->setWidget(buildCanvas());
    // The Run bar goes into the body after the scroll area, outside it, so it stays pinned below
    // whatever scrolls.
    bodyLayout->addWidget(buildRunBar(m_body));
}

// What scrolls: the header card over the column of sections.
QWidget *LensIntroView::buildCanvas()
{
    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(canvas);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader(canvas));

    auto *sectionsRow = new QHBoxLayout;
    sectionsRow->setContentsMargins(sectionMarginX, sectionMarginTop, sectionMarginX, sectionMarginBottom);
    // The sections stretch up to their 680-pixel maximum; past that the trailing stretch takes the
    // rest of the width, so the column stays on the left.
    sectionsRow->addWidget(buildSections(canvas), 1);
    sectionsRow->addStretch(0);
    column->addLayout(sectionsRow);
    // Pushes short content to the top instead of spreading it over a tall viewport.
    column->addStretch(1);
    return canvas;
}

QWidget *LensIntroView::buildSections(QWidget *parent)
{
    auto *sections = new QWidget(parent);
    sections->setObjectName(QStringLiteral("lensSections"));
    sections->setMaximumWidth(sectionMaxWidth);
    auto *rows = new QVBoxLayout(sections);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(sectionSpacing);
    rows->addWidget(buildWhatItDoes(sections));
    rows->addWidget(buildReads(sections));
    rows->addWidget(buildRunsOn(sections));
    // The occasion section exists only for lenses that ask for one; otherwise m_occasion stays
    // null and occasion() returns an empty string.
    if (m_lens.asksForOccasion)
        rows->addWidget(buildOccasion(sections));
    rows->addWidget(buildLastRun(sections));
    return sections;
}

QWidget *LensIntroView::buildWhatItDoes(QWidget *parent)
{
    QVBoxLayout *body = nullptr;
    QWidget *box = section(QStringLiteral("What it does"), 10, parent, &body);
    auto *blurb =
        new TextBlock(m_lens.blurb, Theme::font(Theme::Text::callout), Theme::textSecondary(), parent);
    blurb->setObjectName(QStringLiteral("lensBlurb"));
    blurb->setExtraLineSpacing(4);
    // A lens of your own is described by what was typed in the wizard, of
    // any length: as many lines as the wizard's review shows, the last cut.
    blurb->setMaximumLines(blurbLines);
    body->addWidget(blurb);
    return box;
}

QWidget *LensIntroView::buildReads(QWidget *parent)
{
    QVBoxLayout *body = nullptr;
    QWidget *box = section(QStringLiteral("Reads"), 10, parent, &body);
    auto *reads = new QHBoxLayout;
    reads->setSpacing(Theme::Space::s);
    auto *knows = new Chip(m_lens.knows, std::nullopt, false, parent);
    knows->setObjectName(QStringLiteral("readsKnows"));
    reads->addWidget(knows);
    // Palette lenses show only the knows chip. Other lenses add a model chip that says "Your local
    // model" when the stylist's backend is Local, and "On-device model" for any other backend or
    // when there is no stylist.
    if (m_lens.kind != ResultKind::Palette) {
        const bool local =
            m_host.stylist() && m_host.stylist()->settings().backend() == StylistBackend::Local;
        auto *model = new Chip(local ? QStringLiteral("Your local model") : QStringLiteral("On-device model"),
                               Tone::Sage, false, parent);
        model->setObjectName(QStringLiteral("readsModel"));
        reads->addWidget(model);
    }
    reads->addStretch(1);
    body->addLayout(reads);
    return box;
}

QWidget *LensIntroView::buildOccasion(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *occasion = new QVBoxLayout(box);
    occasion->setContentsMargins(0, 0, 0, 0);
    occasion->setSpacing(Theme::Space::s);
    occasion->addWidget(new FieldLabel(QStringLiteral("The occasion"), std::nullopt, box));
    m_occasion = new TWLineEdit(
        QStringLiteral("e.g. Dinner out, cool evening \u00b7 a day of meetings \u00b7 a long walk"), box);
    m_occasion->setObjectName(QStringLiteral("occasionField"));
    m_occasion->setAccessibleName(QStringLiteral("The occasion"));
    // The occasion is passed to the scope's canRun and blockedReason, so each keystroke re-syncs
    // Run and the reason shown under it.
    connect(m_occasion, &QLineEdit::textChanged, this, &LensIntroView::sync);
    occasion->addWidget(m_occasion);
    occasion->addWidget(
        new Hint(QStringLiteral("The app can't see your calendar or the weather. Describe the "
                                "occasion in a few words. The app adds the current season."),
                 box));
    return box;
}

// The Run bar along the bottom edge; the page scrolls above it. A failed
// run's error and the reason Run is disabled stand right above the
// button, in sight whatever the page's scroll.
QWidget *LensIntroView::buildRunBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("runBar"));
    auto *barColumn = new QVBoxLayout(bar);
    barColumn->setContentsMargins(sectionMarginX, runBarTop, sectionMarginX, runBarBottom);
    barColumn->setSpacing(runBarSpacing);

    auto *statusRow = new QHBoxLayout;
    statusRow->addStretch(0);
    statusRow->addWidget(buildRunStatus(bar), 1);
    statusRow->addStretch(0);
    barColumn->addLayout(statusRow);

    // Made with an empty label; sync and syncLastRun set it from runLabel.
    m_run = new GlassButton(QString(), tone::mark(m_lens.tone), bar);
    m_run->setObjectName(QStringLiteral("runButton"));
    m_run->setSymbol(QStringLiteral("sparkles"));
    m_run->setMaximumLabelWidth(runLabelMaxWidth);
    // canRun is checked again at click time rather than trusting the button's enabled state alone.
    connect(m_run, &QAbstractButton::clicked, this, [this] {
        if (canRun())
            startRun();
    });
    auto *runRow = new QHBoxLayout;
    runRow->addStretch(1);
    runRow->addWidget(m_run);
    runRow->addStretch(1);
    barColumn->addLayout(runRow);
    return bar;
}

// The error panel over the reason Run is disabled.
QWidget *LensIntroView::buildRunStatus(QWidget *parent)
{
    m_runStatus = new QWidget(parent);
    m_runStatus->setObjectName(QStringLiteral("runStatus"));
    // The same maximum width as the sections, so the error and gate line up with the column above.
    m_runStatus->setMaximumWidth(sectionMaxWidth);
    m_runStatus->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *status = new QVBoxLayout(m_runStatus);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(runBarSpacing);
    // The failure line: a peach panel with the text as given.
    m_errorLine = new Panel(Theme::peachWash(), Theme::peachLine(), Theme::Radius::small, m_runStatus);
    m_errorLine->setObjectName(QStringLiteral("runError"));
    auto *errorRow = new QHBoxLayout(m_errorLine);
    errorRow->setContentsMargins(Theme::Space::m, Theme::Space::m, Theme::Space::m, Theme::Space::m);
    errorRow->setSpacing(Theme::Space::sPlus);
    errorRow->addWidget(new SymbolView(QStringLiteral("exclamationmark.circle"), errorPoints,
                                       Theme::peachStrong(), m_errorLine),
                        0, Qt::AlignVCenter);
    // The server's words in full: the line wraps, it is never cut.
    m_errorText =
        new TextBlock(QString(), Theme::font(Theme::Text::body), Theme::textSecondary(), m_errorLine);
    m_errorText->setObjectName(QStringLiteral("runErrorText"));
    m_errorText->setAlert(true);
    errorRow->addWidget(m_errorText, 1, Qt::AlignVCenter);
    status->addWidget(m_errorLine);
    // Empty until sync gives it a reason; it is hidden whenever Run can run.
    m_gate = new Hint(QString(), m_runStatus);
    m_gate->setObjectName(QStringLiteral("gateMessage"));
    m_gate->setAlignment(Qt::AlignHCenter);
    status->addWidget(m_gate);
    return m_runStatus;
}

// The page never deletes the controller; when it goes, it hands the controller back through
// release(), if one is still there.
LensIntroView::~LensIntroView()
{
    if (m_runs)
        m_runs->release();
}

QWidget *LensIntroView::buildHeader(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *margins = new QVBoxLayout(holder);
    margins->setContentsMargins(headerMarginX, headerMarginTop, headerMarginX, 0);
    margins->addWidget(new LensHeaderCard(m_lens, holder));
    return holder;
}

QWidget *LensIntroView::buildRunsOn(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("runsOnPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Space::m);

    auto *head = new QHBoxLayout;
    head->addWidget(new Eyebrow(QStringLiteral("Runs on"), Theme::textMuted(), panel), 0, Qt::AlignBottom);
    head->addStretch(1);
    // Shown only while the scope is narrowed; a click puts the whole closet back.
    m_reset = new GlassButton(QStringLiteral("Reset"), panel);
    m_reset->setObjectName(QStringLiteral("resetScopeButton"));
    m_reset->setSymbol(QStringLiteral("xmark"));
    m_reset->setToolTip(QStringLiteral("Run on the whole closet again"));
    // Its room stays when it hides, so the summary never jumps.
    QSizePolicy keep = m_reset->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_reset->setSizePolicy(keep);
    connect(m_reset, &QAbstractButton::clicked, this, &LensIntroView::resetScope);
    head->addWidget(m_reset);
    column->addLayout(head);

    m_summary = new TextBlock(QString(), Theme::font(Theme::Text::title), Theme::text(), panel);
    m_summary->setObjectName(QStringLiteral("scopeSummary"));
    column->addWidget(m_summary);

    m_tagGroup = new QWidget(panel);
    m_tagGroup->setObjectName(QStringLiteral("tagGroup"));
    auto *tags = new QVBoxLayout(m_tagGroup);
    tags->setContentsMargins(0, 0, 0, 0);
    tags->setSpacing(Theme::Space::s);
    m_tagLabel = new FieldLabel(QStringLiteral("Tags"), std::nullopt, m_tagGroup);
    tags->addWidget(m_tagLabel);
    m_tagBox = new QWidget(m_tagGroup);
    m_tagBox->setObjectName(QStringLiteral("tagChips"));
    // A flow layout with 8-pixel spacing, so tag chips wrap onto further lines instead of widening
    // the page.
    m_tagFlow = new FlowLayout(m_tagBox, 8);
    m_tagFlow->setContentsMargins(0, 0, 0, 0);
    tags->addWidget(m_tagBox);
    column->addWidget(m_tagGroup);

    m_categoryGroup = new QWidget(panel);
    m_categoryGroup->setObjectName(QStringLiteral("categoryGroup"));
    auto *categories = new QVBoxLayout(m_categoryGroup);
    categories->setContentsMargins(0, 0, 0, 0);
    categories->setSpacing(Theme::Space::s);
    categories->addWidget(new FieldLabel(QStringLiteral("Categories"), std::nullopt, m_categoryGroup));
    m_categoryBox = new QWidget(m_categoryGroup);
    m_categoryBox->setObjectName(QStringLiteral("categoryChips"));
    auto *categoryRow = new QHBoxLayout(m_categoryBox);
    categoryRow->setContentsMargins(0, 0, 0, 0);
    categoryRow->setSpacing(Theme::Space::s);
    // The stretch goes in first and each category chip is inserted before it, so the chips stay on
    // the left and the stretch stays last.
    categoryRow->addStretch(1);
    categories->addWidget(m_categoryBox);
    column->addWidget(m_categoryGroup);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(Theme::Space::m);
    m_choose = new GlassButton(QStringLiteral("Choose pieces\u2026"), panel);
    m_choose->setObjectName(QStringLiteral("choosePiecesButton"));
    m_choose->setSymbol(QStringLiteral("hand.point.up.left"));
    connect(m_choose, &QAbstractButton::clicked, this, &LensIntroView::choosePieces);
    footer->addWidget(m_choose, 0, Qt::AlignVCenter);
    m_noMatch = new Hint(QStringLiteral("No piece matches those tags and categories."), panel);
    m_noMatch->setObjectName(QStringLiteral("noMatchHint"));
    footer->addWidget(m_noMatch, 1, Qt::AlignVCenter);
    footer->addStretch(0);
    column->addLayout(footer);
    return panel;
}

QWidget *LensIntroView::buildLastRun(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("lastRunPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Space::sPlus);
    column->addWidget(new Eyebrow(QStringLiteral("Last run"), Theme::textMuted(), panel));
    auto *card = new LastRunCard(m_lens.tone, panel);
    m_lastRunCard = card;
    // Kept so syncLastRun can rewrite the date line without reaching into the card.
    m_lastRunWhen = card->when;
    // The run is looked up again at click time, since the store may have changed since the card
    // was shown; without a result or a navigator, the click does nothing.
    connect(card, &QAbstractButton::clicked, this, [this] {
        const LensRunPtr run = lastRun();
        const std::optional<LensResult> result = run ? run->result() : std::nullopt;
        if (result && m_host.navigator())
            m_host.navigator()->push(Route::result(m_lens, *result));
    });
    column->addWidget(card);
    m_neverRan = new TextBlock(QStringLiteral("You haven't run this lens on your closet yet."),
                               Theme::font(Theme::Text::body), Theme::textMuted(), panel);
    m_neverRan->setObjectName(QStringLiteral("neverRanText"));
    column->addWidget(m_neverRan);
    return panel;
}

void LensIntroView::rebuildChips()
{
    // Tag chips: one per tag, shown or hidden as the list collapses, so a
    // chip the keyboard is on never goes away under it.
    const QStringList tags = m_scope.tagsByFrequency();
    // Only the set of tags is compared, not the order: chips for linen and wool, with the tags now
    // ordered wool, linen, are kept where they are. A tag added or dropped rebuilds them all.
    const bool sameTags =
        tags.size() == m_tagChips.size() &&
        std::all_of(tags.cbegin(), tags.cend(), [this](const QString &t) { return m_tagChips.contains(t); });
    if (!sameTags) {
        // takeAt(0) empties the layout and deletes only its items; the chips themselves, and the
        // old more chip, are deleted later, after the current event returns.
        while (QLayoutItem *item = m_tagFlow->takeAt(0))
            delete item;
        for (FilterChip *chip : std::as_const(m_tagChips))
            chip->deleteLater();
        m_tagChips.clear();
        if (m_moreChip)
            m_moreChip->deleteLater();
        for (const QString &tag : tags) {
            auto *chip = new FilterChip(tag, false, m_tagBox);
            chip->setObjectName(QStringLiteral("tagChip"));
            chip->setAccessibleName(accessibleText(tag));
            connect(chip, &QAbstractButton::clicked, this, [this, tag] { toggleTag(tag); });
            m_tagFlow->addWidget(chip);
            m_tagChips.insert(tag, chip);
        }
        // Made with an empty label; sync sets its label and visibility from the scope.
        m_moreChip = FilterChip::action(QString(), m_tagBox);
        m_moreChip->setObjectName(QStringLiteral("moreTagsChip"));
        connect(m_moreChip, &QAbstractButton::clicked, this, &LensIntroView::toggleShowAllTags);
        m_tagFlow->addWidget(m_moreChip);
    }

    // Category chips: those of the closet, in the fixed order.
    auto *row = static_cast<QHBoxLayout *>(m_categoryBox->layout());
    // The current categories are read back from each chip's "category" property in chip order, and
    // the comparison is order-sensitive: the same categories in a new order also rebuild.
    QList<GarmentCategory> have;
    for (FilterChip *chip : std::as_const(m_categoryChips))
        have.append(static_cast<GarmentCategory>(chip->property("category").toInt()));
    if (have != m_scope.availableCategories()) {
        for (FilterChip *chip : std::as_const(m_categoryChips)) {
            row->removeWidget(chip);
            chip->deleteLater();
        }
        m_categoryChips.clear();
        int at = 0;
        for (GarmentCategory c : m_scope.availableCategories()) {
            auto *chip = new FilterChip(garmentcategory::label(c), false, m_categoryBox);
            chip->setObjectName(QStringLiteral("categoryChip"));
            chip->setAccessibleName(garmentcategory::label(c));
            chip->setProperty("category", static_cast<int>(c));
            connect(chip, &QAbstractButton::clicked, this, [this, c] { toggleCategory(c); });
            // Inserting at a running index keeps the chips in the scope's order, ahead of the
            // trailing stretch.
            row->insertWidget(at++, chip);
            m_categoryChips.append(chip);
        }
    }

    // The keyboard goes down the page as the eye does: Reset, the tags, the
    // more chip, the categories, "Choose pieces…", the occasion, the last
    // run, Run.
    taborder::refollow(this);
    sync();
}

LensRunController *LensIntroView::runs() const
{
    return m_runs;
}

ConsultingView *LensIntroView::waitingPanel() const
{
    return m_waiting;
}

QString LensIntroView::occasion() const
{
    return m_occasion ? m_occasion->text() : QString();
}

bool LensIntroView::isRunning() const
{
    return m_runs && m_runs->isRunning();
}

bool LensIntroView::canRun() const
{
    // Without a stylist, a default ModelState is what the scope judges.
    const ModelState state = m_host.stylist() ? m_host.stylist()->state() : ModelState();
    return !isRunning() && m_scope.canRun(m_lens, state, occasion());
}

LensRunPtr LensIntroView::lastRun() const
{
    // With no store, there is no last run: the card hides and Run keeps its first-time label.
    if (!m_host.store())
        return nullptr;
    return lensscope::lastRun(m_host.store()->lensRuns(), m_lens.id);
}

QString LensIntroView::runLabel() const
{
    // A lens named Layers with no stored run reads "Run Layers"; once a run is in the store it
    // reads "Run again", even if that run has no result.
    return lastRun() ? QStringLiteral("Run again") : QStringLiteral("Run ") + m_lens.name;
}

void LensIntroView::startRun()
{
    if (!m_runs)
        return;
    // A new run clears any page error, such as a failed delete, so the controller's error alone
    // decides the error line.
    m_pageError.reset();
    std::optional<QString> occasion;
    // A lens that does not ask passes no occasion at all rather than an empty string.
    if (m_lens.asksForOccasion)
        occasion = this->occasion();
    // The scope's summary goes with the pieces to the run.
    m_runs->start(m_scope.runPieces(), occasion, m_scope.scopeSummary());
}

void LensIntroView::cancelRun()
{
    if (m_runs)
        m_runs->cancel();
}

// Each scope change is followed by sync, which makes the chips, summary, gate and Run match the
// new scope.
void LensIntroView::toggleTag(const QString &tag)
{
    m_scope.toggleTag(tag);
    sync();
}

void LensIntroView::toggleCategory(GarmentCategory category)
{
    m_scope.toggleCategory(category);
    sync();
}

void LensIntroView::toggleShowAllTags()
{
    m_scope.toggleShowAllTags();
    sync();
}

void LensIntroView::resetScope()
{
    m_scope.reset();
    sync();
}

// Takes the picker's exclusions, which narrow the run without touching the tag and category
// choices.
void LensIntroView::setExcluded(const QSet<QUuid> &excluded)
{
    m_scope.setExcluded(excluded);
    sync();
}

void LensIntroView::choosePieces()
{
    // With nothing in scope, no picker opens; sync disables the button in that case too.
    if (m_scope.scopedPieces().isEmpty())
        return;
    // The sheet gets no parent; the host opens it, and each change of exclusions comes back
    // through excludedChanged to setExcluded.
    auto *sheet = new PiecePickerSheet(m_scope.scopedPieces(), m_scope.excluded(), m_lens.tone, nullptr,
                                       &m_host.thumbnails());
    connect(sheet, &PiecePickerSheet::excludedChanged, this, &LensIntroView::setExcluded);
    m_host.openSheet(sheet);
}

void LensIntroView::confirmDelete()
{
    // Checked again here, since the button is only disabled by sync while a run is going.
    if (!m_lens.isCustom || isRunning())
        return;
    // The shared question: "Keep it" is the default and Escape.
    auto *alert = new ThemedAlert(QStringLiteral("Delete ") + m_lens.name + QStringLiteral("?"), QString(),
                                  QStringLiteral("Delete"));
    alert->setObjectName(QStringLiteral("deleteLensAlert"));
    alert->confirmButton()->setObjectName(QStringLiteral("alertDelete"));
    connect(alert, &ThemedAlert::confirmed, this, &LensIntroView::deleteLens);
    m_host.openSheet(alert);
}

bool LensIntroView::deleteLens()
{
    StoreContext *store = m_host.store();
    if (!store)
        return false;
    // On failure the page stays and shows the error; on success it is popped off the navigator,
    // with no page left to show for the deleted lens.
    if (!lenschanges::deleteLens(*store, m_lens.id)) {
        showPageError(deleteFailedText());
        return false;
    }
    if (Navigator *nav = m_host.navigator())
        nav->pop();
    return true;
}

void LensIntroView::showPageError(const std::optional<QString> &text)
{
    // nullopt clears the page error, letting the controller's error show again.
    m_pageError = text;
    syncRunState();
}

void LensIntroView::sync()
{
    // Reset shows only while the scope is narrowed, and keeps its room when hidden.
    const bool narrowed = m_scope.isNarrowed();
    m_reset->setVisible(narrowed);
    m_summary->setText(m_scope.summaryLine());

    const QStringList visible = m_scope.visibleTags();
    // Chips outside the visible tags are hidden, not removed, and each chip's selection follows
    // the scope's tags whether or not it shows.
    for (auto it = m_tagChips.cbegin(); it != m_tagChips.cend(); ++it) {
        it.value()->setVisible(visible.contains(it.key()));
        it.value()->setSelected(m_scope.scopeTags().contains(it.key()));
    }
    if (m_moreChip) {
        const std::optional<QString> more = m_scope.moreChipLabel();
        m_moreChip->setVisible(more.has_value());
        m_moreChip->setLabel(more.value_or(QString()));
        m_moreChip->setAccessibleName(accessibleText(more.value_or(QString())));
    }
    // With no tags in the closet, the whole tag group hides, label included.
    m_tagGroup->setVisible(!m_scope.tagsByFrequency().isEmpty());
    // One chosen tag gets no hint; two or more, such as linen and summer, get "pieces with all of
    // them".
    m_tagLabel->setHint(m_scope.scopeTags().size() >= 2
                            ? std::optional<QString>(QStringLiteral("pieces with all of them"))
                            : std::nullopt);
    const QList<GarmentCategory> chosen = m_scope.scopeCategories();
    for (FilterChip *chip : std::as_const(m_categoryChips))
        chip->setSelected(chosen.contains(static_cast<GarmentCategory>(chip->property("category").toInt())));
    // A closet with pieces of only one category hides the category group.
    m_categoryGroup->setVisible(m_scope.availableCategories().size() >= 2);

    // When the tags and categories leave no piece, "Choose pieces…" is disabled and the no-match
    // hint shows.
    const bool none = m_scope.scopedPieces().isEmpty();
    m_choose->setEnabled(!none);
    m_noMatch->setVisible(none);

    const ModelState state = m_host.stylist() ? m_host.stylist()->state() : ModelState();
    // A disabled Run always says why, a missing occasion included.
    const std::optional<QString> gate = m_scope.blockedReason(m_lens, state, occasion());
    m_gate->setText(gate.value_or(QString()));
    m_gate->setVisible(gate.has_value());
    m_run->setLabel(runLabel());
    m_run->setEnabled(canRun());
    syncRunStatus();
}

void LensIntroView::syncRunStatus()
{
    // isHidden reads each child's own flag, where isVisible would be false whenever the page
    // itself is not shown, which would hide the status for good.
    m_runStatus->setVisible(!m_errorLine->isHidden() || !m_gate->isHidden());
}

void LensIntroView::syncLastRun()
{
    const LensRunPtr run = lastRun();
    // A run without a result counts as never run here: the card hides and the never-ran text
    // shows.
    const bool opens = run && run->result().has_value();
    m_lastRunCard->setVisible(opens);
    m_neverRan->setVisible(!opens);
    if (opens)
        m_lastRunWhen->setText(QStringLiteral("Run on your closet \u00b7 ") + run->ranAtLabel());
    m_run->setLabel(runLabel());
}

void LensIntroView::syncRunState()
{
    const bool running = isRunning();
    // The panel is built once per run; later stateChanged signals during the same run find
    // m_waiting set and build nothing.
    if (running && !m_waiting) {
        m_waiting = new ConsultingView(
            QStringLiteral("Running ") + m_lens.name,
            {QStringLiteral("Reading your closet\u2026"), QStringLiteral("Choosing pieces\u2026"),
             QStringLiteral("Building the result\u2026")},
            m_lens.tone, m_lens.icon, QString(), false, [this] { cancelRun(); }, m_stack);
        m_waiting->setObjectName(QStringLiteral("lensWaiting"));
        if (StylistService *stylist = m_host.stylist()) {
            // The feed reads the stylist's live thought each time either signal fires, and does
            // nothing once the panel is gone.
            auto feed = [this, stylist] {
                if (m_waiting)
                    m_waiting->setThought(stylist->liveThought(), stylist->liveIsReasoning(),
                                          stylist->liveThoughtStart());
            };
            // The panel is the connections' context object, so they end when it is destroyed.
            connect(stylist, &StylistService::liveThoughtChanged, m_waiting.data(), feed);
            connect(stylist, &StylistService::liveIsReasoningChanged, m_waiting.data(), feed);
        }
        m_stack->addWidget(m_waiting);
        // Run goes with the body it sits in. Shown before the body hides, the
        // panel takes the focus straight from Run; hidden first, Run would
        // pass it on along the window's chain (to the sidebar) on the way.
        if (m_body->isAncestorOf(QApplication::focusWidget())) {
            m_waiting->show();
            if (QWidget *cancel = m_waiting->findChild<QWidget *>(QStringLiteral("consultingCancel")))
                cancel->setFocus(Qt::OtherFocusReason);
        }
        m_stack->setCurrentWidget(m_waiting);
    }
    // A page error such as a failed delete wins over the controller's run error.
    const std::optional<QString> error =
        m_pageError ? m_pageError : (m_runs ? m_runs->error() : std::nullopt);
    m_errorText->setText(error.value_or(QString()));
    m_errorLine->setVisible(error.has_value());
    syncRunStatus();
    // A lens can't be deleted while it is running.
    if (m_delete)
        m_delete->setEnabled(!running);
    syncLastRun();
    sync();
    if (!running && m_waiting) {
        // The panel's own Cancel may be what brought us here. As on the way
        // in, the body, synced, shows first and takes the focus from the
        // panel (on Run, enabled again): hidden first, the panel would pass
        // it on along the window's chain (to the sidebar) on the way.
        if (m_waiting->isAncestorOf(QApplication::focusWidget())) {
            m_body->show();
            focusrule::settle(nullptr, this);
        }
        m_stack->setCurrentWidget(m_body);
        // The panel leaves the stack and is deleted later, and m_waiting is cleared so the next
        // run builds a fresh one.
        m_stack->removeWidget(m_waiting);
        m_waiting->deleteLater();
        m_waiting = nullptr;
    }
}

void LensIntroView::showEvent(QShowEvent *event)
{
    ShellPage::showEvent(event);
    // The flow that opens the page gives it the keyboard (on Run, its
    // opening control, when it is pushed); showing is not opening: a page
    // shown for a moment on its way out, as the path empties after a click
    // on a section, leaves the focus on that section.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // One look when the page first shows; no second try when the model
    // becomes ready later.
    if (m_autoRun) {
        // Deferred to the event loop so the show finishes before the run starts; if the lens can't
        // run then, nothing happens.
        QTimer::singleShot(0, this, [this] {
            if (canRun())
                startRun();
        });
    }
}

QWidget *LensIntroView::openingControl() const
{
    return m_run;
}

void LensIntroView::defaultAction()
{
    // Does what a Run click does, starting nothing while a run is going or the scope blocks it.
    if (!isRunning() && canRun())
        startRun();
}
