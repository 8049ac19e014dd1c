/*
 * Paints a colour slot as a pill of glass holding a rounded swatch of its hex colour and two
 * stacked texts, the slot's role in capitals above its name. A removable slot owns a quiet
 * RemoveButton child that resizeEvent pins to the trailing edge, and sizeHint reserves room for it
 * so the texts never run under it.
 */
#include "views/shared/slotbutton.h"

#include "views/shared/colourslotsmodel.h"
#include "views/shared/hexcolour.h"
#include "views/shared/plaintext.h"
#include "views/shared/removebutton.h"
#include "views/shared/theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace {

// sizeHint and paintEvent share these measures, so a change here moves the drawn layout and the
// asked size together.
constexpr qreal slotSwatch = 22;
constexpr qreal slotSwatchRadius = Theme::Radius::small;
constexpr qreal slotPadLeading = Theme::Space::s;
constexpr qreal slotPadTrailing = Theme::Space::xsPlus;
constexpr qreal slotPadUpDown = Theme::Space::xsPlus;
constexpr qreal slotSpacing = Theme::Space::s;
constexpr qreal removeSide = RemoveButton::side;

QFont roleFont()
{
    QFont f = Theme::font(Theme::Text::caption, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    return f;
}

} // namespace

namespace colourslots {

SlotButton::SlotButton(int index, const QString &hex, const QString &name, bool removable, QWidget *parent)
    : TWAbstractButton(parent), m_index(index), m_hex(hex), m_name(name)
{
    setObjectName(QStringLiteral("colourSlot%1").arg(index));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(QStringLiteral("%1: %2").arg(ColourSlotsModel::roleText(index), name));
    setToolTip(plainToolTip(name));
    if (removable) {
        m_remove = new RemoveButton(RemoveButton::Look::Quiet, this);
        m_remove->setFocusPolicy(Qt::TabFocus);
        m_remove->setObjectName(QStringLiteral("colourSlotRemove%1").arg(index));
        // Each slot's cross names the colour it takes out.
        m_remove->setAccessibleName(QStringLiteral("Remove ") + name);
    }
}

QSize SlotButton::sizeHint() const
{
    const QFontMetricsF role(roleFont());
    const QFontMetricsF name(Theme::font(Theme::Text::body, QFont::DemiBold));
    // The text column is as wide as the longer of the upper-cased role and the name, measured in
    // the fonts paintEvent draws them with.
    const qreal textWidth = qMax(role.horizontalAdvance(ColourSlotsModel::roleText(m_index).toUpper()),
                                 name.horizontalAdvance(m_name));
    // With a 40-point text column the width is leading + 22 + spacing + 40 + trailing; a remove
    // button adds one more spacing and its side.
    qreal w = slotPadLeading + slotSwatch + slotSpacing + textWidth + slotPadTrailing;
    if (m_remove)
        w += slotSpacing + removeSide;
    // Tall enough for the swatch or both text lines, whichever is taller, plus padding above and
    // below.
    const qreal h = qMax(slotSwatch, role.height() + name.height()) + 2 * slotPadUpDown;
    return QSize(qCeil(w), qCeil(h));
}

void SlotButton::resizeEvent(QResizeEvent *)
{
    if (m_remove)
        m_remove->setGeometry(QRectF(width() - slotPadTrailing - removeSide, (height() - removeSide) / 2,
                                     removeSide, removeSide)
                                  .toRect());
}

void SlotButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // Half the height rounds the ends fully; the glass is raised while hovered or pressed.
    const qreal radius = r.height() / 2;
    Theme::paintGlass(p, r, radius, QColor(), underMouse() || isDown() ? 1 : 0);

    const QRectF swatch(slotPadLeading, (r.height() - slotSwatch) / 2, slotSwatch, slotSwatch);
    p.setPen(Qt::NoPen);
    p.setBrush(colourFromHex(m_hex));
    p.drawPath(Theme::roundedRect(swatch, slotSwatchRadius));
    Theme::strokeInside(p, swatch, slotSwatchRadius, Theme::hairline());

    const QFontMetricsF role(roleFont());
    const QFont nameFont = Theme::font(Theme::Text::body, QFont::DemiBold);
    const QFontMetricsF name(nameFont);
    const qreal x = swatch.right() + slotSpacing;
    // Both text lines together are centred vertically; each baseline is its line's top plus its
    // ascent.
    const qreal top = (r.height() - role.height() - name.height()) / 2;
    p.setFont(roleFont());
    p.setPen(Theme::textFaint().color());
    p.drawText(QPointF(x, top + role.ascent()), ColourSlotsModel::roleText(m_index).toUpper());
    p.setFont(nameFont);
    p.setPen(Theme::text().color());
    p.drawText(QPointF(x, top + role.height() + name.ascent()), m_name);

    paintFocusRing(p, r, radius);
}

} // namespace colourslots
