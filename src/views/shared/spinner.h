#pragma once

#include <QVariantAnimation>
#include <QWidget>

// The small progress indicator: a turning arc on a faint ring, 16 points
// square; it stands still with reduced motion and turns only while shown.
class Spinner : public QWidget
{
    Q_OBJECT
public:
    static constexpr int side = 16;

    explicit Spinner(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation m_turn;
};
