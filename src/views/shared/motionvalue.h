#pragma once

#include "views/shared/theme.h"

#include <QObject>
#include <QVariantAnimation>
#include <functional>

// A number from 0 to 1 that moves towards its target with one of the theme's
// motions (press, hover and selection feedback, entrances). With reduced
// motion it jumps there at once. Each step calls `changed`, which normally
// repaints the widget that owns it.
class MotionValue : public QObject
{
    Q_OBJECT
public:
    MotionValue(Theme::Motion motion, std::function<void()> changed, QObject *parent = nullptr);

    qreal value() const { return m_value; }
    qreal target() const { return m_target; }
    void setTarget(qreal target);
    // Jumps to the value with no motion.
    void reset(qreal value);
    bool isMoving() const { return m_animation.state() == QAbstractAnimation::Running; }
    // The running motion, for tests that step it by hand.
    QVariantAnimation *animation() { return &m_animation; }

Q_SIGNALS:
    // The motion reached its target (not sent for reset()).
    void settled();

private:
    Theme::Motion m_motion;
    std::function<void()> m_changed;
    QVariantAnimation m_animation;
    qreal m_value = 0;
    qreal m_target = 0;
};
