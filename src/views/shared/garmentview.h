#pragma once

#include "model/garment.h"
#include "views/shared/photorepaint.h"
#include "views/shared/photothumbnails.h"

#include <QWidget>

// What a widget showing one piece shares: the piece, the cache its photo
// comes from, and a repaint when that photo has been decoded.
class GarmentView : public QWidget
{
    Q_OBJECT
public:
    const GarmentPtr &garment() const { return m_garment; }
    // Shows another piece, or the same one after it changed.
    void setGarment(GarmentPtr garment);
    // The cache photos come from; the application's own unless set.
    void setThumbnails(PhotoThumbnails *thumbnails);

protected:
    explicit GarmentView(QWidget *parent);
    PhotoThumbnails &thumbnails() const;

private:
    GarmentPtr m_garment;
    PhotoThumbnails *m_thumbnails = nullptr;
    PhotoRepaint m_repaint;
};
