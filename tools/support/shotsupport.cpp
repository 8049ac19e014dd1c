/*
 * Helpers for tools that capture widgets to image files: they check the output folder given on the
 * command line, paint a plain clothing photo in code, encode images to PNG in memory, and save
 * captures. shoot runs pending events, timed through settle or as a single pass, then grabs the
 * widget and hands the image to save, which reports each path on stdout and each failure on
 * stderr.
 */
#include "shotsupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

namespace shots {

QString outputFolder(int argc, char **argv, const char *program)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", program);
        return {};
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // mkpath also succeeds when the folder already exists, so an existing folder is reused.
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(out));
        return {};
    }
    return out;
}

QImage flatLay(QColor colour, bool trousers)
{
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(QColor(0xf2, 0xee, 0xe4));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The trouser legs span y 150 to 530 and overlap the 90-high waistband by 30; the sleeves
    // likewise overlap the jumper body by 30 on each side.
    if (trousers) {
        p.drawRoundedRect(QRectF(190, 90, 220, 90), 20, 20);
        p.drawRoundedRect(QRectF(190, 150, 100, 380), 30, 30);
        p.drawRoundedRect(QRectF(310, 150, 100, 380), 30, 30);
    } else {
        p.drawRoundedRect(QRectF(150, 140, 300, 340), 40, 40);
        p.drawRoundedRect(QRectF(70, 160, 110, 240), 40, 40);
        p.drawRoundedRect(QRectF(420, 160, 110, 240), 40, 40);
    }
    return image;
}

QByteArray pngData(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QString jumperPhoto(const QString &dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("jumper.png"));
    flatLay(QColor(0x6f, 0x8a, 0x4e)).save(path);
    return path;
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Each pass is capped at 20 ms so the deadline is checked often; when ms is 0 or less the loop
    // never runs.
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(const QImage &image, const QString &path)
{
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool shoot(QWidget &widget, const QString &path, int settleMs)
{
    if (settleMs > 0)
        settle(settleMs);
    else
        QCoreApplication::processEvents();
    return save(widget.grab().toImage(), path);
}

} // namespace shots
