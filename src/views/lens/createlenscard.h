#pragma once

#include "views/shared/twabstractbutton.h"

class MotionValue;

// The last tile of the lens list: a dashed outline with a plus, "Create a
// lens" and what it does. It fills in under the pointer; it never lifts.
class CreateLensCard : public TWAbstractButton
{
    Q_OBJECT
public:
    explicit CreateLensCard(QWidget *parent = nullptr);
    qreal hoverProgress() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    class PlusTile;
    MotionValue *m_hover;
};
