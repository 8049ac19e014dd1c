/*
 * Draws a fixed-size round button with one symbol. The disc is ink when filled, otherwise
 * background ringed by an inset hairline. A press darkens it to ink2 or inkTint. The help text
 * serves as both tooltip and accessible name.
 */
#include "views/shared/iconbutton.h"

#include "views/shared/icons.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
// The symbol is drawn as if beside 15-point text, so it is 15 × Theme::iconScale pixels high in
// the disc.
constexpr qreal symbolPoints = 15;
} // namespace

IconButton::IconButton(const QString &systemName, bool filled, const QString &help, QWidget *parent)
    : TWAbstractButton(parent), m_systemName(systemName), m_filled(filled)
{
    setObjectName(QStringLiteral("iconButton"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Sets tooltip and accessible name together; calling setHelp later keeps them in step.
    setHelp(help);
}

void IconButton::setHelp(const QString &help)
{
    m_help = help;
    setToolTip(plainToolTip(help));
    setAccessibleName(help);
}

QRectF IconButton::discRect() const
{
    // The disc sits at the origin; sizeHint rounds side up, so the disc always fits the widget.
    return QRectF(0, 0, side, side);
}

QSize IconButton::sizeHint() const
{
    return QSize(qCeil(side), qCeil(side));
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(Theme::disabledOpacity);

    const QRectF disc = discRect();
    p.setPen(Qt::NoPen);
    QColor fill = m_filled ? Theme::ink().color() : Theme::background().color();
    if (isDown())
        fill = m_filled ? Theme::ink2().color() : Theme::inkTint().color();
    p.setBrush(fill);
    p.drawEllipse(disc);
    if (!m_filled) {
        p.setPen(QPen(Theme::hairline().color(), Theme::hairlineWidth));
        p.setBrush(Qt::NoBrush);
        // Inset by half the pen width so the outline lies wholly inside the disc.
        const qreal half = Theme::hairlineWidth / 2;
        p.drawEllipse(disc.adjusted(half, half, -half, -half));
    }

    Icons::paint(p, m_systemName, disc, symbolPoints,
                 m_filled ? Theme::paper().color() : Theme::textSecondary().color());

    // A radius of side / 2 makes the focus ring follow the circle.
    paintFocusRing(p, disc, side / 2);
}
