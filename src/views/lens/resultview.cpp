/*
 * Builds the page for one lens run: a centred scrolling column with a header row (lens symbol,
 * bold single-line name, knows chip and an uppercase subtitle aligned right) above a ResultSurface
 * for the result. refresh recomputes the subtitle from the result and the closet's piece count,
 * and hands the surface the current pieces. It runs once during construction and again on each
 * piecesChanged from the host. Activating a piece on the surface pushes that garment's route when
 * the host has a navigator.
 */
#include "views/lens/resultview.h"

#include "views/results/resultsurface.h"
#include "views/results/resulttexts.h"
#include "views/shared/centredcolumn.h"
#include "views/shared/chip.h"
#include "views/shared/symbolview.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The column is never wider than the surface's widest layout, so the centred column leaves no
// unused width inside it.
constexpr int columnMaxWidth = ResultSurface::widestWidth;
constexpr int pagePadX = Theme::Space::xxxl;
constexpr int pagePadY = Theme::Space::xlPlus;
constexpr int columnSpacing = Theme::Space::lPlus;
constexpr int headerSpacing = Theme::Space::sPlus;
constexpr qreal iconPoints = 14;

QFont subtitleFont()
{
    QFont f = Theme::font(Theme::Text::mono, Theme::noteWeight);
    // Absolute letter spacing in points, applied to the mono font used for the uppercase subtitle.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    return f;
}

} // namespace

ResultView::ResultView(PageHost &host, Lens lens, LensResult result, QWidget *parent,
                       PhotoThumbnails *thumbnails)
    : ShellPage(lens.name, parent), m_host(host), m_lens(std::move(lens)), m_result(std::move(result))
{
    setObjectName(QStringLiteral("resultPage"));

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    const CentredColumn body =
        makeCentredColumn(this, columnMaxWidth, QMargins(pagePadX, pagePadY, pagePadX, pagePadY));
    m_scroll = body.scroll;
    m_scroll->setObjectName(QStringLiteral("resultScroll"));
    QWidget *column = body.column;
    column->setObjectName(QStringLiteral("resultColumn"));
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(columnSpacing);

    auto *header = new QWidget(column);
    header->setObjectName(QStringLiteral("resultHeader"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(headerSpacing);
    // The lens's symbol in its tone's deep colour, with a point of room around it.
    auto *lensIcon = new SymbolView(m_lens.icon, iconPoints, tone::deep(m_lens.tone), header);
    lensIcon->setObjectName(QStringLiteral("resultLensIcon"));
    lensIcon->setFixedSize(lensIcon->sizeHint() + QSize(2, 2));
    headerRow->addWidget(lensIcon, 0, Qt::AlignVCenter);
    // One line, cut where the header has no more room: a long lens name
    // never widens the page.
    auto *name =
        new TextBlock(m_lens.name, Theme::font(Theme::Text::body, QFont::Bold), Theme::text(), header);
    name->setObjectName(QStringLiteral("resultLensName"));
    name->setSingleLine(true);
    headerRow->addWidget(name, 0, Qt::AlignVCenter);
    auto *knows = new Chip(m_lens.knows, m_lens.tone, false, header);
    knows->setObjectName(QStringLiteral("resultLensKnows"));
    headerRow->addWidget(knows, 0, Qt::AlignVCenter);
    // The subtitle (a scope line of any length) takes the room the name and
    // chip leave, at the row's end, and is cut there: it never squeezes them.
    m_headerSubtitle = new TextBlock(QString(), subtitleFont(), Theme::textMuted(), header);
    m_headerSubtitle->setObjectName(QStringLiteral("resultSubtitle"));
    m_headerSubtitle->setSingleLine(true);
    m_headerSubtitle->setAlignment(Qt::AlignRight);
    // An Ignored horizontal policy lets the layout give the subtitle less width than its text
    // needs. It is cut instead of pushing the name and chip.
    m_headerSubtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Measured while the text is still empty, so the floor is the width the block reports for no
    // text, not for the subtitle it will hold.
    m_headerSubtitle->setMinimumWidth(m_headerSubtitle->minimumSizeHint().width());
    headerRow->addWidget(m_headerSubtitle, 1, Qt::AlignVCenter);
    rows->addWidget(header);

    m_surface = new ResultSurface(m_result, {}, m_lens.tone, false, column, thumbnails);
    rows->addWidget(m_surface);
    rows->addStretch(1);
    connect(m_surface, &ResultSurface::pieceActivated, this, [this](const QUuid &id) {
        // navigator() may be null. A click then does nothing.
        if (Navigator *navigator = m_host.navigator())
            navigator->push(Route::garment(id));
    });

    page->addWidget(m_scroll);

    // Connected before the first refresh, so a change in the host's pieces after construction
    // still updates the subtitle and the surface.
    connect(&m_host, &PageHost::piecesChanged, this, &ResultView::refresh);
    refresh();
}

QWidget *ResultView::openingControl() const
{
    return m_surface->firstResult();
}

void ResultView::refresh()
{
    const QString subtitle = resulttexts::pageSubtitle(m_result, m_host.closetPieces().size());
    setSubtitle(subtitle);
    // The shell gets the subtitle as written; only the header shows it upper-cased.
    m_headerSubtitle->setText(subtitle.toUpper());
    // Pieces may have been renamed or recoloured in place: lay out again.
    m_surface->setGarments(m_host.closetPieces());
}
