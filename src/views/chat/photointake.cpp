/*
 * Decides which dropped, chosen or pasted items may join the waiting photos, and writes pasted
 * image data as PNG files into the incoming folder. Each file or byte array is judged by check
 * from its header alone, after a byte cap, and keep gathers the verdicts into an Outcome. fitting
 * then trims the images to the room left beside those already waiting, and Outcome's flags tell
 * the caller which of the two sentences to show.
 */
#include "views/chat/photointake.h"

#include "model/imagestore.h"
#include "model/incomingphotos.h"
#include "model/photodecode.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QSaveFile>
#include <limits>

namespace photointake {

namespace {

ImageCheck check(QIODevice *device)
{
    // The photo store's decoder scales a baseline JPEG while it decodes; any
    // other form is decoded whole first, so it may declare fewer pixels.
    const qint64 limit = photodecode::pixelLimit(device->peek(256 * 1024));
    QImageReader reader(device);
    if (!reader.canRead())
        return ImageCheck::NotImage;
    const QSize size = reader.size();
    if (!size.isValid())
        return ImageCheck::NotImage;
    // Multiplied in 64 bits: 50000 by 50000 is 2.5 billion, past what int holds.
    if (qint64(size.width()) * size.height() > limit)
        return ImageCheck::TooLarge;
    return ImageCheck::Image;
}

// The pasted item's encoded data: the first image format it offers.
QByteArray imageData(const QMimeData &data)
{
    for (const QString &format : data.formats()) {
        if (format.startsWith(QLatin1String("image/"))) {
            QByteArray bytes = data.data(format);
            if (!bytes.isEmpty())
                return bytes;
        }
    }
    return {};
}

void keep(Outcome &outcome, const QString &path, ImageCheck result)
{
    if (result == ImageCheck::Image)
        outcome.added.append(path);
    else if (result == ImageCheck::TooLarge)
        outcome.tooLarge = true;
}

} // namespace

ImageCheck checkImageFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return ImageCheck::NotImage;
    // Over the byte cap counts as too large without opening the file.
    if (info.size() > photodecode::maxSourceBytes)
        return ImageCheck::TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImageCheck::NotImage;
    return check(&file);
}

ImageCheck checkImageData(const QByteArray &data)
{
    if (data.size() > photodecode::maxSourceBytes)
        return ImageCheck::TooLarge;
    // QBuffer takes a non-const array, hence the copy.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return check(&buffer);
}

QString tooLargeText()
{
    return QStringLiteral("That picture is too large to read.");
}

QString overLimitText()
{
    return QStringLiteral("A message takes six photos at most; the rest were left out.");
}

QStringList fitting(const QStringList &incoming, qsizetype waiting)
{
    const qsizetype room = qMax<qsizetype>(0, limit - waiting);
    // Example: 4 waiting leave room for 2, so three incoming keep their first two; 7 waiting leave
    // room 0. first needs a count no larger than the list, hence qMin.
    return incoming.first(qMin(room, incoming.size()));
}

Outcome chosen(const QStringList &paths, qsizetype waiting)
{
    Outcome outcome;
    for (const QString &path : paths)
        keep(outcome, path, checkImageFile(path));
    // Set before trimming, so a drop of images is accepted even when none fit, and overLimit alone
    // says why.
    outcome.accepted = !outcome.added.isEmpty();
    const qsizetype images = outcome.added.size();
    outcome.added = fitting(outcome.added, waiting);
    outcome.overLimit = outcome.added.size() < images;
    return outcome;
}

Outcome drop(const QList<QUrl> &urls, qsizetype waiting, bool canSeePhotos)
{
    if (!canSeePhotos)
        return {};
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return chosen(paths, waiting);
}

Outcome paste(const QMimeData &data, qsizetype waiting, bool canSeePhotos)
{
    Outcome outcome;
    if (!canSeePhotos)
        return outcome;
    if (data.hasUrls()) {
        const QList<QUrl> urls = data.urls();
        // No more than six addresses are checked: of ten URLs, six; a non-local one among them is
        // skipped but still uses up one of the six.
        const qsizetype looked = qMin<qsizetype>(limit, urls.size());
        for (const QUrl &url : urls.first(looked)) {
            if (url.isLocalFile())
                keep(outcome, url.toLocalFile(), checkImageFile(url.toLocalFile()));
        }
        // Only the first six are looked at; a picture past them is left
        // out, and said to be.
        for (qsizetype i = looked; i < urls.size() && !outcome.overLimit; ++i)
            outcome.overLimit =
                urls.at(i).isLocalFile() && checkImageFile(urls.at(i).toLocalFile()) == ImageCheck::Image;
    } else if (imageData(data).isEmpty() && data.hasImage()) {
        // An image handed over already decoded (by this application).
        const QImage image = qvariant_cast<QImage>(data.imageData());
        // A null image has zero pixels, so it never counts as too large here.
        if (qint64(image.width()) * image.height() > photodecode::wholePixelLimit) {
            outcome.tooLarge = true;
        } else if (!image.isNull() && waiting < limit) {
            const QString path = writePng(image);
            if (!path.isEmpty())
                outcome.added.append(path);
        } else if (!image.isNull()) {
            // No room: nothing is written, yet the paste counts as accepted and left out.
            outcome.accepted = true;
            outcome.overLimit = true;
        }
    } else {
        const QByteArray bytes = imageData(data);
        // Data with no image bytes is NotImage, which none of the branches below records.
        const ImageCheck result = bytes.isEmpty() ? ImageCheck::NotImage : checkImageData(bytes);
        if (result == ImageCheck::Image && waiting < limit) {
            const QString path = writePastedImage(bytes);
            if (!path.isEmpty())
                outcome.added.append(path);
        } else if (result == ImageCheck::TooLarge) {
            outcome.tooLarge = true;
        } else if (result == ImageCheck::Image) {
            outcome.accepted = true;
            outcome.overLimit = true;
        }
    }
    outcome.accepted = outcome.accepted || !outcome.added.isEmpty();
    const qsizetype images = outcome.added.size();
    // The data branches add at most one path, and only while waiting is under the limit, so this
    // trim only cuts addresses from the URL branch.
    outcome.added = fitting(outcome.added, waiting);
    outcome.overLimit = outcome.overLimit || outcome.added.size() < images;
    return outcome;
}

bool pasteHasPhotos(const QMimeData &data)
{
    if (data.hasUrls()) {
        for (const QUrl &url : data.urls()) {
            // A too-large file still counts, so such a paste is treated as bringing photos and
            // reaches paste, which sets tooLarge.
            if (url.isLocalFile() && checkImageFile(url.toLocalFile()) != ImageCheck::NotImage)
                return true;
        }
        return false;
    }
    return !imageData(data).isEmpty() || data.hasImage();
}

QString writePastedImage(const QByteArray &encoded)
{
    // Within the decoder's limits, text chunks dropped; never enlarged.
    const QImage image = photodecode::decodeData(encoded, std::numeric_limits<int>::max());
    if (image.isNull())
        return {};
    return writePng(image);
}

QString writePng(const QImage &image)
{
    const QString path = IncomingPhotos::newFilePath(QStringLiteral(".png"));
    // QSaveFile writes to a temporary file and only commit puts it at path, so a failed write
    // leaves no partial PNG behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QImageWriter writer(&file, "png");
    if (!writer.write(image) || !file.commit())
        return {};
    return path;
}

void discard(const QString &path)
{
    // Files outside the incoming folder, as isIncoming judges it, are left in place.
    if (IncomingPhotos::isIncoming(path))
        QFile::remove(path);
}

} // namespace photointake
