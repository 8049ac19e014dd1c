#pragma once

#include <QCamera>
#include <QDialog>
#include <QImage>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QVideoSink>

class QLabel;
class QPushButton;

// A small window with the camera's live picture and a button that takes a
// still. The still is handed out through captured(); the dialog then
// closes. Errors of the camera show in place as one short sentence.
class CameraCaptureDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CameraCaptureDialog(const QCameraDevice &device, QWidget *parent = nullptr);

Q_SIGNALS:
    void captured(const QImage &image);

private:
    class Viewfinder;

    void takePhoto();
    void showProblem();

    QCamera m_camera;
    QMediaCaptureSession m_session;
    QImageCapture m_capture;
    QVideoSink m_sink;
    Viewfinder *m_viewfinder = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_take = nullptr;
    bool m_taken = false;
};
