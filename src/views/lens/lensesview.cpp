/*
 * Builds the lenses page: a banner shown while the stylist model is not ready, then a centred
 * scrolling column with the title, a two-column grid of built-in lens cards, a heading and grid
 * for the user's lenses (hidden while there are none) and a create card. Store changes resync the
 * custom cards and then every card's last run; stylist state changes resync the banner; piece
 * changes resync the subtitle. Each sync runs once at the end of construction so the page starts
 * in step. A card click pushes that lens's intro page, and both create controls open the wizard
 * sheet.
 */
#include "views/lens/lensesview.h"

#include "base/countphrase.h"
#include "model/customlens.h"
#include "model/storecontext.h"
#include "stylist/stylistservice.h"
#include "views/lens/createlenscard.h"
#include "views/lens/createlenswizard.h"
#include "views/lens/lenscard.h"
#include "views/lens/lensscope.h"
#include "views/shared/centredcolumn.h"
#include "views/shared/eyebrow.h"
#include "views/shared/glassbutton.h"
#include "views/shared/hairline.h"
#include "views/shared/pagetitle.h"
#include "views/shared/symbolview.h"
#include "views/shared/taborder.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Also sets the widest a card is shown: (900 − gridSpacing) / 2, in makeCard.
constexpr int columnMaxWidth = 900;
constexpr int pagePadX = Theme::Space::xxxl;
constexpr int pagePadY = Theme::Space::xl;
constexpr int blockSpacing = Theme::Space::lPlus;
constexpr int gridSpacing = Theme::Space::l;
constexpr int headingExtraTop = Theme::Space::s;
constexpr int headingGap = Theme::Space::sPlus;
constexpr qreal bannerIconPoints = 14;

// The strip above the page while the model is not ready.
class StatusBanner : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // A honey wash with a hairline along its bottom edge.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Theme::honeyWash().color());
        p.fillRect(QRectF(0, height() - Theme::hairlineWidth, width(), Theme::hairlineWidth),
                   Theme::hairline().color());
    }
};

QGridLayout *twoColumns(QWidget *grid)
{
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(gridSpacing);
    layout->setVerticalSpacing(gridSpacing);
    // Equal stretches give both columns the same width.
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return layout;
}

} // namespace

QString LensesView::subtitle(qsizetype pieces)
{
    // countPhrase is given both the singular and the plural with the count.
    return QStringLiteral("Each lens reads your %1 with a different instruction. Pick one to run it.")
        .arg(countPhrase(pieces, QStringLiteral("piece"), QStringLiteral("pieces")));
}

LensesView::LensesView(PageHost &host, QWidget *parent)
    : ShellPage(QStringLiteral("Lenses"), parent), m_host(host)
{
    setObjectName(QStringLiteral("lensesPage"));

    auto *create = new GlassButton(QStringLiteral("Create a lens"), this);
    create->setObjectName(QStringLiteral("createLensButton"));
    create->setSymbol(QStringLiteral("plus"));
    create->setToolTip(QStringLiteral("Create a lens of your own"));
    connect(create, &QAbstractButton::clicked, this, &LensesView::openWizard);
    addHeaderControl(create);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_banner = new StatusBanner(this);
    m_banner->setObjectName(QStringLiteral("modelBanner"));
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(Theme::Space::l, Theme::Space::sPlus, Theme::Space::l, Theme::Space::sPlus);
    bannerRow->setSpacing(Theme::Space::sPlus);
    bannerRow->addWidget(
        new SymbolView(QStringLiteral("sparkles"), bannerIconPoints, Theme::honeyDeep(), m_banner), 0,
        Qt::AlignVCenter);
    m_bannerText = new TextBlock(QString(), Theme::font(Theme::Text::body), Theme::textSecondary(), m_banner);
    m_bannerText->setObjectName(QStringLiteral("modelBannerText"));
    bannerRow->addWidget(m_bannerText, 1, Qt::AlignVCenter);
    auto *check = new GlassButton(QStringLiteral("Check again"), m_banner);
    check->setObjectName(QStringLiteral("checkAgainButton"));
    // The stylist is looked up at click time; with none, the click does nothing.
    connect(check, &QAbstractButton::clicked, this, [this] {
        if (StylistService *stylist = m_host.stylist())
            stylist->refreshState();
    });
    bannerRow->addWidget(check, 0, Qt::AlignVCenter);
    page->addWidget(m_banner);

    const CentredColumn body =
        makeCentredColumn(this, columnMaxWidth, QMargins(pagePadX, pagePadY, pagePadX, pagePadY));
    body.scroll->setObjectName(QStringLiteral("lensesScroll"));
    page->addWidget(body.scroll, 1);
    QWidget *column = body.column;
    column->setObjectName(QStringLiteral("lensesColumn"));
    auto *blocks = new QVBoxLayout(column);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(blockSpacing);

    // Starts with a count of 0; syncSubtitle sets the real count before the constructor returns.
    m_title = new PageTitle(QStringLiteral("Pick a lens"), subtitle(0), column);
    m_title->setObjectName(QStringLiteral("lensesTitle"));
    blocks->addWidget(m_title);

    auto *builtIns = new QWidget(column);
    builtIns->setObjectName(QStringLiteral("builtInLenses"));
    QGridLayout *grid = twoColumns(builtIns);
    const QList<Lens> &lenses = Lens::builtIns();
    for (int i = 0; i < lenses.size(); ++i) {
        LensCard *card = makeCard(lenses.at(i), builtIns);
        // Index i goes to row i / 2, column i % 2: the fifth card (i = 4) starts row 2 on the
        // left.
        grid->addWidget(card, i / 2, i % 2);
        m_builtIn.append(card);
    }
    blocks->addWidget(builtIns);

    m_customHeading = new QWidget(column);
    m_customHeading->setObjectName(QStringLiteral("yourLensesHeading"));
    auto *heading = new QHBoxLayout(m_customHeading);
    heading->setContentsMargins(0, headingExtraTop, 0, 0);
    heading->setSpacing(headingGap);
    heading->addWidget(new Eyebrow(QStringLiteral("Your lenses"), Theme::textFaint(), m_customHeading), 0,
                       Qt::AlignVCenter);
    heading->addWidget(new Hairline(m_customHeading), 1, Qt::AlignVCenter);
    blocks->addWidget(m_customHeading);
    m_customGrid = new QWidget(column);
    m_customGrid->setObjectName(QStringLiteral("customLenses"));
    m_customLayout = twoColumns(m_customGrid);
    blocks->addWidget(m_customGrid);
    // Both show once a lens of the user's own exists.
    m_customHeading->hide();
    m_customGrid->hide();

    m_create = new CreateLensCard(column);
    connect(m_create, &QAbstractButton::clicked, this, &LensesView::openWizard);
    blocks->addWidget(m_create);
    blocks->addStretch(1);

    if (StylistService *stylist = m_host.stylist())
        connect(stylist, &StylistService::stateChanged, this, &LensesView::syncBanner);
    if (StoreContext *store = m_host.store()) {
        connect(store, &StoreContext::changed, this, [this] {
            // Runs after the custom cards are rebuilt, because new cards start with no run.
            syncCustom();
            syncRuns();
        });
    }
    connect(&m_host, &PageHost::piecesChanged, this, &LensesView::syncSubtitle);
    syncBanner();
    syncSubtitle();
    syncCustom();
    syncRuns();
}

QWidget *LensesView::openingControl() const
{
    // Null when there are no built-in lenses.
    return m_builtIn.value(0, nullptr);
}

void LensesView::openWizard()
{
    // The wizard reports nothing back here: the new lens shows through the
    // store's change, and "Try it now" pushes its page itself.
    m_host.openSheet(new CreateLensWizard(m_host));
}

bool LensesView::showsBanner() const
{
    return !m_banner->isHidden();
}

void LensesView::syncBanner()
{
    StylistService *stylist = m_host.stylist();
    // With no stylist, a default ModelState decides the text and whether the banner shows.
    const ModelState state = stylist ? stylist->state() : ModelState();
    m_bannerText->setText(state.statusText());
    m_banner->setVisible(!state.isReady());
}

void LensesView::syncSubtitle()
{
    m_title->setSubtitle(subtitle(m_host.closetPieces().size()));
}

LensCard *LensesView::makeCard(const Lens &lens, QWidget *parent)
{
    // Starts with no run; syncRuns sets it.
    auto *card = new LensCard(lens, nullptr, parent);
    card->setWidest((columnMaxWidth - gridSpacing) / 2);
    // The lens is read at click time, so a later setLens on the card is what opens.
    connect(card, &QAbstractButton::clicked, this, [this, card] {
        if (Navigator *nav = m_host.navigator())
            nav->push(Route::lensIntro(card->lens(), false));
    });
    return card;
}

void LensesView::syncCustom()
{
    QList<Lens> lenses;
    if (StoreContext *store = m_host.store()) {
        QList<CustomLensPtr> records = store->customLenses();
        // Oldest first; equal dates keep the store's order.
        std::stable_sort(records.begin(), records.end(), [](const CustomLensPtr &a, const CustomLensPtr &b) {
            return a->createdAt() < b->createdAt();
        });
        for (const CustomLensPtr &record : std::as_const(records))
            lenses.append(record->lens());
    }
    // Comparing whole lens lists skips the rebuild when a store change leaves the custom lenses as
    // they were, for example when only a run is added.
    if (lenses == m_customLenses)
        return;
    m_customLenses = lenses;
    // Cards are few: rebuilding them keeps the order exact.
    for (LensCard *card : std::as_const(m_custom))
        delete card;
    // Deleting a card also takes it out of the grid.
    m_custom.clear();
    for (int i = 0; i < lenses.size(); ++i) {
        LensCard *card = makeCard(lenses.at(i), m_customGrid);
        // Placed as in the built-in grid: row i / 2, column i % 2.
        m_customLayout->addWidget(card, i / 2, i % 2);
        m_custom.append(card);
    }
    // A grid leaves out the spacing of a column it has nothing in, so a
    // lone tile would take half of it too. An unseen blank that keeps its
    // place holds the second column, and the tile lines up with the ones above.
    delete m_customFiller;
    // Any filler from an earlier build is removed first, so at most one exists.
    m_customFiller = nullptr;
    if (m_custom.size() == 1) {
        m_customFiller = new QWidget(m_customGrid);
        m_customFiller->setObjectName(QStringLiteral("customLensesFiller"));
        QSizePolicy keep = m_custom.first()->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        m_customFiller->setSizePolicy(keep);
        m_customFiller->hide();
        // Copying a card's size policy with retain-size set makes the hidden filler claim the same
        // share of width as a card.
        m_customLayout->addWidget(m_customFiller, 0, 1);
    }
    m_customHeading->setVisible(!lenses.isEmpty());
    // The heading and grid show and hide together with the list.
    m_customGrid->setVisible(!lenses.isEmpty());
    // The keyboard path follows the tiles' order.
    taborder::refollow(this);
}

void LensesView::syncRuns()
{
    const QList<LensRunPtr> runs = m_host.store() ? m_host.store()->lensRuns() : QList<LensRunPtr>();
    // The runs are fetched once and shared by built-in and custom cards; each card gets
    // lensscope::lastRun for its lens id.
    for (const QList<LensCard *> *cards : {&m_builtIn, &m_custom}) {
        for (LensCard *card : *cards)
            card->setLastRun(lensscope::lastRun(runs, card->lens().id));
    }
}
