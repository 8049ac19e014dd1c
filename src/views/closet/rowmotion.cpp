/*
 * Animates one row through a fade-and-slide effect driven by two motion values, presence and
 * shift. Each step of either value calls apply, and each settling calls settle, which acts only
 * once both have stopped. The object is a child of its row, which is how find locates it.
 */
#include "views/closet/rowmotion.h"

#include "views/shared/slidefadeeffect.h"

#include <QWidget>

RowMotion::RowMotion(QWidget *row)
    : QObject(row), m_row(row), m_effect(new SlideFadeEffect(row)),
      m_presence(Theme::motion(), [this] { apply(); }), m_shift(Theme::motion(), [this] { apply(); })
{
    row->setGraphicsEffect(m_effect);
    // Starts fully present, so a row that only moves is drawn opaque.
    m_presence.reset(1);
    connect(&m_presence, &MotionValue::settled, this, &RowMotion::settle);
    connect(&m_shift, &MotionValue::settled, this, &RowMotion::settle);
}

RowMotion *RowMotion::find(QWidget *row)
{
    for (QObject *child : row->children())
        if (auto *motion = dynamic_cast<RowMotion *>(child))
            return motion;
    return nullptr;
}

RowMotion *RowMotion::of(QWidget *row)
{
    RowMotion *motion = find(row);
    return motion ? motion : new RowMotion(row);
}

void RowMotion::enter()
{
    m_presence.reset(0);
    m_presence.setTarget(1);
}

void RowMotion::leave(std::function<void()> gone)
{
    m_gone = std::move(gone);
    m_fullHeight = m_row->height();
    m_leaving = true;
    m_presence.setTarget(0);
}

void RowMotion::moveFrom(const QPointF &offset)
{
    // Adding the offset still being drawn lets a row already sliding continue from where it is
    // seen instead of jumping.
    m_from = offset + drawnOffset();
    m_shift.reset(1);
    m_shift.setTarget(0);
}

QList<QVariantAnimation *> RowMotion::animations()
{
    QList<QVariantAnimation *> running;
    for (MotionValue *value : {&m_presence, &m_shift})
        if (value->isMoving())
            running.append(value->animation());
    return running;
}

void RowMotion::apply()
{
    // The theme's curve overshoots; a row is never more than opaque.
    const qreal presence = qBound<qreal>(0, m_presence.value(), 1);
    m_effect->setOpacity(presence);
    m_effect->setOffset(drawnOffset());
    if (m_leaving)
        m_row->setMaximumHeight(qRound(m_fullHeight * presence));
}

void RowMotion::settle()
{
    if (m_presence.isMoving() || m_shift.isMoving())
        return;
    if (m_leaving) {
        if (m_gone)
            std::exchange(m_gone, nullptr)();
        return;
    }
    // Drawn directly again once in place; a later change starts afresh.
    m_row->setGraphicsEffect(nullptr);
    // Detached first so find no longer returns it before the deferred delete.
    setParent(nullptr);
    deleteLater();
}
