#pragma once

#include "views/shared/twabstractbutton.h"

// A text on glass in a capsule that offers the text itself: the empty chat's
// suggestions and the lens wizard's examples.
class GlassChip : public TWAbstractButton
{
    Q_OBJECT
public:
    explicit GlassChip(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
};
