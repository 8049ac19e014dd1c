/*
 * Paints a rail 44 points wide: a rounded badge tinted by the tone, with the section's icon in the
 * tone's deep colour, and below it, unless this is the last step, a 1.5-wide line centred under
 * the badge.
 */
#include "views/settings/steprail.h"

#include "views/shared/icons.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"

#include <QPainter>

StepRail::StepRail(AppSection section, Tone tone, bool isLast, QWidget *parent)
    : QWidget(parent), m_section(section), m_tone(tone), m_isLast(isLast)
{
    setFixedWidth(badge);
    setMinimumHeight(badge);
}

void StepRail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b(0, 0, badge, badge);
    p.setPen(Qt::NoPen);
    p.setBrush(tone::tint(m_tone).color());
    p.drawPath(Theme::roundedRect(b, Theme::Radius::small));
    Theme::strokeInside(p, b, Theme::Radius::small, Theme::hairline().color());
    Icons::paint(p, appsection::icon(m_section), b, 18, tone::deep(m_tone).color());
    if (!m_isLast) {
        const qreal w = 1.5;
        // The line starts xsPlus below the badge and stops xsPlus above the bottom; when the rail
        // is barely taller than the badge its height is zero or less and the check below skips it.
        const QRectF line(badge / 2.0 - w / 2, badge + Theme::Space::xsPlus, w,
                          height() - badge - 2 * Theme::Space::xsPlus);
        if (line.height() > 0) {
            p.setBrush(Theme::hairlineStrong().color());
            p.drawRoundedRect(line, w / 2, w / 2);
        }
    }
}
