#pragma once

#include <QWidget>

class QPainter;

// The application's mark: the thread nest stroked on a dark rounded tile.
class LogoMark : public QWidget
{
    Q_OBJECT
public:
    explicit LogoMark(qreal size, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    static qreal strokeWidth(qreal size) { return qMax(0.037 * size, 1.6); }
    static qreal cornerRadius(qreal size) { return 0.28 * size; }
    static void paint(QPainter &painter, const QRectF &rect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_size;
};
