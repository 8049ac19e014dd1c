#include "model/imagestore.h"

#include "model/stylisterror.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>

namespace {

QString readFailure()
{
    return QStringLiteral("Couldn't read that image.");
}

QString saveFailure()
{
    return QStringLiteral("Couldn't save the image.");
}

// Longer side at most maxPixelSize, proportions kept, never enlarged.
QSize boundedSize(QSize size, int maxPixelSize)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= maxPixelSize)
        return size;
    const double f = double(maxPixelSize) / longer;
    return QSize(std::max(1, qRound(size.width() * f)), std::max(1, qRound(size.height() * f)));
}

QImage decodeBounded(QIODevice *source, int maxPixelSize)
{
    // A huge file behind a valid header would be read to its end before the
    // decoder gives up; no photo is that large.
    if (!source->isSequential() && source->size() > ImageStore::MaxFileBytes)
        throw StylistError(readFailure());
    QImageReader reader(source);
    reader.setAutoTransform(true);
    // The decoder reads straight to the bounded size (JPEG scales while it
    // decodes), so a large photo is never held at full resolution. The size
    // is the stored one, before the orientation turns it; the longer side is
    // the same either way.
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(boundedSize(size, maxPixelSize));
    // read() alone would hand back what a failing decoder filled in so far.
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw StylistError(readFailure());
    // Formats that cannot tell their size up front.
    const QSize bounded = boundedSize(image.size(), maxPixelSize);
    if (bounded != image.size())
        image = image.scaled(bounded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // JPEG has no alpha: transparent parts (product cut-outs) go on white
    // rather than turning black.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    return image;
}

} // namespace

ImageStore::ImageStore() : m_directory(defaultDirectory()) {}

ImageStore::ImageStore(QString directory) : m_directory(std::move(directory)) {}

QString ImageStore::defaultDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("images"));
}

QString ImageStore::directory() const
{
    QDir().mkpath(m_directory);
    return m_directory;
}

QString ImageStore::save(QIODevice *source, int maxPixelSize) const
{
    if (!source)
        throw StylistError(readFailure());
    const QImage image = decodeBounded(source, maxPixelSize);

    const QString name =
        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg");
    // QSaveFile writes beside the target and renames on commit: a failure
    // leaves neither a half-written photo nor the temporary file.
    QSaveFile file(QDir(directory()).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        throw StylistError(saveFailure());
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(JpegQuality);
    if (!writer.write(image)) {
        file.cancelWriting();
        throw StylistError(saveFailure());
    }
    if (!file.commit())
        throw StylistError(saveFailure());
    return name;
}

QString ImageStore::saveFile(const QString &path, int maxPixelSize) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StylistError(readFailure());
    return save(&file, maxPixelSize);
}

QString ImageStore::saveData(const QByteArray &data, int maxPixelSize) const
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return save(&buffer, maxPixelSize);
}

QImage ImageStore::load(const std::optional<QString> &name) const
{
    const std::optional<QString> path = name ? pathFor(*name) : std::nullopt;
    if (!path)
        return {};
    QImageReader reader(*path);
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

void ImageStore::remove(const std::optional<QString> &name) const
{
    if (const std::optional<QString> path = name ? pathFor(*name) : std::nullopt)
        QFile::remove(*path);
}

std::optional<QString> ImageStore::pathFor(const QString &name) const
{
    if (!isValidName(name))
        return std::nullopt;
    const QString path = QDir(m_directory).filePath(name);
    const QFileInfo entry(path);
    if (!entry.exists() && !entry.isSymLink())
        return path; // missing: loading finds nothing, removing does nothing
    // A link (or a linked folder) could lead the name out of the folder.
    const QString real = entry.canonicalFilePath();
    const QString folder = QDir(m_directory).canonicalPath();
    if (real.isEmpty() || folder.isEmpty() || !real.startsWith(folder + QLatin1Char('/')))
        return std::nullopt;
    return path;
}

bool ImageStore::isValidName(const QString &name)
{
    // Only the form save() makes: no separators, no dots but the suffix, so
    // the name can only ever resolve inside the folder.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.jpg")));
    return form.match(name).hasMatch();
}
