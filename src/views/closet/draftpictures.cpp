/*
 * Shows draft pieces' pictures as a row of overlapping rounded squares, each with a soft shadow.
 * setPieces stores each piece's art content and fixes the widget's size. The thumbnail cache's
 * ready signal repaints the row when one of its images has been decoded.
 */
#include "views/closet/draftpictures.h"

#include "views/shared/photothumbnails.h"
#include "views/shared/theme.h"

#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal pictureSide = 38;
constexpr qreal pictureOverlap = 14;
} // namespace

DraftPictures::DraftPictures(PhotoThumbnails *thumbnails, QWidget *parent)
    : QWidget(parent), m_thumbnails(thumbnails)
{
    setObjectName(QStringLiteral("inboxBannerPictures"));
    connect(m_thumbnails, &PhotoThumbnails::ready, this, [this](const QString &name) {
        // Repaints at most once per ready, and only for an image this row shows.
        for (const GarmentArt::Content &c : m_pictures) {
            if (c.imagePath == name) {
                update();
                return;
            }
        }
    });
}

void DraftPictures::setPieces(const QList<GarmentPtr> &pieces)
{
    m_pictures.clear();
    for (const GarmentPtr &p : pieces)
        m_pictures.append(GarmentArt::Content::of(*p));
    setFixedSize(sizeHint());
    update();
}

QSize DraftPictures::sizeHint() const
{
    const qsizetype n = m_pictures.size();
    // Each picture after the first adds its side less the overlap: three pictures give 3 × 38 − 2
    // × 14 = 86.
    const qreal w = n == 0 ? 0 : n * pictureSide - (n - 1) * pictureOverlap;
    // Room below for the shadow.
    return QSize(qCeil(w), qCeil(pictureSide) + 1);
}

void DraftPictures::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    qreal x = 0;
    for (const GarmentArt::Content &c : m_pictures) {
        const QRectF square(x, 0, pictureSide, pictureSide);
        Theme::paintSoftShadow(p, square, Theme::Radius::small);
        p.fillPath(Theme::roundedRect(square, Theme::Radius::small), Theme::surface().color());
        GarmentArt::paint(p, square, c, Theme::Radius::small, devicePixelRatioF(), *m_thumbnails);
        // Steps by the side less the overlap, so each picture is painted over the right part of
        // the one before it.
        x += pictureSide - pictureOverlap;
    }
}
