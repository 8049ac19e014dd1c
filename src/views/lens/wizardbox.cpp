/*
 * Draws a Panel whose surface is inset half a point on every side. When a bar colour is set, it
 * also paints a thin rounded bar along the surface's left edge, over what the panel has already
 * drawn.
 */
#include "views/lens/wizardbox.h"

#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr qreal barWidth = 3;
constexpr qreal barRadius = 2;
constexpr qreal barInset = Theme::Space::s;
constexpr qreal edgeInset = 0.5;
} // namespace

WizardBox::WizardBox(ThemeColor fill, ThemeColor border, qreal radius, QWidget *parent)
    : Panel(std::move(fill), std::move(border), radius, parent)
{
    setSurfaceMargins(QMarginsF(edgeInset, edgeInset, edgeInset, edgeInset));
}

void WizardBox::setAccentBar(std::optional<ThemeColor> colour)
{
    m_bar = std::move(colour);
    update();
}

void WizardBox::paintEvent(QPaintEvent *event)
{
    Panel::paintEvent(event);
    if (!m_bar)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_bar->color());
    const QRectF r = surfaceRect();
    // The bar runs the surface's height, less barInset at the top and at the bottom, and is
    // barWidth wide at the left edge.
    p.drawRoundedRect(QRectF(r.left(), r.top() + barInset, barWidth, r.height() - 2 * barInset), barRadius,
                      barRadius);
}
