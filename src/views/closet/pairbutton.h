#pragma once

#include "model/garment.h"
#include "views/shared/twabstractbutton.h"

class PhotoThumbnails;

namespace itemdetailparts {

// A suggested piece: its small picture and name; opens that piece.
class PairButton : public TWAbstractButton
{
    Q_OBJECT
public:
    PairButton(GarmentPtr garment, PhotoThumbnails *thumbnails, QWidget *parent = nullptr);
    GarmentPtr garment() const { return m_garment; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GarmentPtr m_garment;
    PhotoThumbnails *m_thumbnails;
};

} // namespace itemdetailparts
