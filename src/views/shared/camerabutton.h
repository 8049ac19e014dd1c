#pragma once

#include "views/shared/cameracapturedialog.h"
#include "views/shared/theme.h"
#include "views/shared/twabstractbutton.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <functional>

class QMediaDevices;

// A button that takes a photo with the computer's camera and hands the
// caller the address of the photo file. Pressing it opens a capture window;
// the still it takes is written as a JPEG ("camera-<UUID>.jpg") into the
// private folder for incoming photos and `onPhoto` gets its path once, on the next turn of the
// event loop. When the button's window has closed (or the button is gone)
// by then, nobody is called and the file is deleted. The receiver owns the
// file from the call on.
//
// The button hides itself while the computer has no camera and comes back
// when one is plugged in. It is drawn as the application's secondary
// capsule: the symbol, then the text (or the symbol alone in a circle).
class CameraButton : public TWAbstractButton
{
    Q_OBJECT
public:
    using OnPhoto = std::function<void(const QString &path)>;
    static constexpr qreal labelPoints = Theme::Text::body.points;
    static constexpr qreal iconPoints = 14;

    // `text` may be empty for a button that shows only the symbol `icon`.
    CameraButton(const QString &text, const QString &icon, OnPhoto onPhoto, QWidget *parent = nullptr);
    ~CameraButton() override;

    static bool cameraAvailable();

    QString label() const { return m_label; }
    // A new label; empty shows the symbol alone.
    void setLabel(const QString &text);
    // Whether its owner offers the camera now; the button shows only when it
    // does and a camera is there.
    void setAllowed(bool allowed);

    // Writes a captured still and schedules its hand-over; returns the file's
    // path, or an empty text when it could not be written (nothing is then
    // handed over).
    QString deliver(const QImage &image);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openCapture();
    void handOver(const QString &path);
    void updateAvailability();

    QString m_label;
    bool m_allowed = true;
    QString m_icon;
    OnPhoto m_onPhoto;
    QMediaDevices *m_devices = nullptr;
    QPointer<CameraCaptureDialog> m_dialog;
    // Written but not yet handed over; deleted if never received.
    QStringList m_waiting;
};
