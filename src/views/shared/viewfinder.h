#pragma once

#include "views/shared/cameracapturedialog.h"

#include <QImage>
#include <QWidget>

class QVideoFrame;

// Paints the newest frame of the camera, scaled to fit, on the theme's
// placeholder colour.
class CameraCaptureDialog::Viewfinder : public QWidget
{
public:
    explicit Viewfinder(QWidget *parent);

    void setFrame(const QVideoFrame &frame);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_frame;
};
