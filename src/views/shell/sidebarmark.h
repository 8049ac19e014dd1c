#pragma once

#include "views/shared/twabstractbutton.h"

// The product's mark and name at the top of the sidebar; leads to the
// welcome page.
class SidebarMark : public TWAbstractButton
{
    Q_OBJECT
public:
    explicit SidebarMark(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
