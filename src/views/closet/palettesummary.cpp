/*
 * Lays the palette heading, a strip and a word label, both handed in by the caller, in one raised
 * rounded panel. The strip has stretch 1, so it absorbs spare width while the heading and word
 * keep their natural size. Adding the passed widgets to the layout reparents them into this panel.
 */
#include "views/closet/palettesummary.h"

#include "views/shared/eyebrow.h"
#include "views/shared/palettestrip.h"
#include "views/shared/theme.h"

#include <QHBoxLayout>
#include <QLabel>

PaletteSummary::PaletteSummary(PaletteStrip *strip, QLabel *word, QWidget *parent)
    : Panel(Theme::background(), std::nullopt, Theme::Radius::card, parent)
{
    setRaised(true);
    setObjectName(QStringLiteral("closetPalette"));
    setAccessibleName(QStringLiteral("Your palette"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::Space::mPlus, Theme::Space::sPlus, Theme::Space::mPlus,
                            Theme::Space::sPlus);
    row->setSpacing(Theme::Space::mPlus);
    row->addWidget(new Eyebrow(QStringLiteral("Your palette"), Theme::textMuted(), this), 0,
                   Qt::AlignVCenter);
    row->addWidget(strip, 1, Qt::AlignVCenter);
    row->addWidget(word, 0, Qt::AlignVCenter);
}
