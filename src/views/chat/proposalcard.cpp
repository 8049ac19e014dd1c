/*
 * Builds the chat's proposal card from a draft and sends every change back through the chat
 * engine. The constructor decides once whether the proposal's piece is already in the closet. That
 * flag chooses the saved piece's texts over the proposal's, disables the swatches, drops the
 * buttons and dims the card. While the card is proposed, a swatch opens a palette popover; a pick
 * or a removal becomes a changed draft handed to the engine, which may reload and replace this
 * card, so code after each engine call only touches guarded pointers. The open palette and its
 * colour index are set together and cleared together, whether the card closes the palette itself
 * or it is dismissed from outside.
 */
#include "views/chat/proposalcard.h"

#include "chat/chatengine.h"
#include "views/chat/cardparts.h"
#include "views/chat/cardphoto.h"
#include "views/chat/palettepopover.h"
#include "views/chat/proposaltexts.h"
#include "views/shared/chip.h"
#include "views/shared/flowlayout.h"
#include "views/shared/glassbutton.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/plaintext.h"
#include "views/shared/swatchbutton.h"
#include "views/shared/textblock.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int inset = Theme::Space::mPlus;
constexpr int gap = Theme::Space::m;
constexpr int headGap = Theme::Space::m;
constexpr int headColumnGap = Theme::Space::xs;
constexpr int factGap = Theme::Space::xs;
constexpr int swatchGap = Theme::Space::xsPlus;
constexpr int chipGap = Theme::Space::xsPlus;
constexpr int buttonGap = Theme::Space::s;
constexpr qreal radius = Theme::Radius::card;
// Opacity of the whole card once added; one effect set in the constructor dims every part at once.
constexpr qreal addedOpacity = 0.78;
// With a stored photo the picture is 64 wide by 76 high; without one, the glyph sits in a 64 by 64
// square.
constexpr int pictureSide = 64;
constexpr int photoHeight = 76;
constexpr qreal pictureRadius = Theme::Radius::small;
// The first swatch, the main colour, gets a 2-pixel ink border; every other swatch gets a 1-pixel
// hairline.
constexpr qreal swatchSide = 22;
constexpr qreal mainSwatchBorder = 2;
// A name longer than this ends in an ellipsis; the whole name is the card's
// accessible name and shows in its edit sheet.
constexpr int nameLines = 3;
} // namespace

// Added only while an id was recorded and the engine still finds a garment by it; if that piece is
// gone from the closet, the card is built as proposed again, with its buttons.
bool ProposalCard::isAdded(const std::optional<QUuid> &added, const ChatEngine &engine)
{
    return added && engine.garment(*added) != nullptr;
}

ProposalCard::ProposalCard(const ProposalDraft &proposed, const std::optional<QUuid> &added,
                           const QUuid &message, ChatEngine &engine, QWidget *parent)
    : QWidget(parent), m_draft(proposed), m_message(message), m_engine(engine),
      m_isAdded(isAdded(added, engine))
{
    // Once added, the card shows the piece as it was saved.
    const GarmentPtr saved = m_isAdded ? engine.garment(*added) : nullptr;
    // Only the drawn texts use the saved piece; m_draft keeps the proposal as given, and Edit and
    // the colour fixes start from it.
    const ProposalDraft draft = saved ? proposaltexts::asSaved(proposed, *saved) : proposed;
    setObjectName(QStringLiteral("proposalCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The full name, since the drawn name may be cut to nameLines with an ellipsis.
    setAccessibleName(accessibleText(draft.name));

    auto *column = new QVBoxLayout(this);
    // The bottom margin adds cardparts::shadowRoom, so the content stays on the surface that
    // paintEvent draws.
    column->setContentsMargins(inset, inset, inset, inset + cardparts::shadowRoom);
    column->setSpacing(gap);
    // m_isAdded is set in the initializer list, so the builders below can already read it.
    column->addLayout(buildHead(draft));
    column->addLayout(buildColours(draft));
    // The chips row exists only when there is at least one tag or season; notes that are present
    // but empty are skipped like absent ones.
    if (!draft.tags.isEmpty() || !draft.seasons.isEmpty())
        column->addWidget(buildChips(draft));
    if (draft.notes && !draft.notes->isEmpty())
        column->addWidget(buildNotes(*draft.notes));
    // A proposed card gets Add and Edit. An added card gets no buttons and is dimmed instead; its
    // swatches were already disabled in buildColours.
    if (!m_isAdded) {
        column->addLayout(buildButtons(draft));
    } else {
        m_dim = new QGraphicsOpacityEffect(this);
        m_dim->setOpacity(addedOpacity);
        setGraphicsEffect(m_dim);
    }
}

// Head: picture, eyebrow, name and facts, origin badge.
QLayout *ProposalCard::buildHead(const ProposalDraft &draft)
{
    auto *head = new QHBoxLayout;
    head->setSpacing(headGap);
    // A photo counts only when the shared thumbnail store finds it; otherwise the picture gets no
    // image name and falls back to a glyph drawn from the category and colours.
    const bool photo = CardPhoto::photoExists(draft.imageName, PhotoThumbnails::shared());
    auto *picture = new CardPhoto(photo ? draft.imageName : std::nullopt,
                                  QSize(pictureSide, photo ? photoHeight : pictureSide), pictureRadius,
                                  CardPhoto::Fallback::Glyph, this);
    picture->setObjectName(QStringLiteral("proposalPicture"));
    picture->setGlyph(draft.category, draft.colors);
    picture->setBordered(true);
    head->addWidget(picture, 0, Qt::AlignTop);
    // Stretch 1 lets the text column take all the width between the picture and the badge.
    head->addLayout(buildAbout(draft), 1);

    // "link" gives a denim badge and "photo" a honey one; any other origin, empty included, reads
    // "from chat" in the neutral look.
    const proposaltexts::OriginBadge badge = proposaltexts::originBadge(draft.origin);
    auto *origin = new Chip(badge.text, badge.tone, false, this);
    origin->setObjectName(QStringLiteral("proposalOrigin"));
    head->addWidget(origin, 0, Qt::AlignTop);
    return head;
}

QLayout *ProposalCard::buildAbout(const ProposalDraft &draft)
{
    auto *about = new QVBoxLayout;
    about->setSpacing(headColumnGap);
    // The eyebrow switches between PROPOSED and ADDED with m_isAdded, followed by the category.
    auto *eyebrow = cardparts::capsLine(proposaltexts::eyebrow(m_isAdded, draft.category), Theme::Text::mono,
                                        QFont::Normal, 0.4, Theme::textMuted(), this);
    eyebrow->setObjectName(QStringLiteral("proposalEyebrow"));
    about->addWidget(eyebrow);
    auto *name = cardparts::text(draft.name, Theme::Text::callout, QFont::Bold, Theme::text(), this);
    name->setObjectName(QStringLiteral("proposalName"));
    name->setMaximumLines(nameLines);
    about->addWidget(name);
    about->addLayout(buildFacts(draft));
    // Top-aligned by a stretch below, so a name that wraps keeps its height.
    about->addStretch(1);
    return about;
}

QLayout *ProposalCard::buildFacts(const ProposalDraft &draft)
{
    auto *facts = new QHBoxLayout;
    facts->setSpacing(factGap);
    // The facts are always fabric and brand, plus the cost when it is set, so there are two or
    // three. Every fact but the first gets a dot before it, for example "wool · brand? · $120".
    const QList<proposaltexts::Fact> shownFacts = proposaltexts::facts(draft);
    for (int i = 0; i < shownFacts.size(); ++i) {
        if (i > 0) {
            auto *dot = cardparts::text(QStringLiteral("\u00b7"), Theme::Text::label, QFont::Normal,
                                        Theme::textFaint(), this);
            dot->setSingleLine(true);
            // Its own width, not a text block's least width (two ellipses).
            dot->setFixedWidth(dot->sizeHint().width());
            facts->addWidget(dot);
        }
        const proposaltexts::Fact &fact = shownFacts.at(i);
        auto *text = cardparts::text(fact.text, Theme::Text::label, Theme::noteWeight,
                                     fact.missing ? Theme::peachStrong() : Theme::textMuted(), this);
        text->setObjectName(QStringLiteral("proposalFact%1").arg(i));
        text->setSingleLine(true);
        // Each fact is no wider than its text; the stretch after the loop takes the rest, which
        // keeps the facts packed to the left.
        text->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        facts->addWidget(text);
    }
    facts->addStretch(1);
    return facts;
}

// Colours: each swatch opens the palette for its colour while proposed.
QLayout *ProposalCard::buildColours(const ProposalDraft &draft)
{
    auto *colours = new QHBoxLayout;
    colours->setSpacing(swatchGap);
    auto *coloursLabel = cardparts::text(QStringLiteral("Colours"), Theme::Text::caption, QFont::DemiBold,
                                         Theme::textMuted(), this);
    coloursLabel->setSingleLine(true);
    colours->addWidget(coloursLabel, 0, Qt::AlignVCenter);
    // Index 0 is the main colour. Each swatch's object name and palette use the same index.
    for (int i = 0; i < draft.colors.size(); ++i) {
        const bool main = i == 0;
        auto *swatch = new SwatchButton(draft.colors.at(i), swatchSide, main ? mainSwatchBorder : 1,
                                        main ? Theme::ink() : Theme::hairlineStrong(), this);
        swatch->setObjectName(QStringLiteral("proposalSwatch%1").arg(i));
        const QString tip = proposaltexts::swatchToolTip(draft.colors, i);
        swatch->setToolTip(plainToolTip(tip));
        swatch->setAccessibleName(tip);
        // Disabled once added; openPalette also refuses in that state.
        swatch->setEnabled(!m_isAdded);
        // The lambda captures the index and the swatch, which anchors the popover.
        connect(swatch, &QAbstractButton::clicked, this, [this, i, swatch] { openPalette(i, swatch); });
        colours->addWidget(swatch, 0, Qt::AlignVCenter);
    }
    if (!m_isAdded) {
        // Caption type never draws its colour whole: the secondary text at
        // the note weight reads at 4.5:1 as drawn, where the faint did not.
        auto *hint = cardparts::text(QStringLiteral("tap to fix"), Theme::Text::caption, Theme::noteWeight,
                                     Theme::textSecondary(), this);
        hint->setObjectName(QStringLiteral("proposalTapToFix"));
        hint->setSingleLine(true);
        colours->addWidget(hint, 0, Qt::AlignVCenter);
    }
    colours->addStretch(1);
    return colours;
}

QWidget *ProposalCard::buildChips(const ProposalDraft &draft)
{
    // Each tag becomes its own sage chip. All seasons share one honey chip, joined with dots.
    auto *chips = new QWidget(this);
    chips->setObjectName(QStringLiteral("proposalChips"));
    auto *flow = new FlowLayout(chips, chipGap);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &tag : draft.tags)
        flow->addWidget(new Chip(tag, Tone::Sage, false, chips));
    if (!draft.seasons.isEmpty())
        flow->addWidget(new Chip(draft.seasons.join(QStringLiteral(" \u00b7 ")), Tone::Honey, false, chips));
    return chips;
}

QWidget *ProposalCard::buildNotes(const QString &text)
{
    auto *notes = cardparts::paragraph(text, Theme::Text::label, Theme::textMuted(), 0, 0, this);
    notes->setObjectName(QStringLiteral("proposalNotes"));
    return notes;
}

QLayout *ProposalCard::buildButtons(const ProposalDraft &draft)
{
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(buttonGap);
    auto *addButton = new GlassButton(QStringLiteral("Add to closet"), Theme::accent(), this);
    addButton->setObjectName(QStringLiteral("proposalAdd"));
    // The draft's name as the description, so assistive tools say which piece Add and Edit act on.
    addButton->setAccessibleDescription(accessibleText(draft.name));
    addButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(addButton, &QAbstractButton::clicked, this, &ProposalCard::add);
    buttons->addWidget(addButton, 1);
    auto *edit = new GlassButton(QStringLiteral("Edit"), this);
    edit->setObjectName(QStringLiteral("proposalEdit"));
    edit->setAccessibleDescription(accessibleText(draft.name));
    // Emits m_draft, the proposal as given, not the saved texts drawn on an added card.
    connect(edit, &QAbstractButton::clicked, this, [this] { Q_EMIT editRequested(m_draft); });
    buttons->addWidget(edit);
    return buttons;
}

void ProposalCard::openPalette(int index, QWidget *anchor)
{
    // Refuses on an added card and on an index that has no colour.
    if (m_isAdded || index < 0 || index >= m_draft.colors.size())
        return;
    // Only one palette is open at a time: any open one is closed first, which also clears its
    // index.
    closePalette();
    m_swatchPicker = index;
    // Remove is offered only while two or more colours are left.
    auto *popover = new PalettePopover(proposaltexts::canRemoveColour(m_draft), this);
    connect(popover, &PalettePopover::picked, this,
            [this, index](const PaletteOption &option) { pick(index, option.hex); });
    connect(popover, &PalettePopover::removeRequested, this, [this, index] { removeColour(index); });
    // The filter lets the card see the popover's Hide when it is dismissed from outside.
    popover->installEventFilter(this);
    m_palette = popover;
    popover->popUp(anchor);
}

void ProposalCard::closePalette()
{
    m_swatchPicker.reset();
    if (!m_palette)
        return;
    // Marks the Hide that close() sends as the card's own. m_palette is cleared before close(), so
    // the popover is no longer recorded when that event arrives.
    m_closingPalette = true;
    PalettePopover *popover = m_palette;
    m_palette = nullptr;
    popover->close();
    m_closingPalette = false;
}

bool ProposalCard::eventFilter(QObject *watched, QEvent *event)
{
    // Dismissed from outside (a click elsewhere, Escape): no colour is open.
    if (event->type() == QEvent::Hide && watched == m_palette.data() && !m_closingPalette) {
        m_palette = nullptr;
        m_swatchPicker.reset();
    }
    // The event is passed on unfiltered either way.
    return QWidget::eventFilter(watched, event);
}

void ProposalCard::pick(int index, const QString &hex)
{
    closePalette();
    // replaceColour returns the draft unchanged for an out-of-range index, so that draft would
    // still be sent.
    send(proposaltexts::replaceColour(m_draft, index, hex));
}

void ProposalCard::removeColour(int index)
{
    closePalette();
    // Nothing is sent when fewer than two colours are left or the index has no colour.
    if (const std::optional<ProposalDraft> changed = proposaltexts::removeColour(m_draft, index))
        send(*changed);
}

void ProposalCard::send(const ProposalDraft &changed)
{
    // The engine rewrites the stored card and reloads, which may replace
    // this card: only a guarded pointer is used after the call.
    QPointer<ProposalCard> self(this);
    // The engine and message id are taken before the call, matching the rule that only `self` is
    // used after it.
    ChatEngine &engine = m_engine;
    const QUuid message = m_message;
    const ChatEngine::ActionResult result = engine.updateProposal(changed, message);
    // A failure is reported only while the card still exists; a replaced card stays silent.
    if (self && result.failure)
        Q_EMIT self->failed(*result.failure);
}

void ProposalCard::add()
{
    // Off at once, so a second click cannot add the piece twice; the
    // reloaded card (added) has no buttons at all.
    QPointer<ProposalCard> self(this);
    // Looked up by object name and guarded, since the reload may delete the button with the card.
    QPointer<QWidget> button = findChild<QWidget *>(QStringLiteral("proposalAdd"));
    if (button)
        button->setEnabled(false);
    ChatEngine &engine = m_engine;
    // A local copy, because m_draft would dangle if the card were destroyed during addProposal.
    const ProposalDraft draft = m_draft;
    const QUuid message = m_message;
    const ChatEngine::ActionResult result = engine.addProposal(draft, nullptr, message);
    if (!self)
        return;
    // Nothing was stored (a failed save, a card that could not be written):
    // the button is offered again, if the card is still drawn.
    if (!result.piece && button)
        button->setEnabled(true);
    if (result.failure)
        Q_EMIT failed(*result.failure);
}

void ProposalCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Draws the raised card surface in the background colour with the card radius; the children
    // are painted over it.
    cardparts::paintRaised(p, cardparts::surfaceRect(*this), Theme::background(), radius);
}
