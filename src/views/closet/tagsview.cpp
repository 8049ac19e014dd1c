/*
 * A two-column page for browsing the closet by tag: a column of filter chips with a total, and
 * beside it a grid of the pieces that match the chosen tags. Pieces come from PageHost. syncPieces
 * reloads them, rebuilds the chips only when the tag list changes, and picks which empty state or
 * main area is visible. syncSelection then pushes m_selected and m_matchAll into every view: the
 * subtitle, the Clear button, the chip states, the summary and its tag chips, and the grid.
 * toggle, clear and setMatchAll each change that state and then call syncSelection.
 */
#include "views/closet/tagsview.h"

#include "views/closet/closetgridview.h"
#include "views/closet/matchpicker.h"
#include "views/shared/chip.h"
#include "views/shared/emptystate.h"
#include "views/shared/eyebrow.h"
#include "views/shared/filterchip.h"
#include "views/shared/flowlayout.h"
#include "views/shared/glassbutton.h"
#include "views/shared/pagetitle.h"
#include "views/shared/taborder.h"
#include "views/shared/theme.h"
#include "views/shared/themedlabel.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int tagColumnWidth = 300;
constexpr int tagColumnPadding = Theme::Space::lPlus;
constexpr int tagColumnSpacing = Theme::Space::m;
constexpr int chipSpacing = Theme::Space::sPlus;
constexpr int piecesPadX = Theme::Space::xlPlus;
constexpr int piecesPadY = Theme::Space::xl;
constexpr int piecesSpacing = Theme::Space::mPlus;
constexpr int summarySpacing = Theme::Space::s;
// The smallest width a grid column may shrink to, passed to ClosetGridView::setColumnMinimum.
constexpr int gridColumnMinimum = 230;
constexpr int toolbarSpacer = Theme::Space::s;

// The tag column's ground: the surface with a hairline at its trailing edge.
class TagColumn : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The hairline is a strip at the right edge, Theme::hairlineWidth wide, drawn over the surface
    // fill.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Theme::surface().color());
        p.fillRect(QRectF(width() - Theme::hairlineWidth, 0, Theme::hairlineWidth, height()),
                   Theme::hairline().color());
    }
};

// Builds both columns' scroll areas: the content is resized to the viewport's width, and only
// vertical scrolling is possible.
QScrollArea *scrollArea(const QString &objectName, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport paints no ground of its own, so the content widget's painting shows.
    scroll->viewport()->setAutoFillBackground(false);
    // Not a stop of its own: Tab goes to the chips and tiles inside, and
    // the area scrolls to the one that takes the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

} // namespace

// The header and layout must exist before syncPieces, which touches every widget built here.
TagsView::TagsView(PageHost &host, QWidget *parent, PhotoThumbnails *thumbnails)
    : ShellPage(QStringLiteral("Tags"), parent), m_host(host)
{
    setObjectName(QStringLiteral("tagsPage"));
    // "1 selected" comes with the first tag picked: its line is kept.
    setReservesSubtitle(true);
    buildHeader();

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // The empty states go into the page layout ahead of the main area. Each has stretch 1 so
    // whichever one is visible takes the space.
    addEmptyStates(page);
    page->addWidget(buildMain(thumbnails), 1);

    // Any change to the closet re-runs syncPieces, which ends in syncSelection, so the grid
    // follows edits made on other pages.
    connect(&m_host, &PageHost::piecesChanged, this, &TagsView::syncPieces);
    syncPieces();
}

// Header: the match picker and "Clear".
void TagsView::buildHeader()
{
    m_match = new MatchPicker(this);
    connect(m_match, &MatchPicker::matchChosen, this, &TagsView::setMatchAll);
    // The fixed gap before Clear is its own widget so it can be hidden along with the button when
    // nothing is selected.
    m_clearSpacer = new QWidget(this);
    m_clearSpacer->setFixedWidth(toolbarSpacer);
    m_clear = new GlassButton(QStringLiteral("Clear"), this);
    m_clear->setObjectName(QStringLiteral("clearTags"));
    m_clear->setSymbol(QStringLiteral("xmark.circle"));
    connect(m_clear, &QAbstractButton::clicked, this, &TagsView::clear);
    addHeaderControl(m_match);
    addHeaderControl(m_clearSpacer);
    addHeaderControl(m_clear);
}

// A closet with no pieces, and one whose pieces carry no tag.
void TagsView::addEmptyStates(QVBoxLayout *page)
{
    m_noPieces = new EmptyState(QStringLiteral("No tags to browse yet"),
                                QStringLiteral("Tags come from your pieces. Add a few pieces and tag them."),
                                std::nullopt, {}, this);
    m_noPieces->setObjectName(QStringLiteral("tagsNoPieces"));
    page->addWidget(m_noPieces, 1);
    m_noTags =
        new EmptyState(QStringLiteral("Nothing's tagged yet"),
                       QStringLiteral("Open a piece and add a tag, such as 'everyday', 'cozy' or 'office'. "
                                      "Your tags are listed here."),
                       std::nullopt, {}, this);
    m_noTags->setObjectName(QStringLiteral("tagsNoTags"));
    page->addWidget(m_noTags, 1);
}

// The tag column beside the pieces column.
QWidget *TagsView::buildMain(PhotoThumbnails *thumbnails)
{
    m_main = new QWidget(this);
    m_main->setObjectName(QStringLiteral("tagsMain"));
    auto *columns = new QHBoxLayout(m_main);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(buildTagColumn());
    columns->addWidget(buildPiecesColumn(thumbnails), 1);
    return m_main;
}

// The tag column: its heading and total over the tags' chips.
QScrollArea *TagsView::buildTagColumn()
{
    auto *tagScroll = scrollArea(QStringLiteral("tagColumnScroll"), m_main);
    tagScroll->setFixedWidth(tagColumnWidth);
    // Created without a parent; setWidget below reparents it into the scroll area.
    auto *tagColumn = new TagColumn;
    tagColumn->setObjectName(QStringLiteral("tagColumn"));
    auto *tagRows = new QVBoxLayout(tagColumn);
    tagRows->setContentsMargins(tagColumnPadding, tagColumnPadding, tagColumnPadding, tagColumnPadding);
    tagRows->setSpacing(tagColumnSpacing);
    auto *tagHeader = new QHBoxLayout;
    tagHeader->addWidget(new Eyebrow(QStringLiteral("Tags"), Theme::textMuted(), tagColumn), 0,
                         Qt::AlignBottom);
    tagHeader->addStretch(1);
    // Small mono type never draws its colour whole: the secondary text reads
    // at 4.5:1 as drawn, where the faint did not.
    m_tagTotal = new ThemedLabel(QString(), Theme::font(Theme::Text::mono, Theme::noteWeight),
                                 Theme::textSecondary(), tagColumn);
    m_tagTotal->setObjectName(QStringLiteral("tagTotal"));
    tagHeader->addWidget(m_tagTotal, 0, Qt::AlignBottom);
    tagRows->addLayout(tagHeader);
    m_chipBox = new QWidget(tagColumn);
    m_chipBox->setObjectName(QStringLiteral("tagChips"));
    // Chips wrap onto new lines within the column's fixed width.
    m_chipFlow = new FlowLayout(m_chipBox, chipSpacing);
    m_chipFlow->setContentsMargins(0, 0, 0, 0);
    tagRows->addWidget(m_chipBox);
    // The trailing stretch keeps the header and chips at the top when the column is taller than
    // its content.
    tagRows->addStretch(1);
    tagScroll->setWidget(tagColumn);
    return tagScroll;
}

// The pieces column: the title, the summary of the choice, the grid and the
// no-match state.
QScrollArea *TagsView::buildPiecesColumn(PhotoThumbnails *thumbnails)
{
    auto *pieceScroll = scrollArea(QStringLiteral("tagPiecesScroll"), m_main);
    auto *pieceColumn = new QWidget;
    pieceColumn->setObjectName(QStringLiteral("tagPiecesColumn"));
    pieceColumn->setAutoFillBackground(false);
    // The grid's cells carry half the spacing at each side: its row is that
    // much wider, so the cards line up with the title.
    const int cellSide = density::spacing(Density::Compact) / 2;
    auto *rows = new QVBoxLayout(pieceColumn);
    // If the compact spacing is 2c, the column's margin is piecesPadX − c and each grid cell adds
    // c back, so the cards start at piecesPadX. The title, summary and no-match rows get c as
    // their own margin to land at the same edge.
    rows->setContentsMargins(piecesPadX - cellSide, piecesPadY, piecesPadX - cellSide, piecesPadY);
    rows->setSpacing(piecesSpacing);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(cellSide, 0, cellSide, 0);
    rows->addLayout(titleRow);
    titleRow->addWidget(new PageTitle(
        QStringLiteral("Browse by tag"),
        QStringLiteral("Select one or more tags to show only the pieces that have them."), pieceColumn));
    rows->addLayout(buildSummaryRow(pieceColumn, cellSide));
    m_grid = new ClosetGridView(pieceColumn, thumbnails);
    m_grid->setObjectName(QStringLiteral("tagGrid"));
    m_grid->setAccessibleName(QStringLiteral("Pieces with the chosen tags"));
    m_grid->setDensity(Density::Compact);
    m_grid->setColumnMinimum(gridColumnMinimum);
    connect(m_grid, &ClosetGridView::pieceOpened, this,
            [this](const QUuid &id) { m_host.navigator()->push(Route::garment(id)); });
    rows->addWidget(m_grid);
    m_noMatch = new EmptyState(QStringLiteral("No piece has all of those tags"),
                               QStringLiteral("Switch to 'Match any', or deselect a tag."), std::nullopt, {},
                               pieceColumn);
    m_noMatch->setObjectName(QStringLiteral("tagsNoMatch"));
    auto *noMatchRow = new QHBoxLayout;
    noMatchRow->setContentsMargins(cellSide, 0, cellSide, 0);
    noMatchRow->addWidget(m_noMatch);
    rows->addLayout(noMatchRow);
    rows->addStretch(1);
    pieceScroll->setWidget(pieceColumn);
    return pieceScroll;
}

// "3 pieces", how they match and the picked tags' chips.
QHBoxLayout *TagsView::buildSummaryRow(QWidget *pieceColumn, int cellSide)
{
    auto *summaryRow = new QHBoxLayout;
    summaryRow->setContentsMargins(cellSide, 0, cellSide, 0);
    summaryRow->setSpacing(summarySpacing);
    m_summary = new ThemedLabel(QString(), Theme::font(Theme::Text::title), Theme::text(), pieceColumn);
    m_summary->setObjectName(QStringLiteral("tagSummary"));
    // The picked tags' chips come into this row: it is as tall as one from the start.
    m_summary->setFixedHeight(std::max(m_summary->sizeHint().height(),
                                       Chip(QStringLiteral("tag"), Tone::Sage, false).sizeHint().height()));
    summaryRow->addWidget(m_summary, 0, Qt::AlignBottom);
    m_matchWords =
        new ThemedLabel(QString(), Theme::font(Theme::Text::body), Theme::textMuted(), pieceColumn);
    m_matchWords->setObjectName(QStringLiteral("tagMatchWords"));
    summaryRow->addWidget(m_matchWords, 0, Qt::AlignBottom);
    m_selectionChips = new QHBoxLayout;
    m_selectionChips->setSpacing(summarySpacing);
    summaryRow->addLayout(m_selectionChips);
    summaryRow->addStretch(1);
    return summaryRow;
}

void TagsView::toggle(const QString &tag)
{
    // QSet::remove returns false when the tag was absent, so one call both removes a present tag
    // and detects that an absent one needs inserting.
    if (!m_selected.remove(tag))
        m_selected.insert(tag);
    syncSelection();
}

QWidget *TagsView::openingControl() const
{
    return m_grid;
}

void TagsView::clear()
{
    // The match mode is left as it was; only the chosen tags go.
    m_selected.clear();
    syncSelection();
}

void TagsView::setMatchAll(bool matchAll)
{
    m_matchAll = matchAll;
    syncSelection();
}

void TagsView::syncPieces()
{
    // Pieces and the derived tag list are both refreshed from the host on each call.
    m_pieces = m_host.closetPieces();
    const QList<tagbrowse::TagCount> tags = tagbrowse::tagList(m_pieces);
    // m_chips.isEmpty() makes the first call build chips even if the tag list equals the initial
    // empty m_tags. While there are no tags it runs every time and builds nothing.
    if (tags != m_tags || m_chips.isEmpty()) {
        m_tags = tags;
        rebuildTagChips();
    }
    // With no pieces, the no-pieces state shows and the main area hides. With pieces but no tags,
    // the no-tags state shows instead. The main area appears only when some tag exists.
    m_noPieces->setVisible(m_pieces.isEmpty());
    m_noTags->setVisible(!m_pieces.isEmpty() && m_tags.isEmpty());
    m_main->setVisible(!m_tags.isEmpty());
    m_tagTotal->setText(QString::number(m_tags.size()));
    // The selection is re-applied because the pieces behind m_shown may have changed even when the
    // tag list did not.
    syncSelection();
}

void TagsView::rebuildTagChips()
{
    // Never runs from a chip's own click: a click changes the selection,
    // not the tag list.
    for (FilterChip *chip : std::as_const(m_chips)) {
        // Each chip leaves the flow layout before it is deleted, so the layout keeps no pointer to
        // a dead widget.
        m_chipFlow->removeWidget(chip);
        delete chip;
    }
    m_chips.clear();
    for (const tagbrowse::TagCount &tag : std::as_const(m_tags)) {
        // A chip starts selected when its tag is already in m_selected, so a rebuild keeps the
        // visible choice.
        auto *chip = new FilterChip(tagbrowse::chipLabel(tag), m_selected.contains(tag.name), m_chipBox);
        chip->setObjectName(QStringLiteral("tagFilter"));
        chip->setProperty("tag", tag.name);
        // The name is copied into the lambda, so the connection does not depend on m_tags, which
        // the next rebuild replaces.
        const QString name = tag.name;
        connect(chip, &QAbstractButton::clicked, this, [this, name] { toggle(name); });
        m_chipFlow->addWidget(chip);
        m_chips.append(chip);
    }
    // New chips join the end of the window's focus chain; Tab follows the
    // columns as drawn: the tags, then the grid beside them.
    taborder::refollow(this);
}

void TagsView::syncSelection()
{
    const bool any = !m_selected.isEmpty();
    const QString subtitle = tagbrowse::subtitle(m_selected);
    // An empty subtitle becomes nullopt. Its line stays reserved because of setReservesSubtitle in
    // the constructor.
    setSubtitle(subtitle.isEmpty() ? std::nullopt : std::optional(subtitle));
    m_match->setMatchAll(m_matchAll);
    m_clearSpacer->setVisible(any);
    m_clear->setVisible(any);
    // Each chip finds its tag through the "tag" property set in rebuildTagChips, not through its
    // position in m_chips.
    for (FilterChip *chip : std::as_const(m_chips))
        chip->setSelected(m_selected.contains(chip->property("tag").toString()));

    // The shown pieces are recomputed on every selection, mode or pieces change. The summary count
    // is taken from this same list.
    m_shown = tagbrowse::shown(m_pieces, m_selected, m_matchAll);
    m_summary->setText(tagbrowse::summary(m_selected, m_shown.size()));
    m_matchWords->setText(m_matchAll ? QStringLiteral("with all of") : QStringLiteral("with any of"));
    m_matchWords->setVisible(any);
    // takeAt(0) returns null once the layout is empty. Deleting item->widget() removes the chip;
    // for a non-widget item it deletes a null pointer, which does nothing.
    while (QLayoutItem *item = m_selectionChips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &tag : tagbrowse::selectionOrder(m_selected)) {
        // The chips are parented to the pieces column, the summary row's widget, so they show
        // inside that row.
        auto *chip = new Chip(tag, Tone::Sage, false, m_summary->parentWidget());
        chip->setObjectName(QStringLiteral("selectedTag"));
        m_selectionChips->addWidget(chip, 0, Qt::AlignBottom);
    }
    m_grid->setPieces(m_shown);
    // Exactly one of the grid and the no-match state is visible, depending on whether any piece
    // matches.
    m_grid->setVisible(!m_shown.isEmpty());
    m_noMatch->setVisible(m_shown.isEmpty());
}
