#pragma once

#include "views/shared/garmentart.h"

#include <QWidget>

class PhotoThumbnails;

// The draft's picture, fainter while it is not ready to check.
class DraftThumb : public QWidget
{
public:
    DraftThumb(PhotoThumbnails *thumbnails, QWidget *parent);
    void set(GarmentArt::Content content, qreal opacity);
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PhotoThumbnails *m_thumbnails;
    GarmentArt::Content m_content;
    qreal m_opacity = 1;
};
