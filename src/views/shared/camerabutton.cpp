/*
 * A pill button that opens a camera capture dialog and hands each captured still to the caller as
 * a file path. A capture is encoded as JPEG in memory, written atomically into the incoming-photos
 * directory, recorded in m_waiting and passed to the callback on a later event-loop turn. Files
 * that never reach the callback are removed. The button hides itself unless it is allowed and at
 * least one video input exists, and it checks again whenever the inputs change.
 */
#include "views/shared/camerabutton.h"

#include "model/incomingphotos.h"
#include "views/shared/cameracapturedialog.h"
#include "views/shared/icons.h"
#include "views/shared/theme.h"
#include "views/shared/twbutton.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMediaDevices>
#include <QPainter>
#include <QSaveFile>
#include <QTimer>
#include <QUuid>

namespace {
// The still is stored again, scaled and compressed, by the photo store; keep
// this copy close to what the camera saw.
constexpr int stillQuality = 95;
} // namespace

CameraButton::CameraButton(const QString &text, const QString &icon, OnPhoto onPhoto, QWidget *parent)
    : TWAbstractButton(parent), m_label(text), m_icon(icon), m_onPhoto(std::move(onPhoto))
{
    setObjectName(QStringLiteral("cameraButton"));
    setLabel(text);
    setToolTip(tr("Take a photo with your camera"));
    setFont(Theme::font(Theme::Text::body, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &CameraButton::openCapture);

    // Owned by the button; its videoInputsChanged signal lets the button appear or hide as cameras
    // are plugged in or removed.
    m_devices = new QMediaDevices(this);
    connect(m_devices, &QMediaDevices::videoInputsChanged, this, &CameraButton::updateAvailability);
    updateAvailability();
}

CameraButton::~CameraButton()
{
    // Any path still listed here was written but not yet handed over; the pending single-shot goes
    // away with this object, so the file is removed here instead.
    for (const QString &path : std::as_const(m_waiting))
        QFile::remove(path);
}

bool CameraButton::cameraAvailable()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

void CameraButton::setLabel(const QString &text)
{
    m_label = text;
    // Doubled so that an "&" shows as itself and makes no shortcut.
    setText(QString(text).replace(u'&', QStringLiteral("&&")));
    // An icon-only button still gets a spoken name.
    setAccessibleName(text.isEmpty() ? tr("Take a photo") : text);
    // The size hint depends on the label, so layouts must ask for it again.
    updateGeometry();
    update();
}

void CameraButton::setAllowed(bool allowed)
{
    m_allowed = allowed;
    updateAvailability();
}

void CameraButton::updateAvailability()
{
    setVisible(m_allowed && cameraAvailable());
}

void CameraButton::openCapture()
{
    // Opens no second dialog while m_dialog is set, and none if the camera has disappeared since
    // availability was last checked.
    if (m_dialog || !cameraAvailable())
        return;
    auto *dialog = new CameraCaptureDialog(QMediaDevices::defaultVideoInput(), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The path that deliver returns is not needed here; the callback receives it later through
    // handOver.
    connect(dialog, &CameraCaptureDialog::captured, this, [this](const QImage &image) { deliver(image); });
    m_dialog = dialog;
    dialog->open();
}

QString CameraButton::deliver(const QImage &image)
{
    // Returns an empty string on a null image or on any encode or write failure; nothing is
    // recorded or handed over in those cases.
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
    // QSaveFile writes to a temporary file and only commit() puts it in place, so a failed or
    // short write leaves no partial file at path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        return {};
    // Recorded before the deferred hand-over, so the destructor can remove the file if the button
    // is destroyed first.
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
    // With no callback, or a window that is no longer visible, the photo has no receiver, so its
    // file is deleted.
    if (!m_onPhoto || !window()->isVisible()) {
        QFile::remove(path);
        return;
    }
    m_onPhoto(path);
}

QSize CameraButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal height = metrics.height() + 2 * labelPoints * 0.72;
    // Without a label, the button is a square as wide as it is tall.
    if (m_label.isEmpty())
        return QSize(qCeil(height), qCeil(height));
    const qreal label =
        iconPoints * Theme::iconScale + Theme::Space::s / 2.0 + metrics.horizontalAdvance(m_label);
    return QSize(qCeil(label + 2 * (labelPoints + Theme::Space::xs)), qCeil(height));
}

void CameraButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!isEnabled())
        painter.setOpacity(Theme::disabledOpacity);

    const TWButtonColors colors = twbutton::colors(TWButtonVariant::Secondary, isDown());
    // The capsule leaves the bottom pixel row unused, and a radius of half its height makes its
    // ends round.
    const QRectF outer = QRectF(rect()).adjusted(0, 0, 0, -1);
    const qreal radius = outer.height() / 2;
    Theme::paintSoftShadow(painter, outer, radius);
    painter.fillPath(Theme::roundedRect(outer, radius), colors.fill);
    if (colors.border)
        Theme::strokeInside(painter, outer, radius, *colors.border);

    const qreal iconWidth = iconPoints * Theme::iconScale;
    if (m_label.isEmpty()) {
        Icons::paint(painter, m_icon, outer, iconPoints, colors.label);
    } else {
        const QFontMetricsF metrics(font());
        const qreal gap = Theme::Space::s / 2.0;
        const qreal width = iconWidth + gap + metrics.horizontalAdvance(m_label);
        // The icon, gap and label are measured as one group and centred horizontally: left is the
        // centre minus half the group's width.
        const qreal left = outer.center().x() - width / 2;
        Icons::paint(painter, m_icon, QRectF(left, outer.top(), iconWidth, outer.height()), iconPoints,
                     colors.label);
        painter.setPen(colors.label);
        painter.setFont(font());
        painter.drawText(QRectF(left + iconWidth + gap, outer.top(), width - iconWidth - gap, outer.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
    }
    paintFocusRing(painter, outer, radius);
}
