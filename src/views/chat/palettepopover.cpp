/*
 * Builds a popover with a bold title, every palette option as a swatch in a centred grid and, when
 * asked for, a remove button. A swatch click emits picked with that swatch's own option, and the
 * remove button forwards straight to removeRequested; the popover itself changes nothing. popUp
 * sizes it to its layout before Popover places it.
 */
#include "views/chat/palettepopover.h"

#include "views/shared/glassbutton.h"
#include "views/shared/plaintext.h"
#include "views/shared/swatchbutton.h"
#include "views/shared/textblock.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {
constexpr int inset = Theme::Space::m;
constexpr int gap = Theme::Space::s;
// Cells fill rows of this many: option k goes to row k / 8, column k % 8, so option 10 lands in
// row 1, column 2.
constexpr int columns = 8;
constexpr int cellSide = 26;
constexpr int cellSpacing = Theme::Space::xsPlus;
constexpr int offsetBelow = 6;
} // namespace

PalettePopover::PalettePopover(bool offersRemove, QWidget *parent) : Popover(parent)
{
    setObjectName(QStringLiteral("palettePopover"));
    setAccessibleName(QStringLiteral("Pick the colour you see"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(gap);
    auto *title = new TextBlock(QStringLiteral("Pick the colour you see"),
                                Theme::font(Theme::Text::label, QFont::Bold), Theme::text(), this);
    title->setObjectName(QStringLiteral("paletteTitle"));
    title->setSingleLine(true);
    column->addWidget(title);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(cellSpacing);
    grid->setVerticalSpacing(cellSpacing);
    const QList<PaletteOption> &palette = PaletteOption::all();
    for (int k = 0; k < palette.size(); ++k) {
        const PaletteOption option = palette.at(k);
        auto *cell = new SwatchButton(option.hex, cellSide, 1, Theme::hairline(), this,
                                      TWAbstractButton::Role::Choice);
        // The name drops the first character of the hex text, so each cell's name follows its
        // colour.
        cell->setObjectName(QStringLiteral("paletteCell_") + option.hex.mid(1));
        cell->setToolTip(plainToolTip(option.name));
        cell->setAccessibleName(option.name);
        // The option is captured by value, so each cell keeps reporting its own choice after the
        // loop moves on.
        connect(cell, &QAbstractButton::clicked, this, [this, option] { Q_EMIT picked(option); });
        grid->addWidget(cell, k / columns, k % columns);
    }
    auto *gridRow = new QHBoxLayout;
    // Equal stretch on both sides centres the grid when the title or the remove button is wider.
    gridRow->addStretch(1);
    gridRow->addLayout(grid);
    gridRow->addStretch(1);
    column->addLayout(gridRow);

    if (offersRemove) {
        auto *remove = new GlassButton(QStringLiteral("Remove this colour"), this);
        remove->setObjectName(QStringLiteral("paletteRemove"));
        remove->setSmall(true);
        connect(remove, &QAbstractButton::clicked, this, &PalettePopover::removeRequested);
        column->addWidget(remove, 0, Qt::AlignLeft);
    }
}

void PalettePopover::popUp(QWidget *anchor)
{
    // Resizes to the layout's hint first, so Popover places it at its real size.
    adjustSize();
    Popover::popUp(anchor, offsetBelow, Align::Start);
}
