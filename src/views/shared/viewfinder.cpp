/*
 * Shows a camera preview. setFrame turns each video frame into an image and asks for a repaint.
 * paintEvent fills a rounded rectangle with the placeholder colour, then draws the image scaled to
 * fit, centred and clipped to that shape.
 */
#include "views/shared/viewfinder.h"

#include "views/shared/theme.h"

#include <QPainter>
#include <QVideoFrame>

namespace {
// The widget never gets smaller than 480 by 360 (a 4:3 box), but it may grow past that.
constexpr int viewfinderWidth = 480;
constexpr int viewfinderHeight = 360;
} // namespace

CameraCaptureDialog::Viewfinder::Viewfinder(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cameraViewfinder"));
    setMinimumSize(viewfinderWidth, viewfinderHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CameraCaptureDialog::Viewfinder::setFrame(const QVideoFrame &frame)
{
    // The frame is converted here, once per frame, so painting only draws. A null image shows just
    // the fill.
    m_frame = frame.toImage();
    update();
}

void CameraCaptureDialog::Viewfinder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPainterPath shape = Theme::roundedRect(rect(), Theme::Radius::medium);
    painter.fillPath(shape, Theme::placeholder().color());
    if (m_frame.isNull())
        return;
    QSizeF size = m_frame.size();
    // The aspect ratio is kept: a 640x480 frame in a 600x300 widget becomes 400x300, centred with
    // 100-pixel bands on either side.
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(QRectF(rect()).center());
    painter.setClipPath(shape);
    painter.drawImage(target, m_frame);
}
