#pragma once

#include <QWidget>

// The raised card the thought lines stand on.
class ThoughtBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
