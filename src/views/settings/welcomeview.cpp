/*
 * Builds the scrolling welcome page once, in the constructor, and afterwards only rewrites the
 * texts that depend on the closet's size. buildCanvas assembles the banner, header, intro and
 * steps. buildSteps first calls buildAddActions, which creates the add and open-closet buttons
 * that syncCounts later relabels, and hands every step to makeStep, which reparents each action
 * into its card. Buttons and chips act on the PageHost by switching sections, opening the add
 * sheet or pushing a lens route on its navigator.
 */
#include "views/settings/welcomeview.h"

#include "model/lens.h"
#include "views/settings/chiplink.h"
#include "views/settings/steprail.h"
#include "views/settings/welcomebanner.h"
#include "views/settings/welcomelayout.h"
#include "views/shared/chip.h"
#include "views/shared/eyebrow.h"
#include "views/shared/flowlayout.h"
#include "views/shared/glassbutton.h"
#include "views/shared/logomark.h"
#include "views/shared/panel.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Caps the body column's width; because the column is centred, wider windows leave equal space on
// both sides.
constexpr int contentMaxWidth = 900;

// One numbered step: rail and card. `actions` are laid out in the card's last row.
QWidget *makeStep(int number, AppSection section, Tone tone, bool isLast, const QString &title,
                  const QString &text, const QList<StepChipSpec> &chips, bool dashedChips,
                  const QList<QWidget *> &actions, QWidget *parent)
{
    auto *step = new QWidget(parent);
    step->setObjectName(QStringLiteral("welcomeStep%1").arg(number));
    // Fixed vertically, so a step keeps the height of its size hint and never stretches.
    step->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(step);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::Space::lPlus);
    auto *rail = new StepRail(section, tone, isLast, step);
    // The rail is given no name of its own; the eyebrow inside the card states the step number and
    // section title as text.
    rail->setAccessibleName(QString());
    row->addWidget(rail);

    auto *cardColumn = new QVBoxLayout;
    // Only steps before the last get a bottom margin, and that margin is the gap between cards,
    // since the steps layout has zero spacing.
    cardColumn->setContentsMargins(0, 0, 0, isLast ? 0 : Theme::Space::l);
    // The card on its raised surface.
    auto *card = new Panel(Theme::surface(), std::nullopt, Theme::Radius::card, step);
    card->setRaised(true);
    card->setObjectName(QStringLiteral("welcomeStepCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(Theme::Space::lPlus, Theme::Space::lPlus, Theme::Space::lPlus,
                               Theme::Space::lPlus);
    column->setSpacing(Theme::Space::sPlus);
    auto *eyebrow = new Eyebrow(QStringLiteral("Step %1 \u00b7 ").arg(number) + appsection::title(section),
                                tone::deep(tone), card);
    eyebrow->setObjectName(QStringLiteral("stepEyebrow"));
    column->addWidget(eyebrow);
    QFont titleFont = Theme::font(Theme::Text::title);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    auto *heading = new TextBlock(title, titleFont, Theme::text(), card);
    heading->setObjectName(QStringLiteral("stepTitle"));
    column->addWidget(heading);
    auto *body = new TextBlock(text, Theme::font(Theme::Text::callout), Theme::textSecondary(), card);
    body->setObjectName(QStringLiteral("stepText"));
    body->setExtraLineSpacing(Theme::Space::xs);
    body->setMaximumTextWidth(620);
    column->addWidget(body);
    if (!chips.isEmpty()) {
        auto *chipBox = new QWidget(card);
        chipBox->setObjectName(QStringLiteral("stepChips"));
        auto *flow = new FlowLayout(chipBox, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const StepChipSpec &chip : chips) {
            // A chip with an action becomes a ChipLink, which receives the whole spec; one without
            // an action stays a plain Chip showing only its text and tone.
            if (chip.action) {
                auto *link = new ChipLink(chip, dashedChips, chipBox);
                link->setObjectName(QStringLiteral("stepChipLink"));
                flow->addWidget(link);
                continue;
            }
            auto *capsule = new Chip(chip.text, chip.tone, dashedChips, chipBox);
            capsule->setObjectName(QStringLiteral("stepChip"));
            flow->addWidget(capsule);
        }
        column->addWidget(chipBox);
    }
    auto *actionRow = new QHBoxLayout;
    actionRow->setContentsMargins(0, Theme::Space::xs, 0, 0);
    actionRow->setSpacing(Theme::Space::sPlus);
    for (QWidget *action : actions) {
        // The actions arrive without a parent from buildAddActions and the opener lambda;
        // reparenting them into the card gives them an owner before they are laid out.
        action->setParent(card);
        actionRow->addWidget(action, 0, Qt::AlignVCenter);
    }
    // The stretch keeps the actions packed at the left of the row.
    actionRow->addStretch(1);
    column->addLayout(actionRow);
    cardColumn->addWidget(card);
    // Stretch factor 1 gives the card column all the width the rail does not take.
    row->addLayout(cardColumn, 1);
    return step;
}

} // namespace

WelcomeView::WelcomeView(PageHost &host, QWidget *parent)
    : ShellPage(QStringLiteral("Welcome"), parent), m_host(host)
{
    setObjectName(QStringLiteral("welcomePage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("welcomeScroll"));
    // Resizable, so the canvas follows the viewport's width and the centred column re-centres as
    // the window grows.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    // No stop of its own: it draws no focus, and a control that takes the
    // focus scrolls itself into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);

    // This call must come before syncCounts, because it creates m_greeting, m_add and
    // m_openCloset, which syncCounts uses without checks. The canvas is made without a parent, and
    // the scroll area takes it over.
    scroll->setWidget(buildCanvas());
    connect(&host, &PageHost::piecesChanged, this, &WelcomeView::syncCounts);
    // Fills the texts once now; the connection above repeats this whenever the host's pieces
    // change.
    syncCounts();
}

// What scrolls: one centred column of the banner, the name, the greeting and
// the steps.
QWidget *WelcomeView::openingControl() const
{
    // Set by buildAddActions during construction, so this is non-null once the constructor
    // returns.
    return m_add;
}

QWidget *WelcomeView::buildCanvas()
{
    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *centre = new QHBoxLayout(canvas);
    centre->setContentsMargins(Theme::Space::xxxl, Theme::Space::xl, Theme::Space::xxxl, Theme::Space::xxxl);
    auto *body = new QWidget(canvas);
    body->setMaximumWidth(contentMaxWidth);
    // With stretch 1 and AlignHCenter, the body fills up to contentMaxWidth and is centred beyond
    // that; AlignTop keeps it at the top when the canvas is taller.
    centre->addWidget(body, 1, Qt::AlignTop | Qt::AlignHCenter);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Space::xlPlus);

    m_banner = new WelcomeBanner(body);
    column->addWidget(m_banner);
    column->addLayout(buildHeader(body));
    column->addLayout(buildIntro(body));
    column->addLayout(buildSteps(body));
    // The trailing stretch takes any spare height below the steps.
    column->addStretch(1);
    return canvas;
}

// The mark beside the product's name.
QHBoxLayout *WelcomeView::buildHeader(QWidget *body)
{
    auto *header = new QHBoxLayout;
    header->setSpacing(Theme::Space::l);
    header->addWidget(new LogoMark(56, body), 0, Qt::AlignVCenter);
    QFont nameFont = Theme::font(Theme::Text::display);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    auto *name = new TextBlock(QStringLiteral("Threadwell"), nameFont, Theme::text(), body);
    name->setSingleLine(true);
    name->setObjectName(QStringLiteral("welcomeName"));
    header->addWidget(name, 0, Qt::AlignVCenter);
    header->addStretch(1);
    return header;
}

QVBoxLayout *WelcomeView::buildIntro(QWidget *body)
{
    auto *intro = new QVBoxLayout;
    intro->setContentsMargins(0, Theme::Space::xs, 0, 0);
    intro->setSpacing(Theme::Space::xs);
    intro->addWidget(new Eyebrow(QStringLiteral("Where to start"), Theme::textMuted(), body));
    // Starts empty; syncCounts writes the greeting once the rest of the canvas, including the
    // buttons it also relabels, exists.
    m_greeting = new TextBlock(QString(), Theme::font(Theme::Text::callout), Theme::textSecondary(), body);
    m_greeting->setObjectName(QStringLiteral("welcomeGreeting"));
    intro->addWidget(m_greeting);
    return intro;
}

// Step 1's actions: add, open the closet (with pieces only), and the shortcut.
QList<QWidget *> WelcomeView::buildAddActions()
{
    // A local reference, so the lambdas capture the host itself rather than this. With &host as
    // the context object, the connections end when the host is destroyed.
    PageHost &host = m_host;
    // Made without a parent and with an empty label: makeStep reparents it into step 1's card, and
    // syncCounts supplies the text.
    m_add = new GlassButton(QString(), Theme::accent());
    m_add->setObjectName(QStringLiteral("welcomeAdd"));
    connect(m_add, &QAbstractButton::clicked, &host, [&host] { host.showAdd(); });
    m_openCloset = new GlassButton(QString());
    m_openCloset->setObjectName(QStringLiteral("welcomeOpenCloset"));
    connect(m_openCloset, &QAbstractButton::clicked, &host, [&host] { host.setSection(AppSection::Closet); });
    // Ctrl+N rendered in the platform's native notation, shown beside the buttons as a plain text
    // hint.
    auto *shortcut = new TextBlock(QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText),
                                   Theme::font(Theme::Text::mono, Theme::noteWeight), Theme::textFaint());
    shortcut->setSingleLine(true);
    shortcut->setObjectName(QStringLiteral("welcomeShortcut"));
    return {m_add, m_openCloset, shortcut};
}

// The four numbered steps, each leading to its section.
QVBoxLayout *WelcomeView::buildSteps(QWidget *body)
{
    PageHost &host = m_host;
    // Created before any step, so that step 1 can receive these actions and the members exist for
    // syncCounts.
    const QList<QWidget *> addActions = buildAddActions();

    // Builds a parentless GlassButton that switches the host to `section`; makeStep later
    // reparents it into its card.
    auto opener = [&host](const QString &label, const QString &objectName, AppSection section) {
        auto *button = new GlassButton(label);
        button->setObjectName(objectName);
        QObject::connect(button, &QAbstractButton::clicked, &host,
                         [&host, section] { host.setSection(section); });
        return button;
    };

    QList<StepChipSpec> lensChips;
    // Each lens chip opens its lens's page over the lens list.
    for (const Lens &lens : Lens::builtIns())
        lensChips.append({lens.name, lens.tone, [&host, lens] {
                              // Each chip's lambda holds its own copy of the lens, captured by
                              // value, so the copy stays valid after the loop ends.
                              host.setSection(AppSection::Lenses);
                              host.navigator()->push(Route::lensIntro(lens, false));
                          }});

    auto *steps = new QVBoxLayout;
    steps->setSpacing(0);
    // Step 1 passes no chips, so makeStep adds no chip row; its actions are the add button, the
    // open-closet button and the shortcut hint.
    steps->addWidget(makeStep(
        1, AppSection::Closet, Tone::Peach, false, QStringLiteral("Add your pieces"),
        QStringLiteral("Add what you own, one piece at a time. Start from a photo and Threadwell reads the "
                       "colour, category and fabric for you to confirm \u2014 or type it in yourself."),
        {}, false, addActions, body));
    // These tag chips carry no tone and no action, so each is shown as a plain Chip without
    // dashes.
    steps->addWidget(makeStep(
        2, AppSection::Tags, Tone::Sage, false, QStringLiteral("Tag pieces in your own words"),
        QStringLiteral(
            "Open a piece and add tags in your own words. Then select one or more tags to show only "
            "the pieces that have them."),
        {{QStringLiteral("everyday"), std::nullopt},
         {QStringLiteral("cozy"), std::nullopt},
         {QStringLiteral("office"), std::nullopt}},
        false,
        {opener(QStringLiteral("Browse by tag"), QStringLiteral("welcomeBrowseTags"), AppSection::Tags)},
        body));
    // The only step whose chips carry actions, so each lens chip becomes a ChipLink.
    steps->addWidget(makeStep(
        3, AppSection::Lenses, Tone::Denim, false, QStringLiteral("Run a lens"),
        QStringLiteral(
            "Each lens reads the same pieces a different way: colour harmony, editing down, a capsule "
            "set, an outfit for an occasion. You can also create a lens of your own."),
        lensChips, false,
        {opener(QStringLiteral("Pick a lens"), QStringLiteral("welcomePickLens"), AppSection::Lenses)},
        body));
    // The last step: isLast drops its bottom margin, and its sample questions are drawn dashed.
    steps->addWidget(makeStep(
        4, AppSection::Chat, Tone::Honey, true, QStringLiteral("Use chat"),
        QStringLiteral(
            "Describe a piece or paste the link you bought it from, and chat drafts it for you to "
            "check. Ask what you already own, change a tag, or ask for an outfit. A piece is saved "
            "only after you ask."),
        {{QStringLiteral("Do I already own a cream coat?"), std::nullopt},
         {QStringLiteral("Tag everything linen \u201csummer\u201d"), std::nullopt}},
        true, {opener(QStringLiteral("Start a chat"), QStringLiteral("welcomeStartChat"), AppSection::Chat)},
        body));
    return steps;
}

void WelcomeView::syncCounts()
{
    // Called from the constructor and on every piecesChanged signal, reading the count fresh from
    // the host each time.
    const qsizetype pieces = m_host.closetPieces().size();
    m_greeting->setText(welcome::greeting(pieces));
    m_add->setLabel(welcome::addButtonTitle(pieces));
    m_openCloset->setLabel(welcome::openClosetTitle(pieces));
    // The open-closet button shows only when there is at least one piece, so its title is never
    // seen with a count of zero.
    m_openCloset->setVisible(pieces > 0);
}
