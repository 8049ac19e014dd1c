#include "views/shared/camerabutton.h"

#include "model/incomingphotos.h"
#include "views/shared/cameracapturedialog.h"
#include "views/shared/icons.h"
#include "views/shared/theme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QMediaDevices>
#include <QSaveFile>
#include <QTimer>
#include <QUuid>

namespace {
// The still is stored again, scaled and compressed, by the photo store; keep
// this copy close to what the camera saw.
constexpr int stillQuality = 95;
} // namespace

CameraButton::CameraButton(const QString &text, const QString &icon, OnPhoto onPhoto, QWidget *parent)
    : QPushButton(text, parent), m_onPhoto(std::move(onPhoto))
{
    setObjectName(QStringLiteral("cameraButton"));
    setAccessibleName(text.isEmpty() ? tr("Take a photo") : text);
    setToolTip(tr("Take a photo with your camera"));
    setIcon(Icons::icon(icon, iconPoints, Theme::text(), devicePixelRatioF()));
    connect(this, &QPushButton::clicked, this, &CameraButton::openCapture);

    m_devices = new QMediaDevices(this);
    connect(m_devices, &QMediaDevices::videoInputsChanged, this, &CameraButton::updateAvailability);
    updateAvailability();
}

CameraButton::~CameraButton()
{
    for (const QString &path : std::as_const(m_waiting))
        QFile::remove(path);
}

bool CameraButton::cameraAvailable()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

void CameraButton::updateAvailability()
{
    setVisible(cameraAvailable());
}

void CameraButton::openCapture()
{
    if (m_dialog || !cameraAvailable())
        return;
    auto *dialog = new CameraCaptureDialog(QMediaDevices::defaultVideoInput(), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &CameraCaptureDialog::captured, this, [this](const QImage &image) { deliver(image); });
    m_dialog = dialog;
    dialog->open();
}

QString CameraButton::deliver(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(stillQuality);
    if (!writer.write(image))
        return {};
    const QString name = QStringLiteral("camera-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                         QStringLiteral(".jpg");
    const QString path = QDir(IncomingPhotos::directory()).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        return {};
    m_waiting << path;
    // Never inside the capture's own signal: the receiver may open a sheet
    // or close this very window.
    QTimer::singleShot(0, this, [this, path] { handOver(path); });
    return path;
}

void CameraButton::handOver(const QString &path)
{
    if (!m_waiting.removeOne(path))
        return;
    if (!m_onPhoto || !window()->isVisible()) {
        QFile::remove(path);
        return;
    }
    m_onPhoto(path);
}
