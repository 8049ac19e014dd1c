#pragma once

#include "views/shared/twabstractbutton.h"

// The dashed square that opens the file chooser.
class AddTile : public TWAbstractButton
{
public:
    explicit AddTile(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
