#include "views/lens/wizardbox.h"

#include <QPainter>

namespace {
constexpr qreal barWidth = 3;
constexpr qreal barRadius = 2;
constexpr qreal barInset = Theme::Space::s;
} // namespace

WizardBox::WizardBox(ThemeColor fill, ThemeColor border, qreal radius, QWidget *parent)
    : QWidget(parent), m_fill(std::move(fill)), m_border(std::move(border)), m_radius(radius)
{}

void WizardBox::setRaised(bool raised)
{
    m_raised = raised;
    update();
}

void WizardBox::setAccentBar(std::optional<ThemeColor> colour)
{
    m_bar = std::move(colour);
    update();
}

void WizardBox::setColours(ThemeColor fill, ThemeColor border)
{
    m_fill = std::move(fill);
    m_border = std::move(border);
    update();
}

void WizardBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, m_raised ? -1.5 : -0.5);
    if (m_raised) {
        Theme::paintRaisedSurface(p, r, m_fill.color(), m_radius);
    } else {
        p.fillPath(Theme::roundedRect(r, m_radius), m_fill.color());
        Theme::strokeInside(p, r, m_radius, m_border.color());
    }
    if (m_bar) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_bar->color());
        p.drawRoundedRect(QRectF(r.left(), r.top() + barInset, barWidth, r.height() - 2 * barInset),
                          barRadius, barRadius);
    }
}
