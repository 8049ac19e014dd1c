#pragma once

#include <QAbstractButton>

// One segment of the match picker.
class MatchSegment : public QAbstractButton
{
    Q_OBJECT
public:
    MatchSegment(const QString &label, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
