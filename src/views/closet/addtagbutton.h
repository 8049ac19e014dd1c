#pragma once

#include "views/shared/theme.h"

#include <QAbstractButton>

namespace itemdetailparts {

// "Add tag" on a dashed capsule.
class AddTagButton : public QAbstractButton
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
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace itemdetailparts
