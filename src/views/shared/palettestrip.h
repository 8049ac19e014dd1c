#pragma once

#include "model/closetlists.h"

#include <QStringList>
#include <QWidget>

// A thin bar of colour blocks, one per colour text in list order, sharing the
// width equally, 2 points apart, with the bar's outer corners rounded. With
// more colours than pixels each pixel column shows the block at its middle.
class PaletteStrip : public QWidget
{
    Q_OBJECT
public:
    PaletteStrip(const QStringList &hexes, qreal height, QWidget *parent = nullptr);

    QStringList hexes() const { return m_hexes; }
    void setHexes(const QStringList &hexes);
    // Follows a change of the colours given by its steps (see ListStep).
    void applySteps(const ListSteps<QString> &steps);
    // Where each block is drawn in a bar of this width.
    static QList<QRectF> blockRects(int count, qreal width, qreal height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_hexes;
    qreal m_height;
};
