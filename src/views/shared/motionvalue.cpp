/*
 * Moves m_value towards the target with a QVariantAnimation set from the motion's curve and
 * duration. Each step stores the value and calls the change callback, and the animation's end
 * sends settled().
 */
#include "views/shared/motionvalue.h"

MotionValue::MotionValue(Theme::Motion motion, std::function<void()> changed, QObject *parent)
    : QObject(parent), m_motion(std::move(motion)), m_changed(std::move(changed))
{
    m_animation.setEasingCurve(m_motion.curve);
    m_animation.setDuration(m_motion.durationMs);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_value = v.toReal();
        if (m_changed)
            m_changed();
    });
    connect(&m_animation, &QVariantAnimation::finished, this, &MotionValue::settled);
}

void MotionValue::setTarget(qreal target)
{
    // Returns early only when nothing would change: the same target, no motion running and the
    // value already there. The +1 on both sides keeps the comparison meaningful near 0, where
    // qFuzzyCompare alone is too strict.
    if (qFuzzyCompare(target, m_target) && m_animation.state() != QAbstractAnimation::Running &&
        qFuzzyCompare(m_value + 1, m_target + 1))
        return;
    m_target = target;
    m_animation.stop();
    if (Theme::reducedMotion()) {
        reset(target);
        return;
    }
    m_animation.setStartValue(m_value);
    m_animation.setEndValue(target);
    m_animation.start();
}

void MotionValue::reset(qreal value)
{
    m_animation.stop();
    m_target = value;
    m_value = value;
    if (m_changed)
        m_changed();
}
