#pragma once

#include "views/shared/motionvalue.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <functional>

class QVariantAnimation;
class QWidget;
class SlideFadeEffect;

// How a row comes, goes or changes place. The row is drawn through one
// effect, faded and shifted, while the layout already holds its new place;
// a leaving row also gives up its height, so the rows below close up.
class RowMotion : public QObject
{
public:
    explicit RowMotion(QWidget *row);

    // The row's motion under way, if any.
    static RowMotion *find(QWidget *row);
    // The row's motion under way, or a new one.
    static RowMotion *of(QWidget *row);

    void enter();
    // `gone` runs once the row has faded out and closed up.
    void leave(std::function<void()> gone);
    // The row stood `offset` away from where the layout now puts it.
    void moveFrom(const QPointF &offset);

    QList<QVariantAnimation *> animations();

private:
    QPointF drawnOffset() const { return m_from * m_shift.value(); }

    void apply();
    void settle();

    QWidget *m_row;
    SlideFadeEffect *m_effect;
    MotionValue m_presence;
    MotionValue m_shift;
    QPointF m_from;
    bool m_leaving = false;
    int m_fullHeight = 0;
    std::function<void()> m_gone;
};
