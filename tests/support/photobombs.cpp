/*
 * Builds oversized or broken image files in memory. The JPEGs are encoded by Qt from a painted
 * image and then patched or cut. The PNG is assembled chunk by chunk with a length field that may
 * claim more bytes than follow.
 */
#include "photobombs.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

namespace photobombs {

namespace {
QByteArray jpeg(const QImage &image, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// A gradient crossed by lines every 37 pixels gives the encoder edges to spend bytes on, rather
// than flat colour.
QImage detailed(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x2f, 0x5d, 0x8a));
    g.setColorAt(1, QColor(0xe8, 0xc3, 0x9e));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 3));
    for (int x = 0; x < size.width(); x += 37)
        p.drawLine(x, 0, size.width() - x, size.height());
    p.end();
    return image;
}

// Computes the standard reflected CRC-32 that PNG uses, bit by bit, over a chunk's type and data.
quint32 crc32Of(const QByteArray &data)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data) {
        c ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// The length field comes from `declared`, not data.size(), while the CRC covers the bytes actually
// present, so only the length lies.
QByteArray chunk(const char *type, const QByteArray &data, quint32 declared)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(declared, out.data());
    QByteArray body = QByteArray(type, 4) + data;
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32Of(body), crc.data());
    return out + crc;
}
} // namespace

QByteArray progressiveJpeg(QSize declared)
{
    QByteArray bytes = jpeg(detailed(QSize(16, 16)), true);
    // Looks for the progressive frame marker; the bound keeps bytes up to i + 8 inside the buffer.
    // Height sits five bytes after the marker and width seven, each 16-bit big-endian, so sizes
    // above 65535 keep only their low 16 bits.
    for (qsizetype i = 2; i + 9 < bytes.size(); ++i) {
        if (uchar(bytes[i]) == 0xFF && uchar(bytes[i + 1]) == 0xC2) {
            qToBigEndian<quint16>(quint16(declared.height()), bytes.data() + i + 5);
            qToBigEndian<quint16>(quint16(declared.width()), bytes.data() + i + 7);
            return bytes;
        }
    }
    return {}; // no progressive frame written
}

QByteArray pngWithHugeText(quint32 textBytes)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(1, ihdr.data());
    qToBigEndian<quint32>(1, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 2; // truecolour
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", ihdr, 13);
    // The chunk holds 8 + 320 = 328 bytes of data but claims textBytes.
    png += chunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(320, 'x'), textBytes);
    return png;
}

QByteArray ordinaryJpeg(QSize size)
{
    return jpeg(detailed(size), false);
}

QByteArray truncatedJpeg(QSize size)
{
    const QByteArray whole = ordinaryJpeg(size);
    return whole.left(whole.size() / 2);
}

} // namespace photobombs
