#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

class QIODevice;

// The folder of stored photos. Every photo is kept once as a JPEG named by a
// new UUID; records keep only that name. Saving brings each photo to a bounded
// size with its orientation applied, so nothing downstream meets a huge or
// rotated image. An ImageStore is only its folder: copies are cheap and it may
// be used from any thread.
class ImageStore
{
public:
    static constexpr int MaxPixelSize = 1600;
    static constexpr int JpegQuality = 86;
    // Larger source files are refused before anything is decoded.
    static constexpr qint64 MaxFileBytes = 128 * 1024 * 1024; // as photodecode::maxSourceBytes

    // The images folder beside the store file.
    ImageStore();
    // Another folder (tests, tools).
    explicit ImageStore(QString directory);
    // The images folder beside this store file: a window's pages keep their
    // photos with the store they show.
    static ImageStore besideStore(const QString &storeFile);

    static QString defaultDirectory();

    // The folder; each call also makes sure it exists (a failure is noticed by
    // the next save).
    QString directory() const;

    // Decodes the first image of the source at most maxPixelSize on its longer
    // side (never enlarged), upright, and writes it as a new JPEG. Gives the
    // new file name. A source over MaxFileBytes, or one the decoder fails on
    // part way, is not read. Throws StylistError "Couldn't read that image." or
    // "Couldn't save the image."; a failure leaves no file behind.
    QString save(QIODevice *source, int maxPixelSize = MaxPixelSize) const;
    QString saveFile(const QString &path, int maxPixelSize = MaxPixelSize) const;
    QString saveData(const QByteArray &data, int maxPixelSize = MaxPixelSize) const;

    // The stored image, or a null image when the name is none, is not one of
    // this store's names, or the file cannot be read.
    QImage load(const std::optional<QString> &name) const;
    // Removes the file; does nothing for none, a foreign name or a missing file.
    void remove(const std::optional<QString> &name) const;

    // The full path of a stored photo, for readers that need the file itself;
    // none for a name that is not this store's own form, or whose file
    // resolves (through a link) to somewhere outside the folder.
    std::optional<QString> pathFor(const QString &name) const;

    // A UUID in upper-case text followed by ".jpg", nothing else.
    static bool isValidName(const QString &name);

private:
    QString m_directory;
};
