/*
 * Paints a draft's picture in a fixed DraftRow::thumbSide square at the opacity that refresh
 * passes in. It repaints when set() gives new content, or when the thumbnail cache reports ready
 * the image path it shows.
 */
#include "views/closet/draftthumb.h"

#include "views/closet/draftrow.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/theme.h"

#include <QPainter>

DraftThumb::DraftThumb(PhotoThumbnails *thumbnails, QWidget *parent)
    : QWidget(parent), m_thumbnails(thumbnails)
{
    setObjectName(QStringLiteral("draftThumbnail"));
    setFixedSize(DraftRow::thumbSide, DraftRow::thumbSide);
    // Other images finishing cause no repaint.
    connect(m_thumbnails, &PhotoThumbnails::ready, this, [this](const QString &name) {
        if (m_content.imagePath == name)
            update();
    });
}

void DraftThumb::set(GarmentArt::Content content, qreal opacity)
{
    m_content = std::move(content);
    m_opacity = opacity;
    update();
}

void DraftThumb::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    GarmentArt::paint(p, QRectF(rect()), m_content, Theme::Radius::small, devicePixelRatioF(), *m_thumbnails);
}
