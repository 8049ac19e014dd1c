#pragma once

#include <QWidget>

// A 1-point line of hairline colour across the width it is given: between
// rows, under a heading, or filling the rest of a heading's row.
class Hairline : public QWidget
{
    Q_OBJECT
public:
    explicit Hairline(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
