#pragma once

#include <QWidget>

// The dot on the settings row while the model is not ready; its tooltip and
// accessible name are the model state's text.
class StatusDot : public QWidget
{
    Q_OBJECT
public:
    explicit StatusDot(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
