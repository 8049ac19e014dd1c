#include "views/closet/closetview.h"

#include "base/countphrase.h"
#include "views/closet/closetgridview.h"
#include "views/closet/densitypicker.h"
#include "views/closet/inboxbanner.h"
#include "views/closet/palettesummary.h"
#include "views/closet/sortmenubutton.h"
#include "views/shared/chipbar.h"
#include "views/shared/emptystate.h"
#include "views/shared/filterchip.h"
#include "views/shared/glassbutton.h"
#include "views/shared/iconbutton.h"
#include "views/shared/pagetitle.h"
#include "views/shared/palettestrip.h"
#include "views/shared/searchfield.h"
#include "views/shared/taborder.h"
#include "views/shared/theme.h"
#include "views/shared/themedlabel.h"
#include "views/shared/twlineedit.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int pageMarginX = Theme::Space::xxl;
constexpr int columnTop = Theme::Space::xl;
constexpr int columnBottom = Theme::Space::xxxl;
constexpr int rowSpacing = Theme::Space::xl;
constexpr int searchWidth = 220;
constexpr int paletteMinimum = 3;

// A row of the page column, padded at both sides.
QHBoxLayout *padded(QWidget *widget, int side)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(side, 0, side, 0);
    row->addWidget(widget);
    return row;
}

QString shortcutText(const char *keys)
{
    return QKeySequence(QString::fromLatin1(keys)).toString(QKeySequence::NativeText);
}

} // namespace

ClosetView::ClosetView(PageHost &host, QWidget *parent, PhotoThumbnails *thumbnails)
    : ShellPage(QStringLiteral("Closet"), parent), m_host(host)
{
    setObjectName(QStringLiteral("closetPage"));
    buildHeader();

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_banner = new InboxBanner(this, thumbnails);
    connect(m_banner, &InboxBanner::openRequested, this, [this] { m_host.showInbox(); });

    page->addWidget(buildEmptyPanel(), 1);
    page->addWidget(buildMainPanel(thumbnails), 1);

    setDensity(m_density);
    setFilter(m_filter);
    connect(&m_host, &PageHost::piecesChanged, this, &ClosetView::syncPieces);
    syncPieces();
    taborder::refollow(this);
}

QWidget *ClosetView::openingControl() const
{
    return m_grid;
}

// Header: sort, density, then the search field and the two ways of adding.
void ClosetView::buildHeader()
{
    m_sortPicker = new SortMenuButton(this);
    connect(m_sortPicker, &SortMenuButton::sortChosen, this, &ClosetView::setSort);
    m_densityPicker = new DensityPicker(this);
    connect(m_densityPicker, &DensityPicker::densityChosen, this, &ClosetView::setDensity);
    m_searchField = new TWLineEdit(QStringLiteral("Search your closet"), this);
    m_searchField->setObjectName(QStringLiteral("closetSearch"));
    m_searchField->setAccessibleName(QStringLiteral("Search your closet"));
    m_searchField->setClearButtonEnabled(true);
    searchfield::mark(m_searchField);
    m_searchField->setFixedWidth(searchWidth);
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_search = text;
        syncShown();
        showTop();
    });
    m_addPhotos = new IconButton(
        QStringLiteral("photo.stack"), false,
        QStringLiteral("Add a batch of pieces from photos (%1)").arg(shortcutText("Ctrl+Shift+N")), this);
    m_addPhotos->setObjectName(QStringLiteral("closetAddFromPhotos"));
    m_addPhotos->setAccessibleName(QStringLiteral("Add from photos"));
    connect(m_addPhotos, &QAbstractButton::clicked, this, [this] { m_host.showInbox(); });
    m_addPiece = new IconButton(QStringLiteral("plus"), true,
                                QStringLiteral("Add a piece (%1)").arg(shortcutText("Ctrl+N")), this);
    m_addPiece->setObjectName(QStringLiteral("closetAddPiece"));
    m_addPiece->setAccessibleName(QStringLiteral("Add a piece"));
    connect(m_addPiece, &QAbstractButton::clicked, this, [this] { m_host.showAdd(); });

    addHeaderControl(m_sortPicker);
    addHeaderControl(m_densityPicker);
    addHeaderControl(m_searchField);
    addHeaderControl(m_addPhotos);
    addHeaderControl(m_addPiece);
}

// An empty closet: the banner (while drafts wait) above the empty state.
QWidget *ClosetView::buildEmptyPanel()
{
    m_emptyPanel = new QWidget(this);
    m_emptyPanel->setObjectName(QStringLiteral("closetEmptyPanel"));
    auto *emptyColumn = new QVBoxLayout(m_emptyPanel);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    emptyColumn->setSpacing(0);
    m_emptyBannerSlot = new QVBoxLayout;
    m_emptyBannerSlot->setContentsMargins(pageMarginX, columnTop, pageMarginX, 0);
    emptyColumn->addLayout(m_emptyBannerSlot);
    auto *empty = new EmptyState(
        QStringLiteral("Your closet is empty"),
        QStringLiteral("Add a piece by typing its details, or choose a photo and the app "
                       "reads the colour, category and fabric."),
        QStringLiteral("Add your first piece"), [this] { m_host.showAdd(); }, m_emptyPanel);
    empty->setObjectName(QStringLiteral("closetEmptyState"));
    emptyColumn->addWidget(empty, 1);
    return m_emptyPanel;
}

// The closet: the chip bar fixed above the scrolling column.
QWidget *ClosetView::buildMainPanel(PhotoThumbnails *thumbnails)
{
    m_mainPanel = new QWidget(this);
    m_mainPanel->setObjectName(QStringLiteral("closetMainPanel"));
    auto *mainColumn = new QVBoxLayout(m_mainPanel);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(0);
    mainColumn->addLayout(buildChipRow());

    m_scroll = new QScrollArea(m_mainPanel);
    m_scroll->setObjectName(QStringLiteral("closetScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Not a Tab stop of its own: Tab goes from the chips to the banner and the grid.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidget(buildColumn(thumbnails));
    mainColumn->addWidget(m_scroll, 1);
    return m_mainPanel;
}

// "All" and one chip per category.
QHBoxLayout *ClosetView::buildChipRow()
{
    auto *chips = new ChipBar(m_mainPanel);
    m_allChip = new FilterChip(QString(), true, chips);
    m_allChip->setObjectName(QStringLiteral("chipAll"));
    // One filter at a time: the chips are heard as radio buttons.
    m_allChip->setExclusiveChoice(true);
    connect(m_allChip, &QAbstractButton::clicked, this, [this] { setFilter(std::nullopt); });
    chips->addChip(m_allChip);
    for (GarmentCategory c : garmentcategory::all()) {
        auto *chip = new FilterChip(garmentcategory::label(c), false, chips);
        chip->setObjectName(QStringLiteral("chip") + garmentcategory::label(c));
        chip->setExclusiveChoice(true);
        connect(chip, &QAbstractButton::clicked, this, [this, c] { setFilter(c); });
        chips->addChip(chip);
        m_categoryChips.append(chip);
    }
    auto *chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(pageMarginX, Theme::Space::mPlus, pageMarginX, Theme::Space::l);
    chipRow->addWidget(chips);
    chipRow->addStretch(1);
    return chipRow;
}

// The scrolling column: the title, the banner's slot, the palette, the
// no-match state and the grid.
QWidget *ClosetView::buildColumn(PhotoThumbnails *thumbnails)
{
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("closetColumn"));
    column->setAutoFillBackground(false);
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, columnTop, 0, columnBottom);
    rows->setSpacing(rowSpacing);
    rows->addLayout(padded(new PageTitle(QStringLiteral("Your closet"), std::nullopt, column), pageMarginX));
    m_mainBannerSlot = new QVBoxLayout;
    m_mainBannerSlot->setContentsMargins(pageMarginX, 0, pageMarginX, 0);
    rows->addLayout(m_mainBannerSlot);
    m_paletteStrip = new PaletteStrip({}, 10, column);
    m_paletteStrip->setObjectName(QStringLiteral("closetPaletteStrip"));
    m_paletteWord = new ThemedLabel(QString(), Theme::font(Theme::Text::mono, Theme::noteWeight),
                                    Theme::textMuted(), column);
    m_paletteWord->setObjectName(QStringLiteral("closetPaletteWord"));
    m_palette = new PaletteSummary(m_paletteStrip, m_paletteWord, column);
    rows->addLayout(padded(m_palette, pageMarginX));
    m_noMatch = new EmptyState(QStringLiteral("No pieces match"),
                               QStringLiteral("Try another word, or clear the category filter."),
                               std::nullopt, {}, column);
    m_noMatch->setObjectName(QStringLiteral("closetNoMatch"));
    rows->addLayout(padded(m_noMatch, pageMarginX));
    m_grid = new ClosetGridView(column, thumbnails);
    connect(m_grid, &ClosetGridView::pieceOpened, this,
            [this](const QUuid &id) { m_host.navigator()->push(Route::garment(id)); });
    m_gridRow = padded(m_grid, pageMarginX);
    rows->addLayout(m_gridRow);
    rows->addStretch(1);
    return column;
}

void ClosetView::showTop()
{
    m_scroll->verticalScrollBar()->setValue(0);
}

void ClosetView::placeBanner(QBoxLayout *slot)
{
    if (slot->indexOf(m_banner) >= 0)
        return;
    m_emptyBannerSlot->removeWidget(m_banner);
    m_mainBannerSlot->removeWidget(m_banner);
    slot->addWidget(m_banner);
    // Its Review keeps its place in the chain, where the banner was.
    taborder::refollow(this);
}

void ClosetView::syncPieces()
{
    // The lists are the store's own, read in place: a copy kept here would
    // make the store copy each list a change moves a piece in.
    const ClosetLists &lists = m_host.closetLists();
    const qsizetype count = lists.closetPieces.size();
    setSubtitle(countPhrase(count, QStringLiteral("piece"), QStringLiteral("pieces")));
    m_allChip->setLabel(QStringLiteral("All · ") + QString::number(count));

    // The strip and the grid take the change's steps when they show the
    // lists as they were just before it; the banner is left as it is when
    // no draft changed.
    const bool follows = lists.followFrom(m_syncedRevision);
    const bool empty = lists.closetPieces.isEmpty();
    placeBanner(empty ? m_emptyBannerSlot : m_mainBannerSlot);
    if (!follows || !lists.steps->drafts.empty())
        m_banner->setDrafts(lists.inboxDrafts);
    m_banner->setVisible(!lists.inboxDrafts.isEmpty());
    m_emptyPanel->setVisible(empty);
    m_mainPanel->setVisible(!empty);

    // The palette sums up the whole closet, whatever the filter and search.
    m_palette->setVisible(count >= paletteMinimum);
    if (follows)
        m_paletteStrip->applySteps(lists.steps->colours);
    else
        m_paletteStrip->setHexes(lists.palette.colours);
    m_syncedRevision = lists.revision;
    m_paletteWord->setText(lists.palette.word);

    if (showsAsGiven() && lists.followFrom(m_gridRevision)) {
        m_grid->applySteps(lists.steps->closet);
        m_gridRevision = lists.revision;
        m_grid->setVisible(!empty);
        m_noMatch->setVisible(empty);
        return;
    }
    syncShown();
}

bool ClosetView::showsAsGiven() const
{
    return !m_filter && m_sort == ClosetSort::Recent && closetgrid::searchQuery(m_search).isEmpty();
}

void ClosetView::syncShown()
{
    // The closet comes newest first and never holds a failed piece (those
    // wait in the inbox), so with nothing narrowed and the recent order the
    // grid shows it as it is, without a pass over every piece.
    const ClosetLists &lists = m_host.closetLists();
    const QList<GarmentPtr> shown = showsAsGiven()
                                        ? lists.closetPieces
                                        : closetgrid::shown(lists.closetPieces, m_filter, m_sort, m_search);
    m_grid->setPieces(shown);
    m_gridRevision = lists.revision;
    m_grid->setVisible(!shown.isEmpty());
    m_noMatch->setVisible(shown.isEmpty());
}

void ClosetView::setFilter(std::optional<GarmentCategory> filter)
{
    const bool changed = filter != m_filter;
    m_filter = filter;
    m_allChip->setSelected(!filter);
    for (qsizetype i = 0; i < m_categoryChips.size(); ++i)
        m_categoryChips[i]->setSelected(filter == garmentcategory::all().at(i));
    syncShown();
    if (changed)
        showTop();
}

void ClosetView::setSort(ClosetSort sort)
{
    m_sort = sort;
    m_sortPicker->setSort(sort);
    syncShown();
}

void ClosetView::setDensity(Density density)
{
    m_density = density;
    m_densityPicker->setDensity(density);
    // The grid's cells carry half the spacing at each side, so the cards'
    // outer edges line up with the rest of the column.
    const int side = pageMarginX - density::spacing(density) / 2;
    m_gridRow->setContentsMargins(side, 0, side, 0);
    m_grid->setDensity(density);
}
