#pragma once

#include "views/shared/twlineedit.h"

namespace itemdetailparts {

// The field a new tag is typed into: Return submits, Escape gives up.
class TagField : public TWLineEdit
{
    Q_OBJECT
public:
    explicit TagField(QWidget *parent = nullptr);
    QSize sizeHint() const override;

Q_SIGNALS:
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace itemdetailparts
