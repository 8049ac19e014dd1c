#include "views/shared/filterchip.h"

#include "views/shared/chip.h"
#include "views/shared/colourmix.h"
#include "views/shared/linewrapper.h"
#include "views/shared/motionvalue.h"
#include "views/shared/theme.h"

#include <QEvent>
#include <QPainter>

namespace {
constexpr qreal padAcross = Theme::Space::l;
constexpr qreal padUpDown = Theme::Space::s;
} // namespace

FilterChip::FilterChip(const QString &label, bool selected, QWidget *parent)
    : FilterChip(label, selected, Role::Choice, parent)
{}

FilterChip *FilterChip::action(const QString &label, QWidget *parent)
{
    return new FilterChip(label, false, Role::Action, parent);
}

FilterChip::FilterChip(const QString &label, bool selected, Role role, QWidget *parent)
    : TWAbstractButton(parent, role), m_selection(new MotionValue(
                                          Theme::motionQuick(), [this] { update(); }, this)),
      m_hover(new MotionValue(
          Theme::motionQuick(), [this] { update(); }, this))
{
    setObjectName(QStringLiteral("filterChip"));
    // As wide as its label where there is room, narrower where there is not.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFont(Theme::font(Theme::Text::label));
    setAttribute(Qt::WA_Hover);
    setCheckable(role == Role::Choice);
    setLabel(label);
    setChecked(selected);
    m_selection->reset(selected ? 1 : 0);
}

void FilterChip::setLabel(const QString &label)
{
    m_label = label;
    setText(QString(label).replace(QLatin1Char('&'), QLatin1String("&&")));
    const QFontMetricsF fm(font());
    m_sizeHint =
        QSize(qCeil(Chip::textWidth(m_label, font()) + 2 * padAcross), qCeil(fm.height() + 2 * padUpDown));
    updateGeometry();
    update();
}

void FilterChip::setSelected(bool selected)
{
    setChecked(selected);
    m_selection->setTarget(selected ? 1 : 0);
}

void FilterChip::nextCheckState()
{
    // The caller owns the selection.
}

QRectF FilterChip::capsuleRect() const
{
    return QRectF(rect());
}

QString FilterChip::shownLabel() const
{
    return elidedLine(m_label, font(), capsuleRect().width() - 2 * padAcross);
}

QSize FilterChip::sizeHint() const
{
    return m_sizeHint;
}

QSize FilterChip::minimumSizeHint() const
{
    // A start of the label and its ellipsis, or the whole of a short one.
    const int shortest = qCeil(Chip::shortestText(font()) + 2 * padAcross);
    return QSize(qMin(m_sizeHint.width(), shortest), m_sizeHint.height());
}

void FilterChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(Theme::disabledOpacity);

    m_hover->setTarget(underMouse() || isDown() ? 1 : 0);
    const QRectF r = capsuleRect();
    const qreal radius = r.height() / 2;
    // The selection motion overshoots its ends; colours mix within them.
    const qreal t = qBound<qreal>(0, m_selection->value(), 1);
    Theme::paintGlass(p, r, radius, Theme::ink().at(t), m_hover->value());

    p.setFont(font());
    p.setPen(mixColour(Theme::textSecondary(), Theme::paper(), t));
    p.drawText(r.adjusted(padAcross, 0, -padAcross, 0), Qt::AlignCenter | Qt::TextSingleLine, shownLabel());

    // Selected, the chip is filled with the ink: the ring stands out from it.
    paintFocusRing(p, r, radius, mixColour(Theme::surface(), Theme::ink(), t));
}
