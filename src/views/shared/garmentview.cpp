/*
 * Keeps a widget's piece, its thumbnail cache and its follow-up repaint in step.
 */
#include "views/shared/garmentview.h"

#include "views/shared/plaintext.h"

GarmentView::GarmentView(QWidget *parent) : QWidget(parent) {}

PhotoThumbnails &GarmentView::thumbnails() const
{
    return m_thumbnails ? *m_thumbnails : PhotoThumbnails::shared();
}

void GarmentView::setThumbnails(PhotoThumbnails *thumbnails)
{
    m_thumbnails = thumbnails;
    // Setting the same piece again points the repaint at the new cache and photo path.
    setGarment(m_garment);
}

void GarmentView::setGarment(GarmentPtr garment)
{
    m_garment = std::move(garment);
    // The accessible name is derived from the piece's name, or from an empty string when there is
    // no piece.
    setAccessibleName(accessibleText(m_garment ? m_garment->name() : QString()));
    // The photo may still be decoding: paint again when it is ready.
    m_repaint.follow(this, thumbnails(),
                     [this] { return m_garment ? m_garment->imagePath() : std::optional<QString>(); });
    update();
}
