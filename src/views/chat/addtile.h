#pragma once

#include <QAbstractButton>

// The dashed square that opens the file chooser.
class AddTile : public QAbstractButton
{
public:
    explicit AddTile(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
