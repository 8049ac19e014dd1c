/*
 * Draws the application's text button. twbutton::colors picks a fill, label and optional border
 * for each look. paintEvent blends the rest and pressed fills by the press MotionValue, which the
 * pressed and released signals drive toward 1 and 0. The size hint comes from the label's font
 * metrics plus padding scaled by the point size, and the minimum equals it.
 */
#include "views/shared/twbutton.h"

#include "views/shared/colourmix.h"
#include "views/shared/motionvalue.h"
#include "views/shared/theme.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// The label's padding follows its size.
constexpr qreal padAcross = Theme::Space::xs; // added to the size, left and right
constexpr qreal padUpDown = 0.72;             // times the size, top and bottom
// The capsule scale is 1 + (0.98 − 1) × t, so at t = 0.5 it is drawn at 0.99 around its centre.
constexpr qreal pressedScale = 0.98;

} // namespace

namespace twbutton {
TWButtonColors colors(TWButtonVariant variant, bool pressed)
{
    switch (variant) {
    case TWButtonVariant::Primary:
        return {pressed ? Theme::accentPressed() : Theme::accent(), Theme::onAccent(), std::nullopt};
    case TWButtonVariant::Secondary:
        return {pressed ? Theme::inkTint() : Theme::background(), Theme::text(),
                Theme::hairlineStrong().color()};
    case TWButtonVariant::Ghost:
        return {pressed ? Theme::accentTint().color() : QColor(Qt::transparent), Theme::accentDeep(),
                std::nullopt};
    case TWButtonVariant::Ink:
        return {pressed ? Theme::ink2() : Theme::ink(), Theme::paper(), std::nullopt};
    case TWButtonVariant::Danger:
        return {pressed ? Theme::dangerTint() : Theme::background(), Theme::danger(),
                Theme::danger().at(0.4)};
    }
    // Reached only for a value outside the five looks; every colour is then an invalid QColor and
    // there is no border.
    return {};
}
} // namespace twbutton

TWButton::TWButton(const QString &label, TWButtonVariant variant, qreal size, bool full, QWidget *parent)
    : TWAbstractButton(parent), m_variant(variant), m_size(size), m_full(full),
      m_press(new MotionValue(
          Theme::motionQuick(), [this] { update(); }, this))
{
    setObjectName(QStringLiteral("twButton"));
    setDestructive(variant == TWButtonVariant::Danger);
    setFont(Theme::font(size, QFont::Bold));
    // Only a full button grows across; the height stays fixed at the hint.
    setSizePolicy(full ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setLabel(label);
    // These set only the targets; the MotionValue moves toward them and repaints through the
    // callback given at construction.
    connect(this, &QAbstractButton::pressed, this, [this] { m_press->setTarget(1); });
    connect(this, &QAbstractButton::released, this, [this] { m_press->setTarget(0); });
}

void TWButton::setLabel(const QString &label)
{
    m_label = label;
    // Doubled ampersands keep QAbstractButton from making a shortcut of them;
    // the accessible name strips them back to one.
    setText(QString(label).replace(QLatin1Char('&'), QLatin1String("&&")));
    updateGeometry();
    update();
}

qreal TWButton::pressProgress() const
{
    return m_press->value();
}

QRectF TWButton::capsuleRect() const
{
    return QRectF(rect());
}

QSize TWButton::sizeHint() const
{
    const QFontMetricsF fm(font());
    const qreal w = fm.horizontalAdvance(m_label) + 2 * (m_size + padAcross);
    // At size 15 the height is the font's line height plus 2 × 15 × 0.72 = 21.6, and qCeil rounds
    // it and the width up to whole pixels.
    const qreal h = fm.height() + 2 * m_size * padUpDown;
    return QSize(qCeil(w), qCeil(h));
}

QSize TWButton::minimumSizeHint() const
{
    return sizeHint();
}

bool TWButton::event(QEvent *event)
{
    // A button disabled while held (a screen that disables it on click)
    // must not stay drawn pressed.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        m_press->reset(0);
    return TWAbstractButton::event(event);
}

void TWButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Only the fill is blended by t; the label and border always use the rest colours.
    const qreal t = m_press->value();
    const TWButtonColors rest = twbutton::colors(m_variant, false);
    const TWButtonColors down = twbutton::colors(m_variant, true);
    const QRectF outer = capsuleRect();
    const qreal radius = outer.height() / 2;

    if (!isEnabled())
        p.setOpacity(Theme::disabledOpacity);

    // Scaled around the centre while pressed.
    const qreal scale = 1 + (pressedScale - 1) * t;
    p.save();
    p.translate(outer.center());
    p.scale(scale, scale);
    p.translate(-outer.center());

    // Ghost's rest fill is transparent, so it gets no shadow.
    if (m_variant != TWButtonVariant::Ghost)
        Theme::paintSoftShadow(p, outer, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(mixColour(rest.fill, down.fill, t));
    p.drawPath(Theme::roundedRect(outer, radius));
    if (rest.border)
        Theme::strokeInside(p, outer, radius, *rest.border);

    p.setFont(font());
    p.setPen(rest.label);
    p.drawText(outer, Qt::AlignCenter | Qt::TextSingleLine, m_label);
    // Restored before the ring, so the ring is drawn at full size and not scaled with the press.
    p.restore();

    paintFocusRing(p, outer, radius);
}
