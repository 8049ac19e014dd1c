#include "views/shared/swatchbutton.h"

#include "views/shared/colourslotsmodel.h"
#include "views/shared/hexcolour.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal swatchSide = 30;
constexpr qreal swatchRadius = Theme::Radius::small;
constexpr qreal chosenRing = 2;

QString digits(const QString &hex)
{
    return hex.mid(1);
}

} // namespace

namespace colourslots {

SwatchButton::SwatchButton(const PaletteOption &option, bool chosen, QWidget *parent)
    : TWAbstractButton(parent), m_hex(option.hex), m_chosen(chosen)
{
    setObjectName(QStringLiteral("colourSwatch_%1").arg(digits(option.hex)));
    setToolTip(plainToolTip(option.name));
    setAccessibleName(option.name);
    setCheckable(true);
    setChecked(chosen);
    setFixedSize(qCeil(swatchSide), qCeil(swatchSide));
}

void SwatchButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(colourFromHex(m_hex));
    p.drawPath(Theme::roundedRect(r, swatchRadius));
    if (m_chosen)
        Theme::strokeInside(p, r, swatchRadius, Theme::ink(), chosenRing);
    else
        Theme::strokeInside(p, r, swatchRadius, Theme::hairline());
    paintFocusRing(p, r, swatchRadius);
}

} // namespace colourslots
