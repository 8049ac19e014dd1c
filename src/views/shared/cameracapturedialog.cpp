/*
 * Builds the capture window and connects one media session in which the camera feeds both the live
 * viewfinder and the still capture. The Take button is enabled only while the capture is ready and
 * no still is pending. A non-null still is emitted through captured() and closes the dialog as
 * accepted. Any camera or capture error shows the problem line instead, and the camera stops
 * whenever the dialog finishes.
 */
#include "views/shared/cameracapturedialog.h"

#include "views/shared/theme.h"
#include "views/shared/viewfinder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CameraCaptureDialog::CameraCaptureDialog(const QCameraDevice &device, QWidget *parent)
    : QDialog(parent), m_camera(device)
{
    setObjectName(QStringLiteral("cameraCaptureDialog"));
    setWindowTitle(tr("Take a photo"));
    setAccessibleName(tr("Take a photo"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Theme::Space::l, Theme::Space::l, Theme::Space::l, Theme::Space::l);
    column->setSpacing(Theme::Space::m);
    m_viewfinder = new Viewfinder(this);
    column->addWidget(m_viewfinder, 1);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("cameraProblem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setFont(Theme::font(Theme::Text::body));
    QPalette palette = m_problem->palette();
    palette.setColor(QPalette::WindowText, Theme::danger());
    m_problem->setPalette(palette);
    m_problem->hide();
    column->addWidget(m_problem);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cameraCancel"));
    cancel->setAccessibleName(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_take = new QPushButton(tr("Take photo"), this);
    m_take->setObjectName(QStringLiteral("cameraTake"));
    m_take->setAccessibleName(tr("Take photo"));
    m_take->setDefault(true);
    // Starts off; the readyForCaptureChanged connection below turns it on once the camera can take
    // a still.
    m_take->setEnabled(false);
    connect(m_take, &QPushButton::clicked, this, &CameraCaptureDialog::takePhoto);
    buttons->addWidget(m_take);
    column->addLayout(buttons);

    m_session.setCamera(&m_camera);
    m_session.setImageCapture(&m_capture);
    m_session.setVideoSink(&m_sink);
    connect(&m_sink, &QVideoSink::videoFrameChanged, m_viewfinder, &Viewfinder::setFrame);
    // A still already on its way keeps the button off even if readiness turns true again.
    connect(&m_capture, &QImageCapture::readyForCaptureChanged, m_take,
            [this](bool ready) { m_take->setEnabled(ready && !m_taken); });
    connect(&m_capture, &QImageCapture::imageCaptured, this, [this](int, const QImage &image) {
        // A null still counts as a failure: nothing is emitted and the dialog stays open with the
        // problem shown.
        if (image.isNull()) {
            showProblem();
            return;
        }
        Q_EMIT captured(image);
        accept();
    });
    connect(&m_capture, &QImageCapture::errorOccurred, this, &CameraCaptureDialog::showProblem);
    connect(&m_camera, &QCamera::errorOccurred, this, &CameraCaptureDialog::showProblem);
    // The camera runs only while the dialog is open.
    connect(this, &QDialog::finished, &m_camera, &QCamera::stop);
    // Started last, after every connection, so its first frames and errors reach the slots above.
    m_camera.start();
}

void CameraCaptureDialog::takePhoto()
{
    // m_taken stops a second capture while one is pending, such as a double click or Enter pressed
    // twice.
    if (m_taken || !m_capture.isReadyForCapture())
        return;
    m_taken = true;
    m_take->setEnabled(false);
    m_capture.capture();
}

void CameraCaptureDialog::showProblem()
{
    // Clearing m_taken lets a later readiness change turn the button on again; until then it stays
    // off.
    m_taken = false;
    m_problem->setText(tr("The camera isn't available."));
    m_problem->show();
    m_take->setEnabled(false);
}
