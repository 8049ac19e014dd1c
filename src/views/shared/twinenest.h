#pragma once

#include <QPainterPath>
#include <QWidget>

class QVariantAnimation;

// A single thread, a gentle S on its side, that draws itself in from left to
// right each time it comes on screen. It fills whatever size it is given.
class TwineNest : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal drawn READ drawn WRITE setDrawn)
public:
    static constexpr int DrawInMs = 1200;

    explicit TwineNest(QWidget *parent = nullptr);

    // The drawn fraction of the thread, 0 to 1.
    qreal drawn() const { return m_drawn; }
    void setDrawn(qreal drawn);

    QSize sizeHint() const override;

    // The whole thread in a canvas of this size, 4 points in from each side.
    static QPainterPath thread(const QSizeF &size);
    // The first `fraction` of a path's length.
    static QPainterPath trimmed(const QPainterPath &path, qreal fraction);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_drawn = 0;
    QVariantAnimation *m_animation = nullptr;
};
