#pragma once

#include "views/shared/theme.h"
#include "views/shared/twabstractbutton.h"

namespace itemdetailparts {

// "Add tag" on a dashed capsule.
class AddTagButton : public TWAbstractButton
{
    Q_OBJECT
public:
    // The new tag's field takes the button's place with the same padding.
    static constexpr int addPadX = Theme::Space::m;
    static constexpr int addPadY = Theme::Space::xsPlus;

    explicit AddTagButton(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace itemdetailparts
