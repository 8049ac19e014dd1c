#pragma once

#include "model/garment.h"
#include "views/shared/garmentview.h"

#include <QWidget>

class MotionValue;

// The card of one piece as a widget: garmenttile's drawing, lifting under
// the pointer.
class GarmentTileView : public GarmentView
{
    Q_OBJECT
public:
    GarmentTileView(GarmentPtr garment, bool compact, QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }
    bool isHovered() const { return m_hovered; }
    // 0 at rest, 1 fully lifted.
    qreal hoverProgress() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovered(bool hovered);

    bool m_compact;
    bool m_hovered = false;
    MotionValue *m_hover;
};
