/*
 * Paints a square picture of a piece with its name on one line under it, both centred across the
 * top of the given rect. The free functions share one layout: a picture of `side`, a gap of
 * rowSpacing, then a line as tall as the name font. size(), nameRect() and paint() must agree on
 * it. GarmentMini is the same drawing as a fixed-size widget, taking its piece and thumbnail cache
 * from GarmentView.
 */
#include "views/shared/garmentmini.h"

#include "views/shared/garmentart.h"
#include "views/shared/linewrapper.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr qreal rowSpacing = Theme::Space::xsPlus;
} // namespace

namespace garmentmini {

const QFont &nameFont()
{
    // Built on the first call and shared after it, so measuring and painting always use the same
    // font.
    static const QFont f = Theme::font(Theme::Text::caption, QFont::DemiBold);
    return f;
}

QRectF nameRect(const QRectF &rect, qreal side)
{
    const qreal left = rect.center().x() - side / 2;
    // The name box sits below the picture and the gap: with side 64 and rect top 10, its top is 10
    // + 64 + rowSpacing.
    return QRectF(left, rect.top() + side + rowSpacing, side, QFontMetricsF(nameFont()).height());
}

QSizeF size(qreal side)
{
    return QSizeF(side, side + rowSpacing + QFontMetricsF(nameFont()).height());
}

QString shownName(const Garment &garment, qreal side)
{
    // Read only as far as the line shows: a stored name may be very long.
    return elidedLine(garment.name(), nameFont(), side);
}

PhotoThumbnails::State paint(QPainter &p, const QRectF &rect, const Garment &garment, qreal side,
                             PhotoThumbnails *thumbnails)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal left = rect.center().x() - side / 2;
    // A painter without a device counts as ratio 1.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
    // The returned state tells the caller whether the photo was painted or is still loading.
    const PhotoThumbnails::State photo =
        GarmentArt::paint(p, QRectF(left, rect.top(), side, side), GarmentArt::Content::of(garment),
                          pictureRadius, dpr, thumbnails ? *thumbnails : PhotoThumbnails::shared());
    p.setFont(nameFont());
    p.setPen(Theme::textSecondary().color());
    p.drawText(nameRect(rect, side), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
               shownName(garment, side));
    p.restore();
    return photo;
}

} // namespace garmentmini

GarmentMini::GarmentMini(GarmentPtr garment, qreal side, QWidget *parent) : GarmentView(parent), m_side(side)
{
    setObjectName(QStringLiteral("garmentMini"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setGarment(std::move(garment));
}

QSize GarmentMini::sizeHint() const
{
    const QSizeF s = garmentmini::size(m_side);
    // Rounded up so a fractional name height is not clipped.
    return QSize(qCeil(s.width()), qCeil(s.height()));
}

void GarmentMini::paintEvent(QPaintEvent *)
{
    // Paints nothing while no piece is set.
    if (!garment())
        return;
    QPainter p(this);
    garmentmini::paint(p, QRectF(rect()), *garment(), m_side, &thumbnails());
}
