#pragma once

#include "views/shared/twabstractbutton.h"

// A text on glass in a capsule that offers the text itself: the empty chat's
// suggestions and the lens wizard's examples. Like every chip (chip.h) it
// cuts its text with an ellipsis where it has not the room to show it whole.
class GlassChip : public TWAbstractButton
{
    Q_OBJECT
public:
    explicit GlassChip(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize m_sizeHint;
};
