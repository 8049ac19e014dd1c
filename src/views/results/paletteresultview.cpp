/*
 * Builds the palette result page from one breakdown that is computed once and shared by every
 * part. The heading always shows the title, the note and a proportion bar. When the breakdown has
 * families, the page adds a counted eyebrow over the family rows, then one section per family
 * listing its pieces as named picture links. Each section's flow forwards pieceActivated to this
 * view's own signal, so a caller connects once.
 */
#include "views/results/paletteresultview.h"

#include "views/results/familyrows.h"
#include "views/results/pieceflow.h"
#include "views/results/proportionbar.h"
#include "views/results/resultsurface.h"
#include "views/shared/eyebrow.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"

#include <QVBoxLayout>

namespace {

constexpr int stackSpacing = Theme::Space::xl;
constexpr int headingSpacing = Theme::Space::sPlus;
constexpr int listSpacing = Theme::Space::m;
constexpr int sectionSpacing = Theme::Space::sPlus;
constexpr qreal noteLineSpacing = Theme::Space::xs;
constexpr qreal noteMaxWidth = 640;
constexpr qreal piecePoints = 64;
constexpr int pieceSpacing = Theme::Space::m;

} // namespace

// The breakdown reads m_result, which is already built because it is declared before m_breakdown;
// declaring them the other way round would read m_result before it exists.
PaletteResultView::PaletteResultView(LensResult result, QList<GarmentPtr> garments, QWidget *parent,
                                     PhotoThumbnails *thumbnails)
    : QWidget(parent), m_result(std::move(result)),
      m_breakdown(PaletteBreakdown::of(PaletteBreakdown::countedPieces(m_result, garments)))
{
    setObjectName(QStringLiteral("paletteResult"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(stackSpacing);

    auto *heading = new QVBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(headingSpacing);
    auto *title = new TextBlock(m_result.title, resultfonts::title(Theme::Text::title), Theme::text(), this);
    title->setObjectName(QStringLiteral("resultTitle"));
    keepOneLineWhenEmpty(title);
    heading->addWidget(title);
    // The note keeps its line even when empty.
    auto *note =
        new TextBlock(m_result.note, Theme::font(Theme::Text::callout), Theme::textSecondary(), this);
    note->setObjectName(QStringLiteral("resultNote"));
    note->setExtraLineSpacing(noteLineSpacing);
    note->setMaximumTextWidth(noteMaxWidth);
    keepOneLineWhenEmpty(note);
    heading->addWidget(note);
    heading->addWidget(new ProportionBar(m_breakdown, this));
    stack->addLayout(heading);

    // With nothing counted the page ends after the heading: the bar is still shown, but there is
    // no eyebrow, no family rows and no sections.
    if (m_breakdown.families.isEmpty())
        return;

    auto *list = new QVBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(listSpacing);
    // The count is the number of families with pieces, so three families read "Colour families ·
    // 3".
    auto *eyebrow = new Eyebrow(QStringLiteral("Colour families · %1").arg(m_breakdown.families.size()),
                                Theme::textMuted(), this);
    eyebrow->setObjectName(QStringLiteral("paletteFamiliesEyebrow"));
    list->addWidget(eyebrow);
    list->addWidget(new FamilyRows(m_breakdown, this));
    stack->addLayout(list);

    // Sections follow the breakdown's family order, most pieces first, the same order as the bar
    // and the rows above.
    for (const PaletteBreakdown::Family &f : m_breakdown.families) {
        auto *section = new QVBoxLayout;
        section->setContentsMargins(0, 0, 0, 0);
        section->setSpacing(sectionSpacing);
        // The visible label is upper-cased, while the flow's accessible name keeps the label as
        // colourfamily gives it.
        auto *label = new TextBlock(colourfamily::label(f.family).toUpper(), resultfonts::sectionLabel(),
                                    Theme::textMuted(), this);
        label->setObjectName(QStringLiteral("paletteSectionLabel"));
        label->setSingleLine(true);
        section->addWidget(label);
        // Named look with 64-point pictures that wraps to the page width; the thumbnails passed to
        // the view, possibly null, go on to every flow.
        auto *flow = new PieceFlow(PieceFlow::Look::Named, piecePoints, pieceSpacing, true, this, thumbnails);
        flow->setObjectName(QStringLiteral("paletteFamilyPieces"));
        flow->setAccessibleName(colourfamily::label(f.family));
        flow->setPieces(f.pieces);
        connect(flow, &PieceFlow::pieceActivated, this, &PaletteResultView::pieceActivated);
        section->addWidget(flow);
        stack->addLayout(section);
    }
}
