#include "model/imagestore.h"

#include "model/photodecode.h"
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

QImage decodeBounded(QIODevice *source, int maxPixelSize)
{
    // Checked before decoding: the source's size, the size its header
    // declares, and the text a PNG carries (see photodecode.h).
    QImage image = photodecode::decode(source, maxPixelSize);
    if (image.isNull())
        throw StylistError(readFailure());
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

ImageStore ImageStore::besideStore(const QString &storeFile)
{
    return ImageStore(QFileInfo(storeFile).dir().filePath(QStringLiteral("images")));
}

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
    if (!file.open(QIODevice::ReadOnly) || file.size() > photodecode::maxSourceBytes)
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
    if (!path || QFileInfo(*path).size() > photodecode::maxSourceBytes)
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
    if (!entry.isSymLink())
        return path; // a plain entry of the folder, or missing: loading finds nothing, removing does nothing
    // A link (to a file or a folder) could lead the name out of the folder.
    // A name of this form with no link is the folder's own entry, so only a
    // link needs resolving; clearing a large closet looks up every photo.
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
