#pragma once

#include "model/garment.h"
#include "views/shared/photothumbnails.h"

#include <QWidget>

class MotionValue;

// The card of one piece as a widget: garmenttile's drawing, lifting under
// the pointer.
class GarmentTileView : public QWidget
{
    Q_OBJECT
public:
    GarmentTileView(GarmentPtr garment, bool compact, QWidget *parent = nullptr);

    GarmentPtr garment() const { return m_garment; }
    // Shows another piece, or the same one after it changed.
    void setGarment(GarmentPtr garment);
    bool isCompact() const { return m_compact; }
    bool isHovered() const { return m_hovered; }
    // 0 at rest, 1 fully lifted.
    qreal hoverProgress() const;
    // The cache photos come from; the application's own unless set.
    void setThumbnails(PhotoThumbnails *thumbnails);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovered(bool hovered);
    PhotoThumbnails &thumbnails() const;

    GarmentPtr m_garment;
    bool m_compact;
    bool m_hovered = false;
    MotionValue *m_hover;
    PhotoThumbnails *m_thumbnails = nullptr;
    QMetaObject::Connection m_readyConnection;
};
