#include "views/results/resultsurface.h"

#include "views/results/editgrid.h"
#include "views/results/looklist.h"
#include "views/results/paletteresultview.h"
#include "views/results/pieceflow.h"
#include "views/results/pieceindex.h"
#include "views/results/resulttexts.h"
#include "views/shared/eyebrow.h"
#include "views/shared/palettestrip.h"
#include "views/shared/panel.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The sizes that differ between the page and the chat's cards.
struct Metrics
{
    int partSpacing;
    int headingSpacing;
    Theme::TextStyle title;
    Theme::TextStyle note;
    int outfitInset;
    qreal outfitPiece;
    qreal capsulePiece;
    int flowSpacing;
    int editColumns;

    static Metrics of(bool compact)
    {
        if (compact)
            return {Theme::Space::l,
                    Theme::Space::xsPlus,
                    Theme::Text::title,
                    Theme::Text::callout,
                    Theme::Space::lPlus,
                    72,
                    68,
                    Theme::Space::m,
                    1};
        return {Theme::Space::xl,
                Theme::Space::sPlus,
                Theme::Text::title,
                Theme::Text::callout,
                Theme::Space::xlPlus,
                88,
                84,
                Theme::Space::l,
                2};
    }
};

constexpr qreal noteLineSpacing = Theme::Space::xs;
// Well beyond a title or note a run now keeps, so only a runaway one kept by
// an older run is cut, and only the lines shown are laid out.
constexpr int titleMaxLines = 5;
constexpr int noteMaxLines = 40;
constexpr qreal noteMaxWidth = 640;
constexpr int sectionSpacing = Theme::Space::m;
constexpr int stripTop = Theme::Space::l;
constexpr qreal stripHeight = 8;
constexpr qreal outfitRadius = Theme::Radius::large;

QVBoxLayout *column(int spacing)
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

TextBlock *sectionLabel(const QString &text, QWidget *parent)
{
    auto *label = new TextBlock(text, resultfonts::sectionLabel(), Theme::textMuted(), parent);
    label->setObjectName(QStringLiteral("sectionLabel"));
    label->setSingleLine(true);
    return label;
}

} // namespace

void keepOneLineWhenEmpty(TextBlock *block)
{
    // An empty text still takes exactly one line: a single-line block is
    // one line high whatever it holds.
    if (block->text().isEmpty())
        block->setSingleLine(true);
}

ResultSurface::ResultSurface(LensResult result, QList<GarmentPtr> garments, Tone tone, bool compact,
                             QWidget *parent, PhotoThumbnails *thumbnails)
    : QWidget(parent), m_result(std::move(result)), m_garments(std::move(garments)), m_tone(tone),
      m_compact(compact), m_thumbnails(thumbnails)
{
    setObjectName(QStringLiteral("resultSurface"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    rebuild();
}

void ResultSurface::setGarments(const QList<GarmentPtr> &garments)
{
    m_garments = garments;
    rebuild();
}

void ResultSurface::rebuild()
{
    // The layout is made afresh from the result and the pieces; whatever the
    // keyboard was on goes with the old one.
    const bool hadFocus = m_body && m_body->isAncestorOf(QApplication::focusWidget());
    if (m_body) {
        // Out of the tree at once, deleted once whatever event is running
        // (perhaps in one of its own links) has returned.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("resultBody"));
    auto *stack = new QVBoxLayout(m_body);
    stack->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_body);

    if (m_result.kind == ResultKind::Palette) {
        stack->setSpacing(0);
        stack->addWidget(buildPalette());
        restoreFocus(hadFocus);
        return;
    }

    const PieceIndex index(m_garments);
    stack->setSpacing(Metrics::of(m_compact).partSpacing);
    stack->addLayout(buildHeading());
    switch (m_result.kind) {
    case ResultKind::Outfit:
        stack->addWidget(buildOutfit(index));
        if (!m_result.alternates.isEmpty())
            stack->addWidget(buildLooks(resulttexts::alternatesLabel(m_result.alternates.size()),
                                        m_result.alternates, QStringLiteral("alternates"), index));
        break;
    case ResultKind::Edit:
        stack->addWidget(buildEdit(index));
        break;
    case ResultKind::Capsule:
        stack->addWidget(buildCapsule(index));
        if (!m_result.looks.isEmpty())
            stack->addWidget(
                buildLooks(resulttexts::looksLabel(), m_result.looks, QStringLiteral("looks"), index));
        break;
    case ResultKind::Palette:
        break;
    }
    restoreFocus(hadFocus);
}

QWidget *ResultSurface::buildPalette()
{
    auto *palette = new PaletteResultView(m_result, m_garments, m_body, m_thumbnails);
    connect(palette, &PaletteResultView::pieceActivated, this, &ResultSurface::pieceActivated);
    return palette;
}

// The heading: occasion, title, note. No scope and no lens name here.
QVBoxLayout *ResultSurface::buildHeading()
{
    const Metrics m = Metrics::of(m_compact);
    auto *heading = column(m.headingSpacing);
    if (m_result.occasion && !m_result.occasion->isEmpty()) {
        auto *occasion = new Eyebrow(*m_result.occasion, tone::deep(m_tone), m_body);
        occasion->setObjectName(QStringLiteral("resultOccasion"));
        occasion->setMaximumTextWidth(widestWidth);
        heading->addWidget(occasion);
    }
    auto *title = new TextBlock(m_result.title, resultfonts::title(m.title), Theme::text(), m_body);
    title->setObjectName(QStringLiteral("resultTitle"));
    title->setMaximumLines(titleMaxLines);
    // No wider than it is ever shown: a long title's one-line width would
    // be the heading's size hint, and the layout would wrap every text of
    // the result at that width besides the one shown.
    title->setMaximumTextWidth(widestWidth);
    keepOneLineWhenEmpty(title);
    heading->addWidget(title);
    if (!m_result.note.isEmpty()) {
        auto *note = new TextBlock(m_result.note, Theme::font(m.note), Theme::textSecondary(), m_body);
        note->setObjectName(QStringLiteral("resultNote"));
        note->setExtraLineSpacing(noteLineSpacing);
        note->setMaximumTextWidth(noteMaxWidth);
        note->setMaximumLines(noteMaxLines);
        heading->addWidget(note);
    }
    return heading;
}

// The main look in a raised card: its pieces over their colours.
QWidget *ResultSurface::buildOutfit(const PieceIndex &index)
{
    const Metrics m = Metrics::of(m_compact);
    auto *card = new Panel(Theme::background(), std::nullopt, outfitRadius, m_body);
    card->setRaised(true, 0);
    card->setObjectName(QStringLiteral("outfitCard"));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(m.outfitInset, m.outfitInset, m.outfitInset, m.outfitInset);
    v->setSpacing(stripTop);
    const QList<GarmentPtr> shown = index.resolve(m_result.pieces);
    auto *flow =
        new PieceFlow(PieceFlow::Look::Named, m.outfitPiece, m.flowSpacing, true, card, m_thumbnails);
    flow->setObjectName(QStringLiteral("outfitPieces"));
    flow->setAccessibleName(QStringLiteral("The outfit"));
    flow->setPieces(shown);
    linkPieces(flow);
    v->addWidget(flow);
    QStringList hexes;
    for (const GarmentPtr &piece : shown)
        hexes << piece->primaryHex();
    auto *strip = new PaletteStrip(hexes, stripHeight, card);
    strip->setObjectName(QStringLiteral("outfitPalette"));
    v->addWidget(strip);
    return card;
}

QWidget *ResultSurface::buildEdit(const PieceIndex &index)
{
    QList<EditGrid::Cell> cells;
    for (const EditItemRef &item : m_result.items) {
        if (GarmentPtr piece = index.find(item.piece))
            cells.append({piece, item});
    }
    auto *grid = new EditGrid(Metrics::of(m_compact).editColumns, m_body, m_thumbnails);
    grid->setCells(cells);
    linkPieces(grid);
    return grid;
}

// The set under its label.
QWidget *ResultSurface::buildCapsule(const PieceIndex &index)
{
    const Metrics m = Metrics::of(m_compact);
    auto *set = new QWidget(m_body);
    set->setObjectName(QStringLiteral("capsuleSet"));
    auto *v = column(sectionSpacing);
    set->setLayout(v);
    v->addWidget(sectionLabel(resulttexts::setLabel(m_result.pieces.size()), set));
    auto *flow =
        new PieceFlow(PieceFlow::Look::Named, m.capsulePiece, m.flowSpacing, true, set, m_thumbnails);
    flow->setObjectName(QStringLiteral("capsulePieces"));
    flow->setAccessibleName(QStringLiteral("The set"));
    flow->setPieces(index.resolve(m_result.pieces));
    linkPieces(flow);
    v->addWidget(flow);
    return set;
}

// A labelled list of looks: an outfit's alternates or a capsule's looks.
QWidget *ResultSurface::buildLooks(const QString &label, const QList<LookRef> &looks, const QString &name,
                                   const PieceIndex &index)
{
    auto *section = new QWidget(m_body);
    section->setObjectName(name);
    auto *v = column(sectionSpacing);
    section->setLayout(v);
    v->addWidget(sectionLabel(label, section));
    QList<LookList::Row> rows;
    for (const LookRef &look : looks) {
        const QList<GarmentPtr> shown = index.resolve(look.pieces);
        rows.append({look.title, resulttexts::lookSecondLine(look, shown), shown});
    }
    auto *list = new LookList(section, m_thumbnails);
    list->setRows(rows);
    linkPieces(list);
    v->addWidget(list);
    return section;
}

void ResultSurface::linkPieces(PieceLinks *links)
{
    connect(links, &PieceLinks::pieceActivated, this, &ResultSurface::pieceActivated);
}

QWidget *ResultSurface::firstResult() const
{
    for (PieceLinks *links : m_body->findChildren<PieceLinks *>()) {
        if (links->focusPolicy() != Qt::NoFocus)
            return links;
    }
    return nullptr;
}

void ResultSurface::restoreFocus(bool hadFocus)
{
    // Keep the keyboard in the surface when its layout is made again.
    if (!hadFocus)
        return;
    if (QWidget *first = firstResult())
        first->setFocus(Qt::OtherFocusReason);
}

namespace resultfonts {

QFont title(const Theme::TextStyle &style)
{
    QFont f = Theme::font(style);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    return f;
}

QFont sectionLabel()
{
    QFont f = Theme::font(Theme::Text::mono, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return f;
}

} // namespace resultfonts
