#pragma once

#include "model/garment.h"
#include "views/shared/garmentart.h"

#include <QList>
#include <QWidget>

class PhotoThumbnails;

// The drafts' pictures in a row, each laid over the one before.
class DraftPictures : public QWidget
{
public:
    DraftPictures(PhotoThumbnails *thumbnails, QWidget *parent);

    void setPieces(const QList<GarmentPtr> &pieces);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PhotoThumbnails *m_thumbnails;
    QList<GarmentArt::Content> m_pictures;
};
