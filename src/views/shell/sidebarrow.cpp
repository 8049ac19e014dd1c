/*
 * Draws one sidebar row as a checkable button: a rounded highlight when selected, hovered or
 * pressed, a glass tile with the section's icon, the title elided to fit, and on the right an
 * optional count and a status dot. The checked state changes only through setSelected, since
 * nextCheckState does nothing, so a click just emits clicked and leaves selection to the sidebar.
 * The count and the status both become the accessible description, and the dot, a child widget, is
 * moved on each resize and status change.
 */
#include "views/shell/sidebarrow.h"

#include "views/shared/icons.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"
#include "views/shell/statusdot.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr qreal glassSide = 28;
constexpr qreal glassRadius = Theme::Radius::control;
constexpr qreal symbolPoints = 13;
constexpr int rowPadX = Theme::Space::sPlus;
constexpr int rowPadY = Theme::Space::xs;
constexpr int iconGap = Theme::Space::mPlus;
constexpr int dotSide = 7;
constexpr qreal rowRadius = Theme::Radius::control;
} // namespace

SidebarRow::SidebarRow(AppSection section, QWidget *parent) : TWAbstractButton(parent), m_section(section)
{
    setObjectName(QStringLiteral("sidebarRow_") + appsection::rawValue(section));
    setAccessibleName(appsection::title(section));
    // Checkable, one of the sidebar's exclusive set: assistive technology
    // hears a page tab and which section is open. Only the sidebar checks a
    // row (see nextCheckState).
    setCheckable(true);
    // A click leaves the focus on the chosen row, as on a list's row: the
    // page it held goes, and the focus goes nowhere else.
    setFocusPolicy(Qt::StrongFocus);
    setExclusiveChoice(true);
    m_dot = new StatusDot(this);
    // Stays hidden until setStatus is given text.
    m_dot->hide();
}

void SidebarRow::setSelected(bool selected)
{
    // An unchanged value skips setChecked and the repaint.
    if (selected == m_selected)
        return;
    m_selected = selected;
    setChecked(selected);
    update();
}

void SidebarRow::nextCheckState()
{
    // A click asks for the section; the sidebar checks the row once it is shown.
}

void SidebarRow::setCountText(const QString &count)
{
    if (count == m_count)
        return;
    m_count = count;
    // setStatus writes the same accessible description, so whichever of the two runs last wins.
    setAccessibleDescription(count);
    update();
}

void SidebarRow::setStatus(const std::optional<QString> &text)
{
    m_dot->setVisible(text.has_value());
    const QString tip = text.value_or(QString());
    m_dot->setToolTip(plainToolTip(tip));
    m_dot->setAccessibleName(tip);
    setAccessibleDescription(tip);
    placeDot();
}

QSize SidebarRow::sizeHint() const
{
    const QFontMetrics fm(Theme::font(Theme::Text::callout, QFont::Medium));
    // The taller of tile and text, plus rowPadY above and below, plus rowPadX once more (2 *
    // rowPadX / 2 in integers is rowPadX).
    const int h = std::max(int(glassSide), fm.height()) + 2 * rowPadY + 2 * rowPadX / 2;
    return QSize(int(glassSide) + iconGap + fm.horizontalAdvance(appsection::title(m_section)) + 2 * rowPadX,
                 h);
}

void SidebarRow::resizeEvent(QResizeEvent *event)
{
    TWAbstractButton::resizeEvent(event);
    placeDot();
}

void SidebarRow::placeDot()
{
    // Inset from the right by the row padding and centred vertically; e.g. a 200 by 40 row puts
    // the 7-point dot at (193 - rowPadX, 16).
    m_dot->move(width() - rowPadX - dotSide, (height() - dotSide) / 2);
}

void SidebarRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        // Up and Down move the focus along the focus chain instead of reaching the base button.
        focusPreviousChild();
        return;
    case Qt::Key_Down:
        focusNextChild();
        return;
    default:
        TWAbstractButton::keyPressEvent(event);
    }
}

void SidebarRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset so the highlight and focus ring sit inside the row with a margin; the tile, count and
    // title are all placed from this rect.
    const QRectF r = QRectF(rect()).adjusted(Theme::Space::s, 1, -Theme::Space::s, -1);
    if (m_selected || underMouse() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_selected ? Theme::accentTint().color() : Theme::hairline().color());
        p.drawPath(Theme::roundedRect(r, rowRadius));
    }
    if (showsFocusRing())
        Theme::strokeInside(p, r, rowRadius, Theme::focusRing().color(), Theme::focusRingWidth);

    // The glass tile: translucent surface and a hairline, or the accent when chosen.
    const QRectF tile(r.left() + rowPadX - Theme::Space::s / 2, r.center().y() - glassSide / 2, glassSide,
                      glassSide);
    p.setPen(Qt::NoPen);
    p.setBrush(m_selected ? Theme::accent().color() : Theme::surface().at(0.7));
    p.drawPath(Theme::roundedRect(tile, glassRadius));
    Theme::strokeInside(p, tile, glassRadius, Theme::hairlineStrong().color());
    Icons::paint(p, appsection::icon(m_section), tile, symbolPoints,
                 m_selected ? Theme::onAccent().color() : Theme::sageDeep().color());

    // right walks leftwards: the count is drawn flush against it, then room for the dot is
    // reserved, and what is left before right is the title's width.
    qreal right = r.right() - rowPadX + Theme::Space::s / 2;
    if (!m_count.isEmpty()) {
        const QFont mono = Theme::font(Theme::Text::mono);
        p.setFont(mono);
        p.setPen(Theme::textSecondary().color());
        const qreal w = QFontMetricsF(mono).horizontalAdvance(m_count);
        p.drawText(QRectF(right - w, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignRight, m_count);
        right -= w + Theme::Space::s;
    }
    if (m_dot->isVisible())
        right -= dotSide + Theme::Space::s;
    const qreal textLeft = tile.right() + iconGap;
    const QFont titleFont = Theme::font(Theme::Text::callout, QFont::Medium);
    p.setFont(titleFont);
    p.setPen(Theme::text().color());
    const QString title = QFontMetrics(titleFont).elidedText(appsection::title(m_section), Qt::ElideRight,
                                                             int(std::max<qreal>(0, right - textLeft)));
    p.drawText(QRectF(textLeft, r.top(), std::max<qreal>(0, right - textLeft), r.height()),
               Qt::AlignVCenter | Qt::AlignLeft, title);
}
