#include "model/photodecode.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace photodecode {

namespace {

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

bool isPng(const QByteArray &head)
{
    return head.startsWith(pngSignature);
}

bool isJpeg(const QByteArray &head)
{
    return head.size() >= 3 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xD8 && uchar(head[2]) == 0xFF;
}

// Walks a JPEG's marker segments from the start, handing each marker and
// its place to `decide` until it answers. Scan data or the end marker
// before an answer, a segment that runs short or bytes that are no marker
// where one should be all answer false.
bool walkJpegMarkers(const QByteArray &data,
                     const std::function<std::optional<bool>(uchar, qsizetype)> &decide)
{
    qsizetype i = 2;
    while (i + 4 <= data.size()) {
        if (uchar(data[i]) != 0xFF)
            return false;
        const uchar marker = uchar(data[i + 1]);
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (const std::optional<bool> answer = decide(marker, i))
            return *answer;
        if (marker == 0xD9 || marker == 0xDA)
            return false;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        const quint16 length = qFromBigEndian<quint16>(data.constData() + i + 2);
        if (length < 2)
            return false;
        i += 2 + length;
    }
    return false;
}

// Whether a JPEG's frame is baseline or extended sequential, the forms the
// decoder can scale while decoding: the first frame header decides.
bool isSequentialJpeg(const QByteArray &data)
{
    return walkJpegMarkers(data, [](uchar marker, qsizetype) -> std::optional<bool> {
        if (marker == 0xC0 || marker == 0xC1)
            return true;
        // Every other frame type (progressive, lossless, arithmetic) keeps
        // the whole image while it decodes.
        if (marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return false;
        return std::nullopt;
    });
}

// Whether a JPEG's image data reaches its end marker: after the first scan
// (an embedded thumbnail lies inside a segment and is skipped with it) there
// is an end marker; inside the scans a 0xFF byte is never followed by 0xD9.
// A file cut short would otherwise decode with its missing part filled in
// grey.
bool jpegReachesItsEnd(const QByteArray &data)
{
    return walkJpegMarkers(data, [&data](uchar marker, qsizetype at) -> std::optional<bool> {
        // Looked for from the end, where a whole file has it: the scans are
        // most of the file.
        if (marker == 0xDA)
            return data.lastIndexOf(QByteArrayView("\xFF\xD9", 2)) >= at;
        return std::nullopt;
    });
}

// The PNG without its text chunks (tEXt, zTXt, iTXt), each chunk checked to
// lie inside the data; empty when the chunks don't add up.
QByteArray withoutPngText(const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size());
    out.append(pngSignature);
    qsizetype i = pngSignature.size();
    while (i + 12 <= data.size()) {
        const quint32 length = qFromBigEndian<quint32>(data.constData() + i);
        const qint64 whole = qint64(length) + 12;
        if (whole > data.size() - i)
            return {};
        const QByteArray type = data.mid(i + 4, 4);
        if (type != "tEXt" && type != "zTXt" && type != "iTXt")
            out.append(data.constData() + i, whole);
        i += whole;
        if (type == "IEND")
            return out;
    }
    return {};
}

// What may be decoded: the bytes to hand to the decoder (a PNG without its
// text) and whether the declared size is within the limit of its form.
struct Prepared
{
    QByteArray bytes;
    QSize size; // as stored, before the orientation turns it
    bool ok = false;
};

Prepared prepare(QByteArray data)
{
    Prepared p;
    if (isPng(data)) {
        data = withoutPngText(data);
        if (data.isEmpty())
            return p;
    }
    QBuffer probe(&data);
    probe.open(QIODevice::ReadOnly);
    QImageReader reader(&probe);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return p;
    const qint64 pixels = qint64(size.width()) * size.height();
    const bool jpeg = isJpeg(data);
    if (jpeg && !jpegReachesItsEnd(data))
        return p;
    if (pixels > pixelLimit(data))
        return p;
    p.bytes = std::move(data);
    p.size = size;
    p.ok = true;
    return p;
}

} // namespace

qint64 pixelLimit(const QByteArray &head)
{
    return isJpeg(head) && isSequentialJpeg(head) ? scaledPixelLimit : wholePixelLimit;
}

QSize bounded(QSize size, int maxSide)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= maxSide || longer <= 0)
        return size;
    const double f = double(maxSide) / longer;
    return QSize(std::max(1, qRound(size.width() * f)), std::max(1, qRound(size.height() * f)));
}

namespace {
// The rest of `source`, or nothing when it holds more than maxSourceBytes.
// The size a file reports is checked first, so a huge one is refused before
// any read. Room is set aside for the bytes it reports only (read() sets
// aside all it is asked for, which for the limit is a fresh mapping of
// 128 MiB every time); the rest of a source that holds more is read after
// them.
QByteArray readWithinLimit(QIODevice &source)
{
    const qint64 expected =
        source.isSequential() ? maxSourceBytes : std::max<qint64>(0, source.size() - source.pos());
    if (expected > maxSourceBytes)
        return {};
    QByteArray data = source.read(expected + 1);
    if (data.size() > expected)
        data += source.read(maxSourceBytes + 1 - data.size());
    return data.size() > maxSourceBytes ? QByteArray() : data;
}
} // namespace

QImage decode(QIODevice *source, int maxSide)
{
    if (!source || maxSide <= 0)
        return {};
    const QByteArray data = readWithinLimit(*source);
    if (data.isEmpty())
        return {};
    return decodeData(data, maxSide);
}

QImage decodeFile(const QString &path, int maxSide)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decode(&file, maxSide);
}

namespace {
// The decoder reads straight to target(declared size).
QImage decodeTo(const QByteArray &data, const std::function<QSize(QSize)> &target)
{
    Prepared p = prepare(data);
    if (!p.ok)
        return {};
    QBuffer buffer(&p.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize wanted = target(p.size);
    // A palette picture scaled by the decoder loses its colours (a 1-bit
    // PNG comes out as a black-and-white dither). Such forms are decoded
    // whole anyway: it is read at its size, made full colour, then scaled.
    const QImage::Format stored = reader.imageFormat();
    const bool palette = stored == QImage::Format_Mono || stored == QImage::Format_MonoLSB ||
                         stored == QImage::Format_Indexed8;
    if (wanted != p.size && !palette)
        reader.setScaledSize(wanted);
    // read() alone would hand back what a failing decoder filled in so far.
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return {};
    if (image.colorCount() > 0 || palette) {
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // The target is the same whichever way the picture was turned.
        const QSize fit = target(image.size());
        if (fit != image.size())
            image = image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}
} // namespace

QImage decodeData(const QByteArray &data, int maxSide)
{
    if (maxSide <= 0)
        return {};
    // The longer side is the same before and after the orientation turns it.
    QImage image = decodeTo(data, [maxSide](QSize size) { return bounded(size, maxSide); });
    if (image.isNull())
        return {};
    const QSize fit = bounded(image.size(), maxSide);
    if (fit != image.size())
        image = image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

namespace {
// The file's bytes, read within the limit whatever size the file reports;
// empty when it can't be read or is larger.
QByteArray readLimited(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? readWithinLimit(file) : QByteArray();
}
} // namespace

QImage decodeFileSquashed(const QString &path, int side)
{
    if (side <= 0)
        return {};
    return decodeTo(readLimited(path), [side](QSize size) {
        return QSize(std::min(size.width(), side), std::min(size.height(), side));
    });
}

QImage decodeFileCovering(const QString &path, int side)
{
    if (side <= 0)
        return {};
    return decodeTo(readLimited(path), [side](QSize size) {
        const int shorter = std::min(size.width(), size.height());
        if (shorter <= side)
            return size;
        const double f = double(side) / shorter;
        return QSize(std::max(side, int(std::ceil(size.width() * f))),
                     std::max(side, int(std::ceil(size.height() * f))));
    });
}

QSize declaredSize(const QByteArray &data)
{
    const Prepared p = prepare(data);
    if (!p.ok)
        return {};
    QByteArray bytes = p.bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImageIOHandler::Transformations t = reader.transformation();
    return t.testFlag(QImageIOHandler::TransformationRotate90) ? p.size.transposed() : p.size;
}

} // namespace photodecode
