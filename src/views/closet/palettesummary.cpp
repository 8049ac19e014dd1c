#include "views/closet/palettesummary.h"

#include "views/shared/eyebrow.h"
#include "views/shared/palettestrip.h"
#include "views/shared/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

PaletteSummary::PaletteSummary(PaletteStrip *strip, QLabel *word, QWidget *parent) : QWidget(parent)
{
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

void PaletteSummary::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::paintRaisedSurface(p, QRectF(rect()).adjusted(0, 0, 0, -1), Theme::background().color(),
                              Theme::Radius::card);
}
