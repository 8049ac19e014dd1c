#pragma once

#include "views/shared/twabstractbutton.h"

// The round back button of a pushed page's header.
class BackButton : public TWAbstractButton
{
    Q_OBJECT
public:
    explicit BackButton(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
};
