/*
 * Paints a rounded surface behind its children. A raised panel gets the theme's raised surface.
 * Otherwise the panel gets its fill, with the focus ring while the framed field has focus, or else
 * its border. The surface is the widget's rectangle less the margins and, when raised, less the
 * shadow room at the bottom. The setters only store and repaint.
 */
#include "views/shared/panel.h"

#include "views/shared/theme.h"

#include <QEvent>
#include <QPainter>

Panel::Panel(ThemeColor fill, std::optional<ThemeColor> border, qreal radius, QWidget *parent)
    : QWidget(parent), m_fill(std::move(fill)), m_border(std::move(border)), m_radius(radius)
{}

void Panel::setRaised(bool raised, qreal shadowRoom)
{
    m_raised = raised;
    m_shadowRoom = raised ? shadowRoom : 0;
    update();
}

void Panel::setSurfaceMargins(const QMarginsF &margins)
{
    m_margins = margins;
    update();
}

void Panel::setFramedField(QWidget *field)
{
    // Stops watching the old field so its focus changes no longer repaint this panel. QPointer
    // turns m_field null if the field is deleted.
    if (m_field)
        m_field->removeEventFilter(this);
    m_field = field;
    if (field)
        field->installEventFilter(this);
    update();
}

bool Panel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

QRectF Panel::surfaceRect() const
{
    return QRectF(rect()).marginsRemoved(m_margins).adjusted(0, 0, 0, -m_shadowRoom);
}

void Panel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = surfaceRect();
    if (m_raised) {
        Theme::paintRaisedSurface(p, r, m_fill.color(), m_radius);
        return;
    }
    p.fillPath(Theme::roundedRect(r, m_radius), m_fill.color());
    if (m_field && m_field->hasFocus())
        Theme::strokeInside(p, r, m_radius, Theme::focusRing(), Theme::focusRingWidth);
    else if (m_border)
        Theme::strokeInside(p, r, m_radius, m_border->color());
}
